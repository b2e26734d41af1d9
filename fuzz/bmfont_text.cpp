// Any bytes as a ".fnt" bitmap font: the parser never crashes, never reads outside the text and
// keeps page ids within its table. No asset root is set, so page lookups find nothing.
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/bmfont.h"
#include "fuzz/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz_Quiet();
    snug::BitmapFont font;
    bool ok = snug::parseBitmapFont(std::string_view(reinterpret_cast<const char*>(data), size), "/fonts", font);
    if (ok && font.lineHeight <= 0) std::abort();
    if (font.pages.size() > 256) std::abort();
    return 0;
}
