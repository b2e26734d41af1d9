#include "game/colouring/page/Flat_Layer.h"

#include <algorithm>
#include <cmath>

#include "engine/director.h"
#include "engine/drawnode.h"
#include "engine/rendertexture.h"
#include "engine/sprite.h"
#include "game/colouring/page/Flat_Paint.h"

using namespace snug;

namespace {

// Exactly: the painting is used only where it gives the very pixels drawing would. A camera easing
// to rest creeps for a few seconds before it stops; meanwhile the layer is drawn, as painting it
// again each frame would cost more than drawing it.
bool Same(const Affine& p, const Affine& q) {
    return p.a == q.a && p.b == q.b && p.c == q.c && p.d == q.d && p.tx == q.tx && p.ty == q.ty;
}

struct Pixel_Box {
    double min_x = HUGE_VAL, min_y = HUGE_VAL, max_x = -HUGE_VAL, max_y = -HUGE_VAL;
    void add(const Affine& m, double x, double y) {
        double px = 0, py = 0;
        m.apply(x, y, px, py);
        min_x = std::min(min_x, px), max_x = std::max(max_x, px);
        min_y = std::min(min_y, py), max_y = std::max(max_y, py);
    }
    void add(const Affine& m, const Rect& r) {
        add(m, r.getMinX(), r.getMinY()), add(m, r.getMaxX(), r.getMinY());
        add(m, r.getMinX(), r.getMaxY()), add(m, r.getMaxX(), r.getMaxY());
    }
};

// The pixels the visible nodes under `node` cover (`m`: node space to pixels); false when one of
// their images is still on its way up.
bool Cover(const Node* node, const Affine& m, Pixel_Box& box) {
    for (const Node* child : node->getChildren()) {
        if (!child->isVisible()) continue;
        if (Image_Pending(child)) return false;
        const Affine c = m * child->getNodeToParentTransform();
        if (auto* drawing = dynamic_cast<const DrawNode*>(child)) {
            for (const DrawPrimitive& p : drawing->getPrimitives()) {
                const float r = p.radius + 1;
                for (const Vec2 v : p.points) box.add(c, Rect(v.x - r, v.y - r, 2 * r, 2 * r));
            }
        }
        const Size size = child->getContentSize();
        if (size.width > 0 && size.height > 0) box.add(c, Rect(0, 0, size.width, size.height));
        if (!Cover(child, c, box)) return false;
    }
    return true;
}

}  // namespace

Flat_Layer* Flat_Layer::create() { return createNode<Flat_Layer>(); }

void Flat_Layer::changed() {
    changed_ = true;
    current_ = false;
}

Affine Flat_Layer::Pixels_Now(const Affine& parentWorld) const {
    return Design_To_Pixels() * parentWorld * getNodeToParentTransform();
}

bool Flat_Layer::settle(bool may_paint) {
    const Affine now = Design_To_Pixels() * getNodeToWorldTransform();
    quiet_ = !changed_ && Same(now, last_) ? quiet_ + 1 : 0;
    last_ = now;
    changed_ = false;
    if (!may_paint || quiet_ < kQuietFrames || (current_ && Same(now, painted_))) return false;
    current_ = Paint(now);
    return current_;
}

bool Flat_Layer::Open_Target() {
    const Size frame = Director::getInstance()->getFrameSize();
    const int w = static_cast<int>(frame.width), h = static_cast<int>(frame.height);
    if (target_ && target_->getPixelWidth() == w && target_->getPixelHeight() == h) return true;
    RenderTexture* target = RenderTexture::create(w, h);
    if (!target) return false;
    target_ = target;
    if (targetRenderer()) target_->clear(0, 0, 0, 0);
    return true;
}

void Flat_Layer::prepare() { Open_Target(); }

bool Flat_Layer::Paint(const Affine& to_pixels) {
    if (!targetRenderer() || !isVisible()) return false;
    Pixel_Box box;
    if (!Cover(this, to_pixels, box)) return false;
    const Size frame = Director::getInstance()->getFrameSize();
    const int x0 = std::max(0, static_cast<int>(std::floor(box.min_x)) - 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(box.min_y)) - 1);
    const int x1 = std::min(static_cast<int>(frame.width), static_cast<int>(std::ceil(box.max_x)) + 1);
    const int y1 = std::min(static_cast<int>(frame.height), static_cast<int>(std::ceil(box.max_y)) + 1);
    if (x1 <= x0 || y1 <= y0) return false;
    const int w = x1 - x0, h = y1 - y0;
    // One target as large as the window, made once: what the layer covers changes with the camera,
    // and a new target each time would cost more than the painting.
    if (!Open_Target()) return false;
    const int fh = target_->getPixelHeight();
    // Painted as on the screen, pixel for pixel.
    const Affine parent_to_pixels = to_pixels * getNodeToParentTransform().inverse();
    painting_ = true;
    target_->paintInto(Rect(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(w), static_cast<float>(h)),
                       this, parent_to_pixels);
    painting_ = false;
    Sprite* flat = Sprite::createWithTexture(
        target_->getTexture(), Rect(static_cast<float>(x0), static_cast<float>(fh - y1), static_cast<float>(w), static_cast<float>(h)));
    if (!flat) return false;
    flat->setAnchorPoint(Vec2(0, 0));
    flat->setPosition(static_cast<float>(x0), static_cast<float>(y0));
    flat_ = flat;
    painted_ = to_pixels;
    return true;
}

bool Flat_Layer::Flat_For(const Affine& to_pixels, const DrawState& inherited) const {
    const DrawState plain;
    return !painting_ && current_ && flat_ && getOpacity() == 255 && getColor() == Color3B::WHITE &&
           inherited.opacity == plain.opacity && inherited.color == plain.color && Same(to_pixels, painted_);
}

bool Flat_Layer::drawnFlat() const {
    return isVisible() && Flat_For(Design_To_Pixels() * getNodeToWorldTransform(), DrawState{});
}

void Flat_Layer::visit(DrawList& list, const Affine& parentWorld, const DrawState& inherited) {
    if (!isVisible()) return;
    if (!Flat_For(Pixels_Now(parentWorld), inherited)) {
        Node::visit(list, parentWorld, inherited);
        return;
    }
    // The painting is in pixels; the draw list is in design units.
    flat_->visit(list, Design_To_Pixels().inverse(), inherited);
}
