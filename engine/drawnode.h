// A vector drawing node: a list of primitives in its own content space, drawn in order with no
// culling. Colours are float RGBA with straight alpha. Anchor (0, 0), content 0x0.
//
//     auto* d = DrawNode::create();
//     d->drawSegment({0, 0}, {100, 0}, 10, Color4F(1, 0, 0, 1));   // a capsule, half-width 10
//     d->setBlendFunc(BlendFunc::REPLACE);                          // punch transparent holes
//
// The primitive list stays readable for headless tests.
#pragma once

#include <vector>

#include "engine/node.h"

namespace snug {

enum class DrawPrimitiveKind { Triangle, Segment, Dot, SolidCircle, SolidPolygon, Line };

struct DrawPrimitive {
    DrawPrimitiveKind kind;
    std::vector<Vec2> points;  // triangle: 3; segment and line: 2; dot and circle: the centre; polygon: all
    float radius = 0;          // segment half-width, dot and circle radius, line width
    int segments = 0;          // circle
    Color4F color;
};

class DrawNode : public Node {
public:
    static DrawNode* create();
    bool init() override;

    void drawTriangle(Vec2 p1, Vec2 p2, Vec2 p3, const Color4F& color);
    // A capsule from a to b with round ends; `radius` is the half-width.
    void drawSegment(Vec2 a, Vec2 b, float radius, const Color4F& color);
    // A filled disc.
    void drawDot(Vec2 centre, float radius, const Color4F& color);
    // A filled regular polygon of `segments` sides (at least 3), first vertex at angle 0.
    void drawSolidCircle(Vec2 centre, float radius, int segments, const Color4F& color);
    // A filled convex polygon (fewer than 3 points draws nothing).
    void drawSolidPoly(const std::vector<Vec2>& points, const Color4F& color);
    void drawSolidPoly(const Vec2* points, size_t count, const Color4F& color);
    // A flat-ended line as wide as the current line width (units, default 2).
    void drawLine(Vec2 a, Vec2 b, const Color4F& color);
    void setLineWidth(float width) { lineWidth_ = width < 0 ? 0 : width; }
    float getLineWidth() const { return lineWidth_; }
    // Forget every primitive.
    void clear();

    // Normal (source-over, default) or REPLACE: the destination becomes the source, alpha included.
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    const std::vector<DrawPrimitive>& getPrimitives() const { return primitives_; }

    void draw(DrawList& list, const Affine& world, const DrawState& state) override;

protected:
    template <class T, class... Args>
    friend T* createNode(Args&&... args);
    DrawNode() = default;

private:
    void tessellate(const DrawPrimitive& p, std::vector<Vec2>& out) const;
    std::vector<DrawPrimitive> primitives_;
    float lineWidth_ = 2.0f;
    BlendFunc blend_;
    std::vector<Vec2> scratch_;
    std::vector<DrawVertex> vertices_;
};

}  // namespace snug
