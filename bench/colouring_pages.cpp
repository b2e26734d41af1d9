// The colouring book's two heavy moments.
//   BM_PageBuild: a page's geometry (fitting, triangles, paths with their order and pre-marks,
//                 bounds) while the scene starts; aim at most one 60 fps frame (16.7 ms) for the
//                 heaviest page.
//   BM_ThumbnailSave: render, encode and atomically write the largest page's thumbnail; aim at
//                 most two frames (33 ms).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/backend/backend.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/testing/temp_dir.h"
#include "engine/testing/test_engine.h"
#include "engine/trace.h"
#include "game/colouring/ColorPage_Data.h"
#include "game/colouring/ColorPage_Geometry.h"
#include "game/colouring/ColorPage_Thumb.h"
#include "largest_thumb.h"

namespace {

void buildPage(int page) {
    ColorPage_Geometry g;
    g.BuildPictureGeometry(page, 600, 600);
    g.BuildOutline(-550);
    g.ComputePartCenters();
    benchmark::DoNotOptimize(g.Path_Order.data());
}

void BM_PageBuild(benchmark::State& state) {
    for (auto _ : state) buildPage(static_cast<int>(state.range(0)));
}
// Every page on its own, to find the heaviest.
BENCHMARK(BM_PageBuild)->DenseRange(1, 49)->Unit(benchmark::kMillisecond);

void BM_EveryPageBuild(benchmark::State& state) {
    for (auto _ : state)
        for (int p = 1; p <= 49; ++p) buildPage(p);
}
BENCHMARK(BM_EveryPageBuild)->Unit(benchmark::kMillisecond);

}  // namespace

// ---- The thumbnail save ------------------------------------------------------------------------------


namespace {


void BM_ThumbnailSave(benchmark::State& state) {
    snug::setLogSink([](std::string_view) {});
    snug::Trace::instance().setKeepInMemory(false);
    snug::testing::TestEngine engine;
    snug::testing::TempDir writable;
    snug::setWritablePath(writable.path());
    snug::Backend backend;
    snug::BackendOptions options;
    options.offscreen = true;
    if (!backend.open(options)) {
        state.SkipWithError("no offscreen backend");
        return;
    }
    engine.director()->setRenderer(&backend);
    const int page = largestThumbPage();
    ColorPage_Geometry g;
    g.BuildPictureGeometry(page, 600, 600);
    std::vector<CP_Thumb_Region> regions(g.Parts.size());
    for (size_t k = 0; k < regions.size(); ++k) regions[k] = {CP_Palette_Colour(int(k * 7) % 130), true};
    const CP_Thumb_Size size = CP_Thumb_Size_Of(g);
    state.SetLabel("page " + std::to_string(page) + ", " + std::to_string(size.width) + "x" + std::to_string(size.height));
    for (auto _ : state) {
        benchmark::DoNotOptimize(SaveColoredThumb(page, g, regions, nullptr));
        engine.step();  // settles the write and lets the autoreleased nodes and target go, as a frame would
    }
    engine.director()->setRenderer(nullptr);
    backend.close();
}
BENCHMARK(BM_ThumbnailSave)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
