#include "engine/backend/backend.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "engine/app.h"
#include "engine/backend/gpu.h"
#include "engine/backend/text_ttf.h"
#include "engine/director.h"
#include "engine/labeltext.h"
#include "engine/log.h"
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

bool isBackKey(SDL_Keycode key) { return key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK; }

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

bool Backend::openWindow(bool withGl) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | (withGl ? Uint32(SDL_WINDOW_OPENGL) : 0);
    if (options_.offscreen) flags |= SDL_WINDOW_HIDDEN;
    else if (options_.resizable) flags |= SDL_WINDOW_RESIZABLE;
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width,
                               options_.height, flags);
    return window_ != nullptr;
}

void Backend::destroyWindow() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
}

bool Backend::open(const BackendOptions& options) {
    close();
    if (gCurrent) {
        log("backend: another backend is open; close it first");
        return false;
    }
    options_ = options;
    options_.width = std::max(1, options_.width);
    options_.height = std::max(1, options_.height);

    if (options_.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (!startVideo()) return false;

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
    text_ = std::make_unique<backend::TtfRasteriser>();
    gCurrent = this;
    setTextureFreedHook(&forgetTexture);
    setFontResetHook(&dropFaces);
    setTargetRenderer(this);
    if (text_->isReady()) setTextRasteriser(text_.get());
    syncFrameSize();
    last_.clear();
    lastValid_ = false;
    return true;
}

void Backend::close() {
    if (gCurrent == this) {
        setTextRasteriser(nullptr);
        setTargetRenderer(nullptr);
        setTextureFreedHook(nullptr);
        setFontResetHook(nullptr);
        if (Director* d = Director::existingInstance(); d && d->getRenderer() == this) d->setRenderer(nullptr);
        gCurrent = nullptr;
    }
    text_.reset();
    gpu_.reset();
    destroyWindow();
    mouseDown_ = false;
}

size_t Backend::uploadCount() const { return gpu_ ? gpu_->uploadCount() : 0; }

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
    Director* director = Director::existingInstance();
    if (!director || !director->getOpenGLView() || !window_) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    View* view = director->getOpenGLView();
    if (w > 0 && h > 0 && view->getFrameSize() != Size(float(w), float(h))) view->setFrameSize(float(w), float(h));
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
                    director->queueTouch(0, 0, Vec2(float(e.button.x), float(e.button.y)));
                }
                break;
            case SDL_MOUSEMOTION:
                if (mouseDown_ && director) director->queueTouch(1, 0, Vec2(float(e.motion.x), float(e.motion.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && mouseDown_ && director) {
                    mouseDown_ = false;
                    director->queueTouch(2, 0, Vec2(float(e.button.x), float(e.button.y)));
                }
                break;
            case SDL_KEYDOWN:
                if (isBackKey(e.key.keysym.sym) && !e.key.repeat && director) director->queueKey(kBackKeyCode, true);
                break;
            case SDL_KEYUP:
                if (isBackKey(e.key.keysym.sym) && director) director->queueKey(kBackKeyCode, false);
                break;
            case SDL_APP_DIDENTERBACKGROUND:
                mouseDown_ = false;
                app::enterBackground();
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                app::enterForeground();
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) syncFrameSize();
                else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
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

void Backend::drawList(const DrawList& list) {
    const auto& vertices = list.vertices();
    for (const DrawCommand& cmd : list.commands()) {
        switch (cmd.kind) {
            case DrawCommandKind::Triangles:
                if (cmd.first + cmd.count <= vertices.size())
                    gpu_->drawTriangles(vertices.data() + cmd.first, int(cmd.count), cmd.texture, cmd.blend,
                                        cmd.hasScissor ? &cmd.scissor : nullptr);
                break;
            case DrawCommandKind::BeginTarget:
                if (cmd.target && gpu_->beginTarget(cmd.target->getTexture()) && cmd.clearTarget)
                    gpu_->clear(cmd.clearColor.r, cmd.clearColor.g, cmd.clearColor.b, cmd.clearColor.a);
                break;
            case DrawCommandKind::EndTarget:
                gpu_->endTarget();
                gpu_->beginScreen(options_.designWidth, options_.designHeight);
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
    gpu_->beginScreen(options_.designWidth, options_.designHeight);
    gpu_->clear(0, 0, 0, 1);
    drawList(list);
}

void Backend::finish() {
    if (!renderer_) return;
    // Reading a pixel flushes SDL's queue and waits for the driver to finish all of it.
    SDL_Rect one = {0, 0, 1, 1};
    uint8_t pixel[4];
    SDL_RenderReadPixels(renderer_, &one, SDL_PIXELFORMAT_ABGR8888, pixel, 4);
}

void Backend::render(const DrawList& list) {
    if (!gpu_) return;
    submit(list);
    gpu_->present();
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

bool Backend::readTarget(const Texture* target, std::vector<uint8_t>& rgba) {
    if (!gpu_ || !target || !gpu_->beginTarget(target)) return false;
    int w = 0, h = 0;
    bool ok = gpu_->readPixels(rgba, w, h);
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
    gpu_->beginScreen(options_.designWidth, options_.designHeight);
    gpu_->clear(0, 0, 0, 1);
    drawList(last_);
    gpu_->beginScreen(options_.designWidth, options_.designHeight);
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
