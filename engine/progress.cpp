/*
 * Draws a held sprite cut down to the part a percentage selects. The setters store clamped values,
 * and each draw works out the interval afresh from percentage, midpoint and rate before asking the
 * sprite for a partial quad. The sprite is retained but not made a child here, so its colour and
 * opacity are multiplied in by hand.
 */
#include "engine/progress.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"

namespace snug {

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* timer = createNode<ProgressTimer>();
    if (timer) timer->setSprite(sprite ? sprite : Sprite::create());
    return timer;
}

ProgressTimer::~ProgressTimer() {
    if (sprite_) sprite_->release();
}

bool ProgressTimer::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

// Retaining the new sprite before releasing the old one keeps it alive when both are the same
// object.
void ProgressTimer::setSprite(Sprite* sprite) {
    if (sprite) sprite->retain();
    if (sprite_) sprite_->release();
    sprite_ = sprite;
    setContentSize(sprite_ ? sprite_->getContentSize() : Size());
}

void ProgressTimer::setType(Type type) {
    if (type == Type::RADIAL) log("progress timer: radial timers are drawn as bars");
    type_ = type;
}

void ProgressTimer::setPercentage(float percent) {
    // NaN is tested first because clamp would hand it back unchanged.
    percent_ = std::isnan(percent) ? 0.0f : std::clamp(percent, 0.0f, 100.0f);
}

void ProgressTimer::setMidpoint(Vec2 midpoint) {
    midpoint_ = {std::clamp(midpoint.x, 0.0f, 1.0f), std::clamp(midpoint.y, 0.0f, 1.0f)};
}

void ProgressTimer::setBarChangeRate(Vec2 rate) {
    rate_ = {std::clamp(rate.x, 0.0f, 1.0f), std::clamp(rate.y, 0.0f, 1.0f)};
}

// Midpoint (0, 1) and rate (1, 0) at 25% give sx = 0.25 and sy = 1: x runs 0 to 0.25, y 0 to 1.
// With midpoint x 0.5, x would run 0.375 to 0.625.
void ProgressTimer::getShownInterval(float& x0, float& x1, float& y0, float& y1) const {
    const float p = percent_ / 100.0f;
    const float sx = 1.0f - rate_.x * (1.0f - p);
    const float sy = 1.0f - rate_.y * (1.0f - p);
    x0 = midpoint_.x * (1.0f - sx);
    x1 = x0 + sx;
    y0 = midpoint_.y * (1.0f - sy);
    y1 = y0 + sy;
}

void ProgressTimer::draw(DrawList& list, const Affine& world, const DrawState& state) {
    if (!sprite_ || sprite_->isEmptySprite()) return;
    float x0, x1, y0, y1;
    getShownInterval(x0, x1, y0, y1);
    // At 0% an axis with rate 1 has no extent, so nothing is added.
    if (x1 <= x0 || y1 <= y0) return;
    // The sprite's own tint and opacity multiply with the timer's.
    const Color3B& c = sprite_->getColor();
    Color4B color = state.vertexColor();
    // Adding 127 before dividing by 255 rounds to nearest; a white sprite leaves the tint
    // unchanged.
    color.r = uint8_t((color.r * c.r + 127) / 255);
    color.g = uint8_t((color.g * c.g + 127) / 255);
    color.b = uint8_t((color.b * c.b + 127) / 255);
    color.a = uint8_t((color.a * sprite_->getOpacity() + 127) / 255);
    // The timer's content size is the sprite's, so the sprite's quad maps onto ours directly.
    Affine toSprite = world * Affine::scale(getContentSize().width / std::max(1e-6f, sprite_->getContentSize().width),
                                            getContentSize().height / std::max(1e-6f, sprite_->getContentSize().height));
    sprite_->appendPartialQuad(list, toSprite, color, x0, x1, y0, y1);
}

}  // namespace snug
