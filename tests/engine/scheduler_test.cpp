/*
 * Steps a simulated engine frame by frame and checks on which frame timers and updates attached to
 * nodes fire. A normal frame lasts 1/60 s, so times in seconds turn into exact frame counts: 0.1 s
 * is six frames. A timer is identified by its node and a key, which is why many tests schedule the
 * same key twice. Callbacks write into local counters or lists, which are compared after stepping.
 */
#include "engine/scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/action.h"
#include "engine/director.h"
#include "engine/node.h"
#include "engine/testing/test_engine.h"
#include "tests/engine/stage_fixture.h"

namespace snug {
namespace {

using testing::TestEngine;

using stagetest::Stage;

TEST(SchedulerTest, ZeroDelayFiresNextFrameAndASelfReschedulingLoopCannotSpin) {
    Stage s;
    std::vector<uint64_t> frames;
    // Captures itself by reference to be able to reschedule, so it has to stay alive for as long
    // as the engine is stepped.
    std::function<void(float)> again = [&](float) {
        frames.push_back(s.engine.frame());
        if (frames.size() < 3) s.node->scheduleOnce(again, 0.0f, "loop");
    };
    s.node->scheduleOnce(again, 0.0f, "loop");
    uint64_t f0 = s.engine.frame();
    EXPECT_TRUE(frames.empty());
    // Two frames more than the loop needs, so a fourth firing would be noticed.
    s.engine.step(5);
    EXPECT_EQ(frames, (std::vector<uint64_t>{f0 + 1, f0 + 2, f0 + 3}));
    EXPECT_FALSE(s.node->isScheduled("loop"));
}

TEST(SchedulerTest, IntervalTicksOnExactFramesAndLongFramesDoNotBurst) {
    Stage s;
    std::vector<uint64_t> ticks;
    uint64_t f0 = s.engine.frame();
    s.node->schedule([&](float) { ticks.push_back(s.engine.frame() - f0); }, 0.1f, "tick");
    s.engine.step(30);
    // 0.1f is a hair above 6/60, yet the tick must land on frame 6 and not slip to 7.
    EXPECT_EQ(ticks, (std::vector<uint64_t>{6, 12, 18, 24, 30}));
    ticks.clear();
    s.engine.stepDt(1.0);  // ten intervals in one frame: one tick, the excess capped
    EXPECT_EQ(ticks.size(), 1u);
    s.engine.step(1);  // the capped remainder comes due at once
    EXPECT_EQ(ticks.size(), 2u);
    // After the catch-up tick a full interval passes again: five quiet frames, then a tick on the
    // sixth.
    s.engine.step(5);
    EXPECT_EQ(ticks.size(), 2u);
    s.engine.step(1);
    EXPECT_EQ(ticks.size(), 3u);
}

TEST(SchedulerTest, EveryFrameAndRepeatCountedTimers) {
    Stage s;
    int each = 0, counted = 0;
    s.node->schedule([&](float) { ++each; }, "each");
    // The arguments are interval, repeats, first delay and key. It fires at 0.5, 0.6 and 0.7 s,
    // three times in all, and then removes itself.
    s.node->schedule([&](float) { ++counted; }, 0.1f, 2, 0.5f, "counted");  // first after 0.5 s, then 2 more
    s.engine.advance(0.5);
    EXPECT_EQ(each, 30);
    EXPECT_EQ(counted, 1);
    s.engine.advance(1.0);
    EXPECT_EQ(counted, 3);
    EXPECT_FALSE(s.node->isScheduled("counted"));
    EXPECT_TRUE(s.node->isScheduled("each"));
}

TEST(SchedulerTest, RescheduleReplacesAndRestartsForEveryKind) {
    Stage s;
    std::vector<std::string> fired;
    s.node->scheduleOnce([&](float) { fired.push_back("first"); }, 1.0f, "k");
    s.engine.advance(0.5);
    // Restarts the wait from here: the new timer is due at 1.5 s, and the quiet stretch to 1.4 s
    // also shows that the old one, due at 1.0 s, is gone.
    s.node->scheduleOnce([&](float) { fired.push_back("second"); }, 1.0f, "k");
    s.engine.advance(0.9);
    EXPECT_TRUE(fired.empty());
    s.engine.advance(0.1);
    EXPECT_EQ(fired, (std::vector<std::string>{"second"}));
    // An interval timer on the same key as a once-timer replaces it as well.
    fired.clear();
    s.node->scheduleOnce([&](float) { fired.push_back("once"); }, 0.2f, "mixed");
    s.node->schedule([&](float) { fired.push_back("tick"); }, 0.5f, "mixed");
    s.engine.advance(1.0);
    // Ticks at 0.5 and 1.0 s; the once-timer would have fired at 0.2 s.
    EXPECT_EQ(fired, (std::vector<std::string>{"tick", "tick"}));
    EXPECT_EQ(s.engine.timerKeys(s.node), (std::vector<std::string>{"mixed"}));
}

TEST(SchedulerTest, SameFrameTimersFireInLastScheduledOrderAndCancelledOnesStay) {
    Stage s;
    std::vector<std::string> fired;
    s.node->scheduleOnce([&](float) { fired.push_back("a"); }, 0.5f, "a");
    // Cancels a timer due in this very frame, so the scheduler has to notice cancellations made
    // while it is firing.
    s.node->scheduleOnce([&](float) { fired.push_back("b"); s.node->unschedule("d"); }, 0.5f, "b");
    s.node->scheduleOnce([&](float) { fired.push_back("c"); }, 0.5f, "c");
    s.node->scheduleOnce([&](float) { fired.push_back("d"); }, 0.5f, "d");
    s.node->scheduleOnce([&](float) { fired.push_back("a2"); }, 0.5f, "a");  // rescheduled: now last
    s.engine.advance(0.5);
    EXPECT_EQ(fired, (std::vector<std::string>{"b", "c", "a2"}));
}

TEST(SchedulerTest, TimersCountOnlyRunningFramesAndDieWithTheirNode) {
    TestEngine engine;
    Scene* scene = Scene::create();
    RefPtr<Scene> hold(scene);  // kept across frames before it runs
    Node* early = Node::create();
    scene->addChild(early);
    int earlyFired = 0;
    early->scheduleOnce([&](float) { ++earlyFired; }, 0.5f, "init");  // scheduled before the scene runs
    engine.step(10);  // no scene running yet: time stands still
    engine.runScene(scene);
    EXPECT_EQ(engine.timers(early).size(), 1u);
    // Running the scene has already used one of the 30 frames that make 0.5 s. Of the 29 left, 28
    // pass quietly and the next one fires.
    EXPECT_NEAR(engine.timers(early)[0].remaining, 0.5 - 1.0 / 60, 1e-9);
    engine.step(28);
    EXPECT_EQ(earlyFired, 0);
    engine.step(1);
    EXPECT_EQ(earlyFired, 1);

    Node* doomed = Node::create();
    scene->addChild(doomed);
    int doomedFired = 0;
    doomed->scheduleOnce([&](float) { ++doomedFired; }, 0.1f, "x");
    doomed->scheduleUpdate();
    // Removal comes before any frame has run, so neither the timer nor the update gets a turn in
    // the second that follows.
    doomed->removeFromParent();
    engine.advance(1.0);
    EXPECT_EQ(doomedFired, 0);
}

TEST(SchedulerTest, UpdatesStartNextFrameAfterEngineUpdates) {
    Stage s;
    std::vector<std::string> order;
    struct Ticker : Node {
        // A class local to a function cannot use the function's variables, so the list is handed
        // in as a pointer.
        std::vector<std::string>* order;
        explicit Ticker(std::vector<std::string>* o) : order(o) {}
        void update(float) override { order->push_back("game"); }
    };
    auto* t = createNode<Ticker>(&order);
    s.scene->addChild(t);
    t->scheduleUpdate();
    // Registered after the game update but expected before it: the kind of update decides the
    // order, not the time of registration.
    s.engine.director()->getScheduler()->scheduleEngineUpdate(s.node, [&](float) { order.push_back("engine"); });
    EXPECT_TRUE(order.empty());
    s.engine.step(1);
    EXPECT_EQ(order, (std::vector<std::string>{"engine", "game"}));
    t->unscheduleUpdate();
    s.engine.step(1);
    // Two entries from the first frame plus one from the engine update, which keeps running.
    EXPECT_EQ(order.size(), 3u);
}

TEST(SchedulerTest, UnscheduleAllLeavesActionsAlone) {
    Stage s;
    int fired = 0;
    s.node->scheduleOnce([&](float) { ++fired; }, 0.1f, "a");
    s.node->schedule([&](float) { ++fired; }, 0.1f, "b");
    s.node->runAction(DelayTime::create(1.0f));
    s.node->unscheduleAllCallbacks();
    // Long enough for both timers to have fired, but only half of the one-second action, which
    // must still be running.
    s.engine.advance(0.5);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(s.node->getNumberOfRunningActions(), 1u);
}

struct MethodHost : Node {
    int calls = 0;
    void tick(float) { ++calls; }
    // Adds 100 so that the total tells which methods ran: 1 is tick alone, 101 would be both.
    void other(float) { calls += 100; }
};

TEST(SchedulerTest, MemberFunctionFormsAreKeyedByTheMethod) {
    Stage s;
    auto* h = createNode<MethodHost>();
    s.scene->addChild(h);
    h->scheduleOnce(&MethodHost::tick, 0.2f);
    h->scheduleOnce(&MethodHost::other, 0.2f);
    EXPECT_TRUE(h->isScheduled(&MethodHost::tick));
    h->unschedule(&MethodHost::other);
    s.engine.advance(0.5);
    EXPECT_EQ(h->calls, 1);
}

}  // namespace
}  // namespace snug
