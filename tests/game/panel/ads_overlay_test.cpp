/*
 * Drives the panel through engine time to check three timed things: the interval that sets
 * IS_FULL_AD, the loading overlay that this flag permits, and the delayed box requests to the
 * host. The flag is global and survives a new Build, so one screen's wait counts for the next.
 * Each test sets its delay or flag before Build, whose number picks the screen.
 */
#include "engine/progress.h"
#include "panel_fixture.h"

namespace {

TEST_F(PanelTest, TheIntervalRunsOutAfterItsDelayAndStaysOut) {
    Full_AD_Delay = 90.0f;
    Build(5);
    engine.advance(89.0);
    EXPECT_FALSE(IS_FULL_AD);
    // Brings the total to 90.1 s, just past the delay.
    engine.advance(1.1);
    EXPECT_TRUE(IS_FULL_AD);
    Build(0);  // a later screen: still out
    EXPECT_TRUE(IS_FULL_AD);
}

TEST_F(PanelTest, WithNoRemoteDelayTheIntervalIsOutOnTheFirstFrame) {
    Full_AD_Delay = 0.0f;
    Build(3);
    engine.step();
    EXPECT_TRUE(IS_FULL_AD);
}

TEST_F(PanelTest, NoOverlayWhileTheIntervalRuns) {
    Full_AD_Delay = 1000.0f;
    Build(6);
    Progress_Done_VAL = true;  // set by the scene before: cleared
    panel->Loading_AD_Screen_Show(false);
    EXPECT_FALSE(Progress_Done_VAL);
    EXPECT_FALSE(PopupOpen);
    EXPECT_FALSE(panel->Loading_Bg->isVisible());
}

TEST_F(PanelTest, OverlayShowsForTwoSecondsOnceTheIntervalIsOut) {
    // Set directly, which skips the wait for the interval.
    IS_FULL_AD = true;
    Build(6);
    panel->Loading_AD_Screen_Show(true);
    EXPECT_TRUE(Progress_Done_VAL);
    EXPECT_TRUE(PopupOpen);
    for (auto* n : {panel->Loading_Bg, panel->Loading_Back, panel->Loading_Char}) EXPECT_TRUE(n->isVisible());
    engine.advance(1.0);
    // One of the two seconds has passed, hence half the bar.
    EXPECT_NEAR(panel->Loading_Bar->getPercentage(), 50.0f, 1.0f);
    // A touch meanwhile reaches the corner buttons, which stay still.
    Tap(panel->Setting_Btn);
    EXPECT_EQ(panel->Setting_Open, 0);
    engine.advance(1.0);
    EXPECT_FLOAT_EQ(panel->Loading_Bar->getPercentage(), 100.0f);
    EXPECT_FALSE(PopupOpen);
    EXPECT_TRUE(panel->Loading_Bg->isVisible());
    // PopupOpen clears at two seconds, but the overlay's nodes stay visible slightly longer.
    engine.advance(0.12);
    for (auto* n : {panel->Loading_Bg, panel->Loading_Back, panel->Loading_Char}) EXPECT_FALSE(n->isVisible());
}

TEST_F(PanelTest, BoxRequestsFollowTheScreen) {
    Build(-1);
    host->clearCalls();
    engine.advance(1.05);
    EXPECT_EQ(host->methodNames(), (std::vector<std::string>{"Banner_Hide_Call", "Box_Hide_Call"}));
    Build(4);
    host->clearCalls();
    engine.advance(1.05);
    EXPECT_EQ(host->methodNames(), (std::vector<std::string>{"Box_Hide_Call"}));
}

TEST_F(PanelTest, OpeningAPopupCancelsThePendingBoxRequest) {
    Build(4);
    panel->Open_Setting_Popup();
    host->clearCalls();
    // The same wait brings the request on this screen in the test above, so no call here means it
    // was cancelled.
    engine.advance(1.05);
    EXPECT_EQ(host->callCount("Box_Hide_Call"), 0);
}

}  // namespace
