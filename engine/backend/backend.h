// The SDL2 backend: a window (or an offscreen surface) with SDL's OpenGL ES 2 renderer, mouse and
// keys turned into touches and back-key presses, the frame drawn from the core's draw list, and
// screenshots as PNG files. The app, the headless runner and the tests create one; only one is open
// at a time.
//
//     Backend backend;
//     backend.open({.width = 640, .height = 1136, .offscreen = true});
//     director->setRenderer(&backend);        // the director draws into it in its draw phase
//     backend.screenshot("/tmp/frame.png");
//
// Offscreen, SDL's "offscreen" video driver provides the GL ES 2 context through EGL (Mesa's
// software rasteriser where there is no GPU). Only when no GL context can be had does it fall
// back to SDL's software renderer, saying so in one log line.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render.h"
#include "engine/rendertexture.h"

struct SDL_Window;
struct SDL_Renderer;

namespace snug {

class Texture;

struct BackendOptions {
    int width = 640;            // frame pixels (never below 1)
    int height = 1136;
    bool offscreen = false;     // no window: SDL's offscreen video driver
    bool resizable = true;      // windowed mode only
    bool forceSoftware = false; // skip GL and draw with SDL's software renderer
    std::string title = "Snugglebrook";
    float designWidth = 640;    // the design space stretched over the frame (exact fit)
    float designHeight = 1136;
};

namespace backend {
class Gpu;
class TtfRasteriser;
}  // namespace backend

class Backend : public Renderer, public TargetRenderer {
public:
    Backend();
    ~Backend() override;
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    // Open the window or offscreen surface, the renderer and the text rasteriser. False (logged)
    // when SDL's video cannot start at all.
    bool open(const BackendOptions& options);
    // Close everything open() made; safe to call twice.
    void close();
    bool isOpen() const { return window_ != nullptr; }
    // True when drawing goes through SDL's software renderer instead of GL ES 2.
    bool isSoftware() const;
    // The SDL renderer's name ("opengles2", "software"), "" when closed.
    std::string rendererName() const;

    // Read pending window events into the director: the left mouse button as the one touch (view
    // pixels), Escape, Backspace and the platform back key as key 6, minimise and restore (or the
    // platform's background and foreground) as the app's background and foreground, resizes as
    // the view's frame size. False once the window asked to quit.
    bool pumpEvents();

    // Renderer: draw the list (and the targets its markers name), then show the frame.
    void render(const DrawList& list) override;
    // Queue the list's drawing into the back buffer (SDL batches it), without showing it.
    void submit(const DrawList& list);
    // Hand everything queued to the driver and wait until it has finished drawing it.
    void finish();
    int frameWidth() const override;
    int frameHeight() const override;

    // TargetRenderer: draw a list whose commands sit between target markers, now; read a target.
    void drawOffscreen(const DrawList& list) override;
    bool readTarget(const Texture* target, std::vector<uint8_t>& rgba) override;

    // Write what the director shows now (without a running scene: the last list rendered) as a
    // PNG file of the frame's pixel size, atomically. Works with or without the renderer attached
    // to the director. False and logged on failure.
    bool screenshot(const std::string& path);
    // The same frame's pixels (RGBA8, opaque, first row = top).
    bool readFrame(std::vector<uint8_t>& rgba, int& width, int& height);

    // Map the design space onto the frame (exact fit, stretched on both axes).
    void setDesignSize(float width, float height);

    // The backend currently open, if any (render-to-texture draws through it).
    static Backend* current();
    // Hooks from the core: a texture was freed; fonts were reset.
    void textureFreed(uint64_t id);
    void fontsReset();
    // Number of textures uploaded and alive (tests).
    size_t uploadCount() const;

private:
    void drawList(const DrawList& list);
    void syncFrameSize();
    bool createRenderer(bool allowSoftware);
    bool startVideo();
    bool openWindow(bool withGl);
    void destroyWindow();
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    BackendOptions options_;
    std::unique_ptr<backend::Gpu> gpu_;
    std::unique_ptr<backend::TtfRasteriser> text_;
    DrawList last_;
    bool lastValid_ = false;
    bool mouseDown_ = false;
};

}  // namespace snug
