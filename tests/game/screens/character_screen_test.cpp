/*
 * Checks the puppy selection screen: free puppies lead on to the level screen, and the locked one
 * opens an offer that a reward from the host unlocks. Tests enter the screen, tap, and answer the
 * host's getreward query by hand, with "0" for not yet and "1" for granted. The outcome is read
 * from SELECT_CHARACTER, PopupOpen, the store and the list of scenes shown.
 */
#include "tests/game/screens/screen_fixture.h"

#include "engine/menu.h"
#include "engine/sprite.h"
#include "game/screens/Character_Selection.h"

namespace {

class CharacterScreenTest : public snug_test::ScreenTest {
protected:
    Character_Selection* enter() {
        show(Character_Selection::createScene());
        engine().advance(0.3);  // input comes on with the sound preload
        return engine().find<Character_Selection>();
    }
    // Tap the locked puppy and wait until its offer has finished opening.
    void openOffer(Character_Selection* screen) {
        engine().tap(screen->puppy(3));
        engine().advance(0.6);
    }
    // Counts every time the level screen was reached and not just the latest scene, so that a
    // second navigation shows up.
    size_t levelScreenRequests() const {
        size_t n = 0;
        for (const auto& s : scenes()) n += s == "LevelScreen";
        return n;
    }
};

TEST_F(CharacterScreenTest, PuppyThreeIsLockedAndGrey) {
    Character_Selection* screen = enter();
    ASSERT_NE(screen, nullptr);
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(screen->isLocked(k), k == 3) << k;
    EXPECT_EQ(Selected_Level, -2);
    EXPECT_EQ(missingAssets(), std::vector<std::string>{});
}

// The background's tag turns to 1 with the first pick, and from then on the choice is fixed while
// the scene change runs.
TEST_F(CharacterScreenTest, UnlockedPuppyOpensTheLevelScreen) {
    Character_Selection* screen = enter();
    engine().tap(screen->puppy(2));
    EXPECT_EQ(SELECT_CHARACTER, 2);
    EXPECT_EQ(screen->background()->getTag(), 1);
    engine().tap(screen->puppy(4));  // further picks are ignored
    EXPECT_EQ(SELECT_CHARACTER, 2);
    engine().advance(1.3 + 0.55);
    EXPECT_EQ(scenes().back(), "LevelScreen");
}

// The reward is polled: the offer stays open while the answer is "0", and a single step after it
// turns to "1" the puppy is unlocked and the screen moves on by itself.
TEST_F(CharacterScreenTest, RewardUnlocksThePuppyThroughTheHost) {
    Character_Selection* screen = enter();
    openOffer(screen);
    EXPECT_EQ(SELECT_CHARACTER, 3);
    EXPECT_TRUE(PopupOpen);
    EXPECT_EQ(No_box_ad, 1);

    host_->setText("getreward", "0");
    engine().tap(screen->yesButton());
    EXPECT_EQ(host_->callCount("CallRewardAdsNative"), 1);
    engine().advance(1);
    EXPECT_TRUE(PopupOpen);  // waiting for the reward, the offer stays open
    EXPECT_FALSE(snug::Store::shared().getBool("UNLOCK_PUPPY3"));

    host_->setText("getreward", "1");
    engine().step(1);
    EXPECT_FALSE(screen->isLocked(3));
    EXPECT_FALSE(screen->badge(3)->isVisible());
    EXPECT_FALSE(Unlock_Item);
    // Reads the saved contents again, so a value held only in memory would be lost here.
    store_->reload();  // flushed at once
    EXPECT_TRUE(snug::Store::shared().getBool("UNLOCK_PUPPY3"));
    engine().advance(1.3 + 0.55);
    EXPECT_EQ(scenes().back(), "LevelScreen");
    EXPECT_EQ(SELECT_CHARACTER, 3);
}

TEST_F(CharacterScreenTest, OfflineYesLeavesTheOfferOpenAndAsksForNothing) {
    Character_Selection* screen = enter();
    openOffer(screen);
    host_->setBool("isConnectedToInternet", false);
    engine().tap(screen->yesButton());
    engine().advance(1);
    EXPECT_EQ(host_->callCount("CallRewardAdsNative"), 0);
    // The offline check must come before the polling too, so that no reward is ever waited for.
    EXPECT_EQ(host_->callCount("getreward"), 0);
    EXPECT_TRUE(PopupOpen);
}

// Declining the offer does not cancel the reward already asked for. When it arrives it unlocks
// puppy 3, but it must leave the new choice of puppy 1 alone.
TEST_F(CharacterScreenTest, LateRewardAfterAnotherPickUnlocksTheOfferedPuppyWithoutASecondNavigation) {
    Character_Selection* screen = enter();
    openOffer(screen);
    host_->setText("getreward", "0");
    engine().tap(screen->yesButton());
    engine().advance(0.3);
    engine().tap(screen->noButton());
    engine().advance(0.8);
    ASSERT_FALSE(PopupOpen);
    engine().tap(screen->puppy(1));
    ASSERT_EQ(SELECT_CHARACTER, 1);

    host_->setText("getreward", "1");
    engine().step(1);
    store_->reload();
    EXPECT_TRUE(snug::Store::shared().getBool("UNLOCK_PUPPY3"));
    EXPECT_EQ(SELECT_CHARACTER, 1);
    // Longer than the 1.3 + 0.55 s a pick needs, so a second scene change would have shown by now.
    engine().advance(2.5);
    EXPECT_EQ(levelScreenRequests(), 1u);
}

// The reward is ready before the tap, so closing begins while the opening animation still runs. If
// that animation were left to go on, the box would not stay at scale 0.
TEST_F(CharacterScreenTest, RewardDuringTheScaleInStillClosesTheOffer) {
    Character_Selection* screen = enter();
    host_->setText("getreward", "1");
    engine().tap(screen->puppy(3));
    engine().advance(0.25);  // the backdrop is done, the box still scales in
    ASSERT_GT(screen->rewardBox()->getNumberOfRunningActions(), 0u);
    engine().tap(screen->yesButton());
    engine().step(2);
    engine().advance(0.6);
    EXPECT_FLOAT_EQ(screen->rewardBox()->getScale(), 0.0f);
    EXPECT_FALSE(screen->rewardBox()->isVisible());
    EXPECT_FALSE(PopupOpen);
}

TEST_F(CharacterScreenTest, BackButtonReturnsToTheMainScreen) {
    Character_Selection* screen = enter();
    engine().tap(screen->backButton());
    engine().advance(0.4 + 0.55);
    EXPECT_EQ(scenes().back(), "MainScreen");
}

}  // namespace
