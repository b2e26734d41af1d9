// The C library's heap as the game tunes it. Built without the sanitizers: their allocator stands in
// for the C library's, and these settings would change nothing there.
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/memory.h"

namespace snug::memory {
namespace {

#if defined(__GLIBC__)
// What a software driver does every frame: a few megabytes of blocks under the mapping size (a
// block a draw, lists for the frame), all freed when the frame is out. Once the heap has grown for
// them, later frames find the memory there: the program break never moves again, so no frame pays
// for giving the pages back and faulting them in anew.
TEST(Allocator, AFramesWorthOfSmallBlocksStaysInTheHeapForTheNextFrame) {
    tuneAllocator();
    constexpr int kBlocks = 12;
    constexpr size_t kBlockBytes = 200 * 1000;  // under the quarter megabyte mapped on its own
    int breakMoves = 0;
    for (int frame = 0; frame < 30; ++frame) {
        void* start = sbrk(0);
        void* blocks[kBlocks];
        for (void*& b : blocks) {
            b = std::malloc(kBlockBytes);
            ASSERT_NE(b, nullptr);
            std::memset(b, 1, kBlockBytes);
        }
        void* used = sbrk(0);
        for (int k = kBlocks - 1; k >= 0; --k) std::free(blocks[k]);
        if (frame > 0 && (used != start || sbrk(0) != used)) ++breakMoves;
    }
    EXPECT_EQ(breakMoves, 0);
}

long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// What creating a GL context and its first frame do: thousands of small blocks, each written as
// soon as it is made. Written ahead on a thread of its own, the heap hands them pages that are
// already there; settled, what the driver left unused goes back to the system.
TEST(Allocator, TheDriversStartFindsTheHeapPagesWrittenAheadAndTheRestGoesBackAfterIt) {
    tuneAllocator();
    constexpr size_t kAhead = 16u << 20;
    startHeapWarmUp(kAhead);
    for (int i = 0; i < 1000 && heapWarmUpWritten() < kAhead; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(heapWarmUpWritten(), kAhead);
    useHeapWarmUp();

    constexpr size_t kBlockBytes = 4000, kBlocks = 2000;  // 8 MB, far under the mapping size
    void* const breakBefore = sbrk(0);
    const long faultsBefore = minorFaults();
    std::vector<void*> blocks;
    for (size_t i = 0; i < kBlocks; ++i) {
        blocks.push_back(std::malloc(kBlockBytes));
        ASSERT_NE(blocks.back(), nullptr);
        std::memset(blocks.back(), 1, kBlockBytes);
    }
    // Without the pages written ahead, each of the 2000 pages faults once.
    EXPECT_LT(minorFaults() - faultsBefore, 100);
    EXPECT_EQ(sbrk(0), breakBefore);

    for (void* b : blocks) std::free(b);
    const double held = residentMegabytes();
    settleHeap();
    malloc_trim(0);
    EXPECT_GT(held - residentMegabytes(), 12.0);
}
#endif

}  // namespace
}  // namespace snug::memory
