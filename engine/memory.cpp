#include "engine/memory.h"

#include <unistd.h>

#include <cstdio>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace snug::memory {

namespace {

#if defined(__GLIBC__)
// A quarter of a megabyte: a 256-pixel square image, or a few rows of a full-screen one. Smaller
// blocks are the game's nodes, strings and lists, which the heaps recycle well.
constexpr int kOwnMappingBytes = 256 * 1024;
// The main thread, the decoding threads and the driver's threads allocate little besides images.
constexpr int kArenas = 2;
#endif

}  // namespace

void tuneAllocator() {
#if defined(__GLIBC__)
    // Setting the threshold also stops the library from raising it after a big free.
    mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
    mallopt(M_ARENA_MAX, kArenas);
#endif
}

double residentMegabytes() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return 0;
    long total = 0, resident = 0;
    const bool read = std::fscanf(statm, "%ld %ld", &total, &resident) == 2;
    std::fclose(statm);
    if (!read) return 0;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

}  // namespace snug::memory
