/*
 * Records drawing as an ordered command list over one growing vertex array. Quads and solid rects
 * all end up in addTriangles, which either extends the last batch or starts a new one. Scissor and
 * target calls add marker commands between batches, while a stack tracks the clip in force so that
 * each batch carries its own copy. Textures and targets are kept as plain pointers, so they must
 * outlive the use of the list. A separate process-wide hook passes a list on ahead of time, and
 * does nothing when unset.
 */
#include "engine/render.h"

#include <algorithm>

#include "engine/log.h"

namespace snug {

namespace {
void (*gShowsSoon)(const DrawList&) = nullptr;
}  // namespace

void setShowsSoonHook(void (*hook)(const DrawList& list)) { gShowsSoon = hook; }
bool hasShowsSoonHook() { return gShowsSoon != nullptr; }
void showsSoon(const DrawList& list) {
    if (gShowsSoon) gShowsSoon(list);
}

const BlendFunc BlendFunc::NORMAL{BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha};
const BlendFunc BlendFunc::ADDITIVE{BlendFactor::SrcAlpha, BlendFactor::One};
const BlendFunc BlendFunc::REPLACE{BlendFactor::One, BlendFactor::Zero};

// The vertices are copied, and v must not point into this list's own array, which may move as it
// grows.
void DrawList::addTriangles(const Texture* texture, BlendFunc blend, const DrawVertex* v, uint32_t count) {
    if (!v || count == 0) return;
    // Drops a trailing partial triangle: 8 vertices become 6, and 2 add nothing.
    count -= count % 3;
    if (count == 0) return;
    bool scissor = !scissors_.empty();
    Rect clip = scissor ? scissors_.back() : Rect();
    if (!commands_.empty()) {
        DrawCommand& last = commands_.back();
        // Only the very last command may grow, so a marker or a different texture in between
        // starts a new batch and the draw order holds. The batch must also end exactly where the
        // array ends, since it is described by one contiguous range.
        if (last.kind == DrawCommandKind::Triangles && last.texture == texture && last.blend == blend &&
            last.hasScissor == scissor && (!scissor || last.scissor == clip) &&
            last.first + last.count == vertices_.size()) {
            vertices_.insert(vertices_.end(), v, v + count);
            last.count += count;
            return;
        }
    }
    DrawCommand cmd;
    cmd.kind = DrawCommandKind::Triangles;
    cmd.texture = texture;
    cmd.blend = blend;
    cmd.first = static_cast<uint32_t>(vertices_.size());
    cmd.count = count;
    cmd.hasScissor = scissor;
    cmd.scissor = clip;
    vertices_.insert(vertices_.end(), v, v + count);
    commands_.push_back(cmd);
}

void DrawList::addQuad(const Texture* texture, BlendFunc blend, const DrawVertex& bl, const DrawVertex& br,
                       const DrawVertex& tr, const DrawVertex& tl) {
    // Both triangles share the bl to tr diagonal and run in the same direction.
    const DrawVertex v[6] = {bl, br, tr, bl, tr, tl};
    addTriangles(texture, blend, v, 6);
}

void DrawList::addSolidRect(const Rect& r, const Affine& world, Color4B color, BlendFunc blend) {
    // Each corner is transformed separately, so a rotated or skewed rect keeps its true shape.
    auto corner = [&](float x, float y) {
        DrawVertex dv;
        Vec2 p = world.apply(Vec2(x, y));
        dv.x = p.x;
        dv.y = p.y;
        dv.color = color;
        return dv;
    };
    addQuad(nullptr, blend, corner(r.getMinX(), r.getMinY()), corner(r.getMaxX(), r.getMinY()),
            corner(r.getMaxX(), r.getMaxY()), corner(r.getMinX(), r.getMaxY()));
}

void DrawList::pushScissor(const Rect& r) {
    Rect clip = r;
    if (!scissors_.empty()) {
        const Rect& outer = scissors_.back();
        float minX = std::max(outer.getMinX(), r.getMinX()), minY = std::max(outer.getMinY(), r.getMinY());
        float maxX = std::min(outer.getMaxX(), r.getMaxX()), maxY = std::min(outer.getMaxY(), r.getMaxY());
        // An outer clip of x 0 to 100 and an inner one of 80 to 150 leave 80 to 100. Rects that
        // don't meet get size 0 instead of a negative one, and are still pushed so that the
        // matching pop stays balanced.
        clip = Rect(minX, minY, std::max(0.0f, maxX - minX), std::max(0.0f, maxY - minY));
    }
    scissors_.push_back(clip);
    DrawCommand cmd;
    cmd.kind = DrawCommandKind::PushScissor;
    cmd.hasScissor = true;
    cmd.scissor = clip;
    commands_.push_back(cmd);
}

void DrawList::popScissor() {
    if (scissors_.empty()) {
        log("render: scissor pop without a push (ignored)");
        return;
    }
    scissors_.pop_back();
    DrawCommand cmd;
    cmd.kind = DrawCommandKind::PopScissor;
    // The marker carries the clip being returned to, so a reader of the commands needs no stack of
    // its own.
    cmd.hasScissor = !scissors_.empty();
    if (cmd.hasScissor) cmd.scissor = scissors_.back();
    commands_.push_back(cmd);
}

// The scissor stack is left alone, so batches inside the target still carry a clip pushed before
// it.
void DrawList::beginTarget(RenderTexture* target, int width, int height, bool clear, Color4F clearColor) {
    DrawCommand cmd;
    cmd.kind = DrawCommandKind::BeginTarget;
    cmd.target = target;
    cmd.targetWidth = width;
    cmd.targetHeight = height;
    cmd.clearTarget = clear;
    cmd.clearColor = clearColor;
    commands_.push_back(cmd);
}

void DrawList::endTarget() {
    DrawCommand cmd;
    cmd.kind = DrawCommandKind::EndTarget;
    commands_.push_back(cmd);
}

void DrawList::clear() {
    vertices_.clear();
    commands_.clear();
    // Emptying the stack too keeps an unmatched push from clipping whatever is recorded next.
    scissors_.clear();
}

size_t DrawList::batchCount() const {
    return static_cast<size_t>(std::count_if(commands_.begin(), commands_.end(), [](const DrawCommand& c) {
        return c.kind == DrawCommandKind::Triangles;
    }));
}

}  // namespace snug
