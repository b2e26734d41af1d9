// Image facts read without decoding: a PNG's size comes from its header alone, so the texture cache
// can size sprites without touching pixel data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace snug {

// What a PNG header says.
struct PngInfo {
    int width = 0;        // pixels, at least 1
    int height = 0;       // pixels, at least 1
    int bitDepth = 0;     // bits per channel (8 for the game's RGBA8 images)
    int colourType = 0;   // 6 = RGBA, 2 = RGB, 3 = palette, 0 = grey, 4 = grey with alpha
};

// The header of a PNG held in memory, or nothing (logged with `origin`) when the bytes are not a
// PNG: wrong signature, cut off before the end of the first chunk, a first chunk other than a
// valid IHDR, a damaged header checksum, or a zero or oversized dimension.
std::optional<PngInfo> readPngInfo(const uint8_t* data, size_t size, std::string_view origin = "image");
// The header of a PNG file by name or path (through the search paths). Nothing when it is not a
// PNG (logged) or missing (not logged: the caller reports the missing asset under its own name).
std::optional<PngInfo> readPngInfo(std::string_view nameOrPath);

}  // namespace snug
