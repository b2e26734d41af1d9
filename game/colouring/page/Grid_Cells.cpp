#include "game/colouring/page/Grid_Cells.h"

#include <algorithm>
#include <cmath>

#include "engine/rendertexture.h"
#include "engine/sprite.h"
#include "game/colouring/page/Flat_Paint.h"

using namespace snug;

namespace {

// Transparent pixels round each slot, so smooth sampling at a slot's edge never reads its
// neighbour.
constexpr int kPad = 2;
// A cell's parts may overhang its box by this much (units) before it is left unpainted.
constexpr float kOverhang = 0.5f;

// A cell's parent's space to screen pixels (origin bottom-left) as the cell is drawn now.
Affine Pixels_Of_Parent(const Node* cell) {
    if (!cell->getParent()) return Affine::scale(0, 0);
    return Design_To_Pixels() * cell->getParent()->getNodeToWorldTransform();
}

Affine Pixels_Of(const Node* cell) { return Pixels_Of_Parent(cell) * cell->getNodeToParentTransform(); }

double Phase(double v) { return v - std::floor(v); }

// Whether every image below `node` is up (painting one still on its way would wait for it) and
// every part within `box` of the cell's space; `to_cell` takes `node`'s space there.
bool Ready_And_Inside(const Node* node, const Affine& to_cell, const Rect& box) {
    for (const Node* child : node->getChildren()) {
        const Affine m = to_cell * child->getNodeToParentTransform();
        if (Image_Pending(child)) return false;
        const Size size = child->getContentSize();
        if (size.width > 0 && size.height > 0 && child->isVisible()) {
            const Rect r = m.applyToRect(Rect(0, 0, size.width, size.height));
            if (r.getMinX() < box.getMinX() - kOverhang || r.getMinY() < box.getMinY() - kOverhang ||
                r.getMaxX() > box.getMaxX() + kOverhang || r.getMaxY() > box.getMaxY() + kOverhang)
                return false;
        }
        if (!Ready_And_Inside(child, m, box)) return false;
    }
    return true;
}

}  // namespace

Grid_Cell* Grid_Cell::create(const std::string& image) {
    Grid_Cell* cell = createNode<Grid_Cell>();
    if (cell) cell->loadTextures(image, "");
    return cell;
}

bool Grid_Cell::drawnFlat() const {
    return flat_ && isVisible() && getScaleX() == flat_scale_[0] && getScaleY() == flat_scale_[1] && getRotation() == 0 &&
           !(isHighlighted() && isPressedActionEnabled() && getZoomScale() != 0);
}

void Grid_Cell::visit(DrawList& list, const Affine& parentWorld, const DrawState& inherited) {
    if (!drawnFlat()) {
        Button::visit(list, parentWorld, inherited);
        return;
    }
    // The cell's own colour and every part's are in the slot already; its opacity is not.
    DrawState state = inherited;
    state.opacity = static_cast<uint8_t>(getOpacity() * inherited.opacity / 255);
    flat_->visit(list, parentWorld * getNodeToParentTransform(), state);
}

Cell_Sheet::Cell_Sheet(int slots) : slots_(static_cast<size_t>(std::max(slots, 1)), nullptr) {}

// The cells keep their slots' sprites, which hold the sheet's texture.
Cell_Sheet::~Cell_Sheet() = default;

Texture* Cell_Sheet::texture() const { return sheet_ ? sheet_->getTexture() : nullptr; }

bool Cell_Sheet::Open(int slot_width, int slot_height) {
    const int rows = (static_cast<int>(slots_.size()) + columns_ - 1) / columns_;
    if (slot_width * columns_ > 4096 || slot_height * rows > 4096) return false;
    RenderTexture* sheet = RenderTexture::create(slot_width * columns_, slot_height * rows);
    if (!sheet) return false;
    sheet->clear(0, 0, 0, 0);
    sheet_ = sheet;
    slot_size_[0] = slot_width;
    slot_size_[1] = slot_height;
    return true;
}

bool Cell_Sheet::paint(Grid_Cell* cell) {
    if (!cell || cell->flat_ || !targetRenderer() || !cell->getParent()) return false;
    const Size content = cell->getContentSize();
    if (content.width <= 0 || content.height <= 0) return false;
    if (!Ready_And_Inside(cell, Affine::identity(), Rect(0, 0, content.width, content.height))) return false;
    const Affine to_pixels = Pixels_Of(cell);
    if (to_pixels.b != 0 || to_pixels.c != 0 || to_pixels.a <= 0 || to_pixels.d <= 0) return false;
    // The slot holds the cell's pixels whole, wherever its corner falls within a pixel.
    const int width = static_cast<int>(std::ceil(content.width * to_pixels.a)) + 1 + 2 * kPad;
    const int height = static_cast<int>(std::ceil(content.height * to_pixels.d)) + 1 + 2 * kPad;
    if (!sheet_ && !Open(width, height)) return false;
    if (width > slot_size_[0] || height > slot_size_[1]) return false;
    const auto free_slot = std::find(slots_.begin(), slots_.end(), nullptr);
    if (free_slot == slots_.end()) return false;
    const int slot = static_cast<int>(free_slot - slots_.begin());

    // Painted as on the screen, moved by whole pixels into the slot: every pixel gets the very
    // colour the screen would, and the slot, drawn back by whole pixels, matches it.
    const int sx = (slot % columns_) * slot_size_[0], sy = (slot / columns_) * slot_size_[1];
    const double ox = std::floor(to_pixels.tx), oy = std::floor(to_pixels.ty);
    const Affine into_slot = Affine::translation(sx + kPad - ox, sy + kPad - oy) * Pixels_Of_Parent(cell);
    sheet_->paintInto(Rect(static_cast<float>(sx), static_cast<float>(sy), static_cast<float>(slot_size_[0]),
                           static_cast<float>(slot_size_[1])),
                      cell, into_slot);

    const float sheet_height = static_cast<float>(sheet_->getPixelHeight());
    Sprite* flat = Sprite::createWithTexture(
        sheet_->getTexture(), Rect(static_cast<float>(sx), sheet_height - static_cast<float>(sy + slot_size_[1]),
                                   static_cast<float>(slot_size_[0]), static_cast<float>(slot_size_[1])));
    if (!flat) return false;
    // Slot pixel (u, v) is screen pixel (u - kPad + ox, v - kPad + oy); in the cell's space:
    flat->setAnchorPoint(Vec2(0, 0));
    flat->setPosition(static_cast<float>((ox - kPad - to_pixels.tx) / to_pixels.a),
                      static_cast<float>((oy - kPad - to_pixels.ty) / to_pixels.d));
    flat->setScale(static_cast<float>(1 / to_pixels.a), static_cast<float>(1 / to_pixels.d));
    cell->flat_ = flat;
    cell->flat_scale_[0] = cell->getScaleX();
    cell->flat_scale_[1] = cell->getScaleY();
    cell->phase_[0] = Phase(to_pixels.tx);
    cell->phase_[1] = Phase(to_pixels.ty);
    cell->slot_ = slot;
    *free_slot = cell;
    return true;
}

void Cell_Sheet::release(Grid_Cell* cell) {
    if (!cell || !cell->flat_) return;
    if (cell->slot_ >= 0 && cell->slot_ < static_cast<int>(slots_.size()) && slots_[cell->slot_] == cell)
        slots_[cell->slot_] = nullptr;
    cell->flat_.reset();
    cell->slot_ = -1;
}

bool Cell_Sheet::offPixel(const Grid_Cell* cell) const {
    if (!cell || !cell->flat_) return false;
    const Affine to_pixels = Pixels_Of(cell);
    auto apart = [](double a, double b) {
        const double d = std::fabs(a - b);
        return std::min(d, 1 - d) > 0.01;
    };
    return apart(Phase(to_pixels.tx), cell->phase_[0]) || apart(Phase(to_pixels.ty), cell->phase_[1]);
}
