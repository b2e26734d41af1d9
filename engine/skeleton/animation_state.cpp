#include "engine/skeleton/animation_state.h"

#include <cmath>

#include "engine/log.h"

namespace snug {

namespace {
// Frame clocks are sums of 1/60 s steps: an entry due at 1.5 s starts on the frame that reaches
// 1.4999999.
constexpr double kTimeTolerance = 1e-6;
}  // namespace

double TrackEntry::animationTime(double now) const {
    double elapsed = now - start_;
    if (!(elapsed > 0.0)) return 0.0;
    double duration = animation_->duration;
    if (duration <= 0.0) return 0.0;
    if (!loop_) return std::min(elapsed, duration);
    return std::fmod(elapsed, duration);
}

AnimationState::AnimationState(const SkeletonData& data) : data_(&data) {}

const Animation* AnimationState::find(int track, std::string_view name) {
    if (track != 0) {
        log("skeleton: only track 0 plays; '%.*s' asked for track %d", static_cast<int>(name.size()),
            name.data(), track);
        return nullptr;
    }
    const Animation* animation = data_->animation(name);
    if (!animation && reportedNames_.insert(std::string(name)).second)
        log("skeleton: no animation '%.*s'", static_cast<int>(name.size()), name.data());
    return animation;
}

TrackEntry* AnimationState::makeEntry(const Animation* animation, bool loop, double start) {
    entries_.push_back(std::unique_ptr<TrackEntry>(new TrackEntry(animation, loop, start)));
    return entries_.back().get();
}

TrackEntry* AnimationState::setAnimation(int track, std::string_view name, bool loop) {
    const Animation* animation = find(track, name);
    if (!animation) return nullptr;
    queue_.clear();
    current_ = makeEntry(animation, loop, time_);
    return current_;
}

double AnimationState::startAfter(const TrackEntry& previous, double delay) const {
    if (delay > 0.0) return previous.start_ + delay;
    double duration = previous.animation_->duration;
    if (!previous.loop_ || duration <= 0.0) return previous.start_ + duration;
    // A loop ends at the end of the cycle it is in now; one not started yet, after its first.
    double elapsed = time_ - previous.start_;
    double cycles = elapsed > 0.0 ? std::floor(elapsed / duration) + 1.0 : 1.0;
    return previous.start_ + cycles * duration;
}

TrackEntry* AnimationState::addAnimation(int track, std::string_view name, bool loop, double delay) {
    const Animation* animation = find(track, name);
    if (!animation) return nullptr;
    const TrackEntry* previous = !queue_.empty() ? queue_.back() : current_;
    // An entry never starts in the past: one queued after a finished entry plays from its start.
    double start = previous ? std::max(startAfter(*previous, std::isfinite(delay) ? delay : 0.0), time_) : time_;
    TrackEntry* entry = makeEntry(animation, loop, start);
    queue_.push_back(entry);
    startDueEntries();
    return entry;
}

void AnimationState::clearTracks() {
    queue_.clear();
    current_ = nullptr;
}

void AnimationState::startDueEntries() {
    size_t due = 0;
    while (due < queue_.size() && queue_[due]->start_ <= time_ + kTimeTolerance) ++due;
    if (due == 0) return;
    // No mixing: of several entries due in one long frame only the last one shows.
    current_ = queue_[due - 1];
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(due));
}

void AnimationState::update(double dt) {
    if (!(dt > 0.0) || !std::isfinite(dt)) return;
    time_ += dt * timeScale_;
    startDueEntries();
}

void AnimationState::setTimeScale(double scale) {
    if (!std::isfinite(scale)) {
        log("skeleton: time scale %g ignored", scale);
        return;
    }
    timeScale_ = scale;
}

TrackEntry* AnimationState::getCurrent(int track) const { return track == 0 ? current_ : nullptr; }

const Animation* AnimationState::poseAnimation(double& animationTime) const {
    animationTime = 0.0;
    if (!current_) return nullptr;
    animationTime = current_->animationTime(time_);
    return current_->animation_;
}

}  // namespace snug
