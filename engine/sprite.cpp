/*
 * Shows a rectangle of a texture as one quad. Each way of changing the image ends in
 * setTexture(Texture*), which resets the rectangle to the whole image through setTextureRect, and
 * that in turn sets the content size. Drawing works out the corners from the rectangle, flips and
 * content size on each call, so no vertices are kept that could go stale.
 */
#include "engine/sprite.h"

#include <utility>

#include "engine/animation.h"
#include "engine/log.h"

namespace snug {

Sprite::Sprite() = default;
Sprite::~Sprite() = default;

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

Sprite* Sprite::create() { return createNode<Sprite>(); }

Sprite* Sprite::create(const std::string& name) {
    Sprite* sprite = create();
    if (sprite) sprite->setTexture(TextureCache::instance().load(name));
    return sprite;
}

Sprite* Sprite::createOrNull(const std::string& name) {
    // Loading comes before any node is made, so a failed load leaves no sprite behind.
    Texture* texture = TextureCache::instance().load(name);
    if (!texture) return nullptr;
    return createWithTexture(texture);
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    Sprite* sprite = create();
    if (sprite) sprite->setTexture(texture);
    return sprite;
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect) {
    Sprite* sprite = createWithTexture(texture);
    // The rectangle must follow the texture, since setTexture resets it to the full image. With a
    // null texture it is skipped, which keeps the sprite at 0x0.
    if (sprite && texture) sprite->setTextureRect(rect);
    return sprite;
}

bool Sprite::setTexture(const std::string& name) {
    Texture* texture = TextureCache::instance().load(name);
    // Null must stop here: the pointer overload would take it as a request to empty the sprite.
    if (!texture) {
        log("sprite: keeping the previous image instead of %s", name.c_str());
        return false;
    }
    setTexture(texture);
    return true;
}

void Sprite::setTexture(Texture* texture) {
    texture_ = TexturePtr(texture);
    if (texture) setTextureRect(Rect(0, 0, float(texture->width()), float(texture->height())));
    else setTextureRect(Rect());
}

void Sprite::setTextureRect(const Rect& rect) {
    rect_ = rect;
    setContentSize(rect.size);
}

void Sprite::appendPartialQuad(DrawList& list, const Affine& world, Color4B color, float fx0, float fx1, float fy0,
                               float fy1) const {
    if (!texture_ || texture_->width() == 0 || texture_->height() == 0) return;
    const Size& size = getContentSize();
    const float tw = float(texture_->width()), th = float(texture_->height());
    // Texture space has v = 0 at the image's top, content space has y up.
    float u0 = rect_.getMinX() / tw, u1 = rect_.getMaxX() / tw;
    float vTop = rect_.getMinY() / th, vBottom = rect_.getMaxY() / th;
    // A flip swaps texture coordinates only; the corners stay where they are.
    if (isFlippedX()) std::swap(u0, u1);
    if (isFlippedY()) std::swap(vTop, vBottom);
    // Position and texture coordinate use the same fraction, so a partial quad cuts the image
    // instead of squeezing it. With a rectangle from x 20 to 60 on a texture 80 wide, u0 is 0.25
    // and u1 is 0.75, and fx = 0.5 gives u = 0.5.
    auto corner = [&](float fx, float fy) {
        DrawVertex v;
        Vec2 p = world.apply(Vec2(fx * size.width, fy * size.height));
        v.x = p.x;
        v.y = p.y;
        v.u = u0 + (u1 - u0) * fx;
        v.v = vBottom + (vTop - vBottom) * fy;
        v.color = color;
        return v;
    };
    list.addQuad(texture_.get(), blend_, corner(fx0, fy0), corner(fx1, fy0), corner(fx1, fy1), corner(fx0, fy1));
}

void Sprite::draw(DrawList& list, const Affine& world, const DrawState& state) {
    appendPartialQuad(list, world, state.vertexColor(), 0, 1, 0, 1);
}

void Sprite::showAnimationFrame(const FrameSequence& frames, size_t index) {
    auto* animation = dynamic_cast<const FrameAnimation*>(&frames);
    if (!animation) return;
    // A frame without a texture leaves the previous image showing.
    if (Texture* texture = animation->getFrameTexture(index)) setTexture(texture);
}

}  // namespace snug
