/*
 * Checks the geometry and colour helpers against small tables of cases worked out by hand. The
 * rectangle cases sit on and just past the edges, where inclusive comparisons matter, and add NaN
 * and negative sizes, which must not count as a hit. The transform cases fix the direction of
 * rotation and show that opposite scales cancel. The two meet in the singular matrix test, where
 * the inverse yields NaN and the rectangle has to refuse the point.
 */
#include "engine/math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace snug {
namespace {

// Every ordered comparison with NaN is false, so a test written as "not outside" would let it in.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// A rect is x, y, width, height, so {10, 20, 100, 50} ends at (110, 70).
TEST(RectTest, PointTestIsInclusiveAndRejectsNaNAndNegativeSizes) {
    struct Case {
        Rect r;
        Vec2 p;
        bool inside;
    } cases[] = {
        {{10, 20, 100, 50}, {10, 20}, true},      // bottom-left corner
        {{10, 20, 100, 50}, {110, 70}, true},     // top-right corner
        {{10, 20, 100, 50}, {60, 45}, true},      // centre
        {{10, 20, 100, 50}, {110.01f, 45}, false},
        {{10, 20, 100, 50}, {60, 19.99f}, false},
        {{10, 20, 100, 50}, {kNaN, 45}, false},
        {{10, 20, 100, 50}, {60, kNaN}, false},
        {{10, 20, -5, 50}, {8, 30}, false},       // negative width: empty
        {{10, 20, -5, 50}, {10, 30}, false},
        {{10, 20, 5, -1}, {10, 20}, false},       // negative height: empty
        {{10, 20, 0, 0}, {10, 20}, true},         // a zero rect holds its own point
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.r.containsPoint(c.p), c.inside)
            << "rect (" << c.r.origin.x << "," << c.r.origin.y << "," << c.r.size.width << "," << c.r.size.height
            << ") point (" << c.p.x << "," << c.p.y << ")";
    }
}

TEST(RectTest, OverlapIsInclusiveAndEmptyRectsMeetNothing) {
    Rect box(0, 0, 100, 100);
    struct Case {
        Rect other;
        bool meets;
    } cases[] = {
        {{100, 0, 10, 10}, true},     // touching edge
        {{100, 100, 10, 10}, true},   // touching corner
        {{100.5f, 0, 10, 10}, false},
        {{50, 50, 0, 0}, true},       // zero-size rect inside
        {{-10, -10, 5, 5}, false},
        {{20, 20, -5, 10}, false},    // negative size
        {{-50, -50, 300, 300}, true}, // containing
    };
    for (const auto& c : cases) {
        EXPECT_EQ(box.intersectsRect(c.other), c.meets) << c.other.origin.x << "," << c.other.origin.y;
        // Asked both ways round, so a negative size must be noticed in the rect that is called as
        // well as in the one passed.
        EXPECT_EQ(c.other.intersectsRect(box), c.meets) << "symmetric";
    }
}

// The distance is taken to the nearest point of the rect. For (103, 104) that is the corner (100,
// 100), 3 and 4 away, so the distance is exactly 5: radius 5 hits and 4.99 misses.
TEST(RectTest, CircleTestClampsTheCentreIntoTheRect) {
    Rect box(0, 0, 100, 100);
    struct Case {
        Vec2 c;
        float r;
        bool hit;
    } cases[] = {
        {{50, 50}, 1, true},        // centre inside
        {{110, 50}, 10, true},      // exactly reaches the edge
        {{110, 50}, 9.99f, false},
        {{103, 104}, 5, true},      // corner: distance 5
        {{103, 104}, 4.99f, false},
        {{kNaN, 0}, 100, false},
    };
    for (const auto& c : cases) EXPECT_EQ(box.intersectsCircle(c.c, c.r), c.hit) << c.c.x << "," << c.c.y << " r " << c.r;
}

// With y upwards, a quarter turn clockwise takes +x to -y. 450 degrees is one full turn more and
// must give the same.
TEST(AffineTest, RotationIsClockwiseInDegrees) {
    struct Case {
        double deg;
        Vec2 in, out;
    } cases[] = {
        {90, {1, 0}, {0, -1}},
        {90, {0, 1}, {1, 0}},
        {180, {1, 2}, {-1, -2}},
        {-90, {1, 0}, {0, 1}},
        {45, {1, 0}, {0.70710678f, -0.70710678f}},
        {450, {1, 0}, {0, -1}},
    };
    for (const auto& c : cases) {
        Vec2 p = Affine::rotation(c.deg).apply(c.in);
        EXPECT_NEAR(p.x, c.out.x, 1e-6) << c.deg;
        EXPECT_NEAR(p.y, c.out.y, 1e-6) << c.deg;
    }
}

TEST(AffineTest, PointingANodeAlongAVectorUsesNinetyMinusAtan2) {
    // rotation = 90 − atan2(dy, dx)·180/π turns +y onto (dx, dy).
    const Vec2 dirs[] = {{1, 0}, {0, 1}, {-1, 1}, {3, -4}};
    for (Vec2 d : dirs) {
        // For (1, 0) atan2 is 0 and the rotation 90, which turns +y clockwise onto +x; for (0, 1)
        // it is 90 and nothing turns.
        double rot = 90.0 - radiansToDegrees(std::atan2(d.y, d.x));
        Vec2 up = Affine::rotation(rot).apply(Vec2(0, 1));
        // A rotated unit vector keeps length 1, so it is compared with the direction's unit form:
        // (3, -4) becomes (0.6, -0.8).
        Vec2 n = d.getNormalized();
        EXPECT_NEAR(up.x, n.x, 1e-6);
        EXPECT_NEAR(up.y, n.y, 1e-6);
    }
}

TEST(AffineTest, ScaleAndInverseScaleCancelInDouble) {
    // Scales about the point (320, 568). The rightmost factor applies first: move that point to
    // the origin, scale, move back.
    Affine layer = Affine::translation(320, 568) * Affine::scale(1.37, 1.37) * Affine::translation(-320, -568);
    Affine child = Affine::scale(1.0 / 1.37, 1.0 / 1.37);
    // The scales cancel but a shift remains, 320 - 1.37 * 320 = -118.4 in x, so tx is left out of
    // the checks on m.
    Affine m = layer * child;
    EXPECT_NEAR(m.a, 1.0, 1e-9);
    EXPECT_NEAR(m.d, 1.0, 1e-9);
    EXPECT_NEAR(m.b, 0.0, 1e-9);
    Affine inv = layer.inverse() * layer;
    EXPECT_NEAR(inv.a, 1.0, 1e-9);
    EXPECT_NEAR(inv.tx, 0.0, 1e-9);
}

TEST(AffineTest, SingularMatrixInvertsToNaN) {
    Affine zero = Affine::scale(0, 1);
    EXPECT_TRUE(zero.isSingular());
    Vec2 p = zero.inverse().apply(Vec2(1, 1));
    EXPECT_TRUE(std::isnan(p.x));
    // The rect is vast, so only the NaN can keep the point out.
    EXPECT_FALSE(Rect(-1e9f, -1e9f, 2e9f, 2e9f).containsPoint(p));
}

// 1.5 and -0.2 are clamped to 255 and 0; 0.5 * 255 = 127.5 rounds up to 128, and 0.999 gives
// 254.7, so 255.
TEST(ColorTest, FloatToByteClampsAndRounds) {
    Color4B b = Color4F(1.5f, -0.2f, 0.5f, 0.999f).toBytes();
    EXPECT_EQ(b, Color4B(255, 0, 128, 255));
}

}  // namespace
}  // namespace snug
