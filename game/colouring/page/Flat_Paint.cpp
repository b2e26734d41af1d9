/*
 * Works out the scale from design units to window pixels, and asks the decoder whether a node's
 * image is still outstanding.
 */
#include "game/colouring/page/Flat_Paint.h"

#include "engine/decode.h"
#include "engine/director.h"
#include "engine/progress.h"
#include "engine/sprite.h"

using namespace snug;

Affine Design_To_Pixels() {
    const Director* director = Director::getInstance();
    const Size frame = director->getFrameSize(), design = director->getDesignSize();
    // Without a design size there is nothing to divide by; the zero scale makes Cell_Sheet::paint
    // refuse the cell.
    if (design.width <= 0 || design.height <= 0) return Affine::scale(0, 0);
    return Affine::scale(frame.width / design.width, frame.height / design.height);
}

bool Image_Pending(const Node* node) {
    const Texture* image = nullptr;
    if (auto* sprite = dynamic_cast<const Sprite*>(node)) image = sprite->getTexture();
    else if (auto* bar = dynamic_cast<const ProgressTimer*>(node)) image = bar->getSprite() ? bar->getSprite()->getTexture() : nullptr;
    return image && image->kind() == TextureKind::File && (decode::isDecoding(image->id()) || decode::isReady(image->id()));
}
