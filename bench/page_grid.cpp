// The colouring book's page grid with every page coloured: all 49 thumbnails in the data folder,
// each at the largest thumbnail size.
//   BM_GridSetup:      create and set-up of the grid's layer; aim at most one 60 fps frame
//                      (16.7 ms). Images are opened for their sizes here, their pixels later.
//   BM_GridFirstFrame: the first drawn frame after set-up (textures uploaded, grid drawn),
//                      reported on its own.
#include <benchmark/benchmark.h>

#include <filesystem>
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
#include "game/colouring/page/Colorpage_Level_Screen.h"
#include "game/shell/GameState.h"
#include "largest_thumb.h"

namespace {

struct Grid_Fixture {
    snug::testing::TestEngine engine;
    snug::testing::TempDir writable;
    snug::Backend backend;
    bool ok = false;

    Grid_Fixture() {
        snug::setLogSink([](std::string_view) {});
        snug::Trace::instance().setKeepInMemory(false);
        snug::setAssetRoot(SNUG_ASSETS_DIR);
        snug::addSearchPath("colorpage");
        snug::setWritablePath(writable.path());
        snug::BackendOptions options;
        options.offscreen = true;
        if (!backend.open(options)) return;
        engine.director()->setRenderer(&backend);
        engine.runScene(snug::Scene::create());
        // The largest thumbnail, saved once and copied to every page's name.
        const int page = largestThumbPage();
        ColorPage_Geometry g;
        g.BuildPictureGeometry(page, 600, 600);
        std::vector<CP_Thumb_Region> regions(g.Parts.size());
        for (size_t k = 0; k < regions.size(); ++k) regions[k] = {CP_Palette_Colour(int(k * 7) % 130), true};
        if (!SaveColoredThumb(page, g, regions, nullptr)) return;
        engine.step();
        const std::string source = snug::writablePathFor(CP_Thumb_File(page));
        for (int p = 1; p <= 49; ++p)
            if (p != page) std::filesystem::copy_file(source, snug::writablePathFor(CP_Thumb_File(p)));
        ok = true;
    }
    ~Grid_Fixture() {
        engine.director()->setRenderer(nullptr);
        backend.close();
    }
};

void BM_GridSetup(benchmark::State& state) {
    Grid_Fixture f;
    if (!f.ok) return state.SkipWithError("no offscreen backend or thumbnail");
    for (auto _ : state) {
        benchmark::DoNotOptimize(Colorpage_Level_Screen::create());
        state.PauseTiming();
        f.engine.step();  // lets the autoreleased layer go
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GridSetup)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_GridFirstFrame(benchmark::State& state) {
    Grid_Fixture f;
    if (!f.ok) return state.SkipWithError("no offscreen backend or thumbnail");
    for (auto _ : state) {
        state.PauseTiming();
        f.engine.director()->replaceScene(Colorpage_Level_Screen::createScene());
        state.ResumeTiming();
        f.engine.step();
    }
}
BENCHMARK(BM_GridFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
