// Image uploads spread over frames within a share of the main thread's time. An image goes up in
// pieces (the backend's strip textures), in queue order; a frame starts a piece only while the cost
// measured for pieces so far says it still fits the frame's budget, so a frame stops before its
// budget instead of after it. An image wanted by a draw goes up whole at once, whatever it costs:
// until its last piece is up it counts as not there, so no half picture is ever drawn.
//
// Making a texture costs a software driver about as much as filling it (it clears new storage),
// so a piece's cost grows with its bytes; the pacer learns that cost per byte as it goes.
//
//     UploadPacer pacer(&threadCpuSeconds);
//     pacer.add(id, {strip0Bytes, strip1Bytes});      // an image ready to go up, its pieces
//     pacer.uploadWithin(0.0008, sink);               // each frame: what fits in 0.8 ms
//     pacer.finish(id, sink);                         // a draw wants it now
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

namespace snug::backend {

// The calling thread's CPU time (seconds), the clock upload budgets are kept in.
double threadCpuSeconds();

// What the pacer drives: the backend that makes the pieces.
class UploadSink {
public:
    virtual ~UploadSink() = default;
    // Queue the next image that is ready to go up (UploadPacer::add); false when none is.
    virtual bool queueNext() = 0;
    // Make and fill one piece of an image; false when it could not (the image's other pieces are
    // then dropped).
    virtual bool uploadPiece(uint64_t id, size_t piece) = 0;
    // Every piece of an image is up, or one failed (`ok` false): from now on it can be drawn.
    virtual void finished(uint64_t id, bool ok) = 0;
};

// The main thread's cost of a piece of work that grows with its bytes, learnt from the pieces
// done as an average that follows the last few.
class ByteCost {
public:
    // `secondsPerMebibyte` before anything is measured; no piece is reckoned below `minBytes`
    // (every piece has a fixed cost too).
    ByteCost(double secondsPerMebibyte, size_t minBytes);
    // The predicted seconds for a piece of `bytes`.
    double predictSeconds(size_t bytes) const;
    // A piece of `bytes` took `seconds`.
    void measured(size_t bytes, double seconds);
    // Nothing was measured because the cost kept every piece back: trust it a little less, down
    // to the cheapest of the last pieces.
    void ease();

private:
    double secondsPerByte_;
    size_t minBytes_;
    std::array<double, 8> recent_{};  // the rates of the last pieces (0: none yet)
    size_t next_ = 0;
};

class UploadPacer {
public:
    static constexpr int kStarvedFrames = 30;  // half a second at 60 fps

    // `cpuSeconds` reads the clock the budget is kept in (the main thread's CPU time; a manual
    // clock in tests).
    explicit UploadPacer(std::function<double()> cpuSeconds);

    // An image to go up, in pieces of these sizes (bytes), after those queued.
    void add(uint64_t id, std::vector<size_t> pieceBytes);
    // These images go before all others, in this order; the rest keep their order.
    void putFirst(const std::vector<uint64_t>& ids);
    // Forget an image: no more of its pieces go up.
    void drop(uint64_t id);
    // Whether an image still has pieces to go up.
    bool isPending(uint64_t id) const;
    size_t pendingCount() const { return queue_.size(); }

    // Upload pieces in queue order (asking the sink for more images when the queue runs dry) for
    // at most `budgetSeconds`: a piece starts only when its predicted cost fits what is left (the
    // frame's first piece, when half of it does). After kStarvedFrames calls in a row where not
    // even that was so, the next call makes one whatever it costs, so uploads never stall.
    // Returns the pieces made.
    size_t uploadWithin(double budgetSeconds, UploadSink& sink);
    // Every piece of `id` still to go up, now, whatever the budget. Returns the seconds it took
    // (0 when nothing was pending).
    double finish(uint64_t id, UploadSink& sink);
    // Every image queued and every one the sink has ready, whole.
    void finishAll(UploadSink& sink);
    // The predicted cost of a piece of `bytes`.
    double predictSeconds(size_t bytes) const { return cost_.predictSeconds(bytes); }

private:
    struct Pending {
        uint64_t id = 0;
        std::vector<size_t> pieces;  // bytes of each
        size_t next = 0;             // the next piece to make
    };
    // Make the next piece of `p`, measuring it; true when `p` is then done (all up, or failed).
    bool uploadNext(Pending& p, UploadSink& sink);

    std::function<double()> clock_;
    int starvedFrames_ = 0;  // calls in a row that made nothing while pieces waited
    std::deque<Pending> queue_;
    ByteCost cost_;
};

}  // namespace snug::backend
