// The colouring book's pen choice on the generated content with the scripted host: the first
// look, the rewarded unlock and its poll, the reward window, the run's unlocks and the way back.
#include <gtest/gtest.h>

#include "engine/button.h"
#include "engine/director.h"
#include "engine/menu.h"
#include "engine/sprite.h"
#include "game/colouring/page/ColorPage_View.h"
#include "game/colouring/page/color_pen_selection.h"
#include "game/screens/screen_fixture.h"

namespace {

// Selected_pen and unlock_pen_store are globals, so they outlive a screen: the tests reopen it to
// see unlocks kept, and call Reset_Game_State where a clean start matters.
class PenChoice : public snug_test::ScreenTest {
protected:
    // Lays an empty scene underneath first, so the stack is two deep while the screen is open and
    // one deep after its pop. The step comes before Screen(), which searches the running scene.
    color_pen_selection* Open() {
        show(snug::Scene::create());
        engine_->director()->pushScene(color_pen_selection::createScene());
        engine().step(1);
        return Screen();
    }
    // Finds the screen by type among the running scene's direct children, and gives null while
    // another scene runs.
    color_pen_selection* Screen() const {
        for (auto* child : engine_->runningScene()->getChildren())
            if (auto* s = dynamic_cast<color_pen_selection*>(child)) return s;
        return nullptr;
    }
    // Tells locked from unlocked by the tint's red channel: 255 when unlocked, 100 when locked.
    static bool White(const color_pen_selection* s, int pen) { return s->penButton(pen)->getColor().r == 255; }
    int Ads() const { return host_->callCount("CallRewardAdsNative"); }
};

TEST_F(PenChoice, TheFirstOpeningOffersPenOneAndLocksTheOthers) {
    color_pen_selection* s = Open();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(White(s, 1));
    EXPECT_TRUE(s->selectedMark(1)->isVisible());
    EXPECT_FALSE(s->adMark(1)->isVisible());
    for (int pen = 2; pen <= 5; ++pen) {
        EXPECT_EQ(s->penButton(pen)->getColor().r, 100) << pen;
        EXPECT_TRUE(s->adMark(pen)->isVisible()) << pen;
        EXPECT_FALSE(s->selectedMark(pen)->isVisible()) << pen;
    }
    EXPECT_TRUE(missingAssets().empty());
}

TEST_F(PenChoice, ThePollAppliesThePenOnlyForANonZeroReward) {
    struct Row { const char* answer; bool applies; };
    // An empty text, zero and a number too big for a 32-bit int all count as no reward. " 7x"
    // counts as 7, so leading space and trailing text are tolerated.
    for (const Row r : {Row{"", false}, Row{"0", false}, Row{"99999999999", false}, Row{" 7x", true}, Row{"1", true}}) {
        // Without this, a pen unlocked by one row would still be unlocked in the next, and its tap
        // would ask for no advertisement.
        Reset_Game_State();
        host_->setText("getreward", "");
        color_pen_selection* s = Open();
        engine().tap(s->penButton(3));
        EXPECT_EQ(Ads(), 1) << r.answer;
        host_->clearCalls();
        host_->setText("getreward", r.answer);
        // Long enough for the poll at 0.1 s to read the answer, but short of the apply at 0.3 s;
        // the next advance ends at 0.35 s, past both.
        engine().advance(0.15);
        EXPECT_EQ(Selected_pen, 1) << r.answer << ": applied 0.2 s after the reward";
        engine().advance(0.2);
        EXPECT_EQ(Selected_pen, r.applies ? 3 : 1) << r.answer;
        // A refused answer leaves the poll running, so a later reward can still arrive.
        EXPECT_EQ(s->polling(), !r.applies) << r.answer;
        EXPECT_EQ(unlock_pen_store[3], r.applies) << r.answer;
        host_->setMissing("getreward");
    }
}

TEST_F(PenChoice, TheLastLockedTapBeforeTheRewardWinsAndTapsAfterItAreIgnored) {
    host_->setText("getreward", "");
    color_pen_selection* s = Open();
    engine().tap(s->penButton(2));
    // Several polls pass with an empty answer, so pen 2 is still waiting when the tap on pen 4
    // replaces it.
    engine().advance(0.3);
    engine().tap(s->adMark(4));  // the mark's own tap
    EXPECT_EQ(s->pendingPen(), 4);
    host_->setText("getreward", "1");
    engine().advance(0.1);
    ASSERT_FALSE(s->polling()) << "the reward arrived";
    engine().tap(s->penButton(5));
    engine().tap(s->adMark(2));
    // The two calls are those for pens 2 and 4.
    EXPECT_EQ(Ads(), 2) << "no advertisement for taps in the reward window";
    engine().advance(0.3);
    EXPECT_EQ(Selected_pen, 4);
    EXPECT_TRUE(unlock_pen_store[4]);
    EXPECT_FALSE(unlock_pen_store[2]);
    EXPECT_FALSE(unlock_pen_store[5]);
}

TEST_F(PenChoice, AnAppliedPenPopsAfterItsPressAndReopeningShowsTheRunsUnlocks) {
    host_->setText("getreward", "1");
    color_pen_selection* s = Open();
    engine().tap(s->penButton(3));
    engine().advance(0.1 + 0.2);  // poll, then the apply
    ASSERT_EQ(Selected_pen, 3);
    EXPECT_TRUE(s->selectedMark(3)->isVisible());
    EXPECT_FALSE(s->selectedMark(1)->isVisible());
    EXPECT_FALSE(s->penButton(1)->isEnabled());
    EXPECT_FALSE(s->penButton(1)->isGreyed()) << "disabled but kept bright";
    // The pop is due 1.42 s after the apply: 1.38 s falls just short of it, and 0.1 s more makes
    // 1.48 s.
    engine().advance(1.38);
    EXPECT_EQ(engine_->director()->getStackDepth(), 2u);
    engine().advance(0.1);
    EXPECT_EQ(engine_->director()->getStackDepth(), 1u) << "popped 1.42 s after the apply";

    // Zeroes the advertisement count, so the check below sees only the reopened screen.
    host_->clearCalls();
    s = Open();
    EXPECT_TRUE(White(s, 1));
    EXPECT_TRUE(White(s, 3));
    EXPECT_FALSE(White(s, 2));
    EXPECT_TRUE(s->selectedMark(3)->isVisible());
    engine().tap(s->penButton(3));  // the selected pen: back with no change
    EXPECT_EQ(Ads(), 0);
    engine().advance(1.6);
    EXPECT_EQ(engine_->director()->getStackDepth(), 1u);
    EXPECT_EQ(Selected_pen, 3);

    Reset_Game_State();
    EXPECT_EQ(Selected_pen, 1);
    EXPECT_FALSE(unlock_pen_store[3]);
}

TEST_F(PenChoice, BackPopsWithNoChangeAndTheScreenGoneCallsTheHostNoMore) {
    host_->setText("getreward", "");
    color_pen_selection* s = Open();
    engine().tap(s->penButton(2));
    engine().tap(s->backButton());
    // The same bracketing as for an applied pen: 0.58 s is before the pop at 0.62 s, 0.68 s after
    // it.
    engine().advance(0.58);
    EXPECT_EQ(engine_->director()->getStackDepth(), 2u);
    engine().advance(0.1);
    EXPECT_EQ(engine_->director()->getStackDepth(), 1u) << "popped 0.62 s after back";
    engine().advance(0.2);
    host_->clearCalls();
    // A reward is now ready while pen 2 was left pending. A poll that outlived its screen would
    // fetch it within this second and change the pen.
    host_->setText("getreward", "1");
    engine().advance(1);
    EXPECT_EQ(host_->callCount("getreward"), 0);
    EXPECT_EQ(Selected_pen, 1);
}

TEST_F(PenChoice, BackOnThePageTheChosenPenDraws) {
    host_->setText("getreward", "1");
    Selected_color_Level = 44;
    show(ColorPage_View::createScene());
    ColorPage_View* page = nullptr;
    for (auto* child : engine_->runningScene()->getChildren())
        if (auto* v = dynamic_cast<ColorPage_View*>(child)) page = v;
    ASSERT_NE(page, nullptr);
    engine().advance(0.5);
    engine().tap(page->pencilButton());
    engine().step(2);
    color_pen_selection* s = Screen();
    ASSERT_NE(s, nullptr);
    engine().tap(s->penButton(3));
    // Covers the whole way back: 0.1 s to the poll, 0.2 s to the apply and 1.42 s to the pop, 1.72
    // s in all.
    engine().advance(2);
    // The page must be the same scene resumed, not a new one, and must take input again.
    ASSERT_EQ(engine_->runningScene(), page->getScene());
    EXPECT_FALSE(page->navigating());
    EXPECT_TRUE(engine().inputEnabled());
    EXPECT_EQ(page->model().Selected_pen, 3);
    engine().touchDown({320, 500});
    // The touch is held during the check, and lifted only after the pen's sprite has been seen.
    engine().advance(2);
    EXPECT_TRUE(page->penSprite(3)->isVisible());
    engine().touchUp({320, 500});
}

}  // namespace
