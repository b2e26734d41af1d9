/*
 * Records vector shapes as a list of primitives and turns them into triangles when the node is
 * drawn. The add methods only append, so a shape costs no geometry work until draw() asks
 * tessellate() for its outline. That outline must be convex, because draw() fans it from its first
 * point. The scratch and vertex buffers are members so that their memory is reused between draws;
 * draw() refills them each time.
 */
#include "engine/drawnode.h"

#include <algorithm>
#include <cmath>

namespace snug {

namespace {

// Enough sides that a disc looks round at its drawn size, without wasting triangles on dots.
int discSides(float radius) { return std::clamp(int(std::ceil(radius * 0.8f)), 12, 96); }

// Appends steps + 1 points, both ends included, so a full turn repeats its first point at the end
// and the caller pops it. A steps of 0 would divide by zero; the callers pass at least 3.
void appendArc(std::vector<Vec2>& out, Vec2 centre, float radius, double fromRadians, double sweep, int steps) {
    for (int i = 0; i <= steps; ++i) {
        double a = fromRadians + sweep * double(i) / double(steps);
        out.push_back({centre.x + float(radius * std::cos(a)), centre.y + float(radius * std::sin(a))});
    }
}

}  // namespace

DrawNode* DrawNode::create() { return createNode<DrawNode>(); }

bool DrawNode::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    return true;
}

void DrawNode::drawTriangle(Vec2 p1, Vec2 p2, Vec2 p3, const Color4F& color) {
    primitives_.push_back({DrawPrimitiveKind::Triangle, {p1, p2, p3}, 0, 0, color});
}

void DrawNode::drawSegment(Vec2 a, Vec2 b, float radius, const Color4F& color) {
    primitives_.push_back({DrawPrimitiveKind::Segment, {a, b}, std::max(0.0f, radius), 0, color});
}

void DrawNode::drawDot(Vec2 centre, float radius, const Color4F& color) {
    primitives_.push_back({DrawPrimitiveKind::Dot, {centre}, std::max(0.0f, radius), 0, color});
}

void DrawNode::drawSolidCircle(Vec2 centre, float radius, int segments, const Color4F& color) {
    primitives_.push_back({DrawPrimitiveKind::SolidCircle, {centre}, std::max(0.0f, radius), std::max(3, segments), color});
}

void DrawNode::drawSolidPoly(const std::vector<Vec2>& points, const Color4F& color) {
    primitives_.push_back({DrawPrimitiveKind::SolidPolygon, points, 0, 0, color});
}

void DrawNode::drawSolidPoly(const Vec2* points, size_t count, const Color4F& color) {
    // A null pointer counts as zero points whatever the count says.
    drawSolidPoly(std::vector<Vec2>(points, points + (points ? count : 0)), color);
}

void DrawNode::drawLine(Vec2 a, Vec2 b, const Color4F& color) {
    // The width is copied here, so a later setLineWidth() changes only lines added after it.
    primitives_.push_back({DrawPrimitiveKind::Line, {a, b}, lineWidth_, 0, color});
}

void DrawNode::clear() { primitives_.clear(); }

// The outline of a primitive as a convex polygon (drawn as a fan), in content space.
void DrawNode::tessellate(const DrawPrimitive& p, std::vector<Vec2>& out) const {
    out.clear();
    switch (p.kind) {
        case DrawPrimitiveKind::Triangle:
        case DrawPrimitiveKind::SolidPolygon:
            out = p.points;
            break;
        case DrawPrimitiveKind::Dot:
            appendArc(out, p.points[0], p.radius, 0, 2 * kPi, discSides(p.radius));
            out.pop_back();
            break;
        case DrawPrimitiveKind::SolidCircle:
            appendArc(out, p.points[0], p.radius, 0, 2 * kPi, p.segments);
            out.pop_back();
            break;
        case DrawPrimitiveKind::Segment: {
            Vec2 a = p.points[0], b = p.points[1];
            Vec2 d = b - a;
            // A capsule is convex: two half discs joined by their tangents, one outline.
            double dir = d.lengthSquared() > 0 ? std::atan2(d.y, d.x) : 0.0;
            // From (0,0) to (100,0) with radius 10, discSides gives 12, so each cap takes 6 steps.
            // The first arc runs from (100,-10) to (100,10), the second from (0,10) to (0,-10).
            // When both ends coincide, the two halves form one disc.
            int steps = std::max(6, discSides(p.radius) / 2);
            appendArc(out, b, p.radius, dir - kPi / 2, kPi, steps);
            appendArc(out, a, p.radius, dir + kPi / 2, kPi, steps);
            break;
        }
        case DrawPrimitiveKind::Line: {
            Vec2 d = p.points[1] - p.points[0];
            float len = d.length();
            if (len <= 0 || p.radius <= 0) break;
            // Half the width, at right angles to the line: from (0,0) to (10,0) at width 2, n is
            // (0,1) and the corners have y -1 and 1.
            Vec2 n = Vec2(-d.y, d.x) * (0.5f * p.radius / len);
            out = {p.points[0] - n, p.points[1] - n, p.points[1] + n, p.points[0] + n};
            break;
        }
    }
}

void DrawNode::draw(DrawList& list, const Affine& world, const DrawState& state) {
    vertices_.clear();
    const Color4F tint = Color4F::fromBytes(state.vertexColor());
    for (const DrawPrimitive& p : primitives_) {
        tessellate(p, scratch_);
        if (scratch_.size() < 3) continue;
        Color4B color = Color4F(p.color.r * tint.r, p.color.g * tint.g, p.color.b * tint.b, p.color.a * tint.a).toBytes();
        DrawVertex first;
        Vec2 w0 = world.apply(scratch_[0]);
        first.x = w0.x;
        first.y = w0.y;
        first.color = color;
        DrawVertex prev = first;
        Vec2 w1 = world.apply(scratch_[1]);
        prev.x = w1.x;
        prev.y = w1.y;
        // Each further point makes a triangle with the first and previous ones, so an outline of 4
        // points gives 2 triangles and 6 vertices.
        for (size_t i = 2; i < scratch_.size(); ++i) {
            DrawVertex next = first;
            Vec2 w = world.apply(scratch_[i]);
            next.x = w.x;
            next.y = w.y;
            vertices_.push_back(first);
            vertices_.push_back(prev);
            vertices_.push_back(next);
            prev = next;
        }
    }
    // All primitives go out as one untextured batch in the order they were added, so later shapes
    // cover earlier ones and share one blend mode.
    if (!vertices_.empty()) list.addTriangles(nullptr, blend_, vertices_.data(), uint32_t(vertices_.size()));
}

}  // namespace snug
