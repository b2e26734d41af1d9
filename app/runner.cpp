#include "app/runner.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "app/script.h"
#include "app/state_trace.h"
#include "app/stop_signal.h"
#include "engine/app.h"
#include "engine/audio.h"
#include "engine/backend/audio_sdl.h"
#include "engine/backend/backend.h"
#include "engine/backend/display.h"
#include "engine/director.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/store.h"
#include "engine/trace.h"
#include "host/deep_link.h"
#include "host/desktop_host.h"
#include "host/scripted_host.h"
#include "host/transport.h"

namespace snug::app {

namespace fs = std::filesystem;

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;

int usageError(const std::string& message) {
    std::fprintf(stderr, "snugglebrook: %s\n", message.c_str());
    return 2;
}

std::optional<std::string> readWholeFile(const std::string& path) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) return std::nullopt;  // a folder opens as an empty stream
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return out.str();
}

std::string defaultAssetsDir() {
#ifdef SNUG_ASSETS_DIR
    return SNUG_ASSETS_DIR;
#else
    return "assets";
#endif
}

// Times update and draw of each frame for --frames-report: the renderer is wrapped, so the time
// spent inside render() is the draw and the rest of the frame is the update.
class TimedRenderer : public Renderer {
public:
    explicit TimedRenderer(Backend* inner) : inner_(inner) {}
    void render(const DrawList& list) override {
        auto t0 = std::chrono::steady_clock::now();
        inner_->render(list);
        drawSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    int frameWidth() const override { return inner_->frameWidth(); }
    int frameHeight() const override { return inner_->frameHeight(); }
    double takeDrawSeconds() {
        double d = drawSeconds_;
        drawSeconds_ = 0;
        return d;
    }

private:
    Backend* inner_;
    double drawSeconds_ = 0;
};

// One headless game: the engine, the scripted host, the offscreen backend and the game itself.
class HeadlessGame {
public:
    HeadlessGame(const Options& options, std::shared_ptr<host::ScriptedHost> host, const AppFactory& makeApp)
        : options_(options), host_(std::move(host)), makeApp_(makeApp) {}

    ~HeadlessGame() {
        if (frames_) std::fclose(frames_);
    }

    bool start() {
        if (!options_.framesReport.empty()) {
            frames_ = std::fopen(options_.framesReport.c_str(), "w");
            if (frames_) std::fputs("frame,update_ms,draw_ms\n", frames_);
            else log("runner: cannot write frames report '%s'", options_.framesReport.c_str());
        }
        Director* d = Director::getInstance();
        View* view = View::create("Snugglebrook");
        view->setFrameSize(static_cast<float>(options_.width), static_cast<float>(options_.height));
        d->setOpenGLView(view);
        d->setAnimationInterval(kFrameSeconds);

        BackendOptions bo;
        bo.width = options_.width;
        bo.height = options_.height;
        bo.offscreen = true;
        if (backend_.open(bo)) {
            // Drawing never changes state, so headless frames are drawn only for a screenshot (which
            // renders the current frame itself) or when their draw time is asked for.
            if (frames_) {
                timed_ = std::make_unique<TimedRenderer>(&backend_);
                d->setRenderer(timed_.get());
            }
        } else {
            log("runner: no offscreen renderer; playing without drawing (shots are skipped)");
        }

        delegate_ = makeApp_();
        if (!snug::app::launch()) {
            log("runner: the game refused to launch");
            return false;
        }
        step(1);  // the first scene enters
        if (!options_.deepLink.empty()) host::deliverDeepLink(options_.deepLink);
        return true;
    }

    void step(int frames) {
        Director* d = Director::getInstance();
        for (int i = 0; i < frames && !d->isEnding() && !StopSignals::stopRequested(); ++i) {
            auto t0 = std::chrono::steady_clock::now();
            d->mainLoop(kFrameSeconds);
            if (frames_) {
                double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
                double draw = timed_ ? timed_->takeDrawSeconds() : 0.0;
                std::fprintf(frames_, "%llu,%.4f,%.4f\n", static_cast<unsigned long long>(d->getTotalFrames()),
                             (total - draw) * 1000.0, draw * 1000.0);
            }
        }
    }

    void wait(double seconds) {
        if (seconds > 0) step(static_cast<int>(std::ceil(seconds / kFrameSeconds - 1e-9)));
    }

    void touch(int phase, double x, double y) {
        Director* d = Director::getInstance();
        View* view = d->getOpenGLView();
        Vec2 design(static_cast<float>(x), static_cast<float>(y));
        d->queueTouch(phase, 0, view ? view->designToView(design) : design);
        step(1);
    }

    void drag(const ScriptCommand& c) {
        double x1 = c.numbers[0], y1 = c.numbers[1], x2 = c.numbers[2], y2 = c.numbers[3];
        int frames = std::max(1, static_cast<int>(std::ceil(c.numbers[4] / kFrameSeconds - 1e-9)));
        touch(0, x1, y1);
        for (int k = 1; k <= frames; ++k) {
            double f = static_cast<double>(k) / frames;
            touch(1, x1 + (x2 - x1) * f, y1 + (y2 - y1) * f);
        }
        touch(2, x2, y2);
    }

    void key() {
        Director* d = Director::getInstance();
        d->queueKey(kBackKeyCode, true);
        step(1);
        d->queueKey(kBackKeyCode, false);
        step(1);
    }

    void shot(const std::string& name) {
        if (options_.shotsDir.empty()) {
            log("runner: shot '%s' skipped: no --shots folder", name.c_str());
            return;
        }
        if (!backend_.isOpen()) {
            log("runner: shot '%s' skipped: no renderer", name.c_str());
            return;
        }
        std::error_code ec;
        fs::create_directories(options_.shotsDir, ec);
        std::string path = (fs::path(options_.shotsDir) / (name + ".png")).string();
        if (backend_.screenshot(path)) Trace::instance().record("shot", {{"name", name}});
    }

    void run(const ScriptCommand& c) {
        switch (c.kind) {
            case CommandKind::Wait: wait(c.numbers[0]); break;
            case CommandKind::Tap:
                touch(0, c.numbers[0], c.numbers[1]);
                touch(2, c.numbers[0], c.numbers[1]);
                break;
            case CommandKind::Down: touch(0, c.numbers[0], c.numbers[1]); break;
            case CommandKind::Move: touch(1, c.numbers[0], c.numbers[1]); break;
            case CommandKind::Up: touch(2, c.numbers[0], c.numbers[1]); break;
            case CommandKind::Drag: drag(c); break;
            case CommandKind::KeyBack: key(); break;
            case CommandKind::DeepLink: {
                // The host delivers links on a thread of its own; the game must hand them over.
                std::string text = c.text;
                std::thread hostThread([text] { host::deliverDeepLink(text); });
                hostThread.join();
                step(1);
                break;
            }
            case CommandKind::Host: {
                std::string error;
                if (!host_->setAnswerJson(c.text, c.json, &error))
                    log("runner: host %s not changed: %s", c.text.c_str(), error.c_str());
                break;
            }
            case CommandKind::Background: snug::app::enterBackground(); break;
            case CommandKind::Foreground: snug::app::enterForeground(); break;
            case CommandKind::State: traceGameState(); break;
            case CommandKind::Shot: shot(c.text); break;
        }
    }

    bool ended() const { return Director::getInstance()->isEnding() || StopSignals::stopRequested(); }

    void finish() {
        // An orderly shutdown flushes what the game set but did not flush itself.
        Store::shared().flushIfChanged();
        Director::getInstance()->setRenderer(nullptr);
        delegate_.reset();
        shutdownEngine();
        backend_.close();
    }

private:
    const Options& options_;
    std::shared_ptr<host::ScriptedHost> host_;
    Backend backend_;
    std::unique_ptr<TimedRenderer> timed_;
    const AppFactory& makeApp_;
    std::unique_ptr<Application> delegate_;
    std::FILE* frames_ = nullptr;
};

// Why `dir` cannot hold the store and thumbnails (made when missing), or "" when it can.
std::string dataDirProblem(const std::string& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return ec.message();
    if (!fs::is_directory(dir, ec)) return "not a folder";
    if (::access(dir.c_str(), W_OK | X_OK) != 0) return std::strerror(errno);
    return {};
}

std::string makeTempDataDir() {
    std::string pattern = (fs::temp_directory_path() / "snugglebrook-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

std::string desktopDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return (fs::path(xdg) / "snugglebrook").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / ".local" / "share" / "snugglebrook").string();
    return (fs::temp_directory_path() / "snugglebrook").string();
}

}  // namespace

int runHeadless(const Options& given, const AppFactory& makeApp) {
    const Options options = withAbsolutePaths(given, fs::current_path());
    // Everything that can be wrong with the command line is checked before the data folder is touched.
    std::string scriptName = options.demo ? "demo" : given.scriptFile;
    std::string source;
    if (options.demo) {
        source = demoScript();
    } else if (!options.scriptFile.empty()) {
        std::error_code ec;
        if (fs::is_directory(options.scriptFile, ec))
            return usageError("script '" + given.scriptFile + "' is a folder, not a script file");
        auto text = readWholeFile(options.scriptFile);
        if (!text) return usageError("cannot read script '" + given.scriptFile + "'");
        source = *text;
    }
    ScriptError scriptError;
    auto script = parseScript(source, &scriptError);
    if (!script) return usageError(describeScriptError(scriptName, scriptError));

    auto host = std::make_shared<host::ScriptedHost>();
    if (!options.hostFile.empty()) {
        std::string error;
        if (!host->loadJsonFile(options.hostFile, &error))
            return usageError("host file '" + options.hostFile + "': " + error);
    }
    std::string assets = options.assetsDir.empty() ? defaultAssetsDir() : options.assetsDir;
    if (!fs::is_directory(assets)) return usageError("assets folder '" + assets + "' does not exist");

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> traceFile(nullptr, std::fclose);
    if (!options.traceFile.empty()) {
        traceFile.reset(std::fopen(options.traceFile.c_str(), "w"));
        if (!traceFile) return usageError("cannot write trace '" + given.traceFile + "'");
    }

    bool tempData = options.dataDir.empty();
    std::string dataDir = tempData ? makeTempDataDir() : options.dataDir;
    if (dataDir.empty()) return usageError("cannot make a temporary data folder");

    // Checked before anything is played: a game whose store cannot be written must not look fine.
    if (std::string why = dataDirProblem(dataDir); !why.empty())
        return usageError("cannot use data folder '" + given.dataDir + "': " + why);

    resetEngine();
    host::reset();
    host::setCurrentTransport(host);
    if (options.seed) seedAllRandom(*options.seed);
    if (traceFile) {
        std::FILE* f = traceFile.get();
        Trace::instance().setWriter([f](const TraceEvent& e) {
            std::string line = e.toJsonLine();
            line += '\n';
            std::fwrite(line.data(), 1, line.size(), f);
        });
        Trace::instance().setKeepInMemory(false);
    }
    setAssetRoot(assets);
    setWritablePath(dataDir);
    Store::shared().useFile();

    StopSignals stopSignals;
    int code = 0;
    {
        HeadlessGame game(options, host, makeApp);
        if (!game.start()) {
            code = 1;
        } else {
            for (const ScriptCommand& c : script->commands) {
                if (game.ended()) break;
                game.run(c);
            }
        }
        game.finish();
    }
    if (StopSignals::stopRequested()) {
        log("runner: stopped by a signal; the store was flushed");
        code = StopSignals::exitCode();
    }
    Trace::instance().setWriter(nullptr);
    host::reset();
    if (tempData) {
        std::error_code ec;
        fs::remove_all(dataDir, ec);
    }
    return code;
}

int runWindow(const Options& given, const AppFactory& makeApp) {
    const Options options = withAbsolutePaths(given, fs::current_path());
    std::string assets = options.assetsDir.empty() ? defaultAssetsDir() : options.assetsDir;
    if (!fs::is_directory(assets)) return usageError("assets folder '" + assets + "' does not exist");
    std::string dataDir = options.dataDir.empty() ? desktopDataDir() : options.dataDir;
    if (std::string why = dataDirProblem(dataDir); !why.empty())
        return usageError("cannot use data folder '" + dataDir + "': " + why);

    StopSignals stopSignals;
    resetEngine();
    // A desktop session can run for hours and nothing reads its trace back: keep none in memory.
    Trace::instance().setKeepInMemory(false);
    host::reset();
    auto desktop = std::make_shared<host::DesktopHost>();
    desktop->loadSettingsFile((fs::path(dataDir) / host::kDesktopHostFile).string());
    host::setCurrentTransport(desktop);
    if (options.seed) seedAllRandom(*options.seed);
    setAssetRoot(assets);
    setWritablePath(dataDir);
    Store::shared().useFile();
    installSdlAudio();

    // Without an explicit --size the window keeps the design's portrait shape and fits the display.
    int width = options.width, height = options.height;
    if (!options.sizeGiven) fitWindowToDisplay(usableDisplayArea(), 640, 1136, width, height);

    Director* d = Director::getInstance();
    View* view = View::create("Snugglebrook");
    view->setFrameSize(static_cast<float>(width), static_cast<float>(height));
    d->setOpenGLView(view);
    d->setAnimationInterval(kFrameSeconds);

    Backend backend;
    BackendOptions bo;
    bo.width = width;
    bo.height = height;
    if (!backend.open(bo)) return usageError("cannot open a window");
    d->setRenderer(&backend);

    int code = 0;
    {
        std::unique_ptr<Application> delegate = makeApp();
        if (!snug::app::launch()) {
            code = 1;
        } else {
            if (!options.deepLink.empty()) host::deliverDeepLink(options.deepLink);
            auto last = std::chrono::steady_clock::now();
            while (!d->isEnding() && !StopSignals::stopRequested() && backend.pumpEvents()) {
                auto now = std::chrono::steady_clock::now();
                double wall = std::chrono::duration<double>(now - last).count();
                last = now;
                d->mainLoopMeasured(wall);
                // Keep to about 60 frames a second when the renderer does not wait for the display.
                auto spent = std::chrono::steady_clock::now() - now;
                auto frame = std::chrono::duration<double>(kFrameSeconds);
                if (spent < frame) std::this_thread::sleep_for(frame - spent);
            }
        }
        Store::shared().flushIfChanged();
        d->setRenderer(nullptr);
        shutdownEngine();
    }
    backend.close();
    host::reset();
    if (StopSignals::stopRequested()) code = StopSignals::exitCode();
    return code;
}

}  // namespace snug::app
