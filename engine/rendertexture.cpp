/*
 * Draws node trees into an offscreen texture and reads the result back for saving. Each draw call
 * builds a short DrawList bracketed by beginTarget and endTarget and hands it to the registered
 * renderer at once, so nothing is queued between calls. With no renderer, draws are dropped after
 * one log line and reads give zeroed pixels, so saving still works. Both save methods go through
 * TargetSave, which collects rows and then passes the buffer to the background writer.
 */
#include "engine/rendertexture.h"

#include <algorithm>
#include <memory>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/render_internal.h"

namespace snug {

namespace {
TargetRenderer* gTargetRenderer = nullptr;
bool gWarnedHeadless = false;

void warnHeadless() {
    // One line per process is enough: headless runs draw thousands of times.
    if (gWarnedHeadless) return;
    gWarnedHeadless = true;
    log("render texture: no renderer attached; targets stay transparent");
}
}  // namespace

namespace detail {
void resetRenderTextureWarning() { gWarnedHeadless = false; }
}  // namespace detail

void setTargetRenderer(TargetRenderer* renderer) { gTargetRenderer = renderer; }
TargetRenderer* targetRenderer() { return gTargetRenderer; }

// The size is clamped before init(), which builds the texture and the content size from it. For
// example, create(5000, 0) logs and gives a 4096x1 target.
RenderTexture* RenderTexture::create(int width, int height) {
    auto* rt = new RenderTexture();
    rt->width_ = std::clamp(width, 1, 4096);
    rt->height_ = std::clamp(height, 1, 4096);
    if (width != rt->width_ || height != rt->height_)
        log("render texture: size %dx%d clamped to %dx%d", width, height, rt->width_, rt->height_);
    // A failed object is deleted directly, because autorelease() has not been called on it yet;
    // after that call a manual delete would free it twice.
    if (!rt->init()) {
        delete rt;
        return nullptr;
    }
    rt->autorelease();
    return rt;
}

RenderTexture* RenderTexture::create(int width, int height, int, unsigned) { return create(width, height); }

RenderTexture::~RenderTexture() = default;

bool RenderTexture::init() {
    if (!Node::init()) return false;
    texture_ = TexturePtr(Texture::createTarget(width_, height_));
    setContentSize(Size(float(width_), float(height_)));
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    sprite_ = Sprite::createWithTexture(texture_.get());
    // With its anchor in the corner the sprite covers the node's content rect; a centred anchor
    // would shift it by half its size.
    sprite_->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    addChild(sprite_);
    return true;
}

// The list holds no draw commands: the fill travels as the clear flag and colour of beginTarget.
void RenderTexture::clear(float r, float g, float b, float a) {
    if (!gTargetRenderer) return warnHeadless();
    DrawList list;
    list.beginTarget(this, width_, height_, true, Color4F(r, g, b, a));
    list.endTarget();
    gTargetRenderer->drawOffscreen(list);
}

void RenderTexture::drawNode(Node* node, const Affine& extra) {
    if (!node) return;
    if (!gTargetRenderer) return warnHeadless();
    DrawList list;
    list.beginTarget(this, width_, height_);
    // A fresh DrawState means the node takes nothing from its real ancestors, only `extra` and
    // what it sets itself.
    node->visit(list, extra, DrawState{});
    list.endTarget();
    gTargetRenderer->drawOffscreen(list);
}

void RenderTexture::paintInto(const Rect& pixels, Node* node, const Affine& extra) {
    if (!gTargetRenderer) return warnHeadless();
    DrawList list;
    list.beginTarget(this, width_, height_);
    list.pushScissor(pixels);
    // REPLACE is what makes this erase: a zero-alpha rectangle under normal blending would leave
    // the old pixels. The scissor is already pushed, so it limits both this and the node.
    list.addSolidRect(pixels, Affine::identity(), Color4B(0, 0, 0, 0), BlendFunc::REPLACE);
    // A null node is allowed here and just leaves the rectangle transparent.
    if (node) node->visit(list, extra, DrawState{});
    list.popScissor();
    list.endTarget();
    gTargetRenderer->drawOffscreen(list);
}

std::vector<uint8_t> RenderTexture::readPixels() const { return readPixelRows(0, height_); }

std::vector<uint8_t> RenderTexture::readPixelRows(int top, int rows) const {
    // `top` is clamped first so that height_ - top cannot be negative. With height 100, top 90 and
    // rows 20 give 10 rows, and top 150 gives an empty result.
    top = std::clamp(top, 0, height_);
    rows = std::clamp(rows, 0, height_ - top);
    const size_t bytes = size_t(width_) * size_t(rows) * 4;
    std::vector<uint8_t> rgba;
    // A failed or wrongly sized read becomes zeros of the expected size, so callers can count rows
    // from the byte count.
    if (rows > 0 && (!gTargetRenderer || !gTargetRenderer->readTarget(texture_.get(), top, rows, rgba) || rgba.size() != bytes))
        rgba.assign(bytes, 0);
    return rgba;
}

namespace {
// Only the read touches the target; the pixels then belong to the writer.
void writePictureSoon(const std::string& name, int width, int height, std::vector<uint8_t> pixels,
                      std::function<void(bool saved)> done) {
    const std::string path = writablePathFor(name);
    // Shared so that copies of the encoding lambda refer to one buffer instead of duplicating the
    // pixels.
    auto rgba = std::make_shared<std::vector<uint8_t>>(std::move(pixels));
    writeFileAtomicSoon(
        path,
        [rgba, width, height]() -> std::optional<std::vector<uint8_t>> {
            std::vector<uint8_t> png = encodePng(width, height, rgba->data());
            if (png.empty()) return std::nullopt;
            return png;
        },
        [path, name, done = std::move(done)](bool written) {
            // The cache entry goes before `done` runs, so a load made from that callback gets the
            // new picture.
            if (written) TextureCache::instance().remove(path);  // the file changed under it
            else log("render texture: could not save %s", name.c_str());
            if (done) done(written);
        });
}
}  // namespace

void RenderTexture::saveToFileSoon(const std::string& name, std::function<void(bool saved)> done) {
    // One call is enough: it asks for the full height, and readPixelRows returns that many rows
    // even when the read fails.
    TargetSave(this, name, std::move(done)).readSome(height_);
}

bool RenderTexture::saveToFile(const std::string& name) {
    bool saved = false;
    // The lambda writes to a local variable, so the write has to settle before this function
    // returns.
    saveToFileSoon(name, [&saved](bool written) { saved = written; });
    settleWritesTo(name);
    return saved;
}

TargetSave::TargetSave(RenderTexture* target, std::string name, std::function<void(bool saved)> done)
    : target_(target), name_(std::move(name)), done_(std::move(done)) {}

// Meant to be called until it returns true. With height 568 and rows 200 the bands are 200, 200
// and 168 rows, and the results false, false, true.
bool TargetSave::readSome(int rows) {
    if (asked_) return true;
    if (!target_) {
        // With no target, `done` hears false inside this call rather than later.
        asked_ = true;
        if (done_) done_(false);
        return true;
    }
    // At least one row is read, so a caller looping on zero or negative `rows` still reaches the
    // end.
    const std::vector<uint8_t> band = target_->readPixelRows(rowsRead_, std::max(rows, 1));
    rgba_.insert(rgba_.end(), band.begin(), band.end());
    // Counted from the bytes received, not from `rows`, because the last band may be shorter.
    rowsRead_ += static_cast<int>(band.size() / (size_t(target_->width_) * 4));
    if (rowsRead_ < target_->height_) return false;
    // The buffer and callback are moved away below; this flag keeps later calls from using them
    // again.
    asked_ = true;
    writePictureSoon(name_, target_->width_, target_->height_, std::move(rgba_), std::move(done_));
    return true;
}

}  // namespace snug
