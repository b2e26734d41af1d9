// The puppy's idle choosing: every draw is one of the eleven picks, the two chains set three
// animations in order, the next pick waits for the summed ends, and a puppy without the
// animations waits 0 s.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/skeleton_node.h"
#include "game/activities/common/Puppy_Idle.h"
#include "tests/game/activities/common/activity_fixture.h"

class PuppyIdleTest : public ActivityTest {};

TEST_F(PuppyIdleTest, EachPickPlaysOneOfTheElevenAndSaysWhenToPickAgain) {
    snug::SkeletonNode* puppy = Create_Puppy_Skeleton();
    puppy->retain();
    const std::set<std::string> singles = {"Funny",   "Idle",           "Happy",        "Eye_Moving", "Jumping",
                                           "Jumping_2", "Cloth_Watching", "Cap_Watching", "Star_Eyes"};
    std::set<std::string> seen;
    for (int i = 0; i < 300; ++i) {
        const Idle_Pick pick = Play_Random_Idle(puppy);
        ASSERT_TRUE(pick.count == 1 || pick.count == 3);
        double seconds = 0;
        for (int k = 0; k < pick.count; ++k) {
            ASSERT_NE(pick.entries[k], nullptr);
            seconds += pick.entries[k]->getAnimationEnd();
        }
        EXPECT_DOUBLE_EQ(pick.seconds, seconds);
        const std::string first = pick.entries[0]->getName();
        if (pick.count == 1) {
            EXPECT_TRUE(singles.count(first)) << first;
        } else {
            const std::string side = first == "Watching_Left_1" ? "Left" : "Right";
            EXPECT_EQ(first, "Watching_" + side + "_1");
            EXPECT_EQ(pick.entries[1]->getName(), "Watching_" + side + "_2");
            EXPECT_EQ(pick.entries[2]->getName(), "Watching_" + side + "_3");
        }
        seen.insert(first);
    }
    EXPECT_EQ(seen.size(), 11u);  // all eleven come up
    puppy->release();

    snug::SkeletonNode* empty = snug::SkeletonNode::createEmpty();
    const Idle_Pick none = Play_Random_Idle(empty);
    EXPECT_EQ(none.seconds, 0.0);
    EXPECT_EQ(Play_Random_Idle(nullptr).count, 0);
}
