// Private helpers shared by the drawing modules (not part of the engine's public surface).
#pragma once

#include <string>
#include <string_view>

namespace snug::detail {

// Forget every parsed bitmap font.
void clearBitmapFonts();
// Forget every rasterised label text.
void clearTextImages();
// Let the next headless render-to-texture warn again.
void resetRenderTextureWarning();

}  // namespace snug::detail
