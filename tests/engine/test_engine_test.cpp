/*
 * Checks the test engine that other tests drive scenes with: how it turns seconds into frames,
 * delivers taps and drags, finds nodes and reports timers. The expected counts rest on a step of
 * 1/60 second. Tests that run a scene compare frame numbers with one taken beforehand, so frames
 * spent on starting it do not matter.
 */
#include "engine/testing/test_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/event.h"
#include "engine/node.h"

namespace snug {
namespace {

using testing::TestEngine;

TEST(TestEngineTest, AdvanceRunsCeilOfSecondsOverDtFrames) {
    // Part frames round up: 0.51 s is 30.6 frames and runs 31. A whole multiple must not gain a
    // frame, and zero or negative time runs none.
    struct Case {
        double seconds;
        uint64_t frames;
    } cases[] = {{0.5, 30}, {0.51, 31}, {1.0 / 60, 1}, {0.0, 0}, {0.1, 6}, {2.0, 120}, {-1.0, 0}};
    for (const auto& c : cases) {
        TestEngine engine;
        engine.advance(c.seconds);
        EXPECT_EQ(engine.frame(), c.frames) << c.seconds;
    }
}

TEST(TestEngineTest, RunUntilStopsWhenTheConditionHoldsOrTimeRunsOut) {
    TestEngine engine;
    Scene* scene = Scene::create();
    engine.runScene(scene);
    bool fired = false;
    scene->scheduleOnce([&](float) { fired = true; }, 0.5f, "k");
    uint64_t f = engine.frame();
    EXPECT_TRUE(engine.runUntil([&] { return fired; }, 2.0));
    // The 0.5 s timer fires on frame 30, and the run stops there instead of using up its 2
    // seconds.
    EXPECT_EQ(engine.frame(), f + 30);
    f = engine.frame();
    EXPECT_FALSE(engine.runUntil([] { return false; }, 1.0));
    EXPECT_EQ(engine.frame(), f + 60);
}

TEST(TestEngineTest, TapOnANodeHitsItsWorldBoxCentreAndDragMovesEveryFrame) {
    TestEngine engine;
    Scene* scene = Scene::create();
    Node* holder = Node::create();
    holder->setPosition(100, 200);
    holder->setScale(2);
    scene->addChild(holder);
    Node* target = Node::create();
    target->setContentSize(Size(20, 10));
    target->setPosition(10, 10);
    holder->addChild(target);
    std::vector<Vec2> points;
    auto* l = EventListenerTouchOneByOne::create();
    // Returning true claims the touch; without that the listener would get no moves.
    l->onTouchBegan = [&](Touch* t, Event*) { points.push_back(t->getLocation()); return true; };
    l->onTouchMoved = [&](Touch* t, Event*) { points.push_back(t->getLocation()); };
    scene->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, scene);
    engine.runScene(scene);
    engine.tap(target);
    ASSERT_EQ(points.size(), 1u);
    // The holder's scale of 2 applies to the target's offset and size: 100 + 2 * 10 = 120, plus
    // half of 40 gives 140.
    EXPECT_NEAR(points[0].x, 140, 1e-3);  // box (120, 220, 40, 20)
    EXPECT_NEAR(points[0].y, 230, 1e-3);
    points.clear();
    uint64_t f = engine.frame();
    engine.drag({{0, 0}, {100, 0}, {100, 50}}, 2);
    EXPECT_EQ(points.size(), 5u);  // began plus two moves per segment
    // The moves split each segment evenly, so x runs 0, 50, 100 and index 2 is the first corner.
    EXPECT_NEAR(points[2].x, 100, 1e-3);
    EXPECT_EQ(engine.frame(), f + 6);
}

TEST(TestEngineTest, FindsNodesByNameTagAndTypeAndReportsTimers) {
    struct Special : Node {};
    TestEngine engine;
    Scene* scene = Scene::create();
    Node* a = Node::create();
    a->setName("a");
    scene->addChild(a);
    auto* sp = createNode<Special>();
    sp->setTag(42);
    a->addChild(sp);
    sp->scheduleOnce([](float) {}, 1.0f, "later");
    engine.runScene(scene);
    EXPECT_EQ(engine.findByName("a"), a);
    EXPECT_EQ(engine.findByTag(42), sp);
    EXPECT_EQ(engine.find<Special>(), sp);
    EXPECT_EQ(engine.findAll<Special>().size(), 1u);
    EXPECT_EQ(engine.findByName("nope"), nullptr);
    auto timers = engine.timers(sp);
    ASSERT_EQ(timers.size(), 1u);
    EXPECT_EQ(timers[0].key, "later");
    EXPECT_NEAR(timers[0].remaining, 1.0 - 1.0 / 60, 1e-9);  // the scene's first frame counted
}

}  // namespace
}  // namespace snug
