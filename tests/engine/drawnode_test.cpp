// Draw nodes and bar progress timers: primitive lists, blending and the shown interval.
#include "engine/action.h"
#include "engine/drawnode.h"
#include "engine/progress.h"
#include "engine/sprite.h"
#include "render_test_support.h"

namespace snug::testing {
namespace {

class DrawNodeTest : public DrawingTest {};

// Each kind is drawn once, so an index into the list below is the position of its call: 1 is the
// segment, 3 the solid circle and 5 the line. The line has no width argument, so its radius of 5
// can only come from setLineWidth.
TEST_F(DrawNodeTest, PrimitivesAreReadableInOrderAndClearEmptiesThem) {
    DrawNode* d = DrawNode::create();
    EXPECT_EQ(d->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(d->getContentSize(), Size(0, 0));
    d->drawTriangle({0, 0}, {1, 0}, {0, 1}, Color4F(1, 0, 0, 1));
    d->drawSegment({0, 0}, {10, 0}, 3, Color4F(0, 1, 0, 0.5f));
    d->drawDot({5, 5}, 2, Color4F(0, 0, 1, 1));
    d->drawSolidCircle({0, 0}, 4, 7, Color4F(1, 1, 1, 1));
    d->drawSolidPoly({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, Color4F(0, 0, 0, 1));
    d->setLineWidth(5);
    d->drawLine({0, 0}, {0, 9}, Color4F(1, 1, 0, 1));
    const auto& p = d->getPrimitives();
    // Asserted, not just expected, because the checks below index the list up to 5.
    ASSERT_EQ(p.size(), 6u);
    const DrawPrimitiveKind kinds[] = {DrawPrimitiveKind::Triangle,    DrawPrimitiveKind::Segment,
                                       DrawPrimitiveKind::Dot,         DrawPrimitiveKind::SolidCircle,
                                       DrawPrimitiveKind::SolidPolygon, DrawPrimitiveKind::Line};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(p[i].kind, kinds[i]) << i;
    EXPECT_EQ(p[1].radius, 3);
    EXPECT_EQ(p[1].color.a, 0.5f);
    EXPECT_EQ(p[3].segments, 7);
    EXPECT_EQ(p[5].radius, 5);  // the line width at the time of drawing

    DrawList list;
    d->draw(list, Affine::identity(), DrawState{});
    EXPECT_GT(list.triangleCount(), 0u);
    d->clear();
    EXPECT_TRUE(d->getPrimitives().empty());
}

TEST_F(DrawNodeTest, SolidCircleIsARegularPolygonStartingAtAngleZero) {
    DrawNode* d = DrawNode::create();
    // The corner at angle zero lies one radius to the right of the center: (10 + 5, 20) = (15,
    // 20).
    d->drawSolidCircle({10, 20}, 5, 6, Color4F(1, 1, 1, 1));
    DrawList list;
    d->draw(list, Affine::identity(), DrawState{});
    // A fan from one of its own corners covers n corners with n - 2 triangles, so 6 give 4. A fan
    // around an added center vertex would give 6.
    ASSERT_EQ(list.triangleCount(), 4u);  // a fan of a hexagon
    EXPECT_FLOAT_EQ(list.vertices()[0].x, 15);
    EXPECT_NEAR(list.vertices()[0].y, 20, 1e-5);
}

TEST_F(DrawNodeTest, BlendAndNodeOpacityReachTheVertices) {
    DrawNode* d = DrawNode::create();
    d->setBlendFunc(BlendFunc::REPLACE);
    d->drawDot({0, 0}, 3, Color4F(1, 0.5f, 0, 0.5f));
    DrawState state;
    state.opacity = 128;
    DrawList list;
    d->draw(list, Affine::identity(), state);
    ASSERT_FALSE(list.commands().empty());
    EXPECT_EQ(list.commands()[0].blend, BlendFunc::REPLACE);
    // Green 0.5 is 127.5 and rounds to 128. Alpha is 0.5 times the node's 128, which is 64. Red
    // stays 255, so opacity scales alpha alone and leaves the color channels as they are.
    EXPECT_EQ(list.vertices()[0].color, Color4B(255, 128, 0, 64));
}

TEST_F(DrawNodeTest, DegenerateShapesDrawNothingWithoutFailing) {
    DrawNode* d = DrawNode::create();
    // Two points enclose no area, a null array must not be read although its count says 4, and a
    // line between equal points has no direction to widen along.
    d->drawSolidPoly({{0, 0}, {1, 1}}, Color4F(1, 1, 1, 1));
    d->drawSolidPoly(nullptr, 4, Color4F(1, 1, 1, 1));
    d->drawLine({3, 3}, {3, 3}, Color4F(1, 1, 1, 1));
    DrawList list;
    d->draw(list, Affine::identity(), DrawState{});
    EXPECT_EQ(list.triangleCount(), 0u);
    d->drawSegment({3, 3}, {3, 3}, 2, Color4F(1, 1, 1, 1));  // a zero-length capsule is a disc
    // The same list is drawn into again. It held no triangles so far and the earlier shapes add
    // none, so what appears now comes from the segment.
    d->draw(list, Affine::identity(), DrawState{});
    EXPECT_GT(list.triangleCount(), 0u);
}

class ProgressTest : public DrawingTest {};

TEST_F(ProgressTest, PercentageIsClampedOnEveryWrite) {
    ProgressTimer* bar = ProgressTimer::create(Sprite::create());
    // NaN compares false with every number, so a clamp built on comparisons alone could let it
    // through. It has to read back as 0.
    const std::pair<float, float> writes[] = {{50, 50}, {101, 100}, {-3, 0}, {100, 100}, {0.25f, 0.25f}, {NAN, 0}};
    for (auto [in, out] : writes) {
        bar->setPercentage(in);
        EXPECT_EQ(bar->getPercentage(), out) << in;
    }
}

TEST_F(ProgressTest, ShownIntervalFollowsMidpointAndRate) {
    struct Case {
        Vec2 midpoint, rate;
        float percent;
        float x0, x1, y0, y1;
    };
    // The rows fit one rule per axis. At rate 1 the interval starts at midpoint * (1 - p) and is p
    // long: midpoint 0.5 at 50 percent gives 0.25 to 0.75, and midpoint 1 at 25 percent gives 0.75
    // to 1. At rate 0 the axis is shown in full, whatever the midpoint.
    const Case cases[] = {
        {{0, 1}, {1, 0}, 25, 0, 0.25f, 0, 1},     // left to right
        {{1, 0}, {1, 0}, 25, 0.75f, 1, 0, 1},     // from the right
        {{1, 0}, {0, 1}, 25, 0, 1, 0, 0.25f},     // bottom-up
        {{0.5f, 0.5f}, {1, 1}, 50, 0.25f, 0.75f, 0.25f, 0.75f},
        {{0, 1}, {1, 0}, 0, 0, 0, 0, 1},
    };
    ProgressTimer* bar = ProgressTimer::create(Sprite::create(writeSolid("b.png", 100, 10)));
    EXPECT_EQ(bar->getContentSize(), Size(100, 10));
    for (auto& c : cases) {
        // One bar serves every row, so all three values are set each time and nothing carries over
        // from the row before.
        bar->setMidpoint(c.midpoint);
        bar->setBarChangeRate(c.rate);
        bar->setPercentage(c.percent);
        float x0, x1, y0, y1;
        bar->getShownInterval(x0, x1, y0, y1);
        EXPECT_FLOAT_EQ(x0, c.x0);
        EXPECT_FLOAT_EQ(x1, c.x1);
        EXPECT_FLOAT_EQ(y0, c.y0);
        EXPECT_FLOAT_EQ(y1, c.y1);
    }
    // An empty interval draws nothing; an empty sprite never draws.
    DrawList list;
    // This relies on the last row having left the bar at 0 percent, so a new row belongs above
    // that one.
    bar->draw(list, Affine::identity(), DrawState{});
    EXPECT_EQ(list.triangleCount(), 0u);
    ProgressTimer::create(nullptr)->draw(list, Affine::identity(), DrawState{});
    EXPECT_EQ(list.triangleCount(), 0u);
}

TEST_F(ProgressTest, ProgressToRunsFromTheCurrentValueAndLandsExactly) {
    Scene* scene = Scene::create();
    engine_.runScene(scene);
    ProgressTimer* bar = ProgressTimer::create(Sprite::create(writeSolid("b.png", 100, 10)));
    // The bar has to be in the running scene for advance() to step its action.
    scene->addChild(bar);
    bar->setPercentage(20);
    bar->runAction(ProgressTo::create(0.5f, 83.3f));
    engine_.advance(0.25);
    EXPECT_GT(bar->getPercentage(), 20);
    EXPECT_LT(bar->getPercentage(), 83.3f);
    // The total is now 0.55 seconds, past the 0.5 of the action. The comparison is exact, so the
    // last step must write the target itself and not a sum of increments.
    engine_.advance(0.3);
    EXPECT_EQ(bar->getPercentage(), 83.3f);

    bar->runAction(ProgressTo::create(0.2f, 150));  // clamped on the way and at the end
    engine_.advance(0.3);
    EXPECT_EQ(bar->getPercentage(), 100);
}

}  // namespace
}  // namespace snug::testing
