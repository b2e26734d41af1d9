/*
 * Builds clipping containers; the rect form of create reuses the size form, then moves the node.
 */
#include "engine/clipping.h"

namespace snug {

ClippingRectangleNode* ClippingRectangleNode::create(const Size& size) {
    auto* node = createNode<ClippingRectangleNode>();
    if (node) node->setContentSize(size);
    return node;
}

ClippingRectangleNode* ClippingRectangleNode::create(const Rect& rect) {
    auto* node = create(rect.size);
    if (node) node->setPosition(rect.origin);
    return node;
}

bool ClippingRectangleNode::init() {
    if (!Node::init()) return false;
    // With this anchor, the position given in create is the rect's origin corner.
    setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    return true;
}

}  // namespace snug
