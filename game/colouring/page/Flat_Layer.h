// A node whose drawing holds still for long stretches (the colouring page's outlines and fills
// between strokes, thousands of triangles a frame). While nothing under it changes and it stands
// where it stood, it draws one picture of what is under it, painted into a target of the pixels
// that covers, instead of drawing it all again. The owner says when it changes something under
// it; a move of the layer (the page's camera) is seen. The painting follows the screen's pixels
// exactly, so the layer looks the same either way.
#pragma once

#include "engine/node.h"
#include "engine/ref.h"

namespace snug {
class RenderTexture;
class Sprite;
}  // namespace snug

class Flat_Layer : public snug::Node {
public:
    Flat_Layer() = default;
    static Flat_Layer* create();

    // Something under the layer changed: it draws it as it is until painted again.
    void changed();
    // Once a frame, outside drawing: paints what is under the layer, when `may_paint`, once it has
    // held still (nothing changed, nothing moved) for a few frames and the painting is not current,
    // its images up; true when it painted. A painting costs about what drawing it does, so what
    // changes every other frame is drawn.
    bool settle(bool may_paint = true);
    // Make the target now (it is made at the first painting otherwise): the first one costs the
    // driver far more than the painting.
    void prepare();
    // Whether the next draw shows the painting.
    bool drawnFlat() const;

    void visit(snug::DrawList& list, const snug::Affine& parentWorld, const snug::DrawState& inherited) override;

private:
    bool Paint(const snug::Affine& to_pixels);
    bool Open_Target();
    snug::Affine Pixels_Now(const snug::Affine& parentWorld) const;
    bool Flat_For(const snug::Affine& to_pixels, const snug::DrawState& inherited) const;

    snug::RefPtr<snug::RenderTexture> target_;
    snug::RefPtr<snug::Sprite> flat_;  // the painting, placed in screen pixels
    snug::Affine painted_;             // design units to pixels of the layer's space when painted
    snug::Affine last_;                // the same as the last settle() saw it
    static constexpr int kQuietFrames = 6;
    int quiet_ = 0;                    // settle() calls in a row that saw nothing change or move
    bool changed_ = true;              // changed since the last settle()
    bool current_ = false;             // the painting shows what is under the layer now
    bool painting_ = false;
};
