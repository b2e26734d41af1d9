// The page's outline strokes: a line of quads, joint wedges and round ends must cover what one
// capsule per edge covers (no gap at a joint, nothing beyond), in fewer triangles.
#include <gtest/gtest.h>

#include <cmath>

#include "game/colouring/page/ColorPage_Model.h"

using colour_page::Draw_List;
using colour_page::Point_List;
using snug::DrawPrimitiveKind;
using snug::Vec2;

namespace {

float Distance_To_Edge(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 d = b - a;
    const float l2 = d.lengthSquared();
    const float t = l2 > 0 ? std::clamp((p - a).dot(d) / l2, 0.0f, 1.0f) : 0.0f;
    return p.distance(a + d * t);
}

bool Covers(const snug::DrawPrimitive& q, Vec2 p) {
    if (q.kind == DrawPrimitiveKind::Segment) return Distance_To_Edge(p, q.points[0], q.points[1]) <= q.radius;
    if (q.kind != DrawPrimitiveKind::SolidPolygon) return false;
    // Convex, either winding: p is on one side of every edge.
    bool left = false, right = false;
    for (size_t i = 0; i < q.points.size(); ++i) {
        const Vec2 a = q.points[i], b = q.points[(i + 1) % q.points.size()];
        const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        left |= cross > 1e-4f;
        right |= cross < -1e-4f;
    }
    return !(left && right);
}

// Triangles the drawing node makes of a list (capsules as it tessellates them).
size_t Triangles(const Draw_List& list) {
    size_t n = 0;
    for (const auto& p : list)
        n += p.kind == DrawPrimitiveKind::Segment ? 2 * std::max(6, std::clamp(int(std::ceil(p.radius * 0.8f)), 12, 96) / 2)
                                                 : p.points.size() - 2;
    return n;
}

Point_List Circle(Vec2 c, float radius, int points) {
    Point_List out;
    for (int i = 0; i < points; ++i) {
        const float a = 2 * 3.14159265f * i / points;
        out.push_back(c + Vec2(radius * std::cos(a), radius * std::sin(a)));
    }
    return out;
}

TEST(ColourStroke, CoversWhatACapsulePerEdgeCoversAndNoMore) {
    struct Row {
        const char* name;
        Point_List points;
        bool closed;
        float r;
    };
    const Row rows[] = {
        {"a smooth closed curve of 6-unit edges", Circle({0, 0}, 60, 63), true, 4},
        {"a square part with sharp corners", {{0, 0}, {80, 0}, {80, 80}, {0, 80}}, true, 4},
        {"an open zigzag that turns back on itself", {{0, 0}, {30, 10}, {0, 20}, {40, 30}, {40, 30.5f}, {80, 0}}, false, 4},
        {"short edges between long ones", {{0, 0}, {2, 1}, {4, 1}, {30, 1}, {31, 3}, {60, 40}}, false, 4},
        {"the guide: a wide band along 6-unit edges", Circle({20, 20}, 50, 52), false, 10},
        {"a wide band over edges shorter than it, turning sharply", {{0, 0}, {3, 0}, {3, 3}, {0, 4}, {-2, 30}, {-2, 30}, {40, 25}}, false, 10},
        {"two points", {{0, 0}, {25, 5}}, false, 4},
        {"one point", {{5, 5}}, false, 4},
    };
    for (const Row& row : rows) {
        Draw_List stroke;
        colour_page::Add_Stroke(stroke, row.points, row.closed, row.r, {0, 0, 0, 1});
        const size_t n = row.points.size();
        const size_t edges = row.closed ? n : std::max<size_t>(n, 2) - 1;
        auto distance = [&](Vec2 p) {
            float d = 1e9f;
            for (size_t i = 0; i < edges; ++i) d = std::min(d, Distance_To_Edge(p, row.points[i], row.points[(i + 1) % n]));
            return d;
        };
        int gaps = 0, spills = 0;
        for (float y = -70; y <= 110; y += 0.8f)
            for (float x = -70; x <= 110; x += 0.8f) {
                const Vec2 p(x, y);
                const float d = distance(p);
                // The polygons stand for arcs of 30-degree steps (as the capsules' do), so a band
                // as deep as a step's sagitta may go either way at the rim.
                const float rim = row.r * (1 - std::cos(3.14159265f / 12)) + 0.01f;
                if (d > row.r - rim && d <= row.r + 0.01f) continue;
                bool covered = false;
                for (const auto& q : stroke) covered = covered || Covers(q, p);
                gaps += d <= row.r - rim && !covered;
                spills += d > row.r + 0.01f && covered;
            }
        EXPECT_EQ(gaps, 0) << row.name;
        EXPECT_EQ(spills, 0) << row.name;

        Draw_List capsules;
        for (size_t i = 0; i < edges; ++i) colour_page::Add_Segment(capsules, row.points[i], row.points[(i + 1) % n], row.r, {0, 0, 0, 1});
        EXPECT_LE(Triangles(stroke), Triangles(capsules)) << row.name;
        if (std::string(row.name).find("smooth") != std::string::npos) {
            EXPECT_LT(Triangles(stroke) * 3, Triangles(capsules)) << "a curve is a third of the triangles or fewer";
        }
    }
}

}  // namespace
