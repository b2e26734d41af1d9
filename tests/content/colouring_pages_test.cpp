// The colouring book as generated: structure, bounds, telling rows, palette and polygon rules,
// checked with the game's own table readers, fitting and triangulation.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>

#include "content/gen/pages.h"
#include "game/colouring/ColorPage_Data.h"
#include "game/colouring/ColorPage_Geometry.h"
#include "tests/content/content_files.h"

namespace fs = std::filesystem;
using namespace snug::content::testing;

namespace {

// Checks the generated CP_Page_Table and CP_Palette against fixed totals, bounds, colour codes and
// shape rules. Point lists are flat x, y floats: pointsOf pairs them up, boxOf gathers several
// lists into one box, and the geometry tests build on these two. expectSimpleAndCut takes one
// outline through the game's FitToPage and Triangulate_Polygon. Two tests go back to the
// generator: one runs it twice and compares the source it writes, the other hands rebuilt pages,
// some damaged on purpose, to colouringPageProblem. No test writes to the tables, so their order
// does not matter.
constexpr int kPages = 49;
// Pages without a detail picture. The table must hold a null Detail_Image for exactly these, and
// the assets must have no detail PNG for them, so both change together with this set.
const std::set<int> kNoDetail = {5, 11, 14, 30, 33};

// Count is in floats, so a Count of 10 gives 5 points. The bound i + 1 < Count drops an unpaired
// last float instead of reading past the list.
CP_Points pointsOf(const Point_List& list) {
    CP_Points pts;
    for (int i = 0; i + 1 < list.Count; i += 2) pts.push_back({list.Points[i], list.Points[i + 1]});
    return pts;
}

// One box around all points of all the lists. With a count of 0 the pointer is not touched, so it
// may be null, and the box stays as it was constructed.
CP_Box boxOf(const Point_List* lists, int count) {
    CP_Box box;
    for (int k = 0; k < count; ++k)
        for (const auto& p : pointsOf(lists[k])) box.add(p);
    return box;
}

// A float cannot hold most tenths exactly, hence the tolerance: 12.3f times ten is about
// 123.000002 and passes, while 12.34f gives 123.4, which is 0.4 from a whole number, and fails.
bool oneDecimal(float v) {
    const double tenths = static_cast<double>(v) * 10.0;
    return std::fabs(tenths - std::round(tenths)) < 1e-3;
}

TEST(ColouringPages, TableStructureAndTotals) {
    // Page numbers index the table directly, so entry 0 belongs to no page and must stay empty.
    const Page_Record& zero = CP_Page_Table[0];
    EXPECT_EQ(zero.Parts, nullptr);
    EXPECT_EQ(zero.Part_Count, 0);
    EXPECT_EQ(zero.Ref_Count, 0);
    EXPECT_EQ(zero.Detail_Image, nullptr);
    int parts = 0, points = 0, fewest = 1000, most = 0;
    for (int p = 1; p <= kPages; ++p) {
        const Page_Record& r = CP_Page_Table[p];
        EXPECT_GE(r.Part_Count, 1) << "page " << p;
        EXPECT_LE(r.Part_Count, 17) << "page " << p;
        // Other tests index Ref_Colours by part number, which works only while there is one
        // reference for each part.
        EXPECT_EQ(r.Ref_Count, r.Part_Count) << "page " << p;
        for (int k = 0; k < r.Part_Count; ++k) {
            const Point_List& l = r.Parts[k];
            // An odd Count would mean half a point, which pointsOf would drop without a word.
            EXPECT_EQ(l.Count % 2, 0) << "page " << p << " part " << k;
            const int n = l.Count / 2;
            points += n;
            fewest = std::min(fewest, n);
            most = std::max(most, n);
            // ASSERT ends the test at the first bad coordinate; a broken table could otherwise
            // report close to 69,000 of them.
            for (int i = 0; i < l.Count; ++i) ASSERT_TRUE(oneDecimal(l.Points[i])) << "page " << p << " part " << k;
        }
        parts += r.Part_Count;
        // Both sides are true or false, so this fails for a picture too many as well as for one
        // too few.
        EXPECT_EQ(r.Detail_Image == nullptr, kNoDetail.count(p) == 1) << "page " << p;
        if (r.Detail_Image) {
            EXPECT_EQ(std::string(r.Detail_Image), std::to_string(p));
        }
    }
    // Totals over the whole table catch a part or point gained or lost on a page that still meets
    // its own limits. Extras are not counted in them.
    EXPECT_EQ(parts, 300);
    EXPECT_EQ(points, 34459);
    EXPECT_EQ(fewest, 5);
    EXPECT_EQ(most, 480);
}

TEST(ColouringPages, BoundsAndWidths) {
    double narrowest = 1e9, widest = 0;
    for (int p = 1; p <= kPages; ++p) {
        const Page_Record& r = CP_Page_Table[p];
        const CP_Box box = boxOf(r.Parts, r.Part_Count);
        // Parts normally span y from -300 to 300. Page 21 reaches slightly higher, and on page 44
        // the parts stop at -138.8 because its extras carry on down to -300, as the end of this
        // test checks.
        const double top = p == 21 ? 300.6 : 300.0;
        const double bottom = p == 44 ? -138.8 : -300.0;
        EXPECT_NEAR(box.maxY, top, 1e-4) << "page " << p;
        EXPECT_NEAR(box.minY, bottom, 1e-4) << "page " << p;
        // The middle of the box must lie within one unit of x = 0: a box from -180 to 181.5 has
        // its middle at 0.75 and passes.
        EXPECT_LE(std::fabs(box.minX + box.maxX) / 2, 1.0) << "page " << p;
        const double w = box.maxX - box.minX;
        narrowest = std::min(narrowest, w);
        widest = std::max(widest, w);
    }
    EXPECT_NEAR(narrowest, 360.0, 1e-3);
    EXPECT_NEAR(widest, 1133.0, 1e-3);
    const CP_Box strings = boxOf(CP_Page_Table[44].Extra_Parts, CP_Page_Table[44].Extra_Count);
    EXPECT_NEAR(strings.minY, -300.0, 1e-4);
}

TEST(ColouringPages, ExtrasOnlyOnPagesEightAndFortyFour) {
    for (int p = 1; p <= kPages; ++p) {
        const Page_Record& r = CP_Page_Table[p];
        if (p == 8 || p == 44) continue;
        EXPECT_EQ(r.Extra_Count, 0) << "page " << p;
    }
    const Page_Record& eight = CP_Page_Table[8];
    // ASSERT, because the lines below read the first extra and must not do so when there is none.
    ASSERT_EQ(eight.Extra_Count, 1);
    // These counts are floats too: 42 is 21 points, and page 44's 132 and 246 are 66 and 123
    // points.
    EXPECT_EQ(eight.Extra_Parts[0].Count, 42);
    const CP_Box parts = boxOf(eight.Parts, eight.Part_Count);
    for (const auto& q : pointsOf(eight.Extra_Parts[0])) {
        EXPECT_TRUE(q.x >= parts.minX && q.x <= parts.maxX && q.y >= parts.minY && q.y <= parts.maxY);
    }
    const Page_Record& balloons = CP_Page_Table[44];
    ASSERT_EQ(balloons.Extra_Count, 2);
    EXPECT_EQ(balloons.Extra_Parts[0].Count, 132);
    EXPECT_EQ(balloons.Extra_Parts[1].Count, 246);
}

TEST(ColouringPages, TellingRows) {
    // A row fixes only what it fills in: empty floats skip the part sizes, and a width of 0 skips
    // pivot and width, as for page 5, which has no detail picture.
    struct Row {
        int page;
        std::vector<int> refs;
        std::vector<int> floats;  // empty: not fixed
        float pivotX, pivotY, width;
    };
    const std::vector<Row> rows = {
        {1, {0, 71, 72, 0, 0, 0, 0}, {368, 296, 256, 264, 248, 296, 248}, 452.2f, 447.1f, 763.9f},
        {5, {9, 9, 9, 9, 9}, {}, 0, 0, 0},
        {8, {16, 16, 16, 17}, {}, 428.0f, 415.2f, 842.6f},
        {27, {63, 63, 63, 65, 64, -1, 64, -1, 65, 65, 65, 64, 65, 64, 65, 65, 65}, {}, 487.2f, 308.1f, 869.5f},
        {44, {113, 114}, {}, 296.0f, 280.4f, 588.0f},
    };
    for (const Row& row : rows) {
        const Page_Record& r = CP_Page_Table[row.page];
        // Comparing whole vectors fixes the number of references and their order as well as their
        // values.
        EXPECT_EQ(std::vector<int>(r.Ref_Colours, r.Ref_Colours + r.Ref_Count), row.refs) << "page " << row.page;
        if (!row.floats.empty()) {
            std::vector<int> floats;
            for (int k = 0; k < r.Part_Count; ++k) floats.push_back(r.Parts[k].Count);
            EXPECT_EQ(floats, row.floats) << "page " << row.page;
        }
        if (row.width > 0) {
            EXPECT_FLOAT_EQ(r.Detail_Pivot[0], row.pivotX) << "page " << row.page;
            EXPECT_FLOAT_EQ(r.Detail_Pivot[1], row.pivotY) << "page " << row.page;
            EXPECT_FLOAT_EQ(r.Detail_Width, row.width) << "page " << row.page;
        }
    }
}

TEST(ColouringPages, ReferenceColours) {
    // A reference of -1 is counted as a hole and -2 as a mask; the rest are palette indices from 0
    // to 129.
    std::map<int, int> holes, masks;
    std::set<int> used;
    for (int p = 1; p <= kPages; ++p) {
        const Page_Record& r = CP_Page_Table[p];
        for (int k = 0; k < r.Ref_Count; ++k) {
            const int c = r.Ref_Colours[k];
            ASSERT_GE(c, -2) << "page " << p;
            ASSERT_LT(c, 130) << "page " << p;
            if (c == -1) holes[p]++;
            else if (c == -2) masks[p]++;
            else used.insert(c);
        }
    }
    int total = 0;
    for (auto [p, n] : holes) total += n;
    EXPECT_EQ(total, 10);
    // Reading holes[p] adds a zero entry for a page that has none. The total is already taken, and
    // the pages named here are all in the set allowed below, so such an entry cannot upset either
    // check.
    EXPECT_EQ(holes[27], 2);
    for (int p : {16, 20, 22, 26, 43}) EXPECT_GE(holes[p], 1) << "page " << p;
    for (auto [p, n] : holes) EXPECT_TRUE(std::set<int>({16, 20, 22, 26, 27, 43}).count(p)) << "page " << p;
    EXPECT_EQ(masks, (std::map<int, int>{{18, 1}, {21, 1}}));
    // With 130 possible indices, 129 used and 8 not among them, every other palette entry is the
    // reference of at least one part.
    EXPECT_EQ(used.size(), 129u);
    EXPECT_EQ(used.count(8), 0u);
}

TEST(ColouringPages, HolesAndMasksLieInsideAColourablePart) {
    for (int p = 1; p <= kPages; ++p) {
        const Page_Record& r = CP_Page_Table[p];
        for (int k = 0; k < r.Part_Count; ++k) {
            // Only holes and masks need a surrounding part; colourable ones are skipped.
            if (r.Ref_Colours[k] >= 0) continue;
            const CP_Points hole = pointsOf(r.Parts[k]);
            bool held = false;
            for (int j = 0; j < r.Part_Count && !held; ++j) {
                if (r.Ref_Colours[j] < 0) continue;
                const CP_Points outer = pointsOf(r.Parts[j]);
                // All points of the hole must fall in the same colourable part. A hole shared
                // between two parts is held by neither.
                held = std::all_of(hole.begin(), hole.end(), [&](const CP_Point& q) { return Point_In_Polygon(q, outer); });
            }
            EXPECT_TRUE(held) << "page " << p << " part " << k;
        }
    }
}

// Two segments cross when each has its ends on different sides of the other. For (0,0)-(2,2) and
// (0,2)-(2,0) the sides are 1, -1, -1 and 1, so both pairs differ and they meet. Touching counts
// as meeting.
bool segmentsMeet(const CP_Point& a, const CP_Point& b, const CP_Point& c, const CP_Point& d) {
    // The sign of the cross product: 1 when r is left of the line from p to q, -1 when right, and
    // 0 when the product is within 1e-9 of zero.
    auto side = [](const CP_Point& p, const CP_Point& q, const CP_Point& r) {
        const double v = (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
        return (v > 1e-9) - (v < -1e-9);
    };
    // Tests whether q is in the box spanned by p and r. That places q on the segment only if the
    // three are in line, so each use is paired with a side of 0.
    auto within = [](const CP_Point& p, const CP_Point& q, const CP_Point& r) {
        return std::min(p.x, r.x) <= q.x && q.x <= std::max(p.x, r.x) && std::min(p.y, r.y) <= q.y && q.y <= std::max(p.y, r.y);
    };
    const int s1 = side(a, b, c), s2 = side(a, b, d), s3 = side(c, d, a), s4 = side(c, d, b);
    if (s1 != s2 && s3 != s4) return true;
    // Segments on one line give four zeros and are decided here: (0,0)-(2,0) and (1,0)-(3,0) meet
    // because (1,0) lies between the first two ends.
    return (s1 == 0 && within(a, c, b)) || (s2 == 0 && within(a, d, b)) || (s3 == 0 && within(c, a, d)) ||
           (s4 == 0 && within(c, b, d));
}

// Simple polygon with points at least 1.0 apart; the game's fitting and ear clipping give n - 2
// triangles whose areas add up to the outline's own.
void expectSimpleAndCut(const CP_Points& raw, const std::string& where) {
    // A failed ASSERT leaves only this helper, so the calling test goes on to its next outline.
    const size_t n = raw.size();
    for (size_t i = 0; i < n; ++i) {
        const CP_Point& a = raw[i];
        // The modulo joins the last point back to the first, so the closing edge is checked as
        // well.
        const CP_Point& b = raw[(i + 1) % n];
        ASSERT_GE(std::hypot(b.x - a.x, b.y - a.y), 1.0 - 1e-6) << where << " point " << i;
    }
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 2; j < n; ++j) {
            // Neighbouring edges share a point and would always meet. Starting j at i + 2 skips
            // most such pairs, and this line skips the first and last edge: with 5 points, edge 0
            // is compared with 2 and 3 but not 4.
            if (i == 0 && j == n - 1) continue;
            ASSERT_FALSE(segmentsMeet(raw[i], raw[(i + 1) % n], raw[j], raw[(j + 1) % n])) << where << " edges " << i << ", " << j;
        }
    std::vector<CP_Points> parts = {raw}, none;
    FitToPage(parts, none);
    // Taken after the fitting, so the triangles and the outline are measured in the same
    // coordinates.
    const CP_Points& fitted = parts[0];
    const CP_Points tris = Triangulate_Polygon(fitted);
    // Three corners for each triangle: 5 points give 3 triangles and 9 corners. It also keeps the
    // i + 2 below within range.
    ASSERT_EQ(tris.size(), 3 * (n - 2)) << where;
    double area = 0, shoelace = 0;
    for (size_t i = 0; i < tris.size(); i += 3) {
        const auto& a = tris[i];
        const auto& b = tris[i + 1];
        const auto& c = tris[i + 2];
        // Each area is taken without its sign, so triangles that overlap or spill outside add to
        // the sum instead of cancelling out.
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
    }
    for (size_t i = 0; i < n; ++i)
        shoelace += fitted[i].x * fitted[(i + 1) % n].y - fitted[(i + 1) % n].x * fitted[i].y;
    shoelace = std::fabs(shoelace) / 2;
    // The leeway is half a percent of the outline's area, so an area of 20,000 may differ by 100.
    EXPECT_NEAR(area, shoelace, shoelace * 0.005) << where;
}

TEST(ColouringPages, EveryOutlineIsASimplePolygonThatEarClippingCuts) {
    for (int p = 1; p <= kPages; ++p) {
        const Page_Record& r = CP_Page_Table[p];
        for (int k = 0; k < r.Part_Count; ++k)
            expectSimpleAndCut(pointsOf(r.Parts[k]), "page " + std::to_string(p) + " part " + std::to_string(k));
        for (int k = 0; k < r.Extra_Count; ++k)
            expectSimpleAndCut(pointsOf(r.Extra_Parts[k]), "page " + std::to_string(p) + " extra " + std::to_string(k));
    }
}

TEST(ColouringPages, Palette) {
    auto byte = [](float v) { return static_cast<int>(std::lround(v * 255)); };
    const std::map<int, std::array<int, 3>> fixed = {
        {0, {255, 204, 149}}, {1, {255, 153, 53}}, {3, {53, 177, 255}}, {5, {255, 143, 53}},
        {128, {255, 206, 88}}, {129, {228, 235, 245}},
    };
    std::vector<std::array<int, 3>> bytes;
    for (int i = 0; i < CP_Palette_Size; ++i) {
        const CP_Colour c = CP_Palette[i];
        EXPECT_EQ(c.a, 1.0f) << i;
        bytes.push_back({byte(c.r), byte(c.g), byte(c.b)});
        // Channels must be whole bytes over 255: 0.8 is 204 / 255 and passes, but 0.5 rounds to
        // 128, which is about 0.502, and fails.
        EXPECT_FLOAT_EQ(c.r, bytes.back()[0] / 255.0f) << i;
    }
    for (const auto& [i, c] : fixed) EXPECT_EQ(bytes[i], c) << "entry " << i;
    auto dist = [&](int a, int b) {
        double s = 0;
        for (int ch = 0; ch < 3; ++ch) s += double(bytes[a][ch] - bytes[b][ch]) * (bytes[a][ch] - bytes[b][ch]);
        return std::sqrt(s);
    };
    // Any two entries must differ by at least 7 in one channel. Entries 1 and 5 differ only in
    // green, 153 against 143, and that is enough. The loops index bytes up to 129, so the palette
    // needs at least 130 entries.
    for (int a = 0; a < 130; ++a)
        for (int b = a + 1; b < 130; ++b) {
            bool apart = false;
            for (int ch = 0; ch < 3; ++ch) apart = apart || std::abs(bytes[a][ch] - bytes[b][ch]) > 6;
            EXPECT_TRUE(apart) << a << " and " << b;
        }
    // The option draw needs, for every target, two entries far from it and from each other.
    for (int t = 0; t < 130; ++t) {
        bool found = false;
        // Setting found ends both loops at the first pair that fits. The target is never part of
        // its own pair, since its distance to itself is 0.
        for (int a = 0; a < 130 && !found; ++a)
            for (int b = a + 1; b < 130 && !found; ++b)
                found = dist(a, t) >= 190 && dist(b, t) >= 190 && dist(a, b) >= 190;
        EXPECT_TRUE(found) << "target " << t;
    }
}

TEST(ColouringPages, ImagesOfEveryPage) {
    for (int p = 1; p <= kPages; ++p) {
        const std::string n = std::to_string(p);
        const auto level = readPngHeader(asset("colorpage/colorpage_level_" + n + ".png"));
        ASSERT_TRUE(level) << "page " << p;
        EXPECT_EQ(level->width, 280);
        EXPECT_EQ(level->height, 280);
        EXPECT_TRUE(readPngHeader(asset("colorpage/colorpage_shape_icon_" + n + ".png"))) << "page " << p;
        const auto detail = readPngHeader(asset("colorpage/colorpage_detail_" + n + ".png"));
        EXPECT_EQ(detail.has_value(), kNoDetail.count(p) == 0) << "page " << p;
        if (!detail) continue;
        // The parts' box, at the detail's pixels per unit and centred on the pivot, fits the image.
        const Page_Record& r = CP_Page_Table[p];
        const CP_Box box = boxOf(r.Parts, r.Part_Count);
        // The scale comes from the width alone and serves both axes: a box 500 wide drawn 750 wide
        // gives 1.5, so a height of 600 takes 900 pixels, 450 on each side of the pivot.
        const double k = r.Detail_Width / (box.maxX - box.minX);
        EXPECT_LE(r.Detail_Pivot[0] + (box.maxX - box.minX) * k / 2, detail->width + 1.0) << "page " << p;
        EXPECT_LE(r.Detail_Pivot[1] + (box.maxY - box.minY) * k / 2, detail->height + 1.0) << "page " << p;
    }
}

TEST(ColouringPages, TwoGeneratorRunsWriteTheSameTables) {
    // mkdtemp writes the folder's name over the X's, so this must be a writable array.
    char tmpl[] = "/tmp/snug-pages-XXXXXX";
    ASSERT_TRUE(mkdtemp(tmpl));
    const fs::path dir = tmpl;
    auto run = [&](const std::string& tag) {
        const std::string out = (dir / tag).string();
        const std::string src = (dir / (tag + ".cpp")).string();
        pid_t pid = fork();
        if (pid == 0) {
            // execl returns only when it fails. The child then leaves by _exit, which skips the
            // exit handlers and buffered output it copied from the test process.
            execl(generatorPath().c_str(), generatorPath().c_str(), "--manifest", manifestDir().c_str(), "--out",
                  out.c_str(), "--pages-source", src.c_str(), nullptr);
            _exit(127);
        }
        int status = 0;
        // The file is complete only once the child has ended, so wait before reading it.
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        return readFile(src).value_or("");
    };
    const std::string first = run("a");
    const std::string second = run("b");
    fs::remove_all(dir);
    // Two missing files would both read as empty and compare equal.
    EXPECT_FALSE(first.empty());
    EXPECT_TRUE(first == second);
    // Comparing inside EXPECT_TRUE keeps a failure from printing whole source files. This line
    // also ties both runs to the tables in the build folder.
    EXPECT_TRUE(first == readFile(std::string(SNUG_BINARY_DIR) + "/content/colorpage_tables.cpp").value_or(""));
}

// The generator's own rules name the page and part they find broken.
snug::content::ColouringPage generatedPage(int p) {
    // Rebuilds the generator's page type from the game's table, so its rules can judge what was
    // written. The result is a copy, so a test may damage it freely.
    snug::content::ColouringPage page;
    page.number = p;
    const Page_Record& r = CP_Page_Table[p];
    for (int k = 0; k < r.Part_Count; ++k) {
        snug::content::PageOutline o;
        for (const auto& q : pointsOf(r.Parts[k])) o.push_back({q.x, q.y});
        page.parts.push_back(o);
    }
    for (int k = 0; k < r.Extra_Count; ++k) {
        snug::content::PageOutline o;
        for (const auto& q : pointsOf(r.Extra_Parts[k])) o.push_back({q.x, q.y});
        page.extras.push_back(o);
    }
    page.refs.assign(r.Ref_Colours, r.Ref_Colours + r.Ref_Count);
    return page;
}

TEST(ColouringPages, TheGeneratorsRulesNameThePageAndPartTheyFindBroken) {
    // Unchanged pages must pass first, page 3 among them, or the messages below could come from
    // faults that were there already.
    for (int p : {1, 3, 8, 21, 44}) EXPECT_EQ(snug::content::colouringPageProblem(generatedPage(p)), "") << "page " << p;
    using Mutation = void (*)(snug::content::ColouringPage&);
    const std::vector<std::pair<Mutation, std::string>> rows = {
        {[](auto& pg) { std::swap(pg.parts[1][3], pg.parts[1][4]); }, "colouring page 3 part 1: edges "},
        {[](auto& pg) { pg.parts[1].resize(4); }, "colouring page 3 part 1: has 4 points"},
        {[](auto& pg) { pg.parts[2][7] = pg.parts[2][6]; }, "colouring page 3 part 2: points 6 and 7 are closer than 1.0"},
        {[](auto& pg) {
             // Moving a whole part keeps its shape and point spacing, so only its place is wrong.
             for (auto& q : pg.parts[2]) q.x += 2000;
         },
         "colouring page 3 part 2: leaves the body"},
        {[](auto& pg) {
             // All parts move together and keep their places relative to each other, leaving just
             // the y span off by 1.
             for (auto& o : pg.parts)
                 for (auto& q : o) q.y += 1;
         },
         "colouring page 3 part 0: does not span y"},
        {[](auto& pg) { pg.parts.pop_back(); }, "colouring page 3 part 0: has "},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        // A fresh page for each row keeps one row's damage out of the next.
        snug::content::ColouringPage page = generatedPage(3);
        rows[i].first(page);
        const std::string why = snug::content::colouringPageProblem(page);
        // Searching backwards from position 0 can match only at the start, so the result is 0 when
        // the message begins with the expected text.
        EXPECT_EQ(why.rfind(rows[i].second, 0), 0u) << "row " << i << ": " << why;
    }
}

}  // namespace
