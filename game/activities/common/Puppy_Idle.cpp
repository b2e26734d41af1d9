/*
 * Turns one random draw into an animation started on track 0 and adds up its length for the
 * caller; nothing is remembered between calls, so the same animation can come up twice running.
 */
#include "game/activities/common/Puppy_Idle.h"

#include "engine/random.h"
#include "engine/skeleton/skeleton_node.h"

using namespace snug;

namespace {

// The animations by draw (1..11); 5 and 6 are the chains.
const char* const kIdleAnimations[] = {"",          "Funny",          "Idle",         "Happy",
                                       "Eye_Moving", "",              "",             "Jumping",
                                       "Jumping_2", "Cloth_Watching", "Cap_Watching", "Star_Eyes"};
const char* const kWatchingChains[2][3] = {{"Watching_Left_1", "Watching_Left_2", "Watching_Left_3"},
                                           {"Watching_Right_1", "Watching_Right_2", "Watching_Right_3"}};

}  // namespace

Idle_Pick Play_Random_Idle(SkeletonNode* puppy) {
    Idle_Pick pick;
    if (!puppy) return pick;
    const int r = randomInt(1, 11);
    if (r == 5 || r == 6) {
        // A draw of 5 takes row 0, the left chain, and 6 takes row 1, the right one, so the blanks
        // at those indices of kIdleAnimations are never played.
        const auto& chain = kWatchingChains[r - 5];
        pick.entries[0] = puppy->setAnimation(0, chain[0], false);
        pick.entries[1] = puppy->addAnimation(0, chain[1], false, 0);
        pick.entries[2] = puppy->addAnimation(0, chain[2], false, 0);
        pick.count = 3;
    } else {
        pick.entries[0] = puppy->setAnimation(0, kIdleAnimations[r], false);
        pick.count = 1;
    }
    for (int i = 0; i < pick.count; ++i) {
        // A null entry adds no time but still counts in `count`, so readers of `entries` must
        // check each one.
        if (pick.entries[i]) pick.seconds += pick.entries[i]->getAnimationEnd();
    }
    return pick;
}
