#include "engine/decode.h"

#include <algorithm>
#include <cstdint>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "engine/memory.h"
#include "engine/texture.h"

namespace snug::decode {

namespace {

using Clock = std::chrono::steady_clock;

// Decoding is mostly inflating: two threads keep up with a scene change while the main thread
// goes on drawing.
constexpr size_t kWorkers = 2;

struct Job {
    uint64_t id = 0;
    uint64_t version = 0;
    bool smooth = true;
    std::string path;
    SizeLimit limit;
    const Texture* texture = nullptr;  // read on the main thread only; forget() runs before it goes
};

struct Result {
    std::optional<ReadyImage> image;  // nothing: the file would not decode
    const Texture* texture = nullptr;
};

// Shared between the main thread and the worker; every field under `mutex`.
struct State {
    std::mutex mutex;
    std::condition_variable wake;  // work queued, or stop
    std::condition_variable done;  // a decode finished
    ImageDecoder decoder = nullptr;
    bool ahead = false;
    SizeLimit limit;             // every texture
    SizeLimit windowLimit{0, 0};  // whole pictures, once the window is known (0: none)
    std::deque<Job> queue;
    std::map<uint64_t, bool> working;  // ids being decoded now; true once their texture went
    std::map<uint64_t, Result> ready;
    std::deque<uint64_t> readyOrder;
    std::vector<std::thread> workers;
    std::vector<DecodedImage> discarded;  // large pixel buffers for a worker to free
    bool stop = false;
    // Images wanted first (what a scene fading in shows), by rank; the others after, oldest first.
    std::unordered_map<uint64_t, size_t> first;

    size_t rankOf(uint64_t id) const {
        auto it = first.find(id);
        return it == first.end() ? SIZE_MAX : it->second;
    }

    void stopWorker() {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        wake.notify_all();
        for (std::thread& w : workers) w.join();
        workers.clear();
        std::lock_guard lock(mutex);
        stop = false;
    }
};

// Never destroyed: textures held by other statics are freed at exit and still report here, and a
// worker may be mid-decode when the process ends.
State& state() {
    static State* s = new State;
    return *s;
}

std::optional<DecodedImage> decodeNow(ImageDecoder decoder, const std::string& path, SizeLimit limit) {
    DecodedImage image;
    if (!decoder || !decoder(path, limit, image) || image.width <= 0 || image.height <= 0) return std::nullopt;
    image.rgba.resize(size_t(image.width) * size_t(image.height) * 4, 0);
    fitToLimit(image, limit);
    return image;
}

// Under the state's lock.
SizeLimit limitOf(const State& s, const Texture& texture) {
    if (texture.isSheet() || s.windowLimit.width <= 0 || s.windowLimit.height <= 0) return s.limit;
    return {std::min(s.limit.width, s.windowLimit.width), std::min(s.limit.height, s.windowLimit.height)};
}

// Under the state's lock: a large buffer goes to a worker to free (true), a small one is freed
// here, where the heap keeps the block for its next use, as is any without a worker (nothing
// decodes ahead).
bool discardLocked(State& s, DecodedImage&& image) {
    if (image.rgba.capacity() < memory::kOwnMappingBytes || s.workers.empty()) return false;
    s.discarded.push_back(std::move(image));
    return true;
}

void workerLoop() {
    State& s = state();
    std::unique_lock lock(s.mutex);
    for (;;) {
        s.wake.wait(lock, [&] { return s.stop || !s.queue.empty() || !s.discarded.empty(); });
        if (s.stop) return;
        if (!s.discarded.empty()) {
            std::vector<DecodedImage> freeing;
            freeing.swap(s.discarded);
            lock.unlock();
            freeing.clear();
            lock.lock();
            continue;
        }
        const Job job = std::move(s.queue.front());
        s.queue.pop_front();
        s.working[job.id] = false;
        const ImageDecoder decoder = s.decoder;
        lock.unlock();
        std::optional<DecodedImage> image = decodeNow(decoder, job.path, job.limit);
        lock.lock();
        const bool forgotten = s.working[job.id];
        s.working.erase(job.id);
        if (!forgotten) {
            Result result;
            result.texture = job.texture;
            if (image) result.image = ReadyImage{job.id, job.version, job.smooth, std::move(*image)};
            s.ready[job.id] = std::move(result);
            s.readyOrder.push_back(job.id);
        }
        s.done.notify_all();
    }
}

bool exceeds(int have, int limit) { return limit > 0 && have > limit; }

// Which pixels of each row cover anything, and whether all of them do fully.
void measureCoverage(DecodedImage& image) {
    const size_t w = size_t(std::max(0, image.width));
    image.rows.assign(size_t(std::max(0, image.height)), RowCoverage{});
    image.opaque = true;
    for (size_t y = 0; y < image.rows.size(); ++y) {
        const uint8_t* alpha = image.rgba.data() + y * w * 4 + 3;
        RowCoverage& row = image.rows[y];
        size_t x = 0;
        while (x < w && alpha[x * 4] == 0) ++x;
        if (x == w) {
            image.opaque = image.opaque && w == 0;
            continue;
        }
        row.first = int(x);
        size_t last = w - 1;
        while (alpha[last * 4] == 0) --last;
        row.last = int(last);
        row.opaque = x == 0 && last == w - 1;
        for (size_t i = x; row.opaque && i <= last; ++i) row.opaque = alpha[i * 4] == 255;
        image.opaque = image.opaque && row.opaque;
    }
}

}  // namespace

void setDecoder(ImageDecoder decoder, bool ahead) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.decoder = decoder;
    s.ahead = decoder && ahead;
}

bool decodesAhead() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.ahead;
}

void setSizeLimit(int width, int height) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.limit = {width, height};
}

void limitToWindow(int width, int height) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.windowLimit = {width, height};
}

SizeLimit sizeLimitFor(const Texture& texture) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return limitOf(s, texture);
}

void request(const Texture& texture) {
    if (texture.kind() != TextureKind::File) return;
    State& s = state();
    {
        std::lock_guard lock(s.mutex);
        if (!s.ahead) return;
        const uint64_t id = texture.id();
        if (s.working.count(id) || s.ready.count(id) ||
            std::any_of(s.queue.begin(), s.queue.end(), [id](const Job& j) { return j.id == id; }))
            return;
        s.queue.push_back(Job{id, texture.version(), texture.isSmooth(), texture.path(), limitOf(s, texture), &texture});
        if (s.workers.size() < std::min<size_t>(kWorkers, s.queue.size())) s.workers.emplace_back(workerLoop);
    }
    s.wake.notify_one();
}

std::optional<DecodedImage> take(const Texture& texture, double& waitedSeconds) {
    State& s = state();
    const uint64_t id = texture.id();
    const Clock::time_point start = Clock::now();
    auto waited = [&] { waitedSeconds += std::chrono::duration<double>(Clock::now() - start).count(); };
    ImageDecoder decoder = nullptr;
    SizeLimit limit;
    {
        std::unique_lock lock(s.mutex);
        // Decoding it right now: wait for that one image.
        const bool inHand = s.working.count(id) > 0;
        if (inHand) s.done.wait(lock, [&] { return s.working.count(id) == 0; });
        if (auto it = s.ready.find(id); it != s.ready.end()) {
            std::optional<ReadyImage> result = std::move(it->second.image);
            s.ready.erase(it);
            std::erase(s.readyOrder, id);
            if (inHand) waited();
            if (!result) return std::nullopt;
            return std::move(result->image);
        }
        std::erase_if(s.queue, [id](const Job& j) { return j.id == id; });
        decoder = s.decoder;
        limit = limitOf(s, texture);
    }
    std::optional<DecodedImage> image = decodeNow(decoder, texture.path(), limit);
    waited();
    return image;
}

std::optional<ReadyImage> takeNextReady() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    while (!s.readyOrder.empty()) {
        // Ready images wanted first go before those that were ready earlier.
        auto pick = s.readyOrder.begin();
        if (!s.first.empty())
            pick = std::min_element(s.readyOrder.begin(), s.readyOrder.end(),
                                    [&](uint64_t a, uint64_t b) { return s.rankOf(a) < s.rankOf(b); });
        const uint64_t id = *pick;
        s.readyOrder.erase(pick);
        s.first.erase(id);
        auto it = s.ready.find(id);
        if (it == s.ready.end()) continue;
        Result result = std::move(it->second);
        s.ready.erase(it);
        // An undecodable file, or an image nobody shows: its first draw, if any, decodes it again.
        if (result.image && result.texture->getReferenceCount() > 1) return std::move(result.image);
        if (result.image && discardLocked(s, std::move(result.image->image))) s.wake.notify_one();
    }
    return std::nullopt;
}

void putFirst(const std::vector<uint64_t>& ids) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.first.clear();
    for (size_t i = 0; i < ids.size(); ++i) s.first.emplace(ids[i], i);
    std::stable_sort(s.queue.begin(), s.queue.end(),
                     [&](const Job& a, const Job& b) { return s.rankOf(a.id) < s.rankOf(b.id); });
}

void forget(uint64_t id) {
    State& s = state();
    std::optional<ReadyImage> dropped;
    {
        std::lock_guard lock(s.mutex);
        std::erase_if(s.queue, [id](const Job& j) { return j.id == id; });
        if (auto it = s.ready.find(id); it != s.ready.end()) {
            dropped = std::move(it->second.image);
            s.ready.erase(it);
            std::erase(s.readyOrder, id);
        }
        if (auto it = s.working.find(id); it != s.working.end()) it->second = true;
    }
    if (dropped) discard(std::move(dropped->image));
}

void discard(DecodedImage image) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (discardLocked(s, std::move(image))) s.wake.notify_one();
}

bool isReady(uint64_t id) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    auto it = s.ready.find(id);
    return it != s.ready.end() && it->second.image.has_value();
}

bool isDecoding(uint64_t id) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (s.working.count(id)) return true;
    return std::any_of(s.queue.begin(), s.queue.end(), [id](const Job& j) { return j.id == id; });
}

bool waitIdle(double maxSeconds) {
    State& s = state();
    std::unique_lock lock(s.mutex);
    return s.done.wait_for(lock, std::chrono::duration<double>(maxSeconds),
                           [&] { return s.queue.empty() && s.working.empty(); });
}

namespace {

// The stored size of a width x height image under the limit: one factor for both axes keeps the
// picture's shape.
void storedSize(int w, int h, int limitW, int limitH, int& nw, int& nh) {
    double f = 1.0;
    if (exceeds(w, limitW)) f = std::min(f, double(limitW) / w);
    if (exceeds(h, limitH)) f = std::min(f, double(limitH) / h);
    nw = std::max(1, int(w * f + 0.5));
    nh = std::max(1, int(h * f + 0.5));
}

// Where each stored pixel's block of image pixels starts (one more entry for the end).
std::vector<int> spans(int from, int to) {
    std::vector<int> edge(size_t(to) + 1);
    for (int i = 0; i <= to; ++i) edge[size_t(i)] = int(int64_t(i) * from / to);
    for (int i = 0; i < to; ++i) edge[size_t(i) + 1] = std::max(edge[size_t(i) + 1], edge[size_t(i)] + 1);
    return edge;
}

}  // namespace

RowShrinker::RowShrinker(int width, int height, SizeLimit limit)
    : width_(std::max(1, width)), height_(std::max(1, height)) {
    storedSize(width_, height_, limit.width, limit.height, outW_, outH_);
    xs_ = spans(width_, outW_);
    ys_ = spans(height_, outH_);
    sums_.assign(size_t(outW_) * 5, 0);
    out_.width = outW_;
    out_.height = outH_;
    out_.rgba.assign(size_t(outW_) * size_t(outH_) * 4, 0);
}

bool RowShrinker::shrinks() const { return outW_ != width_ || outH_ != height_; }

void RowShrinker::addRow(const uint8_t* rgba) {
    if (row_ >= height_ || outRow_ >= outH_) return;
    // Each stored pixel averages its block of image pixels, colour weighted by coverage so edges
    // keep their colour; the blocks of one stored row are summed as its image rows come in.
    for (int x = 0; x < outW_; ++x) {
        uint64_t* sum = &sums_[size_t(x) * 5];
        for (int sx = xs_[size_t(x)]; sx < std::min(width_, xs_[size_t(x) + 1]); ++sx) {
            const uint8_t* p = rgba + size_t(sx) * 4;
            sum[0] += uint64_t(p[0]) * p[3];
            sum[1] += uint64_t(p[1]) * p[3];
            sum[2] += uint64_t(p[2]) * p[3];
            sum[3] += p[3];
            ++sum[4];
        }
    }
    ++row_;
    if (row_ < std::min(height_, ys_[size_t(outRow_) + 1]) && row_ < height_) return;
    uint8_t* d = out_.rgba.data() + size_t(outRow_) * size_t(outW_) * 4;
    for (int x = 0; x < outW_; ++x, d += 4) {
        const uint64_t* sum = &sums_[size_t(x) * 5];
        const uint64_t a = sum[3], n = sum[4];
        if (a > 0) {
            d[0] = uint8_t((sum[0] + a / 2) / a);
            d[1] = uint8_t((sum[1] + a / 2) / a);
            d[2] = uint8_t((sum[2] + a / 2) / a);
        }
        d[3] = n ? uint8_t((a + n / 2) / n) : 0;
    }
    std::fill(sums_.begin(), sums_.end(), 0);
    ++outRow_;
}

DecodedImage RowShrinker::take() {
    measureCoverage(out_);
    return std::move(out_);
}

void fitToLimit(DecodedImage& image, SizeLimit limit) {
    RowShrinker shrinker(image.width, image.height, limit);
    if (!shrinker.shrinks()) {
        measureCoverage(image);
        return;
    }
    for (int y = 0; y < image.height; ++y) shrinker.addRow(image.rgba.data() + size_t(y) * size_t(image.width) * 4);
    image = shrinker.take();
}

void reset() {
    State& s = state();
    s.stopWorker();
    std::lock_guard lock(s.mutex);
    s.windowLimit = {0, 0};
    s.queue.clear();
    s.ready.clear();
    s.readyOrder.clear();
    s.working.clear();
    s.first.clear();
    s.discarded.clear();
}

}  // namespace snug::decode
