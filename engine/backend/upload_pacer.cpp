#include "engine/backend/upload_pacer.h"

#include <time.h>

#include <algorithm>
#include <unordered_map>

namespace snug::backend {

double threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

namespace {
constexpr double kBytesPerMebibyte = 1024.0 * 1024.0;
// How far one piece pulls the cost towards its own, which counts as at most twice the cost so far.
// A piece that something else slowed down (the system's page handling under load) must not keep
// every later piece back, for then nothing would measure the cost again; for the same reason the
// cost eases each frame that it kept every piece back, though never below the cheapest of the
// last pieces.
constexpr double kWeight = 0.3;
constexpr double kMostTimes = 2.0;
constexpr double kStaleEase = 0.8;
}  // namespace

ByteCost::ByteCost(double secondsPerMebibyte, size_t minBytes)
    : secondsPerByte_(secondsPerMebibyte / kBytesPerMebibyte), minBytes_(std::max<size_t>(1, minBytes)) {}

double ByteCost::predictSeconds(size_t bytes) const { return secondsPerByte_ * double(std::max(bytes, minBytes_)); }

void ByteCost::measured(size_t bytes, double seconds) {
    if (seconds < 0) return;
    const double rate = seconds / double(std::max(bytes, minBytes_));
    secondsPerByte_ += (std::min(rate, secondsPerByte_ * kMostTimes) - secondsPerByte_) * kWeight;
    recent_[next_++ % recent_.size()] = rate;
}

void ByteCost::ease() {
    double cheapest = secondsPerByte_;
    for (double rate : recent_)
        if (rate > 0) cheapest = std::min(cheapest, rate);
    secondsPerByte_ = std::max(cheapest, secondsPerByte_ * kStaleEase);
}

// About what this machine's software driver takes to make and fill a texture under load; the
// first pieces measured replace it.
UploadPacer::UploadPacer(std::function<double()> cpuSeconds)
    : clock_(std::move(cpuSeconds)), cost_(0.001, 32 * 1024) {}

void UploadPacer::add(uint64_t id, std::vector<size_t> pieceBytes) {
    drop(id);
    queue_.push_back({id, std::move(pieceBytes), 0});
}

void UploadPacer::putFirst(const std::vector<uint64_t>& ids) {
    std::unordered_map<uint64_t, size_t> rank;
    for (size_t i = 0; i < ids.size(); ++i) rank.emplace(ids[i], i);
    auto rankOf = [&](uint64_t id) {
        auto it = rank.find(id);
        return it == rank.end() ? ids.size() : it->second;
    };
    std::stable_sort(queue_.begin(), queue_.end(),
                     [&](const Pending& a, const Pending& b) { return rankOf(a.id) < rankOf(b.id); });
}

void UploadPacer::drop(uint64_t id) {
    std::erase_if(queue_, [id](const Pending& p) { return p.id == id; });
}

bool UploadPacer::isPending(uint64_t id) const {
    return std::any_of(queue_.begin(), queue_.end(), [id](const Pending& p) { return p.id == id; });
}

bool UploadPacer::uploadNext(Pending& p, UploadSink& sink) {
    if (p.next >= p.pieces.size()) {
        sink.finished(p.id, true);
        return true;
    }
    const size_t bytes = p.pieces[p.next];
    const double start = clock_();
    const bool made = sink.uploadPiece(p.id, p.next++);
    cost_.measured(bytes, clock_() - start);
    if (!made || p.next >= p.pieces.size()) {
        sink.finished(p.id, made);
        return true;
    }
    return false;
}

size_t UploadPacer::uploadWithin(double budgetSeconds, UploadSink& sink) {
    const double start = clock_();
    // After frames with no room at all, one piece goes whatever it costs, so uploads never stall.
    const bool overdue = starvedFrames_ >= kStarvedFrames;
    size_t made = 0;
    while (!queue_.empty() || sink.queueNext()) {
        if (queue_.empty()) break;
        Pending& front = queue_.front();
        if (front.next < front.pieces.size()) {
            const double left = budgetSeconds - (clock_() - start);
            // The frame's first piece may take the budget's end with it by half its cost: a frame
            // whose own drawing leaves little room still moves the queue.
            const double predicted = cost_.predictSeconds(front.pieces[front.next]);
            if (!(overdue && made == 0) && predicted > left + (made == 0 ? predicted / 2 : 0)) break;
            ++made;
        }
        if (uploadNext(front, sink)) queue_.pop_front();
    }
    starvedFrames_ = made > 0 || queue_.empty() ? 0 : starvedFrames_ + 1;
    if (starvedFrames_ > 0 && budgetSeconds > 0) cost_.ease();
    return made;
}

double UploadPacer::finish(uint64_t id, UploadSink& sink) {
    auto it = std::find_if(queue_.begin(), queue_.end(), [id](const Pending& p) { return p.id == id; });
    if (it == queue_.end()) return 0;
    Pending p = std::move(*it);
    queue_.erase(it);
    const double start = clock_();
    while (!uploadNext(p, sink)) {
    }
    return clock_() - start;
}

void UploadPacer::finishAll(UploadSink& sink) {
    for (;;) {
        if (queue_.empty() && !sink.queueNext()) return;
        if (queue_.empty()) return;
        finish(queue_.front().id, sink);
    }
}

}  // namespace snug::backend
