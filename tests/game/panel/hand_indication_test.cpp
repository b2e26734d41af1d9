/*
 * Checks the hint node whose hand, rounds and arrow point the player to something. Each test
 * starts a movement and follows it on the manual clock through its delay, its middle and its end.
 * The resting position tells how a piece came to rest: pieces start at kAside and return there
 * when a movement runs out, while the Hide calls send them to kParked.
 */
#include "game/panel/Hand_Indication.h"

#include <gtest/gtest.h>

#include "engine/files.h"
#include "engine/sprite.h"
#include "engine/testing/test_engine.h"

namespace {

using snug::Vec2;

// Must differ from kAside, otherwise the tests could not tell a hidden piece from one whose
// movement simply finished.
const Vec2 kParked(100000000, 100000000);
const Vec2 kAside(10000, 10000);

class HandTest : public ::testing::Test {
protected:
    void SetUp() override {
        snug::setAssetRoot(SNUG_ASSETS_DIR);
        auto* scene = snug::Scene::create();
        hand = new Hand_Indication();
        // A failed assertion returns from SetUp at once, so a hand that did not initialise is
        // never added to the scene.
        ASSERT_TRUE(hand->init());
        hand->autorelease();
        scene->addChild(hand);
        engine.runScene(scene);
    }
    snug::testing::TestEngine engine;
    Hand_Indication* hand = nullptr;
};

TEST_F(HandTest, PiecesStartUnseenAside) {
    EXPECT_EQ(hand->Hand->getAnchorPoint(), Vec2(0, 1));
    EXPECT_EQ(hand->Hand->getOpacity(), 0);
    EXPECT_FLOAT_EQ(hand->Hand->getScale(), 0.0f);
    EXPECT_FLOAT_EQ(hand->Round1->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(hand->Round2->getScale(), 0.0f);
    EXPECT_FALSE(hand->Arrow->isVisible());
    EXPECT_EQ(hand->Arrow->getAnchorPoint(), Vec2(0.5f, 0));
    for (auto* p : {hand->Hand, hand->Round1, hand->Round2, hand->Arrow}) EXPECT_EQ(p->getPosition(), kAside);
}

TEST_F(HandTest, HidingAnIdlePieceStillHidesAndParksIt) {
    // Both pieces are made visible by hand, so the Hide calls have something to undo although no
    // animation was ever started.
    hand->Round1->setOpacity(255);
    hand->Arrow->setVisible(true);
    hand->HideRound1();
    hand->HideArrow1();
    EXPECT_EQ(hand->Round1->getOpacity(), 0);
    EXPECT_EQ(hand->Round1->getPosition(), kParked);
    EXPECT_FALSE(hand->Arrow->isVisible());
    EXPECT_EQ(hand->Arrow->getPosition(), kParked);
}

TEST_F(HandTest, OneWayMoveEndsTransparentAside) {
    hand->OneWayMove({100, 200}, {300, 400}, 30, 0.5f, 0.7f, 2);
    EXPECT_FLOAT_EQ(hand->Hand->getRotation(), 30.0f);
    EXPECT_FLOAT_EQ(hand->Hand->getScale(), 0.7f);
    // After the 0.5 s delay one round takes 1.5 s: 1.0 s until the hand is at the end point, then
    // 0.5 s more. Two rounds end at 0.5 + 2 x 1.5 = 3.5 s, and the second advance reaches 3.6 s.
    engine.advance(0.5 + 1.0);
    EXPECT_EQ(hand->Hand->getPosition(), Vec2(300, 400));
    EXPECT_EQ(hand->Hand->getOpacity(), 255);
    engine.advance(0.5 + 1.5 + 0.1);
    EXPECT_EQ(hand->Hand->getOpacity(), 0);
    EXPECT_EQ(hand->Hand->getPosition(), kAside);
    EXPECT_EQ(hand->Hand->getNumberOfRunningActions(), 0u);
}

TEST_F(HandTest, TowWayMoveStaysShownWhileItShuttles) {
    hand->TowWayMove({0, 0}, {100, 0}, 0, 0.0f, 1.0f, 1);
    // One second out and one second back make a round. The hand is still fully opaque at the turn,
    // and it is put aside only after the return.
    engine.advance(1.0);
    EXPECT_EQ(hand->Hand->getOpacity(), 255);
    EXPECT_EQ(hand->Hand->getPosition(), Vec2(100, 0));
    engine.advance(1.1);
    EXPECT_EQ(hand->Hand->getPosition(), kAside);
}

TEST_F(HandTest, FourMoveWalksItsPath) {
    hand->FourMove({0, 0}, {100, 0}, {100, 100}, {0, 100}, 0, 0.0f, 1.0f, 1);
    // A lead-in of 0.1 s and two legs of 0.8 s bring the hand to the third point. Two more
    // stretches of 0.8 s finish the round at 3.3 s, and the last 0.1 s is margin.
    engine.advance(0.1 + 0.8 + 0.8);
    EXPECT_EQ(hand->Hand->getPosition(), Vec2(100, 100));
    engine.advance(0.8 + 0.8 + 0.1);
    EXPECT_EQ(hand->Hand->getPosition(), kAside);
}

TEST_F(HandTest, TapEffectPulsesAndStaysShown) {
    hand->TapEffect({50, 60}, 0.2f, 0.6f, 2, 0);
    // Half a pulse takes 0.3 s and lowers the scale by 0.1 from the 0.6 passed in. Two pulses end
    // at 0.2 + 2 x 0.6 = 1.4 s, before the 1.5 s reached below.
    engine.advance(0.2 + 0.3);
    EXPECT_FLOAT_EQ(hand->Hand->getScale(), 0.5f);
    EXPECT_EQ(hand->Hand->getPosition(), Vec2(50, 60));
    engine.advance(1.0);
    EXPECT_FLOAT_EQ(hand->Hand->getScale(), 0.6f);
    // Unlike the moves, a finished tap effect leaves the hand visible at its point, so it has to
    // be hidden separately.
    EXPECT_EQ(hand->Hand->getOpacity(), 255);
    EXPECT_EQ(hand->Hand->getPosition(), Vec2(50, 60));
}

TEST_F(HandTest, EndlessArrowBobsUntilHidden) {
    // A count of -1 repeats without end, so the arrow is still moving after a minute. The second
    // that passes after hiding shows that no leftover action brings it back.
    hand->Arrow1Indi({200, 300}, 0.0f, 0.8f, 180.0f, -1, false);
    engine.advance(60.0);
    EXPECT_TRUE(hand->Arrow->isVisible());
    EXPECT_GT(hand->Arrow->getNumberOfRunningActions(), 0u);
    hand->HideArrow1();
    engine.advance(1.0);
    EXPECT_FALSE(hand->Arrow->isVisible());
    EXPECT_EQ(hand->Arrow->getPosition(), kParked);
}

TEST_F(HandTest, ASecondArrowDuringTheFirstDelayRestartsFromTheNewPoint) {
    hand->Arrow1Indi({200, 300}, 1.0f, 1.0f, 90.0f, 3, true);
    engine.advance(0.5);
    hand->Arrow1Indi({400, 500}, 1.0f, 1.0f, -90.0f, 1, true);
    EXPECT_EQ(hand->Arrow->getPosition(), Vec2(400, 500));
    EXPECT_FLOAT_EQ(hand->Arrow->getRotation(), -90.0f);
    // Now 1.2 s after the first call but only 0.7 s into the second delay, so a visible arrow
    // would mean the first call was still active.
    engine.advance(0.7);
    EXPECT_FALSE(hand->Arrow->isVisible());  // the first delay would have ended by now
    engine.advance(0.4);
    EXPECT_TRUE(hand->Arrow->isVisible());
    // The second call's single round is over 1.4 s after it began.
    engine.advance(0.3);
    EXPECT_FALSE(hand->Arrow->isVisible());
    EXPECT_EQ(hand->Arrow->getPosition(), kAside);
}

}  // namespace
