// One frame of the engine core under load: 2,000 nodes each running an endless sequence of eased
// moves, scales and fades with a keyed timer; and touch dispatch through 50 scene-graph listeners.
// A 60 fps frame is 16.7 ms: the frame should stay well under 5 % of it (0.83 ms).
#include <benchmark/benchmark.h>

#include "engine/action.h"
#include "engine/director.h"
#include "engine/event.h"
#include "engine/node.h"
#include "engine/testing/test_engine.h"

namespace {

using namespace snug;

// The scene is built once outside the timed loop, so the figure covers stepping alone: actions,
// timers and whatever else a frame does.
void BM_FrameWith2000AnimatedNodes(benchmark::State& state) {
    testing::TestEngine engine;
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    scene->addChild(layer);
    int fired = 0;
    for (int i = 0; i < 2000; ++i) {
        Node* n = Node::create();
        n->setContentSize(Size(20, 20));
        n->setPosition(static_cast<float>(i % 640), static_cast<float>(i / 2));
        layer->addChild(n, i % 7);
        // One round lasts 0.7 + 0.4 + 0.3 + 0.4 + 0.2 = 2.0 s. The two moves cancel out and the
        // scale ends at 1.0, so endless repeats do not drift away from the start.
        auto* seq = Sequence::create(EaseIn::create(MoveBy::create(0.7f, Vec2(30, 0)), 2.0f),
                                     EaseBackOut::create(ScaleTo::create(0.4f, 1.2f)),
                                     Spawn::create(FadeTo::create(0.3f, 80), MoveBy::create(0.3f, Vec2(-30, 0)), nullptr),
                                     EaseOut::create(ScaleTo::create(0.4f, 1.0f), 2.0f), FadeIn::create(0.2f), nullptr);
        n->runAction(RepeatForever::create(seq));
        // Intervals run from 0.25 to 0.299 s, which spreads the timers over several frames instead
        // of firing all 2,000 in the same one.
        n->schedule([&fired](float) { ++fired; }, 0.25f + 0.001f * static_cast<float>(i % 50), "pulse");
    }
    engine.runScene(scene);
    // Ten untimed frames get the actions and timers under way before measuring.
    engine.step(10);
    for (auto _ : state) {
        engine.step(1);
    }
    benchmark::DoNotOptimize(fired);
    state.SetLabel("per frame; budget 5% of 16.7 ms = 0.83 ms");
}
BENCHMARK(BM_FrameWith2000AnimatedNodes)->Unit(benchmark::kMicrosecond);

// Nothing steps the engine inside the loop, so this measures collecting the quads into a draw list
// without actions or timers. The list is made and destroyed on each pass, and both are part of the
// time.
void BM_FrameDrawListOf2000Nodes(benchmark::State& state) {
    struct Quad : Node {
        void draw(DrawList& list, const Affine& world, const DrawState& s) override {
            list.addSolidRect(Rect(0, 0, 20, 20), world, s.vertexColor());
        }
    };
    testing::TestEngine engine;
    Scene* scene = Scene::create();
    for (int i = 0; i < 2000; ++i) {
        auto* q = createNode<Quad>();
        q->setPosition(static_cast<float>(i % 640), static_cast<float>(i / 2));
        // Gives the quads differing angles, so their world transforms are more than plain shifts.
        q->setRotation(static_cast<float>(i));
        scene->addChild(q, i % 5);
    }
    engine.runScene(scene);
    for (auto _ : state) {
        DrawList list = engine.drawList();
        benchmark::DoNotOptimize(list.triangleCount());
    }
}
BENCHMARK(BM_FrameDrawListOf2000Nodes)->Unit(benchmark::kMicrosecond);

void BM_200TouchEventsThrough50Listeners(benchmark::State& state) {
    testing::TestEngine engine;
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    scene->addChild(layer);
    int heard = 0;
    for (int i = 0; i < 50; ++i) {
        Node* n = Node::create();
        // Odd nodes hang under the layer and even ones directly under the scene, with z orders
        // from -4 to 4, so listener priority depends on the tree and not on the order of adding.
        Node* holder = i % 2 ? static_cast<Node*>(layer) : scene;
        holder->addChild(n, i % 9 - 4);
        auto* l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [&heard, i](Touch*, Event*) {
            ++heard;
            // Listeners 0, 10, 20, 30 and 40 return true.
            return i % 10 == 0;  // a few claim, none swallows: every began reaches all 50
        };
        l->onTouchMoved = [&heard](Touch*, Event*) { ++heard; };
        l->onTouchEnded = [&heard](Touch*, Event*) { ++heard; };
        engine.director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, n);
    }
    engine.runScene(scene);
    EventDispatcher* d = engine.director()->getEventDispatcher();
    for (auto _ : state) {
        // 200 events: 50 gestures of began, two moves and ended.
        for (int g = 0; g < 50; ++g) {
            // The gestures start at x = 0 to 490. They can share touch id 0 because each one ends
            // before the next begins.
            Vec2 p(static_cast<float>(g * 10), 500.0f);
            d->touchBegan(0, p, p);
            d->touchMoved(0, p + Vec2(5, 0), p);
            d->touchMoved(0, p + Vec2(10, 0), p);
            d->touchEnded(0, p + Vec2(10, 0), p);
        }
        // This frame lies inside the timed loop, so its cost is part of the figure for 200 events.
        engine.step(1);  // lets the released touches go
    }
    benchmark::DoNotOptimize(heard);
    state.SetLabel("per 200 events");
}
BENCHMARK(BM_200TouchEventsThrough50Listeners)->Unit(benchmark::kMicrosecond);

}  // namespace
