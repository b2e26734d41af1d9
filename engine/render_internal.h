// Private helpers shared by the drawing modules (not part of the engine's public surface).
#pragma once

#include <string>
#include <string_view>

namespace snug::detail {

// The full path of an asset name, or "" when it does not resolve.
std::string resolveAsset(std::string_view name);
// The whole file behind a full path, or false.
bool readWholeFile(const std::string& path, std::string& out);
// Forget every parsed bitmap font.
void clearBitmapFonts();
// Let the next headless render-to-texture warn again.
void resetRenderTextureWarning();

}  // namespace snug::detail
