// Building a colouring page's geometry (fitting, triangles, paths with their order and pre-marks,
// bounds) while the scene starts: aim at most one 60 fps frame (16.7 ms) for the heaviest page.
#include <benchmark/benchmark.h>

#include "game/colouring/ColorPage_Data.h"
#include "game/colouring/ColorPage_Geometry.h"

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
// The pages with the most points and parts, and the book's first page.
BENCHMARK(BM_PageBuild)->Arg(40)->Arg(27)->Arg(1)->Arg(44)->Unit(benchmark::kMillisecond);

void BM_EveryPageBuild(benchmark::State& state) {
    for (auto _ : state)
        for (int p = 1; p <= 49; ++p) buildPage(p);
}
BENCHMARK(BM_EveryPageBuild)->Unit(benchmark::kMillisecond);

}  // namespace
