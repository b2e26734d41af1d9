#include "engine/backend/backend.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/app.h"
#include "engine/backend/driver_load.h"
#include "engine/backend/gpu.h"
#include "engine/backend/quiet_stderr.h"
#include "engine/backend/text_ttf.h"
#include "engine/director.h"
#include "engine/event.h"
#include "engine/labeltext.h"
#include "engine/log.h"
#include "engine/memory.h"
#include "engine/rendertexture.h"
#include "engine/texture.h"

namespace snug {

namespace {

Backend* gCurrent = nullptr;

void forgetTexture(uint64_t id) {
    if (gCurrent) gCurrent->textureFreed(id);
}

void dropFaces() {
    if (gCurrent) gCurrent->fontsReset();
}

void showsSoonHere(const DrawList& list) {
    if (gCurrent) gCurrent->showsSoon(list);
}

// Main-thread time per frame for uploading images ahead of their first draw (and destroying the
// textures of those let go of), at most.
constexpr double kUploadSecondsPerFrame = 0.001;
// Main-thread time a whole frame (update and draw list, uploads included) is kept within, a tenth
// of a 60 fps frame less a margin for misjudged costs: uploads take only what the frame's update
// and drawing leave of it.
constexpr double kFrameSeconds = 0.00155;
// The heap written ahead for the driver's start: a software driver's context and first frame
// allocate about this much in blocks of the heap's own.
constexpr size_t kStartHeapBytes = 16u << 20;

bool isBackKey(SDL_Keycode key) { return key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK; }

// Whether (x, y) lies inside the ellipse about (cx, cy) with radii rx, ry.
bool inEllipse(float x, float y, float cx, float cy, float rx, float ry) {
    float dx = (x - cx) / rx, dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1.0f;
}

// The window icon: a puppy's face drawn from a few ellipses, so no image file has to ship.
void setPuppyIcon(SDL_Window* window) {
    constexpr int kSize = 64;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;
    struct Shape {
        float cx, cy, rx, ry;
        Uint8 r, g, b;
    };
    // Painted in order, later shapes over earlier ones (y down).
    const Shape shapes[] = {
        {13, 26, 9, 17, 120, 72, 38},    {51, 26, 9, 17, 120, 72, 38},     // ears
        {32, 36, 22, 21, 205, 145, 84},                                     // head
        {32, 47, 12, 9, 240, 214, 176},                                     // muzzle
        {24, 31, 4, 4.5f, 30, 22, 18},   {40, 31, 4, 4.5f, 30, 22, 18},    // eyes
        {25.5f, 29.5f, 1.3f, 1.3f, 255, 255, 255}, {41.5f, 29.5f, 1.3f, 1.3f, 255, 255, 255},
        {32, 42, 5, 3.5f, 30, 22, 18},                                      // nose
        {32, 52.5f, 3.5f, 3, 232, 110, 130},                                // tongue
    };
    SDL_LockSurface(icon);
    for (int y = 0; y < kSize; ++y) {
        auto* row = static_cast<Uint8*>(icon->pixels) + y * icon->pitch;
        for (int x = 0; x < kSize; ++x) {
            Uint8 px[4] = {0, 0, 0, 0};
            for (const Shape& sh : shapes) {
                if (!inEllipse(x + 0.5f, y + 0.5f, sh.cx, sh.cy, sh.rx, sh.ry)) continue;
                px[0] = sh.r, px[1] = sh.g, px[2] = sh.b, px[3] = 255;
            }
            std::copy(px, px + 4, row + x * 4);
        }
    }
    SDL_UnlockSurface(icon);
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

}  // namespace

Backend::Backend() = default;

Backend::~Backend() { close(); }

Backend* Backend::current() { return gCurrent; }

bool Backend::createRenderer(bool allowSoftware) {
    // SDL picks the driver the hint names before looking at the flags. Naming a driver also turns
    // SDL's command batching off unless asked for; without it every triangle run is its own draw.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, allowSoftware ? "software" : "opengles2");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    Uint32 flags = SDL_RENDERER_TARGETTEXTURE | (allowSoftware ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED);
    renderer_ = SDL_CreateRenderer(window_, -1, flags);
    return renderer_ != nullptr;
}

bool Backend::startVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    // SIGINT and SIGTERM stay with the program, which ends the orderly way in every mode; SDL
    // would turn them into a quit event that a headless loop never reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log("backend: SDL video cannot start: %s", SDL_GetError());
        return false;
    }
    return true;
}

void Backend::loadOffscreenDriverAhead() { backend::startDriverLoad(); }

bool Backend::hasDisplay() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // Quietly: not finding a display is an answer here, not a fault.
        backend::QuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    // SDL falls back to drivers that show nothing when no display server can be reached.
    return driver && std::string(driver) != "offscreen" && std::string(driver) != "dummy";
}

bool Backend::openUrlInBrowser(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0) {
        log("backend: cannot open '%s' in a browser: %s", url.c_str(), SDL_GetError());
        return false;
    }
    return true;
}

bool Backend::openWindow(bool withGl) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | (withGl ? Uint32(SDL_WINDOW_OPENGL) : 0);
    if (options_.offscreen) flags |= SDL_WINDOW_HIDDEN;
    else if (options_.resizable) flags |= SDL_WINDOW_RESIZABLE;
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width,
                               options_.height, flags);
    if (window_ && !options_.offscreen) setPuppyIcon(window_);
    return window_ != nullptr;
}

void Backend::destroyWindow() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
}

bool Backend::startImagesAndText(const BackendOptions& options) {
    close();
    if (gCurrent) {
        log("backend: another backend is open; close it first");
        return false;
    }
    options_ = options;
    options_.width = std::max(1, options_.width);
    options_.height = std::max(1, options_.height);
    // Every hook waits for the driver where it needs one.
    text_ = std::make_unique<backend::TtfRasteriser>();
    gCurrent = this;
    setTextureFreedHook(&forgetTexture);
    setFontResetHook(&dropFaces);
    setShowsSoonHook(&showsSoonHere);
    setTargetRenderer(this);
    decode::setDecoder(&backend::decodePngFile, options_.decodeAhead);
    if (text_->isReady()) setTextRasteriser(text_.get());
    // Offscreen, the driver loads meanwhile; a window's video talks to its display server first.
    if (options_.offscreen && !options_.forceSoftware) loadOffscreenDriverAhead();
    if (!options_.forceSoftware) memory::startHeapWarmUp(kStartHeapBytes);
    return true;
}

bool Backend::open(const BackendOptions& options) {
    const bool started = gCurrent == this && !window_;
    if (!started && !startImagesAndText(options)) return false;

    if (options_.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    backend::waitForDriverLoad();
    // The context's allocations take the heap's pages written meanwhile.
    memory::useHeapWarmUp();
    if (!startVideo()) {
        memory::settleHeap();
        return false;
    }

    std::string glFailure;
    bool gl = !options_.forceSoftware && openWindow(true) && createRenderer(false);
    if (!gl && !options_.forceSoftware && options_.offscreen && !std::getenv("EGL_PLATFORM")) {
        // Mesa without a display server may need its surfaceless platform; EGL reads this when
        // video starts, so start it again.
        glFailure = SDL_GetError();
        destroyWindow();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        setenv("EGL_PLATFORM", "surfaceless", 1);
        gl = startVideo() && openWindow(true) && createRenderer(false);
    }
    if (gl) {
        // The GL library stays loaded while video runs: opening and closing backends (every
        // drawing test does) then reuses the driver, and its own allocations stay attributable.
        static bool glPinned = false;
        if (!glPinned) glPinned = SDL_GL_LoadLibrary(nullptr) == 0;
    } else {
        // Otherwise SDL would try a GL renderer behind the software one's window surface.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (glFailure.empty()) glFailure = options_.forceSoftware ? "software drawing requested" : SDL_GetError();
        destroyWindow();
        if (openWindow(false) && createRenderer(true))
            log("backend: no OpenGL ES 2 context (%s); drawing with SDL's software renderer", glFailure.c_str());
    }
    if (!window_ || !renderer_) {
        log("backend: cannot open a %dx%d %s: %s", options_.width, options_.height,
            options_.offscreen ? "offscreen surface" : "window", SDL_GetError());
        close();
        return false;
    }

    SDL_RendererInfo info;
    bool software = SDL_GetRendererInfo(renderer_, &info) == 0 && std::string(info.name) == "software";
    gpu_ = std::make_unique<backend::Gpu>(renderer_, software);
    syncFrameSize();
    last_.clear();
    lastValid_ = false;
    // The heap trims as usual again; what the context left of the block serves the first frame.
    memory::settleHeap();
    return true;
}

void Backend::close() {
    warmUp_.reset();  // its textures report their end to this backend
    memory::useHeapWarmUp();
    memory::settleHeap();
    if (gCurrent == this) {
        setTextRasteriser(nullptr);
        setTargetRenderer(nullptr);
        decode::setDecoder(nullptr, false);
        setTextureFreedHook(nullptr);
        setFontResetHook(nullptr);
        setShowsSoonHook(nullptr);
        if (Director* d = Director::existingInstance(); d && d->getRenderer() == this) d->setRenderer(nullptr);
        gCurrent = nullptr;
    }
    text_.reset();
    gpu_.reset();
    destroyWindow();
    mouseDown_ = false;
    fitLocked_ = false;
}

size_t Backend::uploadCount() const { return gpu_ ? gpu_->uploadCount() : 0; }

size_t Backend::texturesToDestroy() const { return gpu_ ? gpu_->destroyLeft() : 0; }

double Backend::takeImageWaitSeconds() { return gpu_ ? gpu_->takeImageWaitSeconds() : 0.0; }

// The textures of the kinds of draw, small stand-ins for each that the game draws with. A software
// driver builds its code per shape of texture too, a side being a power of two or not (so a
// 1024-wide picture's strips need code of their own): the translucent and opaque stand-ins come in
// all four shapes.
struct Backend::WarmUp {
    static TexturePtr filled(int width, int height, uint8_t value) {
        return TexturePtr(Texture::createFromPixels(width, height, std::vector<uint8_t>(size_t(width * height * 4), value)));
    }
    TexturePtr translucent{filled(2, 2, 128)};
    TexturePtr sharp{filled(2, 2, 128)};
    TexturePtr opaque{filled(2, 2, 255)};
    TexturePtr target{Texture::createTarget(8, 8)};
    TexturePtr translucentWide{filled(4, 3, 128)};  // only the width a power of two
    TexturePtr translucentTall{filled(3, 4, 128)};  // only the height
    TexturePtr translucentOdd{filled(3, 3, 128)};   // neither
    TexturePtr opaqueWide{filled(4, 3, 255)};
    TexturePtr opaqueTall{filled(3, 4, 255)};
    TexturePtr opaqueOdd{filled(3, 3, 255)};
    size_t next = 0;  // the next kind to draw
    // Frames still to come before the next kind: the first frame after the start shows none, since
    // the driver builds the code of a kind in the frame it is drawn, and that frame ends the start.
    int waitFrames = 0;

    static constexpr size_t kTextures = 11, kBlends = 3, kAlphas = 2, kClips = 2, kSurfaces = 2;
    static constexpr size_t kKinds = kTextures * kBlends * kAlphas * kClips * kSurfaces;

    WarmUp() { sharp->setSmooth(false); }
    size_t left() const { return kKinds - next; }
};

void Backend::prepareFirstFrame(double maxSeconds) {
    if (!gpu_) return;
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(maxSeconds));
    warmUp_ = std::make_unique<WarmUp>();
    DrawList first;
    if (Director* director = Director::existingInstance()) director->buildNextDrawList(first);
    // The first frame's images decode before any others (the next screens' are queued too).
    showsSoon(first);
    std::vector<uint64_t> images;
    for (const DrawCommand& cmd : first.commands())
        if (cmd.kind == DrawCommandKind::Triangles && cmd.texture && cmd.texture->kind() == TextureKind::File)
            images.push_back(cmd.texture->id());
    auto decoding = [&] { return std::any_of(images.begin(), images.end(), decode::isDecoding); };
    // A software driver builds the code for a kind of draw when it first runs one, milliseconds
    // each: while the worker threads decode, it builds some of them, each run to its end.
    gpu_->beginScreen(options_.designWidth, options_.designHeight, screenBox());
    while (decoding() && Clock::now() < until && warmUpNext()) finish();
    while (decoding() && Clock::now() < until) decode::waitIdle(0.001);
    // Then the first frame, once, where nothing shows: its images go up and the driver builds
    // exactly the code it needs. Its pixels would all be painted again by the first frame, so it
    // fills a single one; the clear after it still brings the whole frame's memory in.
    gpu_->limitDrawing(SDL_Rect{0, 0, 1, 1});
    submit(first);
    gpu_->limitDrawing(std::nullopt);
    gpu_->clear(0, 0, 0, 1);
    finish();
    if (warmUp_) warmUp_->waitFrames = 1;  // none left when every kind was shown while images decoded
    // Loading the driver ran start-up code all over its compiler; the kinds of draw still to come
    // need only a part of it. The heap pages the start left unused go with it. Not while the first
    // frame draws: unmapping tens of megabytes interrupts every thread that draws it, and the heap's
    // trim holds its lock.
    releaseCodeInFrames_ = 2;
}

size_t Backend::warmUpKindsLeft() const { return warmUp_ ? warmUp_->left() : 0; }

size_t Backend::warmUpKindCount() { return WarmUp::kKinds; }

bool Backend::warmUpNext() {
    if (!warmUp_) return false;
    if (warmUp_->left() == 0) {
        warmUp_.reset();
        // The driver's compiler has built all it is likely to need: its code can go until then.
        if (releaseCodeInFrames_ == 0) memory::releaseLargeCodeSoon();
        return false;
    }
    if (warmUp_->waitFrames > 0) {
        --warmUp_->waitFrames;
        return true;
    }
    // Kinds by index: texture, blend, vertex alpha, clip, then the surface (the frame first).
    size_t k = warmUp_->next++;
    const Texture* textures[WarmUp::kTextures] = {
        nullptr,                         warmUp_->translucent.get(),     warmUp_->sharp.get(),
        warmUp_->opaque.get(),           warmUp_->target.get(),          warmUp_->translucentWide.get(),
        warmUp_->translucentTall.get(),  warmUp_->translucentOdd.get(),  warmUp_->opaqueWide.get(),
        warmUp_->opaqueTall.get(),       warmUp_->opaqueOdd.get()};
    const BlendFunc blends[WarmUp::kBlends] = {BlendFunc::NORMAL, BlendFunc::ADDITIVE, BlendFunc::REPLACE};
    const Texture* texture = textures[k % WarmUp::kTextures];
    k /= WarmUp::kTextures;
    const BlendFunc blend = blends[k % WarmUp::kBlends];
    k /= WarmUp::kBlends;
    const uint8_t alpha = k % WarmUp::kAlphas == 0 ? 255 : 128;
    k /= WarmUp::kAlphas;
    const Rect clip(0, 0, 4, 4);
    const Rect* clipTo = k % WarmUp::kClips == 0 ? nullptr : &clip;
    k /= WarmUp::kClips;
    const bool onTarget = k % WarmUp::kSurfaces == 1;

    const Color4B c(255, 255, 255, alpha);
    const DrawVertex tri[3] = {{0, 0, 0, 0, c}, {4, 0, 1, 0, c}, {0, 4, 0, 1, c}};
    if (!onTarget) {
        gpu_->drawTriangles(tri, 3, texture, blend, clipTo);
    } else if (gpu_->beginTarget(warmUp_->target.get())) {
        gpu_->drawTriangles(tri, 3, texture, blend, clipTo);
        gpu_->endTarget();
        gpu_->beginScreen(options_.designWidth, options_.designHeight, screenBox());
    }
    return true;
}

bool Backend::isSoftware() const { return gpu_ && gpu_->isSoftware(); }

std::string Backend::rendererName() const {
    SDL_RendererInfo info;
    if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0) return {};
    return info.name;
}

int Backend::frameWidth() const {
    int w = options_.width, h = options_.height;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int Backend::frameHeight() const {
    int w = options_.width, h = options_.height;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

void Backend::setDesignSize(float width, float height) {
    if (width > 0 && height > 0) {
        options_.designWidth = width;
        options_.designHeight = height;
    }
}

void Backend::syncFrameSize() {
    if (fitLocked_) return;
    Director* director = Director::existingInstance();
    if (!director || !director->getOpenGLView() || !window_) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    View* view = director->getOpenGLView();
    if (w > 0 && h > 0 && view->getFrameSize() != Size(float(w), float(h))) view->setFrameSize(float(w), float(h));
    // The game fits its layout to this size once, at launch; later window sizes letterbox it.
    fitLocked_ = true;
}

Size Backend::fitSize() const {
    Director* director = Director::existingInstance();
    if (director && director->getOpenGLView()) {
        Size frame = director->getOpenGLView()->getFrameSize();
        if (frame.width > 0 && frame.height > 0) return frame;
    }
    return Size(float(options_.width), float(options_.height));
}

PixelBox Backend::letterbox(int areaW, int areaH) const {
    Size fit = fitSize();
    if (areaW <= 0 || areaH <= 0) return {0, 0, areaW, areaH};
    double scale = std::min(areaW / double(fit.width), areaH / double(fit.height));
    int w = std::clamp(int(std::lround(fit.width * scale)), 1, areaW);
    int h = std::clamp(int(std::lround(fit.height * scale)), 1, areaH);
    return {(areaW - w) / 2, (areaH - h) / 2, w, h};
}

PixelBox Backend::screenBox() const {
    int w = options_.width, h = options_.height;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return letterbox(w, h);
}

Vec2 Backend::windowToView(int x, int y) const {
    int w = options_.width, h = options_.height;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    PixelBox box = letterbox(w, h);
    Size fit = fitSize();
    float sx = box.w > 0 ? fit.width / float(box.w) : 1.0f;
    float sy = box.h > 0 ? fit.height / float(box.h) : 1.0f;
    return Vec2(float(x - box.x) * sx, float(y - box.y) * sy);
}

void Backend::setWindowSize(int width, int height) {
    if (window_) SDL_SetWindowSize(window_, std::max(1, width), std::max(1, height));
}

void Backend::toggleFullscreen() {
    if (!window_ || options_.offscreen) return;
    bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        log("backend: cannot %s fullscreen: %s", full ? "leave" : "enter", SDL_GetError());
}

bool Backend::pumpEvents() {
    // The view may have been made after open(); touches convert with the window's real size.
    syncFrameSize();
    bool keepRunning = true;
    Director* director = Director::existingInstance();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                keepRunning = false;
                break;
            case SDL_MOUSEBUTTONDOWN:
                // One finger: the left button, and only while no touch is held.
                if (e.button.button == SDL_BUTTON_LEFT && !mouseDown_ && director) {
                    mouseDown_ = true;
                    director->queueTouch(TouchPhase::Began, 0, windowToView(e.button.x, e.button.y));
                }
                break;
            case SDL_MOUSEMOTION:
                if (mouseDown_ && director) director->queueTouch(TouchPhase::Moved, 0, windowToView(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && mouseDown_ && director) {
                    mouseDown_ = false;
                    director->queueTouch(TouchPhase::Ended, 0, windowToView(e.button.x, e.button.y));
                }
                break;
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_q && (e.key.keysym.mod & KMOD_CTRL)) {
                    keepRunning = false;  // the window's own way out, as its close button
                } else if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
                    toggleFullscreen();
                } else if (isBackKey(e.key.keysym.sym) && !e.key.repeat && director) {
                    director->queueKey(kKeyBack, true);
                }
                break;
            case SDL_KEYUP:
                if (isBackKey(e.key.keysym.sym) && director) director->queueKey(kKeyBack, false);
                break;
            case SDL_APP_DIDENTERBACKGROUND:
                mouseDown_ = false;
                app::enterBackground();
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                app::enterForeground();
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                    mouseDown_ = false;
                    app::enterBackground();
                } else if (e.window.event == SDL_WINDOWEVENT_RESTORED) {
                    app::enterForeground();
                }
                break;
            default:
                break;
        }
    }
    return keepRunning;
}

namespace {
// Where drawing into the window may start: the last quad that paints the whole window opaque (a
// full-screen background over a covered scene, the fade at its darkest) hides everything before it.
// Returns the command index and the vertex to start at within it; (0, its first) when none covers.
// `covers(quad, texture, blend)` says whether a quad paints the whole window opaque.
struct FirstVisible {
    size_t command = 0;
    uint32_t vertex = 0;
    bool covered = false;  // a quad hides everything before it
};
template <typename Covers>
FirstVisible firstVisible(const DrawList& list, Covers covers) {
    const auto& commands = list.commands();
    const auto& vertices = list.vertices();
    int depth = 0;  // render-target passes, seen from the end
    for (size_t i = commands.size(); i-- > 0;) {
        const DrawCommand& cmd = commands[i];
        if (cmd.kind == DrawCommandKind::EndTarget) ++depth;
        if (cmd.kind == DrawCommandKind::BeginTarget) --depth;
        if (cmd.kind != DrawCommandKind::Triangles || depth != 0 || cmd.hasScissor) continue;
        if (cmd.first + cmd.count > vertices.size()) continue;
        for (uint32_t quad = cmd.count / 6; quad-- > 0;) {
            const uint32_t at = cmd.first + quad * 6;
            if (covers(vertices.data() + at, cmd.texture, cmd.blend)) return {i, at, true};
        }
    }
    return {0, commands.empty() ? 0 : commands[0].first, false};
}
}  // namespace

void Backend::showsSoon(const DrawList& list) {
    if (!gpu_) return;
    // What shows first: from the topmost quad that hides what lies under it, in drawing order;
    // the images under it come after.
    const auto [start, startVertex, covered] = firstVisible(list, [this](const DrawVertex* q, const Texture* t, BlendFunc b) {
        return gpu_->mayCoverSurface(q, t, b);
    });
    std::vector<uint64_t> ids;
    const auto& commands = list.commands();
    auto take = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            const Texture* t = commands[i].texture;
            if (commands[i].kind == DrawCommandKind::Triangles && t && t->kind() == TextureKind::File &&
                std::find(ids.begin(), ids.end(), t->id()) == ids.end())
                ids.push_back(t->id());
        }
    };
    take(start, commands.size());
    take(0, start);
    gpu_->putFirst(ids);
}

void Backend::drawList(const DrawList& list, bool clearFirst) {
    const auto& vertices = list.vertices();
    const auto& commands = list.commands();
    const auto [start, startVertex, covered] = firstVisible(list, [this](const DrawVertex* q, const Texture* t, BlendFunc b) {
        return gpu_->coversSurface(q, t, b);
    });
    // A quad that paints the whole surface opaque leaves nothing of the clear to see (a letterboxed
    // window's bars lie outside it).
    if (clearFirst && !(covered && gpu_->boxIsWholeSurface())) gpu_->clear(0, 0, 0, 1);
    int depth = 0;
    drawnTriangles_ = 0;
    for (size_t i = 0; i < commands.size(); ++i) {
        const DrawCommand& cmd = commands[i];
        switch (cmd.kind) {
            case DrawCommandKind::Triangles: {
                if (cmd.first + cmd.count > vertices.size()) break;
                uint32_t first = cmd.first, count = cmd.count;
                if (depth == 0 && i < start) break;  // covered
                if (depth == 0 && i == start && startVertex > first) {
                    count -= startVertex - first;
                    first = startVertex;
                }
                gpu_->drawTriangles(vertices.data() + first, int(count), cmd.texture, cmd.blend,
                                    cmd.hasScissor ? &cmd.scissor : nullptr);
                drawnTriangles_ += count / 3;
                break;
            }
            case DrawCommandKind::BeginTarget:
                ++depth;
                if (cmd.target && gpu_->beginTarget(cmd.target->getTexture()) && cmd.clearTarget)
                    gpu_->clear(cmd.clearColor.r, cmd.clearColor.g, cmd.clearColor.b, cmd.clearColor.a);
                break;
            case DrawCommandKind::EndTarget:
                --depth;
                gpu_->endTarget();
                gpu_->beginScreen(options_.designWidth, options_.designHeight, screenBox());
                break;
            case DrawCommandKind::PushScissor:
            case DrawCommandKind::PopScissor:
                break;  // every Triangles command carries its effective scissor
        }
    }
}

void Backend::submit(const DrawList& list) {
    if (!gpu_) return;
    gpu_->sweep();
    // Images decoded ahead go up a few a frame, so a scene's first frame finds them there, in what
    // this frame's update (the time since the last frame was drawn) and its drawing leave.
    const double start = backend::threadCpuSeconds();
    const double update = drawnAtCpu_ >= 0 ? start - drawnAtCpu_ : 0;
    gpu_->uploadAhead(std::min(kUploadSecondsPerFrame, kFrameSeconds - update - drawCost_));
    drawStartCpu_ = backend::threadCpuSeconds();
    if (releaseCodeInFrames_ > 0 && --releaseCodeInFrames_ == 0) memory::releaseLargeCodeSoon();
    gpu_->beginScreen(options_.designWidth, options_.designHeight, screenBox());
    // One kind of draw the driver has not run yet, a few pixels that the clear (or the opaque layer
    // that stands for it) paints over: it builds that code in a frame of its own instead of in the
    // one that first needs it.
    warmUpNext();
    drawList(list, true);
}

void Backend::finish() {
    if (!renderer_) return;
    // Reading a pixel flushes SDL's queue and waits for the driver to finish all of it.
    SDL_Rect one = {0, 0, 1, 1};
    uint8_t pixel[4];
    SDL_RenderReadPixels(renderer_, &one, SDL_PIXELFORMAT_ABGR8888, pixel, 4);
    // Waiting for the driver is no part of the next frame's update.
    if (drawnAtCpu_ >= 0) drawnAtCpu_ = backend::threadCpuSeconds();
}

void Backend::render(const DrawList& list) {
    if (!gpu_) return;
    submit(list);
    gpu_->present();
    // What drawing a frame takes, for the next frame's upload share, averaged over the last few; a
    // frame that waited for an image counts as no more than a whole frame's time, so one long wait
    // does not hold uploads back for many frames after it.
    drawnAtCpu_ = backend::threadCpuSeconds();
    const double drawn = std::min(drawnAtCpu_ - drawStartCpu_, kFrameSeconds);
    drawCost_ += (drawn - drawCost_) * 0.3;
    // The back buffer is undefined after present. Screenshots draw the director's scene afresh;
    // only a list rendered without one is kept to be drawn again.
    Director* director = Director::existingInstance();
    if (!director || !director->getRunningScene()) {
        last_ = list;
        lastValid_ = true;
    }
}

void Backend::textureFreed(uint64_t id) {
    if (gpu_) gpu_->forget(id);
    // The kept list may point at the freed texture.
    lastValid_ = false;
}

void Backend::fontsReset() {
    if (text_) text_->closeFonts();
}

void Backend::drawOffscreen(const DrawList& list) {
    if (!gpu_) return;
    gpu_->sweep();
    drawList(list);
    gpu_->endTarget();
}

bool Backend::readTarget(const Texture* target, int top, int rows, std::vector<uint8_t>& rgba) {
    if (!gpu_ || !target || !gpu_->beginTarget(target)) return false;
    int w = 0, h = 0;
    bool ok = gpu_->readPixels(rgba, w, h, top, rows);
    gpu_->endTarget();
    return ok;
}

bool Backend::readFrame(std::vector<uint8_t>& rgba, int& width, int& height) {
    if (!gpu_) return false;
    // What the director shows now (drawing never changes state), so a screenshot is current even
    // when the renderer is attached only for it; without a scene, the last list rendered.
    Director* director = Director::existingInstance();
    if (director && director->getRunningScene()) {
        last_.clear();
        director->buildDrawList(last_);
        lastValid_ = true;
    }
    if (!lastValid_) last_.clear();
    gpu_->sweep();
    gpu_->beginScreen(options_.designWidth, options_.designHeight, screenBox());
    drawList(last_, true);
    gpu_->beginScreen(options_.designWidth, options_.designHeight, screenBox());
    return gpu_->readPixels(rgba, width, height);
}

bool Backend::screenshot(const std::string& path) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!readFrame(rgba, w, h)) {
        log("backend: no frame to save as %s", path.c_str());
        return false;
    }
    return writePngFile(path, w, h, rgba.data());
}

}  // namespace snug
