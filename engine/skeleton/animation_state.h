// What a skeleton plays: track 0, one entry at a time, no mixing. Entries are set (replacing what
// plays and anything queued) or queued after the last entry; each has an absolute start on the
// state's clock, fixed when it is queued, so the pose at a given time depends only on the calls
// made and the time.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/skeleton/skeleton_data.h"

namespace snug {

class TrackEntry {
public:
    // The animation's name.
    const std::string& getName() const { return animation_->name; }
    // Whether it wraps at its end (otherwise it holds its last pose).
    bool getLoop() const { return loop_; }
    // The animation's end time (its duration, seconds).
    double getAnimationEnd() const { return animation_->duration; }
    // When it starts (seconds on the state's clock).
    double getStartTime() const { return start_; }
    const Animation& getAnimation() const { return *animation_; }

    // The time inside the animation when the state's clock reads `now`: wrapped for a loop, held
    // at the end otherwise, 0 before the start.
    double animationTime(double now) const;

private:
    friend class AnimationState;
    TrackEntry(const Animation* animation, bool loop, double start)
        : animation_(animation), loop_(loop), start_(start) {}
    const Animation* animation_;
    bool loop_;
    double start_;
};

class AnimationState {
public:
    // A state for `data`, which must outlive it; nothing plays until an animation is set.
    explicit AnimationState(const SkeletonData& data);

    // Play `name` on track 0 from now, dropping what played and what was queued. An unknown name,
    // or a track other than 0, changes nothing and returns null (logged once per name).
    TrackEntry* setAnimation(int track, std::string_view name, bool loop);
    // Queue `name` after the last entry: delay <= 0 starts it when that entry ends (a loop: at the
    // end of the cycle it is in); delay > 0 starts it `delay` seconds after that entry's start; an
    // empty track starts it now. An entry never starts in the past. Unknown names as above.
    TrackEntry* addAnimation(int track, std::string_view name, bool loop, double delay);
    // Forget what plays and what is queued: back to the setup pose.
    void clearTracks();

    // Advance the clock by dt × time scale (seconds) and start every entry that is due.
    void update(double dt);
    // The time scale (default 1); it multiplies every dt. A value that is not finite is ignored.
    void setTimeScale(double scale);
    double getTimeScale() const { return timeScale_; }

    // The entry playing on the track, or null.
    TrackEntry* getCurrent(int track = 0) const;
    // The state's clock (seconds of scaled time since it was made).
    double time() const { return time_; }
    // The animation and the time inside it that the pose shows now (null: the setup pose).
    const Animation* poseAnimation(double& animationTime) const;

private:
    const Animation* find(int track, std::string_view name);
    TrackEntry* makeEntry(const Animation* animation, bool loop, double start);
    // When an entry queued after `previous` with `delay` starts.
    double startAfter(const TrackEntry& previous, double delay) const;
    void startDueEntries();

    const SkeletonData* data_;
    double time_ = 0.0;
    double timeScale_ = 1.0;
    TrackEntry* current_ = nullptr;
    std::vector<TrackEntry*> queue_;  // in start order
    // Entries stay alive as long as the state: the game keeps pointers to them.
    std::vector<std::unique_ptr<TrackEntry>> entries_;
    std::set<std::string, std::less<>> reportedNames_;
};

}  // namespace snug
