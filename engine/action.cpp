/*
 * Implements timed changes to nodes and the manager that runs them. ActionManager::update calls
 * advance with the time step; a plain interval turns the time into progress from 0 to 1 and calls
 * update, while Sequence, Spawn and Repeat pass time on to their children and report what is
 * unused through leftover. An easing bends the progress and calls the inner action's update, which
 * a container converts back into time. startWithTarget has to come before advance, because it
 * captures the node's starting values and clears the flags. Stopping and finishing set marks, and
 * the manager's list is tidied later, so callbacks may remove actions during the loop.
 */
#include "engine/action.h"

#include <algorithm>
#include <cmath>

#include "engine/director.h"
#include "engine/log.h"
#include "engine/node.h"

namespace snug {

namespace {
// Shared tail of the create methods. The caller gets a pointer it does not own, and whoever keeps
// the action must retain it, as the groups, the wrappers and addAction do.
template <class T>
T* autoreleased(T* a) {
    a->autorelease();
    return a;
}

// NaN is caught first and the range is cut before the cast, since converting NaN or a value out of
// range to int is undefined. A fade from 0 to 255 at an overshooting progress of 1.1 gives 280.5,
// which ends as 255.
int roundClamp(double v) {
    if (std::isnan(v)) return 0;
    double r = std::round(v);
    return static_cast<int>(clampValue(r, 0.0, 255.0));
}

// t is not limited to 0..1, so overshooting curves pass through: from 0 to 10 at 1.1 gives 11.
double lerp(double a, double b, double t) { return a + (b - a) * t; }

// Drive a time-based container from an eased progress value: move forward to t·duration.
// Backward moves (a dipping curve) are held, since time-based children only run forward.
void driveTo(FiniteTimeAction& a, double t, double& elapsed) {
    if (a.isDone() || a.isStopped()) return;
    // elapsed refers to the container's own elapsed_, which advance increases, so the difference
    // to the target is the step still owed. With a duration of 2, progress 0.5 and 0.6 already
    // elapsed, the step is 0.4.
    double target = t >= 1.0 ? a.getDuration() : std::max(0.0, t) * a.getDuration();
    double left = 0.0;
    // A curve that overshoots reaches this branch before its own time is up, and the container
    // then completes at that moment. The isDone test above turns later calls into no-ops.
    if (t >= 1.0) {
        // Finish: feed the rest; a finite container completes within the tolerance.
        a.advance(std::max(0.0, target - elapsed) + kTimeEpsilon * 0.5, left);
        return;
    }
    if (target > elapsed) a.advance(target - elapsed, left);
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Base classes
// ---------------------------------------------------------------------------------------------
void Action::startWithTarget(Node* target) {
    // Clearing both flags makes an action reusable: Repeat starts the same inner object again for
    // each round.
    target_ = target;
    stopped_ = false;
    done_ = false;
}

// Sets a flag and nothing more. The advance methods test it on entry, and the containers test it
// again after a child has run, because a callback in that child may have called stop.
void Action::stop() { stopped_ = true; }

void FiniteTimeAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0.0;
}

// Returns true once the action is over, with the unused time in leftover. With a duration of 1,
// 0.9 elapsed and a step of 0.25, update gets 1.0 and leftover is 0.15. An action already stopped
// or done gives back the whole step.
bool FiniteTimeAction::advance(double dt, double& leftover) {
    if (stopped_ || done_) {
        leftover = dt;
        return true;
    }
    elapsed_ += dt;
    // The tolerance ends an action that rounding left just short of its duration. leftover can
    // then be slightly negative, which hands the tiny difference to the next action and keeps the
    // total time right.
    if (elapsed_ >= duration_ - kTimeEpsilon) {
        // Exactly 1.0 is passed, not a computed ratio, because the intervals compare t == 1.0 to
        // write their precise end value.
        update(1.0);
        done_ = true;
        leftover = elapsed_ - duration_;
        return true;
    }
    // Progress is kept from going below 0 when a slightly negative leftover was passed in, and the
    // division is skipped for a zero duration.
    update(duration_ > 0.0 ? std::max(0.0, elapsed_ / duration_) : 1.0);
    return false;
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    fired_ = false;
}

// Progress is ignored, so the first update fires. An easing may call update on many frames, and
// fired_ limits that to one firing per start. It is set before fire so that a callback leading
// back here does not fire again.
void ActionInstant::update(double) {
    if (fired_ || !target_) return;
    fired_ = true;
    fire();
}

// ---------------------------------------------------------------------------------------------
// Instants
// ---------------------------------------------------------------------------------------------
Show* Show::create() { return autoreleased(new Show()); }
void Show::fire() { target_->setVisible(true); }

Hide* Hide::create() { return autoreleased(new Hide()); }
void Hide::fire() { target_->setVisible(false); }

ToggleVisibility* ToggleVisibility::create() { return autoreleased(new ToggleVisibility()); }
void ToggleVisibility::fire() { target_->setVisible(!target_->isVisible()); }

Place* Place::create(const Vec2& p) {
    auto* a = new Place();
    a->position_ = p;
    return autoreleased(a);
}
void Place::fire() { target_->setPosition(position_); }

FlipX* FlipX::create(bool f) {
    auto* a = new FlipX();
    a->flipped_ = f;
    return autoreleased(a);
}
void FlipX::fire() { target_->setFlippedX(flipped_); }

FlipY* FlipY::create(bool f) {
    auto* a = new FlipY();
    a->flipped_ = f;
    return autoreleased(a);
}
void FlipY::fire() { target_->setFlippedY(flipped_); }

CallFunc* CallFunc::create(std::function<void()> fn) {
    auto* a = new CallFunc();
    a->fn_ = std::move(fn);
    return autoreleased(a);
}
void CallFunc::fire() {
    if (!fn_) return;
    // Keep this action alive and the function intact even if the callback stops every action.
    RefPtr<CallFunc> keep(this);
    auto fn = fn_;
    fn();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) {
    auto* a = new CallFuncN();
    a->fn_ = std::move(fn);
    return autoreleased(a);
}
void CallFuncN::fire() {
    if (!fn_) return;
    // As in CallFunc, the reference and the copied function outlive a callback that removes this
    // action.
    RefPtr<CallFuncN> keep(this);
    auto fn = fn_;
    fn(target_);
}

RemoveSelf* RemoveSelf::create() { return autoreleased(new RemoveSelf()); }
void RemoveSelf::fire() { target_->removeFromParent(); }

// ---------------------------------------------------------------------------------------------
// Intervals
// ---------------------------------------------------------------------------------------------
DelayTime* DelayTime::create(float seconds) { return autoreleased(new DelayTime(seconds)); }

MoveBy* MoveBy::create(float seconds, const Vec2& delta) { return autoreleased(new MoveBy(seconds, delta)); }

// lastWritten_ starts as the present position, so the first update does not mistake it for a
// change made from outside.
void MoveBy::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    start_ = target->getPosition();
    lastX_ = lastY_ = 0.0;
    lastWritten_ = start_;
    disturbed_ = false;
}

// Gives the whole offset from the start at progress t, not a step. JumpBy supplies another path
// here, and update works with either.
void MoveBy::offsetAt(double t, double& x, double& y) const {
    x = static_cast<double>(delta_.x) * t;
    y = static_cast<double>(delta_.y) * t;
}

// Adds the change in offset since the last update to wherever the node is now. With a delta of
// 100, going from progress 0.4 to 0.5 adds 10. Two moves on one node, or a position set from
// outside, therefore add up and do not overwrite each other.
void MoveBy::update(double t) {
    if (!target_) return;
    Vec2 now = target_->getPosition();
    Vec2 next;
    double x, y;
    offsetAt(t, x, y);
    // A position other than the one last written means that something else moved the node. The
    // mark stays until the next start and makes the last step relative too, since jumping to the
    // exact end would discard the other movement.
    if (now != lastWritten_) disturbed_ = true;
    if (t == 1.0 && !disturbed_) {
        // An undisturbed move takes its end value directly, which leaves out the rounding gathered
        // over many small float steps.
        next = exactEnd();
    } else {
        next = Vec2(static_cast<float>(now.x + (x - lastX_)), static_cast<float>(now.y + (y - lastY_)));
    }
    lastX_ = x;
    lastY_ = y;
    target_->setPosition(next);
    lastWritten_ = next;
}

MoveTo* MoveTo::create(float seconds, const Vec2& p) { return autoreleased(new MoveTo(seconds, p)); }

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // The base call has to come first because it sets start_. Starting at 30 with an end of 100
    // gives a delta of 70.
    delta_ = end_ - start_;
}

JumpBy* JumpBy::create(float seconds, const Vec2& delta, float height, int jumps) {
    return autoreleased(new JumpBy(seconds, delta, height, jumps));
}

// f is the progress within the current jump, and 4f(1 - f) is a parabola that is 0 at both ends
// and 1 in the middle. With 2 jumps, t = 0.25 is the top of the first and t = 0.5 is back on the
// ground line.
void JumpBy::offsetAt(double t, double& x, double& y) const {
    double f = std::fmod(static_cast<double>(jumps_) * t, 1.0);
    // fmod keeps the sign of its input, so a progress below 0 from a dipping curve is shifted back
    // into 0..1.
    if (f < 0) f += 1.0;
    x = static_cast<double>(delta_.x) * t;
    y = static_cast<double>(delta_.y) * t + 4.0 * height_ * f * (1.0 - f);
}

JumpTo* JumpTo::create(float seconds, const Vec2& p, float height, int jumps) {
    return autoreleased(new JumpTo(seconds, p, height, jumps));
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    // As in MoveTo, start_ is valid only after the base call.
    delta_ = end_ - start_;
}

RotateBy* RotateBy::create(float seconds, float delta) { return autoreleased(new RotateBy(seconds, delta)); }

void RotateBy::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    start_ = target->getRotation();
}

// Writes an angle counted from start_, so a rotation set by something else in the meantime is
// overwritten, unlike in MoveBy.
void RotateBy::update(double t) {
    if (!target_) return;
    target_->setRotation(t == 1.0 ? start_ + delta_ : static_cast<float>(start_ + delta_ * t));
}

RotateTo* RotateTo::create(float seconds, float deg) { return autoreleased(new RotateTo(seconds, deg)); }

void RotateTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    // Takes the shorter way round. From 350 to 10 the difference is -340, which becomes 20. An
    // exact half turn comes out as +180 for either sign.
    double diff = std::fmod(static_cast<double>(end_) - target->getRotation(), 360.0);
    if (diff > 180.0) diff -= 360.0;
    if (diff <= -180.0) diff += 360.0;
    // The start is rebuilt from the end, so it may differ from the node's angle by whole turns. In
    // the example it is -10, which looks the same as 350, and the interpolation runs from -10 to
    // 10.
    start_ = end_ - diff;
}

void RotateTo::update(double t) {
    if (!target_) return;
    target_->setRotation(t == 1.0 ? end_ : static_cast<float>(lerp(start_, end_, t)));
}

ScaleTo* ScaleTo::create(float seconds, float s) { return autoreleased(new ScaleTo(seconds, s, s)); }
ScaleTo* ScaleTo::create(float seconds, float sx, float sy) { return autoreleased(new ScaleTo(seconds, sx, sy)); }

void ScaleTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(double t) {
    if (!target_) return;
    if (t == 1.0) {
        target_->setScale(endX_, endY_);
        return;
    }
    target_->setScale(static_cast<float>(lerp(startX_, endX_, t)), static_cast<float>(lerp(startY_, endY_, t)));
}

ScaleBy* ScaleBy::create(float seconds, float f) { return autoreleased(new ScaleBy(seconds, f, f)); }
ScaleBy* ScaleBy::create(float seconds, float fx, float fy) { return autoreleased(new ScaleBy(seconds, fx, fy)); }

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // The end depends on the scale that the base call has just captured: 2 with a factor of 1.5
    // gives 3. A repeated ScaleBy therefore grows from the scale reached so far.
    endX_ = startX_ * factorX_;
    endY_ = startY_ * factorY_;
}

FadeTo* FadeTo::create(float seconds, int opacity) { return autoreleased(new FadeTo(seconds, opacity)); }

void FadeTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    start_ = target->getOpacity();
}

void FadeTo::update(double t) {
    if (!target_) return;
    // end_ is clamped as well, so a request outside 0..255 stops at the nearest limit.
    target_->setOpacity(t == 1.0 ? clampValue(end_, 0, 255) : roundClamp(lerp(start_, end_, t)));
}

FadeIn* FadeIn::create(float seconds) { return autoreleased(new FadeIn(seconds, 255)); }
FadeOut* FadeOut::create(float seconds) { return autoreleased(new FadeOut(seconds, 0)); }

TintTo* TintTo::create(float seconds, int r, int g, int b) { return autoreleased(new TintTo(seconds, r, g, b)); }
TintTo* TintTo::create(float seconds, const Color3B& c) { return create(seconds, c.r, c.g, c.b); }

void TintTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    start_ = target->getColor();
}

// The targets are ints and are cut to 0..255 before narrowing, as 256 would otherwise wrap to 0 in
// a uint8_t.
void TintTo::update(double t) {
    if (!target_) return;
    if (t == 1.0) {
        target_->setColor(Color3B(static_cast<uint8_t>(clampValue(r_, 0, 255)), static_cast<uint8_t>(clampValue(g_, 0, 255)),
                                  static_cast<uint8_t>(clampValue(b_, 0, 255))));
        return;
    }
    target_->setColor(Color3B(static_cast<uint8_t>(roundClamp(lerp(start_.r, r_, t))),
                              static_cast<uint8_t>(roundClamp(lerp(start_.g, g_, t))),
                              static_cast<uint8_t>(roundClamp(lerp(start_.b, b_, t)))));
}

ProgressTo* ProgressTo::create(float seconds, float p) { return autoreleased(new ProgressTo(seconds, p)); }

void ProgressTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    // On a node without this interface bar_ is null. update then does nothing, but the action
    // still takes its full time, so a sequence around it keeps its timing.
    bar_ = dynamic_cast<ProgressTarget*>(target);
    if (!bar_) {
        log("action: progress-to on a node that is not a progress timer (no effect)");
        return;
    }
    start_ = bar_->getPercentage();
}

void ProgressTo::update(double t) {
    if (!bar_) return;
    bar_->setPercentage(t == 1.0 ? end_ : static_cast<float>(lerp(start_, end_, t)));
}

// The frames are retained for the life of the action and released in the destructor. A null
// sequence is allowed.
Animate::Animate(double d, FrameSequence* frames) : FiniteTimeAction(d), frames_(frames) {
    if (frames_) frames_->retain();
}

Animate::~Animate() {
    if (frames_) frames_->release();
}

Animate* Animate::create(FrameSequence* frames) {
    double d = 0.0;
    // 8 frames of 0.1 with 2 loops last 1.6. A loop count of 0 is taken as 1.
    if (frames) d = static_cast<double>(frames->getFrameCount()) * frames->getDelayPerUnit() * std::max<uint32_t>(1, frames->getLoops());
    else log("action: animate without an animation (no effect)");
    return autoreleased(new Animate(d, frames));
}

void Animate::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    sprite_ = dynamic_cast<FrameAnimatable*>(target);
    // -1 matches no frame index, so the first update shows a frame even when that is frame 0.
    shown_ = -1;
    if (!sprite_) log("action: animate on a node that cannot show frames (no effect)");
}

void Animate::update(double t) {
    if (!sprite_ || !frames_) return;
    size_t n = frames_->getFrameCount();
    if (n == 0) return;
    long index;
    // The end is handled apart because the formula below would give a step equal to frames times
    // loops, which wraps round to frame 0.
    if (t >= 1.0) {
        index = static_cast<long>(n) - 1;
    } else {
        double delay = frames_->getDelayPerUnit();
        double elapsed = std::max(0.0, t) * duration_;
        // The small addition covers divisions such as 0.3 / 0.1, which comes out just under 3 and
        // would floor to 2. The remainder repeats the frames for further loops: with 8 frames,
        // step 9 shows frame 1.
        long step = delay > 0 ? static_cast<long>(std::floor(elapsed / delay + 1e-9)) : 0;
        index = step % static_cast<long>(n);
    }
    // Skips the call to the sprite while the same frame stays on.
    if (index == shown_) return;
    shown_ = index;
    sprite_->showAnimationFrame(*frames_, static_cast<size_t>(index));
}

// ---------------------------------------------------------------------------------------------
// Groups
// ---------------------------------------------------------------------------------------------
void ActionGroup::addItems(const std::vector<FiniteTimeAction*>& actions) {
    for (FiniteTimeAction* a : actions) {
        // Null items are dropped here, so the loops over items_ need no check of their own.
        if (!a) continue;
        a->retain();
        items_.push_back(a);
        duration_ = joinedDuration(duration_, a->getDuration());
    }
}

ActionGroup::~ActionGroup() {
    for (auto* a : items_) a->release();
}

// Reached when an outer action such as an easing hands over progress and not time. driveTo turns
// it into a call of advance.
void ActionGroup::update(double t) { driveTo(*this, t, elapsed_); }

bool ActionGroup::isEndless() const {
    return std::any_of(items_.begin(), items_.end(), [](const FiniteTimeAction* a) { return a->isEndless(); });
}

void ActionGroup::stop() {
    Action::stop();
    // Children are stopped too, so a nested container that is in the middle of its own advance
    // sees the flag and leaves its loop.
    for (auto* a : items_) a->stop();
}

std::vector<FiniteTimeAction*> ActionGroup::cloneItems() const {
    std::vector<FiniteTimeAction*> copies;
    // The copies are unowned until the new group retains them in addItems.
    for (auto* a : items_) copies.push_back(static_cast<FiniteTimeAction*>(a->clone()));
    return copies;
}

// ---------------------------------------------------------------------------------------------
// Sequence
// ---------------------------------------------------------------------------------------------
Sequence* Sequence::createWithVector(const std::vector<FiniteTimeAction*>& actions) {
    return fillGroup(new Sequence(), actions);
}

// Items are not started here. Each one starts when its turn comes, so that a MoveTo reads the
// position its predecessor left behind.
void Sequence::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    index_ = 0;
    itemStarted_ = false;
}

bool Sequence::advance(double dt, double& leftover) {
    if (stopped_ || done_) {
        leftover = dt;
        return true;
    }
    elapsed_ += dt;
    // Time left by one item goes to the next within the same call. With items of 0.5 and 1.0, a
    // step of 0.7 completes the first and moves the second on by 0.2, so no time is lost between
    // them.
    double remaining = dt;
    while (index_ < items_.size()) {
        FiniteTimeAction* item = items_[index_];
        if (!itemStarted_) {
            item->startWithTarget(target_);
            itemStarted_ = true;
        }
        double left = 0.0;
        bool finished = item->advance(remaining, left);
        if (stopped_) {  // a callback stopped this sequence: the rest never runs
            leftover = 0.0;
            return true;
        }
        if (!finished) return false;
        ++index_;
        itemStarted_ = false;
        remaining = left;
    }
    // Also reached at once when there are no items, in which case the whole step is handed back.
    done_ = true;
    leftover = remaining;
    return true;
}

Action* Sequence::clone() const { return createWithVector(cloneItems()); }

// ---------------------------------------------------------------------------------------------
// Spawn
// ---------------------------------------------------------------------------------------------
Spawn* Spawn::createWithVector(const std::vector<FiniteTimeAction*>& actions) {
    return fillGroup(new Spawn(), actions);
}

void Spawn::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    finished_.assign(items_.size(), false);
    // The items start together, so they all capture the node's state before any of them has
    // changed it.
    for (auto* a : items_) a->startWithTarget(target);
}

bool Spawn::advance(double dt, double& leftover) {
    if (stopped_ || done_) {
        leftover = dt;
        return true;
    }
    elapsed_ += dt;
    bool all = true;
    for (size_t i = 0; i < items_.size(); ++i) {
        if (finished_[i]) continue;
        double left = 0.0;
        // Each unfinished item gets the full step, as they run side by side. The leftover of a
        // single item is ignored, and the group's own is worked out from its elapsed time at the
        // end.
        if (items_[i]->advance(dt, left)) finished_[i] = true;
        if (stopped_) {
            leftover = 0.0;
            return true;
        }
        if (!finished_[i]) all = false;
    }
    if (!all) return false;
    done_ = true;
    leftover = elapsed_ - duration_;
    return true;
}

Action* Spawn::clone() const { return createWithVector(cloneItems()); }

// ---------------------------------------------------------------------------------------------
// Repeat
// ---------------------------------------------------------------------------------------------
Repeat::Repeat(FiniteTimeAction* inner, uint32_t times, bool forever)
    : FiniteTimeAction(0.0), inner_(inner), times_(times), forever_(forever) {
    if (inner_) {
        inner_->retain();
        // For an endless repeat the duration is that of one round. Without an inner action it
        // stays 0.
        duration_ = forever ? inner_->getDuration() : inner_->getDuration() * static_cast<double>(times);
    }
}

Repeat::~Repeat() {
    if (inner_) inner_->release();
}

Repeat* Repeat::create(FiniteTimeAction* action, uint32_t times) {
    if (!action) log("action: repeat of nothing (completes at once)");
    return autoreleased(new Repeat(action, times, false));
}

void Repeat::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    completed_ = 0;
    innerStarted_ = false;
}

bool Repeat::advance(double dt, double& leftover) {
    if (stopped_ || done_) {
        leftover = dt;
        return true;
    }
    // Nothing to repeat counts as finished, and the step is passed on untouched.
    if (!inner_ || (!forever_ && times_ == 0)) {
        done_ = true;
        leftover = dt;
        return true;
    }
    elapsed_ += dt;
    double remaining = dt;
    // One long step can complete several rounds. With an inner duration of 0.5, 3 times and a step
    // of 1.2, two rounds finish and the third receives 0.2. Each round restarts the inner action,
    // so relative actions build on the last result.
    for (;;) {
        if (!innerStarted_) {
            inner_->startWithTarget(target_);
            innerStarted_ = true;
        }
        double left = 0.0;
        bool finished = inner_->advance(remaining, left);
        if (stopped_) {
            leftover = 0.0;
            return true;
        }
        if (!finished) return false;
        ++completed_;
        innerStarted_ = false;
        if (!forever_ && completed_ >= times_) {
            done_ = true;
            leftover = left;
            return true;
        }
        // A zero-length repetition consumes no time: one per frame, so the loop cannot spin.
        if (inner_->getDuration() <= kTimeEpsilon) return false;
        remaining = left;
    }
}

void Repeat::update(double t) {
    // An endless repeat has no end that progress could be measured against, so under an easing it
    // does nothing.
    if (forever_) return;
    driveTo(*this, t, elapsed_);
}

void Repeat::stop() {
    Action::stop();
    if (inner_) inner_->stop();
}

Action* Repeat::clone() const {
    return create(inner_ ? static_cast<FiniteTimeAction*>(inner_->clone()) : nullptr, times_);
}

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    if (!action) log("action: repeat-forever of nothing (completes at once)");
    return autoreleased(new RepeatForever(action, 0, true));
}

Action* RepeatForever::clone() const {
    return create(inner_ ? static_cast<FiniteTimeAction*>(inner_->clone()) : nullptr);
}

// ---------------------------------------------------------------------------------------------
// Easing
// ---------------------------------------------------------------------------------------------
namespace easing {
// With a rate of 2, progress 0.5 becomes 0.25 here and about 0.707 in out. Negative input is
// raised to 0 because pow gives NaN for a negative base with a fractional exponent.
double in(double t, double rate) { return t >= 1.0 ? 1.0 : std::pow(std::max(0.0, t), rate); }
double out(double t, double rate) { return t >= 1.0 ? 1.0 : std::pow(std::max(0.0, t), 1.0 / rate); }
// Dips below 0 before rising: at 0.5 the result is about -0.088. A move then goes backwards for a
// while, whereas a group holds still.
double backIn(double t) {
    if (t >= 1.0) return 1.0;
    const double s = 1.70158;
    return t * t * ((s + 1.0) * t - s);
}
// Mirror image of backIn: at 0.5 it is about 1.088, beyond the target, and it settles back to 1.
double backOut(double t) {
    if (t >= 1.0) return 1.0;
    const double s = 1.70158;
    double u = t - 1.0;
    return u * u * ((s + 1.0) * u + s) + 1.0;
}
// Four parabolas that meet at the value 1, since 7.5625 is 2.75 squared. Between the touches the
// value sinks to 0.75, then 0.9375, then 0.984375. Each branch shifts t to the centre of its own
// arc, so boundaries and centres have to be changed together.
double bounceOut(double t) {
    if (t >= 1.0) return 1.0;
    const double k = 7.5625;
    if (t < 1.0 / 2.75) return k * t * t;
    if (t < 2.0 / 2.75) {
        t -= 1.5 / 2.75;
        return k * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return k * t * t + 0.9375;
    }
    t -= 2.625 / 2.75;
    return k * t * t + 0.984375;
}
}  // namespace easing

ActionEase::ActionEase(FiniteTimeAction* inner) : FiniteTimeAction(inner ? inner->getDuration() : 0.0), inner_(inner) {
    if (inner_) inner_->retain();
    else log("action: easing of nothing (completes at once)");
}

ActionEase::~ActionEase() {
    if (inner_) inner_->release();
}

void ActionEase::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    // The inner action is started here because it is driven through update and its advance is not
    // called by the easing.
    if (inner_) inner_->startWithTarget(target);
}

void ActionEase::update(double t) {
    // The end is passed as exactly 1.0 without going through the curve, so the inner action writes
    // its precise end value.
    if (inner_) inner_->update(t == 1.0 ? 1.0 : ease(t));
}

void ActionEase::stop() {
    Action::stop();
    if (inner_) inner_->stop();
}

namespace {
// Keeps a null inner action null, so an empty easing can be cloned as well.
FiniteTimeAction* cloneInner(const FiniteTimeAction* a) {
    return a ? static_cast<FiniteTimeAction*>(a->clone()) : nullptr;
}
}  // namespace

EaseIn* EaseIn::create(FiniteTimeAction* a, float rate) { return autoreleased(new EaseIn(a, rate)); }
double EaseIn::ease(double t) const { return easing::in(t, rate_); }
Action* EaseIn::clone() const { return create(cloneInner(inner_), rate_); }

EaseOut* EaseOut::create(FiniteTimeAction* a, float rate) { return autoreleased(new EaseOut(a, rate)); }
double EaseOut::ease(double t) const { return easing::out(t, rate_); }
Action* EaseOut::clone() const { return create(cloneInner(inner_), rate_); }

EaseBackIn* EaseBackIn::create(FiniteTimeAction* a) { return autoreleased(new EaseBackIn(a)); }
double EaseBackIn::ease(double t) const { return easing::backIn(t); }
Action* EaseBackIn::clone() const { return create(cloneInner(inner_)); }

EaseBackOut* EaseBackOut::create(FiniteTimeAction* a) { return autoreleased(new EaseBackOut(a)); }
double EaseBackOut::ease(double t) const { return easing::backOut(t); }
Action* EaseBackOut::clone() const { return create(cloneInner(inner_)); }

EaseBounceOut* EaseBounceOut::create(FiniteTimeAction* a) { return autoreleased(new EaseBounceOut(a)); }
double EaseBounceOut::ease(double t) const { return easing::bounceOut(t); }
Action* EaseBounceOut::clone() const { return create(cloneInner(inner_)); }

// ---------------------------------------------------------------------------------------------
// Action manager
// ---------------------------------------------------------------------------------------------
ActionManager::~ActionManager() { clear(); }

bool ActionManager::addAction(Action* action, Node* target) {
    if (!action || !target) {
        log("action: run with no action or no node (ignored)");
        return false;
    }
    // An action object holds its own progress and target, so it can serve one entry at a time.
    // finish clears the flag, after which the object may be run again.
    if (action->managed_) {
        log("action: an action object already running was run again (ignored; clone it)");
        return false;
    }
    action->retain();
    action->managed_ = true;
    action->startWithTarget(target);
    Director* d = Director::existingInstance();
    // The frame number is stored so that update can hold the action back until a later frame. The
    // action is retained above, while no reference is taken on the target.
    entries_.push_back({target, action, d ? d->getTotalFrames() : 0, true});
    target->adjustActionCount(+1);
    return true;
}

// Marks the entry dead and leaves it in place, because loops further up the call stack may still
// be using indexes. The release follows in compact. A second call for the same entry does nothing,
// so the node's count drops once.
void ActionManager::finish(size_t i) {
    Entry& e = entries_[i];
    if (!e.live) return;
    e.live = false;
    e.action->managed_ = false;
    e.target->adjustActionCount(-1);
    dirty_ = true;
}

void ActionManager::update(double dt, uint64_t frame) {
    ++depth_;
    // The size is read once, so actions added by callbacks during this pass are not visited in it.
    size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        if (!entries_[i].live) continue;
        // An action added in frame 10 first advances in frame 11, even when it was added before
        // this frame's update.
        if (entries_[i].frame >= frame) continue;
        // Target and action are copied out because a callback may add actions, and a growing
        // vector would leave references into it dangling.
        Node* target = entries_[i].target;
        // Time does not pass for actions on a node that is not running. They resume where they
        // were.
        if (!target->isRunning()) continue;
        Action* action = entries_[i].action;
        double left = 0.0;
        bool finished = action->advance(dt, left);
        // The entry is looked at again because the callback may have removed this action, in which
        // case finish has already been called.
        if (finished && entries_[i].live && entries_[i].action == action) finish(i);
    }
    --depth_;
    // A nested update must not move entries while an outer one is looping, so tidying waits for
    // the outermost call.
    if (depth_ == 0 && dirty_) compact();
}

void ActionManager::compact() {
    std::vector<Action*> dead;
    // Live entries slide down in their old order, so actions keep running in the order they were
    // added.
    size_t w = 0;
    for (size_t r = 0; r < entries_.size(); ++r) {
        if (entries_[r].live) entries_[w++] = entries_[r];
        else dead.push_back(entries_[r].action);
    }
    entries_.resize(w);
    dirty_ = false;
    // Released after the list is consistent: a destructor may run arbitrary code.
    for (Action* a : dead) a->release();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].live && entries_[i].target == target) {
            // stop comes before finish so that a container removed by its own callback quits after
            // that child. Its memory is kept until compact runs.
            entries_[i].action->stop();
            finish(i);
        }
    }
}

void ActionManager::removeAction(Action* action) {
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].live && entries_[i].action == action) {
            action->stop();
            finish(i);
        }
    }
}

// Stops at the first match, the earliest added of the live ones. removeAllActionsByTag goes
// through the whole list.
void ActionManager::removeActionByTag(int tag, Node* target) {
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].live && entries_[i].target == target && entries_[i].action->getTag() == tag) {
            entries_[i].action->stop();
            finish(i);
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].live && entries_[i].target == target && entries_[i].action->getTag() == tag) {
            entries_[i].action->stop();
            finish(i);
        }
    }
}

// Dead entries awaiting compact are passed over. The pointer returned carries no reference of its
// own.
Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (const Entry& e : entries_)
        if (e.live && e.target == target && e.action->getTag() == tag) return e.action;
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    // Uses the count that addAction and finish keep on the node, which avoids a search of the
    // list.
    return target ? target->getNumberOfRunningActions() : 0;
}

void ActionManager::clear() {
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].live) {
            entries_[i].action->stop();
            finish(i);
        }
    }
    // Releases the actions now and does not wait for the next update, which the destructor depends
    // on.
    compact();
}

}  // namespace snug
