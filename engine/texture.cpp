#include "engine/texture.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>

#include "engine/decode.h"
#include "engine/files.h"
#include "engine/image.h"
#include "engine/image_sizes.h"
#include "engine/log.h"
#include "engine/render_internal.h"
#include "engine/trace.h"

namespace snug {

namespace {

std::atomic<uint64_t> gNextTextureId{1};
void (*gFreedHook)(uint64_t) = nullptr;

std::string resolveImage(std::string_view name) { return fullPathFor(name); }

// An image's pixel size: from the generator's list when it knows the file as it is, else from the
// file's header.
bool imageSize(const FoundFile& file, int& width, int& height) {
    return listedImageSize(file, width, height) || readPngSize(file.path, width, height);
}

void putBigEndian32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v >> 24));
    out.push_back(uint8_t(v >> 16));
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

void putChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
    putBigEndian32(out, uint32_t(data.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, out.data() + start, uInt(out.size() - start));
    putBigEndian32(out, uint32_t(crc));
}

}  // namespace


Texture::Texture(TextureKind kind, std::string path, int width, int height)
    : kind_(kind), path_(std::move(path)), width_(std::max(0, width)), height_(std::max(0, height)),
      id_(gNextTextureId++) {}

Texture::~Texture() {
    if (kind_ == TextureKind::File) decode::forget(id_);
    if (gFreedHook) gFreedHook(id_);
}

void setTextureFreedHook(void (*hook)(uint64_t id)) { gFreedHook = hook; }

Texture* Texture::createFromFile(std::string fullPath, int width, int height) {
    auto* t = new Texture(TextureKind::File, std::move(fullPath), width, height);
    t->autorelease();
    return t;
}

Texture* Texture::createFromPixels(int width, int height, std::vector<uint8_t> rgba) {
    auto* t = new Texture(TextureKind::Pixels, "", width, height);
    t->setPixels(width, height, std::move(rgba));
    t->autorelease();
    return t;
}

Texture* Texture::createTarget(int width, int height) {
    auto* t = new Texture(TextureKind::Target, "", width, height);
    t->autorelease();
    return t;
}

void Texture::setPixels(int width, int height, std::vector<uint8_t> rgba) {
    width = std::max(0, width);
    height = std::max(0, height);
    // A short buffer would make the upload read past its end; pad it with transparent pixels.
    rgba.resize(size_t(width) * size_t(height) * 4, 0);
    kind_ = TextureKind::Pixels;
    width_ = width;
    height_ = height;
    pixels_ = std::move(rgba);
    ++version_;
}

// ---- cache ----------------------------------------------------------------------------------

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

void TextureCache::useAs(Texture& texture, TextureUse use) {
    if (use != TextureUse::Sheet || texture.sheet_) return;
    // Read again under the sheets' limit: whatever was decoded or uploaded as a picture is dropped.
    texture.sheet_ = true;
    ++texture.version_;
    decode::forget(texture.id());
    decode::request(texture);
}

Texture* TextureCache::load(std::string_view name, TextureUse use) {
    if (namesGeneration_ != filesGeneration()) {
        names_.clear();
        namesGeneration_ = filesGeneration();
    }
    if (auto known = names_.find(name); known != names_.end()) {
        useAs(*known->second, use);
        return known->second;
    }
    auto found = findFile(name);
    if (!found) {
        traceMissing(name, "texture");
        return nullptr;
    }
    Texture* texture = find(found->path);
    if (!texture) {
        int w = 0, h = 0;
        if (!imageSize(*found, w, h)) {
            log("texture: %s is not a readable PNG", found->path.c_str());
            traceMissing(name, "texture");
            return nullptr;
        }
        texture = Texture::createFromFile(found->path, w, h);
        texture->sheet_ = use == TextureUse::Sheet;
        entries_.emplace(found->path, TexturePtr(texture));
        // Loaded while a scene is built: its pixels get ready while the scene before still shows.
        decode::request(*texture);
    } else {
        useAs(*texture, use);
    }
    names_.emplace(std::string(name), texture);
    return texture;
}

Texture* TextureCache::find(std::string_view fullPath) const {
    auto it = entries_.find(fullPath);
    return it == entries_.end() ? nullptr : it->second.get();
}

void TextureCache::forgetNamesOf(const Texture* texture) {
    std::erase_if(names_, [texture](const auto& entry) { return entry.second == texture; });
}

void TextureCache::remove(std::string_view key) {
    for (const std::string& path : {std::string(key), resolveImage(key)}) {
        auto it = entries_.find(path);
        if (it == entries_.end()) continue;
        forgetNamesOf(it->second.get());
        entries_.erase(it);
    }
}

void TextureCache::clear() {
    held_.clear();
    names_.clear();
    entries_.clear();
}

size_t TextureCache::releaseUnused() {
    size_t released = 0;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second->getReferenceCount() > 1) {
            ++it;
            continue;
        }
        forgetNamesOf(it->second.get());
        it = entries_.erase(it);
        ++released;
    }
    return released;
}

size_t TextureCache::size() const { return entries_.size(); }

void TextureCache::holdAhead(const std::string& owner, const std::vector<std::string>& names) {
    std::vector<TexturePtr> textures;
    textures.reserve(names.size());
    for (const std::string& name : names) {
        // An image that would not load is left to its screen, which logs and traces it as always:
        // holding it must not add an event.
        auto found = findFile(name);
        int w = 0, h = 0;
        if (!found || (!find(found->path) && !imageSize(*found, w, h))) continue;
        if (Texture* texture = load(name)) textures.emplace_back(texture);
    }
    held_[owner] = std::move(textures);
}

void TextureCache::letGo(const std::string& owner) { held_.erase(owner); }

bool TextureCache::holds(const std::string& owner) const { return held_.count(owner) != 0; }

void HeldImages::load(const std::vector<std::string>& names) {
    textures_.reserve(textures_.size() + names.size());
    for (const std::string& name : names)
        if (Texture* texture = TextureCache::instance().load(name)) textures_.emplace_back(texture);
}

void resetTextures() {
    decode::reset();
    TextureCache::instance().clear();
    resetImageSizes();
    detail::resetRenderTextureWarning();
}

// ---- PNG ------------------------------------------------------------------------------------

bool readPngSize(const std::string& fullPath, int& width, int& height) {
    auto info = readPngInfo(std::string_view(fullPath));
    // The drawing side decodes whole images; absurd sizes are damaged headers.
    if (!info || info->width > kMaxImageSide || info->height > kMaxImageSide) return false;
    width = info->width;
    height = info->height;
    return true;
}

std::vector<uint8_t> encodePng(int width, int height, const uint8_t* rgba) {
    width = std::max(0, width);
    height = std::max(0, height);
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> ihdr;
    putBigEndian32(ihdr, uint32_t(width));
    putBigEndian32(ihdr, uint32_t(height));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, deflate, adaptive filtering, no interlace
    putChunk(out, "IHDR", ihdr);

    // Every row after the first is stored as its difference from the row above ("Up"): the
    // pictures saved here are flat colours and outlines, whose rows mostly repeat, so the
    // differences are long runs of zeros that run-length deflate packs about as small as the
    // default compression does, in a third of its time.
    const size_t stride = size_t(width) * 4;
    std::vector<uint8_t> raw((stride + 1) * size_t(height), 0);
    for (int y = 0; y < height && rgba; ++y) {
        uint8_t* row = raw.data() + size_t(y) * (stride + 1);
        const uint8_t* now = rgba + size_t(y) * stride;
        if (y == 0) {
            std::copy(now, now + stride, row + 1);  // filter: none
            continue;
        }
        row[0] = 2;  // filter: up
        const uint8_t* above = now - stride;
        for (size_t i = 0; i < stride; ++i) row[1 + i] = uint8_t(now[i] - above[i]);
    }
    z_stream zs{};
    std::vector<uint8_t> packed;
    if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 8, Z_RLE) == Z_OK) {
        packed.resize(deflateBound(&zs, uLong(raw.size())));
        zs.next_in = raw.data();
        zs.avail_in = uInt(raw.size());
        zs.next_out = packed.data();
        zs.avail_out = uInt(packed.size());
        // The bound holds the whole stream, so one call finishes it.
        const bool finished = deflate(&zs, Z_FINISH) == Z_STREAM_END;
        packed.resize(finished ? zs.total_out : 0);
        deflateEnd(&zs);
    }
    if (packed.empty()) return {};  // nothing logged here: this may run off the main thread
    putChunk(out, "IDAT", packed);
    putChunk(out, "IEND", {});
    return out;
}

bool writePngFile(const std::string& fullPath, int width, int height, const uint8_t* rgba) {
    const std::vector<uint8_t> png = encodePng(width, height, rgba);
    if (png.empty()) {
        log("texture: could not encode %s", fullPath.c_str());
        return false;
    }
    return writeFileAtomic(fullPath, png);
}

}  // namespace snug
