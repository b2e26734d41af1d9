// The list of image sizes the content generator writes at the asset root ("image_sizes.txt"), so
// that making a sprite opens no file: a texture needs its image's pixel size at once, and reading
// each PNG's header costs an open, a read and a close on the main thread, hundreds of times while
// a scene is built.
//
// The list is read once per asset root, at the first lookup. A line counts only while its file is
// as the list knew it: the same byte count, and not changed after the list was written. Anything
// else (no list, a damaged list, a file changed since) gives nothing, and the caller reads the
// header as before. A missing or damaged list is logged once.
//
// Format: a first line "snugglebrook image sizes 1", then one line per PNG under the asset root,
// "WIDTH HEIGHT BYTES PATH" with PATH relative to the root ('/' between folders; it may hold
// spaces, so it runs to the end of the line).
#pragma once

#include <string>
#include <string_view>

#include "engine/files.h"

namespace snug {

// The file name of the list at the asset root.
inline constexpr std::string_view kImageSizesFile = "image_sizes.txt";
// Its first line.
inline constexpr std::string_view kImageSizesHeader = "snugglebrook image sizes 1";
// The drawing side decodes whole images: a side longer than this is a damaged header or line.
inline constexpr int kMaxImageSide = 16384;

// The pixel size the list gives for a file that a lookup found, when the list holds it and the
// file is as the list knew it; false otherwise (the caller then reads the file).
bool listedImageSize(const FoundFile& file, int& width, int& height);

// Forget the list; the next lookup reads it again (part of the engine-wide reset).
void resetImageSizes();

}  // namespace snug
