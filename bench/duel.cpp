// The picnic's food-grab duel in play, drawn offscreen through the GL ES 2 backend at 640x1136 with
// the real generated content: four puppies from four stripped sheets, the table, the panels.
//   BM_DuelFrame: the main thread's CPU time of one frame in play (update, draw list, the draws
//                 handed to the driver), rounds running; the aim is a median under 5 % of the
//                 16.7 ms budget.
// The draws per frame show with SNUG_FILL_COUNT=FILE; instruction counts of the drawing alone with
//     valgrind --tool=callgrind --collect-atstart=no \
//         --toggle-collect='snug::Backend::render(snug::DrawList const&)' \
//         build/bench/bench/bench_duel --benchmark_filter=BM_DuelFrame
#include <benchmark/benchmark.h>

#include <time.h>

#include "engine/backend/backend.h"
#include "engine/decode.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/testing/test_engine.h"
#include "engine/trace.h"
#include "game/activities/food/Picnic_Food_View.h"
#include "game/shell/GameState.h"
#include "game/shell/PuppySkeleton.h"
#include "tests/game/game_world.h"

namespace {

using namespace snug;

double threadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

void BM_DuelFrame(benchmark::State& state) {
    setLogSink([](std::string_view) {});
    Trace::instance().setKeepInMemory(false);
    testing::TestEngine engine;
    Start_Game_Test_World();
    Load_Puppy_Skeletons();
    Backend backend;
    BackendOptions options;
    options.offscreen = true;
    // As the headless runner plays it: pictures stored no larger than the window.
    decode::limitToWindow(options.width, options.height);
    if (!backend.open(options)) {
        state.SkipWithError("no offscreen backend");
        return;
    }
    engine.director()->setRenderer(&backend);
    Selected_Level = 11;
    seedRandom(1);
    seedArc4Random(1);
    engine.runScene(Picnic_Food_View::createScene());
    // The opening and the rules popup, its OK, and the first round under way.
    engine.advance(4.6);
    engine.tap({320, 270});
    engine.advance(3.0);
    for (auto _ : state) {
        const double start = threadSeconds();
        engine.step();
        state.SetIterationTime(threadSeconds() - start);
    }
    engine.director()->setRenderer(nullptr);
    backend.close();
    setLogSink(nullptr);
}
BENCHMARK(BM_DuelFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(600);

}  // namespace
