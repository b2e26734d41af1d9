/*
 * Checks the level screen: where the thumbnails stand, how they pop in, which scene each opens,
 * and when input is accepted. The display order comes from the remote configuration through
 * globals, so remoteOrder must run before enter builds the screen. After that the tests advance
 * the clock past the entry lock, tap a thumbnail or go back, and compare the last scene shown with
 * the expected one.
 */
#include "tests/game/screens/screen_fixture.h"

#include <string>

#include "engine/button.h"
#include "engine/menu.h"
#include "game/colouring/ColorPage_Order.h"
#include "game/screens/LevelScreen.h"
#include "game/shell/FIR_CONFIG.h"
#include "game/shell/Launch.h"
#include "game/shell/PuppySkeleton.h"
#include "game/shell/Scene_Catalogue.h"

namespace {

constexpr const char* kTwelveTrue = "true,true,true,true,true,true,true,true,true,true,true,true";

class LevelScreenTest : public snug_test::ScreenTest {
protected:
    // The level order the remote configuration gives, as the main screen reads it.
    void remoteOrder(const std::string& order, const std::string& visibility) {
        // Part "0" of the answer holds the order and part "2" the visibility flags. The config
        // object is local, as what it reads ends up in globals such as Total_Show_Lvl. A failed
        // assertion here leaves only this helper, and the test itself goes on.
        std::string error;
        ASSERT_TRUE(host_->setAnswerJson("Show_Level_call",
                                         "{\"0\": \"" + order + "\", \"2\": \"" + visibility + "\"}", &error))
            << error;
        FIR_CONFIG config;
        config.Firebase_Init();
    }
    // Returns at once, with the pop-in still running and input off, so tests that tap must advance
    // the clock first.
    LevelScreen* enter() {
        show(LevelScreen::createScene());
        return engine().find<LevelScreen>();
    }
    // The scene a level's row in the registry opens.
    static std::string sceneOf(int level) {
        // Looked up in the registry and not written out, so the expected names follow the table
        // when a row changes.
        const Scene_Entry* entry = Scene_Entry_For_Level(level);
        if (!entry) return "";
        return entry->name;
    }
};

// In the reversed order level 12 stands in slot 1 and level 1 in slot 12, which is 13 - n for
// each.
TEST_F(LevelScreenTest, ThumbnailsFollowTheRemoteOrder) {
    remoteOrder("12,11,10,9,8,7,6,5,4,3,2,1", kTwelveTrue);
    LevelScreen* screen = enter();
    ASSERT_NE(screen, nullptr);
    for (int n = 1; n <= 12; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(screen->displayPosition(n), 13 - n);
        EXPECT_EQ(screen->levelButton(n)->getPosition(), LevelScreen::Slot_Position(13 - n));
        EXPECT_TRUE(screen->levelButton(n)->isVisible());
    }
    EXPECT_EQ(missingAssets(), std::vector<std::string>{});
}

// Only three flags are given for twelve levels, and those without a flag count as hidden. Shown
// levels close up: level 3 takes slot 2, because level 2 is hidden.
TEST_F(LevelScreenTest, HiddenEntriesStayParkedAndThePopInEndsWithTheLastShown) {
    remoteOrder("1,2,3,4,5,6,7,8,9,10,11,12", "true,false,true");
    ASSERT_EQ(Total_Show_Lvl, 2);
    LevelScreen* screen = enter();
    EXPECT_EQ(screen->displayPosition(1), 1);
    EXPECT_EQ(screen->displayPosition(3), 2);
    EXPECT_EQ(screen->levelButton(3)->getPosition(), LevelScreen::Slot_Position(2));
    for (int n : {2, 4, 12}) {
        EXPECT_FALSE(screen->levelButton(n)->isVisible()) << n;
        EXPECT_FALSE(screen->levelButton(n)->isEnabled()) << n;
    }
    // With two thumbnails shown, the last one has reached full size by 1.58 s. The pop-in does not
    // wait for the ten hidden ones.
    engine().advance(1 + 0.24 + 0.24 + 0.1);
    EXPECT_FLOAT_EQ(screen->levelButton(3)->getScale(), 0.5f);
    engine().advance(1);
    EXPECT_NE(screen->levelButton(1)->getRotation(), 0.0f);  // the sway has started
}

// A skipped entry still uses up its slot: 99 at position 2 leaves level 2 at position 3. Level 8
// takes the twelfth and last slot, and level 12, first found at position 16, gets none and stays
// at scale 0.
TEST_F(LevelScreenTest, DisplayEntriesThatNameNoLevelAreSkipped) {
    // The remote configuration never leaves such entries; state that holds them must not crash.
    Total_Show_Lvl = 20;
    const int order[] = {0, 5, 99, 2, 0, -4, 7, 13, 1, 3, 4, 6, 8, 9, 10, 11, 12, 12, 12, 12, 12};
    // Entry 0 is only a filler, as display positions count from 1, so 20 shown entries need 21
    // values.
    std::copy(std::begin(order), std::end(order), Show_Lvl_Thumb);
    LevelScreen* screen = enter();
    EXPECT_EQ(screen->displayPosition(5), 1);
    EXPECT_EQ(screen->displayPosition(2), 3);
    EXPECT_EQ(screen->displayPosition(7), 6);
    EXPECT_EQ(screen->levelButton(5)->getPosition(), LevelScreen::Slot_Position(1));
    EXPECT_EQ(screen->displayPosition(8), 12);
    EXPECT_EQ(screen->displayPosition(12), 0);  // only twelve slots exist
    engine().advance(6);
    EXPECT_FLOAT_EQ(screen->levelButton(8)->getScale(), 0.5f);
    EXPECT_FLOAT_EQ(screen->levelButton(12)->getScale(), 0.0f);
}

// Each row drops by half the gap: 1010 - 62.67 gives about 947.33 for the top one. The sum is done
// in double and then cut to float, so that rounding matches.
TEST_F(LevelScreenTest, SlotRowsFollowTheTopGap) {
    Max_Gap_HEIGHT = 125.333f;
    EXPECT_FLOAT_EQ(LevelScreen::Slot_Position(1).y, static_cast<float>(1010 - 125.333f / 2.0));
    EXPECT_FLOAT_EQ(LevelScreen::Slot_Position(12).x, 538.45f);
    EXPECT_FLOAT_EQ(LevelScreen::Slot_Position(12).y, static_cast<float>(200 - 125.333f / 2.0));
    EXPECT_FLOAT_EQ(LevelScreen::Slot_Position(5).x, 324.27f);
}

TEST_F(LevelScreenTest, EachThumbnailOpensItsScene) {
    // As the launch and the loading screen do: the dream needs its puppy.
    Set_Launch_Globals();
    Load_Puppy_Skeletons();
    remoteOrder("1,2,3,4,5,6,7,8,9,10,11,12", kTwelveTrue);
    for (int n = 1; n <= 12; ++n) {
        SCOPED_TRACE(n);
        // Reset on each pass, so that the value read after the tap was set by that tap. The screen
        // is built anew as well, because it accepts only one pick.
        Selected_Level = 0;
        LevelScreen* screen = enter();
        engine().advance(4);  // every thumbnail has popped in and input is on
        engine().tap(screen->levelButton(n));
        EXPECT_EQ(Selected_Level, n);
        EXPECT_EQ(Click_LVL, n);
        engine().advance(1.2 + 1.05);
        EXPECT_TRUE(Enter_In_Level[n]);
        EXPECT_EQ(scenes().back(), sceneOf(n));
    }
}

// The second tap arrives during the press of the first. It must change neither the stored level
// nor the scene that opens.
TEST_F(LevelScreenTest, OnlyTheFirstTapCounts) {
    remoteOrder("1,2,3,4,5,6,7,8,9,10,11,12", kTwelveTrue);
    LevelScreen* screen = enter();
    engine().advance(4);
    engine().tap(screen->levelButton(4));
    engine().tap(screen->levelButton(7));
    EXPECT_EQ(Selected_Level, 4);
    engine().advance(2.5);
    EXPECT_EQ(scenes().back(), sceneOf(4));
}

// The page opened is the one after the last completed position, so 48 completed opens position 49.
// With 49 completed no page is left and the grid opens.
TEST_F(LevelScreenTest, ColouringBookOpensTheNextPageOrThePageGrid) {
    struct Case {
        int completed;
        int page;          // the page opened, 0 for the grid
    };
    const Case cases[] = {{0, CP_LevelAtPos(1)}, {48, CP_LevelAtPos(49)}, {49, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.completed);
        auto contents = launchedStore();
        contents["colorpage_COMPLETED_POS"] = c.completed;
        useStore(contents);
        enter();
        // Open_Level_View is called directly here, so the level a tap would have stored is set by
        // hand.
        Selected_Level = 12;
        const size_t depth = engine().director()->getStackDepth();
        LevelScreen::Open_Level_View();
        engine().advance(1.05);
        if (c.page) {
            EXPECT_EQ(Selected_color_Level, c.page);
            EXPECT_EQ(scenes().back(), sceneOf(12));
            // A page replaces the level screen, while the grid is pushed on top of it and makes
            // the stack one deeper.
            EXPECT_EQ(engine().director()->getStackDepth(), depth);
        } else {
            EXPECT_EQ(scenes().back(), "Colorpage_Level_Screen");
            EXPECT_EQ(engine().director()->getStackDepth(), depth + 1);
        }
    }
}

// The end of a fade does not switch input on here: the screen keeps its own lock, which outlasts
// the 1 s transition by about two seconds.
TEST_F(LevelScreenTest, InputStaysOffAfterTheFadeUntilTheEntryLockEnds) {
    // An empty scene gives the fade something to start from.
    show(snug::Scene::create());
    engine().director()->replaceSceneWithFade(LevelScreen::createScene(), 1.0f);
    engine().advance(1.1);
    EXPECT_FALSE(engine().director()->isTransitionRunning());
    EXPECT_FALSE(engine().inputEnabled());
    engine().back();  // the back key during the pop-in does nothing
    engine().advance(1.0);
    EXPECT_EQ(scenes().back(), "LevelScreen");
    engine().advance(1.1);  // 3.16 s after the screen was built
    EXPECT_TRUE(engine().inputEnabled());
}

TEST_F(LevelScreenTest, BackKeyAndBackButtonReturnToTheCharacterScreen) {
    for (bool key : {true, false}) {
        SCOPED_TRACE(key ? "back key" : "back button");
        LevelScreen* screen = enter();
        // Past the entry lock of 3.16 s, before which neither the key nor the button would answer.
        engine().advance(3.2);
        if (key) {
            engine().back();
        } else {
            engine().tap(screen->backButton());
        }
        engine().advance(0.4 + 1.05);
        EXPECT_EQ(scenes().back(), "Character_Selection");
    }
}

// Starting from 0.5 shows that the screen itself writes the zero. The settings panel differs: with
// music stored as off, building it leaves the volume as it was.
TEST_F(LevelScreenTest, MusicFollowsTheStoredSwitch) {
    auto contents = launchedStore();
    contents["MusicOn"] = false;
    useStore(contents);
    snug::audio().setMusicVolume(0.5f);
    enter();
    EXPECT_FLOAT_EQ(snug::audio().musicVolume(), 0.0f);
}

}  // namespace
