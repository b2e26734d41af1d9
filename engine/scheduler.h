// The scheduler: per-frame updates, interval timers and once-timers, keyed per (node, key).
//
// - Due rule: a timer never fires in the frame it was scheduled. It fires in the first later frame
//   in which its accumulated running time >= delay − 1e-6. Delay 0 = next frame, also from inside a
//   timer (so a 0-delay self-rescheduling loop cannot spin). Only frames in which the node runs count.
// - Reschedule: scheduling a key that is still pending replaces the callback and restarts the wait;
//   there is at most one pending timer per key, for every kind.
// - Interval timers fire at most once per frame; the interval is subtracted and the remainder is
//   capped below one interval (no bursts after a long frame). A 0.1 s tick fires every 6th frame at 60 fps.
// - Timers due in one frame fire in the order they were last scheduled.
// - A callback may cancel itself or others; a cancelled timer does not fire later in the same phase.
// - Timers pause with their scene (the node stops running) and die with their node.
// - Updates: engine updates (skeletons, particles, scroll views, widget states) run first, then the
//   game's per-frame updates in scheduling order; one slot per node each.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace snug {

class Node;

using SchedulerCallback = std::function<void(float dt)>;

// One pending timer, as the test kit reports it.
struct PendingTimer {
    std::string key;
    double remaining = 0.0;  // seconds until it is due (>= 0)
    double interval = 0.0;   // 0 for once-timers and every-frame timers
    bool once = false;
};

class Scheduler {
public:
    ~Scheduler();

    // Every `interval` seconds (0 = every frame), `repeat` extra times after the first
    // (0xFFFFFFFF = until cancelled); the first fire comes after `delay` seconds, or after one
    // interval when `delay` is 0.
    void schedule(SchedulerCallback callback, Node* target, double interval, uint32_t repeat, double delay,
                  const std::string& key);
    // Once after `delay` seconds (0 = next frame).
    void scheduleOnce(SchedulerCallback callback, Node* target, double delay, const std::string& key);
    void unschedule(const std::string& key, Node* target);
    // Every timer and the update of `target` (not its actions).
    void unscheduleAllForTarget(Node* target);
    bool isScheduled(const std::string& key, const Node* target) const;
    // Pending timers of a node, in firing order (tests).
    std::vector<PendingTimer> pendingTimers(const Node* target) const;

    // Game per-frame update: calls `callback` each frame in the update phase.
    void scheduleUpdate(Node* target, SchedulerCallback callback);
    void unscheduleUpdate(Node* target);
    bool isUpdateScheduled(const Node* target) const;
    // Engine per-frame update (run before the game's): skeletons, particles, scroll views, widgets.
    void scheduleEngineUpdate(Node* target, SchedulerCallback callback);
    void unscheduleEngineUpdate(Node* target);

    // Phase 5: engine updates, then game updates.
    void runUpdates(double dt, uint64_t frame);
    // Phase 6: timers.
    void runTimers(double dt, uint64_t frame);

    size_t timerCount() const;
    void clear();

private:
    struct Timer {
        Node* target;
        std::string key;
        SchedulerCallback callback;
        double interval;
        double delay;  // wait before the first fire
        uint32_t remainingRepeats;
        bool once;
        bool firstPending;
        double accumulated;
        uint64_t frame;  // the frame it was scheduled in
        bool live;
    };
    struct Update {
        Node* target;
        SchedulerCallback callback;
        uint64_t frame;
        bool live;
    };
    void add(Timer timer);
    void kill(size_t index);
    // Add `target`'s one per-frame callback to `list`, replacing the one it had there.
    void addUpdate(std::vector<Update>& list, Node* target, SchedulerCallback cb);
    // Cancel `target`'s callbacks in `list` (every one's when `target` is nullptr).
    static void dropUpdates(std::vector<Update>& list, const Node* target);
    void runUpdateList(std::vector<Update>& list, double dt, uint64_t frame);
    void compact();

    std::vector<Timer> timers_;
    std::vector<Update> engineUpdates_;
    std::vector<Update> updates_;
    int depth_ = 0;
};

}  // namespace snug
