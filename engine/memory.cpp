#include "engine/memory.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace snug::memory {

namespace {

#if defined(__GLIBC__)
// The main thread, the decoding threads and the driver's threads allocate little besides images.
constexpr int kArenas = 2;
// Free memory a heap keeps at its top before giving it back. A software driver allocates and frees
// a 64 KiB block for every draw, and its per-frame lists: at the library's default (128 KiB, never
// raised once the mapping threshold is set) every one of those frees shrank the heap and the next
// allocation grew it again, page faults and all, a few dozen microseconds a draw. Blocks of a
// quarter megabyte and more are mapped on their own, so what stays is small blocks a frame reuses.
constexpr int kKeptTopBytes = 4 << 20;
#endif

// The block being written ahead and its writer.
struct HeapWarmUp {
    std::mutex mutex;
    bool used = false;  // once per process
    char* block = nullptr;
    size_t bytes = 0;
    bool keepingTop = false;
    std::atomic<bool> stop{false};
    std::atomic<size_t> written{0};
    std::thread writer;
    ~HeapWarmUp() {
        stop = true;
        if (writer.joinable()) writer.join();
    }
};

HeapWarmUp& heapWarmUp() {
    static HeapWarmUp w;
    return w;
}

// The sanitizers' allocators stand in for the C library's heap.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kOwnHeap = false;
#elif defined(__has_feature)
constexpr bool kOwnHeap = !__has_feature(address_sanitizer) && !__has_feature(thread_sanitizer);
#else
constexpr bool kOwnHeap = true;
#endif

// The thread of the last release, joined before the next starts and at exit.
struct Releaser {
    std::mutex mutex;
    std::thread thread;
    std::atomic<bool> running{false};
    ~Releaser() { join(); }
    void join() {
        std::lock_guard lock(mutex);
        if (thread.joinable()) thread.join();
    }
};

Releaser& releaser() {
    static Releaser r;
    return r;
}

}  // namespace

void tuneAllocator() {
#if defined(__GLIBC__)
    // Setting the threshold also stops the library from raising it after a big free.
    mallopt(M_MMAP_THRESHOLD, int(kOwnMappingBytes));
    mallopt(M_TRIM_THRESHOLD, kKeptTopBytes);
    mallopt(M_ARENA_MAX, kArenas);
#endif
}

void startHeapWarmUp(size_t bytes) {
#if defined(__GLIBC__)
    HeapWarmUp& w = heapWarmUp();
    std::lock_guard lock(w.mutex);
    if (!kOwnHeap || w.used || bytes == 0) return;
    w.used = true;
    // From the heap itself, not a mapping of its own: only then does freeing it leave its pages to
    // later small blocks. (The threshold tops out at 32 MiB on 64-bit systems.)
    mallopt(M_MMAP_THRESHOLD, int(bytes + (1u << 20)));
    w.block = static_cast<char*>(std::malloc(bytes));
    mallopt(M_MMAP_THRESHOLD, int(kOwnMappingBytes));
    if (!w.block) return;
    w.bytes = bytes;
    // Freed at the heap's top, the block would otherwise go straight back to the system.
    mallopt(M_TRIM_THRESHOLD, int(bytes + kKeptTopBytes));
    w.keepingTop = true;
    w.stop = false;
    char* block = w.block;
    w.writer = std::thread([&w, block, bytes] {
        const size_t page = size_t(sysconf(_SC_PAGESIZE));
        size_t at = 0;
        for (; at < bytes && !w.stop.load(std::memory_order_relaxed); at += page) {
            static_cast<volatile char*>(block)[at] = 0;
            w.written.store(at + page, std::memory_order_relaxed);
        }
    });
#else
    (void)bytes;
#endif
}

void useHeapWarmUp() {
    HeapWarmUp& w = heapWarmUp();
    std::lock_guard lock(w.mutex);
    if (!w.block) return;
    w.stop = true;
    if (w.writer.joinable()) w.writer.join();
    std::free(w.block);
    w.block = nullptr;
}

void settleHeap() {
#if defined(__GLIBC__)
    HeapWarmUp& w = heapWarmUp();
    std::lock_guard lock(w.mutex);
    if (!w.keepingTop) return;
    w.keepingTop = false;
    mallopt(M_TRIM_THRESHOLD, kKeptTopBytes);
#endif
}

size_t heapWarmUpWritten() { return std::min(heapWarmUp().written.load(), heapWarmUp().bytes); }

double residentMegabytes() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return 0;
    long total = 0, resident = 0;
    const bool read = std::fscanf(statm, "%ld %ld", &total, &resident) == 2;
    std::fclose(statm);
    if (!read) return 0;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

std::vector<AddressRange> largeCodeRanges(const std::string& mapsText, size_t minBytes) {
    // A line: "start-end perms offset dev inode path", the path absent for anonymous memory.
    std::vector<AddressRange> out;
    std::istringstream lines(mapsText);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string range, perms, offset, device, path;
        unsigned long long inode = 0;
        if (!(fields >> range >> perms >> offset >> device >> inode)) continue;
        std::getline(fields >> std::ws, path);
        if (perms != "r-xp" || inode == 0 || path.empty() || path[0] != '/') continue;
        if (path.size() >= 10 && path.compare(path.size() - 10, 10, " (deleted)") == 0) continue;
        const size_t dash = range.find('-');
        if (dash == std::string::npos) continue;
        AddressRange r;
        try {
            r.start = static_cast<uintptr_t>(std::stoull(range.substr(0, dash), nullptr, 16));
            r.end = static_cast<uintptr_t>(std::stoull(range.substr(dash + 1), nullptr, 16));
        } catch (const std::exception&) {
            continue;
        }
        if (r.end > r.start && r.end - r.start >= minBytes) out.push_back(r);
    }
    return out;
}

size_t releaseCodePages(const std::vector<AddressRange>& ranges) {
    size_t covered = 0;
#if defined(__linux__)
    for (const AddressRange& r : ranges) {
        // On a private file mapping that was never written this only unmaps the file's pages; the
        // next use maps them again from the system's cache.
        if (madvise(reinterpret_cast<void*>(r.start), r.end - r.start, MADV_DONTNEED) == 0) covered += r.end - r.start;
    }
#else
    (void)ranges;
#endif
    return covered;
}

size_t releaseLargeCode(size_t minBytes) {
    std::ifstream maps("/proc/self/maps");
    if (!maps) return 0;
    std::ostringstream text;
    text << maps.rdbuf();
    return releaseCodePages(largeCodeRanges(text.str(), minBytes));
}

void releaseLargeCodeSoon() {
    Releaser& r = releaser();
    std::lock_guard lock(r.mutex);
    if (r.running.load()) return;
    if (r.thread.joinable()) r.thread.join();
    r.running = true;
    r.thread = std::thread([&r] {
        releaseLargeCode();
#if defined(__GLIBC__)
        // Free blocks inside the heaps keep their pages until the heap's top is free too.
        malloc_trim(0);
#endif
        r.running = false;
    });
}

void waitForRelease() { releaser().join(); }

}  // namespace snug::memory
