// A bot plays whole generated pages on the page logic the way a child would: a finger held until
// the outline is traced, a swatch tapped, the region painted in rows, the finger lifted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/files.h"
#include "engine/random.h"
#include "engine/testing/recording_audio.h"
#include "game/colouring/ColorPage_Data.h"
#include "game/colouring/page/ColorPage_Model.h"

using colour_page::Model;
using snug::Vec2;

namespace {

struct Finish_Record : colour_page::Effects {
    int score = -1;
    void Schedule_Hint(float) override {}
    void Cancel_Hint() override {}
    void Show_Hint() override {}
    void Hide_Hint() override {}
    void Save_Thumbnail() override {}
    void Page_Finished(int s) override { score = s; }
};

constexpr float kFrame = 1.0f / 60;

ColorPage_Geometry Page_Geometry(int page) {
    ColorPage_Geometry g;
    g.BuildPictureGeometry(page, 0, 0);
    g.BuildOutline(-550.0);
    g.ComputePartCenters();
    return g;
}

bool Same_Colour(const snug::Color4F& a, int palette_index) {
    const CP_Colour c = CP_Palette_Colour(palette_index);
    return a.r == c.r && a.g == c.g && a.b == c.b;
}

// Plays the page to its end; `reference` picks the reference swatch, else another one.
int Play(Model& m, Finish_Record& record, bool reference) {
    m.Touching = true;
    for (int i = 0; i < 60 * 600 && !m.Colour_Phase && !m.Finished; ++i) m.Step(kFrame);
    m.Touch_Ended();
    for (int region = 0; region < 40 && !m.Finished; ++region) {
        while (m.Swatch_Show < 0.99f && !m.Finished) m.Step(kFrame);
        if (m.Finished) break;
        const int k = m.Current_Region;
        int pick = reference ? 0 : 2;
        for (int i = 0; i < 3; ++i)
            if (Same_Colour(m.Swatches[i].Colour, m.Ref_Colours[k]) == reference) pick = i;
        m.Touch_Began(m.Swatches[pick].Centre);
        for (int i = 0; i < 60; ++i) m.Step(kFrame);
        // Rows 6 units apart over the region's box, left to right and back: the finger moves by
        // what takes the pen's target to each point inside the region, and waits for the pen at
        // the start of a row.
        Vec2 finger = m.Pen_Layer_Position();
        m.Touch_Began(finger);
        const float s = m.Root_Scale();
        bool forward = true;
        for (float y = m.Part_Min_Y[k]; y <= m.Part_Max_Y[k]; y += 6, forward = !forward) {
            bool row_started = false;
            const int columns = static_cast<int>((m.Part_Max_X[k] - m.Part_Min_X[k]) / 6) + 1;
            for (int c = 0; c < columns; ++c) {
                const float x = m.Part_Min_X[k] + 6 * (forward ? c : columns - 1 - c);
                if (!Point_In_Polygon({x, y}, m.Geo.Parts[k])) continue;
                finger += (Vec2(x, y) - m.Pen_Target) * s;
                m.Touch_Moved(finger);
                for (int i = row_started ? 1 : 12; i > 0; --i) m.Step(kFrame);
                row_started = true;
            }
        }
        m.Touch_Ended();
        for (int i = 0; i < 120 && m.Current_Region == k && !m.Finished; ++i) m.Step(kFrame);
        EXPECT_NE(m.Current_Region, k) << "region " << k << " is covered";
        if (m.Current_Region == k) break;
    }
    return record.score;
}

class ColourPageBot : public ::testing::Test {
protected:
    void SetUp() override {
        snug::setAssetRoot(SNUG_ASSETS_DIR);
        snug::RecordingAudio::install();
        snug::seedAllRandom(3);
    }
};

TEST_F(ColourPageBot, PaintingEveryRegionInItsReferenceColourScoresAHundred) {
    for (int page : {44, 1}) {
        Finish_Record record;
        Model m(Page_Geometry(page), 0, colour_page::Scene_Nodes{}, 2, &record);
        EXPECT_EQ(Play(m, record, true), 100) << "page " << page;
    }
}

TEST_F(ColourPageBot, APageWithoutASingleReferenceColourScoresFifteenToTwentyFive) {
    Finish_Record record;
    Model m(Page_Geometry(44), 0, colour_page::Scene_Nodes{}, 2, &record);
    const int score = Play(m, record, false);
    EXPECT_GE(score, 15);
    EXPECT_LE(score, 25);
}

// Every colourable region is big enough to paint: at least 20 countable cells, except for at most
// two tiny features (an eye, a button) on a page.
TEST_F(ColourPageBot, EveryColourableRegionHasCellsToPaint) {
    for (int page = 1; page <= 49; ++page) {
        Finish_Record record;
        Model m(Page_Geometry(page), 0, colour_page::Scene_Nodes{}, 2, &record);
        m.BuildColorRegions();
        m.BuildColorGrid();
        int tiny = 0;
        for (size_t k = 0; k < m.Regions.size(); ++k) {
            if (m.Regions[k].Not_Colourable) continue;
            if (m.Region_Cells[k] < 20) ++tiny;
        }
        EXPECT_LE(tiny, 2) << "page " << page;
    }
}

// The colour grid worked out a few rows a frame while the page is traced is the grid worked out
// at once, and it is ready by the time the colours start.
TEST_F(ColourPageBot, TheGridBuiltWhileTracingIsTheGridBuiltAtOnce) {
    for (int page : {44, 1, 17, 49}) {
        Finish_Record record;
        Model traced(Page_Geometry(page), 0, colour_page::Scene_Nodes{}, 2, &record);
        traced.Touching = true;
        for (int i = 0; i < 60 * 600 && !traced.Colour_Phase; ++i) {
            traced.Step(kFrame);
            if (i == 0) {
                EXPECT_GT(traced.Grid_Rows_Ready, 0) << "page " << page;
                EXPECT_LT(traced.Grid_Rows_Ready, traced.Grid_Rows) << "page " << page << ": a few rows a frame";
            }
        }
        ASSERT_TRUE(traced.Colour_Phase) << "page " << page;
        Model fresh(Page_Geometry(page), 0, colour_page::Scene_Nodes{}, 2, &record);
        fresh.BuildColorRegions();
        fresh.BuildColorGrid();
        EXPECT_EQ(traced.Grid_Rows_Ready, traced.Grid_Rows) << "page " << page;
        EXPECT_EQ(traced.Cell_Owner, fresh.Cell_Owner) << "page " << page;
        EXPECT_EQ(traced.Cell_Edge, fresh.Cell_Edge) << "page " << page;
        EXPECT_EQ(traced.Region_Cells, fresh.Region_Cells) << "page " << page;
        // Coverage starts from the same cells: the colour phase cleared none it should keep.
        EXPECT_EQ(std::count(traced.Cell_Done.begin(), traced.Cell_Done.end(), 1),
                  std::count(fresh.Cell_Done.begin(), fresh.Cell_Done.end(), 1))
            << "page " << page;
    }
}

}  // namespace
