// The shared activity machinery through a tiny scene with one tool: pick, carry, fly-back, the
// touch gate, input switching, start delays, the one-pending-call rule of the step driver, the
// step-done guard, cancelled touches, the tool change and the sub-game push and end.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/action.h"
#include "engine/director.h"
#include "engine/event.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "game/activities/common/Level_View.h"
#include "game/panel/Hand_Indication.h"
#include "game/panel/Setting_Panel.h"
#include "tests/game/activities/common/activity_fixture.h"

using snug::Vec2;

namespace {

// One tool at a fixed place with a second one beside it; step 0 picks the first, which finishes
// its step when it is let go over the target, and carries a loop sound while held.
class Tiny_View : public Level_View {
public:
    // The next scene's configuration.
    static inline Level_Config config;
    Tiny_View() : Level_View(config) {}
    static snug::Scene* createScene(const Level_Config& c) {
        config = c;
        return Create_Level_Scene<Tiny_View>();
    }

    void Tool_Indication() override { ++toolHints; }
    void Tap_Indication() override { ++tapHints; }

    void Hum() { Loop_Sound_ID = snug::AudioPlayer::shared().playEffect("Spray.mp3", true); }
    void Drop() {
        if (!target.containsPoint(Touch_Pos)) return;
        Tool_End();
        Next_Step(1);
    }
    void Zoom() { zoomed = true; }
    void Unzoom() { zoomed = false; }
    void Change(snug::Sprite* done, snug::Sprite* next) { Commom_Tool_Done(done, next); }

    static inline std::vector<std::string> images;
    static inline Vec2 place{600, 300};
    static inline snug::Rect target{100, 800, 200, 200};
    snug::Sprite* Tool = nullptr;
    snug::Sprite* Next_Tool = nullptr;
    int entries = 0;
    int toolHints = 0;
    int tapHints = 0;
    bool zoomed = false;

protected:
    void Build_Nodes() override {
        Tool = Add_Sprite(this, "RV_spounge_Thumb.png", place, Item_Scale);
        Next_Tool = Add_Sprite(this, "RV_trimnail_Thumb.png", place + Vec2(500, 0), Item_Scale);
        Side_Panel = Add_Sprite(this, "RV_Side_Panel.png", {968, 99}, Item_Scale);
    }
    void Step_Script(int) override { ++entries; }
    std::vector<std::string> Scene_Images() const override { return images; }
    Step_Tool Current_Tool() override {
        static const Tool_Row<Tiny_View> rows[] = {
            {.step = 0, .tool = &Tiny_View::Tool, .image = "RV_Use_sponge.png", .fresh = false,
             .afterPick = &Tiny_View::Hum, .onRelease = &Tiny_View::Drop, .onFlyBack = &Tiny_View::Unzoom},
        };
        return Row_For_Step(rows);
    }
};

Level_Config Tiny_Config() {
    Level_Config c;
    c.hasProgress = true;
    return c;
}

// A sub-game with nothing in it but the machinery.
class Tiny_Sub_Game : public Level_View {
public:
    Tiny_Sub_Game() : Level_View(Level_Config()) {}
    void Tool_Indication() override {}
    void Tap_Indication() override {}
    void update(float) override { ++updates; }
    int updates = 0;

protected:
    void Build_Nodes() override {}
};

}  // namespace

class LevelViewTest : public ActivityTest {
protected:
    Tiny_View* Open(const Level_Config& c = Tiny_Config()) {
        engine.runScene(Tiny_View::createScene(c));
        view = engine.find<Tiny_View>();
        return view;
    }
    // Open and wait for the first step.
    void Open_At_Step0(const Level_Config& c = Tiny_Config()) {
        Open(c);
        engine.advance(3.1);
        ASSERT_EQ(view->Step_CNT, 0);
    }
    bool Looping(const char* file) const {
        for (const auto& loop : audio->loopsPlaying())
            if (loop.file == file) return true;
        return false;
    }
    Tiny_View* view = nullptr;
};

TEST_F(LevelViewTest, APickHidesTheToolAndCarriesItsImageUnderTheFinger) {
    Open_At_Step0();
    Down(Tiny_View::place);
    EXPECT_TRUE(view->IS_Tool_Hold);
    EXPECT_FALSE(view->Tool->isVisible());
    EXPECT_TRUE(view->Carry_Sprite->isVisible());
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
    EXPECT_EQ(view->toolHints, 1);
}

// A scene that hints with an arrow of its own builds no tutorial hand; picking, the tap sound and
// the fly-back that hide the hand go on without one.
TEST_F(LevelViewTest, ASceneWithoutAHandPicksAndFliesBackAsUsual) {
    Level_Config c = Tiny_Config();
    c.hasHand = false;
    Open_At_Step0(c);
    EXPECT_EQ(view->Hand, nullptr);
    EXPECT_TRUE(engine.findAll<Hand_Indication>().empty());
    Down(Tiny_View::place);
    EXPECT_TRUE(view->IS_Tool_Hold);
    Move(Vec2(300, 500));
    Up();
    EXPECT_FALSE(view->IS_Tool_Hold);
    engine.advance(1.05);
    EXPECT_TRUE(view->Tool->isVisible());
    EXPECT_EQ(view->toolHints, 1);
}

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
        audio = &snug::RecordingAudio::install();
        Open_At_Step0();
        Down(p);
        Move(row.release);
        Up();
        EXPECT_EQ(Played("Tool_Exit.mp3"), 1);
        int frames = 0;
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

    view->Progress_Entry_Exit();
    engine.step();
    Down(Tiny_View::place);
    EXPECT_FALSE(view->IS_Tool_Hold);
    Up();
    engine.advance(0.6);
    Down(Tiny_View::place);
    EXPECT_TRUE(view->IS_Tool_Hold);
}

// Once a use test has met the step's goal, the tool that flew back cannot be picked again until
// the step driver has run.
TEST_F(LevelViewTest, AFinishedStepRefusesEveryPickUntilTheStepDriverRuns) {
    Open_At_Step0();
    Down(Tiny_View::place);
    Move(Tiny_View::target.getCenter());
    Up();
    EXPECT_TRUE(view->Step_Finished);
    engine.advance(0.5);
    Down(Tiny_View::place);
    EXPECT_FALSE(view->IS_Tool_Hold);
    Up();
    engine.advance(0.6);
    EXPECT_EQ(view->entries, 2);
    EXPECT_FALSE(view->Step_Finished);
}

// A cancel while the tool is held ends like a release without the release test; with nothing
// held it changes nothing.
TEST_F(LevelViewTest, ACancelledTouchSendsTheToolBackAndStopsItsLoop) {
    Open_At_Step0();
    Down(Tiny_View::place);
    ASSERT_TRUE(Looping("Spray.mp3"));
    view->zoomed = true;
    Move(Tiny_View::target.getCenter());  // over the target: a release there would finish the step
    engine.touchCancel(finger);
    EXPECT_FALSE(view->IS_Tool_Hold);
    EXPECT_FALSE(view->Step_Finished);
    EXPECT_FALSE(Looping("Spray.mp3"));
    EXPECT_FALSE(view->zoomed);
    EXPECT_TRUE(view->STN->Setting_Btn->isVisible());
    engine.advance(1.0);
    EXPECT_TRUE(view->Tool->isVisible());
    EXPECT_EQ(view->toolHints, 1);

    const int hints = view->toolHints;
    engine.touchDown({50, 50});
    engine.touchCancel({50, 50});
    engine.advance(1.1);
    EXPECT_EQ(view->toolHints, hints);
    EXPECT_EQ(view->Step_CNT, 0);
}

// The game going to the background mid-drag cancels the touch the same way.
TEST_F(LevelViewTest, GoingToTheBackgroundMidDragReturnsTheTool) {
    Open_At_Step0();
    Down(Tiny_View::place);
    Move({300, 500});
    engine.background();
    engine.foreground();
    EXPECT_FALSE(view->IS_Tool_Hold);
    EXPECT_FALSE(Looping("Spray.mp3"));
}

TEST_F(LevelViewTest, TouchDurationCalledTwiceKeepsInputOffUntilTheSecondWaitEnds) {
    Open_At_Step0();
    view->Touch_Duration(1);
    EXPECT_FALSE(engine.inputEnabled());
    engine.advance(0.5);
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
    view->After(1, Level_View::Key_Tool_Entry_Exit, &Tiny_View::Tool_Entry_Exit);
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
    const auto before = audio->stops().size();
    view->Reset_Began();
    EXPECT_EQ(audio->stops().size(), before);
}

// The tool change: when each node starts and ends its move, for the default shape and the
// shapes other scenes configure (eased carry, mirrored, vertical, no panel).
TEST_F(LevelViewTest, TheToolChangeRunsEachMoveAtItsConfiguredTime) {
    struct Row {
        const char* name;
        Tool_Change change;
    };
    Tool_Change eased;
    eased.carry = {0.5f, {1200, 0}, 0.7f, Ease::Back_In, true, false, false};
    eased.out = {0.5f, {500, 0}, 0.7f, Ease::Back_In, false, false, true};
    eased.in = {1.5f, {-500, 0}, 0.7f, Ease::Back_Out, true, true, false};
    eased.reArm = 2.5f;
    Tool_Change bare = Tool_Change().Mirrored();
    bare.panel = false;
    const Row rows[] = {
        {"default", Tool_Change()},
        {"eased", eased},
        {"mirrored without panel", bare},
        {"vertical", Tool_Change().Vertical()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        audio = &snug::RecordingAudio::install();
        Level_Config config = Tiny_Config();
        config.toolChange = row.change;
        Open_At_Step0(config);
        const Tool_Change& c = row.change;
        view->Carry_Sprite->setPosition(Tiny_View::place);
        const Vec2 carry0 = view->Carry_Sprite->getPosition();
        const Vec2 done0 = view->Tool->getPosition();
        const Vec2 next0 = view->Next_Tool->getPosition();
        const Vec2 panel0 = view->Side_Panel->getPosition();
        view->Next_Tool->setVisible(false);
        view->Change(view->Tool, view->Next_Tool);
        // Frame by frame: when each node leaves its place and when it comes to rest at its goal.
        struct Track {
            const snug::Node* node;
            Vec2 from;
            Vec2 to;
            double started = -1;
            double arrived = -1;
        };
        Track tracks[] = {{view->Carry_Sprite, carry0, carry0 + c.carry.by},
                          {view->Tool, done0, done0 + c.out.by},
                          {view->Next_Tool, next0, next0 + c.in.by},
                          {view->Side_Panel, panel0, c.panel ? panel0 + c.out.by + c.in.by : panel0}};
        auto same = [](Vec2 a, Vec2 b) { return std::fabs(a.x - b.x) < 0.01f && std::fabs(a.y - b.y) < 0.01f; };
        double shownAt = -1;
        double hiddenAt = -1;
        int hintsAt = view->toolHints;
        double hintAt = -1;
        const double start = engine.time();
        while (engine.time() - start < c.reArm + 0.1) {
            engine.step();
            const double t = engine.time() - start;
            for (Track& k : tracks) {
                if (k.started < 0 && !same(k.node->getPosition(), k.from)) k.started = t;
                if (k.started >= 0 && k.arrived < 0 && same(k.node->getPosition(), k.to)) k.arrived = t;
            }
            if (shownAt < 0 && view->Next_Tool->isVisible()) shownAt = t;
            if (hiddenAt < 0 && !view->Tool->isVisible()) hiddenAt = t;
            if (hintAt < 0 && view->toolHints > hintsAt) hintAt = t;
        }
        const double frame = 1.5 * engine.dt();
        EXPECT_NEAR(tracks[0].started, c.carry.delay, frame);
        EXPECT_NEAR(tracks[0].arrived, c.carry.delay + c.carry.seconds, frame);
        EXPECT_NEAR(tracks[1].started, c.out.delay, frame);
        EXPECT_NEAR(tracks[1].arrived, c.out.delay + c.out.seconds, frame);
        EXPECT_NEAR(hiddenAt, c.out.delay + c.out.seconds, frame);
        EXPECT_NEAR(tracks[2].started, c.in.delay, frame);
        EXPECT_NEAR(tracks[2].arrived, c.in.delay + c.in.seconds, frame);
        EXPECT_NEAR(shownAt, c.in.delay, frame);
        if (c.panel) {
            EXPECT_NEAR(tracks[3].started, c.out.delay, frame);
            EXPECT_NEAR(tracks[3].arrived, c.in.delay + c.in.seconds, frame);
        } else {
            EXPECT_LT(tracks[3].started, 0);
        }
        EXPECT_NEAR(hintAt, c.reArm, frame);
        EXPECT_EQ(Played("Tool_Exit.mp3"), 2);  // the carried sprite's and the next tool's
    }
}

// A sub-game pushed over the scene: a half-second fade, the parent paused under it; its end stops
// its own update and timers, plays the big burst and pops back after the delay, and the parent's
// pending calls go on.
TEST_F(LevelViewTest, ASubGameIsPushedWithAFadeAndPopsItselfWhenDone) {
    Open_At_Step0();
    view->After(1.0f, "parent_timer", [this] { ++view->entries; });
    const int entries = view->entries;
    Level_View::Push_Sub_Game(Create_Level_Scene<Tiny_Sub_Game>());
    engine.step();
    EXPECT_TRUE(snug::Director::getInstance()->isTransitionRunning());
    engine.advance(0.45);
    EXPECT_TRUE(snug::Director::getInstance()->isTransitionRunning());
    engine.advance(0.1);
    EXPECT_FALSE(snug::Director::getInstance()->isTransitionRunning());
    auto* sub = engine.find<Tiny_Sub_Game>();
    ASSERT_NE(sub, nullptr);
    EXPECT_FALSE(view->isEntered());
    engine.advance(1.0);
    EXPECT_EQ(view->entries, entries);  // paused: the parent's timer waits

    sub->After(0.5f, "sub_timer", [sub] { sub->updates = -1000; });
    sub->Sub_Game_Done(2.0f);
    const int updates = sub->updates;
    engine.advance(1.0);
    EXPECT_EQ(sub->updates, updates);  // no update and no timer any more
    EXPECT_GT(Played("View_Done_Particle.mp3"), 0);
    EXPECT_EQ(engine.find<Tiny_Sub_Game>(), sub);
    engine.advance(1.1);
    EXPECT_EQ(engine.find<Tiny_View>(), view);
    EXPECT_TRUE(view->isEntered());
    engine.advance(1.0);
    EXPECT_EQ(view->entries, entries + 1);
}

// The praise voice cools down only where the scene configures a cooldown; a scene that keeps its
// own sound cooldown on Cooldown_Node still praises every completion.
TEST_F(LevelViewTest, OnlyAConfiguredCooldownLimitsThePraise) {
    struct Row {
        float cooldown;
        bool ownNode;  // the scene points Cooldown_Node at a node of its own
        int voices;
    };
    const Row rows[] = {{1.0f, false, 1}, {0.0f, true, 2}, {0.0f, false, 2}};
    for (const Row& row : rows) {
        Level_Config c = Tiny_Config();
        c.cooldownSeconds = row.cooldown;
        Open(c);
        if (row.ownNode) {
            view->Cooldown_Node = view->Tool;
            view->Tool->runAction(snug::DelayTime::create(5));
        }
        auto praised = [this] {
            int n = 0;
            for (const auto& e : audio->effects()) n += e.file.rfind("Appriciation_", 0) == 0;
            return n;
        };
        const int before = praised();
        view->Tool_Done_Particle({320, 568});
        view->Tool_Done_Particle({320, 568});
        EXPECT_EQ(praised() - before, row.voices) << "cooldown " << row.cooldown << (row.ownNode ? " own node" : "");
    }
}

// Images a scene shows only later are read when it is built and stay cached while it runs, even
// when the previous scene's images are released.
TEST_F(LevelViewTest, TheSceneHoldsItsLaterImagesWhileItRuns) {
    const std::string later = "RV_Use_Nail_Cutter2.png";
    Tiny_View::images = {later};
    Open();
    Tiny_View::images.clear();
    snug::Texture* held = snug::TextureCache::instance().load(later);
    ASSERT_NE(held, nullptr);
    EXPECT_GT(held->getReferenceCount(), 1u);
    snug::TextureCache::instance().releaseUnused();
    EXPECT_EQ(snug::TextureCache::instance().load(later), held);
}

TEST_F(LevelViewTest, ACloudCrossesOnceFromItsPlaceThenForGoodFromBeyondTheRightEdge) {
    Open();
    snug::Sprite* clouds[4] = {};
    int firstRun[4] = {};
    Level_View::Build_Sky_Clouds(view, clouds);
    EXPECT_EQ(clouds[1]->getPosition(), Vec2(80, 1050));
    EXPECT_EQ(clouds[1]->getOpacity(), 0);
    Level_View::Sky_Clouds_In(clouds, firstRun);
    EXPECT_EQ(firstRun[1], 1);
    int calls = 0;
    std::function<void()> again = [&] {
        ++calls;
        Level_View::Sky_Cloud_Run(clouds, firstRun, 1, again);
    };
    Level_View::Sky_Cloud_Run(clouds, firstRun, 1, again);
    EXPECT_EQ(firstRun[1], 0);
    snug::Sprite* cloud = clouds[1];
    engine.advance(1.05);
    EXPECT_EQ(cloud->getOpacity(), 200);
    engine.advance(3.85);
    EXPECT_GT(cloud->getPositionX(), -100.0f);
    engine.advance(0.15);
    EXPECT_EQ(calls, 1);
    // From the right edge, 20 s a crossing (42 units a second), over and over.
    EXPECT_NEAR(cloud->getPositionX(), 740.0f, 5.0f);
    engine.advance(10);
    EXPECT_NEAR(cloud->getPositionX(), 320.0f, 5.0f);
    engine.advance(10);
    EXPECT_NEAR(cloud->getPositionX(), 740.0f, 5.0f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(cloud->getPositionY(), 1050.0f);
}
