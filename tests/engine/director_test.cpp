/*
 * Runs a Director frame by frame and compares what happened with recorded lists of calls. A screen
 * layer writes its lifecycle calls, with the state of the event switch, through one global pointer
 * into the log of the current fixture, so events from several scenes land in a single ordered
 * list. Scene requests wait for the next frame, so the tests make a request, step the engine and
 * then compare, clearing the log in between to see just the next change. The later tests cover the
 * phases of a frame, the loop's clock, the main-thread queue, view sizes and the opening of web
 * addresses.
 */
#include "engine/director.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/action.h"
#include "engine/app.h"
#include "engine/event.h"
#include "engine/scheduler.h"
#include "engine/testing/test_engine.h"

namespace snug {
namespace {

using testing::TestEngine;

// Points at the log of the fixture that is alive, and is null between tests. Writers must check
// it, because a layer can be destroyed after the fixture has let go of its log.
std::vector<std::string>* g_log = nullptr;

// A screen layer that records its lifecycle, with the dispatcher switch at each call.
class Screen_Layer : public Layer {
public:
    std::string id;
    static Scene* createScene(const std::string& id) {
        auto* scene = Scene::create();
        auto* layer = new Screen_Layer();
        layer->id = id;
        // The layer starts with the one reference made by new; autorelease gives that up at a
        // later drain, and the scene's own reference then keeps the layer alive.
        layer->init();
        layer->autorelease();
        scene->addChild(layer);
        return scene;
    }
    // Appends the id and the call, plus "(off)" when the dispatcher is disabled at that moment, as
    // in "b:enter(off)". The overrides below call their base first, so an entry shows the switch
    // as the base call left it.
    void note(const char* what) {
        if (!g_log) return;
        bool on = Director::getInstance()->getEventDispatcher()->isEnabled();
        g_log->push_back(id + ":" + what + (on ? "" : "(off)"));
    }
    void onEnter() override { Layer::onEnter(); note("enter"); }
    void onEnterTransitionDidFinish() override { Layer::onEnterTransitionDidFinish(); note("finish"); }
    void onExitTransitionDidStart() override { Layer::onExitTransitionDidStart(); note("leave"); }
    void onExit() override { Layer::onExit(); note("exit"); }
    // Written without note(), so a destruction entry carries no "(off)" whatever the switch says,
    // and no director is needed while objects are being torn down.
    ~Screen_Layer() override { if (g_log) g_log->push_back(id + ":destroyed"); }
};

// Gives null for a null scene or one without such a layer; the tests dereference the result
// directly, so they pass only scenes made by createScene.
Screen_Layer* layerOf(Scene* s) { return s ? s->findDescendant<Screen_Layer>() : nullptr; }

struct DirectorTest : ::testing::Test {
    // Declared before the engine so that it is destroyed after it. The destructor body clears
    // g_log before either goes, so scenes that die with the engine write nothing.
    std::vector<std::string> log;
    TestEngine engine;
    DirectorTest() { g_log = &log; }
    ~DirectorTest() override { g_log = nullptr; }
    Director* director() { return engine.director(); }
};

TEST_F(DirectorTest, RequestsApplyNextFrameOneAtATime) {
    Scene* a = Screen_Layer::createScene("a");
    director()->runWithScene(a);
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    engine.step(1);
    EXPECT_EQ(director()->getRunningScene(), a);
    EXPECT_EQ(log, (std::vector<std::string>{"a:enter", "a:finish"}));
    log.clear();
    director()->replaceScene(Screen_Layer::createScene("b"));
    director()->replaceScene(Screen_Layer::createScene("c"));  // second in the same frame: dropped
    EXPECT_EQ(director()->getRunningScene(), a);
    engine.step(1);
    // The old scene is fully out before the new one enters, and is destroyed only after the new
    // one has finished entering. The dropped scene leaves just its destruction, since it was never
    // entered.
    EXPECT_EQ(log, (std::vector<std::string>{"a:leave", "a:exit", "b:enter", "b:finish", "a:destroyed", "c:destroyed"}));
    EXPECT_EQ(layerOf(director()->getRunningScene())->id, "b");
    // The history holds the layer's class name rather than its id, so this proves that two scenes
    // were shown, while the check above proves which one came second.
    EXPECT_EQ(engine.sceneHistory(), (std::vector<std::string>{"Screen_Layer", "Screen_Layer"}));
}

TEST_F(DirectorTest, FadeReplaceFollowsTheStartDuringAndEndOrder) {
    engine.runScene(Screen_Layer::createScene("a"));
    log.clear();
    Scene* b = Screen_Layer::createScene("b");
    int bTicks = 0;
    layerOf(b)->schedule([&](float) { ++bTicks; }, "tick");  // made in init: counts from the fade's start
    director()->replaceScene(TransitionFade::create(1.0f, b));
    engine.step(1);
    EXPECT_TRUE(director()->isTransitionRunning());
    EXPECT_EQ(director()->getRunningScene(), b);  // the incoming scene during the fade
    EXPECT_EQ(log, (std::vector<std::string>{"a:leave(off)", "b:enter(off)"}));
    // A single step both enters b and fires its timer once, because the scene change comes before
    // the timers within a frame.
    EXPECT_EQ(bTicks, 1);
    // During: requests are dropped and the switch cannot open input.
    director()->popScene();
    director()->replaceScene(Screen_Layer::createScene("x"));
    // Turned on by hand in mid-fade to show that a tap still reaches no listener while the
    // transition runs.
    director()->getEventDispatcher()->setEnabled(true);
    int touches = 0;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*, Event*) { ++touches; return true; };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, layerOf(b));
    engine.tap({1, 1});
    EXPECT_EQ(touches, 0);
    // Put back to off so that the enabled state checked after the fade can only come from the
    // fade's own end, not from the call above.
    director()->getEventDispatcher()->setEnabled(false);
    log.clear();
    engine.advance(1.0);
    EXPECT_FALSE(director()->isTransitionRunning());
    EXPECT_EQ(log, (std::vector<std::string>{"a:exit(off)", "b:finish", "a:destroyed"}));
    EXPECT_TRUE(director()->getEventDispatcher()->isEnabled());
    EXPECT_EQ(director()->getStackDepth(), 1u);
    engine.tap({1, 1});
    EXPECT_EQ(touches, 1);
    EXPECT_EQ(engine.traceOf("transition_end").size(), 1u);
}

TEST_F(DirectorTest, ChildAddedToAFadingInSceneFinishesWithItOnce) {
    engine.runScene(Screen_Layer::createScene("a"));
    Scene* b = Screen_Layer::createScene("b");
    director()->replaceScene(TransitionFade::create(0.5f, b));
    engine.step(1);
    auto* late = new Screen_Layer();
    late->id = "late";
    late->init();
    late->autorelease();
    log.clear();
    layerOf(b)->addChild(late);
    EXPECT_EQ(log, (std::vector<std::string>{"late:enter(off)"}));
    engine.advance(0.5);
    // Counted rather than compared as a whole list, because the end of the fade also logs the
    // calls of the other layers. Entering a running fade gives no finish call at once; it comes
    // with the scene's.
    EXPECT_EQ(std::count(log.begin(), log.end(), "late:finish"), 1);
    log.clear();
    auto* after = new Screen_Layer();
    after->id = "after";
    after->init();
    after->autorelease();
    layerOf(b)->addChild(after);
    EXPECT_EQ(log, (std::vector<std::string>{"after:enter", "after:finish"}));
}

// The one-second fade is 60 frames, 30 to darken and 30 to clear. Frame 15 is halfway to black,
// 255 * 15 / 30 or about 128; frame 30 is fully black, still over the old scene; frame 45 is half
// clear over the new one.
TEST_F(DirectorTest, FadeDarkensOverTheOutgoingThenClearsOverTheIncoming) {
    Scene* a = Screen_Layer::createScene("a");
    engine.runScene(a);
    Scene* b = Screen_Layer::createScene("b");
    auto* markA = LayerColor::create(Color4B(255, 0, 0, 255), 10, 10);
    a->addChild(markA);
    auto* markB = LayerColor::create(Color4B(0, 0, 255, 255), 10, 10);
    b->addChild(markB);
    director()->replaceSceneWithFade(b, 1.0f);
    struct Sample {
        int frames;
        Color4B scene;
        uint8_t alpha;
    } samples[] = {{15, {255, 0, 0, 255}, 128}, {30, {255, 0, 0, 255}, 255}, {45, {0, 0, 255, 255}, 128}};
    // The step below already plays frame 1, so the loop advances by 14, 15 and 15 frames to land
    // on 15, 30 and 45.
    int done = 1;
    engine.step(1);
    for (const auto& s : samples) {
        engine.step(s.frames - done);
        done = s.frames;
        DrawList list = engine.drawList();
        ASSERT_GE(list.vertices().size(), 12u);
        // The first vertex belongs to the scene's mark and the last to the fade's cover, which is
        // drawn on top.
        EXPECT_EQ(list.vertices().front().color, s.scene) << "frame " << s.frames;
        // One frame changes the alpha by 255 / 30 = 8.5, so a tolerance of 9 allows the fade to be
        // one frame off.
        EXPECT_NEAR(list.vertices().back().color.a, s.alpha, 9) << "frame " << s.frames;
        EXPECT_EQ(list.vertices().back().color.r, 0);
    }
}

TEST_F(DirectorTest, PushFadePausesTheCoveredSceneOnlyAtItsEndAndPopResumesIt) {
    Scene* hub = Screen_Layer::createScene("hub");
    engine.runScene(hub);
    Node* dish = Node::create();
    hub->addChild(dish);
    // Moves 60 units a second: 30 during the half-second fade, none while covered, then 60 more
    // after the pop. That totals 90 of 120, so the action is still running at the last check.
    dish->runAction(MoveBy::create(2.0f, Vec2(120, 0)));
    int hubTicks = 0;
    dish->schedule([&](float) { ++hubTicks; }, "t");
    log.clear();
    Scene* game = Screen_Layer::createScene("game");
    director()->pushScene(TransitionFade::create(0.5f, game));
    engine.advance(0.5);  // the hub runs on during the fade
    EXPECT_FALSE(director()->isTransitionRunning());
    EXPECT_EQ(director()->getStackDepth(), 2u);
    EXPECT_EQ(log, (std::vector<std::string>{"hub:leave(off)", "game:enter(off)", "hub:exit(off)", "game:finish"}));
    EXPECT_NEAR(dish->getPositionX(), 30.0f, 1.5f);
    float x = dish->getPositionX();
    int ticks = hubTicks;
    engine.advance(1.0);  // paused: time stands still
    EXPECT_EQ(dish->getPositionX(), x);
    EXPECT_EQ(hubTicks, ticks);
    log.clear();
    director()->popScene();
    engine.step(1);
    // A plain pop leaves the switch on, so no entry is marked off. The hub enters again as the
    // same object, and the game is destroyed once the hub is back.
    EXPECT_EQ(log, (std::vector<std::string>{"game:leave", "game:exit", "hub:enter", "hub:finish", "game:destroyed"}));
    EXPECT_EQ(director()->getRunningScene(), hub);
    engine.advance(1.0);
    EXPECT_NEAR(dish->getPositionX(), x + 60.0f, 1.5f);  // resumed with its elapsed time kept
}

TEST_F(DirectorTest, PlainPushPopAndTheLastScene) {
    Scene* a = Screen_Layer::createScene("a");
    engine.runScene(a);
    director()->getEventDispatcher()->setEnabled(false);
    director()->pushScene(Screen_Layer::createScene("b"));
    engine.step(1);
    EXPECT_FALSE(director()->getEventDispatcher()->isEnabled());  // plain changes leave the switch alone
    director()->getEventDispatcher()->setEnabled(true);
    director()->popScene();
    engine.step(1);
    EXPECT_EQ(director()->getRunningScene(), a);
    log.clear();
    director()->popScene();  // the last scene: ignored
    engine.step(1);
    EXPECT_EQ(director()->getRunningScene(), a);
    EXPECT_TRUE(log.empty());
    director()->pushScene(a);  // already shown: dropped, so the stack never holds a scene twice
    engine.step(1);
    EXPECT_EQ(director()->getStackDepth(), 1u);
    EXPECT_TRUE(log.empty());
}

TEST_F(DirectorTest, ReplaceAllDestroysEveryCoveredScene) {
    engine.runScene(Screen_Layer::createScene("a"));
    director()->pushScene(Screen_Layer::createScene("b"));
    // Each push needs its own frame, since a second request made in the same frame would be
    // dropped.
    engine.step(1);
    director()->pushScene(Screen_Layer::createScene("c"));
    engine.step(1);
    log.clear();
    director()->replaceAllScenes(Screen_Layer::createScene("d"));
    engine.step(1);
    EXPECT_EQ(director()->getStackDepth(), 1u);
    EXPECT_EQ(layerOf(director()->getRunningScene())->id, "d");
    // Searched for one by one, so the order in which the scenes are destroyed is left open.
    for (const char* gone : {"a:destroyed", "b:destroyed", "c:destroyed"})
        EXPECT_NE(std::find(log.begin(), log.end(), gone), log.end()) << gone;
}

TEST_F(DirectorTest, OneFrameRunsItsPhasesInTheFixedOrder) {
    std::vector<std::string> order;
    struct Recording : Renderer {
        std::vector<std::string>* order;
        explicit Recording(std::vector<std::string>* o) : order(o) {}
        void render(const DrawList&) override { order->push_back("draw"); }
        int frameWidth() const override { return 640; }
        int frameHeight() const override { return 1136; }
    } renderer(&order);
    // Records its entry as the scene change and its per-frame update as a separate phase, both in
    // the list shared with the renderer.
    struct Entering : Node {
        std::vector<std::string>* order;
        explicit Entering(std::vector<std::string>* o) : order(o) {}
        void onEnter() override { Node::onEnter(); order->push_back("scene change"); }
        void update(float) override { order->push_back("update"); }
    };
    engine.runScene(Screen_Layer::createScene("a"));
    Scene* next = Scene::create();
    auto* probe = createNode<Entering>(&order);
    next->addChild(probe);
    // The hooks are registered in a different order from the one expected below, and all before
    // the single step, so the recorded order comes from the frame's phases and not from
    // registration.
    probe->runAction(CallFunc::create([&] { order.push_back("action"); }));
    probe->scheduleUpdate();
    probe->scheduleOnce([&](float) { order.push_back("timer"); }, 0.0f, "t");
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*, Event*) { order.push_back("input"); return false; };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, probe);
    runOnMainThread([&] { order.push_back("main thread"); });
    director()->replaceScene(next);
    director()->queueTouch(TouchPhase::Began, 0, Vec2(10, 10));
    director()->setRenderer(&renderer);
    engine.step(1);
    // The renderer is a local of this test while the director belongs to the fixture and outlives
    // it, so it must be detached before the test returns.
    director()->setRenderer(nullptr);
    EXPECT_EQ(order, (std::vector<std::string>{"scene change", "input", "main thread", "action", "update", "timer", "draw"}));
}

TEST_F(DirectorTest, StoppedLoopRunsNoFramesAndRestartsWithOneInterval) {
    engine.runScene(Screen_Layer::createScene("a"));
    uint64_t f = engine.frame();
    director()->stopAnimation();
    engine.step(5);
    EXPECT_EQ(engine.frame(), f);
    director()->startAnimation();
    // The first frame after a restart ignores the measured 30 seconds and counts as 1/60. The next
    // one, measured at 3 seconds, is cut to a quarter of a second.
    director()->mainLoopMeasured(30.0);  // a long background: no catch-up
    EXPECT_DOUBLE_EQ(director()->getDeltaTime(), 1.0 / 60);
    director()->mainLoopMeasured(3.0);
    EXPECT_DOUBLE_EQ(director()->getDeltaTime(), 0.25);
    director()->end();
    director()->end();
    engine.step(1);
    // The count is taken after one step, which leaves room for the ending to take effect; from
    // there on it must not move. The second call to end() adds no second trace entry.
    uint64_t after = engine.frame();
    engine.step(3);
    EXPECT_EQ(engine.frame(), after);
    EXPECT_EQ(engine.traceOf("end").size(), 1u);
}

TEST_F(DirectorTest, MainThreadQueueDrainsInPostingOrderNextFrame) {
    engine.runScene(Screen_Layer::createScene("a"));
    std::vector<int> ran;
    std::atomic<int> posted{0};
    std::thread worker([&] {
        for (int i = 0; i < 5; ++i) {
            runOnMainThread([&ran, i] { ran.push_back(i); });
            ++posted;
        }
    });
    // Joining first puts all five worker posts ahead of the 99 below. The callbacks run on the
    // main thread, so the vector needs no lock.
    worker.join();
    runOnMainThread([&] {
        ran.push_back(99);
        runOnMainThread([&] { ran.push_back(100); });  // posted during the drain: waits a frame
    });
    EXPECT_TRUE(ran.empty());
    engine.step(1);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4, 99}));
    engine.step(1);
    EXPECT_EQ(ran.back(), 100);
}

TEST_F(DirectorTest, SizesFollowTheViewAndTheDesignResolution) {
    EXPECT_EQ(director()->getWinSize(), Size(640, 1136));
    engine.setWindowSize(1080, 2340);
    EXPECT_EQ(director()->getFrameSize(), Size(1080, 2340));
    // The window changes the frame size only; the win size stays at the design resolution until a
    // view without one is set below.
    EXPECT_EQ(director()->getWinSize(), Size(640, 1136));
    View* raw = View::create("raw");
    raw->setFrameSize(0, 0);  // refused: never 0x0
    EXPECT_EQ(raw->getFrameSize(), Size(640, 1136));
    raw->setFrameSize(800, 600);
    director()->setOpenGLView(raw);
    EXPECT_EQ(director()->getWinSize(), Size(800, 600));  // no design resolution yet
}

TEST_F(DirectorTest, OpenUrlIsTracedAndNeverLaunchedInTests) {
    EXPECT_TRUE(app::openURL("https://example.org/privacy"));
    auto urls = engine.traceOf("url");
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0].text("url"), "https://example.org/privacy");
}

TEST_F(DirectorTest, OpenUrlHandsOnlyWebAddressesToTheLauncherAndReportsItsFailure) {
    std::vector<std::string> launched;
    bool launcherWorks = true;
    app::setUrlLauncher([&](const std::string& url) {
        launched.push_back(url);
        return launcherWorks;
    });
    const std::pair<const char*, bool> cases[] = {
        {"https://example.org/privacy", true}, {"http://example.org", true}, {"HTTPS://EXAMPLE.ORG", true},
        {"file:///etc/passwd", false},         {"javascript:alert(1)", false}, {"", false},
        {"http://", false},                    {"ftp://example.org", false},   {"market://details?id=x", false},
        {" https://example.org", false},
    };
    for (auto [url, opens] : cases) {
        launched.clear();
        EXPECT_EQ(app::openURL(url), opens) << url;
        EXPECT_EQ(launched.size(), opens ? 1u : 0u) << url;
    }
    EXPECT_EQ(engine.traceOf("url").size(), 3u);  // refused addresses are logged, not traced as opened

    launcherWorks = false;
    EXPECT_FALSE(app::openURL("https://example.org/privacy"));
    bool logged = false;
    for (const auto& e : engine.traceOf("log"))
        logged = logged || e.text("msg").find("could not open https://example.org/privacy") != std::string::npos;
    EXPECT_TRUE(logged);
    // The launcher refers to locals of this test, so it has to be removed before they go out of
    // scope.
    app::setUrlLauncher(nullptr);
}

}  // namespace
}  // namespace snug
