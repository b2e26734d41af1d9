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

#include "engine/decode.h"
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
    // Decode images on a worker thread as they are loaded and upload a few each frame; off, each
    // image is decoded at its first draw (for runs that draw only the odd screenshot).
    bool decodeAhead = true;
};

// A rectangle of whole pixels, top-left origin.
struct PixelBox {
    int x = 0, y = 0, w = 0, h = 0;
};

namespace backend {
class Gpu;
class TtfRasteriser;
// Decode a PNG file to straight RGBA8 within `limit`, never holding a larger image whole; safe on
// any thread (the backend's image decoder).
bool decodePngFile(const std::string& path, SizeLimit limit, DecodedImage& out);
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
    // The part of open() that needs no driver, ahead of it: the image decoder and the text
    // rasteriser; offscreen, the driver starts loading on a thread of its own. A scene built now
    // starts decoding its images while the driver starts, and its labels are laid out as drawn. open() then keeps these options and adds the rest; false when
    // another backend is open.
    bool startImagesAndText(const BackendOptions& options);
    // Close everything open() made; safe to call twice.
    void close();
    bool isOpen() const { return window_ != nullptr; }
    // True when drawing goes through SDL's software renderer instead of GL ES 2.
    bool isSoftware() const;
    // The SDL renderer's name ("opengles2", "software"), "" when closed.
    std::string rendererName() const;

    // Read pending window events into the director: the left mouse button as the one touch (view
    // pixels, through the letterbox), Escape, Backspace and the platform back key as key 6,
    // minimise and restore (or the platform's background and foreground) as the app's background
    // and foreground, F11 as a fullscreen toggle. False once the window asked to quit (its close
    // button, Ctrl+Q).
    //
    // The view's frame size follows the window until the first events are read (or open() when
    // the view exists by then): the game fits its layout to that size at launch. A window resized
    // later shows the frame letterboxed, scaled evenly and centred between black bars, and touches
    // map through the same box.
    bool pumpEvents();
    // The letterbox for a drawing area of `areaW` x `areaH` (pixels or window points).
    PixelBox letterbox(int areaW, int areaH) const;
    // A point in window coordinates as a point of the view's frame.
    Vec2 windowToView(int x, int y) const;
    // Between a window and the desktop's fullscreen, keeping the fit.
    void toggleFullscreen();
    // Resize the window as its user would (window points).
    void setWindowSize(int width, int height);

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
    bool readTarget(const Texture* target, int top, int rows, std::vector<uint8_t>& rgba) override;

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
    // Start loading the GL driver that an offscreen backend opens, on a thread of its own (once per
    // process; open() waits for it). Loading it is the longest step of the start and needs nothing
    // of the game, so call this as soon as the program knows it will draw offscreen.
    static void loadOffscreenDriverAhead();
    // Whether a real window can be shown here: SDL's video starts with a driver that reaches a
    // display, not only its offscreen or dummy one.
    static bool hasDisplay();
    // Open `url` in the user's browser through SDL's URL opener. False and logged on failure.
    static bool openUrlInBrowser(const std::string& url);
    // Hooks from the core: a texture was freed; fonts were reset.
    void textureFreed(uint64_t id);
    void fontsReset();
    // What the screen will show soon (a fading-in scene): its images are uploaded before others.
    void showsSoon(const DrawList& list);
    // Number of textures uploaded and alive (tests).
    size_t uploadCount() const;
    // Driver textures of freed textures still to be destroyed, a few a frame (tests).
    size_t texturesToDestroy() const;
    // Triangles handed to the driver by the last frame drawn (those under an opaque full-screen
    // quad are skipped) (tests).
    size_t drawnTriangles() const { return drawnTriangles_; }
    // Seconds drawing has waited for images to be decoded since the last call (frames report).
    double takeImageWaitSeconds();
    // Before the first frame, while nothing shows yet: wait (at most `maxSeconds`) for the images
    // being decoded, showing the driver kinds of draw meanwhile, upload all of them and draw the
    // first frame once where nothing shows, so the driver builds the drawing code it needs. The
    // first frame then costs what any other frame does. The kinds of draw left are shown to the
    // driver one a frame after it, painted over by the frame, so that no later frame builds any.
    void prepareFirstFrame(double maxSeconds);
    // Kinds of draw still to be shown to the driver, and how many there are in all (tests).
    size_t warmUpKindsLeft() const;
    static size_t warmUpKindCount();

private:
    struct WarmUp;
    // Draw a list onto the current surface, cleared first to black when `clearFirst` and anything of
    // the clear would show.
    void drawList(const DrawList& list, bool clearFirst = false);
    // Draw the next kind of draw not yet shown to the driver; false when none is left.
    bool warmUpNext();
    void syncFrameSize();
    Size fitSize() const;
    PixelBox screenBox() const;
    bool createRenderer(bool allowSoftware);
    bool startVideo();
    bool openWindow(bool withGl);
    void destroyWindow();
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    BackendOptions options_;
    std::unique_ptr<backend::Gpu> gpu_;
    std::unique_ptr<backend::TtfRasteriser> text_;
    std::unique_ptr<WarmUp> warmUp_;
    DrawList last_;
    bool lastValid_ = false;
    bool mouseDown_ = false;
    bool fitLocked_ = false;
    size_t drawnTriangles_ = 0;
    // Frames to submit before the start's code pages and heap are let go (0: not pending).
    int releaseCodeInFrames_ = 0;
    // The main thread's CPU clock when the last frame was shown (-1: none yet) and when this one's
    // drawing started after its uploads; what drawing a frame takes (seconds).
    double drawnAtCpu_ = -1;
    double drawStartCpu_ = 0;
    double drawCost_ = 0;
};

}  // namespace snug
