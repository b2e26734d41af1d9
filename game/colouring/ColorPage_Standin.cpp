/*
 * Builds simple page pictures from ellipses and ribbons and supplies the colours and polygon tests
 * for working with them. A page number becomes raw outlines with a colour per part; these are
 * fitted to the page, and the fitted points then feed the bounds, the fill triangles and the
 * tracing paths. The polygon helpers keep no state and take the outline as an argument, closing it
 * from last point to first. The last functions keep a counter for the whole process and write
 * finished-page progress to the store, using the page order.
 */
#include "game/colouring/ColorPage_Standin.h"

#include <algorithm>
#include <cmath>

using snug::Color4F;
using snug::Vec2;

namespace cp_standin {

namespace {

constexpr float kPi = 3.14159265f;

struct Ellipse_Row {
    float cx, cy, rx, ry;
    int colour;
};

// Points run counterclockwise (y up) from the rightmost one, rounded to tenths, and the first is
// not repeated at the end. The balloon at (-95, 140) with rx 110 starts at (15, 140).
Point_List Ellipse(const Ellipse_Row& e, int points) {
    Point_List out;
    for (int i = 0; i < points; ++i) {
        const float a = 2 * kPi * i / points;
        out.push_back({std::round((e.cx + e.rx * std::cos(a)) * 10) / 10,
                       std::round((e.cy + e.ry * std::sin(a)) * 10) / 10});
    }
    return out;
}

// A closed thin ribbon along a polyline, as a filled ink shape.
Point_List Ribbon(const std::vector<Vec2>& line, float half_width) {
    Point_List left, right;
    for (size_t i = 0; i < line.size(); ++i) {
        // The direction at a point is taken between its two neighbours, which evens out the bends;
        // an end point stands in for its own absent neighbour.
        const Vec2 a = line[i == 0 ? 0 : i - 1], b = line[i + 1 < line.size() ? i + 1 : i];
        Vec2 d = b - a;
        // The lower bound keeps coinciding neighbours from dividing by zero; both sides then fall
        // on the point itself.
        const float len = std::max(d.length(), 1e-3f);
        const Vec2 n(-d.y / len * half_width, d.x / len * half_width);
        left.push_back(line[i] + n);
        right.push_back(line[i] - n);
    }
    // The ring goes out along the left side and back along the right. Without the reversal the
    // closed outline would cross itself.
    std::reverse(right.begin(), right.end());
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

// parts[i] and colours[i] belong together: Build_Paths looks up the colour by part number, so a
// part pushed without a colour would shift the pairs after it. Extras carry no colour.
struct Raw_Page {
    std::vector<Point_List> parts;
    std::vector<int> colours;
    std::vector<Point_List> extras;
};

Raw_Page Raw(int page) {
    Raw_Page raw;
    if (page == 44) {
        const Ellipse_Row balloons[] = {{-95, 140, 110, 160, 113}, {120, 150, 105, 150, 114}};
        for (const auto& b : balloons) {
            raw.parts.push_back(Ellipse(b, 96));
            raw.colours.push_back(b.colour);
        }
        raw.extras.push_back(Ribbon({{-95, -20}, {-80, -120}, {-60, -210}, {-20, -300}}, 2.5f));
        raw.extras.push_back(Ribbon({{120, 0}, {100, -100}, {60, -200}, {-20, -300}}, 2.5f));
        return raw;
    }
    // Every other page: a body, a head and up to two spots, sized and coloured by the page number.
    const float wide = 200 + (page * 37) % 300;
    // `base` lies in 9..128, so the head's base + 1 is at most 129. Page 7 reaches both limits: 7
    // * 17 = 119, giving 128 and 129.
    const int base = (page * 17) % 120 + 9;
    raw.parts.push_back(Ellipse({0, -100, wide, 200, base}, 120));
    raw.colours.push_back(base);
    raw.parts.push_back(Ellipse({0, 200, wide * 0.5f, 100, base + 1}, 80));
    raw.colours.push_back(base + 1);
    if (page % 2 == 0) {
        raw.parts.push_back(Ellipse({-wide * 0.4f, -100, 40, 40, -1}, 24));
        // Build_Paths leaves out only -2, so a spot coloured -1 still gets an outline to trace,
        // while Palette_Colour answers white for it.
        raw.colours.push_back(-1);
    }
    if (page % 3 == 0) {
        const int spot = (base + 2) % 130 == 8 ? 7 : (base + 2) % 130;
        raw.parts.push_back(Ellipse({wide * 0.4f, -120, 50, 60, spot}, 30));
        raw.colours.push_back(spot);
    }
    return raw;
}

// Only the parts are measured, but the extras take the same scale and shift, so the balloon
// strings stay attached.
void Fit(std::vector<Point_List>& parts, std::vector<Point_List>& extras) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const auto& part : parts)
        for (Vec2 p : part) {
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
    // The bounds are still crossed when no part holds a point, and everything stays where it is.
    if (x0 > x1) return;
    const float w = std::max(x1 - x0, 1.0f), h = std::max(y1 - y0, 1.0f);
    // Page 44 measures 430 x 320, so the limit of 1 applies and it is only moved. Page 8 is 992
    // wide and shrinks by 640 / 992, about 0.645.
    const float s = std::min({640 / w, 720 / h, 1.0f});
    const Vec2 c((x0 + x1) / 2, (y0 + y1) / 2);
    for (auto* list : {&parts, &extras})
        for (auto& part : *list)
            for (Vec2& p : part) p = Vec2((p.x - c.x) * s, (p.y - c.y) * s - 35);
}

std::vector<Vec2> Resample(const Point_List& part) {
    if (part.size() < 2) return part;
    Point_List closed = part;
    closed.push_back(part.front());
    std::vector<Vec2> out{closed.front()};
    // `u` is the length walked since the last point made, carried over corners. On a square of
    // side 10 the first edge gives a point at 6 and leaves 4, so the second edge gives points at 2
    // and 8.
    float u = 0;
    for (size_t i = 0; i + 1 < closed.size(); ++i) {
        Vec2 v = closed[i];
        const Vec2 w = closed[i + 1];
        float k = v.distance(w);
        // One edge can yield several points: each new point becomes the start of the remaining
        // edge. The test on `k` keeps a remainder of no length out of the division.
        while (k > 1e-6f && u + k >= 6) {
            const Vec2 p = v + (w - v) * ((6 - u) / k);
            out.push_back(p);
            v = p;
            k = v.distance(w);
            u = 0;
        }
        u += k;
    }
    if (out.size() >= 3 && out.back().distance(out.front()) < 3) out.pop_back();
    return out;
}

// The comparison is strict, so a point exactly 9 units away does not count. An empty list gives
// false, which leaves the first path in the order wholly undrawn.
bool Near_Any(Vec2 p, const std::vector<Vec2>& points) {
    for (Vec2 q : points)
        if ((p - q).lengthSquared() < 81) return true;
    return false;
}

// Paths holds one entry per part, even an empty one, so path, part and colour numbers agree. The
// order is simply the part order, without empty paths and those coloured -2.
void Build_Paths(Page_Picture& pic) {
    for (const auto& part : pic.Parts) {
        OutlinePath path;
        path.Points = Resample(part);
        path.Count = static_cast<int>(path.Points.size());
        pic.Paths.push_back(path);
    }
    for (size_t i = 0; i < pic.Paths.size(); ++i)
        if (!pic.Paths[i].Points.empty() && pic.Ref_Colours[i] != -2) pic.Path_Order.push_back(static_cast<int>(i));
    std::vector<Vec2> earlier;
    for (int index : pic.Path_Order) {
        OutlinePath& path = pic.Paths[index];
        path.Drawn.assign(path.Count, false);
        int set = 0;
        for (int i = 0; i < path.Count; ++i)
            if (Near_Any(path.Points[i], earlier)) path.Drawn[i] = true, ++set;
        if (path.Count > 2 && set > 0 && set < path.Count) {
            // Finds an undrawn point that follows a drawn one and makes it the start, so tracing
            // begins with new line. Drawn flags 1,1,0,0,1 give j = 2 and become 0,0,1,1,1. Points
            // and flags must turn by the same amount to stay matched.
            int j = 0;
            while (j < path.Count && !(!path.Drawn[j] && path.Drawn[(j + path.Count - 1) % path.Count])) ++j;
            if (j > 0 && j < path.Count) {
                std::rotate(path.Points.begin(), path.Points.begin() + j, path.Points.end());
                std::rotate(path.Drawn.begin(), path.Drawn.begin() + j, path.Drawn.end());
            }
        }
        // Added only after the path is marked; otherwise its own points would all count as drawn.
        earlier.insert(earlier.end(), path.Points.begin(), path.Points.end());
    }
}

// Twice the signed area of a, b, c: positive when c lies to the left of the line from a to b, zero
// when the three are in line.
float Cross(Vec2 a, Vec2 b, Vec2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

}  // namespace

Page_Picture Build_Page_Picture(int page, Vec2 detail_size, Vec2 /*rest*/) {
    if (page < 1 || page > 49) page = 1;
    Raw_Page raw = Raw(page);
    Page_Picture pic;
    pic.Parts = raw.parts;
    pic.Extra_Parts = raw.extras;
    pic.Ref_Colours = raw.colours;
    // Must come before the bounds, triangles and paths, since all of them are computed from the
    // fitted points.
    Fit(pic.Parts, pic.Extra_Parts);
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const auto& part : pic.Parts) {
        float a = 1e9f, b = -1e9f, c = 1e9f, d = -1e9f;
        for (Vec2 p : part) a = std::min(a, p.x), b = std::max(b, p.x), c = std::min(c, p.y), d = std::max(d, p.y);
        pic.Part_Min_X.push_back(a), pic.Part_Max_X.push_back(b), pic.Part_Min_Y.push_back(c), pic.Part_Max_Y.push_back(d);
        x0 = std::min(x0, a), x1 = std::max(x1, b), y0 = std::min(y0, c), y1 = std::max(y1, d);
    }
    for (const auto& part : pic.Parts) pic.Part_Triangles.push_back(Triangulate_Polygon(part));
    for (const auto& part : pic.Extra_Parts) pic.Extra_Triangles.push_back(Triangulate_Polygon(part));
    Build_Paths(pic);
    const bool has_detail = page != 5 && page != 11 && page != 14 && page != 30 && page != 33;
    // Without a positive image size the detail fields keep their initial values, and the division
    // below is never reached with zero.
    if (has_detail && detail_size.x > 0 && detail_size.y > 0) {
        pic.Detail_Image = "colorpage_detail_" + std::to_string(page) + ".png";
        pic.Detail_Size = detail_size;
        // Only the width sets the scale: page 44's parts are 430 wide, so an image 860 pixels wide
        // gets 0.5.
        pic.Detail_Scale = (x1 - x0) / detail_size.x;
        pic.Detail_Position = Vec2((x0 + x1) / 2, (y0 + y1) / 2);
    }
    return pic;
}

Color4F Palette_Colour(int index) {
    if (index < 0 || index >= Palette_Size) return Color4F(1, 1, 1, 1);
    struct Fixed { int index, r, g, b; };
    static constexpr Fixed kFixed[] = {{0, 255, 204, 149}, {1, 255, 153, 53}, {3, 53, 177, 255},
                                       {5, 255, 143, 53}, {128, 255, 206, 88}, {129, 228, 235, 245}};
    for (const auto& f : kFixed)
        if (f.index == index) return Color4F(f.r / 255.0f, f.g / 255.0f, f.b / 255.0f, 1);
    // A hue wheel at three lightnesses, then greys.
    if (index >= 120) {
        // Index 120 is black and 127 is 7/9 of white; 128 and 129 never get here because the fixed
        // table answers them.
        const float v = (index - 120) / 9.0f;
        return Color4F(v, v, v, 1);
    }
    // index % 40 chooses the hue and the whole-number index / 40 the lightness: 0.35, 0.60 or
    // 0.85. Index 50 gives hue 1.5 and light 0.60, so r, g, b start as 0.5, 1, 0 and `mix` turns
    // them into 153, 255, 51 out of 255.
    const float hue = (index % 40) / 40.0f * 6, light = 0.35f + 0.25f * (index / 40);
    const float x = 1 - std::fabs(std::fmod(hue, 2.0f) - 1);
    float r = 0, g = 0, b = 0;
    switch (static_cast<int>(hue)) {
        case 0: r = 1, g = x; break;
        case 1: r = x, g = 1; break;
        case 2: g = 1, b = x; break;
        case 3: g = x, b = 1; break;
        case 4: r = x, b = 1; break;
        default: r = 1, b = x; break;
    }
    // Lightness below 0.5 scales the channel towards black; above it the channel moves towards
    // white.
    auto mix = [light](float c) { return std::round((light < 0.5f ? c * light * 2 : c + (1 - c) * (light - 0.5f) * 2) * 255) / 255; };
    return Color4F(mix(r), mix(g), mix(b), 1);
}

bool Point_In_Polygon(Vec2 p, const Point_List& poly) {
    bool inside = false;
    const size_t n = poly.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const Vec2 a = poly[i], b = poly[j];
        // Each edge crossed to the right of p flips the answer. Comparing both ends with the same
        // strict test counts a shared corner once and skips level edges, whose height would be a
        // zero divisor.
        if ((p.y < a.y) != (p.y < b.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) inside = !inside;
    }
    return inside;
}

// The distance has no sign, so a point inside also gets a positive value. An empty outline gives
// 1e9, on which Clamp_Into relies to stop at once.
float Distance_To_Polygon(Vec2 p, const Point_List& poly) {
    float best = 1e9f;
    const size_t n = poly.size();
    for (size_t i = 0; i < n; ++i) {
        const Vec2 a = poly[i], b = poly[(i + 1) % n];
        const Vec2 ab = b - a;
        const float len2 = ab.lengthSquared();
        float t = len2 <= 1e-6f ? 0 : std::clamp((p - a).dot(ab) / len2, 0.0f, 1.0f);
        best = std::min(best, p.distance(a + ab * t));
    }
    return best;
}

// Tries the centre of the bounding box, then a 7 x 7 grid of eighths from the lowest row up, and
// takes the first hit. If nothing hits, the centre comes back although it is outside.
Vec2 Interior_Point(const Point_List& poly) {
    if (poly.empty()) return Vec2();
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (Vec2 p : poly) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    const Vec2 centre((x0 + x1) / 2, (y0 + y1) / 2);
    if (Point_In_Polygon(centre, poly)) return centre;
    for (int i = 1; i <= 7; ++i)
        for (int j = 1; j <= 7; ++j) {
            const Vec2 q(x0 + (x1 - x0) * j / 8, y0 + (y1 - y0) * i / 8);
            if (Point_In_Polygon(q, poly)) return q;
        }
    return centre;
}

// A point outside first moves to the nearest place on the outline. Then, like an inside point too
// near the edge, it is drawn towards `interior` until it has 3.2 units of clearance.
Vec2 Clamp_Into(Vec2 p, const Point_List& poly, Vec2 interior) {
    Vec2 q = p;
    if (!poly.empty() && !Point_In_Polygon(p, poly)) {
        float best = 1e18f;
        for (size_t i = 0; i < poly.size(); ++i) {
            const Vec2 a = poly[i], ab = poly[(i + 1) % poly.size()] - a;
            const float len2 = ab.lengthSquared();
            const float t = len2 <= 1e-6f ? 0 : std::clamp((p - a).dot(ab) / len2, 0.0f, 1.0f);
            const Vec2 c = a + ab * t;
            if ((p - c).lengthSquared() < best) best = (p - c).lengthSquared(), q = c;
        }
    }
    // Six steps of up to 3.2 units bound the work. Moving at a slant gains less clearance per
    // step, so one step is not always enough.
    for (int step = 0; step < 6; ++step) {
        if (Distance_To_Polygon(q, poly) >= 3.2f) break;
        const float d = q.distance(interior);
        if (d <= 0.001f) break;
        const Vec2 next = q + (interior - q) * (std::min(d, 3.2f) / d);
        // On a hollow shape the straight way to `interior` may leave the outline; the last point
        // inside is kept then.
        if (!Point_In_Polygon(next, poly)) break;
        q = next;
    }
    return q;
}

std::vector<std::pair<Vec2, Vec2>> Hatch_Lines(const Point_List& poly) {
    std::vector<std::pair<Vec2, Vec2>> out;
    if (poly.empty()) return out;
    for (Vec2 n : {Vec2(0.7071f, -0.7071f), Vec2(0.7071f, 0.7071f)}) {
        const Vec2 along(-n.y, n.x);
        float lo = 1e9f, hi = -1e9f;
        for (Vec2 p : poly) lo = std::min(lo, p.dot(n)), hi = std::max(hi, p.dot(n));
        // Offsets are multiples of 16 from the page origin, not from the part, so the lines of
        // neighbouring parts continue each other. With lo = -20 the first is -16.
        for (float o = std::ceil(lo / 16) * 16; o < hi; o += 16) {
            std::vector<float> ts;
            for (size_t i = 0; i < poly.size(); ++i) {
                const Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
                const float da = a.dot(n) - o, db = b.dot(n) - o;
                // A corner exactly on the line belongs to the lower side, so crossings come in
                // pairs, and an edge lying along the line is ignored, which keeps da - db from
                // being zero.
                if ((da <= 0 && db > 0) || (db <= 0 && da > 0)) {
                    const Vec2 c = a + (b - a) * (da / (da - db));
                    ts.push_back(c.dot(along));
                }
            }
            std::sort(ts.begin(), ts.end());
            // Sorted crossings alternate between entering and leaving, so each pair spans a piece
            // inside the part, and the gaps of a hollow shape stay bare.
            for (size_t k = 0; k + 1 < ts.size(); k += 2)
                if (ts[k + 1] - ts[k] >= 0.5f) out.push_back({n * o + along * ts[k], n * o + along * ts[k + 1]});
        }
    }
    return out;
}

Point_List Triangulate_Polygon(const Point_List& poly) {
    Point_List pts;
    for (Vec2 p : poly)
        if (pts.empty() || (p - pts.back()).lengthSquared() > 0.25f) pts.push_back(p);
    while (pts.size() > 1 && (pts.back() - pts.front()).lengthSquared() <= 0.25f) pts.pop_back();
    Point_List out;
    const size_t n = pts.size();
    if (n < 3) return out;
    std::vector<size_t> idx(n);
    for (size_t i = 0; i < n; ++i) idx[i] = i;
    double area = 0;
    for (size_t i = 0; i < n; ++i) area += pts[i].x * pts[(i + 1) % n].y - pts[(i + 1) % n].x * pts[i].y;
    // Walking a clockwise outline backwards makes a positive Cross mean a convex corner in the ear
    // search.
    if (area / 2 < 0) std::reverse(idx.begin(), idx.end());
    size_t scans = 0;
    while (idx.size() > 3 && scans < 3 * n * n) {
        ++scans;
        bool found = false;
        const size_t m = idx.size();
        for (size_t j = 0; j < m; ++j) {
            const Vec2 a = pts[idx[(j + m - 1) % m]], b = pts[idx[j]], c = pts[idx[(j + 1) % m]];
            if (Cross(a, b, c) <= 0) continue;
            bool blocked = false;
            // An ear must hold no other remaining corner, not even on its border; accepting both
            // signs makes the test independent of turning direction.
            for (size_t k = 0; k < m && !blocked; ++k) {
                if (k == j || k == (j + 1) % m || k == (j + m - 1) % m) continue;
                const Vec2 p = pts[idx[k]];
                const float s1 = Cross(a, b, p), s2 = Cross(b, c, p), s3 = Cross(c, a, p);
                blocked = (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
            }
            if (blocked) continue;
            out.insert(out.end(), {a, b, c});
            // Cutting the tip leaves a smaller polygon, and the search starts over because its
            // neighbours now have different corners.
            idx.erase(idx.begin() + static_cast<long>(j));
            found = true;
            break;
        }
        if (!found) break;
    }
    // Makes the last triangle when three corners remain, or fans out whatever had no ear. Either
    // way n kept points give n - 2 triangles: 94 for a 96-point balloon.
    for (size_t j = 1; j + 1 < idx.size(); ++j) out.insert(out.end(), {pts[idx[0]], pts[idx[j]], pts[idx[j + 1]]});
    return out;
}

}  // namespace cp_standin

#include "engine/store.h"
#include "game/colouring/ColorPage_Order.h"
#include "game/shell/GameState.h"

namespace cp_standin {

int& Enter_Count() {
    static int count = 0;
    return count;
}

// Asks CP_LevelAtPos instead of reading the table, so its substitution of page 1 counts here too.
// With all 49 pages, page 5 is at position 7.
int Pos_Of_Level(int page) {
    for (int pos = 1; pos <= Total_colorpage_Level; ++pos)
        if (CP_LevelAtPos(pos) == page) return pos;
    return 1;
}

// Uses the page number as given and compares the score with the store alone, leaving the
// best-score cache untouched. The score is flushed before the positions are raised.
int Finish_Update(int page, int score) {
    auto& store = snug::Store::shared();
    const std::string key = "colorpage_Percentage_" + std::to_string(page);
    if (store.getInt(key, 0) < score) store.setInt(key, score);
    store.flush();
    const int pos = Pos_Of_Level(page);
    if (store.getInt("colorpage_COMPLETED_POS", 0) < pos) store.setInt("colorpage_COMPLETED_POS", pos);
    const int unlocked = std::min(pos + 1, Total_colorpage_Level);
    if (store.getInt("colorpage_UNLOCKED_POS", 1) < unlocked) store.setInt("colorpage_UNLOCKED_POS", unlocked);
    if (store.getInt("colorpage_COMPLETED_LEVEL", 0) < page) store.setInt("colorpage_COMPLETED_LEVEL", page);
    store.flush();
    return CP_LevelAtPos(pos > 0 && pos < Total_colorpage_Level ? pos + 1 : 1);
}

}  // namespace cp_standin
