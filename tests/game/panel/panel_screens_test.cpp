// The panel inside the real screens and activities, as the registry builds them.
#include "game/screens/MainScreen.h"
#include "game/shell/PuppySkeleton.h"
#include "game/shell/Scene_Catalogue.h"
#include "panel_fixture.h"

namespace {

TEST_F(PanelTest, TheMainScreenOpensTheDeeplinkPopupAfterALink) {
    // Set before the scene is created, as a link that started the game would leave it. The screen
    // opens the popup by itself within the 3 s and clears the flag.
    IS_Deeplink = true;
    Selected_Level = -1;
    engine.runScene(MainScreen::createScene());
    engine.advance(3.0);
    auto* stn = engine.find<Setting_Panel>();
    ASSERT_NE(stn, nullptr);
    EXPECT_EQ(stn->Exit_Open, 1);
    EXPECT_TRUE(PopupOpen);
    EXPECT_FLOAT_EQ(stn->Deeplink_Board->getScale(), 0.55f);
    EXPECT_FALSE(IS_Deeplink);
}

TEST_F(PanelTest, TheFirstActivityOfARunOpensWithoutTheOverlay) {
    Load_Puppy_Skeletons();
    IS_FULL_AD = true;
    // Lets the first activity open without the overlay although IS_FULL_AD is on. Building that
    // activity clears the flag, so the second one shows the overlay and holds PopupOpen until both
    // are gone by 2.2 s.
    FIRST_SESSION = true;
    const bool shown[] = {false, true};
    for (bool expected : shown) {
        SCOPED_TRACE(expected ? "second activity" : "first activity");
        Selected_Level = 1;
        engine.runScene(Create_Scene_For_Level(1));
        auto* stn = engine.find<Setting_Panel>();
        ASSERT_NE(stn, nullptr);
        EXPECT_EQ(stn->Loading_Bg->isVisible(), expected);
        EXPECT_EQ(PopupOpen, expected);
        EXPECT_FALSE(FIRST_SESSION);
        engine.advance(2.2);
        EXPECT_FALSE(stn->Loading_Bg->isVisible());
        EXPECT_FALSE(PopupOpen);
    }
}

}  // namespace
