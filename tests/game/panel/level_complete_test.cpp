/*
 * Tests the popup shown when an activity is finished: its opening, its variants, the review
 * request and where each button leads. Several tests go through Open_At, which builds the panel,
 * reports the level complete, waits out the delay and lets the board settle, so that taps reach an
 * idle popup. The variant depends on the level and on globals such as IS_WINNER, which are
 * therefore set before the panel is built. Buttons mark themselves with tag 1 once used, and the
 * resulting scene changes are read from the engine trace.
 */
#include <vector>

#include "engine/skeleton/skeleton_node.h"
#include "game/shell/PuppySkeleton.h"
#include "panel_fixture.h"

namespace {

using snug::Vec2;

class LevelCompleteTest : public PanelTest {
protected:
    // The popup of an activity at `level`, open and idle.
    void Open_At(int level) {
        Build(level);
        panel->Level_Complete_Call();
        engine.advance(2.0);
        // A fatal assertion leaves only this helper; the calling test carries on and reports its
        // own failures too.
        ASSERT_EQ(LC_Open, 1);
        engine.advance(0.6);
    }
};

TEST_F(LevelCompleteTest, OpensTwoSecondsAfterTheCallAndScalesIn) {
    Build(4);
    panel->Level_Complete_Call();
    engine.advance(1.9);
    EXPECT_EQ(LC_Open, 0);
    EXPECT_FALSE(PopupOpen);
    engine.advance(0.15);
    EXPECT_EQ(LC_Open, 1);
    EXPECT_TRUE(PopupOpen);
    EXPECT_EQ(host->callCount("Banner_Hide_Call"), 3);  // construction, hide-all and the box request
    engine.advance(0.5);
    EXPECT_FLOAT_EQ(panel->LC_Board->getScale(), Item_Scale);
    EXPECT_EQ(panel->LC_Black->getOpacity(), 200);
}

TEST_F(LevelCompleteTest, ShowsTheChosenPuppyDancingWithItsOptionalSlotsHidden) {
    // The skeletons are loaded before Build because the panel creates its puppy from the chosen
    // character's shared data while it is being built.
    Load_Puppy_Skeletons();
    SELECT_CHARACTER = 3;
    Build(1);
    ASSERT_NE(panel->LC_Puppy, nullptr);
    EXPECT_EQ(panel->LC_Puppy->getSharedData(), skeletonData[3]);
    // The negative x scale mirrors the puppy. The cap slot still exists and is hidden through its
    // alpha alone.
    EXPECT_FLOAT_EQ(panel->LC_Puppy->getScaleX(), -0.78f);
    auto* cap = panel->LC_Puppy->findSlot("Cap_1");
    ASSERT_NE(cap, nullptr);
    EXPECT_FLOAT_EQ(cap->getAlpha(), 0.0f);
}

TEST_F(LevelCompleteTest, EveryThirdPopupOfARunAsksForAReview) {
    std::vector<int> asked;
    for (int popup = 1; popup <= 6; ++popup) {
        // Dropping the earlier calls makes the count below cover this popup only.
        host->clearCalls();
        Open_At(2);
        asked.push_back(host->callCount("Review_Popup"));
    }
    EXPECT_EQ(asked, (std::vector<int>{0, 0, 1, 0, 0, 1}));
    // Rate_CNT is global and so survives the new panel built for each popup. It is back at 0 after
    // the third and the sixth, which gives the pattern 0, 0, 1 twice.
    EXPECT_EQ(Rate_CNT, 0);
}

struct Next_Case {
    const char* name;
    std::vector<int> order;  // Show_Lvl_Thumb from entry 1
    int shown;               // Total_Show_Lvl
    // A position in the displayed order, not a level number: with the order 5, 3, 7, 9, position 2
    // moves on to position 3, which opens level 7.
    int clickBefore;
    int level;               // the activity opened
    int clickAfter;
};

// The next activity follows the one last entered from the level screen, in display order.
const Next_Case kNext[] = {
    {"middle of the default order", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 12, 3, 4, 4},
    {"wraps after the last shown", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 12, 12, 1, 1},
    {"nothing entered yet", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 12, 0, 1, 1},
    {"remote order", {5, 3, 7, 9}, 4, 2, 7, 3},
    {"remote order wraps", {5, 3, 7, 9}, 4, 4, 5, 1},
    {"list shrank since the level screen", {6, 2}, 2, 9, 6, 1},
    {"position below one", {6, 2}, 2, -4, 6, 1},
    {"entry outside the levels", {99, 2}, 2, 0, 1, 1},
};

TEST_F(LevelCompleteTest, NextWalksTheDisplayedLevelsAndWraps) {
    // A position past the end or below one restarts at entry 1: with two levels shown, both 9 and
    // -4 lead to position 1 and level 6. An entry that is no level, such as 99, opens level 1
    // while the position still becomes 1.
    for (const auto& c : kNext) {
        SCOPED_TRACE(c.name);
        for (int i = 1; i < 35; ++i) Show_Lvl_Thumb[i] = 0;
        for (size_t i = 0; i < c.order.size(); ++i) Show_Lvl_Thumb[i + 1] = c.order[i];
        Total_Show_Lvl = c.shown;
        Click_LVL = c.clickBefore;
        // Each case finishes level 8, so the expected level can only come from Click_LVL and the
        // order, not from the activity just played.
        Open_At(8);
        Tap(panel->LC_Next_Btn);
        EXPECT_EQ(Selected_Level, c.level);
        EXPECT_EQ(Click_LVL, c.clickAfter);
        EXPECT_EQ(panel->LC_Next_Btn->getTag(), 1);
        // The request comes 2 s after the tap, so it is absent at 1.95 s and present at 2.05 s.
        engine.advance(1.95);
        EXPECT_TRUE(Requests().empty());
        engine.advance(0.1);
        EXPECT_EQ(Requests().size(), 1u);
        engine.advance(1.1);
        EXPECT_EQ(engine.director()->getStackDepth(), 1u);
        // Requests reads the whole trace, so it is emptied to let the next case count from zero.
        engine.trace().reset();
    }
}

TEST_F(LevelCompleteTest, ReplayReopensTheSameLevelAtOnceAndOnlyOnce) {
    for (int level : {1, 7, 13}) {
        SCOPED_TRACE(level);
        Open_At(level);
        Tap(panel->LC_Replay_Btn);
        // Arrives while the button is still pulsing from the first tap.
        Tap(panel->LC_Replay_Btn);
        engine.advance(0.4);
        Tap(panel->LC_Replay_Btn);  // pulse over, but the tag keeps it dead
        auto requests = Requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_DOUBLE_EQ(requests[0].field("fade")->asReal(), 1.0);
        EXPECT_EQ(Selected_Level, level);
        // Outlasts the 1.0 s fade, so the change is finished before the next level is built.
        engine.advance(1.1);
        engine.trace().reset();
    }
}

TEST_F(LevelCompleteTest, LevelButtonGoesToTheLevelScreen) {
    Open_At(10);
    // The popup's own host calls are cleared, so the first name recorded afterwards was caused by
    // the tap.
    host->clearCalls();
    Tap(panel->LC_Level_Btn);
    EXPECT_EQ(Selected_Level, 0);
    EXPECT_EQ(Requests().size(), 1u);
    ASSERT_FALSE(host->methodNames().empty());
    EXPECT_EQ(host->methodNames().front(), "Box_Hide_CallLvl_Complete");
}

TEST_F(LevelCompleteTest, ColouringBookShowsOnlyOkWhichOpensThePageAgain) {
    Selected_color_Level = 17;
    Open_At(12);
    EXPECT_TRUE(panel->LC_OK_Btn->isVisible());
    for (auto* b : {panel->LC_Next_Btn, panel->LC_Replay_Btn, panel->LC_Level_Btn}) EXPECT_FALSE(b->isVisible());
    Tap(panel->LC_OK_Btn);
    EXPECT_EQ(panel->LC_OK_Btn->getTag(), 1);
    // The request falls between 0.1 and 0.2 s after the tap. The selected page stays at 17, so the
    // same picture opens again.
    engine.advance(0.1);
    EXPECT_TRUE(Requests().empty());
    engine.advance(0.1);
    EXPECT_EQ(Requests().size(), 1u);
    EXPECT_EQ(Selected_Level, 12);
    EXPECT_EQ(Selected_color_Level, 17);

    // An ordinary activity hides the OK button that the colouring book shows alone.
    Build(5);
    EXPECT_FALSE(panel->LC_OK_Btn->isVisible());
}

TEST_F(LevelCompleteTest, PicnicShowsTheWonOrLostVariant) {
    Load_Puppy_Skeletons();
    IS_WINNER = true;
    Open_At(11);
    EXPECT_NE(panel->LC_Board->getTexture()->path().find("You_Won_1.png"), std::string::npos);
    for (auto* b : panel->LC_Balloons) EXPECT_TRUE(b->isVisible());
    EXPECT_FALSE(panel->LC_Text->isVisible());
    // Both variants use the same height, 189.33 - 300 = -110.67. When the game is lost, Next is
    // gone and the Level button moves inward, from x 238.67 to 338.67.
    EXPECT_EQ(panel->LC_Next_Btn->getPosition(), Vec2(685.33f, 189.33f - 300.0f));
    EXPECT_EQ(panel->LC_Level_Btn->getPosition(), Vec2(238.67f, 189.33f - 300.0f));
    EXPECT_EQ(panel->LC_Puppy->getPosition(), Vec2(430, 60));

    IS_WINNER = false;
    // Builds a fresh panel, so the pointer now refers to the losing popup and nothing of the
    // winning one is reused.
    Open_At(11);
    EXPECT_NE(panel->LC_Board->getTexture()->path().find("LC_Loser_1.png"), std::string::npos);
    EXPECT_FALSE(panel->LC_Next_Btn->isVisible());
    for (auto* b : panel->LC_Balloons) EXPECT_FALSE(b->isVisible());
    EXPECT_NEAR(panel->LC_Replay_Btn->getPositionX(), 565.33f, 0.01f);
    EXPECT_NEAR(panel->LC_Replay_Btn->getPositionY(), -110.67f, 0.01f);
    EXPECT_NEAR(panel->LC_Level_Btn->getPositionX(), 338.67f, 0.01f);
    EXPECT_NEAR(panel->LC_Level_Btn->getPositionY(), -110.67f, 0.01f);
    ASSERT_NE(panel->LC_Puppy->getCurrent(0), nullptr);
    EXPECT_EQ(panel->LC_Puppy->getCurrent(0)->getName(), "Sad");
}

TEST_F(LevelCompleteTest, ASecondOpenWhileTheBoardAnimatesIsIgnored) {
    Build(3);
    panel->Open_LevelComplete_Popup();
    panel->Open_LevelComplete_Popup();
    // The counter goes up once per popup that really opens, so 1 shows that the second call
    // returned without effect.
    EXPECT_EQ(Rate_CNT, 1);
}

TEST_F(LevelCompleteTest, NavigationFromAPushedSubGameDropsThePausedParent) {
    Build(9);
    auto* sub = snug::Scene::create();
    auto* subLayer = snug::Layer::create();
    sub->addChild(subLayer);
    // Set before the panel is created by hand, in the same order that Build uses.
    Selected_Level = 9;
    auto* subPanel = Setting_Panel::create();
    subLayer->addChild(subPanel);
    engine.director()->pushScene(sub);
    // The pushed scene goes on top only once the engine has stepped.
    engine.step();
    ASSERT_EQ(engine.director()->getStackDepth(), 2u);
    subPanel->Open_LevelComplete_Popup();
    engine.advance(0.6);
    Tap(subPanel->LC_Replay_Btn);
    // Replay replaces the whole stack instead of the top scene, so after the fade the depth falls
    // from 2 to 1 and the paused parent is gone.
    engine.advance(1.2);
    EXPECT_EQ(engine.director()->getStackDepth(), 1u);
}

}  // namespace
