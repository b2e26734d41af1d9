/*
 * Turns the point lists of a colouring page into what the page draws and traces: fitted regions,
 * triangles, ordered outline paths and hatch lines. BuildPictureGeometry reads a page record and
 * hands it to LoadParts, which fits, places and triangulates the regions and resets the tracing
 * state. BuildOutline and ComputePartCenters work from the fitted Parts, so they have to run after
 * LoadParts. A region number indexes Parts, Part_Triangles, Paths and the bounds lists alike,
 * while Path_Order holds region numbers in tracing order. ClampToRegion keeps a cache for one
 * region, which LoadParts empties.
 */
#include "game/colouring/ColorPage_Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "game/colouring/ColorPage_Data.h"

namespace {

// Stays squared to spare a square root, so limits compared with it must be squared too: 0.25 means
// half a unit.
double dist2(const CP_Point& a, const CP_Point& b) {
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// Twice the signed area of triangle o-a-b: positive when the turn is counter-clockwise with y up,
// zero when the points lie on one line.
double cross(const CP_Point& o, const CP_Point& a, const CP_Point& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Nearest point of segment a-b to p; a segment of squared length up to 1e-6 is its start point.
CP_Point nearestOnSegment(const CP_Point& p, const CP_Point& a, const CP_Point& b) {
    const double ex = b.x - a.x;
    const double ey = b.y - a.y;
    const double len2 = ex * ex + ey * ey;
    if (len2 <= 1e-6) return a;
    // Clamping keeps the result on the segment; a point beyond b gives t above 1 and so yields b
    // itself.
    const double t = std::clamp(((p.x - a.x) * ex + (p.y - a.y) * ey) / len2, 0.0, 1.0);
    return {a.x + ex * t, a.y + ey * t};
}

// This is the mean of the points, not the centre of the area, so densely sampled stretches pull it
// towards them.
CP_Point centroid(const CP_Points& pts) {
    CP_Point c;
    for (const auto& p : pts) {
        c.x += p.x;
        c.y += p.y;
    }
    if (!pts.empty()) {
        c.x /= static_cast<double>(pts.size());
        c.y /= static_cast<double>(pts.size());
    }
    return c;
}

bool anyNear(const CP_Point& p, const CP_Points& other) {
    for (const auto& q : other)
        if (dist2(p, q) < CP_Near_Squared) return true;
    return false;
}

bool pathsTouch(const CP_Points& a, const CP_Points& b) {
    for (const auto& p : a)
        if (anyNear(p, b)) return true;
    return false;
}

// Score of a later choice from its marks: 1 when none or all are marked, else the number of
// unmarked points whose predecessor is marked (the stretches still to draw), at least 1.
int markScore(const std::vector<bool>& marks) {
    const size_t n = marks.size();
    size_t set = 0;
    for (bool b : marks) set += b;
    if (set == 0 || set == n) return 1;
    int starts = 0;
    // The index wraps because the path is closed. Marks 1,1,0,0,1,0 give 2: the gaps start at
    // indices 2 and 5.
    for (size_t i = 0; i < n; ++i)
        if (!marks[i] && marks[(i + n - 1) % n]) ++starts;
    return std::max(starts, 1);
}

// A path with no entry in `refs` counts as reference 0 and is traceable; -2 takes a region out of
// the tracing.
bool traceable(const std::vector<CP_Points>& paths, const std::vector<int>& refs, size_t i) {
    const int ref = i < refs.size() ? refs[i] : 0;
    return !paths[i].empty() && ref != -2;
}

// Picks the smallest score, then the smaller squared distance to `ref`, then the lower index.
struct Choice {
    int index = -1;
    int score = 0;
    double d2 = 0;
    void offer(int i, int s, double d) {
        // The comparisons are strict, so on a full tie the earlier offer stays. The lower index
        // wins only because callers offer in ascending order.
        if (index < 0 || s < score || (s == score && d < d2)) {
            index = i;
            score = s;
            d2 = d;
        }
    }
};

// Points bucketed by 9-unit cells: every point within 9 of a query lies in the 3 x 3 cells around
// the query's cell, and each candidate is still tested with the same squared distance.
class NearGrid {
public:
    void add(const CP_Points& pts) {
        for (const auto& p : pts) cells_[key(cellOf(p.x), cellOf(p.y))].push_back(p);
    }
    bool near(const CP_Point& p) const {
        const long cx = cellOf(p.x);
        const long cy = cellOf(p.y);
        for (long dy = -1; dy <= 1; ++dy)
            for (long dx = -1; dx <= 1; ++dx) {
                auto it = cells_.find(key(cx + dx, cy + dy));
                if (it == cells_.end()) continue;
                for (const auto& q : it->second)
                    if (dist2(p, q) < CP_Near_Squared) return true;
            }
        return false;
    }

private:
    // floor keeps the cells 9 wide across zero: -0.5 falls in cell -1, while a plain cast would
    // put it in cell 0 together with 0.5. The cell width must not be smaller than the near
    // distance, or the 3 x 3 search would miss points.
    static long cellOf(double v) { return static_cast<long>(std::floor(v / 9.0)); }
    // x takes the upper 32 bits and y the lower; the mask keeps the sign bits of a negative y out
    // of x's half.
    static long long key(long x, long y) { return (static_cast<long long>(x) << 32) ^ (y & 0xffffffffLL); }
    std::unordered_map<long long, CP_Points> cells_;
};

}  // namespace

void CP_Box::add(const CP_Point& p) {
    // The first point sets all four limits, so their earlier values never enter a comparison.
    if (empty) {
        minX = maxX = p.x;
        minY = maxY = p.y;
        empty = false;
        return;
    }
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
}

CP_Box Bounds_Of(const std::vector<CP_Points>& lists) {
    CP_Box box;
    for (const auto& l : lists)
        for (const auto& p : l) box.add(p);
    return box;
}

// The parts alone decide the scale and centre, and the extras get the same transform so that they
// stay aligned with them.
void FitToPage(std::vector<CP_Points>& parts, std::vector<CP_Points>& extras) {
    const CP_Box box = Bounds_Of(parts);
    if (box.empty) return;
    // The lower limit of 1 avoids a division by zero when the parts form a straight line or a
    // single point.
    const double w = std::max(box.maxX - box.minX, 1.0);
    const double h = std::max(box.maxY - box.minY, 1.0);
    const CP_Point c = box.centre();
    // One scale for both axes keeps the proportions, and the 1.0 means that small pictures are
    // never enlarged. A 1280 x 720 picture gets min(0.5, 1, 1) = 0.5, and its centre lands at (0,
    // -35).
    const double s = std::min({640.0 / w, 720.0 / h, 1.0});
    auto fit = [&](std::vector<CP_Points>& lists) {
        for (auto& l : lists)
            for (auto& p : l) p = {(p.x - c.x) * s, (p.y - c.y) * s - 35.0};
    };
    fit(parts);
    fit(extras);
}

CP_Detail_Placement Place_Detail(const CP_Box& box, double imageW, double imageH, double pivotX, double pivotY,
                                 double detailWidth) {
    CP_Detail_Placement out;
    if (box.empty || detailWidth <= 0) return out;
    out.scale = (box.maxX - box.minX) / detailWidth;
    const CP_Point c = box.centre();
    // Taken as the image's centre, this position puts the pivot on the centre of the box. pivotY
    // counts down from the top, hence the opposite sign. With scale 0.5, an 800-wide image and
    // pivotX 300, the offset is 0.5 x (400 - 300) = 50 to the right.
    out.position = {c.x + out.scale * (imageW / 2 - pivotX), c.y + out.scale * (pivotY - imageH / 2)};
    return out;
}

// Cuts off one convex corner at a time and returns three points per triangle. Each cut removes one
// corner, so n remaining points always give n - 2 triangles.
CP_Points Triangulate_Polygon(const CP_Points& outline) {
    CP_Points pts;
    // Points within half a unit of the last kept one are dropped, also across the closing seam,
    // because they would form corners with almost no area.
    for (const auto& p : outline)
        if (pts.empty() || dist2(p, pts.back()) > 0.25) pts.push_back(p);
    while (pts.size() > 1 && dist2(pts.back(), pts.front()) <= 0.25) pts.pop_back();
    CP_Points tris;
    const size_t n = pts.size();
    if (n < 3) return tris;

    std::vector<size_t> idx(n);
    for (size_t i = 0; i < n; ++i) idx[i] = i;
    double area2 = 0;
    for (size_t i = 0; i < n; ++i) {
        const auto& a = pts[i];
        const auto& b = pts[(i + 1) % n];
        area2 += a.x * b.y - b.x * a.y;
    }
    // The corner test below expects counter-clockwise order, so a clockwise outline, which has a
    // negative area, is walked backwards.
    if (area2 / 2 < 0) std::reverse(idx.begin(), idx.end());

    auto inside = [&](const CP_Point& p, const CP_Point& a, const CP_Point& b, const CP_Point& c) {
        const double d1 = cross(a, b, p);
        const double d2 = cross(b, c, p);
        const double d3 = cross(c, a, p);
        return (d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0);
    };
    const size_t maxScans = 3 * n * n;
    size_t scans = 0;
    while (idx.size() > 3 && scans < maxScans) {
        ++scans;
        bool cut = false;
        const size_t m = idx.size();
        for (size_t j = 0; j < m; ++j) {
            const CP_Point& prev = pts[idx[(j + m - 1) % m]];
            const CP_Point& cur = pts[idx[j]];
            const CP_Point& next = pts[idx[(j + 1) % m]];
            // A reflex or flat corner cannot be cut off: its triangle would lie outside the
            // outline or have no area.
            if (cross(prev, cur, next) <= 0) continue;
            bool blocked = false;
            for (size_t k = 0; k < m && !blocked; ++k) {
                if (k == j || k == (j + m - 1) % m || k == (j + 1) % m) continue;
                // Another corner inside or on the edge of this triangle blocks the cut, since the
                // triangle would then cover ground beyond the outline.
                blocked = inside(pts[idx[k]], prev, cur, next);
            }
            if (blocked) continue;
            tris.insert(tris.end(), {prev, cur, next});
            idx.erase(idx.begin() + static_cast<long>(j));
            cut = true;
            break;
        }
        // With no corner left to cut, another scan would find the same, so the loop ends and the
        // rest goes to the fan below.
        if (!cut) break;
    }
    // Normally three corners remain and give the last triangle. If the loop ended early, the
    // remaining ones are fanned out from the first.
    for (size_t j = 1; j + 1 < idx.size(); ++j) tris.insert(tris.end(), {pts[idx[0]], pts[idx[j]], pts[idx[j + 1]]});
    return tris;
}

// Walks the closed outline and puts a point after every `step` units of length, measured along the
// edges. `step` must be above zero, because the inner loop advances by it. Fewer than two points
// are returned as they are.
CP_Points Resample_Outline(const CP_Points& outline, double step) {
    if (outline.size() < 2) return outline;
    CP_Points closed = outline;
    closed.push_back(outline.front());
    CP_Points out{closed.front()};
    CP_Point v = closed.front();
    // `u` is the length walked since the last point put out, and it carries over corners. On a
    // square of side 10 with step 4, points fall at 4 and 8, 2 units are left over, and the next
    // point lies 2 units into the second side.
    double u = 0;
    for (size_t i = 1; i < closed.size(); ++i) {
        const CP_Point w = closed[i];
        double k = std::sqrt(dist2(v, w));
        while (k > 1e-6 && u + k >= step) {
            const double t = (step - u) / k;
            v = {v.x + (w.x - v.x) * t, v.y + (w.y - v.y) * t};
            out.push_back(v);
            k = std::sqrt(dist2(v, w));
            u = 0;
        }
        u += k;
        v = w;
    }
    // A last point less than half a step from the first is dropped, so the ends do not crowd where
    // the path closes.
    if (out.size() >= 3 && std::sqrt(dist2(out.back(), out.front())) < step / 2) out.pop_back();
    return out;
}

bool Point_In_Polygon(const CP_Point& p, const CP_Points& outline) {
    bool in = false;
    const size_t n = outline.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const CP_Point& a = outline[i];
        const CP_Point& b = outline[j];
        // Counts the edges crossed by a ray going right; an odd count means inside. Using the same
        // strict test for both ends counts a shared corner once and skips horizontal edges, so the
        // division never meets a zero height.
        if ((p.y < a.y) != (p.y < b.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) in = !in;
    }
    return in;
}

// An empty outline gives back `p` itself, which is why Distance_To_Polygon tests for that case
// first instead of reporting 0.
CP_Point Nearest_Point_On_Polygon(const CP_Point& p, const CP_Points& outline) {
    CP_Point best = p;
    double bestD2 = std::numeric_limits<double>::infinity();
    const size_t n = outline.size();
    for (size_t i = 0; i < n; ++i) {
        const CP_Point q = nearestOnSegment(p, outline[i], outline[(i + 1) % n]);
        const double d = dist2(p, q);
        if (d < bestD2) {
            bestD2 = d;
            best = q;
        }
    }
    return best;
}

double Distance_To_Polygon(const CP_Point& p, const CP_Points& outline) {
    if (outline.empty()) return 1e9;
    return std::sqrt(dist2(p, Nearest_Point_On_Polygon(p, outline)));
}

// ---- Tracing order ---------------------------------------------------------------------------------

std::vector<int> CP_Order_Paths_Plain(const std::vector<CP_Points>& paths, const std::vector<int>& refs, CP_Point rest) {
    const size_t n = paths.size();
    std::vector<int> order;
    std::vector<bool> chosen(n, false);
    // First choice: the path touching the fewest others, nearest the pen's rest place.
    Choice first;
    for (size_t i = 0; i < n; ++i) {
        if (!traceable(paths, refs, i)) continue;
        int touching = 0;
        for (size_t j = 0; j < n; ++j)
            if (j != i && traceable(paths, refs, j) && pathsTouch(paths[i], paths[j])) ++touching;
        // The smallest score wins, so a path that touches more of the others comes first: among 5
        // paths, touching 3 scores 2 and beats touching 1, which scores 4. Distance to the rest
        // place settles ties.
        first.offer(static_cast<int>(i), static_cast<int>(n) - touching, dist2(centroid(paths[i]), rest));
    }
    if (first.index < 0) return order;
    order.push_back(first.index);
    chosen[first.index] = true;
    for (;;) {
        // Later ties go to the path nearest the one just chosen, which keeps the pen's travel
        // short.
        const CP_Point ref = centroid(paths[order.back()]);
        Choice next;
        for (size_t i = 0; i < n; ++i) {
            if (chosen[i] || !traceable(paths, refs, i)) continue;
            std::vector<bool> marks(paths[i].size());
            for (size_t k = 0; k < marks.size(); ++k)
                for (int c : order)
                    if (anyNear(paths[i][k], paths[c])) {
                        marks[k] = true;
                        break;
                    }
            next.offer(static_cast<int>(i), markScore(marks), dist2(centroid(paths[i]), ref));
        }
        if (next.index < 0) break;
        order.push_back(next.index);
        chosen[next.index] = true;
    }
    return order;
}

// Applies the same scores and tie rules as CP_Order_Paths_Plain, but finds near points through one
// grid per path. A change to the rules has to be made in both, or the two orders drift apart.
std::vector<int> CP_Order_Paths(const std::vector<CP_Points>& paths, const std::vector<int>& refs, CP_Point rest) {
    const size_t n = paths.size();
    std::vector<int> order;
    std::vector<NearGrid> grids(n);
    std::vector<CP_Point> centres(n);
    for (size_t i = 0; i < n; ++i) {
        grids[i].add(paths[i]);
        centres[i] = centroid(paths[i]);
    }
    auto touches = [&](size_t a, size_t b) {
        for (const auto& p : paths[a])
            if (grids[b].near(p)) return true;
        return false;
    };
    Choice first;
    for (size_t i = 0; i < n; ++i) {
        if (!traceable(paths, refs, i)) continue;
        int touching = 0;
        for (size_t j = 0; j < n; ++j)
            if (j != i && traceable(paths, refs, j) && touches(i, j)) ++touching;
        first.offer(static_cast<int>(i), static_cast<int>(n) - touching, dist2(centres[i], rest));
    }
    if (first.index < 0) return order;
    // Marks only grow as paths are chosen, so each candidate's marks are raised by the newest
    // choice alone.
    std::vector<std::vector<bool>> marks(n);
    std::vector<bool> chosen(n, false);
    for (size_t i = 0; i < n; ++i) marks[i].assign(paths[i].size(), false);
    int last = first.index;
    for (;;) {
        order.push_back(last);
        chosen[last] = true;
        Choice next;
        for (size_t i = 0; i < n; ++i) {
            if (chosen[i] || !traceable(paths, refs, i)) continue;
            // Points already marked are skipped, so the grid is asked only about those that could
            // still change.
            for (size_t k = 0; k < marks[i].size(); ++k)
                if (!marks[i][k] && grids[last].near(paths[i][k])) marks[i][k] = true;
            next.offer(static_cast<int>(i), markScore(marks[i]), dist2(centres[i], centres[last]));
        }
        if (next.index < 0) break;
        last = next.index;
    }
    return order;
}

// ---- The page's working geometry -----------------------------------------------------------------

void ColorPage_Geometry::LoadParts(std::vector<CP_Points> parts, std::vector<CP_Points> extras, std::vector<int> refs,
                                   double detailW, double detailH, double pivotX, double pivotY, double detailWidth) {
    Parts = std::move(parts);
    Extra_Parts = std::move(extras);
    Ref_Colours = std::move(refs);
    Part_Triangles.clear();
    Extra_Triangles.clear();
    Paths.clear();
    Path_Order.clear();
    Hatch.clear();
    Order_Pos = 0;
    Current_Path = 0;
    // The cache is keyed by region number alone, so without this reset a new page could get an
    // interior point of the previous one. -1 stands for no region.
    Interior_Cache = {};
    Interior_Cache_Region = -1;
    // Fitting must come first: the detail placement and the triangles below are computed from the
    // fitted coordinates.
    FitToPage(Parts, Extra_Parts);
    Detail = Place_Detail(Bounds_Of(Parts), detailW, detailH, pivotX, pivotY, detailWidth);
    for (const auto& p : Parts) Part_Triangles.push_back(Triangulate_Polygon(p));
    for (const auto& p : Extra_Parts) Extra_Triangles.push_back(Triangulate_Polygon(p));
}

void ColorPage_Geometry::BuildPictureGeometry(int page, double detailW, double detailH) {
    const Page_Record& rec = CP_Page(page);
    auto toPoints = [](const Point_List& list) {
        CP_Points pts;
        // Count is the number of coordinates, not of points, and a leftover single value is
        // ignored: a count of 7 gives 3 points.
        for (int i = 0; i + 1 < list.Count; i += 2) pts.push_back({list.Points[i], list.Points[i + 1]});
        return pts;
    };
    std::vector<CP_Points> parts;
    for (int k = 0; k < rec.Part_Count; ++k) parts.push_back(toPoints(rec.Parts[k]));
    std::vector<CP_Points> extras;
    // The extras are chosen by the page really shown, after clamping, and are loaded for pages 8
    // and 44 alone.
    const int shown = CP_Clamp_Page(page);
    if (shown == 44 || shown == 8)
        for (int k = 0; k < rec.Extra_Count; ++k) extras.push_back(toPoints(rec.Extra_Parts[k]));
    std::vector<int> refs(rec.Ref_Colours, rec.Ref_Colours + rec.Ref_Count);
    LoadParts(std::move(parts), std::move(extras), std::move(refs), detailW, detailH, rec.Detail_Pivot[0],
              rec.Detail_Pivot[1], rec.Detail_Width);
}

// Resamples each region's outline, orders the paths, then marks the points that run along paths
// traced earlier, so that shared borders count as already drawn. Both settings of `plain` follow
// the same steps and differ in how near points are looked up.
void ColorPage_Geometry::BuildOutline(double restY, bool plain) {
    Paths.clear();
    std::vector<CP_Points> points;
    for (const auto& part : Parts) {
        OutlinePath path;
        path.Points = Resample_Outline(part, CP_Path_Step);
        path.Count = static_cast<int>(path.Points.size());
        points.push_back(path.Points);
        // Regions that are not traced get a path too, so that Paths keeps the same numbering as
        // Parts.
        Paths.push_back(std::move(path));
    }
    const CP_Point rest{285.0, restY};
    Path_Order = plain ? CP_Order_Paths_Plain(points, Ref_Colours, rest) : CP_Order_Paths(points, Ref_Colours, rest);

    NearGrid earlier;
    std::vector<const CP_Points*> done;
    auto nearEarlier = [&](const CP_Point& p) {
        if (!plain) return earlier.near(p);
        for (const CP_Points* d : done)
            if (anyNear(p, *d)) return true;
        return false;
    };
    for (int index : Path_Order) {
        OutlinePath& path = Paths[index];
        path.Drawn.assign(path.Count, false);
        size_t set = 0;
        for (int i = 0; i < path.Count; ++i)
            if (nearEarlier(path.Points[i])) {
                path.Drawn[i] = true;
                ++set;
            }
        // The path joins the earlier ones after its own points were tested; the other way round,
        // it would mark itself as fully drawn.
        earlier.add(path.Points);
        // The pointer goes to the unrotated copy in `points`, which no longer grows here, so it
        // stays valid.
        done.push_back(&points[index]);
        const size_t n = path.Points.size();
        // With nothing or everything marked there is no stretch to begin at, so the starting point
        // stays where it is.
        if (n <= 2 || set == 0 || set == n) continue;
        // Finds the first undrawn point that follows a drawn one. Marks 0,0,1,1,0 give j = 4, and
        // the rotation turns them into 0,0,0,1,1, so the path opens with one unbroken undrawn
        // stretch.
        size_t j = 0;
        while (j < n && !(!path.Drawn[j] && path.Drawn[(j + n - 1) % n])) ++j;
        if (j > 0 && j < n) {
            std::rotate(path.Points.begin(), path.Points.begin() + static_cast<long>(j), path.Points.end());
            std::vector<bool> drawn(n);
            // The marks turn by the same amount as the points, so index i still describes the same
            // point in both lists.
            for (size_t i = 0; i < n; ++i) drawn[i] = path.Drawn[(i + j) % n];
            path.Drawn = std::move(drawn);
        }
    }
    Order_Pos = 0;
    // With no path to trace, the current path is set one past the last index, so it must be
    // checked before Paths is indexed with it.
    Current_Path = Path_Order.empty() ? static_cast<int>(Paths.size()) : Path_Order[0];
}

// Stores the bounds of each region, one entry per part. An empty part keeps the reversed limits
// 1e9 and -1e9, whose midpoint is 0.
void ColorPage_Geometry::ComputePartCenters() {
    Part_Min_X.clear();
    Part_Max_X.clear();
    Part_Min_Y.clear();
    Part_Max_Y.clear();
    for (const auto& part : Parts) {
        double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
        for (const auto& p : part) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        Part_Min_X.push_back(minX);
        Part_Max_X.push_back(maxX);
        Part_Min_Y.push_back(minY);
        Part_Max_Y.push_back(maxY);
    }
}

// Tries the centre of the box first, which can fall outside a bent region, then a 7 x 7 grid at
// eighths of the box. For a box from 0 to 80 the first probe is (10, 10). If no probe hits, the
// centre is returned although it lies outside.
CP_Point ColorPage_Geometry::RegionInteriorPoint(int k) const {
    if (!isValidPart(k)) return {};
    const CP_Points& part = Parts[k];
    CP_Box box;
    for (const auto& p : part) box.add(p);
    if (box.empty) return {};
    const CP_Point c = box.centre();
    if (Point_In_Polygon(c, part)) return c;
    for (int i = 1; i <= 7; ++i)
        for (int j = 1; j <= 7; ++j) {
            const CP_Point q{box.minX + (box.maxX - box.minX) * j / 8.0, box.minY + (box.maxY - box.minY) * i / 8.0};
            if (Point_In_Polygon(q, part)) return q;
        }
    return c;
}

// Brings a point into the region, then moves it inwards until it is at least 3.2 from the outline,
// as far as the steps below allow.
CP_Point ColorPage_Geometry::ClampToRegion(CP_Point p, int k) {
    if (!isValidPart(k)) return p;
    const CP_Points& part = Parts[k];
    constexpr double margin = 3.2;
    CP_Point q = (part.empty() || Point_In_Polygon(p, part)) ? p : Nearest_Point_On_Polygon(p, part);
    // An empty region also leaves here with the point unchanged, since its distance counts as 1e9.
    if (Distance_To_Polygon(q, part) >= margin) return q;
    if (Interior_Cache_Region != k) {
        Interior_Cache = RegionInteriorPoint(k);
        Interior_Cache_Region = k;
    }
    const CP_Point target = Interior_Cache;
    // Six steps of at most 3.2 move the point by up to 19.2 units, so in a narrow region it can
    // end up closer to the outline than the margin.
    for (int step = 0; step < 6; ++step) {
        if (Distance_To_Polygon(q, part) >= margin) break;
        const double d = std::sqrt(dist2(q, target));
        if (d <= 0.001) break;
        const double len = std::min(d, margin);
        const CP_Point tryP{q.x + (target.x - q.x) / d * len, q.y + (target.y - q.y) / d * len};
        // The straight line to the target can cross a notch in the outline; stopping here keeps
        // the last point that was inside.
        if (!Point_In_Polygon(tryP, part)) break;
        q = tryP;
    }
    return q;
}

// Fills Hatch with two crossing sets of diagonal lines, each cut to the region. For every line it
// collects the crossings with the outline, sorts them and keeps the stretches between pairs.
void ColorPage_Geometry::BuildHatch(int k) {
    Hatch.clear();
    if (!isValidPart(k)) return;
    const CP_Points& part = Parts[k];
    const size_t n = part.size();
    if (n == 0) return;
    constexpr double gap = 16.0;
    const CP_Point dirs[2] = {{0.7071, -0.7071}, {0.7071, 0.7071}};
    for (const CP_Point& nrm : dirs) {
        const CP_Point along{-nrm.y, nrm.x};
        double lo = 1e18, hi = -1e18;
        for (const auto& p : part) {
            const double v = p.x * nrm.x + p.y * nrm.y;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        // Lines sit at multiples of 16 from the page's origin, not from the region's edge, so the
        // hatching of neighbouring regions lines up. Limits of -20 and 20 give lines at -16, 0 and
        // 16.
        for (double o = std::ceil(lo / gap) * gap; o < hi; o += gap) {
            std::vector<double> ts;
            for (size_t i = 0; i < n; ++i) {
                const CP_Point& a = part[i];
                const CP_Point& b = part[(i + 1) % n];
                const double da = a.x * nrm.x + a.y * nrm.y - o;
                const double db = b.x * nrm.x + b.y * nrm.y - o;
                // Zero counts with the negative side, so a corner lying exactly on the line is not
                // counted twice and da - db cannot be zero below.
                if (!((da <= 0 && db > 0) || (db <= 0 && da > 0))) continue;
                // The share of the way from a to b where the line is met: da = -4 and db = 12 give
                // -4 / -16 = 0.25.
                const double s = da / (da - db);
                const CP_Point c{a.x + (b.x - a.x) * s, a.y + (b.y - a.y) * s};
                ts.push_back(c.x * along.x + c.y * along.y);
            }
            std::sort(ts.begin(), ts.end());
            // Sorted crossings alternate between entering and leaving the region, so stepping by
            // two skips the gaps of a bent shape. Stretches shorter than half a unit are left out.
            for (size_t i = 0; i + 1 < ts.size(); i += 2) {
                if (ts[i + 1] - ts[i] < 0.5) continue;
                const CP_Point base{o * nrm.x, o * nrm.y};
                Hatch.push_back({{base.x + ts[i] * along.x, base.y + ts[i] * along.y},
                                 {base.x + ts[i + 1] * along.x, base.y + ts[i + 1] * along.y}});
            }
        }
    }
}
