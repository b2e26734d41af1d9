// Any bytes as a PNG: the header reader never reads past the data and only reports sane sizes.
#include <cstdlib>

#include "engine/image.h"
#include "fuzz/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz_Quiet();
    auto info = snug::readPngInfo(data, size, "fuzz");
    if (info && (info->width <= 0 || info->height <= 0)) std::abort();
    return 0;
}
