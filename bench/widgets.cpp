// Costs of the widget layer per frame: advancing full particle systems, drawing them into a draw
// list, dispatching a drag over a scroll view full of buttons, and churning sound effects through
// the player. Aims: every case well under 1 % of a 60 fps frame (167 us) at the sizes the game uses
// (a few systems of up to a few hundred particles; lists of a few dozen buttons).
#include <benchmark/benchmark.h>

#include "engine/audio.h"
#include "engine/button.h"
#include "engine/node.h"
#include "engine/particle.h"
#include "engine/scrollview.h"
#include "engine/testing/test_engine.h"

namespace {

using namespace snug;

ParticleConfig busyConfig(int maxParticles) {
    ParticleConfig c;
    c.maxParticles = maxParticles;
    c.lifespan = {1.0f, 0.25f};
    c.angle = {90.0f, 180.0f};
    c.speed = {120.0f, 36.0f};
    c.gravity = Vec2(0, -40);
    c.radialAccel = {10.0f, 5.0f};
    c.startSize = {24.0f, 7.0f};
    c.finishSize = {4.0f, 0.0f};
    c.positionVariance = Vec2(60, 60);
    return c;
}

// One system kept full, advanced one frame at a time.
void BM_ParticleAdvance(benchmark::State& state) {
    testing::TestEngine engine;
    auto* p = ParticleSystem::createWithConfig(busyConfig(static_cast<int>(state.range(0))));
    RefPtr<ParticleSystem> keep(p);
    for (int i = 0; i < 120; ++i) p->advance(1.0f / 60);
    for (auto _ : state) p->advance(1.0f / 60);
    state.counters["particles"] = static_cast<double>(p->getParticleCount());
}
BENCHMARK(BM_ParticleAdvance)->Arg(40)->Arg(400)->Arg(4000);

// Drawing one full system as quads.
void BM_ParticleDraw(benchmark::State& state) {
    testing::TestEngine engine;
    auto* p = ParticleSystem::createWithConfig(busyConfig(static_cast<int>(state.range(0))));
    RefPtr<ParticleSystem> keep(p);
    for (int i = 0; i < 120; ++i) p->advance(1.0f / 60);
    DrawList list;
    for (auto _ : state) {
        list.clear();
        p->draw(list, Affine::identity(), DrawState());
        benchmark::DoNotOptimize(list.vertices().data());
    }
}
BENCHMARK(BM_ParticleDraw)->Arg(40)->Arg(400);

// One drag frame over a scroll view holding `n` buttons (hit tests and priority ordering).
void BM_ScrollDragFrame(benchmark::State& state) {
    testing::TestEngine engine;
    Scene* scene = Scene::create();
    engine.runScene(scene);
    auto* sv = ScrollView::create();
    sv->setContentSize(Size(640, 1000));
    sv->setInnerContainerSize(Size(640, 180.0f * static_cast<float>(state.range(0))));
    for (int i = 0; i < state.range(0); ++i) {
        auto* b = Button::create();
        b->setContentSize(Size(200, 150));
        b->setPosition(320, 90.0f + 180.0f * static_cast<float>(i));
        sv->addChild(b);
    }
    scene->addChild(sv);
    engine.touchDown({320, 500});
    float y = 500;
    for (auto _ : state) {
        y = y > 900 ? 500 : y + 3;
        engine.touchMove({320, y});
    }
    state.counters["dragging"] = sv->isDragging() ? 1 : 0;
    engine.touchUp({320, y});
}
BENCHMARK(BM_ScrollDragFrame)->Arg(6)->Arg(49);

// Play and stop effects through the player (null backend, names that resolve).
void BM_EffectChurn(benchmark::State& state) {
    testing::TestEngine engine;
    audio().setResolver([](const std::string& name) { return "/sounds/" + name; });
    for (auto _ : state) {
        SoundId id = audio().playEffect("Tap_Button.mp3", true);
        audio().stopEffect(id);
    }
}
BENCHMARK(BM_EffectChurn);

}  // namespace
