/*
 * Tests the exit popup: which six activities its strip suggests, how the thumbnails look and
 * appear, and where Yes, No and a thumbnail lead. The suggestions are picked while the panel is
 * built, so tests fill the global display order and the entered flags before Build. The popup is
 * then opened, usually with the back key, and given time to animate in before anything is tapped.
 */
#include <array>
#include <vector>

#include "engine/button.h"
#include "engine/menu.h"
#include "engine/scrollview.h"
#include "game/colouring/ColorPage_Order.h"
#include "panel_fixture.h"

namespace {

// Entry 0 is left out, and the end pointer at 7 is exclusive, so the copy holds entries 1 to 6.
std::vector<int> Suggestions(const Setting_Panel* p) {
    return {p->Exit_Levels + 1, p->Exit_Levels + 7};
}

struct Pick_Case {
    const char* name;
    std::vector<int> order;
    // Levels whose Enter_In_Level flag is set for the case; all other flags are cleared.
    std::vector<int> entered;
    std::vector<int> shown;  // entries 1 to 6
};

// The pass writes its first pick at entry 0 (never shown) and leaves unwritten entries at their
// starting value i; a list that yields fewer than seven picks still ends.
const Pick_Case kPicks[] = {
    {"default order, rescue entered", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {1}, {8, 9, 10, 11, 12, 6}},
    {"nothing entered", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {}, {8, 9, 10, 11, 12, 6}},
    {"three entered", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {1, 7, 8}, {10, 11, 12, 4, 5, 6}},
    {"short remote list", {5, 3, 7}, {}, {1, 2, 3, 4, 5, 6}},
    {"remote order", {12, 11, 10, 9, 8, 1, 2, 3}, {}, {11, 10, 9, 8, 1, 2}},
};

TEST_F(PanelTest, ExitSuggestionsSkipEnteredAndListedActivities) {
    // Starting values count as listed, which explains the expected rows. In the default order 1 to
    // 6 are still in the list and are passed over, 7 goes to entry 0, 8 to 12 fill entries 1 to 5,
    // and entry 6 keeps its 6. In the remote order 12 to 8 fill entries 0 to 4; 1 and 2 have then
    // been overwritten, so they are accepted for entries 5 and 6.
    for (const auto& c : kPicks) {
        SCOPED_TRACE(c.name);
        // Clears what a longer order from an earlier case left behind; the display list is used
        // from entry 1.
        for (int i = 1; i < 35; ++i) Show_Lvl_Thumb[i] = 0;
        for (size_t i = 0; i < c.order.size(); ++i) Show_Lvl_Thumb[i + 1] = c.order[i];
        Total_Show_Lvl = static_cast<int>(c.order.size());
        for (bool& e : Enter_In_Level) e = false;
        for (int e : c.entered) Enter_In_Level[e] = true;
        Build(4);
        EXPECT_EQ(Suggestions(panel), c.shown);
    }
}

TEST_F(PanelTest, ThumbnailsShowTheirLevelAndMarkOnlyNewOnes) {
    SELECT_CHARACTER = 2;
    Enter_In_Level[9] = true;
    Enter_In_Level[2] = true;
    Build(1);  // suggests 8, 10, 11, 12, 5, 6
    for (int j = 1; j <= 6; ++j) {
        SCOPED_TRACE(j);
        snug::Button* thumb = panel->Exit_Thumbs[j];
        ASSERT_NE(thumb, nullptr);
        const int d = panel->Exit_Levels[j];
        EXPECT_NE(thumb->getNormalImage()->getTexture()->path().find("LS_Level_Thumb_2_" + std::to_string(d) + ".png"),
                  std::string::npos);
        EXPECT_FLOAT_EQ(thumb->getScale(), 0.5f);
        EXPECT_EQ(thumb->getTag(), j);
        // Relies on the mark being the last child added to the thumbnail.
        auto* mark = thumb->getChildren().back();
        EXPECT_EQ(mark->isVisible(), !Enter_In_Level[d]);
    }
}

TEST_F(PanelTest, ExitStripIsRevealedOnlyInsideAnActivity) {
    Build(3);
    EXPECT_FALSE(panel->Exit_Scroll->isVisible());
    EXPECT_FALSE(panel->Exit_Scroll->isEnabled());
    panel->Open_Exit_Popup();
    engine.advance(0.55);
    EXPECT_TRUE(panel->Exit_Scroll->isVisible());
    EXPECT_TRUE(panel->Exit_Scroll->isEnabled());
    EXPECT_EQ(panel->Exit_Scroll->getPosition(), snug::Vec2(0, -130));
    panel->Close_Exit_Popup();
    // Closing hides the strip and moves it up to y 1500 within the call, without any time passing.
    EXPECT_FALSE(panel->Exit_Scroll->isVisible());
    EXPECT_EQ(panel->Exit_Scroll->getPosition(), snug::Vec2(0, 1500));
}

TEST_F(PanelTest, YesLeavesForTheLevelScreenHalfASecondLater) {
    Build(7);
    engine.back();
    engine.advance(0.6);
    Tap(panel->Yes_Btn);
    EXPECT_TRUE(Stop_Effect);
    EXPECT_FALSE(PopupOpen);
    // The flags change with the tap, but the scene request follows between 0.45 and 0.55 s later.
    engine.advance(0.45);
    EXPECT_TRUE(Requests().empty());
    engine.advance(0.1);
    EXPECT_EQ(Requests().size(), 1u);
    EXPECT_EQ(Selected_Level, 0);
}

TEST_F(PanelTest, NoClosesThePopupAndTheCornerButtonsWorkAgain) {
    Build(7);
    engine.back();
    engine.advance(0.6);
    Tap(panel->No_Btn);
    EXPECT_EQ(panel->Exit_Open, 0);
    engine.advance(0.6);
    EXPECT_FALSE(PopupOpen);
    Tap(panel->Setting_Btn);
    EXPECT_EQ(panel->Setting_Open, 1);
}

TEST_F(PanelTest, AThumbnailOpensItsActivityAndMarksItEntered) {
    Build(1);
    engine.back();
    engine.advance(1.6);  // board in and the strip's scroll done
    snug::Button* thumb = panel->Exit_Thumbs[1];
    const int level = panel->Exit_Levels[1];
    Tap(thumb);
    EXPECT_EQ(Selected_Level, level);
    EXPECT_TRUE(Enter_In_Level[level]);
    EXPECT_EQ(Requests().size(), 1u);
    // One tap disables all six thumbnails without greying them, so a second tap cannot replace the
    // chosen level while the scene change is under way.
    for (int j = 1; j <= 6; ++j) {
        EXPECT_FALSE(panel->Exit_Thumbs[j]->isEnabled());
        EXPECT_FALSE(panel->Exit_Thumbs[j]->isGreyed());
    }
    Tap(panel->Exit_Thumbs[2]);
    EXPECT_EQ(Selected_Level, level);
}

TEST_F(PanelTest, TheColouringThumbnailOpensThePageAfterTheLastCompleted) {
    struct Case {
        int completed;
        int position;
    };
    // Completing position 10 opens 11 and completing nothing opens 1, but 49 stays at 49, so the
    // step forward is capped there.
    for (const Case c : {Case{0, 1}, Case{10, 11}, Case{49, 49}}) {
        SCOPED_TRACE(c.completed);
        snug::Store::shared().setInt("colorpage_COMPLETED_POS", c.completed);
        Build(3);
        // Puts the colouring level, 12, into the first thumbnail and selects it, then calls the
        // replacing step directly instead of tapping.
        panel->Exit_Levels[1] = 12;
        Selected_Level = 12;
        panel->Exit_Replace_Level_View();
        EXPECT_EQ(Selected_color_Level, CP_LevelAtPos(c.position));
        EXPECT_TRUE(Enter_In_Level[12]);
        engine.advance(1.1);
    }
}

}  // namespace
