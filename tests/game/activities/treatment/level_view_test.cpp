// The shared activity machinery through a tiny scene with one tool: pick, carry, fly-back, the
// touch gate, input switching, start delays and the one-pending-call rule of the step driver.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/event.h"
#include "engine/sprite.h"
#include "game/activities/treatment/Level_View.h"
#include "game/panel/Setting_Panel.h"
#include "treatment_fixture.h"

using snug::Vec2;

namespace {

// One tool at a fixed place; step 0 picks it.
class Tiny_View : public Level_View {
public:
    explicit Tiny_View(const Level_Config& c) : Level_View(c) {}
    static snug::Scene* createScene(const Level_Config& c) {
        snug::Scene* scene = snug::Scene::create();
        auto* layer = new Tiny_View(c);
        EXPECT_TRUE(layer->init());
        layer->autorelease();
        scene->addChild(layer);
        return scene;
    }
    // Stands in for a treatment's script: a run does nothing but move the step on. The first run
    // brings Step_CNT to 0, the one step at which the tool can be picked; a second run takes it to
    // 1 and ends that.
    void Tool_Entry_Exit() override {
        ++Step_CNT;
        ++entries;
    }
    void Tool_Indication() override { ++toolHints; }
    void Tap_Indication() override { ++tapHints; }

    // Static, so a test can work out its touch points before a view has been opened.
    static inline Vec2 place{600, 300};
    snug::Sprite* Tool = nullptr;
    // These count calls of the overrides above, so a test can tell one run from two or from none.
    int entries = 0;
    int toolHints = 0;
    int tapHints = 0;

protected:
    void Build_Nodes() override {
        Tool = snug::Sprite::create("RV_spounge_Thumb.png");
        Tool->setPosition(place);
        Tool->setScale(Item_Scale);
        addChild(Tool);
    }
    // The visibility check matters because a pick hides the tool while its image is carried: the
    // empty slot must not start a second pick.
    void Touch_Began_Tests() override {
        if (Step_CNT == 0 && Tool->isVisible() && Tool->getBoundingBox().containsPoint(Touch_Pos))
            Click_Common_Action(Tool, "RV_Use_sponge.png", Touch_Pos);
    }
    snug::Sprite* Step_Tool() override { return Step_CNT == 0 ? Tool : nullptr; }
};

Level_Config Tiny_Config() {
    Level_Config c;
    c.hasProgress = true;
    return c;
}

}  // namespace

class LevelViewTest : public TreatmentTest {
protected:
    // Replaces the running scene, so a pointer kept from an earlier call must not be used
    // afterwards; tests that loop go through `view` again.
    Tiny_View* Open(const Level_Config& c = Tiny_Config()) {
        engine.runScene(Tiny_View::createScene(c));
        view = engine.find<Tiny_View>();
        return view;
    }
    // Open and wait for the first step.
    void Open_At_Step0() {
        Open();
        // Long enough for either start delay: the first step comes after about 1 s with the short
        // one and before 3.05 s with the long one.
        engine.advance(3.1);
        ASSERT_EQ(view->Step_CNT, 0);
    }
    Tiny_View* view = nullptr;
};

TEST_F(LevelViewTest, APickHidesTheToolAndCarriesItsImageUnderTheFinger) {
    Open_At_Step0();
    Down(Tiny_View::place);
    EXPECT_TRUE(view->IS_Tool_Hold);
    EXPECT_FALSE(view->Tool->isVisible());
    EXPECT_TRUE(view->Carry_Sprite->isVisible());
    // Anchored at the middle of its bottom edge, the image stands above the finger.
    EXPECT_EQ(view->Carry_Sprite->getAnchorPoint(), Vec2(0.5f, 0.0f));
    EXPECT_EQ(view->tapHints, 1);
    EXPECT_FALSE(view->STN->Setting_Btn->isVisible());
    EXPECT_EQ(Played("Tap_Button.mp3"), 1);

    Move(Vec2(300, 500));
    EXPECT_EQ(view->Carry_Sprite->getPosition(), Vec2(300, 500));
    Up();
    EXPECT_FALSE(view->IS_Tool_Hold);
    EXPECT_TRUE(view->STN->Setting_Btn->isVisible());
    // A miss re-arms the tool hint after one second.
    engine.advance(1.05);
    // The scene's own step driver gives no hint, so this one can only come from the miss.
    EXPECT_EQ(view->toolHints, 1);
}

// The larger of the two distances in units picks the axis, and is then divided by that axis's
// screen size, 640 or 1136. For 300 across and 300 up the height counts: 0.7 * 300 / 1136 is about
// 0.18 s, where the width would give 0.33 s. Ten units across would give 0.01 s, so the floor of
// 0.7 * 0.13, about 0.09 s, applies.
TEST_F(LevelViewTest, FlyBackTimeFollowsTheLargerDistanceWithAMinimum) {
    struct Row {
        Vec2 release;
        double seconds;
    };
    const Vec2 p = Tiny_View::place;
    const Row rows[] = {
        {p + Vec2(-10, 0), 0.7 * 0.13},              // right next to its place: the minimum
        {Vec2(0, p.y), 0.7 * 600.0 / 640.0},         // across the screen's width
        {p + Vec2(-300, 300), 0.7 * 300.0 / 1136.0},  // a tie takes the height
        {p + Vec2(0, 568), 0.7 * 568.0 / 1136.0},
    };
    for (const Row& row : rows) {
        // A fresh recording for each row keeps the count of exit sounds at one instead of adding
        // up.
        audio = &snug::RecordingAudio::install();
        Open_At_Step0();
        Down(p);
        Move(row.release);
        Up();
        EXPECT_EQ(Played("Tool_Exit.mp3"), 1);
        int frames = 0;
        // The tool showing again marks the landing; the limit of 120 frames turns a flight that
        // never ends into a failure instead of a hang.
        while (!view->Tool->isVisible() && frames < 120) {
            engine.step();
            ++frames;
        }
        EXPECT_NEAR(frames * engine.dt(), row.seconds, 1.5 * engine.dt())
            << "release at " << row.release.x << "," << row.release.y;
        EXPECT_FALSE(view->Carry_Sprite->isVisible());
    }
}

TEST_F(LevelViewTest, ATouchWhileTheCarriedSpriteOrTheFrameMovesPicksNothing) {
    Open_At_Step0();
    Down(Tiny_View::place);
    Move(Tiny_View::place + Vec2(0, 500));
    Up();
    // The fly-back runs: a new touch on the tool's place is swallowed.
    engine.step();
    Down(Tiny_View::place);
    EXPECT_FALSE(view->IS_Tool_Hold);
    Up();
    engine.advance(1);

    // The tool is back in its slot and visible by now, so the refusal below comes from the moving
    // frame and not from a hidden tool.
    view->Progress_Entry_Exit();
    engine.step();
    Down(Tiny_View::place);
    EXPECT_FALSE(view->IS_Tool_Hold);
    Up();
    engine.advance(0.6);
    Down(Tiny_View::place);
    EXPECT_TRUE(view->IS_Tool_Hold);
}

TEST_F(LevelViewTest, TouchDurationCalledTwiceKeepsInputOffUntilTheSecondWaitEnds) {
    Open_At_Step0();
    view->Touch_Duration(1);
    EXPECT_FALSE(engine.inputEnabled());
    engine.advance(0.5);
    // The first wait would end at 1.0 s, the second ends at 1.5 s; the checks at 1.3 s and 1.6 s
    // lie on either side of the later end.
    view->Touch_Duration(1);
    engine.advance(0.8);  // 1.3 s after the first call
    EXPECT_FALSE(engine.inputEnabled());
    engine.advance(0.3);
    EXPECT_TRUE(engine.inputEnabled());
}

TEST_F(LevelViewTest, StartDelaysAreLongForTheFirstActivityAndBehindTheOverlay) {
    struct Row {
        bool firstSession;
        bool fullAd;
        bool longDelays;
    };
    // Either flag alone is enough for the long delays.
    const Row rows[] = {{true, false, true}, {false, true, true}, {false, false, false}};
    for (const Row& row : rows) {
        FIRST_SESSION = row.firstSession;
        IS_FULL_AD = row.fullAd;
        Open();
        EXPECT_EQ(view->Used_Long_Delays, row.longDelays);
        EXPECT_FALSE(Progress_Done_VAL);
        engine.advance(0.95);
        EXPECT_EQ(view->entries, 0);
        engine.advance(0.1);
        EXPECT_EQ(view->entries, row.longDelays ? 0 : 1);
        engine.advance(2.0);
        EXPECT_EQ(view->entries, 1);
        EXPECT_FALSE(FIRST_SESSION);
    }
}

TEST_F(LevelViewTest, ReschedulingThePendingStepDriverRestartsItsWaitAndRunsItOnce) {
    Open_At_Step0();
    view->After(1, Level_View::Key_Tool_Entry_Exit, &Level_View::Tool_Entry_Exit);
    engine.advance(0.5);
    // Same key, so this replaces the call due at 1.0 s with one due at 1.5 s. The step is still 0
    // at 1.2 s, 1 at 1.7 s, and stays 1 because the replaced call never runs.
    view->After(1, Level_View::Key_Tool_Entry_Exit, &Level_View::Tool_Entry_Exit);
    engine.advance(0.7);
    EXPECT_EQ(view->Step_CNT, 0);
    engine.advance(0.5);
    EXPECT_EQ(view->Step_CNT, 1);
    engine.advance(2);
    EXPECT_EQ(view->Step_CNT, 1);
}

TEST_F(LevelViewTest, ResetWithNoLoopSoundStopsNothing) {
    Open_At_Step0();
    ASSERT_EQ(view->Loop_Sound_ID, 0u);
    // Compared with a count taken here, since opening the scene may already have stopped sounds.
    const auto before = audio->stops().size();
    view->Reset_Began();
    EXPECT_EQ(audio->stops().size(), before);
}
