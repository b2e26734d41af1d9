// Scroll views: a clipping container with anchor (0, 0), positioned by its bottom-left corner.
// Its content size is the view size; children live in an inner container whose bottom-left sits
// at the offset (ox, oy), with ox in [viewW - innerW, 0] and oy in [viewH - innerH, 0].
//
//     auto* sv = ScrollView::create();
//     sv->setDirection(ScrollView::Direction::VERTICAL);
//     sv->setContentSize(Size(640, 800));            // the view
//     sv->setInnerContainerSize(Size(640, 2400));    // never smaller than the view
//     sv->addChild(page);                            // goes into the inner container, also through a Node*
//     sv->jumpToTop();
//
// Edges: top = the lowest oy, bottom = oy 0, left = ox 0, right = the lowest ox. Vertical percent
// runs from 0 % at the top to 100 % at the bottom; horizontal from 0 % at the left to 100 % right.
// Timed scrolls go from the current offset with the attenuation 1 - (1 - t)^3 and advance in the
// update phase.
//
// Dragging: the view watches every touch that begins inside it, also those its child widgets
// claim. Once the touch has moved more than 10 units (along the scrolling axes) the view takes it
// over: every other claimer gets cancelled and the content follows the finger. With bounce on,
// the content may be pulled past an edge and springs back within 0.3 s of the release.
// The view claims such touches without swallowing them: listeners below it still hear touches on
// its empty parts. A disabled or invisible view ignores touches, its children's included.
#pragma once

#include <string>

#include "engine/button.h"

namespace snug {

class ScrollView : public Widget {
public:
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };

    static ScrollView* create();

    // ---- Geometry
    void setDirection(Direction direction) { direction_ = direction; }
    Direction getDirection() const { return direction_; }
    // The view size; the inner size is clamped again so it never falls below it.
    void setContentSize(const Size& size) override;
    // Inner size, clamped on every set to at least the view size per axis.
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    Node* getInnerContainer() const { return inner_; }
    // The inner container's offset, clamped into range.
    void setInnerContainerPosition(Vec2 offset);
    Vec2 getInnerContainerPosition() const;
    // The offset range per axis: minimum (right / top edges) and maximum (0).
    Vec2 getMinOffset() const;

    // ---- Jumps (immediate)
    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    // 0 % = top, 100 % = bottom (clamped to 0..100).
    void jumpToPercentVertical(float percent);
    // 0 % = left, 100 % = right.
    void jumpToPercentHorizontal(float percent);

    // ---- Timed scrolls (seconds; attenuated = 1 - (1 - t)^3, else linear; <= 0 s jumps)
    void scrollToTop(float seconds, bool attenuated = true);
    void scrollToBottom(float seconds, bool attenuated = true);
    void scrollToLeft(float seconds, bool attenuated = true);
    void scrollToRight(float seconds, bool attenuated = true);
    void scrollToPercentVertical(float percent, float seconds, bool attenuated = true);
    void scrollToPercentHorizontal(float percent, float seconds, bool attenuated = true);
    // True while a timed scroll or a bounce-back runs.
    bool isAutoScrolling() const { return autoScrolling_; }
    // Where the view stands now in percent: vertical 0 = top, horizontal 0 = left (0 when the
    // inner size equals the view size on that axis).
    float getScrolledPercentVertical() const;
    float getScrolledPercentHorizontal() const;

    // ---- Flags
    void setBounceEnabled(bool on) { bounce_ = on; }
    bool isBounceEnabled() const { return bounce_; }
    // Accepted for compatibility; no scroll bar is drawn.
    void setScrollBarEnabled(bool on) { scrollBar_ = on; }
    bool isScrollBarEnabled() const { return scrollBar_; }
    // True while the view follows a finger (after the takeover).
    bool isDragging() const { return dragging_; }

    // Clip drawing and child hit tests to the view rect (default on).
    void setClippingEnabled(bool on) { clipping_ = on; }
    bool isClippingEnabled() const { return clipping_; }

    // The view rect takes touches anywhere inside it.
    bool hitTest(Vec2 worldPoint) const override;
    bool isClippingToBounds() const override { return clipping_; }

    // Advance a timed scroll or bounce (the engine's update phase; tests may call it).
    void advance(float dt);

    void onEnter() override;
    void onExit() override;

    // Movement beyond which a drag belongs to the view (design units).
    static constexpr float kTakeoverDistance = 10.0f;
    // Bounce-back duration after an overscrolled release (seconds).
    static constexpr float kBounceSeconds = 0.3f;

protected:
    ScrollView() = default;
    template <class T, class... Args>
    friend T* createNode(Args&&... args);
    bool init() override;
    // Children added to the view (through any pointer type) go to the inner container, and the
    // child queries and removals read it.
    Node* childHolder() const override { return inner_ ? inner_ : Widget::childHolder(); }
    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

private:
    bool scrollsX() const { return direction_ == Direction::HORIZONTAL || direction_ == Direction::BOTH; }
    bool scrollsY() const { return direction_ == Direction::VERTICAL || direction_ == Direction::BOTH; }
    Vec2 clampOffset(Vec2 offset) const;
    void setOffsetRaw(Vec2 offset);
    void startAutoScroll(Vec2 target, float seconds, bool attenuated);
    void releaseDrag();
    Vec2 topTarget() const;

    Node* inner_ = nullptr;
    Direction direction_ = Direction::VERTICAL;
    bool bounce_ = false;
    bool clipping_ = true;
    bool scrollBar_ = true;
    bool dragging_ = false;
    bool autoScrolling_ = false;
    bool attenuated_ = true;
    Vec2 autoFrom_;
    Vec2 autoTo_;
    float autoSeconds_ = 0.0f;
    float autoElapsed_ = 0.0f;
};

}  // namespace snug
