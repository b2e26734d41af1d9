/*
 * Fetches page images from the shared texture cache, asking for the sheet use.
 */
#include "engine/skeleton/skeleton_texture.h"

namespace snug::skeleton_detail {

TexturePtr loadPageTexture(const std::string& path) { return TexturePtr(TextureCache::instance().load(path, TextureUse::Sheet)); }

}  // namespace snug::skeleton_detail
