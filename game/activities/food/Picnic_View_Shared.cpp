/*
 * Builds puppies that animate themselves and clouds that drift, both driven by engine actions
 * instead of a per-frame update. A puppy is created with its optional slots already hidden, but
 * stays without an animation until the idle picker is called on it. That one call keeps itself
 * going: it plays a pick, waits out its length in an action on the puppy, then calls itself with
 * the same entry array.
 */
#include "game/activities/food/Picnic_View_Shared.h"

#include "engine/action.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/skeleton/skeleton_node.h"
#include "engine/sprite.h"
#include "game/activities/common/Level_View.h"
#include "game/shell/GameState.h"
#include "game/shell/PuppySkeleton.h"

using namespace snug;

namespace {

const char* const kSingleIdles[] = {"Funny", "Idle", "Happy", "Eye_Moving"};
const char* const kWatchingChains[2][3] = {{"Watching_Left_1", "Watching_Left_2", "Watching_Left_3"},
                                           {"Watching_Right_1", "Watching_Right_2", "Watching_Right_3"}};

constexpr float kCloudStartX = -100.0f;
constexpr int kCloudLowY = 800;
constexpr int kCloudHighY = 1100;
constexpr float kCloudStagger = 15.0f;   // seconds between two clouds' first drifts
constexpr float kCloudDrift = 1200.0f;
constexpr float kCloudSeconds = 50.0f;
constexpr int kCloudOpacity = 180;

// A null entry counts as zero seconds, so a chain can be summed without checking each part.
double End_Time(const TrackEntry* e) { return e ? e->getAnimationEnd() : 0.0; }

}  // namespace

SkeletonNode* Create_Picnic_Puppy(int n) {
    SkeletonNode* puppy = nullptr;
    // The range test must come first, since it guards the array read. Bad n, missing data and a
    // failed creation all end in the fallback below.
    if (n >= 1 && n <= 4 && skeletonData[n]) puppy = SkeletonNode::createWithData(skeletonData[n]);
    if (!puppy) {
        log("picnic: puppy %d has no skeleton data, an empty stand-in takes its place", n);
        puppy = SkeletonNode::createEmpty();
    }
    puppy->setColor(Color3B::WHITE);
    Hide_Slot(puppy);
    return puppy;
}

void Hide_Slot(SkeletonNode* puppy) { Enter_All_Slot_Maintain(puppy); }

void Charcter_Random_Animation(SkeletonNode* puppy, Idle_Entries& entries) {
    if (!puppy) return;
    // Clearing first leaves no pointers from the previous pick in the slots this one doesn't fill.
    entries = {};
    const int pick = randomInt(1, 6);
    double wait = 0.0;
    if (pick <= 4) {
        entries[0] = puppy->setAnimation(0, kSingleIdles[pick - 1], false);
        wait = End_Time(entries[0]);
    } else {
        // Pick 5 gives row 0, the left chain; pick 6 gives row 1, the right.
        const auto& chain = kWatchingChains[pick - 5];
        entries[0] = puppy->setAnimation(0, chain[0], false);
        if (entries[0]) {
            entries[1] = puppy->addAnimation(0, chain[1], false, 0.0f);
            entries[2] = puppy->addAnimation(0, chain[2], false, 0.0f);
        }
        wait = End_Time(entries[0]) + End_Time(entries[1]) + End_Time(entries[2]);
    }
    // Without an entry nothing plays and nothing would end: a re-pick would come every frame.
    if (!entries[0] || wait <= 0.0) return;
    // The pending action keeps this address, so the caller's array must outlive it. Nothing here
    // stops an earlier chain: a second call during the wait would leave two running on the same
    // puppy.
    Idle_Entries* out = &entries;
    puppy->runAction(Sequence::create(DelayTime::create(static_cast<float>(wait)),
                                      CallFuncN::create([out](Node* n) {
                                          Charcter_Random_Animation(static_cast<SkeletonNode*>(n), *out);
                                      }),
                                      nullptr));
}

std::array<Sprite*, 4> Add_Drifting_Clouds(Node* parent) {
    std::array<Sprite*, 4> clouds{};
    for (int i = 1; i <= 3; ++i) {
        const int y = randomInt(kCloudLowY, kCloudHighY);
        const int back = randomInt(kCloudLowY, kCloudHighY);
        Sprite* cloud = Level_View::Add_Sprite(parent, Level_View::Image_Name("PV_Cloud_%d.png", i),
                                               Vec2(kCloudStartX, static_cast<float>(y)), Item_Scale, 0);
        cloud->setOpacity(kCloudOpacity);
        // Cloud 1 waits 0 s, cloud 2 15 s, cloud 3 30 s. A pass runs from x -100 to 1100 before
        // the jump back.
        cloud->runAction(Sequence::create(
            DelayTime::create(kCloudStagger * static_cast<float>(i - 1)),
            RepeatForever::create(Sequence::create(MoveBy::create(kCloudSeconds, Vec2(kCloudDrift, 0)),
                                                   Place::create(Vec2(kCloudStartX, static_cast<float>(back))),
                                                   nullptr)),
            nullptr));
        clouds[i] = cloud;
    }
    return clouds;
}
