// What the picnic and its duel share: the four puppies with their idle chains (a missing puppy's
// stand-in does nothing every frame) and the drifting clouds.
#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/random.h"
#include "engine/skeleton/skeleton_node.h"
#include "engine/sprite.h"
#include "game/activities/food/Picnic_View_Shared.h"
#include "tests/game/activities/common/activity_fixture.h"

using snug::Vec2;

class PicnicSharedTest : public ActivityTest {
protected:
    void SetUp() override {
        ActivityTest::SetUp();
        stage = snug::Scene::create();
        engine.runScene(stage);
        engine.step();
    }
    snug::Scene* stage = nullptr;
};

TEST_F(PicnicSharedTest, EachPuppyRunsItsOwnIdleChainForEver) {
    Idle_Entries entries[5]{};
    snug::SkeletonNode* puppy[5]{};
    for (int n = 1; n <= 4; ++n) {
        puppy[n] = Create_Picnic_Puppy(n);
        ASSERT_NE(puppy[n], nullptr);
        ASSERT_FALSE(puppy[n]->getSlots().empty()) << "puppy " << n << " is the real skeleton";
        stage->addChild(puppy[n]);
        Charcter_Random_Animation(puppy[n], entries[n]);
        ASSERT_NE(entries[n][0], nullptr);
        // Optional slots are hidden, the body stays.
        EXPECT_EQ(puppy[n]->findSlot("Cap_1")->getAlpha(), 0.0f);
        EXPECT_EQ(puppy[n]->findSlot("Body")->getAlpha(), 1.0f);
    }
    // A chain waits for the summed end times of what it set, then picks again.
    const snug::TrackEntry* first = entries[1][0];
    double wait = 0;
    for (const auto* e : entries[1]) wait += e ? e->getAnimationEnd() : 0.0;
    engine.advance(wait - 0.05);
    EXPECT_EQ(entries[1][0], first);
    engine.advance(0.1);
    EXPECT_NE(entries[1][0], first) << "a new pick";
    // Minutes later every chain still runs: one pending wait per puppy.
    engine.advance(120);
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(puppy[n]->getNumberOfRunningActions(), 1) << "puppy " << n;
    // Stopping the puppy's actions ends its chain.
    puppy[2]->stopAllActions();
    const snug::TrackEntry* last = entries[2][0];
    engine.advance(10);
    EXPECT_EQ(entries[2][0], last);
}

TEST_F(PicnicSharedTest, TheWatchingChainsSumTheirThreeEndTimes) {
    // Draw until both chains came up once (the shared engine is seeded, so this is deterministic).
    snug::seedRandom(7);
    snug::SkeletonNode* puppy = Create_Picnic_Puppy(3);
    stage->addChild(puppy);
    Idle_Entries entries{};
    bool seen[2] = {false, false};
    for (int i = 0; i < 60 && !(seen[0] && seen[1]); ++i) {
        puppy->stopAllActions();
        Charcter_Random_Animation(puppy, entries);
        const std::string name = entries[0]->getName();
        if (name.rfind("Watching_", 0) != 0) {
            EXPECT_EQ(entries[1], nullptr);
            continue;
        }
        const bool left = name == "Watching_Left_1";
        EXPECT_TRUE(left || name == "Watching_Right_1") << name;
        seen[left ? 0 : 1] = true;
        const std::string side = left ? "Watching_Left_" : "Watching_Right_";
        ASSERT_NE(entries[1], nullptr);
        ASSERT_NE(entries[2], nullptr);
        EXPECT_EQ(entries[1]->getName(), side + "2");
        EXPECT_EQ(entries[2]->getName(), side + "3");
    }
    EXPECT_TRUE(seen[0] && seen[1]);
}

TEST_F(PicnicSharedTest, AMissingPuppyIsAnInertStandInThatPicksNothing) {
    skeletonData[2] = nullptr;
    snug::SkeletonNode* puppy = Create_Picnic_Puppy(2);
    ASSERT_NE(puppy, nullptr);
    EXPECT_TRUE(Logged("puppy 2 has no skeleton data"));
    EXPECT_TRUE(puppy->getSlots().empty());
    stage->addChild(puppy);
    Idle_Entries entries{};
    Charcter_Random_Animation(puppy, entries);
    EXPECT_EQ(entries[0], nullptr);
    // No re-pick is waiting, so nothing is picked every frame.
    EXPECT_EQ(puppy->getNumberOfRunningActions(), 0);
    // Moves still run on it.
    puppy->runAction(snug::MoveBy::create(0.5f, Vec2(100, 0)));
    engine.advance(1);
    EXPECT_FLOAT_EQ(puppy->getPositionX(), 100);
}

TEST_F(PicnicSharedTest, CloudsDriftRightAndComeBackAtTheirSecondHeight) {
    snug::seedRandom(11);
    int drawn[6];
    for (int& d : drawn) d = snug::randomInt(800, 1100);
    snug::seedRandom(11);
    auto clouds = Add_Drifting_Clouds(stage);
    EXPECT_EQ(clouds[0], nullptr);
    for (int i = 1; i <= 3; ++i) {
        ASSERT_NE(clouds[i], nullptr);
        EXPECT_EQ(clouds[i]->getPosition(), Vec2(-100, drawn[2 * (i - 1)])) << "cloud " << i;
        EXPECT_EQ(clouds[i]->getOpacity(), 180);
        EXPECT_FLOAT_EQ(clouds[i]->getScale(), Item_Scale);
    }
    // Cloud 2 waits 15 s, then moves 1200 in 50 s.
    engine.advance(15 + 25);
    EXPECT_NEAR(clouds[1]->getPositionX(), -100 + 1200 * 40.0 / 50, 2);
    EXPECT_NEAR(clouds[2]->getPositionX(), -100 + 600, 2);
    EXPECT_NEAR(clouds[3]->getPositionX(), -100 + 240, 2);
    // Cloud 1's first pass ends at 50 s: it jumps back to its second height and drifts again.
    engine.advance(10.5);
    EXPECT_NEAR(clouds[1]->getPositionX(), -100 + 1200 * 0.5 / 50, 2);
    EXPECT_FLOAT_EQ(clouds[1]->getPositionY(), drawn[1]);
}
