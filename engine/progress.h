// A bar progress timer: shows the part of its sprite that the percentage selects.
//
//     auto* bar = ProgressTimer::create(Sprite::create("LD_Bar.png"));
//     bar->setType(ProgressTimer::Type::BAR);
//     bar->setMidpoint({0, 1});
//     bar->setBarChangeRate({1, 0});      // fills left to right
//     bar->runAction(ProgressTo::create(2, 100));
//
// Per axis, with midpoint m and rate r, the shown fraction is s = 1 - r (1 - p / 100) over the
// normalised interval [m (1 - s), m (1 - s) + s]. The percentage is clamped to 0..100 on every
// write. Anchor (0.5, 0.5); the content size is the sprite's.
#pragma once

#include "engine/action.h"
#include "engine/sprite.h"

namespace snug {

class ProgressTimer : public Node, public ProgressTarget {
public:
    enum class Type { RADIAL, BAR };

    // A timer over `sprite` (retained; null gives an empty sprite, which draws nothing).
    static ProgressTimer* create(Sprite* sprite);
    ~ProgressTimer() override;
    bool init() override;

    // Only BAR is drawn; RADIAL is accepted, logged and drawn as a bar.
    void setType(Type type);
    Type getType() const { return type_; }
    // 0..100, clamped on every write (101 reads back as 100; NaN as 0).
    void setPercentage(float percent) override;
    float getPercentage() const override { return percent_; }
    void setMidpoint(Vec2 midpoint);
    Vec2 getMidpoint() const { return midpoint_; }
    void setBarChangeRate(Vec2 rate);
    Vec2 getBarChangeRate() const { return rate_; }
    Sprite* getSprite() const { return sprite_; }
    void setSprite(Sprite* sprite);

    // The shown part of the content rect in normalised coordinates (x0, x1, y0, y1).
    void getShownInterval(float& x0, float& x1, float& y0, float& y1) const;

    void draw(DrawList& list, const Affine& world, const DrawState& state) override;

protected:
    template <class T, class... Args>
    friend T* createNode(Args&&... args);
    ProgressTimer() = default;

private:
    Sprite* sprite_ = nullptr;  // retained
    Type type_ = Type::RADIAL;
    float percent_ = 0;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 rate_{1, 1};
};

}  // namespace snug
