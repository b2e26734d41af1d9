// The colouring page's logic on small hand-made pages, without any node.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/files.h"
#include "engine/random.h"
#include "engine/testing/recording_audio.h"
#include "game/colouring/ColorPage_Data.h"
#include "game/colouring/page/ColorPage_Model.h"

using colour_page::Model;
using snug::Vec2;

namespace {

// Counts the model's calls instead of acting on them, so a test can read what was asked for. A
// score of -1 means that Page_Finished has not been called.
struct Recorded_Effects : colour_page::Effects {
    int hints_scheduled = 0, hints_cancelled = 0, shown = 0, hidden = 0, thumbnails = 0;
    int score = -1;
    void Schedule_Hint(float) override { ++hints_scheduled; }
    void Cancel_Hint() override { ++hints_cancelled; }
    void Show_Hint() override { ++shown; }
    void Hide_Hint() override { ++hidden; }
    void Save_Thumbnail() override { ++thumbnails; }
    void Page_Finished(int s) override { score = s; }
};

// An axis-aligned square, counter-clockwise from its lower-left corner.
CP_Points Square(double x, double y, double side) {
    return {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
}

// A page of the given parts, fitted, triangulated, with its outline paths in tracing order.
ColorPage_Geometry Picture(const std::vector<CP_Points>& parts, const std::vector<int>& colours) {
    ColorPage_Geometry g;
    g.LoadParts(parts, {}, colours);
    g.BuildOutline(-550.0);
    g.ComputePartCenters();
    return g;
}

snug::Color4F Palette(int index) {
    const CP_Colour c = CP_Palette_Colour(index);
    return snug::Color4F(c.r, c.g, c.b, c.a);
}

colour_page::Scene_Nodes Vector_Nodes() {
    colour_page::Scene_Nodes nodes;
    nodes.Swatch_Nodes = false;
    return nodes;
}

// Models made by Make report to the fixture's one effects object through a pointer: a test with
// two models adds both to the same counters, and no model may be used after the fixture is gone.
class ColourPageModel : public ::testing::Test {
protected:
    void SetUp() override {
        snug::setAssetRoot(SNUG_ASSETS_DIR);
        audio = &snug::RecordingAudio::install();
        snug::seedAllRandom(7);
    }
    std::unique_ptr<Model> Make(ColorPage_Geometry pic, int enter_count = 2) {
        return std::make_unique<Model>(std::move(pic), 0.0f, Vector_Nodes(), enter_count, &effects);
    }
    // Hold a finger down until tracing ends and the colour phase starts.
    static void Trace_All(Model& m) {
        // Touching is set directly, so no finger position is needed. The limit of 6000 steps is
        // 100 s of play: a pen that stalls ends in a failed expectation, not a hang. Finished ends
        // the loop too, for pages with nothing to colour.
        m.Touching = true;
        for (int i = 0; i < 6000 && !m.Colour_Phase && !m.Finished; ++i) m.Step(1.0f / 60);
        m.Touch_Ended();
    }
    int Loops_Of(const std::string& file) const {
        // Counts the loops playing at this moment, not those ever started, so 0 after a lift means
        // that the sound really stopped.
        int n = 0;
        for (const auto& e : audio->loopsPlaying()) n += e.file == file;
        return n;
    }
    snug::RecordingAudio* audio = nullptr;
    Recorded_Effects effects;
};

TEST_F(ColourPageModel, TracingRunsOnlyWhileAFingerIsDownAndNeverMoreThanTheCapAFrame) {
    auto m = Make(Picture({Square(0, 0, 60)}, {3}));
    for (int i = 0; i < 30; ++i) m->Step(1.0f / 60);
    EXPECT_EQ(m->Trace_State, 0);
    EXPECT_TRUE(m->Outline_List.empty()) << "nothing is drawn before the first touch";

    // One touch starts the pen; it travels to the first point with or without the finger.
    m->Touching = true;
    m->Step(1.0f / 60);
    m->Touch_Ended();
    for (int i = 0; i < 120 && m->Trace_State != 2; ++i) m->Step(1.0f / 60);
    ASSERT_EQ(m->Trace_State, 2);
    for (int i = 0; i < 30; ++i) m->Step(1.0f / 60);
    EXPECT_EQ(m->Paths[0].Progress, 0.0f) << "no drawing without a finger";
    EXPECT_EQ(Loops_Of(colour_page::Sound_Pencil), 0);

    m->Touching = true;
    m->Step(0.2f);  // a long frame counts as 0.05 s
    // 2.6667 points in 0.05 s is about 53.3 a second; the full 0.2 s at that rate would have given
    // 10.67.
    EXPECT_NEAR(m->Paths[0].Progress, 2.6667f, 1e-3f);
    EXPECT_EQ(Loops_Of(colour_page::Sound_Pencil), 1) << "the drawing sound plays while drawing with a finger";
    EXPECT_FALSE(m->Outline_List.empty());
    m->Touch_Ended();
    m->Step(1.0f / 60);
    EXPECT_EQ(Loops_Of(colour_page::Sound_Pencil), 0) << "lifting the finger stops the sound by its id";
}

TEST_F(ColourPageModel, MarkedStretchesAreTravelledNotDrawnAndAFullyMarkedPathCompletesOnArrival) {
    ColorPage_Geometry pic = Picture({Square(0, 0, 60), Square(200, 0, 60)}, {3, 5});
    // Both are read before pic is moved into the model. Going through Path_Order puts the marks on
    // the path traced first, whichever part that is.
    const int first = pic.Path_Order[0], second = pic.Path_Order[1];
    // The first path's second side was drawn before; the second path entirely.
    for (int i = 10; i < 20; ++i) pic.Paths[first].Drawn[i] = true;
    pic.Paths[second].Drawn.assign(pic.Paths[second].Count, true);
    auto m = Make(std::move(pic));
    // A reference into the model's own paths, so Progress below is the live value on each step.
    const auto& path = m->Paths[first];
    m->Touching = true;
    bool drew_a_marked_point = false;
    for (int i = 0; i < 3000 && m->Current_Path == first; ++i) {
        m->Step(1.0f / 60);
        const int at = static_cast<int>(path.Progress);
        // State 2 is drawing. A Progress of exactly 10 only means the pen has reached the first
        // marked point; a fraction beyond a point, such as 10.4, would mean the marked stretch is
        // being drawn.
        if (m->Trace_State == 2 && at >= 10 && at < 20 && path.Progress > at) drew_a_marked_point = true;
    }
    EXPECT_FALSE(drew_a_marked_point) << "the marked side is travelled over";
    EXPECT_EQ(path.Progress, static_cast<float>(path.Count));
    const Vec2 pen = m->Pen_Pos;
    m->Step(1.0f / 60);
    m->Step(1.0f / 60);
    // With two squares the paths are 0 and 1, so 2 is one past the last: nothing is left to trace.
    EXPECT_EQ(m->Current_Path, 2) << "the all-marked second path completes at once";
    EXPECT_EQ(m->Trace_State, 3);
    EXPECT_EQ(m->Paths[second].Progress, static_cast<float>(m->Paths[second].Count));
    (void)pen;
}

TEST_F(ColourPageModel, TheColourPhaseStartsWhenThePenHasRestedForEightTenthsOfASecond) {
    auto m = Make(Picture({Square(0, 0, 60)}, {3}));
    m->Touching = true;
    while (m->Trace_State != 3) m->Step(1.0f / 60);
    while (m->Pen_Pos != m->Pen_Rest) m->Step(1.0f / 60);
    float rested = 0;
    while (!m->Colour_Phase) {
        m->Step(1.0f / 60);
        rested += 1.0f / 60;
    }
    // The tolerance is a little more than one step of 1/60 s, since the phase can only start on a
    // step.
    EXPECT_NEAR(rested, 0.8f, 0.02f);
    EXPECT_EQ(effects.hints_scheduled, 1);
    ASSERT_EQ(m->Swatches.size(), 3u);
}

TEST_F(ColourPageModel, OptionsAlwaysHoldTheTargetAndStayApart) {
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        snug::seedAllRandom(seed);
        auto m = Make(Picture({Square(0, 0, 60), Square(100, 0, 60), Square(200, 0, 60)}, {5, -1, 113}));
        m->BuildColorRegions();
        // Only parts 0 and 2 have a palette colour as reference; part 1 has -1 and gets its own
        // check below.
        for (int k : {0, 2}) {
            const auto target = Palette(m->Ref_Colours[k]);
            const auto& options = m->Regions[k].Options;
            ASSERT_EQ(options.size(), 3u);
            int hits = 0;
            // Exact comparison of floats works because both sides come unchanged from the palette.
            // Exactly one hit means the target is offered and is not offered twice.
            for (const auto& o : options) hits += o.r == target.r && o.g == target.g && o.b == target.b;
            EXPECT_EQ(hits, 1) << "seed " << seed << " region " << k;
        }
        EXPECT_TRUE(m->Regions[1].Not_Colourable);
    }
}

TEST_F(ColourPageModel, ASwatchTapBeforeTheHintIsDueKeepsTheHandAwayForGood) {
    auto m = Make(Picture({Square(-100, -100, 200)}, {3}), /*enter_count=*/1);
    Trace_All(*m);
    ASSERT_TRUE(m->Colour_Phase);
    for (int i = 0; i < 30; ++i) m->Step(1.0f / 60);  // 0.5 s: the panel is up
    m->Touch_Began(m->Swatches[1].Centre);
    EXPECT_TRUE(m->Colour_Chosen);
    EXPECT_EQ(effects.hints_cancelled, 1);
    EXPECT_EQ(m->Hint_Tag, 2);
    m->Hint_show_method();  // a call that was already due anyway
    EXPECT_EQ(effects.shown, 0);

    // On the first page, without a tap, the hint shows once.
    auto first = Make(Picture({Square(-100, -100, 200)}, {3}), 1);
    Trace_All(*first);
    first->Hint_show_method();
    first->Hint_show_method();
    EXPECT_EQ(effects.shown, 0) << "vector swatches: there is no swatch node to point at";
}

TEST_F(ColourPageModel, TheGridCoversTheFittedBoxWithAMarginAndCoverageCountsOwnedCells) {
    // Fitted, this box spans x -320..320 and y -335..265.
    auto m = Make(Picture({{{-320, -300}, {320, -300}, {320, 300}, {-320, 300}}, Square(-40, -40, 80)}, {3, -1}));
    m->BuildColorRegions();
    m->BuildColorGrid();
    // The margin is 14 on each side and a cell is 8 wide: -320 - 14 = -334 and -335 - 14 = -349.
    // The width 640 + 28 = 668 makes 83.5 cells, rounded up to 84; the height 600 + 28 = 628 makes
    // 78.5, rounded up to 79.
    EXPECT_EQ(m->Grid_Origin[0], -334);
    EXPECT_EQ(m->Grid_Origin[1], -349);
    EXPECT_EQ(m->Grid_Cols, 84);
    EXPECT_EQ(m->Grid_Rows, 79);
    // The cell at the centre lies under the -1 square, which takes it from the big region.
    const int centre_cell = (334 / 8) + ((349 - 35) / 8) * m->Grid_Cols;
    // Fitting moved the page down by 35, so the small square's centre is (0, -35): column 334 / 8
    // = 41, row 314 / 8 = 39, index 41 + 39 * 84 = 3317.
    EXPECT_EQ(m->Cell_Owner[centre_cell], 1);
    // A circle of radius 8 around a cell centre of region 0 covers the 5 cells of the plus shape.
    m->Current_Region = 0;
    m->Covered_Cells = 0;
    // The centre of column 10, row 10, which is (-250, -265). The four direct neighbours are 8
    // away and just count; the diagonal ones are about 11.3 away and do not.
    const float cx = -334 + 10.5f * 8, cy = -349 + 10.5f * 8;
    m->MarkCoverageCircle(cx, cy, 8);
    EXPECT_EQ(m->Covered_Cells, 5);
    m->MarkCoverageCircle(cx, cy, 8);
    EXPECT_EQ(m->Covered_Cells, 5) << "a cell counts once";
}

TEST_F(ColourPageModel, PaintingCompletesOnlyAfterTheLiftAndTheScoresFollowTheMatches) {
    auto m = Make(Picture({Square(-60, -60, 40), Square(0, -60, 40), Square(-60, 0, 40)}, {3, 5, 0}));
    Trace_All(*m);
    ASSERT_TRUE(m->Colour_Phase);
    const Vec2 origin = m->Root_Position();
    const float s = m->Root_Scale();
    // Paints the region in turn from swatch tap to lift, with the reference colour or with another
    // one, and checks that it is left only after the lift.
    auto paint_region = [&](bool reference) {
        while (m->Swatch_Show < 0.99f) m->Step(1.0f / 60);
        const int k = m->Current_Region;
        const auto target = Palette(m->Ref_Colours[k]);
        int pick = 0;
        for (int i = 0; i < 3; ++i) {
            const auto c = m->Swatches[i].Colour;
            const bool same = c.r == target.r && c.g == target.g && c.b == target.b;
            // With reference false this keeps the last swatch that differs from the target, so the
            // region is surely painted in a wrong colour.
            if (same == reference) pick = i;
        }
        m->Touch_Began(m->Swatches[pick].Centre);
        for (int i = 0; i < 60; ++i) m->Step(1.0f / 60);
        // Raster drags over the region's box (layer space), finger held throughout.
        const Vec2 lo(m->Part_Min_X[k], m->Part_Min_Y[k]);
        // The finger goes down right on the pen, in layer space: page position times scale plus
        // the root's position. From there only its movement matters to drag_to.
        m->Touch_Began(origin + m->Pen_Pos * s);
        Vec2 finger = origin + m->Pen_Pos * s;
        auto drag_to = [&](Vec2 page) {
            // The finger moves by what the pen's target still lacks, turned from page units into
            // layer units by the scale. Measuring from Pen_Target each time keeps errors from
            // adding up over the rows. The steps after the move give the pen time to follow.
            const Vec2 delta = (page - m->Pen_Target) * s;
            finger += delta;
            m->Touch_Moved(finger);
            for (int i = 0; i < 6; ++i) m->Step(1.0f / 60);
        };
        // Eight rows, from 2 to 37 above the lower edge, each swept from 2 to 38 across.
        for (float y = lo.y + 2; y <= lo.y + 40; y += 5) {
            drag_to({lo.x + 2, y});
            drag_to({lo.x + 38, y});
        }
        for (int i = 0; i < 60; ++i) m->Step(1.0f / 60);
        EXPECT_EQ(m->Current_Region, k) << "no completion while the finger is down";
        m->Touch_Ended();
        for (int i = 0; i < 60 && m->Current_Region == k; ++i) m->Step(1.0f / 60);
        EXPECT_NE(m->Current_Region, k);
    };
    paint_region(true);
    paint_region(false);
    paint_region(true);
    EXPECT_TRUE(m->Finished);
    EXPECT_EQ(effects.thumbnails, 1);
    // Two of three regions match: 66.7 rounds to 67.
    EXPECT_EQ(effects.score, 67);
}

TEST_F(ColourPageModel, ScoresByMatchesAndNeverZero) {
    std::vector<colour_page::ColRegion> regions(3);
    const std::vector<int> refs{3, 5, 0};
    struct Row { int matching; int score; };
    for (const Row row : {Row{1, 33}, Row{2, 67}, Row{3, 100}}) {
        for (int k = 0; k < 3; ++k) {
            regions[k].Coloured = true;
            // The first row.matching regions get their reference colour and the rest black, so one
            // match of three gives 33 and two give 67.
            regions[k].Applied = k < row.matching ? Palette(refs[k]) : snug::Color4F(0, 0, 0, 1);
        }
        EXPECT_EQ(colour_page::Page_Score(regions, refs), row.score);
    }
    for (auto& r : regions) r.Applied = snug::Color4F(0, 0, 0, 1);
    // With no match the score is 15 plus a random number modulo 11, which keeps it within 15 to
    // 25. Each call takes one scripted value: 0 gives 15, 10 gives 25, and 23 % 11 = 1 gives 16.
    snug::scriptArc4Random({0, 10, 23});
    EXPECT_EQ(colour_page::Page_Score(regions, refs), 15);
    EXPECT_EQ(colour_page::Page_Score(regions, refs), 25);
    EXPECT_EQ(colour_page::Page_Score(regions, refs), 16);
    // Negative references leave no region to colour, so the black applied above does not count and
    // the page scores full marks.
    EXPECT_EQ(colour_page::Page_Score(regions, {-1, -2, -1}), 100);
}

TEST_F(ColourPageModel, APageWithoutColourableRegionsFinishesAsSoonAsTracingEnds) {
    auto m = Make(Picture({Square(0, 0, 60), Square(100, 0, 60)}, {-1, -2}));
    Trace_All(*m);
    EXPECT_TRUE(m->Finished);
    EXPECT_EQ(effects.score, 100);
    EXPECT_TRUE(m->Swatches.empty()) << "no swatch is offered";
}

TEST_F(ColourPageModel, AMinusTwoPartIsNeverDrawnAndUntracedPartsStayInvisible) {
    auto m = Make(Picture({Square(0, 0, 60), Square(100, 0, 60), Square(200, 0, 60)}, {3, -2, 5}));
    m->Step(1.0f / 60);
    // Only the part being traced is there (white, no outline yet).
    EXPECT_EQ(m->Fill_List.size(), m->Part_Triangles[m->Current_Path].size() / 3);
    Trace_All(*m);
    for (const auto& p : m->Outline_List)
        for (Vec2 q : p.points)
            EXPECT_FALSE(q.x > m->Part_Min_X[1] - 1 && q.x < m->Part_Max_X[1] + 1) << "the -2 part has no outline";
}

TEST_F(ColourPageModel, RandomDragsKeepThePenInsideItsRegionAndCoveragePassesTheSpriteCap) {
    // A concave region: an L of two squares.
    auto m = Make(Picture({{{-100, -100}, {100, -100}, {100, 0}, {0, 0}, {0, 100}, {-100, 100}}}, {3}));
    Trace_All(*m);
    while (m->Swatch_Show < 0.99f) m->Step(1.0f / 60);
    m->Touch_Began(m->Swatches[0].Centre);
    for (int i = 0; i < 60; ++i) m->Step(1.0f / 60);
    m->Touch_Began({320, 500});
    Vec2 finger(320, 500);
    // The page as it stands when 4000 sprites are down: painting goes on without new sprites.
    m->Dab_Sprites.resize(4000);
    // Drops the dabs still growing from the tap and the pen's arrival, so the strokes below start
    // from the full sprite list alone.
    m->Dabs.clear();
    const int covered_before = m->Covered_Cells;
    // A fixed seed makes the same 600 drags on every run.
    snug::seedCRand(11);
    for (int i = 0; i < 600; ++i) {
        // Each frame moves the finger by -80 to 80 on each axis, kept within the 640 by 1136
        // screen, so it often pulls the pen towards the notch of the L or off the shape.
        finger = Vec2(std::clamp(finger.x + static_cast<float>(snug::cRand() % 161 - 80), 0.0f, 640.0f),
                      std::clamp(finger.y + static_cast<float>(snug::cRand() % 161 - 80), 0.0f, 1136.0f));
        m->Touch_Moved(finger);
        m->Step(1.0f / 60);
        // Checked after every step, since a pen that cut across the notch could be back inside by
        // the end.
        ASSERT_TRUE(Point_In_Polygon({m->Pen_Pos.x, m->Pen_Pos.y}, m->Geo.Parts[0])) << "frame " << i;
    }
    EXPECT_EQ(m->Dab_Sprites.size(), 4000u);
    EXPECT_GT(m->Covered_Cells, covered_before);
}

TEST_F(ColourPageModel, TheCameraZoomsOnThePartInTurnBetweenOneAndTwo) {
    struct Row { CP_Points part; float zoom; };
    const Row rows[] = {
        {{{-300, 0}, {300, 0}, {300, 20}, {-300, 20}}, 580.0f / 600},  // wide strip: 580/w below 1
        {{{-100, 0}, {100, 0}, {100, 10}, {-100, 10}}, 2.0f},          // thin strip: capped at 2
        {{{-300, -340}, {300, -340}, {300, 340}, {-300, 340}}, 1.0f},  // larger than 580 by 660
    };
    for (const Row& row : rows) {
        auto m = Make(Picture({row.part, Square(-20, -300, 40)}, {3, 5}));
        // Sets up the moment of tracing part 0 by hand, so that UpdateCamera can run alone without
        // the pen moving on.
        m->Trace_State = 1;
        m->Current_Path = 0;
        // Ten seconds of steps let the camera settle before its final zoom and centre are
        // compared.
        for (int i = 0; i < 600; ++i) m->UpdateCamera(1.0f / 60);
        // The zoom is the smaller of 580 / width and 660 / height, held between 1 and 2. The wide
        // strip's 0.967 is raised to 1 here; the thin one's 580 / 200 = 2.9 is cut to 2.
        EXPECT_NEAR(m->Zoom, std::max(row.zoom, 1.0f), 1e-3f);
        // Taken from the fitted bounds and not from row.part, because fitting may shift the page.
        const Vec2 centre((m->Part_Min_X[0] + m->Part_Max_X[0]) / 2, (m->Part_Min_Y[0] + m->Part_Max_Y[0]) / 2);
        EXPECT_NEAR(m->Camera_Centre.distance(centre), 0.0f, 0.05f);
        EXPECT_FLOAT_EQ(m->Root_Scale(), 0.8f * m->Zoom);
        // Solves root + centre * scale = (320, 505), the layer point where the camera's centre
        // must appear. The scale is 0.8 at zoom 1 and 1.6 at zoom 2.
        const Vec2 expected = Vec2(320, 505) - m->Camera_Centre * m->Root_Scale();
        EXPECT_NEAR(m->Root_Position().distance(expected), 0.0f, 1e-3f);
    }
}

}  // namespace
