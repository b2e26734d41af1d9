// Making the colouring pages. Every part is a closed curve around its own centre whose points go
// round that centre in strictly increasing angle: such an outline can neither cross nor touch
// itself, which keeps every page a set of simple polygons that ear clipping cuts cleanly. A page
// is a body with its features, holes and masks set inside it in disjoint slots, so that later
// parts cover earlier ones like layered stickers and each region keeps an area of its own.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <stdexcept>
#include <string>

#include "content/gen/pages.h"

namespace snug::content {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kPages = 49;
constexpr int kTotalPoints = 34459;
constexpr int kDense = 1440;        // samples of a curve before it is cut to its point count
constexpr double kMinSpacing = 1.6;  // units between neighbouring points before rounding

std::string problemText(int page, int part, const std::string& what) {
    return "colouring page " + std::to_string(page) + " part " + std::to_string(part) + ": " + what;
}

[[noreturn]] void fail(int page, int part, const std::string& what) { throw std::runtime_error(problemText(page, part, what)); }

// splitmix64: a small seeded generator whose values do not depend on the standard library.
class Rng {
public:
    explicit Rng(uint64_t seed) : s_(seed) {}
    uint64_t next() {
        uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double uniform(double lo, double hi) { return lo + (hi - lo) * (next() >> 11) * (1.0 / 9007199254740992.0); }
    int pick(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }

private:
    uint64_t s_;
};

// ---- The plan ---------------------------------------------------------------------------------------

struct PagePlan {
    int parts = 0;
    double width = 0;
    std::vector<int> refs;  // filled in order; -1 holes and -2 masks at their places
    std::vector<int> fixedPoints;  // per part, when the page's point counts are given
    int extras = 0;
    bool hasDetail = true;
    double pivotX = 0, pivotY = 0, detailWidth = 0;  // given for the telling pages
    double yMin = -300.0, yMax = 300.0;               // the parts' span
};

// Pages whose rows are given as they stand.
void planTellingPages(std::vector<PagePlan>& plan) {
    plan[1] = {7, 600, {0, 71, 72, 0, 0, 0, 0}, {184, 148, 128, 132, 124, 148, 124}, 0, true, 452.2, 447.1, 763.9};
    plan[5] = {5, 640, {9, 9, 9, 9, 9}, {}, 0, false, 0, 0, 0};
    plan[8] = {4, 700, {16, 16, 16, 17}, {}, 1, true, 428.0, 415.2, 842.6};
    plan[27] = {17, 900, {63, 63, 63, 65, 64, -1, 64, -1, 65, 65, 65, 64, 65, 64, 65, 65, 65}, {}, 0, true,
                487.2, 308.1, 869.5};
    plan[44] = {2, 500, {113, 114}, {}, 2, true, 296.0, 280.4, 588.0};
    plan[44].yMin = -138.8;
}

bool isTelling(int p) { return p == 1 || p == 5 || p == 8 || p == 27 || p == 44; }

// Holes (-1) and masks (-2) of the other pages, by page.
const std::map<int, std::pair<int, int>> kHolesAndMasks = {
    {16, {2, 0}}, {18, {0, 1}}, {20, {2, 0}}, {21, {0, 1}}, {22, {1, 0}}, {26, {2, 0}}, {43, {1, 0}},
};

constexpr int kNarrowPage = 3;   // 360 units wide
constexpr int kWidePage = 40;    // 1133 units wide, with the 480-point body
constexpr int kPentagonPage = 2; // its last part is the 5-point pentagon

std::vector<PagePlan> makePlan() {
    std::vector<PagePlan> plan(kPages + 1);
    planTellingPages(plan);
    // Part counts of the 44 other pages: 3..12 each, 265 in all.
    std::vector<int> free;
    for (int p = 1; p <= kPages; ++p)
        if (!isTelling(p)) free.push_back(p);
    std::vector<int> counts;
    for (size_t i = 0; i < free.size(); ++i) counts.push_back(3 + static_cast<int>((i * 5) % 7));
    counts[free.size() - 5] = 12;
    int sum = 0;
    for (int c : counts) sum += c;
    for (size_t i = 0; sum != 265; i = (i + 1) % counts.size()) {
        if (counts[i] == 12 || counts[i] == 3) continue;
        counts[i] += sum < 265 ? 1 : -1;
        sum += sum < 265 ? 1 : -1;
    }
    // Colour indices: every index but 8 is some part's target; the telling pages hold a few.
    std::set<int> used = {8};
    for (int p : {1, 5, 8, 27, 44})
        for (int r : plan[p].refs)
            if (r >= 0) used.insert(r);
    std::vector<int> pending;
    for (int i = 0; i < 130; ++i)
        if (!used.count(i)) pending.push_back(i);
    Rng colours(0xC0105ull);
    for (size_t i = pending.size(); i > 1; --i) std::swap(pending[i - 1], pending[colours.pick(static_cast<int>(i))]);
    size_t nextColour = 0;
    auto colour = [&] {
        if (nextColour < pending.size()) return pending[nextColour++];
        int c;
        do c = colours.pick(130);
        while (c == 8);
        return c;
    };
    for (size_t i = 0; i < free.size(); ++i) {
        const int p = free[i];
        PagePlan& pl = plan[p];
        auto hm = kHolesAndMasks.count(p) ? kHolesAndMasks.at(p) : std::pair<int, int>{0, 0};
        pl.parts = std::max(counts[i], hm.first + hm.second + 2);
        Rng r(0x5EED00ull + p);
        pl.width = p == kNarrowPage ? 360.0 : p == kWidePage ? 1133.0 : std::round(r.uniform(380, 1080));
    }
    // Counts that were raised for holes are taken back from the largest pages.
    sum = 0;
    for (int p : free) sum += plan[p].parts;
    for (int guard = 0; sum > 265 && guard < 1000; ++guard)
        for (int p : free)
            if (sum > 265 && plan[p].parts > 8 && !kHolesAndMasks.count(p)) {
                plan[p].parts--;
                --sum;
            }
    for (int p : free) {
        PagePlan& pl = plan[p];
        auto hm = kHolesAndMasks.count(p) ? kHolesAndMasks.at(p) : std::pair<int, int>{0, 0};
        // Holes and masks sit on the parts right after the first feature.
        pl.refs.assign(pl.parts, 0);
        for (int k = 0; k < pl.parts; ++k) {
            const bool hole = k >= 2 && k < 2 + hm.first;
            const bool mask = k >= 2 + hm.first && k < 2 + hm.first + hm.second;
            pl.refs[k] = hole ? -1 : mask ? -2 : colour();
        }
    }
    plan[21].yMax = 300.6;
    for (int p = 1; p <= kPages; ++p) plan[p].hasDetail = !(p == 5 || p == 11 || p == 14 || p == 30 || p == 33);
    return plan;
}

// ---- Shapes ------------------------------------------------------------------------------------------

// A closed curve: point(t) for t in [0, 2 pi), its angle about `centre` strictly increasing.
struct Curve {
    PagePoint centre;
    double rx = 1, ry = 1;        // radii along x and y
    int kind = 0;                 // 0 blob, 1 superellipse, 2 rounded star, 3 egg
    double m = 2;                 // superellipse exponent
    int lobes = 5;
    double depth = 0;             // star depth or egg taper
    double phase = 0;
    double wob[3] = {0, 0, 0};
    double wobPhase[3] = {0, 0, 0};

    double rho(double t) const {
        double r = 1.0;
        switch (kind) {
            case 1: r = std::pow(std::pow(std::fabs(std::cos(t)), m) + std::pow(std::fabs(std::sin(t)), m), -1.0 / m); break;
            case 2: r = 1.0 - depth * (1 + std::cos(lobes * t + phase)) / 2; break;
            case 3: r = 1.0 - depth * std::sin(t); break;
            default: break;
        }
        for (int j = 0; j < 3; ++j) r *= 1.0 + wob[j] * std::cos((j + 2) * t + wobPhase[j]);
        return r;
    }
    PagePoint at(double t) const {
        const double r = rho(t);
        return {centre.x + rx * r * std::cos(t), centre.y + ry * r * std::sin(t)};
    }
    PageOutline dense() const {
        PageOutline out;
        for (int i = 0; i < kDense; ++i) out.push_back(at(2 * kPi * i / kDense));
        return out;
    }
};

Curve randomCurve(Rng& r, PagePoint centre, double rx, double ry, bool body) {
    Curve c;
    c.centre = centre;
    c.rx = rx;
    c.ry = ry;
    c.kind = body ? r.pick(2) * 1 : r.pick(4);
    c.m = r.uniform(2.4, 3.6);
    c.lobes = 4 + r.pick(4);
    c.depth = c.kind == 3 ? r.uniform(0.05, 0.15) : r.uniform(0.15, 0.3);
    c.phase = r.uniform(0, 2 * kPi);
    const double wob = body ? 0.04 : 0.03;
    for (int j = 0; j < 3; ++j) {
        c.wob[j] = r.uniform(0, wob);
        c.wobPhase[j] = r.uniform(0, 2 * kPi);
    }
    return c;
}

double perimeter(const PageOutline& o) {
    double len = 0;
    for (size_t i = 0; i < o.size(); ++i) {
        const auto& a = o[i];
        const auto& b = o[(i + 1) % o.size()];
        len += std::hypot(b.x - a.x, b.y - a.y);
    }
    return len;
}

// `n` points at equal arc length round the closed outline, starting at its first point.
PageOutline resample(const PageOutline& o, int n) {
    const double total = perimeter(o);
    PageOutline out;
    size_t seg = 0;
    double walked = 0;
    for (int i = 0; i < n; ++i) {
        const double want = total * i / n;
        for (;;) {
            const auto& a = o[seg % o.size()];
            const auto& b = o[(seg + 1) % o.size()];
            const double len = std::hypot(b.x - a.x, b.y - a.y);
            if (walked + len >= want || seg + 1 >= o.size()) {
                const double t = len > 0 ? std::clamp((want - walked) / len, 0.0, 1.0) : 0.0;
                out.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
                break;
            }
            walked += len;
            ++seg;
        }
    }
    return out;
}

struct Box {
    double minX = 1e18, minY = 1e18, maxX = -1e18, maxY = -1e18;
    void add(const PageOutline& o) {
        for (const auto& p : o) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    }
};

// Maps `box` onto x in [-w/2, w/2] and y in [yMin, yMax] (each axis on its own).
void normalise(std::vector<PageOutline>& lists, const Box& box, double w, double yMin, double yMax) {
    const double sx = w / (box.maxX - box.minX);
    const double sy = (yMax - yMin) / (box.maxY - box.minY);
    const double cx = (box.minX + box.maxX) / 2;
    for (auto& l : lists)
        for (auto& p : l) p = {(p.x - cx) * sx, yMin + (p.y - box.minY) * sy};
}

double round1(double v) { return std::round(v * 10.0) / 10.0; }

// ---- Laying out a page ---------------------------------------------------------------------------------

struct PageShapes {
    std::vector<Curve> curves;              // one per part
    std::vector<PageOutline> dense;         // normalised dense outlines, one per part
    std::vector<PageOutline> extras;        // final extras (already rounded)
};

// Slot centres inside an ellipse of radii (a, b): the smallest square grid with `k` cells far
// enough inside, and the radius a feature in a cell may reach.
std::vector<PagePoint> slots(int k, double a, double b, double& radius) {
    // A feature reaches at most 1.22 radii from its centre; the body holds its ellipse at 0.88.
    for (double cell = std::min(a, b) * 1.5; cell > 4; cell *= 0.95) {
        const int cols = std::max(1, static_cast<int>(1.5 * a / cell));
        const int rows = std::max(1, static_cast<int>(1.5 * b / cell));
        const double cw = 1.5 * a / cols;
        const double ch = 1.5 * b / rows;
        radius = 0.42 * std::min(cw, ch);
        const double reach = 1.22 * radius;
        std::vector<PagePoint> ok;
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j) {
                const PagePoint c{-0.75 * a + cw * (j + 0.5), -0.75 * b + ch * (i + 0.5)};
                const double ex = (std::fabs(c.x) + reach) / a;
                const double ey = (std::fabs(c.y) + reach) / b;
                if (ex * ex + ey * ey <= 0.78) ok.push_back(c);
            }
        if (static_cast<int>(ok.size()) >= k) {
            // Spread the k chosen slots over the valid ones.
            std::vector<PagePoint> chosen;
            for (int i = 0; i < k; ++i) chosen.push_back(ok[(i * ok.size()) / k]);
            return chosen;
        }
    }
    return {};
}

PageShapes layoutPage(int page, const PagePlan& pl, uint64_t seed) {
    Rng r(seed);
    PageShapes s;
    if (page == 44) {
        // Two balloons side by side, the right one a little lower; strings hang below.
        s.curves.push_back(randomCurve(r, {-135, 20}, 110, 160, false));
        s.curves.push_back(randomCurve(r, {135, 0}, 108, 150, false));
        for (auto& c : s.curves) {
            c.kind = 3;
            c.depth = -0.12;  // wider above than below
            for (double& w : c.wob) w = 0;
        }
    } else {
        const double a = pl.width / 2;
        const double b = 300;
        s.curves.push_back(randomCurve(r, {0, 0}, a, b, true));
        double radius = 0;
        const std::vector<PagePoint> centres = slots(pl.parts - 1, a, b, radius);
        if (static_cast<int>(centres.size()) < pl.parts - 1) fail(page, pl.parts - 1, "no room for the features");
        for (int k = 1; k < pl.parts; ++k) {
            const double aspect = r.uniform(0.7, 1.0);
            const bool wide = r.pick(2) == 0;
            s.curves.push_back(randomCurve(r, centres[k - 1], radius * (wide ? 1 : aspect), radius * (wide ? aspect : 1), false));
        }
    }
    for (const auto& c : s.curves) s.dense.push_back(c.dense());
    Box box;
    for (const auto& d : s.dense) box.add(d);
    normalise(s.dense, box, pl.width, pl.yMin, pl.yMax);
    return s;
}

// ---- Checking ---------------------------------------------------------------------------------------------

bool segmentsMeet(const PagePoint& a, const PagePoint& b, const PagePoint& c, const PagePoint& d) {
    auto orient = [](const PagePoint& p, const PagePoint& q, const PagePoint& r) {
        const double v = (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
        return (v > 1e-12) - (v < -1e-12);
    };
    auto onSeg = [](const PagePoint& p, const PagePoint& q, const PagePoint& r) {
        return std::min(p.x, r.x) - 1e-12 <= q.x && q.x <= std::max(p.x, r.x) + 1e-12 && std::min(p.y, r.y) - 1e-12 <= q.y &&
               q.y <= std::max(p.y, r.y) + 1e-12;
    };
    const int o1 = orient(a, b, c), o2 = orient(a, b, d), o3 = orient(c, d, a), o4 = orient(c, d, b);
    if (o1 != o2 && o3 != o4) return true;
    return (o1 == 0 && onSeg(a, c, b)) || (o2 == 0 && onSeg(a, d, b)) || (o3 == 0 && onSeg(c, a, d)) ||
           (o4 == 0 && onSeg(c, b, d));
}

// Why the outline is not a simple polygon with points at least 1.0 apart, or empty when it is.
std::string simpleProblem(const PageOutline& o) {
    const size_t n = o.size();
    for (size_t i = 0; i < n; ++i)
        if (std::hypot(o[(i + 1) % n].x - o[i].x, o[(i + 1) % n].y - o[i].y) < 1.0)
            return "points " + std::to_string(i) + " and " + std::to_string((i + 1) % n) + " are closer than 1.0";
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;
            if (segmentsMeet(o[i], o[(i + 1) % n], o[j], o[(j + 1) % n]))
                return "edges " + std::to_string(i) + " and " + std::to_string(j) + " cross or touch";
        }
    return {};
}

bool inside(const PagePoint& p, const PageOutline& o) {
    bool in = false;
    for (size_t i = 0, j = o.size() - 1; i < o.size(); j = i++)
        if ((p.y < o[i].y) != (p.y < o[j].y) && p.x < o[i].x + (p.y - o[i].y) * (o[j].x - o[i].x) / (o[j].y - o[i].y))
            in = !in;
    return in;
}

// Why the page breaks a rule, naming the part, or part -1 and empty when it keeps them all.
std::pair<int, std::string> pageProblem(int page, const PagePlan& pl, const ColouringPage& cp) {
    for (size_t k = 0; k < cp.parts.size(); ++k) {
        const auto& o = cp.parts[k];
        if (o.size() < 5 || o.size() > 480) return {static_cast<int>(k), "has " + std::to_string(o.size()) + " points"};
        const std::string why = simpleProblem(o);
        if (!why.empty()) return {static_cast<int>(k), why};
    }
    for (size_t k = 0; k < cp.extras.size(); ++k) {
        const std::string why = simpleProblem(cp.extras[k]);
        if (!why.empty()) return {static_cast<int>(k), "extra: " + why};
    }
    // Features lie inside the body, apart from each other.
    if (page != 44)
        for (size_t k = 1; k < cp.parts.size(); ++k) {
            for (const auto& p : cp.parts[k])
                if (!inside(p, cp.parts[0])) return {static_cast<int>(k), "leaves the body"};
            for (size_t j = 1; j < k; ++j)
                for (const auto& p : cp.parts[k])
                    if (inside(p, cp.parts[j])) return {static_cast<int>(k), "overlaps part " + std::to_string(j)};
        }
    Box box;
    for (const auto& o : cp.parts) box.add(o);
    // The table keeps floats: a tenth off by a float's rounding still spans the page.
    if (std::fabs(box.minY - pl.yMin) > 1e-4 || std::fabs(box.maxY - pl.yMax) > 1e-4) {
        char span[64];
        std::snprintf(span, sizeof span, "does not span y %.1f..%.1f", pl.yMin, pl.yMax);
        return {0, span};
    }
    if (std::fabs(box.minX + box.maxX) > 2.0) return {0, "is not centred in x"};
    return {-1, {}};
}

// ---- Point budget ---------------------------------------------------------------------------------------

// Point counts per page and part: perimeter-proportional, with the fixed counts of page 1, one
// 5-point pentagon and one 480-point body, summing to exactly kTotalPoints.
std::vector<std::vector<int>> budget(const std::vector<PagePlan>& plan, const std::vector<PageShapes>& shapes) {
    struct Free {
        int page, part;
        double perimeter;
        int cap;
    };
    std::vector<std::vector<int>> counts(kPages + 1);
    std::vector<Free> free;
    int fixed = 0;
    for (int p = 1; p <= kPages; ++p) {
        counts[p].assign(plan[p].parts, 0);
        for (int k = 0; k < plan[p].parts; ++k) {
            const double per = perimeter(shapes[p].dense[k]);
            int n = -1;
            if (!plan[p].fixedPoints.empty()) n = plan[p].fixedPoints[k];
            else if (p == kPentagonPage && k == plan[p].parts - 1) n = 5;
            else if (p == kWidePage && k == 0) n = 480;
            if (n > 0) {
                if (per / n < kMinSpacing) fail(p, k, "too small for its " + std::to_string(n) + " points");
                counts[p][k] = n;
                fixed += n;
            } else {
                free.push_back({p, k, per, std::min(479, static_cast<int>(per / kMinSpacing))});
            }
        }
    }
    double total = 0;
    for (const auto& f : free) total += f.perimeter;
    const int target = kTotalPoints - fixed;
    const double spacing = total / target;
    int sum = 0;
    for (const auto& f : free) {
        int& n = counts[f.page][f.part];
        n = std::clamp(static_cast<int>(std::lround(f.perimeter / spacing)), 6, f.cap);
        sum += n;
    }
    while (sum != target) {
        const bool add = sum < target;
        const Free* best = nullptr;
        double bestSpacing = 0;
        for (const auto& f : free) {
            const int n = counts[f.page][f.part];
            if (add ? n >= f.cap : n <= 6) continue;
            const double s = f.perimeter / n;
            if (!best || (add ? s > bestSpacing : s < bestSpacing)) {
                best = &f;
                bestSpacing = s;
            }
        }
        if (!best) fail(free.empty() ? 0 : free.front().page, 0, "the point budget cannot be met");
        counts[best->page][best->part] += add ? 1 : -1;
        sum += add ? 1 : -1;
    }
    return counts;
}

// ---- Extras -------------------------------------------------------------------------------------------------

// A string hanging from (x, yTop) down to y = -300: a 4-unit ribbon, `n` points round.
PageOutline balloonString(double x, double yTop, int n, double phase) {
    const int down = (n + 1) / 2;
    const int up = n - down;
    auto centre = [&](double y) { return x + 7.0 * std::sin((yTop - y) / 28.0 + phase); };
    PageOutline o;
    for (int i = 0; i < down; ++i) {
        const double y = yTop + (-300.0 - yTop) * i / (down - 1);
        o.push_back({round1(centre(y) - 2.0), round1(y)});
    }
    for (int i = 0; i < up; ++i) {
        const double y = -300.0 + (yTop + 300.0) * (i + 0.5) / up;
        o.push_back({round1(centre(y) + 2.0), round1(y)});
    }
    return o;
}

// A filled dot of `n` points.
PageOutline dot(PagePoint c, double radius, int n) {
    PageOutline o;
    for (int i = 0; i < n; ++i) {
        const double t = 2 * kPi * i / n;
        o.push_back({round1(c.x + radius * std::cos(t)), round1(c.y + radius * std::sin(t))});
    }
    return o;
}

ColouringPage finishPage(int page, const PagePlan& pl, const PageShapes& s, const std::vector<int>& counts) {
    ColouringPage cp;
    cp.number = page;
    cp.refs = pl.refs;
    for (size_t k = 0; k < s.dense.size(); ++k) cp.parts.push_back(resample(s.dense[k], counts[k]));
    // The sampled points decide the extremes: map them exactly onto the page's span, then round.
    Box box;
    for (const auto& o : cp.parts) box.add(o);
    normalise(cp.parts, box, pl.width, pl.yMin, pl.yMax);
    for (auto& o : cp.parts)
        for (auto& p : o) p = {round1(p.x), round1(p.y)};
    if (page == 44) {
        for (int b = 0; b < 2; ++b) {
            Box one;
            one.add(cp.parts[b]);
            const double x = (one.minX + one.maxX) / 2;
            cp.extras.push_back(balloonString(x, one.minY + 12.0, b == 0 ? 66 : 123, b * 1.3));
        }
    } else if (page == 8) {
        Box body;
        body.add(cp.parts[0]);
        cp.extras.push_back(dot({body.minX + (body.maxX - body.minX) * 0.2, body.maxY - 90.0}, 14.0, 21));
    }
    return cp;
}

// Detail image geometry: given for the telling pages, about 1.2 pixels a unit elsewhere with the
// pivot at the image centre.
void placeDetail(ColouringPage& cp, const PagePlan& pl) {
    Box box;
    for (const auto& o : cp.parts) box.add(o);
    const double w = box.maxX - box.minX;
    const double h = box.maxY - box.minY;
    cp.hasDetail = pl.hasDetail;
    if (pl.detailWidth > 0) {
        cp.pivotX = pl.pivotX;
        cp.pivotY = pl.pivotY;
        cp.detailWidth = pl.detailWidth;
        cp.detailW = static_cast<int>(std::lround(2 * pl.pivotX));
        cp.detailH = static_cast<int>(std::lround(2 * pl.pivotY));
        const double k = pl.detailWidth / w;
        if (h * k > cp.detailH) fail(cp.number, 0, "its box does not fit the detail image");
        return;
    }
    cp.detailWidth = round1(1.2 * w);
    cp.detailW = static_cast<int>(std::lround(1.2 * w + 40));
    cp.detailH = static_cast<int>(std::lround(1.2 * h + 40));
    cp.pivotX = cp.detailW / 2.0;
    cp.pivotY = cp.detailH / 2.0;
}

// ---- Palette ------------------------------------------------------------------------------------------------

std::array<uint8_t, 3> hsl(double hue, double sat, double light) {
    auto f = [&](double n) {
        const double k = std::fmod(n + hue / 30.0, 12.0);
        const double a = sat * std::min(light, 1 - light);
        return light - a * std::max(-1.0, std::min({k - 3, 9 - k, 1.0}));
    };
    auto byte = [](double v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return {byte(f(0)), byte(f(8)), byte(f(4))};
}

double rgbDistance(const std::array<uint8_t, 3>& a, const std::array<uint8_t, 3>& b) {
    const double dr = a[0] - b[0], dg = a[1] - b[1], db = a[2] - b[2];
    return std::sqrt(dr * dr + dg * dg + db * db);
}

bool distinct(const std::array<uint8_t, 3>& a, const std::array<uint8_t, 3>& b) {
    for (int c = 0; c < 3; ++c)
        if (std::abs(a[c] - b[c]) > 6) return true;
    return false;
}

std::vector<std::array<uint8_t, 3>> makePalette() {
    const std::map<int, std::array<uint8_t, 3>> fixedEntries = {
        {0, {255, 204, 149}}, {1, {255, 153, 53}}, {3, {53, 177, 255}}, {5, {255, 143, 53}},
        {128, {255, 206, 88}}, {129, {228, 235, 245}},
    };
    // A hue x saturation x lightness grid and greys, skipping any too close to an earlier entry.
    std::vector<std::array<uint8_t, 3>> pool;
    for (int g = 0; g < 7; ++g) {
        const auto v = static_cast<uint8_t>(g * 42);
        pool.push_back({v, v, v});
    }
    for (double light : {0.5, 0.3, 0.72, 0.4, 0.62})
        for (double sat : {1.0, 0.6, 0.8})
            for (int h = 0; h < 14; ++h) pool.push_back(hsl(h * 360.0 / 14 + light * 11, sat, light));
    std::vector<std::array<uint8_t, 3>> palette(130);
    std::vector<bool> set(130, false);
    for (const auto& [i, c] : fixedEntries) {
        palette[i] = c;
        set[i] = true;
    }
    size_t next = 0;
    for (int i = 0; i < 130; ++i) {
        if (set[i]) continue;
        for (; next < pool.size(); ++next) {
            bool clash = false;
            for (int j = 0; j < 130 && !clash; ++j) clash = set[j] && !distinct(palette[j], pool[next]);
            if (!clash) break;
        }
        if (next >= pool.size()) fail(0, i, "palette: no colour left for the entry");
        palette[i] = pool[next++];
        set[i] = true;
    }
    // Every target needs two entries far from it and from each other, or the option draw never ends.
    for (int t = 0; t < 130; ++t) {
        bool found = false;
        for (int a = 0; a < 130 && !found; ++a)
            for (int b = a + 1; b < 130 && !found; ++b)
                found = rgbDistance(palette[a], palette[t]) >= 190 && rgbDistance(palette[b], palette[t]) >= 190 &&
                        rgbDistance(palette[a], palette[b]) >= 190;
        if (!found) fail(0, t, "palette: no two options lie far enough from this target");
    }
    return palette;
}

}  // namespace

std::string colouringPageProblem(const ColouringPage& page) {
    if (page.number < 1 || page.number > kPages) return problemText(page.number, 0, "no such page");
    const PagePlan pl = makePlan()[page.number];
    if (page.parts.size() != static_cast<size_t>(pl.parts) || page.refs.size() != page.parts.size())
        return problemText(page.number, 0, "has " + std::to_string(page.parts.size()) + " parts, not " + std::to_string(pl.parts));
    const auto [part, why] = pageProblem(page.number, pl, page);
    return part < 0 ? std::string() : problemText(page.number, part, why);
}

ColouringBook buildColouringBook() {
    const std::vector<PagePlan> plan = makePlan();
    int parts = 0;
    for (int p = 1; p <= kPages; ++p) parts += plan[p].parts;
    if (parts != 300) fail(0, 0, "the plan holds " + std::to_string(parts) + " parts, not 300");

    std::vector<PageShapes> shapes(kPages + 1);
    for (int p = 1; p <= kPages; ++p) shapes[p] = layoutPage(p, plan[p], 0x9A6E0000ull + p * 131);
    const auto counts = budget(plan, shapes);

    ColouringBook book;
    book.pages.resize(kPages + 1);
    for (int p = 1; p <= kPages; ++p) {
        std::pair<int, std::string> problem;
        for (int attempt = 0; attempt < 8; ++attempt) {
            // A retry draws the shapes again; the counts stay, so the budget holds.
            if (attempt > 0) shapes[p] = layoutPage(p, plan[p], 0x9A6E0000ull + p * 131 + attempt * 0x10000ull);
            ColouringPage cp = finishPage(p, plan[p], shapes[p], counts[p]);
            problem = pageProblem(p, plan[p], cp);
            if (problem.first < 0) {
                placeDetail(cp, plan[p]);
                book.pages[p] = std::move(cp);
                break;
            }
        }
        if (problem.first >= 0) fail(p, problem.first, problem.second);
    }
    book.palette = makePalette();
    return book;
}

}  // namespace snug::content
