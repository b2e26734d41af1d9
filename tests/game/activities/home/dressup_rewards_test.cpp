// The dress-up's rewarded items through the scripted host: the offer in the corner, the popup, the
// connectivity check, the reward poll and what a reward unlocks, and the popup at the scene's end.
#include <gtest/gtest.h>

#include "dressup_fixture.h"
#include "engine/menu.h"
#include "game/screens/LevelScreen.h"

using snug::Vec2;

// Drives the first dress-up's rewarded items from the cue tap to the unlock, with the scripted
// host answering for connectivity, the advertisement call and the reward text. The usual path is
// to choose a category, then Open_Popup, Yes_Online and Reward, where the first two helpers assert
// the state that the next step depends on. Max_Side_Thumb, PopupOpen and No_box_ad are globals
// shared with the scene, so the tests read and set them directly, and a raised limit outlives the
// scene that raised it.
class DressupRewardTest : public DressupTest {
protected:
    void SetUp() override {
        DressupTest::SetUp();
        host->setBool("isConnectedToInternet", true);
        host->setText("getreward", "0");
    }
    // Open the reward popup from the cue of the current category and let it come in.
    void Open_Popup(Dressup_View* view) {
        // A failed ASSERT leaves this helper but not the test that called it, so a hidden cue
        // shows up first here and then as later failures.
        ASSERT_TRUE(view->Watch_Ad_Cue->isVisible());
        engine.tap(view->Watch_Ad_Cue);
        engine.advance(0.6);
        ASSERT_TRUE(view->Reward_Popup_Open());
    }
    // Tap YES online: the advertisement is asked for and the poll starts.
    void Yes_Online(Dressup_View* view) {
        engine.tap(view->Reward_Yes);
        engine.step();
        // The host's count runs on through the test, so the exact count of one means this helper
        // fits a test once.
        ASSERT_EQ(host->callCount("CallRewardAdsNative"), 1);
        ASSERT_TRUE(view->Is_Polling());
    }
    void Reward(const char* text) {
        // The reward arrives through the poll and not through a call, so the clock has to move
        // before the new text has an effect.
        host->setText("getreward", text);
        engine.advance(0.1);
    }
};

TEST_F(DressupRewardTest, YesDoesNothingWhileThePopupFadesInOrOffline) {
    auto* view = Open_Dressup();
    ASSERT_NE(view, nullptr);
    Choose(view, 3);
    engine.tap(view->Watch_Ad_Cue);
    engine.advance(0.1);
    ASSERT_TRUE(PopupOpen);
    EXPECT_EQ(No_box_ad, 1);
    // The handler is called 0.1 s into the fade, and the zero count below shows that it returns
    // before it even asks about connectivity. The further 0.5 s lets the popup finish coming in.
    view->Rwd_YesClick(nullptr);
    EXPECT_EQ(host->callCount("isConnectedToInternet"), 0);
    engine.advance(0.5);

    struct Case {
        const char* what;
        bool missing;
    } cases[] = {{"offline", false}, {"no connectivity helper", true}};
    // Both cases use the same popup without reopening it, so the second also proves that the first
    // refused YES left it open and live.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.missing) {
            host->setMissing("isConnectedToInternet");
        } else {
            host->setBool("isConnectedToInternet", false);
        }
        engine.tap(view->Reward_Yes);
        engine.advance(0.3);
        EXPECT_EQ(host->callCount("CallRewardAdsNative"), 0);
        EXPECT_FALSE(view->Is_Polling());
        EXPECT_TRUE(view->Reward_Popup_Open());
    }
    EXPECT_TRUE(Logged("is connected: 0"));
    // NO is still live.
    engine.tap(view->Reward_No);
    engine.advance(1.0);
    EXPECT_FALSE(PopupOpen);
    EXPECT_EQ(No_box_ad, 0);
    EXPECT_EQ(view->Reward_Frame->getScale(), 0.0f);
}

TEST_F(DressupRewardTest, OnlyANonZeroRewardTextUnlocksTheNextItem) {
    auto* view = Open_Dressup();
    ASSERT_NE(view, nullptr);
    Choose(view, 3);
    Open_Popup(view);
    Yes_Online(view);
    EXPECT_FALSE(PopupOpen) << "the popup stays drawn but no longer blocks the scene";
    EXPECT_FALSE(IS_AppOpen_Show);
    // An empty text, a zero and a word all count as no reward yet: the limit stays at 5 and the
    // poll goes on. The later " 1" shows that a leading blank does not spoil a number, and raises
    // the limit to 6.
    for (const char* text : {"", "0", "abc"}) {
        Reward(text);
        EXPECT_EQ(Max_Side_Thumb[3], 5) << "'" << text << "'";
        EXPECT_TRUE(view->Is_Polling());
    }
    Reward(" 1");
    EXPECT_FALSE(view->Is_Polling());
    EXPECT_EQ(Max_Side_Thumb[3], 6);
    EXPECT_TRUE(view->Category_Used[3]);
    EXPECT_TRUE(IS_AppOpen_Show);
    EXPECT_FALSE(Unlock_Item);
    EXPECT_EQ(Alpha(view, "Necklace_6"), 1.0f);
    EXPECT_TRUE(view->Item_Button[6]->isVisible());
    engine.advance(0.4);
    // The newest item has the lowest place in the list, so an inner offset of 0, the bottom, is
    // what brings necklace 6 into view.
    EXPECT_NEAR(view->Item_Scroll->getInnerContainerPosition().y, 0, 0.5) << "the list scrolled to its bottom";
    // The offer moves on to necklace 7; the popup has gone.
    engine.advance(0.3);
    EXPECT_TRUE(view->Watch_Ad_Cue->isVisible());
    EXPECT_EQ(view->Reward_Frame->getScale(), 0.0f);
    EXPECT_EQ(No_box_ad, 0);

    // A new scene keeps the raised limit.
    engine.runScene(Dressup_View::createScene());
    engine.advance(0.1);
    auto* again = engine.find<Dressup_View>();
    ASSERT_NE(again, nullptr);
    // The last thumb's scale is checked as well because Moving alone is false before the thumbs
    // have started to pop in.
    engine.runUntil([&] { return again->Main_Thumb[6]->getScale() > 0 && !Moving(again); }, 10);
    Choose(again, 3);
    EXPECT_TRUE(again->Item_Button[6]->isVisible());
}

TEST_F(DressupRewardTest, TheToysOnlyLockedItemTakesItsOfferAway) {
    auto* view = Open_Dressup();
    ASSERT_NE(view, nullptr);
    Choose(view, 6);
    Open_Popup(view);
    Yes_Online(view);
    Reward("1");
    EXPECT_EQ(Max_Side_Thumb[6], 9);
    EXPECT_FALSE(view->Watch_Ad_Cue->isVisible());
    EXPECT_FALSE(view->Watch_Ad_Circle->isVisible());
    engine.advance(1.0);
    // Leaving the toys and coming back sets the category up afresh, which must not bring back an
    // offer for a full list (8 + 1 = 9 items).
    Choose(view, 1);
    Choose(view, 6);
    EXPECT_FALSE(view->Watch_Ad_Cue->isVisible());
}

TEST_F(DressupRewardTest, ARewardIntoAFullCategoryGoesToTheOfferedOne) {
    auto* view = Open_Dressup();
    ASSERT_NE(view, nullptr);
    Choose(view, 6);
    Open_Popup(view);
    Yes_Online(view);
    // The player moves on to a category with nothing left to unlock before the reward lands.
    Max_Side_Thumb[3] = 7;
    // Choosing works under the drawn popup because the online YES has cleared PopupOpen; while
    // that is set, Moving reports movement and Settle would wait out its limit.
    Choose(view, 3);
    Reward("1");
    EXPECT_EQ(Max_Side_Thumb[3], 7);
    EXPECT_EQ(Max_Side_Thumb[6], 9);
    EXPECT_TRUE(view->Category_Used[6]);
    EXPECT_FALSE(view->Category_Used[3]) << "nothing was put on";
    EXPECT_FALSE(view->Is_Polling());
    // The open list still belongs to category 3, so the toy's unlock must leave its seven buttons
    // as they are.
    for (int i = 1; i <= Dressup_Max_Buttons; ++i) EXPECT_EQ(view->Item_Button[i]->isVisible(), i <= 7) << i;
    // The toy's new item is listed there from now on.
    engine.advance(1.0);
    Choose(view, 6);
    EXPECT_TRUE(view->Item_Button[9]->isVisible());
}

TEST_F(DressupRewardTest, ARewardWithNothingLeftIsLoggedAndStopsThePoll) {
    auto* view = Open_Dressup();
    ASSERT_NE(view, nullptr);
    Choose(view, 6);
    Open_Popup(view);
    Yes_Online(view);
    // With the toys filled up after their offer was accepted, the fallback to the offered category
    // has nothing to give either.
    Max_Side_Thumb[6] = 9;
    Max_Side_Thumb[3] = 7;
    Choose(view, 3);
    Reward("1");
    EXPECT_TRUE(Logged("nothing left to unlock"));
    EXPECT_FALSE(view->Is_Polling());
    EXPECT_EQ(Max_Side_Thumb[6], 9);
    EXPECT_EQ(Max_Side_Thumb[3], 7);
    engine.advance(1.0);
    EXPECT_EQ(view->Reward_Frame->getScale(), 0.0f);
}

TEST_F(DressupRewardTest, DoneAfterAnOnlineYesClosesThePopupAndTheLevelCompleteButtonsWork) {
    auto* view = Open_Dressup();
    ASSERT_NE(view, nullptr);
    for (int c = 1; c <= 6; ++c) {
        // The item at the limit is the last one listed, so it is visible in any category, also
        // where the first items are left out of the list.
        Wear(view, c, Max_Side_Thumb[c]);
        engine.advance(0.6);
    }
    ASSERT_TRUE(view->Done_Shown);
    Open_Popup(view);
    Yes_Online(view);
    engine.advance(0.5);
    engine.tap(view->Done_Button);
    engine.step();
    EXPECT_FALSE(view->Is_Polling());
    engine.runUntil([&] { return view->STN->Is_Popup_Open(Popup_Level_Complete); }, 5);
    ASSERT_TRUE(view->STN->Is_Popup_Open(Popup_Level_Complete));
    EXPECT_EQ(view->Reward_Frame->getScale(), 0.0f);
    EXPECT_EQ(No_box_ad, 0);
    engine.advance(1.0);
    // NO where the reward popup stood changes nothing; the popup's level button works.
    view->Rwd_NoClick(nullptr);
    EXPECT_TRUE(PopupOpen);
    engine.tap(view->STN->LC_Level_Btn);
    engine.advance(1.5);
    EXPECT_EQ(Selected_Level, 0);
    EXPECT_NE(engine.find<LevelScreen>(), nullptr);
}

TEST_F(DressupRewardTest, YesAndNoAreDeadUnderAnOpenSettingsPopup) {
    auto* view = Open_Dressup();
    ASSERT_NE(view, nullptr);
    Choose(view, 1);
    Open_Popup(view);
    Yes_Online(view);
    engine.advance(0.5);
    view->STN->Open_Setting_Popup();
    engine.advance(1.0);
    ASSERT_TRUE(view->STN->Is_Popup_Open(Popup_Setting));
    // Direct calls reach the handlers whatever lies on top, so the handlers themselves have to
    // refuse. The count of one is the earlier YES.
    view->Rwd_YesClick(nullptr);
    view->Rwd_NoClick(nullptr);
    engine.advance(1.0);
    EXPECT_EQ(host->callCount("CallRewardAdsNative"), 1);
    EXPECT_TRUE(view->STN->Is_Popup_Open(Popup_Setting));
    EXPECT_TRUE(PopupOpen);
    EXPECT_GT(view->Reward_Frame->getScale(), 0.0f) << "NO did not close the inert popup";
}

TEST_F(DressupRewardTest, ARewardLandingWhileThePopupStillScalesInClosesIt) {
    auto* view = Open_Dressup();
    ASSERT_NE(view, nullptr);
    Choose(view, 4);
    // The reward is ready before YES, so the poll can find it while the frame's own scale-in is
    // still running. That action must not bring the frame back after the close.
    host->setText("getreward", "1");
    engine.tap(view->Watch_Ad_Cue);
    engine.advance(0.25);
    ASSERT_GT(view->Reward_Frame->getNumberOfRunningActions(), 0u) << "the frame is still scaling in";
    view->Rwd_YesClick(nullptr);
    engine.advance(1.0);
    EXPECT_EQ(Max_Side_Thumb[4], 13);
    EXPECT_EQ(view->Reward_Frame->getScale(), 0.0f);
    EXPECT_FALSE(view->Reward_Popup_Open());
    EXPECT_FALSE(PopupOpen);
}
