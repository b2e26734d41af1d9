/*
 * Makes batches and vets each child offered to them. An accepted sprite takes on the batch's blend
 * function as it joins, and the capacity is doubled until the new child fits.
 */
#include "engine/spritebatch.h"

#include <algorithm>

#include "engine/log.h"

namespace snug {

SpriteBatchNode* SpriteBatchNode::create(const std::string& name, size_t capacity) {
    return createWithTexture(TextureCache::instance().load(name), capacity);
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture* texture, size_t capacity) {
    auto* batch = createNode<SpriteBatchNode>();
    if (!batch) return nullptr;
    batch->texture_ = TexturePtr(texture);
    // Zero is raised to 1 because acceptChild grows by doubling, and doubling zero would loop
    // forever.
    batch->capacity_ = std::max<size_t>(1, capacity);
    return batch;
}

bool SpriteBatchNode::acceptChild(Node* child) {
    auto* sprite = dynamic_cast<Sprite*>(child);
    if (!sprite) {
        log("sprite batch: refused a child that is not a sprite");
        return false;
    }
    // Texture objects are compared, not names, so a batch without a texture takes only empty
    // sprites.
    if (sprite->getTexture() != texture_.get()) {
        log("sprite batch: refused a sprite with another texture");
        return false;
    }
    sprite->setBlendFunc(blend_);
    // Room for the child about to join; grown geometrically so thousands of single adds stay cheap.
    while (capacity_ < getChildrenCount() + 1) capacity_ = capacity_ * 2;
    return true;
}

}  // namespace snug
