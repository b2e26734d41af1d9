// The thumbnail of a finished colouring page: "colorpage_colored_<page>.png" in the writable
// folder, the page drawn at one pixel per (fitted) page unit on a transparent background.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/colouring/ColorPage_Data.h"
#include "game/colouring/ColorPage_Geometry.h"

namespace snug {
class Texture;
}

// What the thumbnail needs of a region (one per part, same index).
struct CP_Thumb_Region {
    CP_Colour Applied = {1.0f, 1.0f, 1.0f, 1.0f};  // the colour painted on it
    bool Coloured = false;                         // false: the region is drawn white
};

// Pixel size of the thumbnail of `g` (the box of every part and extra part plus an 18-pixel
// margin on each side); {0, 0} when the box is empty or flat or a side is outside 8..2000.
struct CP_Thumb_Size {
    int width = 0;
    int height = 0;
};
CP_Thumb_Size CP_Thumb_Size_Of(const ColorPage_Geometry& g);

// The thumbnail's file name for a page.
std::string CP_Thumb_File(int page);

// Renders the thumbnail now and saves it: fills (applied colour or white; masks skipped),
// transparent holes for the white non-colourable parts, ink (extra parts, then every visible outline
// with radius 4) and the detail picture (`detail` may be null) where the scene places it. False when
// there is no thumbnail to save (see CP_Thumb_Size_Of). The file is encoded and written off the
// main thread and settled by the next frame's start (RenderTexture::saveToFileSoon): the save is
// atomic, on any failure the previous file stays, and `done` learns whether it was saved.
bool SaveColoredThumb(int page, const ColorPage_Geometry& g, const std::vector<CP_Thumb_Region>& regions,
                      snug::Texture* detail, std::function<void(bool saved)> done = {});
