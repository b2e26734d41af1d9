// The page grid's cells drawn flat. A cell is a button of several parts (its box, the page's
// picture or thumbnail, the score bar, the lock), each a draw of an image of its own, so a screen
// of cells was some fifty draws a frame and most of the frame's time on the main thread. Once its
// images are up, a cell is painted into a slot of one shared sheet, at the pixels it covers on the
// screen, and from then on drawn as a single quad of that sheet: every flat cell in view joins one
// draw. A cell drawn at another scale than it was painted at (a tap's bounce), or not painted yet,
// draws its parts, which look the same.
#pragma once

#include <string>
#include <vector>

#include "engine/button.h"
#include "engine/ref.h"

namespace snug {
class RenderTexture;
class Sprite;
}  // namespace snug

class Grid_Cell : public snug::Button {
public:
    Grid_Cell() = default;
    // A cell whose box is `image`.
    static Grid_Cell* create(const std::string& image);

    // Whether the cell is drawn from the sheet now (at the scale it was painted at).
    bool drawnFlat() const;
    bool painted() const { return static_cast<bool>(flat_); }

    void visit(snug::DrawList& list, const snug::Affine& parentWorld, const snug::DrawState& inherited) override;

private:
    friend class Cell_Sheet;
    snug::RefPtr<snug::Sprite> flat_;  // the cell's slot, placed in the cell's own space
    float flat_scale_[2] = {0, 0};     // the cell's scale when painted
    double phase_[2] = {0, 0};         // where its corner fell within a screen pixel then
    int slot_ = -1;
};

class Cell_Sheet {
public:
    // Room for `slots` cells.
    explicit Cell_Sheet(int slots);
    ~Cell_Sheet();
    Cell_Sheet(const Cell_Sheet&) = delete;
    Cell_Sheet& operator=(const Cell_Sheet&) = delete;

    // Paints the cell into a free slot as it shows now and has it drawn from there. False, and the
    // cell keeps drawing its parts, without a renderer or a free slot, while one of its images is
    // still on its way up, when it is turned or larger than the slots, or when a part of it
    // reaches beyond its box.
    bool paint(Grid_Cell* cell);
    // The cell draws its parts again; its slot is free.
    void release(Grid_Cell* cell);
    // Whether the cell now falls elsewhere within a screen pixel than it was painted at, so that its
    // slot is drawn between pixels, a little softer than its parts would be.
    bool offPixel(const Grid_Cell* cell) const;
    // The sheet's texture (null before the first cell is painted).
    snug::Texture* texture() const;

private:
    bool Open(int slot_width, int slot_height);

    snug::RefPtr<snug::RenderTexture> sheet_;
    std::vector<Grid_Cell*> slots_;
    int slot_size_[2] = {0, 0};
    int columns_ = 3;
};
