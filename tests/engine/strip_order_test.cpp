// The order a stripped image's strips draw the parts of one batch: parts that share pixels keep the
// batch's order, the others gather into as few runs as that allows.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/backend/strip_order.h"

namespace snug::backend {
namespace {

PartShape shape(std::initializer_list<std::pair<float, float>> corners, const void* source = nullptr) {
    PartShape s;
    for (const auto& [x, y] : corners) s.add(x, y);
    s.source = source;
    return s;
}

// An axis-aligned square part of side 10 at (x, y).
PartShape square(float x, float y) { return shape({{x, y}, {x + 10, y}, {x + 10, y + 10}, {x, y + 10}}); }

TEST(PartsOverlap, OnlyPartsThatCanShareAPixelOverlap) {
    const int one = 1, other = 2;
    struct Case {
        const char* name;
        PartShape a, b;
        bool overlap;
    };
    const Case cases[] = {
        {"one over the other", square(0, 0), square(5, 5), true},
        {"one inside the other", square(0, 0), shape({{2, 2}, {4, 2}, {3, 4}}), true},
        {"far apart", square(0, 0), square(30, 0), false},
        {"side by side, sharing an edge", square(0, 0), square(10, 0), false},
        {"sharing a corner", square(0, 0), square(10, 10), false},
        // Their boxes overlap, but a diagonal line runs between them.
        {"boxes overlap, triangles do not", shape({{0, 0}, {10, 0}, {0, 10}}), shape({{10, 2}, {10, 10}, {2, 10}}),
         false},
        {"boxes overlap, triangles too", shape({{0, 0}, {10, 0}, {0, 10}}), shape({{4, 4}, {10, 10}, {2, 10}}), true},
        // The two triangles of one quad, rotated: they share the diagonal exactly.
        {"the halves of a turned quad", shape({{0, 0}, {7.3f, 3.1f}, {4.2f, 10.4f}}),
         shape({{0, 0}, {4.2f, 10.4f}, {-3.1f, 7.3f}}), false},
        {"pieces of one triangle", shape({{0, 0}, {10, 0}, {0, 10}}, &one), shape({{0, 0}, {10, 0}, {5, 5}}, &one),
         false},
        {"pieces of two triangles", shape({{0, 0}, {10, 0}, {0, 10}}, &one), shape({{0, 0}, {10, 0}, {5, 5}}, &other),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(partsOverlap(c.a, c.b), c.overlap);
        EXPECT_EQ(partsOverlap(c.b, c.a), c.overlap);
    }
}

// The runs drawn for a batch of parts (strip, where), each group being what one call returned.
std::vector<std::vector<size_t>> runsFor(StripOrder& order, size_t strips,
                                         const std::vector<std::pair<size_t, PartShape>>& parts) {
    order.reset(strips);
    std::vector<std::vector<size_t>> groups;
    for (const auto& [strip, part] : parts) {
        const std::vector<size_t>& now = order.add(strip, part);
        if (!now.empty()) groups.push_back(now);
    }
    groups.push_back(order.finish());
    return groups;
}

std::vector<std::vector<size_t>> runsFor(size_t strips, const std::vector<std::pair<size_t, PartShape>>& parts) {
    StripOrder order;
    return runsFor(order, strips, parts);
}

TEST(StripOrder, RunsGatherEveryPartTheirOverlapsAllow) {
    using Groups = std::vector<std::vector<size_t>>;
    struct Case {
        const char* name;
        size_t strips;
        std::vector<std::pair<size_t, PartShape>> parts;
        Groups runs;
    };
    const Case cases[] = {
        {"apart, strips taken in turn: one run each", 2,
         {{0, square(0, 0)}, {1, square(20, 0)}, {0, square(40, 0)}, {1, square(60, 0)}}, Groups{{0, 1}}},
        {"a later strip's part over an earlier one's: the strips' order", 2,
         {{0, square(0, 0)}, {1, square(5, 5)}, {0, square(40, 0)}}, Groups{{0, 1}}},
        {"an earlier strip's part over a later one's: that strip first", 2,
         {{1, square(0, 0)}, {0, square(5, 5)}}, Groups{{1, 0}}},
        // 0 under 1 under 0 again: the first run of strip 0 must go before strip 1's, the second
        // after it.
        {"back and forth over each other", 2, {{0, square(0, 0)}, {1, square(5, 5)}, {0, square(8, 8)}},
         Groups{{0}, {1, 0}}},
        // Only the run that has to go now goes: strip 2's part lies apart and keeps gathering.
        {"a run apart is not drawn early", 3,
         {{0, square(0, 0)}, {2, square(50, 50)}, {1, square(5, 5)}, {0, square(8, 8)}, {2, square(70, 70)}},
         Groups{{0}, {1, 2, 0}}},
        // What a run needs first goes with it, before it.
        {"a run drawn early takes what it needs first along", 3,
         {{0, square(0, 0)}, {1, square(5, 5)}, {2, square(12, 12)}, {1, square(14, 14)}},
         Groups{{0, 1}, {2, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(runsFor(c.strips, c.parts), c.runs);
    }
}

TEST(StripOrder, ManyStripsAndANewBatchStartEmpty) {
    // Past the first word of the strip sets, and a batch after it knows nothing of the last one.
    std::vector<std::pair<size_t, PartShape>> parts;
    for (size_t k = 0; k < 70; ++k) parts.push_back({69 - k, square(float(k), float(k))});
    StripOrder order;
    const auto runs = runsFor(order, 70, parts);
    ASSERT_EQ(runs.size(), 1u);
    ASSERT_EQ(runs[0].size(), 70u);
    for (size_t k = 0; k < 70; ++k) EXPECT_EQ(runs[0][k], 69 - k);
    EXPECT_EQ(runsFor(order, 70, {{3, square(0, 0)}}), (std::vector<std::vector<size_t>>{{3}}));
}

}  // namespace
}  // namespace snug::backend
