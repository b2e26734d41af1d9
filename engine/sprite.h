// Sprites: a textured quad the size of its image (one pixel is one unit at scale 1).
//
//     auto* s = Sprite::create("BT_Play.png");   // missing file: an empty sprite, one `missing` event
//     s->setTexture("BT_Play_2.png");             // re-texture: rect and content size follow the image
//
// An empty sprite has no texture and a 0x0 content size and draws nothing, so a scene with a
// missing image still builds and runs. Sprites play frame animations (Animate) by re-texturing.
#pragma once

#include <string>

#include "engine/action.h"
#include "engine/node.h"
#include "engine/texture.h"

namespace snug {

class Sprite : public Node, public FrameAnimatable {
public:
    // An empty sprite: no texture, content 0x0, anchor (0.5, 0.5).
    static Sprite* create();
    // A sprite of an image name or absolute path. A missing or unreadable file gives an empty
    // sprite (never null) and one `missing` event.
    static Sprite* create(const std::string& name);
    // The same, but null instead of an empty sprite (the `missing` event is still recorded).
    static Sprite* createOrNull(const std::string& name);
    // A sprite sharing an existing texture (null gives an empty sprite).
    static Sprite* createWithTexture(Texture* texture);
    // A sprite showing `rect` (pixels, origin at the image's top-left) of a texture.
    static Sprite* createWithTexture(Texture* texture, const Rect& rect);
    ~Sprite() override;

    bool init() override;

    // Re-texture by name: the texture rect and content size become the new image's full size;
    // anchor, scale, rotation, flip, opacity and colour are kept. A missing file keeps the old
    // texture and size, logs, records one `missing` event and returns false.
    bool setTexture(const std::string& name);
    // Show a whole texture (null makes the sprite empty); rect and content size follow it.
    void setTexture(Texture* texture);
    // The texture shown, or null for an empty sprite.
    Texture* getTexture() const { return texture_.get(); }
    // True when the sprite has no texture (draws nothing).
    bool isEmptySprite() const { return !texture_; }
    // The part of the texture shown (pixels, origin top-left); the content size follows it.
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return rect_; }

    // Blending with what is below (default source-over).
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    void draw(DrawList& list, const Affine& world, const DrawState& state) override;
    // Frame animations re-texture the sprite to the frame's image.
    void showAnimationFrame(const FrameSequence& frames, size_t index) override;

    // Append the quad covering the fraction [fx0, fx1] x [fy0, fy1] of the content rect (0..1,
    // y up) with matching texture coordinates, honouring flips. Used by progress timers.
    void appendPartialQuad(DrawList& list, const Affine& world, Color4B color, float fx0, float fx1, float fy0,
                           float fy1) const;

protected:
    template <class T, class... Args>
    friend T* createNode(Args&&... args);
    Sprite();

private:
    TexturePtr texture_;
    Rect rect_;
    BlendFunc blend_;
};

}  // namespace snug
