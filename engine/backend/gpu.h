// The backend's drawing layer over SDL's renderer (its OpenGL ES 2 driver, or the software one as a
// last resort): textured triangles with blend functions, scissor rectangles and render targets.
// Positions arrive in design units (y up) for the screen, or in target pixels (y up) for a render
// target; this layer turns them into SDL's y-down pixels.
#pragma once

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/backend/backend.h"
#include "engine/backend/fill_count.h"
#include "engine/backend/strip_order.h"
#include "engine/backend/upload_pacer.h"
#include "engine/decode.h"
#include "engine/render.h"
#include "engine/texture.h"

namespace snug::backend {

class Gpu : private UploadSink {
public:
    explicit Gpu(SDL_Renderer* renderer, bool software);
    ~Gpu() override;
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
    bool quadCoversSurface(const DrawVertex* quad, BlendFunc blend) const;
    // The same without making any upload: a texture not uploaded yet counts as covering when the
    // quad does (for ordering uploads, never for drawing).
    bool mayCoverSurface(const DrawVertex* quad, const Texture* texture, BlendFunc blend);
    // Upload these textures' images before any others (decoded or still decoding), in this order.
    void putFirst(const std::vector<uint64_t>& ids);
    // Keep every draw (not clears) within `pixels` of the current surface, whatever its own clip,
    // until called again; none: no such limit. A frame drawn under a tiny limit shows the driver
    // every kind of draw in it while hardly any pixel is filled.
    void limitDrawing(std::optional<SDL_Rect> pixels) { limit_ = pixels; }
    // Read the current surface as RGBA8 with straight alpha, first row = top; only `rows` rows from
    // row `top` (counted from the top) when given, the whole surface when `rows` is negative.
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height, int top = 0, int rows = -1);
    // Back to the window after drawing into a target.
    void endTarget();
    // Show the back buffer.
    void present();
    // Let go of the uploads of textures that were freed since the last sweep: they can no longer
    // be drawn, and their driver textures are destroyed a few a frame by uploadAhead().
    void sweep();
    // Within `budgetSeconds` of the main thread's time: destroy textures let go of, then upload
    // images the decoder has ready, a strip at a time, starting a strip only while its measured
    // cost still fits.
    void uploadAhead(double budgetSeconds);
    // Driver textures let go of and not destroyed yet (tests).
    size_t destroyLeft() const { return doomed_.size(); }
    // Upload every image the decoder has ready, and finish those going up, however long it takes.
    void uploadAllReady();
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
    // Whether the design space covers every pixel of the current surface (no letterbox bars).
    bool boxIsWholeSurface() const {
        return box_.x == 0 && box_.y == 0 && box_.w == surfaceW_ && box_.h == surfaceH_;
    }
    SDL_Renderer* sdl() const { return renderer_; }

private:
    // A file image is stored as strips of whole rows, each its own texture: making a texture costs
    // the driver about as much as its pixels (it clears new storage), so a big image goes up a
    // strip at a time over several frames and no frame pays for all of it. Each strip holds one
    // row more above and below the rows it draws, so smooth sampling across its edges reads the
    // same pixels as one texture would.
    //
    //
    // What a strip covers lets drawing leave out pixels that would not change: a strip with no
    // coverage is not drawn, one covering part of its width or rows is drawn within a scissor
    // around that part, and a fully opaque one is drawn without blending. All of it is judged over
    // the rows it holds, which are the rows its pixels sample.
    struct Strip {
        SDL_Texture* texture = nullptr;  // null until made
        int first = 0, rows = 0;         // the image rows it draws
        int texFirst = 0, texRows = 0;   // the image rows it holds
        // The image columns and rows with any coverage among those it holds (none: right < left).
        int coverLeft = 0, coverRight = -1, coverTop = 0, coverBottom = -1;
        bool opaque = false;  // every pixel it holds has alpha 255

        bool covers() const { return coverLeft <= coverRight; }
        bool coversAll(int width) const {
            return coverLeft == 0 && coverRight == width - 1 && coverTop == texFirst && coverBottom == texFirst + texRows - 1;
        }
    };
    struct Upload {
        SDL_Texture* texture = nullptr;  // in-memory pixels and render targets: one texture
        std::vector<Strip> strips;       // file images
        int width = 0, height = 0;       // stored pixels of a file image
        uint64_t version = 0;
        bool failed = false;
        bool premultiplied = false;  // render targets hold premultiplied colour
        bool opaque = false;         // every pixel has alpha 255
        bool smooth = true;          // the scale mode it was made with
        bool complete = true;        // false while its strips are still going up, a few a frame
    };
    // UploadSink: the next image the decoder has ready, its strips planned and none made; one
    // strip of it made and filled; all of it up.
    bool queueNext() override;
    bool uploadPiece(uint64_t id, size_t piece) override;
    void finished(uint64_t id, bool ok) override;
    // Plan a decoded file image's upload and queue its strips.
    void queueImage(uint64_t id, DecodedImage image, uint64_t version, bool smooth);
    // Make and fill a strip of `image`; false (logged, the upload marked failed) when the driver
    // cannot.
    bool makeStrip(Upload& up, Strip& strip, const DecodedImage& image);
    // Queue an upload's driver textures for destroying, a few a frame.
    void letGo(Upload& up);
    // Destroy textures let go of, within `budgetSeconds`; returns the time it took.
    double destroyWithin(double budgetSeconds);
    // The upload of a decoded file image, its strips planned and not made.
    Upload planFileUpload(const DecodedImage& image, uint64_t version, bool smooth) const;
    // A strip of `image` over rows [first, first + rows), holding [texFirst, texFirst + texRows),
    // with the coverage of the rows it holds (all covered and blended when the image comes without
    // its rows measured).
    static Strip planStrip(const DecodedImage& image, int first, int rows, int texFirst, int texRows);
    void destroy(Upload& up);
    void setScaleMode(Upload& up, bool smooth);
    // Draw triangles with one texture (or none), already checked.
    // `within` (pixels), when given, narrows the clip further.
    void drawWith(const DrawVertex* vertices, int count, SDL_Texture* texture, bool premultiplied, bool opaque,
                  BlendFunc blend, const Rect* clip, const SDL_Rect* within = nullptr);
    // Draw triangles of a stripped image: each strip draws the part of each triangle over its rows,
    // in the triangles' order wherever they overlap (see strip_order.h).
    void drawStrips(const DrawVertex* vertices, int count, const Upload& up, BlendFunc blend, const Rect* clip);
    // Draw what strip `k` has gathered, and empty it.
    void drawRun(const Upload& up, BlendFunc blend, const Rect* clip, size_t k);
    Upload* uploadFor(const Texture& texture);
    std::optional<DecodedImage> decodeFile(const Texture& texture);
    SDL_Texture* createFromPixels(int w, int h, const uint8_t* rgba, bool smooth);
    SDL_BlendMode blendModeFor(BlendFunc blend, bool premultipliedSource);
    // Set the scissor for a draw (`clip` in units, narrowed to `within` in pixels); returns the
    // pixels drawing may reach.
    SDL_Rect applyClip(const Rect* clip, const SDL_Rect* within = nullptr);
    // The pixels a clip rectangle (units) keeps; the whole box without one.
    SDL_Rect clipRect(const Rect* clip) const;
    // Whole pixels around a rectangle of units, with a pixel to spare all round.
    SDL_Rect pixelsAround(const UnitBox& units) const;
    // What a draw shows, for the fill count.
    void nameDraw(const Texture* texture);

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
    // The triangle parts each strip of the image being drawn has gathered, and when each strip
    // draws them.
    std::vector<std::vector<DrawVertex>> runs_;
    StripOrder stripOrder_;
    std::vector<uint64_t> freed_;
    // The pixels of file images whose strips are going up.
    std::unordered_map<uint64_t, DecodedImage> pendingImages_;
    UploadPacer pacer_;
    // Driver textures let go of, with their bytes, oldest first.
    struct Doomed {
        SDL_Texture* texture = nullptr;
        size_t bytes = 0;
    };
    std::deque<Doomed> doomed_;
    ByteCost destroyCost_;
    double imageWait_ = 0;
    FillCount fill_;
    std::string drawName_;  // what the draw being made shows, while the fill count is on
    std::optional<SDL_Rect> limit_;
};

}  // namespace snug::backend
