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
    batch->capacity_ = std::max<size_t>(1, capacity);
    return batch;
}

bool SpriteBatchNode::addChild(Sprite* child) { return addChild(child, 0); }

bool SpriteBatchNode::addChild(Sprite* child, int localZOrder) {
    return addChild(child, localZOrder, child ? child->getTag() : -1);
}

bool SpriteBatchNode::addChild(Sprite* child, int localZOrder, int tag) {
    if (!child) return false;
    if (child->getTexture() != texture_.get()) {
        log("sprite batch: refused a sprite with another texture");
        return false;
    }
    child->setBlendFunc(blend_);
    Node::addChild(child, localZOrder, tag);
    // Grow geometrically so thousands of single adds stay cheap to account for.
    while (capacity_ < getChildrenCount()) capacity_ = capacity_ * 2;
    return true;
}

}  // namespace snug
