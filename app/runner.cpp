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

#include "app/level_walk.h"
#include "app/frames_report.h"
#include "app/script.h"
#include "app/stop_signal.h"
#include "engine/app.h"
#include "engine/audio.h"
#include "engine/backend/audio_sdl.h"
#include "engine/backend/backend.h"
#include "engine/backend/display.h"
#include "engine/decode.h"
#include "engine/director.h"
#include "engine/engine.h"
#include "engine/event.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/store.h"
#include "engine/trace.h"
#include "game/shell/GameState.h"
#include "host/deep_link.h"
#include "host/desktop_host.h"
#include "host/scripted_host.h"
#include "host/transport.h"

namespace snug::app {

namespace fs = std::filesystem;

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
// The longest the start waits for the first scene's images before drawing anyway.
constexpr double kFirstImagesSeconds = 5.0;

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

// One headless game: the engine, the scripted host, the offscreen backend and the game itself.
class HeadlessGame {
public:
    HeadlessGame(const Options& options, std::shared_ptr<host::ScriptedHost> host, const AppFactory& makeApp)
        : options_(options), host_(std::move(host)), makeApp_(makeApp) {}

    bool start() {
        if (!options_.framesReport.empty()) frames_ = FramesReport::open(options_.framesReport);
        Director* d = Director::getInstance();
        View* view = View::create("Snugglebrook");
        view->setFrameSize(static_cast<float>(options_.width), static_cast<float>(options_.height));
        d->setOpenGLView(view);
        d->setAnimationInterval(kFrameSeconds);

        decode::limitToWindow(options_.width, options_.height);
        BackendOptions bo;
        bo.width = options_.width;
        bo.height = options_.height;
        bo.offscreen = true;
        bo.decodeAhead = frames_ != nullptr;
        // The game is built before the driver starts, which takes longest: the first scene's
        // images decode meanwhile. The window's game cannot: its layout fits the window opened.
        backend_.startImagesAndText(bo);
        delegate_ = makeApp_();
        const bool launched = snug::app::launch();
        // Drawing never changes state, so headless frames are drawn only for a screenshot (which
        // renders the current frame itself) or when the frames report measures them.
        if (!backend_.open(bo)) log("runner: no offscreen renderer; playing without drawing (shots are skipped)");
        if (!launched) {
            log("runner: the game refused to launch");
            return false;
        }
        // The first scene's images are decoding since it was built: they go up before its first
        // frame, while nothing shows yet.
        if (frames_) {
            backend_.prepareFirstFrame(kFirstImagesSeconds);
            // The start's uploads waited before any frame: the first frame's row counts its own.
            backend_.takeImageWaitSeconds();
        }
        step(1);  // the first scene enters
        if (!options_.deepLink.empty()) host::deliverDeepLink(options_.deepLink);
        return true;
    }

    void step(int frames) {
        Director* d = Director::getInstance();
        for (int i = 0; i < frames && !d->isEnding() && !StopSignals::stopRequested(); ++i) {
            if (frames_) frames_->runFrame(*d, backend_, kFrameSeconds);
            else d->mainLoop(kFrameSeconds);
        }
    }

    void wait(double seconds) {
        if (seconds > 0) step(static_cast<int>(std::ceil(seconds / kFrameSeconds - 1e-9)));
    }

    void touch(TouchPhase phase, double x, double y) {
        Director* d = Director::getInstance();
        View* view = d->getOpenGLView();
        Vec2 design(static_cast<float>(x), static_cast<float>(y));
        d->queueTouch(phase, 0, view ? view->designToView(design) : design);
        step(1);
    }

    void drag(const ScriptCommand& c) {
        double x1 = c.numbers[0], y1 = c.numbers[1], x2 = c.numbers[2], y2 = c.numbers[3];
        int frames = std::max(1, static_cast<int>(std::ceil(c.numbers[4] / kFrameSeconds - 1e-9)));
        touch(TouchPhase::Began, x1, y1);
        for (int k = 1; k <= frames; ++k) {
            double f = static_cast<double>(k) / frames;
            touch(TouchPhase::Moved, x1 + (x2 - x1) * f, y1 + (y2 - y1) * f);
        }
        touch(TouchPhase::Ended, x2, y2);
    }

    void key() {
        Director* d = Director::getInstance();
        d->queueKey(kKeyBack, true);
        step(1);
        d->queueKey(kKeyBack, false);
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
                touch(TouchPhase::Began, c.numbers[0], c.numbers[1]);
                touch(TouchPhase::Ended, c.numbers[0], c.numbers[1]);
                break;
            case CommandKind::Down: touch(TouchPhase::Began, c.numbers[0], c.numbers[1]); break;
            case CommandKind::Move: touch(TouchPhase::Moved, c.numbers[0], c.numbers[1]); break;
            case CommandKind::Up: touch(TouchPhase::Ended, c.numbers[0], c.numbers[1]); break;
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
            case CommandKind::State: Record_Game_State(); break;
            case CommandKind::Shot: shot(c.text); break;
            case CommandKind::Level: level(static_cast<int>(c.numbers[0])); break;
        }
    }

    // A `level N` that did not get there: the run stops and fails.
    void level(int n) {
        Level_Walk_Input input{[this](int frames) { step(frames); },
                               [this](Vec2 at) {
                                   touch(TouchPhase::Began, at.x, at.y);
                                   touch(TouchPhase::Ended, at.x, at.y);
                               },
                               [this] { key(); }};
        if (!Walk_To_Level(n, input)) failed_ = true;
    }

    bool ended() const { return Director::getInstance()->isEnding() || failed_ || StopSignals::stopRequested(); }
    bool failed() const { return failed_; }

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
    const AppFactory& makeApp_;
    std::unique_ptr<Application> delegate_;
    std::unique_ptr<FramesReport> frames_;
    bool failed_ = false;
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
    // The run will draw offscreen: the driver loads while everything else is set up.
    Backend::loadOffscreenDriverAhead();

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
            if (game.failed()) code = 1;
        }
        game.finish();
    }
    if (StopSignals::stopRequested()) {
        code = StopSignals::exitCode();
        log("runner: stopped by a signal (exit status %d)", code);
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
    // Without a display SDL would play in an invisible offscreen window for ever.
    if (!Backend::hasDisplay())
        return usageError("no display to open a window on; play headless with --headless --script FILE, or --demo");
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
    // Full screen, the game fills the largest display it can be moved to.
    int fullW = 0, fullH = 0;
    fitDesignToArea(largestDisplayArea(), 640, 1136, fullW, fullH);
    decode::limitToWindow(std::max(width, fullW), std::max(height, fullH));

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
    // The privacy page and the promoted applications open in the user's browser.
    setUrlLauncher(&Backend::openUrlInBrowser);
    desktop->setLinkOpener([](const std::string& address) { return app::openURL(address); });

    int code = 0;
    {
        std::unique_ptr<Application> delegate = makeApp();
        if (!snug::app::launch()) {
            code = 1;
        } else {
            if (!options.deepLink.empty()) host::deliverDeepLink(options.deepLink);
            backend.prepareFirstFrame(kFirstImagesSeconds);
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
    setUrlLauncher(nullptr);
    backend.close();
    host::reset();
    if (StopSignals::stopRequested()) code = StopSignals::exitCode();
    return code;
}

}  // namespace snug::app
