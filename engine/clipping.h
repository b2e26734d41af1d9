// A clipping container: its subtree draws only inside its content rect, taken to world space as
// a scissor (rotation is not followed: the clip is the rect's axis-aligned world hull). Widget hit
// tests also fail outside it: see Node::isInsideClippingAncestors(worldPoint).
#pragma once

#include "engine/node.h"

namespace snug {

class ClippingRectangleNode : public Node {
public:
    // A container clipping to (0, 0, size); anchor (0, 0).
    static ClippingRectangleNode* create(const Size& size);
    // A container clipping to `rect` in its parent's space: placed at rect's origin, sized to it.
    static ClippingRectangleNode* create(const Rect& rect);
    bool init() override;

    // Clipping on (default) or off.
    void setClippingEnabled(bool enabled) { enabled_ = enabled; }
    bool isClippingEnabled() const { return enabled_; }
    bool isClippingToBounds() const override { return enabled_; }

protected:
    template <class T, class... Args>
    friend T* createNode(Args&&... args);
    ClippingRectangleNode() = default;

private:
    bool enabled_ = true;
};

}  // namespace snug
