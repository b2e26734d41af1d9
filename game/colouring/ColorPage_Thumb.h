// The thumbnail of a finished colouring page: "colorpage_colored_<page>.png" in the writable
// folder, the page drawn at one pixel per (fitted) page unit on a transparent background.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/colouring/ColorPage_Data.h"
#include "engine/ref.h"
#include "game/colouring/ColorPage_Geometry.h"

namespace snug {
class Node;
class RenderTexture;
class TargetSave;
class Texture;
}  // namespace snug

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

// A thumbnail made a part at a time, so that no frame takes long: the target, then the fills and
// holes, the ink a couple of hundred shapes at a time, the detail picture, and the read-back a band
// of rows at a time; the last part asks for the write (RenderTexture's saveToFileSoon). What it
// draws is taken at the start, so the page may change or go meanwhile.
class CP_Thumb_Save {
public:
    // Nothing when there is no thumbnail to save (see CP_Thumb_Size_Of).
    static std::unique_ptr<CP_Thumb_Save> Start(int page, const ColorPage_Geometry& g,
                                                const std::vector<CP_Thumb_Region>& regions, snug::Texture* detail,
                                                std::function<void(bool saved)> done = {});
    ~CP_Thumb_Save();
    // Does the next part; true once the write is asked for (later calls do nothing).
    bool Step();
    // Does every part left, now.
    void Finish();

private:
    CP_Thumb_Save() = default;

    int Page = 0;
    CP_Thumb_Size Size;
    std::function<void(bool saved)> Done;
    std::vector<snug::RefPtr<snug::Node>> Layers;  // drawn into the target in this order
    size_t Next_Layer = 0;
    snug::RefPtr<snug::RenderTexture> Target;
    std::unique_ptr<snug::TargetSave> Reading;
};

// Renders the thumbnail now and saves it: fills (applied colour or white; masks skipped),
// transparent holes for the white non-colourable parts, ink (extra parts, then every visible outline
// with radius 4) and the detail picture (`detail` may be null) where the scene places it. False when
// there is no thumbnail to save (see CP_Thumb_Size_Of). The file is encoded and written off the
// main thread and settled by the next frame's start (RenderTexture::saveToFileSoon): the save is
// atomic, on any failure the previous file stays, and `done` learns whether it was saved.
bool SaveColoredThumb(int page, const ColorPage_Geometry& g, const std::vector<CP_Thumb_Region>& regions,
                      snug::Texture* detail, std::function<void(bool saved)> done = {});
