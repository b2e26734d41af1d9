// The order in which the strips of one stored image draw the triangle parts they gather. A batch
// drawn from a stripped image (a skeleton's sheet, say) becomes one draw per strip, each with the
// parts of the batch's triangles that lie over that strip's rows. Parts that cover common pixels
// must still reach the screen in the batch's order; parts that do not may go in any order. Each
// strip's run is drawn as late as those rules allow, so the runs gather as many parts as they can
// and the batch takes few draws (a software driver pays for every one).
//
//     StripOrder order;
//     order.reset(strips);
//     for (each part, in the batch's order)
//         for (size_t k : order.add(strip, shape)) drawRun(k);   // these first, in this order
//     for (size_t k : order.finish()) drawRun(k);
//
// The order kept: when a part joins strip i's run and lies over a part waiting in strip j's run,
// j's run must be drawn before i's. These needs are kept transitively; when a new one would close
// a loop (i's run already has to go before j's), i's run is drawn now, with every run it needs
// before it, and the part starts i's next run.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace snug::backend {

// A rectangle of units grown point by point (empty until the first).
struct UnitBox {
    float minX = HUGE_VALF, maxX = -HUGE_VALF, minY = HUGE_VALF, maxY = -HUGE_VALF;
    bool isEmpty() const { return minX > maxX; }
    // Whether two boxes share more than an edge.
    bool overlaps(const UnitBox& o) const {
        return !isEmpty() && !o.isEmpty() && minX < o.maxX && o.minX < maxX && minY < o.maxY && o.minY < maxY;
    }
    void grow(float x, float y) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
};

// One part of one triangle: a convex polygon (the triangle cut to a strip's rows) in units.
struct PartShape {
    static constexpr int kMaxCorners = 5;  // a triangle cut by two parallel lines
    float x[kMaxCorners] = {}, y[kMaxCorners] = {};
    int corners = 0;
    UnitBox box;
    // The triangle it was cut from: the parts of one triangle never cover a pixel twice.
    const void* source = nullptr;

    void add(float px, float py);
};

// Whether two parts may cover a common pixel: false only when a line separates them. Parts that
// merely touch do not overlap: the driver gives a pixel on a shared edge to one side only, and
// shared corners are the very same numbers on both sides (the cut points are worked out alike).
bool partsOverlap(const PartShape& a, const PartShape& b);

class StripOrder {
public:
    // A new batch over `strips` strips, nothing gathered.
    void reset(size_t strips);
    // `part` joins the run of `strip` next. Returns the runs to draw first, in that order (each is
    // then empty again); the caller adds the part's triangles to the strip's run after them.
    const std::vector<size_t>& add(size_t strip, const PartShape& part);
    // Every run still gathered, in an order that keeps the batch's overlaps; all are then empty.
    const std::vector<size_t>& finish();

private:
    // A set of strips as bits.
    using Set = std::vector<uint64_t>;
    bool has(const Set& s, size_t k) const { return (s[k / 64] >> (k % 64)) & 1u; }
    static void put(Set& s, size_t k) { s[k / 64] |= uint64_t(1) << (k % 64); }
    size_t count(const Set& s) const;
    // The runs of `which` (and every run they need first) into `drawn_`, in a valid order.
    void drawWith(const Set& which);
    void drawn(size_t k);

    struct Run {
        std::vector<PartShape> parts;  // waiting to be drawn
        UnitBox box;                   // around all of them
        Set before;                    // runs that must be drawn first (closed under "first")
    };
    std::vector<Run> runs_;
    size_t words_ = 0;
    std::vector<size_t> drawn_;
    std::vector<size_t> under_;  // scratch: the runs the new part lies over
};

}  // namespace snug::backend
