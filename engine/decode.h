// Image pixels for drawing, decoded ahead of a scene's first frame on worker threads.
//
// A file texture's pixels are needed only when it is first drawn. The texture cache asks for them
// as soon as an image is loaded (a scene names its images while it is built, which is before its
// fade starts), so the worker decodes them while the current scene still shows; the backend then
// takes them on the main thread, uploading a few each frame. A texture wanted by a draw before its
// pixels are ready is decoded at once (or waited for, when the worker has it in hand): that one
// image, never the whole queue.
//
// Stored pixels are never larger than the texture can cover on the window (whole pictures) or on
// the largest window the game supports (sheets): a bigger image is scaled down here, as it is read. The texture keeps its image size, so sprites, hit
// tests and texture coordinates are unchanged.
//
// The decoder itself (PNG to RGBA) comes from the backend and must be safe to call on any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace snug {

class Texture;

// Where one row of an image has any coverage, so drawing can leave out what shows nothing.
struct RowCoverage {
    int first = -1, last = -1;  // the first and last column with alpha above 0 (-1: none)
    bool opaque = false;        // every pixel has alpha 255
};

// RGBA8 pixels, straight alpha, first row = top.
struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    bool opaque = false;            // every pixel has alpha 255
    std::vector<RowCoverage> rows;  // one per row, once the image is sized for storing
};

// The largest window the game supports, in pixels per axis (1536 wide on tablets, 2340 tall on
// phones): no texture is stored with more pixels than that across or down.
inline constexpr int kTextureLimitWidth = 1536;
inline constexpr int kTextureLimitHeight = 2340;

// The most pixels a texture is stored with, across and down (0: no limit on that axis).
struct SizeLimit {
    int width = kTextureLimitWidth;
    int height = kTextureLimitHeight;
};

// Decodes a whole image file; false when it cannot. It may already shrink the image to `limit`
// while reading it (what it returns larger is shrunk after). Called on the worker thread.
using ImageDecoder = bool (*)(const std::string& path, SizeLimit limit, DecodedImage& out);

namespace decode {

// Install the backend's decoder (nullptr: none; file textures then draw nothing). `ahead` turns
// decoding on the worker on; without it pixels are decoded when first drawn.
void setDecoder(ImageDecoder decoder, bool ahead);
// Whether loads queue their decodes now.
bool decodesAhead();
// The stored size limit of every texture (tests make it small); the default is the largest
// supported window.
void setSizeLimit(int width, int height);
// The window the game draws into, at the largest it can get, in pixels: whole pictures are then
// stored no larger than it (a sheet, whose parts are drawn one at a time, keeps the limit above).
// Set it before the first image loads; the engine-wide reset forgets it.
void limitToWindow(int width, int height);
// The stored size limit of a texture now.
SizeLimit sizeLimitFor(const Texture& texture);

// Queue a file texture's decode (main thread; ignored without decoding ahead or when queued).
void request(const Texture& texture);
// The pixels of a file texture, decoded and sized for storing: taken from the worker's results,
// waited for when the worker is decoding it now, else decoded on this thread. Nothing when the file
// cannot be decoded (logged by the caller). `waitedSeconds` adds the time this took.
std::optional<DecodedImage> take(const Texture& texture, double& waitedSeconds);
// Pixels the worker has ready, with what the upload needs to know of their texture.
struct ReadyImage {
    uint64_t id = 0;
    uint64_t version = 0;
    bool smooth = true;
    DecodedImage image;
};
// The oldest ready pixels (the backend uploads these ahead of their first draw), or nothing.
// Main thread. Images that nothing but the texture cache holds any more (re-textured before they
// were ever shown) are dropped instead: their first draw, if any, decodes them again.
std::optional<ReadyImage> takeNextReady();
// Decode and hand over these textures' pixels before any others queued or ready, in this order
// (main thread). The rest keep theirs.
void putFirst(const std::vector<uint64_t>& ids);
// A texture is gone: its queued decode or ready pixels are dropped.
void forget(uint64_t id);
// Pixels no longer needed (main thread): a large buffer is freed by a worker, since giving its
// pages back to the system takes the main thread a tenth of a millisecond a few megabytes.
void discard(DecodedImage image);
// Tests: whether a texture's pixels are ready; block until the worker has nothing left (at most
// `maxSeconds`; true when idle).
bool isReady(uint64_t id);
// Whether a texture's decode is queued or under way.
bool isDecoding(uint64_t id);
bool waitIdle(double maxSeconds);

// Scale straight-alpha RGBA down to fit `limit` (colour weighted by coverage, so edges keep their
// colour); images within it are left as they are.
void fitToLimit(DecodedImage& image, SizeLimit limit);

// The same scaling for rows read one at a time, top to bottom, so a decoder never holds a big
// image at its full size: only one of its rows and one stored row of sums.
class RowShrinker {
public:
    // For an image of width x height pixels, stored within `limit`.
    RowShrinker(int width, int height, SizeLimit limit);
    // Whether the image is stored smaller than it is.
    bool shrinks() const;
    // The next image row: `width` RGBA8 pixels, straight alpha.
    void addRow(const uint8_t* rgba);
    // The stored image, once every row is in (rows never given stay transparent).
    DecodedImage take();

private:
    int width_, height_;
    int outW_ = 1, outH_ = 1;
    std::vector<int> xs_, ys_;     // where each stored column's and row's block starts
    std::vector<uint64_t> sums_;   // per stored column: r*a, g*a, b*a, a, pixel count
    int row_ = 0;                  // image rows taken
    int outRow_ = 0;               // stored rows finished
    DecodedImage out_;
};

// Drop every queued and ready image and stop the worker (part of the engine-wide reset).
void reset();

}  // namespace decode
}  // namespace snug
