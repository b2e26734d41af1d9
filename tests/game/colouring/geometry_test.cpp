// The colouring page's geometry on small fixtures with known answers.
#include <gtest/gtest.h>

#include <cmath>

#include "game/colouring/ColorPage_Geometry.h"

namespace {

// Runs the colouring page's geometry on small shapes whose answers can be worked out by hand, then
// on every real page. The early tests call the free functions on bare point lists; the later ones
// fill a ColorPage_Geometry with parts and reference colours through geometryOf and call its build
// steps, which leave their results in public fields that the tests read. BuildOutline has a plain
// mode beside its grid mode, and the last two comparisons require both to give the same order,
// marks and points.
CP_Points square(double x0, double y0, double side) {
    return {{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}};
}

// Points are compared with a tolerance of 1e-9 on each axis, because resampled and scaled
// coordinates carry rounding that exact equality would reject.
bool same(const CP_Point& a, const CP_Point& b) { return std::fabs(a.x - b.x) < 1e-9 && std::fabs(a.y - b.y) < 1e-9; }

// The order of the triangles and of their corners counts, not just the set. The size is asserted
// first so that the loop cannot index past a short result; a failed ASSERT leaves only this
// helper, and the calling test goes on.
void expectTriangles(const CP_Points& got, const std::vector<CP_Point>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_TRUE(same(got[i], want[i])) << "point " << i << " is (" << got[i].x << ", " << got[i].y << ")";
}

// Points are laid every 6 units along the closed outline. Side 100 has a perimeter of 400, so the
// points at 0, 6, ... 396 make 67 and the last is 4 from the first: kept. Side 50 has a perimeter
// of 200, where a point at 198 would be only 2 from the first; it is dropped, which leaves 33
// points and a gap of 8. Side 99 divides evenly, and the point that would repeat the first is left
// out, so the gap is 6.
TEST(ColorPageGeometry, ResamplingKeepsOrDropsTheLastPointByItsGapToTheFirst) {
    struct Row {
        double side;
        size_t points;
        double lastGap;
    };
    for (const Row& r : {Row{100, 67, 4}, Row{99, 66, 6}, Row{50, 33, 8}}) {
        const CP_Points out = Resample_Outline(square(0, 0, r.side));
        ASSERT_EQ(out.size(), r.points) << "side " << r.side;
        EXPECT_TRUE(same(out.front(), {0, 0}));
        // The first point is the origin, so the length of the last point is itself the gap between
        // the two.
        EXPECT_NEAR(std::hypot(out.back().x, out.back().y), r.lastGap, 1e-6) << "side " << r.side;
    }
    EXPECT_EQ(Resample_Outline({{3, 4}}).size(), 1u);
    EXPECT_TRUE(Resample_Outline({}).empty());
}

// A clockwise outline is turned round before ears are cut, so D, C, B, A becomes A, B, C, D and
// gives the same triangles. The first ear has the first point as its tip: (D, A, B), which leaves
// (B, C, D). A, D, C, B turns into B, C, D, A, so its first tip is B and the cut runs along the
// other diagonal.
TEST(ColorPageGeometry, TriangulationCutsTheSameEarsWhicheverWayRoundTheSquareIsGiven) {
    const CP_Point A{0, 0}, B{10, 0}, C{10, 10}, D{0, 10};
    expectTriangles(Triangulate_Polygon({A, B, C, D}), {D, A, B, B, C, D});
    expectTriangles(Triangulate_Polygon({D, C, B, A}), {D, A, B, B, C, D});
    expectTriangles(Triangulate_Polygon({A, D, C, B}), {A, B, C, C, D, A});
    // A closing repeat (or a point within 0.5 of the first) changes nothing.
    expectTriangles(Triangulate_Polygon({A, B, C, D, A}), {D, A, B, B, C, D});
    expectTriangles(Triangulate_Polygon({A, B, C, D, {0.2, 0.2}}), {D, A, B, B, C, D});
}

TEST(ColorPageGeometry, TriangulationOfDegenerateOutlines) {
    // Collinear points have no ear: a fan of flat triangles.
    const CP_Points line = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    // With no ear to cut, the fan from the first point still yields n - 2 triangles, here two, so
    // callers can rely on the count even for a flat outline.
    const CP_Points fan = Triangulate_Polygon(line);
    expectTriangles(fan, {line[0], line[1], line[2], line[0], line[2], line[3]});
    EXPECT_TRUE(Triangulate_Polygon({{0, 0}, {5, 5}}).empty());
    // These three points lie within 0.5 of each other, so too few remain after near repeats are
    // removed and the result is empty, as for two points or none.
    EXPECT_TRUE(Triangulate_Polygon({{0, 0}, {0.1, 0}, {0.2, 0.1}}).empty());
    EXPECT_TRUE(Triangulate_Polygon({}).empty());
}

// The comb has 18 corners, so 16 triangles and 48 points are expected. Its notches reach down to y
// = 20: four of area 150 and a wider one of 225 at the left end, cut from a 100 x 50 block, leave
// 4175.
TEST(ColorPageGeometry, TriangulationAlwaysGivesNMinusTwoTrianglesCoveringTheArea) {
    // A concave comb: teeth pointing up.
    CP_Points comb = {{0, 0}, {100, 0}, {100, 50}};
    for (int t = 4; t >= 0; --t) {
        comb.push_back({t * 20.0 + 15, 50});
        comb.push_back({t * 20.0 + 10, 20});
        comb.push_back({t * 20.0 + 5, 50});
    }
    // The last tooth point (5, 50) gives way to the corner (0, 50), which closes the left side
    // upright.
    comb.pop_back();
    comb.push_back({0, 50});
    const CP_Points tris = Triangulate_Polygon(comb);
    EXPECT_EQ(tris.size(), 3 * (comb.size() - 2));
    // Each triangle's area is taken without its sign, so triangles wound in opposite directions
    // cannot cancel out and hide an overlap.
    double area = 0, shoelace = 0;
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        const auto& a = tris[i];
        const auto& b = tris[i + 1];
        const auto& c = tris[i + 2];
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
    }
    for (size_t i = 0; i < comb.size(); ++i)
        shoelace += comb[i].x * comb[(i + 1) % comb.size()].y - comb[(i + 1) % comb.size()].x * comb[i].y;
    EXPECT_NEAR(area, std::fabs(shoelace) / 2, 1e-6);
}

// The 1133-wide page is scaled to 640, about 0.565, and then moved down by 35: its top goes from
// 300 to about 134.5. The extra points follow the same scale and shift, so they stay in register
// with the parts. The 360-wide page already fits, keeps its size and only moves, from -300 to -335
// and from 300 to 265.
TEST(ColorPageGeometry, FittingShrinksOnlyWidePagesAndMovesDown) {
    std::vector<CP_Points> wide = {{{-566.5, -300}, {566.5, -300}, {566.5, 300}, {-566.5, 300}}};
    std::vector<CP_Points> extras = {{{0, 300}}};
    FitToPage(wide, extras);
    const double s = 640.0 / 1133.0;
    EXPECT_NEAR(wide[0][0].x, -566.5 * s, 1e-9);
    EXPECT_NEAR(wide[0][2].y, 300 * s - 35, 1e-9);
    EXPECT_NEAR(extras[0][0].y, 300 * s - 35, 1e-9);

    std::vector<CP_Points> narrow = {{{-180, -300}, {180, -300}, {180, 300}, {-180, 300}}};
    std::vector<CP_Points> none;
    FitToPage(narrow, none);
    EXPECT_DOUBLE_EQ(narrow[0][0].x, -180);
    EXPECT_DOUBLE_EQ(narrow[0][0].y, -335);
    EXPECT_DOUBLE_EQ(narrow[0][2].y, 265);

    std::vector<CP_Points> empty = {{}};
    FitToPage(empty, none);  // no box: nothing to do
    EXPECT_TRUE(empty[0].empty());
}

// The box is 200 units wide and so is its span in the image, which gives a scale of 1. Its centre
// is (0, 50) and the pivot sits at (-50, 50) from the image centre, so the image itself must be
// placed at (50, 0).
TEST(ColorPageGeometry, DetailPlacementPutsThePivotOnTheBoxCentre) {
    CP_Box box;
    box.add({-100, -50});
    box.add({100, 150});
    // A 400 x 300 image whose box is 200 pixels wide, pivot at (150, 100).
    const CP_Detail_Placement d = Place_Detail(box, 400, 300, 150, 100, 200);
    EXPECT_DOUBLE_EQ(d.scale, 1.0);
    // The pivot pixel, from the image centre, is (150 - 200, 150 - 100) in y-up units: (-50, 50).
    EXPECT_DOUBLE_EQ(d.position.x + (150 - 200) * d.scale, 0);
    EXPECT_DOUBLE_EQ(d.position.y + (150 - 100) * d.scale, 50);
}

TEST(ColorPageGeometry, PointInPolygonAndDistanceOnConcaveShapes) {
    // A U: two arms joined at the bottom.
    const CP_Points u = {{0, 0}, {90, 0}, {90, 90}, {60, 90}, {60, 30}, {30, 30}, {30, 90}, {0, 90}};
    struct Row {
        CP_Point p;
        bool in;
        double dist;
    };
    // Distance is measured to the nearest edge whether the point is inside or out. In the gap,
    // (45, 60) is 15 from both arms yet outside, which a box test would get wrong. The last row
    // lies exactly on the gap's floor and counts as outside, at distance 0.
    for (const Row& r : {Row{{15, 60}, true, 15}, Row{{45, 60}, false, 15}, Row{{45, 15}, true, 15},
                         Row{{100, 45}, false, 10}, Row{{45, 30}, false, 0}}) {
        EXPECT_EQ(Point_In_Polygon(r.p, u), r.in) << r.p.x << ", " << r.p.y;
        EXPECT_NEAR(Distance_To_Polygon(r.p, u), r.dist, 1e-9) << r.p.x << ", " << r.p.y;
    }
    EXPECT_FALSE(Point_In_Polygon({0, 0}, {}));
    EXPECT_DOUBLE_EQ(Distance_To_Polygon({0, 0}, {}), 1e9);
    // A zero-length edge counts as its start point.
    EXPECT_NEAR(Distance_To_Polygon({0, 5}, {{0, 0}, {0, 0}, {10, 0}, {10, 10}}), 3.5355339, 1e-6);
}

// Sets only the parts and their reference colours, one colour per part by index; everything else
// has to come from the build call under test.
ColorPage_Geometry geometryOf(std::vector<CP_Points> parts, std::vector<int> refs) {
    ColorPage_Geometry g;
    g.Parts = std::move(parts);
    g.Ref_Colours = std::move(refs);
    return g;
}

TEST(ColorPageGeometry, InteriorPointAndClamping) {
    const CP_Points u = {{0, 0}, {90, 0}, {90, 90}, {60, 90}, {60, 30}, {30, 30}, {30, 90}, {0, 90}};
    ColorPage_Geometry g = geometryOf({u, square(0, 0, 100)}, {1, 2});
    // The box centre (45, 45) lies in the gap; the first inside lattice point is (11.25, 11.25).
    const CP_Point in = g.RegionInteriorPoint(0);
    // 11.25 is an eighth of the 90-unit box. Part 1 needs no search, since its box centre (50, 50)
    // is already inside, and an index with no part gives x = 0.
    EXPECT_DOUBLE_EQ(in.x, 11.25);
    EXPECT_DOUBLE_EQ(in.y, 11.25);
    EXPECT_DOUBLE_EQ(g.RegionInteriorPoint(1).x, 50);
    EXPECT_DOUBLE_EQ(g.RegionInteriorPoint(7).x, 0);

    // An outside point comes inside, at least 3.2 from the edge.
    const CP_Point c = g.ClampToRegion({150, 50}, 1);
    EXPECT_TRUE(Point_In_Polygon(c, g.Parts[1]));
    EXPECT_GE(Distance_To_Polygon(c, g.Parts[1]), 3.2 - 1e-9);
    EXPECT_EQ(g.Interior_Cache_Region, 1);
    // Deep inside: unchanged; an invalid region: unchanged.
    EXPECT_DOUBLE_EQ(g.ClampToRegion({40, 60}, 1).x, 40);
    EXPECT_DOUBLE_EQ(g.ClampToRegion({-5, 7}, 9).y, 7);
    // A sliver narrower than 6.4 cannot give 3.2 of room: at most 6 steps, still inside.
    ColorPage_Geometry thin = geometryOf({{{0, 0}, {100, 0}, {100, 4}, {0, 4}}}, {1});
    // The middle of this strip is only 2 from either long side, so the usual margin can never be
    // reached; the step limit is what ends the search.
    const CP_Point t = thin.ClampToRegion({50, 40}, 0);
    EXPECT_TRUE(Point_In_Polygon(t, thin.Parts[0]));
}

// Both squares are 100 on a side, yet the moved one gets one line more, so the count depends on
// where the part lies as well as on its size. The last call names a part that does not exist and
// must clear the 18 lines left by the call before it.
TEST(ColorPageGeometry, HatchLineCounts) {
    ColorPage_Geometry g = geometryOf({square(0, 0, 100), square(-50, -50, 100)}, {1, 1});
    g.BuildHatch(0);
    EXPECT_EQ(g.Hatch.size(), 17u);
    g.BuildHatch(1);
    EXPECT_EQ(g.Hatch.size(), 18u);
    g.BuildHatch(5);
    EXPECT_TRUE(g.Hatch.empty());
}

// An empty part still gets its entry, so the bounds stay indexed by part. Its box is left
// inverted, with the minimum at 1e9 and the maximum at -1e9.
TEST(ColorPageGeometry, BoundsOfEachPart) {
    ColorPage_Geometry g = geometryOf({square(-5, 2, 10), {}}, {1, 1});
    g.ComputePartCenters();
    ASSERT_EQ(g.Part_Min_X.size(), 2u);
    EXPECT_DOUBLE_EQ(g.Part_Min_X[0], -5);
    EXPECT_DOUBLE_EQ(g.Part_Max_Y[0], 12);
    EXPECT_DOUBLE_EQ(g.Part_Min_X[1], 1e9);
    EXPECT_DOUBLE_EQ(g.Part_Max_X[1], -1e9);
}

// Both outlines run along x = 60. The path drawn first stays unmarked, and the later one has its
// points near that line marked as drawn already, so the shared edge is not traced twice.
TEST(ColorPageGeometry, PathOrderPreMarksAndRotatesSharedEdges) {
    ColorPage_Geometry g = geometryOf({square(0, 0, 60), square(60, 0, 60)}, {1, 1});
    g.BuildOutline(-550);
    ASSERT_EQ(g.Path_Order, (std::vector<int>{1, 0}));
    EXPECT_EQ(g.Current_Path, 1);
    const auto& left = g.Paths[0];
    ASSERT_EQ(left.Count, 40);
    int marked = 0;
    for (bool b : left.Drawn) marked += b;
    // The left square has 240 / 6 = 40 points. Eleven lie on x = 60, from y = 0 to 60, and the
    // neighbours (54, 0) and (54, 60) are close enough to count, which makes 13. The path is then
    // rotated to start at the first unmarked point after them, (48, 60), so the marked stretch
    // fills the last 13 places.
    EXPECT_EQ(marked, 13);
    EXPECT_TRUE(same(left.Points[0], {48, 60}));
    EXPECT_FALSE(left.Drawn[0]);
    EXPECT_TRUE(left.Drawn[left.Count - 1]);  // (54, 60), the end of the shared stretch
    EXPECT_TRUE(same(left.Points[left.Count - 1], {54, 60}));
    EXPECT_TRUE(same(left.Points[left.Count - 13], {54, 0}));
    for (bool b : g.Paths[1].Drawn) EXPECT_FALSE(b);
}

TEST(ColorPageGeometry, PathOrderSkipsMasksAndKeepsFullyCoveredPathsAsTheyAre) {
    // Part 1 lies on part 0's outline: fully marked, not rotated. Part 2 is a mask.
    ColorPage_Geometry g = geometryOf({square(0, 0, 60), square(0, 0, 60), square(200, 0, 10), {}}, {1, 1, -2, 1});
    // Only parts 0 and 1 enter the order: the mask and the empty part are left out but keep their
    // places in Paths, so a path's index is still its part's index. A fully marked path has no
    // unmarked point to start from, so it keeps its original start at (0, 0).
    g.BuildOutline(-550);
    ASSERT_EQ(g.Path_Order.size(), 2u);
    const auto& second = g.Paths[g.Path_Order[1]];
    for (bool b : second.Drawn) EXPECT_TRUE(b);
    EXPECT_TRUE(same(second.Points[0], {0, 0}));
    EXPECT_TRUE(g.Paths[2].Drawn.empty());

    ColorPage_Geometry none = geometryOf({square(0, 0, 10)}, {-2});
    none.BuildOutline(-550);
    EXPECT_TRUE(none.Path_Order.empty());
    EXPECT_EQ(none.Current_Path, 1);
}

TEST(ColorPageGeometry, FirstChoiceTiesGoByDistanceThenIndex) {
    // Two apart squares touch nothing: equal scores, so the nearer centroid to the rest place wins.
    const std::vector<CP_Points> apart = {square(-100, 0, 10), square(300, -500, 10)};
    // The centroid (305, -495) is about 59 from the rest place, while (-95, 5) is about 673 away,
    // so part 1 goes first despite its higher index.
    EXPECT_EQ(CP_Order_Paths(apart, {1, 1}, {285, -550}).front(), 1);
    // The same square twice: same score, same distance, lower index first.
    const std::vector<CP_Points> twins = {square(0, 0, 10), square(0, 0, 10)};
    EXPECT_EQ(CP_Order_Paths_Plain(twins, {1, 1}, {285, -550}).front(), 0);
    EXPECT_EQ(CP_Order_Paths(twins, {1, 1}, {285, -550}).front(), 0);
}

// The generator has a fixed seed and relies on unsigned wrap-around; its top 53 bits, divided by 2
// to the 53rd, give a value from 0 up to but not including 1. Each fixture has 1 to 9 overlapping
// squares, about a tenth of them masks.
TEST(ColorPageGeometry, GridOrderingAndMarkingMatchThePlainOnesOnRandomFixtures) {
    uint64_t s = 12345;
    auto rnd = [&] {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(s >> 11) / 9007199254740992.0;
    };
    for (int fixture = 0; fixture < 40; ++fixture) {
        std::vector<CP_Points> parts;
        std::vector<int> refs;
        const int n = 1 + static_cast<int>(rnd() * 9);
        for (int k = 0; k < n; ++k) {
            parts.push_back(square(rnd() * 200 - 100, rnd() * 200 - 100, 10 + rnd() * 80));
            refs.push_back(rnd() < 0.1 ? -2 : 1);
        }
        ColorPage_Geometry fast = geometryOf(parts, refs), plain = geometryOf(parts, refs);
        fast.BuildOutline(-550);
        // The second argument selects the plain way, whose answer the grid must reproduce.
        plain.BuildOutline(-550, true);
        ASSERT_EQ(fast.Path_Order, plain.Path_Order) << "fixture " << fixture;
        for (size_t k = 0; k < parts.size(); ++k) {
            EXPECT_EQ(fast.Paths[k].Drawn, plain.Paths[k].Drawn) << "fixture " << fixture;
            for (size_t i = 0; i < fast.Paths[k].Points.size(); ++i)
                EXPECT_TRUE(same(fast.Paths[k].Points[i], plain.Paths[k].Points[i])) << "fixture " << fixture;
        }
    }
}

}  // namespace

namespace {

// Here the points must match exactly, without the usual tolerance: both ways start from the same
// page data and may differ only in how they look up neighbours.
TEST(ColorPageGeometry, EveryPageBuildsTheSamePathsThroughTheGridAsThePlainWay) {
    for (int page = 1; page <= 49; ++page) {
        ColorPage_Geometry fast, plain;
        fast.BuildPictureGeometry(page, 600, 600);
        plain.BuildPictureGeometry(page, 600, 600);
        fast.BuildOutline(-550);
        plain.BuildOutline(-550, true);
        ASSERT_EQ(fast.Path_Order, plain.Path_Order) << "page " << page;
        ASSERT_EQ(fast.Paths.size(), plain.Paths.size());
        for (size_t k = 0; k < fast.Paths.size(); ++k) {
            const auto& a = fast.Paths[k];
            const auto& b = plain.Paths[k];
            EXPECT_EQ(a.Drawn, b.Drawn) << "page " << page << " path " << k;
            ASSERT_EQ(a.Points.size(), b.Points.size());
            for (size_t i = 0; i < a.Points.size(); ++i)
                ASSERT_TRUE(a.Points[i].x == b.Points[i].x && a.Points[i].y == b.Points[i].y) << "page " << page;
        }
        // A count of exactly n - 2 for every part also shows that no part's outline loses a point
        // as a near repeat of its start.
        ASSERT_EQ(fast.Part_Triangles.size(), fast.Parts.size());
        for (size_t k = 0; k < fast.Parts.size(); ++k)
            EXPECT_EQ(fast.Part_Triangles[k].size(), 3 * (fast.Parts[k].size() - 2)) << "page " << page << " part " << k;
    }
}

}  // namespace
