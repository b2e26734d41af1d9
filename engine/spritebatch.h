// A sprite batch: child sprites that share the batch's texture, drawn in child order as one run of
// triangles. The capacity is only a hint and grows on demand (the colouring book reaches 4000).
#pragma once

#include <string>

#include "engine/sprite.h"

namespace snug {

class SpriteBatchNode : public Node {
public:
    // A batch of an image name; a missing image gives a batch with no texture (one `missing`
    // event) that refuses textured children. Capacity defaults to 29.
    static SpriteBatchNode* create(const std::string& name, size_t capacity = 29);
    static SpriteBatchNode* createWithTexture(Texture* texture, size_t capacity = 29);

    // Children are added with Node's addChild, whatever the pointer type: only sprites of the
    // batch's texture are taken; any other child is refused (logged) and addChild returns false.
    // The capacity grows to fit.

    Texture* getTexture() const { return texture_.get(); }
    // The current capacity: at least the child count.
    size_t getCapacity() const { return capacity_; }
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }

protected:
    template <class T, class... Args>
    friend T* createNode(Args&&... args);
    SpriteBatchNode() = default;
    bool acceptChild(Node* child) override;

private:
    TexturePtr texture_;
    size_t capacity_ = 29;
    BlendFunc blend_;
};

}  // namespace snug
