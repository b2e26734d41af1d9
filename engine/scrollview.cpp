/*
 * Scrolls by moving an inner container under a fixed view; offsets run from a negative minimum up
 * to 0 on each axis. Jumps and timed scrolls compute a target and clamp it, and advance(), called
 * as an engine update while the view is entered, moves a timed scroll along. A touch is only
 * watched at first; once it has travelled far enough the view cancels the other claimers and
 * follows it. On release, content pulled past an edge returns through the same timed scroll.
 */
#include "engine/scrollview.h"

#include <algorithm>
#include <cmath>

#include "engine/director.h"
#include "engine/scheduler.h"

namespace snug {

namespace {
// Past an edge a bouncing view follows the finger at half speed, which reads as elastic.
constexpr float kOverscrollResistance = 0.5f;
}  // namespace

ScrollView* ScrollView::create() { return createNode<ScrollView>(); }

bool ScrollView::init() {
    if (!Widget::init()) return false;
    setAnchorPoint(Vec2(0, 0));
    setPositionedByCorner(true);
    // Added before it becomes the holder: from then on every child added goes into it.
    Node* inner = Node::create();
    inner->setAnchorPoint(Vec2(0, 0));
    addChild(inner);
    inner_ = inner;
    // Child widgets claim and swallow their touches; the view still needs to see them to take a
    // drag over. The view itself does not swallow: the panel and scene layers below hear touches
    // on its empty parts, as they do everywhere but on menus and buttons.
    listener_->setWatchesSwallowedTouches(true);
    listener_->setSwallowTouches(false);
    return true;
}

// ---- Geometry

void ScrollView::setContentSize(const Size& size) {
    // The view size is set first because the inner size is clamped against it. That clamp only
    // grows: if the view is enlarged past the inner size and then shrunk again, the inner
    // container keeps the larger size.
    Widget::setContentSize(size);
    if (inner_) setInnerContainerSize(inner_->getContentSize());
}

void ScrollView::setInnerContainerSize(const Size& size) {
    const Size& view = getContentSize();
    Size clamped(std::max(size.width, view.width), std::max(size.height, view.height));
    // std::max returns its first argument when that is NaN, so a NaN size gets this far and is
    // replaced by the view's.
    if (!(clamped.width >= 0)) clamped.width = view.width;  // NaN
    if (!(clamped.height >= 0)) clamped.height = view.height;
    // Read before the resize, for the shift below. For a view of 800, growing the inner height
    // from 800 to 2400 moves y from 0 to -1600, which is the top position.
    float oldHeight = inner_->getContentSize().height;
    Vec2 offset = inner_->getPosition();
    inner_->setContentSize(clamped);
    // Keep the content's top edge where it was, so a new view shows its top.
    offset.y += oldHeight - clamped.height;
    setOffsetRaw(clampOffset(offset));
}

const Size& ScrollView::getInnerContainerSize() const { return inner_->getContentSize(); }

// A view of 800 over an inner height of 2400 gives -1600. Capping at 0 keeps the lower bound from
// passing the upper one, which std::clamp requires.
Vec2 ScrollView::getMinOffset() const {
    const Size& view = getContentSize();
    const Size& in = inner_->getContentSize();
    return Vec2(std::min(0.0f, view.width - in.width), std::min(0.0f, view.height - in.height));
}

Vec2 ScrollView::clampOffset(Vec2 offset) const {
    Vec2 lo = getMinOffset();
    return Vec2(std::clamp(offset.x, lo.x, 0.0f), std::clamp(offset.y, lo.y, 0.0f));
}

// Does not clamp, since a bouncing drag has to place the content outside the range.
void ScrollView::setOffsetRaw(Vec2 offset) { inner_->setPosition(offset); }

void ScrollView::setInnerContainerPosition(Vec2 offset) {
    // An explicit position ends a running timed scroll, which would otherwise overwrite it on the
    // next update.
    autoScrolling_ = false;
    setOffsetRaw(clampOffset(offset));
}

Vec2 ScrollView::getInnerContainerPosition() const { return inner_->getPosition(); }

// ---- Jumps and timed scrolls

namespace {
// NaN is handled separately because std::clamp would pass it through.
float clampPercent(float p) { return std::isnan(p) ? 0.0f : std::clamp(p, 0.0f, 100.0f); }
}  // namespace

Vec2 ScrollView::topTarget() const { return Vec2(inner_->getPositionX(), getMinOffset().y); }

void ScrollView::jumpToTop() { setInnerContainerPosition(topTarget()); }
void ScrollView::jumpToBottom() { setInnerContainerPosition(Vec2(inner_->getPositionX(), 0)); }
void ScrollView::jumpToLeft() { setInnerContainerPosition(Vec2(0, inner_->getPositionY())); }
void ScrollView::jumpToRight() { setInnerContainerPosition(Vec2(getMinOffset().x, inner_->getPositionY())); }

void ScrollView::jumpToPercentVertical(float percent) {
    // Inverted because the top is the lowest offset: with a minimum of -1600, 25 % gives -1200 and
    // 100 % gives 0.
    float y = getMinOffset().y * (1.0f - clampPercent(percent) / 100.0f);
    setInnerContainerPosition(Vec2(inner_->getPositionX(), y));
}

void ScrollView::jumpToPercentHorizontal(float percent) {
    // Not inverted, as the left edge is offset 0: with a minimum of -600, 25 % gives -150.
    float x = getMinOffset().x * clampPercent(percent) / 100.0f;
    setInnerContainerPosition(Vec2(x, inner_->getPositionY()));
}

void ScrollView::startAutoScroll(Vec2 target, float seconds, bool attenuated) {
    target = clampOffset(target);
    // Zero, negative and NaN durations jump at once, so advance() does not divide by them.
    if (!(seconds > 0.0f)) {
        setInnerContainerPosition(target);
        return;
    }
    autoScrolling_ = true;
    attenuated_ = attenuated;
    // Starts from the unclamped current offset, which lets a bounce begin outside the range.
    autoFrom_ = inner_->getPosition();
    autoTo_ = target;
    autoSeconds_ = seconds;
    autoElapsed_ = 0.0f;
}

void ScrollView::scrollToTop(float s, bool att) { startAutoScroll(topTarget(), s, att); }
void ScrollView::scrollToBottom(float s, bool att) { startAutoScroll(Vec2(inner_->getPositionX(), 0), s, att); }
void ScrollView::scrollToLeft(float s, bool att) { startAutoScroll(Vec2(0, inner_->getPositionY()), s, att); }
void ScrollView::scrollToRight(float s, bool att) {
    startAutoScroll(Vec2(getMinOffset().x, inner_->getPositionY()), s, att);
}

void ScrollView::scrollToPercentVertical(float percent, float s, bool att) {
    float y = getMinOffset().y * (1.0f - clampPercent(percent) / 100.0f);
    startAutoScroll(Vec2(inner_->getPositionX(), y), s, att);
}

void ScrollView::scrollToPercentHorizontal(float percent, float s, bool att) {
    float x = getMinOffset().x * clampPercent(percent) / 100.0f;
    startAutoScroll(Vec2(x, inner_->getPositionY()), s, att);
}

float ScrollView::getScrolledPercentVertical() const {
    float lo = getMinOffset().y;
    // The zero check avoids a division when there is nothing to scroll. While the content is
    // pulled past an edge the result leaves 0..100: y = 100 with a minimum of -1600 reads 106.25.
    return lo == 0.0f ? 0.0f : (1.0f - inner_->getPositionY() / lo) * 100.0f;
}

float ScrollView::getScrolledPercentHorizontal() const {
    float lo = getMinOffset().x;
    return lo == 0.0f ? 0.0f : inner_->getPositionX() / lo * 100.0f;
}

void ScrollView::advance(float dt) {
    if (!autoScrolling_ || !(dt > 0.0f)) return;
    autoElapsed_ += dt;
    float t = std::min(1.0f, autoElapsed_ / autoSeconds_);
    // The last step sets the target itself rather than an interpolated value, so the scroll ends
    // exactly on it.
    if (t >= 1.0f - 1e-6f) {
        autoScrolling_ = false;
        setOffsetRaw(autoTo_);
        return;
    }
    float u = 1.0f - t;
    // Attenuation covers most of the way early: at half the time, 1 - 0.125 = 0.875 of the
    // distance is done.
    float e = attenuated_ ? 1.0f - u * u * u : t;
    setOffsetRaw(autoFrom_ + (autoTo_ - autoFrom_) * e);
}

void ScrollView::onEnter() {
    Widget::onEnter();
    // The callback holds a plain `this`, so onExit() has to remove it.
    if (Scheduler* s = getScheduler()) s->scheduleEngineUpdate(this, [this](float dt) { advance(dt); });
}

void ScrollView::onExit() {
    if (Scheduler* s = getScheduler()) s->unscheduleEngineUpdate(this);
    // Only the drag is dropped; a timed scroll keeps its progress and goes on if the view is
    // entered again.
    dragging_ = false;
    Widget::onExit();
}

// ---- Touches

bool ScrollView::hitTest(Vec2 worldPoint) const { return Widget::hitTest(worldPoint); }

bool ScrollView::onTouchBegan(Touch* touch) {
    // One touch at a time: a second finger is refused while the first is held.
    if (held_ || !hitTest(touch->getLocation())) return false;
    held_ = true;
    dragging_ = false;
    return true;
}

void ScrollView::onTouchMoved(Touch* touch) {
    if (!held_) return;
    // Both points are converted to the view's own space, so the content keeps up with the finger
    // even when the view is scaled.
    Vec2 now = convertToNodeSpace(touch->getLocation());
    Vec2 before = convertToNodeSpace(touch->getPreviousLocation());
    if (now.isNaN() || before.isNaN()) return;
    if (!dragging_) {
        // Measured from where the touch began, so a slow drag made of tiny steps still reaches the
        // threshold. With direction NONE the distance stays 0 and the view does not take over.
        Vec2 moved = touch->getLocation() - touch->getStartLocation();
        float along = scrollsX() && scrollsY() ? moved.length()
                      : scrollsX()             ? std::fabs(moved.x)
                      : scrollsY()             ? std::fabs(moved.y)
                                               : 0.0f;
        if (along <= kTakeoverDistance) return;
        // The drag is the view's from here: the buttons under the finger must not act on it.
        dragging_ = true;
        autoScrolling_ = false;
        getEventDispatcher()->cancelTouchForOthers(touch, listener_);
    }
    // Only the latest step is applied, so the content does not jump by the distance covered before
    // the takeover.
    Vec2 delta = now - before;
    if (!scrollsX()) delta.x = 0;
    if (!scrollsY()) delta.y = 0;
    Vec2 offset = inner_->getPosition();
    if (!bounce_) {
        setOffsetRaw(clampOffset(offset + delta));
        return;
    }
    Vec2 lo = getMinOffset();
    const Size& view = getContentSize();
    // If a step would end past an edge, the whole step is halved: from -10, a step of +30 would
    // reach 20, so it moves 15 and lands on 5. Steps back towards the edge are halved too while
    // they still end outside it.
    auto elastic = [](float at, float d, float low, float span) {
        float next = at + d;
        if (next > 0.0f || next < low) next = at + d * kOverscrollResistance;
        // Never further past an edge than the view is long.
        return std::clamp(next, low - span, span);
    };
    setOffsetRaw(Vec2(elastic(offset.x, delta.x, lo.x, view.width), elastic(offset.y, delta.y, lo.y, view.height)));
}

// Ended and cancelled touches both come here. A touch that did not become a drag only frees the
// view for the next one, and a running timed scroll goes on.
void ScrollView::releaseDrag() {
    held_ = false;
    if (!dragging_) return;
    dragging_ = false;
    Vec2 offset = inner_->getPosition();
    Vec2 inside = clampOffset(offset);
    if (inside != offset) startAutoScroll(inside, kBounceSeconds, true);
}

void ScrollView::onTouchEnded(Touch*) { releaseDrag(); }
void ScrollView::onTouchCancelled(Touch*) { releaseDrag(); }

}  // namespace snug
