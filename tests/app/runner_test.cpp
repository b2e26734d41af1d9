// The headless runner end to end, with a small stand-in game so the runner's own behaviour (script
// commands, trace, determinism, misuse) is tested apart from the real game's screens.
#include "app/runner.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/action.h"
#include "engine/director.h"
#include "engine/event.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/store.h"
#include "engine/testing/temp_dir.h"

namespace snug::app {
namespace {

namespace fs = std::filesystem;

// Logs every touch it hears, writes the store on a tap, and opens a second scene on a back key.
class Tiny_Layer : public Layer {
public:
    bool init() override {
        if (!Layer::init()) return false;
        auto* touch = EventListenerTouchOneByOne::create();
        // Returning true claims the touch, which is what lets the end of the same touch reach
        // onTouchEnded.
        touch->onTouchBegan = [](Touch* t, Event*) {
            log("began %.0f %.0f", t->getLocation().x, t->getLocation().y);
            return true;
        };
        touch->onTouchEnded = [](Touch* t, Event*) {
            // The random draw puts the state of the seeded generator into the log, so a run that
            // drew differently would show up when two traces are compared.
            log("ended %.0f %.0f draw %d", t->getLocation().x, t->getLocation().y, randomInt(1, 1000));
            Store::shared().setInt("taps", Store::shared().getInt("taps") + 1);
        };
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, this);
        auto* keys = EventListenerKeyboard::create();
        // The key code is not looked at: any released key opens the second scene.
        keys->onKeyReleased = [](int code, Event*) {
            auto* scene = Scene::create();
            // Second_Layer is declared further down, which works because member function bodies
            // are compiled as if the class were already complete.
            scene->addChild(createNode<Second_Layer>());
            // The fade takes half a second, so a script that wants to see the second scene has to
            // wait longer than that after the key.
            Director::getInstance()->replaceSceneWithFade(scene, 0.5f);
        };
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
        return true;
    }
    class Second_Layer : public Layer {};
};

class Tiny_App : public Application {
public:
    bool applicationDidFinishLaunching() override {
        auto* d = Director::getInstance();
        // Scripts give their coordinates in this space: 320 568 is its centre.
        d->getOpenGLView()->setDesignResolutionSize(640, 1136, ResolutionPolicy::EXACT_FIT);
        auto* scene = Scene::create();
        scene->addChild(createNode<Tiny_Layer>());
        d->runWithScene(scene);
        return true;
    }
};

// Gives the runner a factory and not an object, so each run builds an application of its own.
AppFactory tinyApp() {
    return [] { return std::unique_ptr<Application>(new Tiny_App()); };
}

// The tiny game that receives a signal half a second into the run, as from a CI time-out.
class Signalled_App : public Application {
public:
    explicit Signalled_App(int signal) : signal_(signal) {}
    bool applicationDidFinishLaunching() override {
        auto* d = Director::getInstance();
        d->getOpenGLView()->setDesignResolutionSize(640, 1136, ResolutionPolicy::EXACT_FIT);
        auto* scene = Scene::create();
        scene->addChild(createNode<Tiny_Layer>());
        // Copied to a local so that the scheduled callback holds the number itself and not a
        // pointer to this application.
        int signal = signal_;
        // std::raise returns only after the handler has run, so the signal arrives at a fixed
        // point of game time, in the middle of the script's long wait.
        scene->scheduleOnce([signal](float) { std::raise(signal); }, 0.5f, "signal");
        d->runWithScene(scene);
        return true;
    }

private:
    int signal_;
};

// Runs in another working folder for the life of the object.
class Working_Folder {
public:
    // The old folder is stored by the initialiser before the body changes it; the other way round
    // there would be nothing to go back to.
    explicit Working_Folder(const fs::path& dir) : old_(fs::current_path()) { fs::current_path(dir); }
    // Runs on an early return from a failed ASSERT as well, so later tests do not inherit the
    // folder.
    ~Working_Folder() { fs::current_path(old_); }

private:
    fs::path old_;
};

// A file that cannot be opened reads as an empty string, so a test that compares two files has to
// check for emptiness itself.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class RunnerTest : public ::testing::Test {
protected:
    void SetUp() override { setLogSink([](std::string_view) {}); }
    void TearDown() override { setLogSink(nullptr); }

    fs::path write(const std::string& name, const std::string& text) {
        fs::path p = fs::path(dir_.path()) / name;
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the runner opens the file.
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    // Options for one run, with a data folder and a trace of its own for each tag. The data folder
    // is only named here, not created, which lets the misuse test check that the runner did not
    // create it either.
    Options headless(const fs::path& script, const std::string& tag) {
        Options o;
        o.headless = true;
        o.scriptFile = script.string();
        o.dataDir = (fs::path(dir_.path()) / ("data-" + tag)).string();
        o.traceFile = (fs::path(dir_.path()) / ("trace-" + tag + ".jsonl")).string();
        o.assetsDir = dir_.path();
        // A fixed seed makes the random draws repeatable from run to run.
        o.seed = 7;
        return o;
    }
    // GoogleTest builds a new fixture for each test, so each one starts in a fresh folder.
    testing::TempDir dir_;
};

TEST_F(RunnerTest, ScriptDrivesTouchesKeysStoreAndScenesIntoTheTrace) {
    // The last wait outlasts the half-second fade that the back key starts, so the scene change is
    // in the trace before the run ends.
    auto script = write("a.play", "wait 0.1\ntap 320 568\nstate\nkey back\nwait 1\n");
    Options o = headless(script, "a");
    // Stops here on failure, since the checks below would only be reading a missing or partial
    // trace.
    ASSERT_EQ(runHeadless(o, tinyApp()), 0);
    std::string trace = readAll(o.traceFile);
    EXPECT_NE(trace.find(R"("ev":"log","msg":"began 320 568")"), std::string::npos) << trace;
    EXPECT_NE(trace.find(R"("ev":"store","key":"taps")"), std::string::npos);
    EXPECT_NE(trace.find(R"("ev":"state","Selected_Level":)"), std::string::npos);
    EXPECT_NE(trace.find(R"("ev":"scene","name":"Second_Layer")"), std::string::npos) << trace;
    // The orderly end flushes what the game set.
    EXPECT_TRUE(fs::exists(fs::path(o.dataDir) / "store.kv"));
}

TEST_F(RunnerTest, SameScriptAndSeedGiveTheSameTraceByteForByte) {
    auto script = write("b.play", "tap 100 100\ndrag 10 10 600 1100 0.3\ntap 5 5\nwait 0.5\n");
    Options first = headless(script, "1");
    // A second data folder keeps the first run's store out of this one; with a shared folder the
    // tap count would start at 3 and not at 0.
    Options second = headless(script, "2");
    ASSERT_EQ(runHeadless(first, tinyApp()), 0);
    ASSERT_EQ(runHeadless(second, tinyApp()), 0);
    std::string a = readAll(first.traceFile), b = readAll(second.traceFile);
    // Two missing traces would both read as empty and compare equal.
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b);
}

// The stand-in game has no front screens to walk and no way out of its scene: the walk says why,
// and nothing after it runs.
TEST_F(RunnerTest, ALevelThatCannotBeReachedStopsTheRunAndFailsIt) {
    auto script = write("c.play", "level 3\ntap 100 100\n");
    Options o = headless(script, "c");
    // 1 means that the script was accepted but failed while running; misuse found before the start
    // gives 2.
    EXPECT_EQ(runHeadless(o, tinyApp()), 1);
    std::string trace = readAll(o.traceFile);
    EXPECT_NE(trace.find(R"("msg":"runner: level 3: no way back from Tiny_Layer")"), std::string::npos) << trace;
    // The tap on the line after the failed level must leave no touch in the log.
    EXPECT_EQ(trace.find("began 100 100"), std::string::npos);
}

TEST_F(RunnerTest, FramesReportWritesOneMeasuredRowPerFrameAndLeavesTheTraceAlone) {
    // At 60 frames a second the waits last 6 and 60 frames; with the start frame and two frames
    // each for the tap and the key that makes 71 rows.
    auto script = write("f.play", "wait 0.1\ntap 320 568\nkey back\nwait 1\n");
    Options plain = headless(script, "plain");
    Options measured = headless(script, "measured");
    measured.framesReport = (fs::path(dir_.path()) / "frames.csv").string();
    ASSERT_EQ(runHeadless(plain, tinyApp()), 0);
    ASSERT_EQ(runHeadless(measured, tinyApp()), 0);
    // Measuring draws every frame, and drawing never changes what the game does.
    EXPECT_EQ(readAll(plain.traceFile), readAll(measured.traceFile));

    std::istringstream csv(readAll(measured.framesReport));
    std::string line;
    ASSERT_TRUE(std::getline(csv, line));
    EXPECT_EQ(line, "frame,scene,update_cpu_ms,draw_cpu_ms,frame_ms,image_wait_ms,rss_mb,elapsed_ms");
    std::vector<std::string> scenes;
    int rows = 0;
    double lastElapsed = 0;
    while (std::getline(csv, line)) {
        ++rows;
        std::istringstream row(line);
        std::string frame, scene, field;
        std::getline(row, frame, ',');
        std::getline(row, scene, ',');
        // Holds the six numeric columns after frame and scene: 0 is update CPU, 1 draw CPU, 2
        // frame time, 3 image wait, 4 memory and 5 elapsed time.
        std::vector<double> v;
        while (std::getline(row, field, ',')) v.push_back(std::stod(field));
        ASSERT_EQ(v.size(), 6u) << line;
        // Frame numbers start at 1 and have no gaps, because rows was already raised for this
        // line.
        EXPECT_EQ(std::stoi(frame), rows);
        // Adds a name only when it differs from the last one, so many rows of one scene collapse
        // into one entry and a return to an earlier scene would show.
        if (scenes.empty() || scenes.back() != scene) scenes.push_back(scene);
        for (double x : v) EXPECT_GE(x, 0.0) << line;
        // One thread's CPU time cannot exceed the wall time of the frame that holds it.
        EXPECT_GE(v[2] + 0.05, v[0] + v[1]) << line;
        EXPECT_GT(v[4], 0.0) << line;
        EXPECT_LE(v[3], v[2] + 0.05) << line;  // the wait for images is a part of the frame
        // Elapsed time may stand still between two rows but must not run backwards.
        EXPECT_GE(v[5], lastElapsed) << line;
        lastElapsed = v[5];
    }
    // 1 start frame, 6 waited, 2 for the tap, 2 for the key, 60 waited.
    EXPECT_EQ(rows, 1 + 6 + 2 + 2 + 60);
    EXPECT_EQ(scenes, (std::vector<std::string>{"Tiny_Layer", "Second_Layer"}));
}

TEST_F(RunnerTest, MisuseExitsWithOneMessageAndWritesNothing) {
    struct Case {
        std::string script;  // empty: the script file does not exist
        std::string hostJson;
    };
    // In order: no script file, a bad second line, a host file that is not JSON, and one that is
    // valid JSON but an array, not an object.
    const Case cases[] = {
        {"", ""},
        {"wait 1\ntap one two\n", ""},
        {"wait 1\n", "{not json"},
        {"wait 1\n", "[1, 2]"},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string tag = "bad" + std::to_string(n++);
        fs::path script = c.script.empty() ? fs::path(dir_.path()) / "absent.play" : write(tag + ".play", c.script);
        Options o = headless(script, tag);
        // With no trace asked for, the data folder is the output left to look for afterwards.
        o.traceFile.clear();
        if (!c.hostJson.empty()) o.hostFile = write(tag + ".json", c.hostJson).string();
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(runHeadless(o, tinyApp()), 2) << tag;
        std::string err = ::testing::internal::GetCapturedStderr();
        // One newline means one message: a second complaint about the same mistake would fail
        // here.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        // rfind with position 0 can match only at the very start, so this is a prefix test.
        EXPECT_EQ(err.rfind("snugglebrook: ", 0), 0u) << err;
        // The script and host file must be checked before the data folder is created, or a refused
        // run would leave an empty folder behind.
        EXPECT_FALSE(fs::exists(o.dataDir)) << tag;
    }
}

TEST_F(RunnerTest, AFolderScriptOrAnUnusableDataFolderIsMisuse) {
    auto script = write("ok.play", "tap 1 1\n");
    // A plain file in the place of a folder: it cannot serve as the data folder itself, nor can a
    // folder be created beneath it, and the last two cases try one each.
    write("blocker", "a file where a folder should be");
    struct Case {
        std::string scriptFile;
        std::string dataDir;
        const char* says;
    } cases[] = {
        {dir_.path(), "", "is a folder"},
        {script.string(), (fs::path(dir_.path()) / "blocker").string(), "cannot use data folder"},
        {script.string(), (fs::path(dir_.path()) / "blocker" / "data").string(), "cannot use data folder"},
    };
    for (const Case& c : cases) {
        Options o = headless(script, "x");
        o.scriptFile = c.scriptFile;
        o.dataDir = c.dataDir;
        o.traceFile.clear();
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(runHeadless(o, tinyApp()), 2) << c.says;
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
    }
}

TEST_F(RunnerTest, RelativePathsAreTakenFromTheWorkingFolder) {
    fs::path work = fs::path(dir_.path()) / "work";
    fs::create_directories(work / "in");
    std::ofstream(work / "in" / "r.play") << "tap 5 5\nshot first\n";
    std::ofstream(work / "in" / "host.json") << R"({"CheckConsent": "NO"})";
    Options o;
    o.headless = true;
    o.scriptFile = "in/r.play";
    o.hostFile = "in/host.json";
    // On POSIX systems the path resolves only if "out" exists, hence the create_directories call
    // before the run; the trace then lands directly in the working folder.
    o.traceFile = "out/../trace.jsonl";
    o.shotsDir = "shots";
    o.framesReport = "frames.csv";
    o.assetsDir = dir_.path();  // absolute stays as it is
    fs::create_directories(work / "out");
    {
        // Started from a folder of its own, with no --data-dir: the data folder is a temporary one
        // elsewhere, and nothing may land in it.
        Working_Folder inWork(work);
        ASSERT_EQ(runHeadless(o, tinyApp()), 0);
    }
    EXPECT_TRUE(fs::exists(work / "trace.jsonl"));
    EXPECT_TRUE(fs::exists(work / "frames.csv"));
    EXPECT_TRUE(fs::exists(work / "shots" / "first.png")) << readAll(work / "trace.jsonl");

    // The second run names a relative data folder, and the tap in the script gives it a store to
    // write there.
    o.dataDir = "data";
    {
        Working_Folder inWork(work);
        ASSERT_EQ(runHeadless(o, tinyApp()), 0);
    }
    EXPECT_TRUE(fs::exists(work / "data" / "store.kv"));
}

TEST_F(RunnerTest, WindowModeWithoutADisplaySaysHowToPlayHeadless) {
    // Any of these could let a window open on a developer's machine. The change lasts for the rest
    // of the process, not just for this test.
    for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) ::unsetenv(var);
    Options o;
    o.dataDir = (fs::path(dir_.path()) / "window-data").string();
    o.assetsDir = dir_.path();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(runWindow(o, tinyApp()), 2);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    // The one line has to name both ways of playing without a window.
    EXPECT_NE(err.find("--headless"), std::string::npos) << err;
    EXPECT_NE(err.find("--demo"), std::string::npos) << err;
}

TEST_F(RunnerTest, ASignalEndsTheRunTheOrderlyWay) {
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        // An hour of game time would take minutes to play; the signal ends it at half a second.
        auto script = write("long.play", "tap 1 1\nwait 3600\ntap 2 2\n");
        Options o = headless(script, "sig" + std::to_string(signal));
        auto start = std::chrono::steady_clock::now();
        int code = runHeadless(o, [signal] { return std::unique_ptr<Application>(new Signalled_App(signal)); });
        // The shell convention for death by signal: 143 for SIGTERM (15) and 130 for SIGINT (2).
        EXPECT_EQ(code, 128 + signal);
        // A bound on real time, which fails if the run plays out the long wait and only then
        // reports the signal.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
        std::string trace = readAll(o.traceFile);
        EXPECT_NE(trace.find("stopped by a signal"), std::string::npos);
        EXPECT_EQ(trace.find("began 2 2"), std::string::npos);
        // The tap's store write was flushed on the way out.
        ASSERT_TRUE(fs::exists(fs::path(o.dataDir) / "store.kv"));
        EXPECT_NE(readAll(fs::path(o.dataDir) / "store.kv").find("taps"), std::string::npos);
    }
}

}  // namespace
}  // namespace snug::app
