// Any bytes as an atlas: reading never crashes, and every region of one that loads is on a page.
#include <cstdlib>
#include <string_view>

#include "engine/skeleton/skeleton_data.h"
#include "fuzz/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz_Quiet();
    auto atlas = snug::SkeletonAtlas::parse(std::string_view(reinterpret_cast<const char*>(data), size), "", "fuzz");
    if (!atlas) return 0;
    for (const snug::AtlasRegion& r : atlas->regions()) {
        if (r.page < 0 || r.page >= static_cast<int>(atlas->pages().size()) || r.width <= 0 || r.height <= 0 ||
            atlas->findRegion(r.name) != &r)
            std::abort();
    }
    return 0;
}
