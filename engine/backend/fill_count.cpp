/*
 * Measures the area of a triangle inside a rectangle, and writes draws as CSV rows. The two parts
 * meet only in the caller, which can sum coveredPixels() over a draw's triangles and hand the
 * total to add(). A null file_ means no rows are written, though nextFrame() still counts frames.
 */
#include "engine/backend/fill_count.h"

#include <cmath>
#include <cstdlib>

#include "engine/log.h"

namespace snug::backend {

namespace {

struct Point {
    double x, y;
};

// Keep the part of polygon `in` (n points) on the side of an axis line where inside() holds.
template <typename Inside, typename Cross>
int clipPolygon(const Point* in, int n, Point* out, Inside inside, Cross cross) {
    int m = 0;
    // An edge that changes sides adds its crossing point; an empty polygon stays empty.
    for (int i = 0; i < n; ++i) {
        const Point& p = in[i];
        const Point& q = in[(i + 1) % n];
        const bool pin = inside(p), qin = inside(q);
        if (pin) out[m++] = p;
        if (pin != qin) out[m++] = cross(p, q);
    }
    return m;
}

}  // namespace

double coveredPixels(PixelPoint p0, PixelPoint p1, PixelPoint p2, PixelRect clip) {
    // Each of the four cuts adds at most one corner to a convex polygon, so three corners become
    // at most seven.
    Point a[8] = {{p0.x, p0.y}, {p1.x, p1.y}, {p2.x, p2.y}}, b[8];
    int n = 3;
    const double x0 = clip.x, x1 = clip.x + clip.w, y0 = clip.y, y1 = clip.y + clip.h;
    auto atX = [](double x) {
        // Called only for edges that change sides, so q.x - p.x is never zero.
        return [x](const Point& p, const Point& q) { return Point{x, p.y + (q.y - p.y) * (x - p.x) / (q.x - p.x)}; };
    };
    auto atY = [](double y) {
        return [y](const Point& p, const Point& q) { return Point{p.x + (q.x - p.x) * (y - p.y) / (q.y - p.y), y}; };
    };
    // The buffers swap roles at each cut, and the fourth leaves its result in a, which the sum
    // reads.
    n = clipPolygon(a, n, b, [&](const Point& p) { return p.x >= x0; }, atX(x0));
    n = clipPolygon(b, n, a, [&](const Point& p) { return p.x <= x1; }, atX(x1));
    n = clipPolygon(a, n, b, [&](const Point& p) { return p.y >= y0; }, atY(y0));
    n = clipPolygon(b, n, a, [&](const Point& p) { return p.y <= y1; }, atY(y1));
    double twice = 0;
    for (int i = 0; i < n; ++i) {
        const Point& p = a[i];
        const Point& q = a[(i + 1) % n];
        twice += p.x * q.y - q.x * p.y;
    }
    // The sum's sign follows the winding, hence fabs. Triangle (0,0), (4,0), (0,4) clipped to a
    // 2x2 box at the origin sums to 8, area 4.
    return std::fabs(twice) / 2;
}

FillCount::FillCount() {
    const char* path = std::getenv("SNUG_FILL_COUNT");
    if (!path || !*path) return;
    file_ = std::fopen(path, "w");
    if (!file_) {
        log("render: cannot write the fill count to %s", path);
        return;
    }
    std::fputs("frame,surface,what,blended,pixels,alpha\n", file_);
}

void FillCount::nextFrame() {
    ++frame_;
    if (file_) std::fflush(file_);
}

FillCount::~FillCount() {
    if (file_) std::fclose(file_);
}

void FillCount::add(double pixels, bool blended, bool onTarget, const char* what, int alpha) {
    if (!file_ || pixels <= 0) return;
    std::fprintf(file_, "%ld,%s,%s,%d,%.0f,%d\n", frame_, onTarget ? "target" : "screen", what, blended ? 1 : 0,
                 pixels, alpha);
}

}  // namespace snug::backend
