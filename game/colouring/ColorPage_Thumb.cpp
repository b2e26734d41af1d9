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
// Each step of a save costs well under a millisecond: the ink goes this many shapes at a time, the
// read-back this many rows (a whole picture is read in a few milliseconds).
constexpr int kInkShapesPerStep = 200;
constexpr int kRowsPerStep = 64;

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

std::unique_ptr<CP_Thumb_Save> CP_Thumb_Save::Start(int page, const ColorPage_Geometry& g,
                                                   const std::vector<CP_Thumb_Region>& regions, snug::Texture* detail,
                                                   std::function<void(bool saved)> done) {
    const CP_Thumb_Size size = CP_Thumb_Size_Of(g);
    if (size.width == 0) return nullptr;
    std::unique_ptr<CP_Thumb_Save> save(new CP_Thumb_Save());
    save->Page = page;
    save->Size = size;
    save->Done = std::move(done);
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
    save->Layers.emplace_back(fills);
    save->Layers.emplace_back(holes);
    // The ink in parts of a couple of hundred shapes, in the order one node would draw them: drawn
    // one after another into the target they give the very same pixels.
    snug::DrawNode* ink = nullptr;
    int shapes = 0;
    auto next_shape = [&]() -> snug::DrawNode* {
        if (!ink || shapes == kInkShapesPerStep) {
            ink = snug::DrawNode::create();
            save->Layers.emplace_back(ink);
            shapes = 0;
        }
        ++shapes;
        return ink;
    };
    for (const auto& tris : g.Extra_Triangles)
        for (size_t i = 0; i + 2 < tris.size(); i += 3) next_shape()->drawTriangle(at(tris[i]), at(tris[i + 1]), at(tris[i + 2]), inkColour);
    for (size_t k = 0; k < g.Parts.size(); ++k) {
        if (g.refColour(static_cast<int>(k)) == -2) continue;
        const CP_Points& o = g.Parts[k];
        for (size_t i = 0; i < o.size(); ++i) next_shape()->drawSegment(at(o[i]), at(o[(i + 1) % o.size()]), kInkRadius, inkColour);
    }
    if (detail != nullptr) {
        auto* sprite = snug::Sprite::createWithTexture(detail);
        sprite->setScale(static_cast<float>(g.Detail.scale));
        sprite->setPosition(at(g.Detail.position));
        save->Layers.emplace_back(sprite);
    }
    return save;
}

CP_Thumb_Save::~CP_Thumb_Save() = default;

bool CP_Thumb_Save::Step() {
    if (Reading) return Reading->readSome(kRowsPerStep);
    if (!Target) {
        Target = snug::RenderTexture::create(Size.width, Size.height);
        Target->clear(0, 0, 0, 0);
        return false;
    }
    if (Next_Layer < Layers.size()) {
        Target->drawNode(Layers[Next_Layer++].get());
        return false;
    }
    // The engine's save is atomic and drops the cached texture of the path only once it succeeded;
    // the encoding and the writing are off the frame.
    Reading = std::make_unique<snug::TargetSave>(Target.get(), CP_Thumb_File(Page), std::move(Done));
    return Reading->readSome(kRowsPerStep);
}

void CP_Thumb_Save::Finish() {
    while (!Step()) {
    }
}

bool SaveColoredThumb(int page, const ColorPage_Geometry& g, const std::vector<CP_Thumb_Region>& regions,
                      snug::Texture* detail, std::function<void(bool saved)> done) {
    std::unique_ptr<CP_Thumb_Save> save = CP_Thumb_Save::Start(page, g, regions, detail, std::move(done));
    if (!save) return false;
    save->Finish();
    return true;
}
