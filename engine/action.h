// Timed actions and easing.
//
// Timing (one clock with the scheduler):
// - runAction registers the action at once and captures start values; the node "runs an action"
//   from that call until the action's final step (final callback included) has returned.
// - The first step comes in the action phase of the NEXT frame with that frame's dt: an action run
//   at any moment of frame N has elapsed k·dt at frame N+k, counting only frames its node runs.
// - Time is double. An action completes when elapsed >= duration − 1e-6; its last step applies
//   t = 1 exactly (move-to and progress-to land exactly). A duration <= 0 completes on its first step.
// - Sequences carry leftover time into the next item in the same step and never skip an item: one
//   long frame fires every instant it crosses, in order.
// - Actions step in the order they were run (across all nodes).
// - Position actions are additive (each step adds its own change, so a finger, a vibration and a
//   fly-back compose); when nothing else moved the node the final step sets the exact end value.
//   Rotation, scale, opacity, colour and percentage are absolute, interpolated from the captured
//   start; the later-stepped action wins.
// - A callback may stop any node's actions and run new ones: the rest of a stopped sequence never
//   runs, and new actions start next frame.
//
// Ownership: create() returns an autoreleased action; runAction retains it until it finishes or
// stops. An action object runs on one node at a time; use clone() to run the same recipe twice.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/math.h"
#include "engine/ref.h"

namespace snug {

class Node;

// Completion tolerance (seconds).
inline constexpr double kTimeEpsilon = 1e-6;

class Action : public Ref {
public:
    // Capture start values from `target` and reset progress. Called by runAction (and by
    // containers when a child starts).
    virtual void startWithTarget(Node* target);
    // Advance by dt seconds. Returns true once complete (the final values applied).
    // `leftover` receives the time past the end on completion (it may be slightly negative, within
    // the 1e-6 tolerance, so chained items keep exact time).
    virtual bool advance(double dt, double& leftover) = 0;
    // Apply progress t (0..1, eased values may leave that range); t = 1 is the exact end.
    virtual void update(double t) {}
    // Duration in seconds (0 for instants; endless actions report their inner duration).
    virtual double getDuration() const { return 0.0; }
    // Whether the action never completes by itself.
    virtual bool isEndless() const { return false; }
    // A fresh copy of the recipe (not started).
    virtual Action* clone() const = 0;
    // Mark stopped (recursively); a stopped action does nothing more.
    virtual void stop();
    bool isStopped() const { return stopped_; }
    bool isDone() const { return done_; }

    Node* getTarget() const { return target_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }  // -1 by default

protected:
    Action() = default;
    friend class ActionManager;
    bool managed_ = false;  // registered with the action manager and not finished
    Node* target_ = nullptr;
    bool stopped_ = false;
    bool done_ = false;
    int tag_ = -1;
};

// An action with a duration, stepped by elapsed time: update(elapsed / duration) each step.
class FiniteTimeAction : public Action {
public:
    void startWithTarget(Node* target) override;
    bool advance(double dt, double& leftover) override;
    double getDuration() const override { return duration_; }
    double getElapsed() const { return elapsed_; }

protected:
    explicit FiniteTimeAction(double duration) : duration_(duration < 0.0 ? 0.0 : duration) {}
    double duration_;
    double elapsed_ = 0.0;
};
using ActionInterval = FiniteTimeAction;

// ---------------------------------------------------------------------------------------------
// Instant actions: take effect at their (first) step.
// ---------------------------------------------------------------------------------------------
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void update(double t) override;

protected:
    ActionInstant() : FiniteTimeAction(0.0) {}
    virtual void fire() = 0;

private:
    bool fired_ = false;
};

class Show : public ActionInstant {
public:
    static Show* create();
    Action* clone() const override { return create(); }
protected:
    void fire() override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    Action* clone() const override { return create(); }
protected:
    void fire() override;
};

class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    Action* clone() const override { return create(); }
protected:
    void fire() override;
};

// Sets the position (absolute).
class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    Action* clone() const override { return create(position_); }
protected:
    void fire() override;
private:
    Vec2 position_;
};

class FlipX : public ActionInstant {
public:
    static FlipX* create(bool flipped);
    Action* clone() const override { return create(flipped_); }
protected:
    void fire() override;
private:
    bool flipped_ = false;
};

class FlipY : public ActionInstant {
public:
    static FlipY* create(bool flipped);
    Action* clone() const override { return create(flipped_); }
protected:
    void fire() override;
private:
    bool flipped_ = false;
};

// Calls a function (the node's actions may be stopped or replaced inside it).
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> fn);
    Action* clone() const override { return create(fn_); }
protected:
    void fire() override;
private:
    std::function<void()> fn_;
};

// Calls a function with the target node.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> fn);
    Action* clone() const override { return create(fn_); }
protected:
    void fire() override;
private:
    std::function<void(Node*)> fn_;
};

// Removes the target from its parent (with cleanup).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create();
    Action* clone() const override { return create(); }
protected:
    void fire() override;
};

// ---------------------------------------------------------------------------------------------
// Interval actions
// ---------------------------------------------------------------------------------------------
// Waits; a timer or cool-down marker.
class DelayTime : public FiniteTimeAction {
public:
    static DelayTime* create(float seconds);
    Action* clone() const override { return create(static_cast<float>(duration_)); }
protected:
    using FiniteTimeAction::FiniteTimeAction;
};

// Additive offset delta·t.
class MoveBy : public FiniteTimeAction {
public:
    static MoveBy* create(float seconds, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(double t) override;
    Action* clone() const override { return create(static_cast<float>(duration_), delta_); }
protected:
    MoveBy(double d, Vec2 delta) : FiniteTimeAction(d), delta_(delta) {}
    // Offset (x, y) at progress t, relative to the start.
    virtual void offsetAt(double t, double& x, double& y) const;
    // The position the final step sets when nothing else moved the node.
    virtual Vec2 exactEnd() const { return start_ + delta_; }
    Vec2 delta_;
    Vec2 start_;
    double lastX_ = 0.0, lastY_ = 0.0;
    Vec2 lastWritten_;
    bool disturbed_ = false;  // something else moved the node since the start
};

// move-by with delta = target − start position (so it composes additively too).
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float seconds, const Vec2& position);
    void startWithTarget(Node* target) override;
    Action* clone() const override { return create(static_cast<float>(duration_), end_); }
protected:
    MoveTo(double d, Vec2 end) : MoveBy(d, Vec2()), end_(end) {}
    Vec2 exactEnd() const override { return end_; }
    Vec2 end_;
};

// Additive offset (dx·t, dy·t + 4h·f(1−f)) with f = frac(jumps·t); height 0 moves straight.
class JumpBy : public MoveBy {
public:
    static JumpBy* create(float seconds, const Vec2& delta, float height, int jumps);
    Action* clone() const override { return create(static_cast<float>(duration_), delta_, height_, jumps_); }
protected:
    JumpBy(double d, Vec2 delta, float h, int n) : MoveBy(d, delta), height_(h), jumps_(n) {}
    void offsetAt(double t, double& x, double& y) const override;
    float height_;
    int jumps_;
};

// jump-by with delta = target − start.
class JumpTo : public JumpBy {
public:
    static JumpTo* create(float seconds, const Vec2& position, float height, int jumps);
    void startWithTarget(Node* target) override;
    Action* clone() const override { return create(static_cast<float>(duration_), end_, height_, jumps_); }
protected:
    JumpTo(double d, Vec2 end, float h, int n) : JumpBy(d, Vec2(), h, n), end_(end) {}
    Vec2 exactEnd() const override { return end_; }
    Vec2 end_;
};

// start + angle·t (degrees, clockwise).
class RotateBy : public FiniteTimeAction {
public:
    static RotateBy* create(float seconds, float deltaDegrees);
    void startWithTarget(Node* target) override;
    void update(double t) override;
    Action* clone() const override { return create(static_cast<float>(duration_), delta_); }
protected:
    RotateBy(double d, float delta) : FiniteTimeAction(d), delta_(delta) {}
    float delta_;
    float start_ = 0.0f;
};

// Shortest turn: the start is shifted by k·360 so that target − start ∈ (−180, 180]; the end value
// is exactly the target (0 to 880 turns +160 and reads 880).
class RotateTo : public FiniteTimeAction {
public:
    static RotateTo* create(float seconds, float degrees);
    void startWithTarget(Node* target) override;
    void update(double t) override;
    Action* clone() const override { return create(static_cast<float>(duration_), end_); }
protected:
    RotateTo(double d, float end) : FiniteTimeAction(d), end_(end) {}
    float end_;
    double start_ = 0.0;
};

// From the current x and y scale to the target.
class ScaleTo : public FiniteTimeAction {
public:
    static ScaleTo* create(float seconds, float scale);
    static ScaleTo* create(float seconds, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(double t) override;
    Action* clone() const override { return create(static_cast<float>(duration_), endX_, endY_); }
protected:
    ScaleTo(double d, float sx, float sy) : FiniteTimeAction(d), endX_(sx), endY_(sy) {}
    float endX_, endY_;
    float startX_ = 1.0f, startY_ = 1.0f;
};

// From the current scale to current × factor.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float seconds, float factor);
    static ScaleBy* create(float seconds, float factorX, float factorY);
    void startWithTarget(Node* target) override;
    Action* clone() const override { return create(static_cast<float>(duration_), factorX_, factorY_); }
protected:
    ScaleBy(double d, float fx, float fy) : ScaleTo(d, 1, 1), factorX_(fx), factorY_(fy) {}
    float factorX_, factorY_;
};

// From the current opacity; rounded to nearest and clamped 0..255 (an eased overshoot clamps).
class FadeTo : public FiniteTimeAction {
public:
    static FadeTo* create(float seconds, int opacity);
    void startWithTarget(Node* target) override;
    void update(double t) override;
    Action* clone() const override { return create(static_cast<float>(duration_), end_); }
protected:
    FadeTo(double d, int end) : FiniteTimeAction(d), end_(end) {}
    int end_;
    int start_ = 255;
};

// fade-to 255.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float seconds);
    Action* clone() const override { return create(static_cast<float>(duration_)); }
protected:
    using FadeTo::FadeTo;
};

// fade-to 0.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float seconds);
    Action* clone() const override { return create(static_cast<float>(duration_)); }
protected:
    using FadeTo::FadeTo;
};

// From the current colour; rounded and clamped.
class TintTo : public FiniteTimeAction {
public:
    static TintTo* create(float seconds, int r, int g, int b);
    static TintTo* create(float seconds, const Color3B& color);
    void startWithTarget(Node* target) override;
    void update(double t) override;
    Action* clone() const override { return create(static_cast<float>(duration_), r_, g_, b_); }
protected:
    TintTo(double d, int r, int g, int b) : FiniteTimeAction(d), r_(r), g_(g), b_(b) {}
    int r_, g_, b_;
    Color3B start_;
};

// ---------------------------------------------------------------------------------------------
// Hooks for node types of other modules
// ---------------------------------------------------------------------------------------------
// A node with a percentage (progress timers). ProgressTo acts on nodes implementing this.
class ProgressTarget {
public:
    virtual ~ProgressTarget() = default;
    // Percentage 0..100 (implementations clamp on write).
    virtual float getPercentage() const = 0;
    virtual void setPercentage(float percent) = 0;
};

// From the current percentage to `percent`; the last step writes the target exactly. On a node
// that is not a ProgressTarget it completes with no effect (logged once).
class ProgressTo : public FiniteTimeAction {
public:
    static ProgressTo* create(float seconds, float percent);
    void startWithTarget(Node* target) override;
    void update(double t) override;
    Action* clone() const override { return create(static_cast<float>(duration_), end_); }
protected:
    ProgressTo(double d, float end) : FiniteTimeAction(d), end_(end) {}
    float end_;
    float start_ = 0.0f;
    ProgressTarget* bar_ = nullptr;
};

// Frame animation data: ordered frames, a delay per frame and a loop count. The sprite module's
// Animation implements it.
class FrameSequence : public Ref {
public:
    virtual size_t getFrameCount() const = 0;
    // Seconds per frame.
    virtual float getDelayPerUnit() const = 0;
    // Number of plays (>= 1).
    virtual uint32_t getLoops() const = 0;
};

// A node that can show one frame of a FrameSequence (sprites re-texture).
class FrameAnimatable {
public:
    virtual ~FrameAnimatable() = default;
    virtual void showAnimationFrame(const FrameSequence& frames, size_t index) = 0;
};

// Plays a frame sequence on a FrameAnimatable node: duration = frames × delay × loops; shows frame
// ⌊elapsed / delay⌋ mod frames; ends on the last frame and never restores the original.
class Animate : public FiniteTimeAction {
public:
    static Animate* create(FrameSequence* frames);
    ~Animate() override;
    void startWithTarget(Node* target) override;
    void update(double t) override;
    Action* clone() const override { return create(frames_); }
    FrameSequence* getAnimation() const { return frames_; }
protected:
    Animate(double d, FrameSequence* frames);
    FrameSequence* frames_ = nullptr;
    FrameAnimatable* sprite_ = nullptr;
    long shown_ = -1;
};

// ---------------------------------------------------------------------------------------------
// Containers
// ---------------------------------------------------------------------------------------------
namespace detail {
// The items of a container's create(a, b, c, nullptr), in order: nullptr items are skipped and a
// trailing terminator is allowed.
inline void addActionItem(std::vector<FiniteTimeAction*>& list, FiniteTimeAction* a) {
    if (a) list.push_back(a);
}
// Clones come back as Action*; every action here is a FiniteTimeAction.
inline void addActionItem(std::vector<FiniteTimeAction*>& list, Action* a) {
    addActionItem(list, dynamic_cast<FiniteTimeAction*>(a));
}
// The terminator: nullptr, or NULL / 0 as older code writes it.
inline void addActionItem(std::vector<FiniteTimeAction*>&, std::nullptr_t) {}
template <class I, std::enable_if_t<std::is_integral_v<I>, int> = 0>
void addActionItem(std::vector<FiniteTimeAction*>&, I) {}
template <class... Args>
std::vector<FiniteTimeAction*> actionList(Args... actions) {
    std::vector<FiniteTimeAction*> list;
    (addActionItem(list, actions), ...);
    return list;
}
}  // namespace detail

// What Sequence and Spawn share: a list of retained items that stop together and are endless when
// any item is. How long the group lasts and how it steps its items are each kind's own.
class ActionGroup : public FiniteTimeAction {
public:
    ~ActionGroup() override;
    void update(double t) override;
    bool isEndless() const override;
    void stop() override;

protected:
    ActionGroup() : FiniteTimeAction(0.0) {}
    // Fill a new group with the non-null items (retained) and autorelease it.
    template <class Group>
    static Group* fillGroup(Group* group, const std::vector<FiniteTimeAction*>& actions) {
        group->addItems(actions);
        group->autorelease();
        return group;
    }
    // A clone of every item, in order (for the kind's own clone).
    std::vector<FiniteTimeAction*> cloneItems() const;
    // The group's duration once an item of `item` seconds joins a group of `sofar` seconds.
    virtual double joinedDuration(double sofar, double item) const = 0;

    std::vector<FiniteTimeAction*> items_;

private:
    void addItems(const std::vector<FiniteTimeAction*>& actions);
};

// Runs its items one after another; leftover time flows into the next item within one step.
// create(a, b, c, nullptr): nullptr items are skipped (a trailing nullptr is allowed).
class Sequence : public ActionGroup {
public:
    template <class... Args>
    static Sequence* create(Args... actions) { return createWithVector(detail::actionList(actions...)); }
    static Sequence* createWithVector(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    bool advance(double dt, double& leftover) override;
    Action* clone() const override;

protected:
    Sequence() = default;
    double joinedDuration(double sofar, double item) const override { return sofar + item; }
    size_t index_ = 0;
    bool itemStarted_ = false;
    double localTime_ = 0.0;
};

// Runs its items together; lasts as long as the longest; shorter ones end with their final values
// applied once.
class Spawn : public ActionGroup {
public:
    template <class... Args>
    static Spawn* create(Args... actions) { return createWithVector(detail::actionList(actions...)); }
    static Spawn* createWithVector(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    bool advance(double dt, double& leftover) override;
    Action* clone() const override;

protected:
    Spawn() = default;
    double joinedDuration(double sofar, double item) const override { return std::max(sofar, item); }
    std::vector<bool> finished_;
};

// Repeats its inner action `times` times (unsigned 32-bit: −1 gives 4294967295). Each repetition
// runs in its own local time with leftover carried; a call at a repetition's start fires once per
// repetition; a zero-duration inner action does one repetition per frame.
class Repeat : public FiniteTimeAction {
public:
    static Repeat* create(FiniteTimeAction* action, uint32_t times);
    ~Repeat() override;
    void startWithTarget(Node* target) override;
    bool advance(double dt, double& leftover) override;
    void update(double t) override;
    bool isEndless() const override { return inner_ && inner_->isEndless(); }
    void stop() override;
    Action* clone() const override;
    uint32_t getTimes() const { return times_; }
    uint32_t getCompleted() const { return completed_; }

protected:
    Repeat(FiniteTimeAction* inner, uint32_t times, bool forever);
    FiniteTimeAction* inner_ = nullptr;
    uint32_t times_ = 1;
    bool forever_ = false;
    uint32_t completed_ = 0;
    bool innerStarted_ = false;
    double consumed_ = 0.0;  // for update(t) driving
};

// Repeats its inner action until stopped; never completes.
class RepeatForever : public Repeat {
public:
    static RepeatForever* create(FiniteTimeAction* action);
    bool isEndless() const override { return true; }
    Action* clone() const override;

protected:
    using Repeat::Repeat;
};

// ---------------------------------------------------------------------------------------------
// Easing wrappers: keep the inner duration and feed it e(t). Every curve gives e(1) = 1 exactly.
// ---------------------------------------------------------------------------------------------
class ActionEase : public FiniteTimeAction {
public:
    ~ActionEase() override;
    void startWithTarget(Node* target) override;
    void update(double t) override;
    void stop() override;
    FiniteTimeAction* getInnerAction() const { return inner_; }
    // The curve itself, exposed for tests.
    virtual double ease(double t) const = 0;

protected:
    explicit ActionEase(FiniteTimeAction* inner);
    FiniteTimeAction* inner_ = nullptr;
};

// t^rate.
class EaseIn : public ActionEase {
public:
    static EaseIn* create(FiniteTimeAction* action, float rate);
    double ease(double t) const override;
    Action* clone() const override;
protected:
    EaseIn(FiniteTimeAction* a, float rate) : ActionEase(a), rate_(rate) {}
    float rate_;
};

// t^(1/rate).
class EaseOut : public ActionEase {
public:
    static EaseOut* create(FiniteTimeAction* action, float rate);
    double ease(double t) const override;
    Action* clone() const override;
protected:
    EaseOut(FiniteTimeAction* a, float rate) : ActionEase(a), rate_(rate) {}
    float rate_;
};

// t²((s+1)t − s), s = 1.70158: dips to about −0.1 near t = 0.42.
class EaseBackIn : public ActionEase {
public:
    static EaseBackIn* create(FiniteTimeAction* action);
    double ease(double t) const override;
    Action* clone() const override;
protected:
    using ActionEase::ActionEase;
};

// u²((s+1)u + s) + 1 with u = t − 1: overshoots to about 1.0998 near t = 0.58.
class EaseBackOut : public ActionEase {
public:
    static EaseBackOut* create(FiniteTimeAction* action);
    double ease(double t) const override;
    Action* clone() const override;
protected:
    using ActionEase::ActionEase;
};

// The four-arc bounce with k = 7.5625.
class EaseBounceOut : public ActionEase {
public:
    static EaseBounceOut* create(FiniteTimeAction* action);
    double ease(double t) const override;
    Action* clone() const override;
protected:
    using ActionEase::ActionEase;
};

// The curves as plain functions (t in 0..1).
namespace easing {
double in(double t, double rate);
double out(double t, double rate);
double backIn(double t);
double backOut(double t);
double bounceOut(double t);
}  // namespace easing

// ---------------------------------------------------------------------------------------------
// The action manager: every running action of every node, stepped in run order.
// ---------------------------------------------------------------------------------------------
class ActionManager {
public:
    // Register `action` on `target` (retains it). Refuses nullptr and an action already running.
    bool addAction(Action* action, Node* target);
    // Step every action whose node runs and that was registered before `frame` (phase 4).
    void update(double dt, uint64_t frame);
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    // Every entry (tests and benchmarks).
    size_t size() const { return entries_.size(); }
    // Drop all entries (reset).
    void clear();
    ~ActionManager();

private:
    struct Entry {
        Node* target;
        Action* action;
        uint64_t frame;
        bool live;
    };
    void finish(size_t index);
    void compact();
    std::vector<Entry> entries_;
    uint64_t currentFrame_ = 0;
    int depth_ = 0;
    bool dirty_ = false;
};

}  // namespace snug
