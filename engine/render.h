// The draw list: what one frame (or one render-to-texture pass) draws, in order, as plain data.
// The core produces it by walking the scene graph; a backend's Renderer consumes it. Keeping it
// data makes drawing testable headless: tests read the batches instead of pixels.
//
// Geometry is textured triangles in world (design) units with per-vertex straight-alpha byte colours.
// Consecutive triangles with the same texture, blend and scissor share one batch.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math.h"

namespace snug {

class Texture;        // defined by the texture module (engine/texture.h); nullptr = untextured
class RenderTexture;  // defined by the render-to-texture module

// ---------------------------------------------------------------------------------------------
// Blending
// ---------------------------------------------------------------------------------------------
enum class BlendFactor : uint8_t {
    Zero,
    One,
    SrcColor,
    OneMinusSrcColor,
    SrcAlpha,
    OneMinusSrcAlpha,
    DstColor,
    OneMinusDstColor,
    DstAlpha,
    OneMinusDstAlpha,
};

// A src/dst factor pair for colour and alpha alike (straight alpha throughout).
struct BlendFunc {
    BlendFactor src = BlendFactor::SrcAlpha;
    BlendFactor dst = BlendFactor::OneMinusSrcAlpha;
    constexpr bool operator==(const BlendFunc&) const = default;

    static const BlendFunc NORMAL;    // source-over: SrcAlpha, OneMinusSrcAlpha
    static const BlendFunc ADDITIVE;  // SrcAlpha, One
    static const BlendFunc REPLACE;   // One, Zero: the destination pixel becomes the source, alpha included
};

// ---------------------------------------------------------------------------------------------
// Vertices and commands
// ---------------------------------------------------------------------------------------------
struct DrawVertex {
    float x = 0.0f, y = 0.0f;  // world (design) units; inside a render target, target pixels
    float u = 0.0f, v = 0.0f;  // texture coordinates 0..1 (ignored when untextured)
    Color4B color;             // straight alpha
};

enum class DrawCommandKind : uint8_t {
    Triangles,    // vertices [first, first + count), count a multiple of 3
    PushScissor,  // clip later batches to `scissor` (already intersected with the enclosing one)
    PopScissor,   // back to the enclosing scissor (or none)
    BeginTarget,  // later commands draw into `target` (width x height pixels) until EndTarget
    EndTarget,
};

struct DrawCommand {
    DrawCommandKind kind = DrawCommandKind::Triangles;
    const Texture* texture = nullptr;
    BlendFunc blend;
    uint32_t first = 0;
    uint32_t count = 0;
    bool hasScissor = false;  // Triangles: whether a scissor applies
    Rect scissor;             // Triangles and PushScissor: the effective clip, world units
    RenderTexture* target = nullptr;
    int targetWidth = 0;
    int targetHeight = 0;
    bool clearTarget = false;  // BeginTarget: clear to `clearColor` first
    Color4F clearColor{0, 0, 0, 0};
};

// What the scene walk hands down to each node's draw().
struct DrawState {
    uint8_t opacity = 255;  // displayed opacity (own × cascaded parent / 255)
    Color3B color;          // displayed colour (own × cascaded parent / 255)
    Color4B vertexColor() const { return {color, opacity}; }
};

class DrawList {
public:
    // Append triangles (count a multiple of 3). Merges into the last batch when texture, blend and
    // scissor match.
    void addTriangles(const Texture* texture, BlendFunc blend, const DrawVertex* vertices, uint32_t count);
    // Append one quad as two triangles: corners bl, br, tr, tl.
    void addQuad(const Texture* texture, BlendFunc blend, const DrawVertex& bl, const DrawVertex& br,
                 const DrawVertex& tr, const DrawVertex& tl);
    // Append a solid untextured rect transformed by `world` (used by the fade and debug drawing).
    void addSolidRect(const Rect& r, const Affine& world, Color4B color, BlendFunc blend = BlendFunc::NORMAL);

    // Clip later drawing to the world rect `r`, intersected with any enclosing scissor.
    void pushScissor(const Rect& r);
    void popScissor();
    // The scissor currently in force, if any.
    bool hasScissor() const { return !scissors_.empty(); }
    Rect currentScissor() const { return scissors_.empty() ? Rect() : scissors_.back(); }

    // Render-to-texture markers: commands between them draw into `target`.
    void beginTarget(RenderTexture* target, int width, int height, bool clear = false,
                     Color4F clearColor = {0, 0, 0, 0});
    void endTarget();

    void clear();
    const std::vector<DrawVertex>& vertices() const { return vertices_; }
    const std::vector<DrawCommand>& commands() const { return commands_; }
    // Number of Triangles batches (tests).
    size_t batchCount() const;
    // Total triangles.
    size_t triangleCount() const { return vertices_.size() / 3; }

private:
    std::vector<DrawVertex> vertices_;
    std::vector<DrawCommand> commands_;
    std::vector<Rect> scissors_;
};

// A backend's drawing side. The director calls render() in the draw phase when one is attached.
// What the screen will show soon: the director hands over, once per fade, what the incoming scene
// draws when it shows, so the drawing side can get those images ready first. One hook (the open
// backend's); null: none, and the director then builds no such list.
void setShowsSoonHook(void (*hook)(const DrawList& list));
bool hasShowsSoonHook();
void showsSoon(const DrawList& list);

class Renderer {
public:
    virtual ~Renderer() = default;
    // Draw one list to the frame (or to the targets its markers name).
    virtual void render(const DrawList& list) = 0;
    // The frame size in pixels.
    virtual int frameWidth() const = 0;
    virtual int frameHeight() const = 0;
};

}  // namespace snug
