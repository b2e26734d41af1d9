// The C library's heap as the game tunes it. Built without the sanitizers: their allocator stands in
// for the C library's, and these settings would change nothing there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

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
#endif

}  // namespace
}  // namespace snug::memory
