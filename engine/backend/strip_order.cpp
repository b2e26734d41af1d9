#include "engine/backend/strip_order.h"

#include <utility>

namespace snug::backend {

void PartShape::add(float px, float py) {
    if (corners >= kMaxCorners) return;
    x[corners] = px;
    y[corners] = py;
    ++corners;
    box.grow(px, py);
}

namespace {

// Whether a line through one of `a`'s edges has all of `b` on its far side (or on the line).
// Worked in doubles from the floats: the products are exact, so a corner that lies on the edge
// (an end of it, or a corner both parts share) gives exactly zero.
bool edgeSeparates(const PartShape& a, const PartShape& b) {
    for (int k = 0; k < a.corners; ++k) {
        const int next = (k + 1) % a.corners;
        const double x0 = a.x[k], y0 = a.y[k];
        const double ex = double(a.x[next]) - x0, ey = double(a.y[next]) - y0;
        auto side = [&](float px, float py) { return ex * (double(py) - y0) - ey * (double(px) - x0); };
        double own = 0;
        for (int i = 0; i < a.corners && own == 0; ++i) own = side(a.x[i], a.y[i]);
        if (own == 0) continue;  // a degenerate edge or part
        bool apart = true;
        for (int i = 0; i < b.corners && apart; ++i) apart = side(b.x[i], b.y[i]) * own <= 0;
        if (apart) return true;
    }
    return false;
}

}  // namespace

bool partsOverlap(const PartShape& a, const PartShape& b) {
    if (a.source && a.source == b.source) return false;
    if (!a.box.overlaps(b.box)) return false;
    // Convex shapes that do not overlap have a separating line along an edge of one of them.
    return !edgeSeparates(a, b) && !edgeSeparates(b, a);
}

void StripOrder::reset(size_t strips) {
    words_ = (strips + 63) / 64;
    runs_.resize(strips);
    for (Run& run : runs_) {
        run.parts.clear();
        run.box = {};
        run.before.assign(words_, 0);
    }
}

size_t StripOrder::count(const Set& s) const {
    size_t n = 0;
    for (uint64_t w : s) n += size_t(__builtin_popcountll(w));
    return n;
}

void StripOrder::drawn(size_t k) {
    runs_[k].parts.clear();
    runs_[k].box = {};
    runs_[k].before.assign(words_, 0);
    for (Run& run : runs_) run.before[k / 64] &= ~(uint64_t(1) << (k % 64));
}

void StripOrder::drawWith(const Set& which) {
    // Every run a run needs first needs fewer still (the needs are closed and have no loops), so
    // fewer needs first keeps them all; among equals, the strips' own order.
    std::vector<std::pair<size_t, size_t>> order;
    for (size_t k = 0; k < runs_.size(); ++k)
        if (has(which, k) && !runs_[k].parts.empty()) order.emplace_back(count(runs_[k].before), k);
    std::sort(order.begin(), order.end());
    for (const auto& [needs, k] : order) {
        drawn_.push_back(k);
        drawn(k);
    }
}

const std::vector<size_t>& StripOrder::add(size_t strip, const PartShape& part) {
    drawn_.clear();
    if (strip >= runs_.size()) return drawn_;
    under_.clear();
    bool loop = false;
    for (size_t j = 0; j < runs_.size(); ++j) {
        const Run& other = runs_[j];
        if (j == strip || !other.box.overlaps(part.box) || has(runs_[strip].before, j)) continue;  // apart, or first
        for (const PartShape& q : other.parts) {
            if (!partsOverlap(part, q)) continue;
            under_.push_back(j);
            loop = loop || has(other.before, strip);
            break;
        }
    }
    if (loop) {
        // This strip's run must go before one it now also has to follow: it goes now, with what
        // it needs first, and the part starts the strip's next run.
        Set now = runs_[strip].before;
        put(now, strip);
        drawWith(now);
    }
    Run& run = runs_[strip];
    for (size_t j : under_) {
        for (size_t w = 0; w < words_; ++w) run.before[w] |= runs_[j].before[w];
        put(run.before, j);
    }
    // Whatever needs this run first now needs those too.
    for (Run& other : runs_)
        if (has(other.before, strip))
            for (size_t w = 0; w < words_; ++w) other.before[w] |= run.before[w];
    run.parts.push_back(part);
    run.box.grow(part.box.minX, part.box.minY);
    run.box.grow(part.box.maxX, part.box.maxY);
    return drawn_;
}

const std::vector<size_t>& StripOrder::finish() {
    drawn_.clear();
    Set all(words_, 0);
    for (size_t k = 0; k < runs_.size(); ++k)
        if (!runs_[k].parts.empty()) put(all, k);
    drawWith(all);
    return drawn_;
}

}  // namespace snug::backend
