// The backend's drawing layer over SDL's renderer (its OpenGL ES 2 driver, or the software one as a
// last resort): textured triangles with blend functions, scissor rectangles and render targets.
// Positions arrive in design units (y up) for the screen, or in target pixels (y up) for a render
// target; this layer turns them into SDL's y-down pixels.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <unordered_map>
#include <memory>
#include <vector>

#include "engine/backend/backend.h"
#include "engine/decode.h"
#include "engine/render.h"
#include "engine/texture.h"

namespace snug::backend {

class Gpu {
public:
    explicit Gpu(SDL_Renderer* renderer, bool software);
    ~Gpu();
    Gpu(const Gpu&) = delete;
    Gpu& operator=(const Gpu&) = delete;

    // Draw into the window's back buffer; the design space (units) is stretched exactly over `box`
    // (pixels of the back buffer; all of it when empty), and nothing is drawn outside the box.
    void beginScreen(float designWidth, float designHeight, PixelBox box = {});
    // Draw into a render target texture; one unit is one pixel.
    bool beginTarget(const Texture* target);
    // Fill the current surface (straight RGBA 0..1).
    void clear(float r, float g, float b, float a);
    // Draw a triangle list (count a multiple of 3) with an optional texture, clipped to `clip`
    // (units) when given.
    void drawTriangles(const DrawVertex* vertices, int count, const Texture* texture, BlendFunc blend,
                       const Rect* clip);
    // Whether six vertices (a quad as the draw list lays it out) paint every pixel of the current
    // surface with opaque colour, so whatever was drawn before them cannot show.
    bool coversSurface(const DrawVertex* quad, const Texture* texture, BlendFunc blend);
    // Read the current surface as RGBA8 with straight alpha, first row = top.
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height);
    // Back to the window after drawing into a target.
    void endTarget();
    // Show the back buffer.
    void present();
    // Free the uploads of textures that were freed since the last sweep.
    void sweep();
    // Upload images the decoder has ready, for about `budgetSeconds` (at least one when any).
    void uploadAhead(double budgetSeconds);
    // Forget the upload of a texture being freed (done at the next sweep).
    void forget(uint64_t textureId) { freed_.push_back(textureId); }
    // Seconds spent waiting for image decodes since the last call.
    double takeImageWaitSeconds() {
        double s = imageWait_;
        imageWait_ = 0;
        return s;
    }
    // Number of live uploads (for tests).
    size_t uploadCount() const { return uploads_.size(); }
    bool isSoftware() const { return software_; }
    SDL_Renderer* sdl() const { return renderer_; }

private:
    struct Upload {
        SDL_Texture* texture = nullptr;
        uint64_t version = 0;
        bool failed = false;
        bool premultiplied = false;  // render targets hold premultiplied colour
        bool opaque = false;         // every pixel has alpha 255
        bool smooth = true;          // the scale mode it was made with
        bool complete = true;        // false while its rows are still going up, a band a frame
    };
    // An image going up a band of rows at a time.
    struct PendingUpload {
        uint64_t id = 0;
        DecodedImage image;
        int nextRow = 0;
    };
    // Upload the next band of the oldest pending image; true when that finished it.
    bool uploadBand(PendingUpload& pending, int rows);
    void finishPending(uint64_t id);
    Upload* uploadFor(const Texture& texture);
    SDL_Texture* decodeFile(const Texture& texture, bool& opaque);
    SDL_Texture* createFromPixels(int w, int h, const uint8_t* rgba, bool smooth);
    SDL_BlendMode blendModeFor(BlendFunc blend, bool premultipliedSource);
    void applyClip(const Rect* clip);

    SDL_Renderer* renderer_;
    bool software_;
    bool onTarget_ = false;
    const Texture* target_ = nullptr;
    int surfaceW_ = 0, surfaceH_ = 0;     // pixels of the current surface
    float scaleX_ = 1, scaleY_ = 1;       // units to pixels
    SDL_Rect box_ = {0, 0, 0, 0};         // where the units land on the surface
    float unitsH_ = 0;                    // height of the surface in units (for the y flip)
    std::unordered_map<uint64_t, Upload> uploads_;
    std::vector<SDL_Vertex> scratch_;
    std::vector<uint64_t> freed_;
    std::deque<PendingUpload> pending_;
    double imageWait_ = 0;
};

}  // namespace snug::backend
