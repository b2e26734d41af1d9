/*
 * Runs per-frame updates and timers from three flat lists, whose order is the firing order within
 * a frame. Cancelling only marks an entry dead and lowers its node's count; the run methods sweep
 * dead entries out when the outermost run ends, so indices stay valid while callbacks cancel
 * things. New entries are appended and stamped with the current frame, which keeps them from
 * firing until a later one. A node's timerCount() covers its live timers and updates together, so
 * calls on a node with none can return without a scan.
 */
#include "engine/scheduler.h"

#include <algorithm>

#include "engine/director.h"
#include "engine/log.h"
#include "engine/node.h"

namespace snug {

namespace {
// Absorbs rounding: six steps of 1/60 s may sum to slightly under 0.1, and the timer would
// otherwise fire a frame late.
constexpr double kEps = 1e-6;

uint64_t currentFrame() {
    Director* d = Director::existingInstance();
    return d ? d->getTotalFrames() : 0;
}
}  // namespace

Scheduler::~Scheduler() { clear(); }

// The replacement goes to the back of the list, so rescheduling a key also moves it behind the
// other timers due in the same frame.
void Scheduler::add(Timer timer) {
    // At most one pending timer per key: the new one replaces it and restarts the wait.
    if (timer.target->timerCount() > 0)
        for (size_t i = 0; i < timers_.size(); ++i)
        if (timers_[i].live && timers_[i].target == timer.target && timers_[i].key == timer.key) kill(i);
    timer.target->adjustTimerCount(+1);
    timers_.push_back(std::move(timer));
}

// Safe to repeat: the live check lowers the node's count once per timer. The callback is kept
// until compact().
void Scheduler::kill(size_t i) {
    Timer& t = timers_[i];
    if (!t.live) return;
    t.live = false;
    t.target->adjustTimerCount(-1);
}

void Scheduler::schedule(SchedulerCallback cb, Node* target, double interval, uint32_t repeat, double delay,
                         const std::string& key) {
    if (!target || !cb) {
        log("scheduler: schedule with no node or no callback (ignored)");
        return;
    }
    // Written as a negated comparison so that NaN becomes 0 along with negative values.
    if (!(interval >= 0.0)) interval = 0.0;
    if (!(delay >= 0.0)) delay = 0.0;
    // Interval 0.5 with delay 0 first fires after 0.5 s; with delay 2 it first fires after 2 s and
    // then every 0.5 s.
    Timer t{target, key, std::move(cb), interval, delay > 0.0 ? delay : interval, repeat, false, true, 0.0,
            currentFrame(), true};
    add(std::move(t));
}

void Scheduler::scheduleOnce(SchedulerCallback cb, Node* target, double delay, const std::string& key) {
    if (!target || !cb) {
        log("scheduler: scheduleOnce with no node or no callback (ignored)");
        return;
    }
    if (!(delay >= 0.0)) delay = 0.0;
    // The frame stamp, not the wait, is what holds a zero-delay timer back until the next frame.
    Timer t{target, key, std::move(cb), 0.0, delay, 0, true, true, 0.0, currentFrame(), true};
    add(std::move(t));
}

void Scheduler::unschedule(const std::string& key, Node* target) {
    if (!target || target->timerCount() == 0) return;
    for (size_t i = 0; i < timers_.size(); ++i)
        if (timers_[i].live && timers_[i].target == target && timers_[i].key == key) kill(i);
}

void Scheduler::unscheduleAllForTarget(Node* target) {
    if (!target || target->timerCount() == 0) return;
    for (size_t i = 0; i < timers_.size(); ++i)
        if (timers_[i].target == target) kill(i);
    dropUpdates(engineUpdates_, target);
    dropUpdates(updates_, target);
}

bool Scheduler::isScheduled(const std::string& key, const Node* target) const {
    if (!target || target->timerCount() == 0) return false;
    for (const Timer& t : timers_)
        if (t.live && t.target == target && t.key == key) return true;
    return false;
}

std::vector<PendingTimer> Scheduler::pendingTimers(const Node* target) const {
    std::vector<PendingTimer> out;
    for (const Timer& t : timers_) {
        if (!t.live || t.target != target) continue;
        // The first wait is `delay`, later ones `interval`: with interval 0.5 and 0.2 s
        // accumulated after a fire, 0.3 s remain.
        double wait = t.firstPending ? t.delay : t.interval;
        out.push_back({t.key, std::max(0.0, wait - t.accumulated), t.once ? 0.0 : t.interval, t.once});
    }
    return out;
}

// Replacing an update moves the node to the end of the list, and the new callback first runs in a
// later frame.
void Scheduler::addUpdate(std::vector<Update>& list, Node* target, SchedulerCallback cb) {
    if (!target || !cb) return;
    dropUpdates(list, target);
    target->adjustTimerCount(+1);
    list.push_back({target, std::move(cb), currentFrame(), true});
}

void Scheduler::dropUpdates(std::vector<Update>& list, const Node* target) {
    for (auto& u : list)
        if (u.live && (!target || u.target == target)) {
            u.live = false;
            u.target->adjustTimerCount(-1);
        }
}

void Scheduler::scheduleUpdate(Node* target, SchedulerCallback cb) { addUpdate(updates_, target, std::move(cb)); }

void Scheduler::unscheduleUpdate(Node* target) {
    if (target && target->timerCount() > 0) dropUpdates(updates_, target);
}

bool Scheduler::isUpdateScheduled(const Node* target) const {
    if (!target || target->timerCount() == 0) return false;
    return std::any_of(updates_.begin(), updates_.end(), [&](const Update& u) { return u.live && u.target == target; });
}

void Scheduler::scheduleEngineUpdate(Node* target, SchedulerCallback cb) {
    addUpdate(engineUpdates_, target, std::move(cb));
}

void Scheduler::unscheduleEngineUpdate(Node* target) {
    if (target && target->timerCount() > 0) dropUpdates(engineUpdates_, target);
}

void Scheduler::runUpdateList(std::vector<Update>& list, double dt, uint64_t frame) {
    // The count is fixed up front, so entries appended by callbacks are not visited in this pass.
    // Liveness is tested just before each call, so an update cancelled by an earlier callback is
    // skipped.
    size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        if (!list[i].live || list[i].frame >= frame || !list[i].target->isRunning()) continue;
        // The copy also matters when the callback schedules something: growing the vector would
        // move the stored function while it runs.
        SchedulerCallback cb = list[i].callback;  // the callback may unschedule itself
        cb(static_cast<float>(dt));
    }
}

void Scheduler::runUpdates(double dt, uint64_t frame) {
    // Counts nested runs, so a run started from a callback does not compact lists the outer loop
    // is still indexing.
    ++depth_;
    runUpdateList(engineUpdates_, dt, frame);
    runUpdateList(updates_, dt, frame);
    --depth_;
    if (depth_ == 0) compact();
}

void Scheduler::runTimers(double dt, uint64_t frame) {
    ++depth_;
    size_t n = timers_.size();
    for (size_t i = 0; i < n; ++i) {
        // `live` is tested first because a dead entry's node may already be gone. While the node
        // is not running no time accumulates, so a pause lengthens the wait.
        if (!timers_[i].live || timers_[i].frame >= frame || !timers_[i].target->isRunning()) continue;
        // This reference is used only before the callback, which may grow timers_ and leave it
        // dangling.
        Timer& t = timers_[i];
        t.accumulated += dt;
        double wait = t.firstPending ? t.delay : t.interval;
        if (t.accumulated < wait - kEps) continue;
        double firedAfter = t.accumulated;
        SchedulerCallback cb = t.callback;  // a copy: the callback may cancel or reschedule its key
        // The timer's state is settled before its callback runs, so a callback that reschedules
        // its own key adds a fresh timer that is not killed afterwards.
        if (t.once) {
            kill(i);
        } else {
            // With interval 0.1 and 0.35 s accumulated, 0.25 is left and is cut to 0.099998. That
            // is below the due threshold of 0.099999, so the timer still needs time from another
            // frame. For interval 0 the carry is 0.
            t.accumulated -= wait;
            // Carry the excess, capped below one interval: no bursts after a long frame.
            t.accumulated = std::clamp(t.accumulated, 0.0, std::max(0.0, t.interval - 2 * kEps));
            t.firstPending = false;
            if (t.remainingRepeats != kRepeatForever) {
                // Tested before counting down, so repeat 2 gives three fires: 2 to 1, 1 to 0, then
                // the last one kills it.
                if (t.remainingRepeats == 0) kill(i);
                else --t.remainingRepeats;
            }
        }
        // The callback gets the time actually accumulated, including any carried over, not the
        // nominal interval.
        cb(static_cast<float>(firedAfter));
    }
    --depth_;
    if (depth_ == 0) compact();
}

// Live entries slide down in order, which preserves the firing order. Dead callbacks are moved out
// first, so their captures are destroyed when this function returns, after all three lists are
// consistent again.
void Scheduler::compact() {
    // Dead callbacks are destroyed here, outside any callback.
    std::vector<SchedulerCallback> graveyard;
    auto sweep = [&](auto& list) {
        size_t w = 0;
        for (size_t r = 0; r < list.size(); ++r) {
            if (list[r].live) {
                if (w != r) list[w] = std::move(list[r]);
                ++w;
            } else {
                graveyard.push_back(std::move(list[r].callback));
            }
        }
        list.resize(w);
    };
    sweep(timers_);
    sweep(engineUpdates_);
    sweep(updates_);
}

// Counts live timers only, without updates, unlike the count kept on each node.
size_t Scheduler::timerCount() const {
    return static_cast<size_t>(std::count_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.live; }));
}

void Scheduler::clear() {
    for (size_t i = 0; i < timers_.size(); ++i) kill(i);
    dropUpdates(engineUpdates_, nullptr);
    dropUpdates(updates_, nullptr);
    compact();
}

}  // namespace snug
