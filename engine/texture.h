// Textures and the texture cache. A texture is a size plus where its pixels come from: an image
// file (decoded for drawing only, ahead on a worker thread or at its first draw; see decode.h),
// pixels made in memory (text, tests), or a render target the backend draws into. Sizes come from
// the content generator's size list (image_sizes.h) or the PNG header, so the game runs headless with
// the real image sizes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math.h"
#include "engine/ref.h"

namespace snug {

enum class TextureKind {
    File,    // pixels live in an image file, decoded for drawing only
    Pixels,  // RGBA8 pixels held in memory, straight alpha, first row = top
    Target,  // a render target: the backend owns the pixels
};

// Reference-counted like nodes: the cache and every sprite using a texture retain it.
class Texture : public Ref {
public:
    // Factories return an autoreleased texture (freed at the end of the frame unless retained).
    // A texture of an image file of the given pixel size (the path is the cache key).
    static Texture* createFromFile(std::string fullPath, int width, int height);
    // A texture of RGBA8 pixels (straight alpha, first row = top); a short buffer is padded.
    static Texture* createFromPixels(int width, int height, std::vector<uint8_t> rgba);
    // A render target of the given pixel size, transparent until drawn into.
    static Texture* createTarget(int width, int height);
    ~Texture() override;

    TextureKind kind() const { return kind_; }
    // The full path of a file texture ("" for the other kinds).
    const std::string& path() const { return path_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // The pixel size as a Size (units at scale 1).
    Size getContentSize() const { return Size(float(width_), float(height_)); }
    // Unique for the process, never reused: the backend keys its uploads by it.
    uint64_t id() const { return id_; }
    // Rises whenever the pixels change, so the backend uploads them again.
    uint64_t version() const { return version_; }

    // In-memory pixels (empty unless kind() == Pixels).
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    // Replace the in-memory pixels and size (kind becomes Pixels).
    void setPixels(int width, int height, std::vector<uint8_t> rgba);

    // Whether this file is a sheet (an atlas or font page) whose parts are drawn one at a time,
    // rather than a picture drawn whole.
    bool isSheet() const { return sheet_; }

    // Smooth (linear) sampling, the default; off gives nearest-neighbour.
    bool isSmooth() const { return smooth_; }
    void setSmooth(bool smooth) { smooth_ = smooth; }

    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

private:
    Texture(TextureKind kind, std::string path, int width, int height);
    TextureKind kind_;
    std::string path_;
    int width_ = 0;
    int height_ = 0;
    uint64_t id_ = 0;
    uint64_t version_ = 1;
    bool smooth_ = true;
    bool sheet_ = false;
    std::vector<uint8_t> pixels_;
    friend class TextureCache;
};

using TexturePtr = RefPtr<Texture>;

// Called with a texture's id when it is freed, so a backend can drop its upload (one hook).
void setTextureFreedHook(void (*hook)(uint64_t id));

// How an image file is drawn, which bounds how many pixels it is stored with.
enum class TextureUse {
    Picture,  // drawn whole: never shows larger than the window
    Sheet,    // an atlas or font page: its parts are drawn one at a time, each as large as it is
};

// The process-wide cache of file textures, keyed by full path.
class TextureCache {
public:
    static TextureCache& instance();

    // The texture of an image name (resolved through the search paths) or absolute path, owned by
    // the cache. A name that does not resolve, or a file that is not a readable PNG, gives null,
    // one log line and one `missing` trace event. A hit returns the cached texture at once.
    // A picture loaded earlier and then as a sheet becomes a sheet (its pixels are read again).
    Texture* load(std::string_view name, TextureUse use = TextureUse::Picture);
    // The cached texture of a full path, or null; never reads a file.
    Texture* find(std::string_view fullPath) const;
    // Drop the entry of a full path (or name): the next load reads the file again. Sprites that
    // hold the texture keep it.
    void remove(std::string_view key);
    // Drop every entry.
    void clear();
    // Drop the entries nobody but the cache holds any more (a replaced scene's images), so their
    // pixels and uploads go; returns how many. The next load of such an image reads it again.
    size_t releaseUnused();
    // Number of cached entries.
    size_t size() const;
    // Load these images now (pictures), so their pixels are decoded ahead, and keep them past every
    // scene release under `owner` until letGo(owner): a screen not built yet has its images ready
    // when it is. Holding again under the same owner replaces its list.
    void holdAhead(const std::string& owner, const std::vector<std::string>& names);
    // Stop holding an owner's images (its screen now holds what it shows); the next scene release
    // drops the rest as usual.
    void letGo(const std::string& owner);
    // Whether an owner's images are held.
    bool holds(const std::string& owner) const;

private:
    TextureCache() = default;
    void forgetNamesOf(const Texture* texture);
    static void useAs(Texture& texture, TextureUse use);

    // Transparent hashing: lookups by string_view build no string.
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Map = std::unordered_map<std::string, TexturePtr, Hash, std::equal_to<>>;
    Map entries_;
    // Names already resolved to a cached texture, valid while the files' generation holds: a hit
    // needs no path resolution and no file-system call.
    std::unordered_map<std::string, Texture*, Hash, std::equal_to<>> names_;
    uint64_t namesGeneration_ = 0;
    std::unordered_map<std::string, std::vector<TexturePtr>> held_;
};

// Images a scene shows only later (frames, textures swapped in, popups' parts), loaded as soon as
// it is built and held while the holder lives. A loaded image that nothing holds is dropped before
// its pixels go up, so its first draw would decode it on the main thread; held, it decodes on a
// worker and goes up paced, and that draw costs nothing.
class HeldImages {
public:
    // Load these pictures now (a name that does not load is logged and traced as by any load) and
    // hold them, with those held before.
    void load(const std::vector<std::string>& names);
    // Let every held image go.
    void clear() { textures_.clear(); }
    size_t size() const { return textures_.size(); }

private:
    std::vector<TexturePtr> textures_;
};

// Forget every cached texture (part of the engine-wide reset).
void resetTextures();

// The pixel size stored in a PNG file's header, or false when the file is not a readable PNG.
bool readPngSize(const std::string& fullPath, int& width, int& height);

// Encode RGBA8 pixels (straight alpha, first row = top) as PNG bytes; none when the compressor
// fails (out of memory). Touches no state: safe on any thread.
std::vector<uint8_t> encodePng(int width, int height, const uint8_t* rgba);

// Write a PNG file atomically (a temporary file in the same folder, then a rename; traced as
// `file`). On failure any previous file is left untouched, a line is logged and false returned.
bool writePngFile(const std::string& fullPath, int width, int height, const uint8_t* rgba);

}  // namespace snug
