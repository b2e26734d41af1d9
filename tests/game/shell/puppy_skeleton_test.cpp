/*
 * Loads the puppy skeletons from the real assets and checks the nodes built from them.
 * Set_Launch_Globals supplies the names in JSON_NAME, Load_Puppy_Skeletons fills atlas and
 * skeletonData at entries 1 to 4, and Create_Puppy_Skeleton makes a node for SELECT_CHARACTER.
 * Enter_All_Slot_Maintain then hides the optional slots on that one node.
 */
#include <gtest/gtest.h>

#include "engine/files.h"
#include "engine/skeleton/skeleton_data.h"
#include "engine/skeleton/skeleton_node.h"
#include "engine/testing/test_engine.h"
#include "game/shell/GameState.h"
#include "game/shell/Launch.h"
#include "game/shell/PuppySkeleton.h"
#include "game/shell/PuppySlots.h"

namespace {

class PuppySkeletonTest : public ::testing::Test {
protected:
    void SetUp() override {
        Reset_Game_State();
        snug::setAssetRoot(SNUG_ASSETS_DIR);
        Set_Launch_Globals();
    }
    // engine_ is a member, so it is still alive while this releases the globals.
    void TearDown() override { Reset_Game_State(); }
    snug::testing::TestEngine engine_;
};

TEST_F(PuppySkeletonTest, LoadsTheFourPuppiesOnceAndSkipsABrokenOne) {
    // The bad name must cost only puppy 2; puppies 3 and 4, read after it, still load.
    JSON_NAME[2] = "No_Such_Puppy";
    Load_Puppy_Skeletons();
    for (int n : {1, 3, 4}) {
        EXPECT_NE(atlas[n], nullptr) << n;
        EXPECT_EQ(_attachmentLoader[n], atlas[n].get()) << n;
        EXPECT_NE(skeletonData[n], nullptr) << n;
        EXPECT_EQ(sketejson[n], nullptr) << n;  // the reader lives only while a puppy is read
    }
    EXPECT_EQ(atlas[2], nullptr);
    EXPECT_EQ(skeletonData[2], nullptr);
    EXPECT_EQ(skeletonData[0], nullptr);
    EXPECT_EQ(skeletonData[5], nullptr);
}

TEST_F(PuppySkeletonTest, OutOfRangePuppyFallsBackToPuppyOne) {
    Load_Puppy_Skeletons();
    for (int chosen : {0, 5, -1}) {
        // Set again on each pass, because the call below writes the corrected 1 back into the
        // global.
        SELECT_CHARACTER = chosen;
        snug::SkeletonNode* node = Create_Puppy_Skeleton();
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(SELECT_CHARACTER, 1);
        EXPECT_EQ(node->getSharedData(), skeletonData[1]);
    }
}

TEST_F(PuppySkeletonTest, MissingDataGivesAnEmptyPuppyThatHidesNothing) {
    SELECT_CHARACTER = 3;  // nothing loaded
    snug::SkeletonNode* node = Create_Puppy_Skeleton();
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->getSlots().empty());
    // Neither a node without slots nor a null node may crash the hiding step.
    Enter_All_Slot_Maintain(node);
    Enter_All_Slot_Maintain(nullptr);
}

TEST_F(PuppySkeletonTest, OptionalSlotsAreHiddenPerNodeAndOthersKept) {
    Load_Puppy_Skeletons();
    SELECT_CHARACTER = 2;
    snug::SkeletonNode* shown = Create_Puppy_Skeleton();
    // Both nodes are built from skeletonData[2], so hiding on one would show on the other if the
    // alpha were kept in the shared data.
    snug::SkeletonNode* other = Create_Puppy_Skeleton();
    Enter_All_Slot_Maintain(shown);
    int hidden = 0;
    for (auto& slot : shown->getSlots()) {
        const auto& list = Puppy_Optional_Slots();
        const bool optional = std::find(list.begin(), list.end(), slot.getName()) != list.end();
        if (optional) {
            EXPECT_EQ(slot.getAlpha(), 0.0f) << slot.getName();
            ++hidden;
        }
    }
    // Without this, a list that matched no slot of the skeleton would pass the loop unnoticed.
    EXPECT_GT(hidden, 0);
    ASSERT_NE(other->findSlot("Cap_1"), nullptr);
    EXPECT_EQ(other->findSlot("Cap_1")->getAlpha(), 1.0f);  // shared data, own colours
    // The bath keeps its hair visible.
    snug::SkeletonNode* bath = Create_Puppy_Skeleton();
    Enter_All_Slot_Maintain(bath, Bath_Optional_Slots());
    ASSERT_NE(bath->findSlot("Face_Hair"), nullptr);
    EXPECT_EQ(bath->findSlot("Face_Hair")->getAlpha(), 1.0f);
    EXPECT_EQ(bath->findSlot("Cap_1")->getAlpha(), 0.0f);
}

}  // namespace
