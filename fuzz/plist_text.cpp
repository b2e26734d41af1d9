// Any bytes as a property list: reading never crashes and a value tree can be walked.
#include <string_view>

#include "engine/plist.h"
#include "fuzz/fuzz_quiet.h"

namespace {
size_t walk(const snug::PlistValue& v) {
    size_t n = 1;
    for (const auto& item : v.items()) n += walk(item);
    for (const auto& [key, value] : v.entries()) n += walk(value) + key.size();
    return n + static_cast<size_t>(v.asInt()) % 2 + v.asString().size();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz_Quiet();
    snug::PlistValue v = snug::parsePlist(std::string_view(reinterpret_cast<const char*>(data), size));
    volatile size_t n = walk(v);
    (void)n;
    return 0;
}
