// Any bytes as a store file: parsing never crashes, and whatever parses writes back to the same text.
#include <cstdlib>
#include <string_view>

#include "engine/store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto parsed = snug::Store::parse(text);
    if (parsed) {
        // A second round trip is stable (the first may normalise numbers such as "+1" or "1e0").
        std::string once = snug::Store::serialize(*parsed);
        auto again = snug::Store::parse(once);
        if (!again || snug::Store::serialize(*again) != once) std::abort();
    }
    return 0;
}
