// Render-to-texture: a W x H pixel RGBA8 target (one pixel per unit, origin bottom-left) that nodes
// are drawn into, shown through its sprite, and saved as PNG.
//
//     auto* rt = RenderTexture::create(320, 568);
//     rt->clear(0, 0, 0, 0);
//     rt->drawNode(page);                      // as if `page`'s parent were the target
//     rt->saveToFileSoon("thumb_3.png");       // writable folder, atomic, encoded off the frame
//
// Depth and stencil requests are ignored. Drawing needs a backend; without one (headless) the
// target stays transparent and saving still writes a correct-size transparent image.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/ref.h"
#include "engine/sprite.h"
#include "engine/texture.h"

namespace snug {

// The backend side of render-to-texture (the SDL backend registers itself while open).
class TargetRenderer {
public:
    virtual ~TargetRenderer() = default;
    // Draw a list whose commands sit between BeginTarget and EndTarget markers, now.
    virtual void drawOffscreen(const DrawList& list) = 0;
    // Read `rows` rows of a target's pixels from row `top` (counted from the top): RGBA8, straight
    // alpha, first row = top. False when unavailable.
    virtual bool readTarget(const Texture* target, int top, int rows, std::vector<uint8_t>& rgba) = 0;
};
// Register (or with nullptr remove) the target renderer; not owned.
void setTargetRenderer(TargetRenderer* renderer);
TargetRenderer* targetRenderer();

class RenderTexture : public Node {
public:
    // A transparent target of w x h pixels (clamped to 1..4096). Autoreleased.
    static RenderTexture* create(int width, int height);
    // Depth/stencil formats are accepted and ignored.
    static RenderTexture* create(int width, int height, int pixelFormat, unsigned depthStencilFormat = 0);
    ~RenderTexture() override;
    bool init() override;

    // Fill the whole target (straight RGBA 0..1).
    void clear(float r, float g, float b, float a);
    // Draw `node` and its subtree as if its parent were the target (one unit = one pixel),
    // optionally through an extra transform applied outside the node's own.
    void drawNode(Node* node, const Affine& extra = Affine::identity());
    // Make the pixel rectangle `pixels` (origin bottom-left) transparent, then draw `node` into it
    // as drawNode does, clipped to it: the rest of the target keeps what it holds. One pass, so a
    // target can hold many small pictures, each painted again on its own.
    void paintInto(const Rect& pixels, Node* node, const Affine& extra = Affine::identity());
    // cocos-style bracket: begin()/beginWithClear() ... drawNode() ... end(). Drawing happens in
    // drawNode itself; these only clear.
    void begin() {}
    void beginWithClear(float r, float g, float b, float a) { clear(r, g, b, a); }
    void end() {}

    // Save as PNG (RGBA, straight alpha, first row = top) into the writable folder, atomically:
    // the pixels are read now, encoded and written on the files module's writer thread, and the
    // write is settled as that module settles it (by the next frame's start at the latest). Then
    // the file is traced, the texture cache drops any entry for its path so the next load reads the
    // new file, and `done` learns whether it was saved; when not (logged), any previous file is
    // untouched.
    void saveToFileSoon(const std::string& name, std::function<void(bool saved)> done = {});
    // The same, settled before it returns: whether the file was saved.
    bool saveToFile(const std::string& name);
    // The target's pixels (RGBA8, straight alpha, first row = top); transparent headless.
    std::vector<uint8_t> readPixels() const;
    // `rows` rows of them from row `top` (counted from the top), clamped to the target.
    std::vector<uint8_t> readPixelRows(int top, int rows) const;

    // The target texture, and the sprite showing it (a child of this node).
    Texture* getTexture() const { return texture_.get(); }
    Sprite* getSprite() const { return sprite_; }
    int getPixelWidth() const { return width_; }
    int getPixelHeight() const { return height_; }

protected:
    RenderTexture() = default;

private:
    friend class TargetSave;

private:
    int width_ = 1;
    int height_ = 1;
    TexturePtr texture_;
    Sprite* sprite_ = nullptr;
};

// A save of a target read back a band of rows at a time: reading a large target takes a few
// milliseconds, so a frame can read a part of it and the next frames the rest. Once every row is
// read, the picture goes to the writer as saveToFileSoon's does. The target must not be drawn into
// until then; the save holds it.
class TargetSave {
public:
    // A save of `target` as `name` in the writable folder; nothing is read yet.
    TargetSave(RenderTexture* target, std::string name, std::function<void(bool saved)> done = {});
    // Read the next `rows` rows (at least one); after the last, the write is asked for. True once
    // it is (every later call does nothing).
    bool readSome(int rows);
    bool asked() const { return asked_; }

private:
    RefPtr<RenderTexture> target_;
    std::string name_;
    std::function<void(bool saved)> done_;
    std::vector<uint8_t> rgba_;
    int rowsRead_ = 0;
    bool asked_ = false;
};

}  // namespace snug
