/*
 * Drives the panel's deeplink popup on the main screen, level -1, through both ways out. The close
 * button animates the board away and brings the strip back, while the play button locks the popup
 * and asks for one scene change. State flags and animations end at different times, so the clock
 * is advanced to points on either side of each expected moment.
 */
#include "panel_fixture.h"

namespace {

TEST_F(PanelTest, DeeplinkPopupOpensOverTheMainScreenAndCloses) {
    snug::Store::shared().setInt("_Language_Code", 5);
    Build(-1);
    panel->Open_Deeplink_Popup();
    EXPECT_EQ(panel->Exit_Open, 1);
    EXPECT_TRUE(PopupOpen);
    EXPECT_EQ(panel->More_Strip->getPosition(), snug::Vec2(100000000, 100000000));
    EXPECT_NE(panel->Deeplink_Board->getTexture()->path().find("ST_Deeplink_5.png"), std::string::npos);
    panel->Open_Deeplink_Popup();  // already animating
    engine.advance(0.5);
    EXPECT_FLOAT_EQ(panel->Deeplink_Board->getScale(), 0.55f);
    EXPECT_EQ(panel->Deeplink_Black->getOpacity(), 255);

    engine.back();  // the back key is ignored on the main screen
    EXPECT_EQ(panel->Exit_Open, 1);

    Tap(panel->Deeplink_Close_Btn);
    EXPECT_EQ(panel->Exit_Open, 0);
    // Exit_Open drops with the tap itself, but PopupOpen holds until the closing animation ends,
    // between 0.45 and 0.55 s after it.
    engine.advance(0.45);
    EXPECT_TRUE(PopupOpen);
    engine.advance(0.1);
    EXPECT_FALSE(PopupOpen);
    engine.advance(0.8);  // the strip slides back in
    EXPECT_EQ(panel->More_Strip->getPosition(), snug::Vec2(320, 80));
}

TEST_F(PanelTest, DeeplinkPlayOpensTheSecondDressUpAndSilencesThePanel) {
    Build(-1);
    panel->Open_Deeplink_Popup();
    engine.advance(0.6);
    Tap(panel->Deeplink_Play_Btn);
    EXPECT_EQ(panel->Deeplink_Play_Btn->getTag(), 1);
    Tap(panel->Deeplink_Close_Btn);  // every touch is ignored from now on
    EXPECT_EQ(panel->Exit_Open, 1);
    // The request is delayed after the tap: none at 0.25 s, exactly one by 0.35 s.
    engine.advance(0.25);
    EXPECT_TRUE(Requests().empty());
    engine.advance(0.1);
    EXPECT_EQ(Requests().size(), 1u);
}

}  // namespace
