// The code pages of large libraries: which mappings are let go, and that they come back intact.
#include "engine/memory.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/testing/temp_dir.h"

namespace snug::testing {
namespace {

TEST(LargeCode, OnlyBigExecutableMappingsOfExistingFilesAreChosen) {
    struct Case {
        const char* line;
        bool chosen;
    };
    // All the mappings but the 4 MiB one span 48 MiB, so size alone rules out only that one; the
    // rest are refused for their permissions, their path or their form.
    const Case cases[] = {
        {"7f0000000000-7f0003000000 r-xp 00d9b000 08:01 1234 /usr/lib/libLLVM-15.so.1", true},
        {"7f0003000000-7f0003400000 r-xp 00001000 08:01 99 /usr/lib/libsmall.so", false},          // 4 MiB
        {"7f0004000000-7f0007000000 r--p 0677d000 08:01 1234 /usr/lib/libLLVM-15.so.1", false},  // relocated data
        {"7f0008000000-7f000b000000 rw-p 00000000 08:01 1234 /usr/lib/libLLVM-15.so.1", false},
        {"7f000c000000-7f000f000000 r-xs 00000000 08:01 1234 /dev/shm/shared", false},
        {"7f0010000000-7f0013000000 r-xp 00000000 00:00 0 ", false},                             // anonymous: JIT code
        {"7f0014000000-7f0017000000 r-xp 00000000 00:00 0 [vdso]", false},
        {"7f0018000000-7f001b000000 r-xp 00000000 08:01 77 /tmp/gone.so (deleted)", false},
        {"7f001c000000-7f001f000000 r-xp 00000000 08:01 78 /opt/with space/lib big.so", true},
        {"not a mapping line", false},
    };
    std::string text;
    size_t expected = 0;
    for (const Case& c : cases) {
        text += std::string(c.line) + "\n";
        expected += c.chosen;
    }
    const auto ranges = memory::largeCodeRanges(text, memory::kLargeCodeBytes);
    // Has to stop the test on a mismatch, because the ranges are indexed below.
    ASSERT_EQ(ranges.size(), expected);
    EXPECT_EQ(ranges[0].start, 0x7f0000000000u);
    EXPECT_EQ(ranges[0].end, 0x7f0003000000u);
    // The second range is the path with spaces in it, which must not be cut at the first one.
    EXPECT_EQ(ranges[1].start, 0x7f001c000000u);
}

// The resident kilobytes of the mapping that starts at `start`, from /proc/self/smaps.
long residentKb(uintptr_t start) {
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        unsigned long long a = 0, b = 0;
        // Only the first line of a mapping's entry begins with two hex addresses joined by a dash.
        // Each such line decides anew whether the detail lines after it belong to the wanted
        // mapping.
        if (std::sscanf(line.c_str(), "%llx-%llx ", &a, &b) == 2) {
            inside = a == start;
            continue;
        }
        long kb = 0;
        if (inside && std::sscanf(line.c_str(), "Rss: %ld kB", &kb) == 1) return kb;
    }
    // No mapping starts there, which is kept apart from 0, a mapping with nothing resident.
    return -1;
}

TEST(LargeCode, ReleasedPagesLeaveTheMemoryAndReadBackFromTheFile) {
    TempDir dir;
    // Whole pages only, so the kilobyte counts below come out exact.
    const size_t bytes = 64 * size_t(sysconf(_SC_PAGESIZE));
    std::string contents(bytes, '\0');
    // The first term repeats every 256 bytes; the second shifts it in each 4096-byte block, so
    // that neighbouring blocks differ.
    for (size_t i = 0; i < bytes; ++i) contents[i] = char(i * 7 + i / 4096);
    ASSERT_TRUE(dir.write("code.bin", contents));
    FILE* f = std::fopen((dir.path() + "/code.bin").c_str(), "r");
    ASSERT_NE(f, nullptr);
    // The mapping is read-only and backed by the file, so its pages can be dropped and read again
    // without losing anything. It outlives the file handle closed next.
    void* at = mmap(nullptr, bytes, PROT_READ, MAP_PRIVATE, fileno(f), 0);
    std::fclose(f);
    ASSERT_NE(at, MAP_FAILED);
    const auto* p = static_cast<const volatile char*>(at);
    long sum = 0;
    // Reading every 512 bytes touches each page and brings it into memory; volatile keeps the
    // reads from being optimised away.
    for (size_t i = 0; i < bytes; i += 512) sum += p[i];
    const uintptr_t start = reinterpret_cast<uintptr_t>(at);
    EXPECT_EQ(residentKb(start), long(bytes / 1024)) << sum;

    EXPECT_EQ(memory::releaseCodePages({{start, start + bytes}}), bytes);
    // Must come before the comparison with contents, which reads the pages back in.
    EXPECT_EQ(residentKb(start), 0);
    EXPECT_EQ(std::string(static_cast<const char*>(at), bytes), contents);
    munmap(at, bytes);
}

TEST(LargeCode, ThisProcessRunsOnAfterItsLargeCodeIsLetGo) {
    memory::releaseLargeCode(0);  // every code mapping of a file, this test's own included
    memory::releaseLargeCodeSoon();
    // Waits for the release asked for just above, so that it is over before the output is built.
    memory::waitForRelease();
    // Formatting runs library code whose pages may have been dropped, so it works only if they
    // come back intact.
    std::ostringstream out;
    out << "still " << 42;
    EXPECT_EQ(out.str(), "still 42");
}

}  // namespace
}  // namespace snug::testing
