#include "game/colouring/ColorPage_Thumb.h"

#include <cmath>

#include "engine/drawnode.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/rendertexture.h"
#include "engine/sprite.h"
#include "engine/texture.h"

namespace {

constexpr double kMargin = 18.0;
constexpr float kInkRadius = 4.0f;

snug::Color4F toEngine(const CP_Colour& c) { return {c.r, c.g, c.b, c.a}; }

// The box the thumbnail covers: every part and every extra part, so that hanging strings fit.
CP_Box thumbBox(const ColorPage_Geometry& g) {
    CP_Box box = Bounds_Of(g.Parts);
    for (const auto& e : g.Extra_Parts)
        for (const auto& p : e) box.add(p);
    return box;
}

}  // namespace

CP_Thumb_Size CP_Thumb_Size_Of(const ColorPage_Geometry& g) {
    const CP_Box box = thumbBox(g);
    if (box.empty || box.maxX <= box.minX || box.maxY <= box.minY) return {};
    const double w = std::ceil(box.maxX - box.minX + 2 * kMargin);
    const double h = std::ceil(box.maxY - box.minY + 2 * kMargin);
    if (w < 8 || h < 8 || w > 2000 || h > 2000) return {};
    return {static_cast<int>(w), static_cast<int>(h)};
}

std::string CP_Thumb_File(int page) { return snug::formatText("colorpage_colored_%d.png", page); }

bool SaveColoredThumb(int page, const ColorPage_Geometry& g, const std::vector<CP_Thumb_Region>& regions,
                      snug::Texture* detail, std::function<void(bool saved)> done) {
    const CP_Thumb_Size size = CP_Thumb_Size_Of(g);
    if (size.width == 0) return false;
    const CP_Box box = thumbBox(g);
    const double dx = kMargin - box.minX;
    const double dy = kMargin - box.minY;
    auto at = [&](const CP_Point& p) { return snug::Vec2(static_cast<float>(p.x + dx), static_cast<float>(p.y + dy)); };
    auto triangles = [&](snug::DrawNode* node, const CP_Points& tris, const snug::Color4F& colour) {
        for (size_t i = 0; i + 2 < tris.size(); i += 3) node->drawTriangle(at(tris[i]), at(tris[i + 1]), at(tris[i + 2]), colour);
    };

    auto* fills = snug::DrawNode::create();
    auto* holes = snug::DrawNode::create();
    holes->setBlendFunc(snug::BlendFunc::REPLACE);
    auto* ink = snug::DrawNode::create();
    const snug::Color4F white(1, 1, 1, 1);
    const snug::Color4F clear(0, 0, 0, 0);
    const snug::Color4F inkColour = toEngine(CP_Ink);
    for (size_t k = 0; k < g.Parts.size() && k < g.Part_Triangles.size(); ++k) {
        const int ref = g.refColour(static_cast<int>(k));
        if (ref == -2) continue;
        const bool coloured = k < regions.size() && regions[k].Coloured;
        triangles(fills, g.Part_Triangles[k], coloured ? toEngine(regions[k].Applied) : white);
        if (ref < 0) triangles(holes, g.Part_Triangles[k], clear);
    }
    for (const auto& tris : g.Extra_Triangles) triangles(ink, tris, inkColour);
    for (size_t k = 0; k < g.Parts.size(); ++k) {
        if (g.refColour(static_cast<int>(k)) == -2) continue;
        const CP_Points& o = g.Parts[k];
        for (size_t i = 0; i < o.size(); ++i) ink->drawSegment(at(o[i]), at(o[(i + 1) % o.size()]), kInkRadius, inkColour);
    }

    auto* target = snug::RenderTexture::create(size.width, size.height);
    target->clear(0, 0, 0, 0);
    target->drawNode(fills);
    target->drawNode(holes);
    target->drawNode(ink);
    if (detail != nullptr) {
        auto* sprite = snug::Sprite::createWithTexture(detail);
        sprite->setScale(static_cast<float>(g.Detail.scale));
        sprite->setPosition(at(g.Detail.position));
        target->drawNode(sprite);
    }
    // The engine's save is atomic and drops the cached texture of the path only once it succeeded;
    // the encoding and the writing are off the frame.
    target->saveToFileSoon(CP_Thumb_File(page), std::move(done));
    return true;
}
