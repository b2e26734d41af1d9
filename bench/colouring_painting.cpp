// One painting move of the colouring page at its caps: the largest region of all pages, 800
// growing dabs, 4000 dab sprites, one finger move and the painting step laying its 40 dabs (their
// coverage included). Aim: at most 5 % of a 60 fps frame (0.83 ms). The dab sprites are measured
// as the page keeps them; copying them into the sprite batch is the scene's.
#include <benchmark/benchmark.h>

#include "engine/audio.h"
#include "engine/files.h"
#include "engine/log.h"
#include "game/colouring/ColorPage_Geometry.h"
#include "game/colouring/page/ColorPage_Model.h"

namespace {

struct No_Effects : colour_page::Effects {
    void Schedule_Hint(float) override {}
    void Cancel_Hint() override {}
    void Show_Hint() override {}
    void Hide_Hint() override {}
    void Save_Thumbnail() override {}
    void Page_Finished(int) override {}
};

struct Largest_Region {
    int page = 1, region = 0, cells = 0;
};

Largest_Region Find_Largest_Region() {
    Largest_Region best;
    No_Effects none;
    for (int page = 1; page <= 49; ++page) {
        ColorPage_Geometry g;
        g.BuildPictureGeometry(page, 0, 0);
        g.BuildOutline(-550);
        g.ComputePartCenters();
        colour_page::Model m(std::move(g), 0, colour_page::Scene_Nodes{}, 2, &none);
        m.BuildColorRegions();
        m.BuildColorGrid();
        for (size_t k = 0; k < m.Regions.size(); ++k)
            if (!m.Regions[k].Not_Colourable && m.Region_Cells[k] > best.cells)
                best = {page, static_cast<int>(k), m.Region_Cells[k]};
    }
    return best;
}

void BM_PaintingMoveAtTheCaps(benchmark::State& state) {
    snug::setLogSink([](std::string_view) {});
    static const Largest_Region largest = Find_Largest_Region();
    No_Effects none;
    ColorPage_Geometry g;
    g.BuildPictureGeometry(largest.page, 0, 0);
    g.BuildOutline(-550);
    g.ComputePartCenters();
    colour_page::Model m(std::move(g), 0, colour_page::Scene_Nodes{}, 2, &none);
    m.StartColorPhase();
    m.Current_Region = largest.region;
    m.Colour_Chosen = true;
    m.Swatch_Show = m.Swatch_Show_Target = 0;
    const snug::Vec2 centre = m.RegionInteriorPoint(largest.region);
    // 800 dabs half grown and 4000 sprites, spread over the region.
    std::vector<colour_page::Dab> dabs;
    const float w = m.Part_Max_X[largest.region] - m.Part_Min_X[largest.region];
    for (int i = 0; i < 800; ++i) {
        const snug::Vec2 at(m.Part_Min_X[largest.region] + w * (i % 40) / 40, centre.y - 100 + 10 * (i / 40));
        dabs.push_back({at, m.Clock, 60, i});
    }
    std::vector<colour_page::Dab_Sprite> sprites(4000, colour_page::Dab_Sprite{centre, 1, {255, 0, 0}});
    const auto done = m.Cell_Done;
    for (auto _ : state) {
        state.PauseTiming();
        m.Dabs = dabs;
        m.Dab_Sprites = sprites;
        m.Dab_Sprites_Changed.clear();
        m.Cell_Done = done;
        m.Covered_Cells = 0;
        // The pen is 240 units past its last painting place, so the step lays its 40 dabs.
        m.Pen_Pos = m.Pen_Target = centre + snug::Vec2(120, 0);
        m.Last_Paint = centre - snug::Vec2(120, 0);
        m.Finger_Down = true;
        m.Finger_Anchor = snug::Vec2(0, 0);
        state.ResumeTiming();
        m.Touch_Moved(m.Root_Position() + snug::Vec2(1, 0) * m.Root_Scale());
        m.UpdateColor(1.0f / 60);
        benchmark::DoNotOptimize(m.Covered_Cells);
        if (m.Dab_Sprites.size() != 4000) state.SkipWithError("the sprite cap did not hold");
    }
    state.counters["page"] = largest.page;
    state.counters["region_cells"] = largest.cells;
}
BENCHMARK(BM_PaintingMoveAtTheCaps)->Unit(benchmark::kMicrosecond);

}  // namespace
