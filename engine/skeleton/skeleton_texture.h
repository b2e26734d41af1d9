// Private to the skeleton runtime: where page images come from when a node is made.
#pragma once

#include <string>

#include "engine/texture.h"

namespace snug::skeleton_detail {

// The page image at `path` (a full path, or a name for the search paths) from the texture cache,
// or null when it is missing or not a PNG (the cache reports it once per call).
TexturePtr loadPageTexture(const std::string& path);

}  // namespace snug::skeleton_detail
