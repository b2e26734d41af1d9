// The test harness: a fresh engine on a manual clock with synthetic input.
//
//   snug::testing::TestEngine engine;          // resets the engine; window 640x1136 pixels
//   engine.runScene(Main_Screen::createScene()); // runWithScene + one frame (the scene enters)
//   engine.tap({320, 568});                    // down and up at a design point, dispatched in one frame
//   engine.advance(1.5);                       // ceil(1.5 / dt − 1e-9) frames
//   EXPECT_EQ(engine.trace().count("scene"), 1u);
//
// Every input helper goes through the real view conversion and the dispatcher: it queues the
// platform events and runs exactly one frame (they are dispatched in that frame's input phase),
// except drag, which runs one frame per step of its path.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/director.h"
#include "engine/math.h"
#include "engine/node.h"
#include "engine/scheduler.h"
#include "engine/trace.h"

namespace snug::testing {

struct TestEngineOptions {
    int windowWidth = 640;    // pixels
    int windowHeight = 1136;  // pixels
    double frameInterval = 1.0 / 60.0;
    // Set the 640x1136 exact-fit design resolution (what the game's launch does).
    bool designResolution = true;
    // Silence the log sink (lines still reach the trace).
    bool quietLog = true;
};

class TestEngine {
public:
    TestEngine();
    explicit TestEngine(const TestEngineOptions& options);
    // Tears the engine down (every scene freed) so nothing leaks into the next test.
    ~TestEngine();
    TestEngine(const TestEngine&) = delete;
    TestEngine& operator=(const TestEngine&) = delete;

    Director* director() const { return Director::getInstance(); }
    // Resize the window (pixels); the design resolution stays.
    void setWindowSize(int width, int height);
    double dt() const;

    // ----- clock ---------------------------------------------------------------------------------
    // Run `frames` frames at the frame interval.
    void step(int frames = 1);
    // Run ceil(seconds / dt − 1e-9) frames.
    void advance(double seconds);
    // Run one frame of `dt` seconds (long or short frames).
    void stepDt(double dt);
    // Step frames until `done()` holds (checked before each frame), at most
    // ceil(maxSeconds / dt − 1e-9) frames; true when it held.
    bool runUntil(const std::function<bool()>& done, double maxSeconds);
    uint64_t frame() const;
    double time() const;

    // ----- scenes --------------------------------------------------------------------------------
    // runWithScene (or replace when one runs) and one frame, so the scene has entered.
    void runScene(Scene* scene);
    Scene* runningScene() const;

    // ----- touches: design units -----------------------------------------------------------------
    void touchDown(Vec2 design, int id = 0);
    void touchMove(Vec2 design, int id = 0);
    void touchUp(Vec2 design, int id = 0);
    void touchCancel(Vec2 design, int id = 0);
    // Down and up at one point, dispatched in one frame.
    void tap(Vec2 design);
    // Tap the centre of the node's world bounding box.
    void tap(const Node* node);
    // Down at the first point, one move per frame through the rest, up at the last.
    // `framesPerSegment` moves are interpolated along each segment.
    void drag(const std::vector<Vec2>& path, int framesPerSegment = 1);
    // ----- touches: view pixels (origin top-left) ------------------------------------------------
    void touchDownPx(Vec2 px, int id = 0);
    void touchMovePx(Vec2 px, int id = 0);
    void touchUpPx(Vec2 px, int id = 0);
    // The pixel where a design point lies on this window.
    Vec2 designToPixels(Vec2 design) const;
    // Queue without running a frame (to pack several events into one frame).
    void queueTouch(TouchPhase phase, Vec2 design, int id = 0);

    // ----- keys, lifecycle, events ---------------------------------------------------------------
    // Press and release in one frame.
    void key(int keyCode);
    void back() { key(kKeyBack); }
    void keyDown(int keyCode);
    void keyUp(int keyCode);
    // The application's background / foreground sequences (no frame is run).
    void background();
    void foreground();
    // Dispatch a named custom event now.
    void customEvent(const std::string& name, void* userData = nullptr);
    bool inputEnabled() const;

    // ----- finding and inspecting ----------------------------------------------------------------
    // Search the running scene (depth first, child order); nullptr when absent.
    Node* findByName(std::string_view name) const;
    Node* findByTag(int tag) const;
    template <class T>
    T* find() const {
        Scene* s = runningScene();
        if (!s) return nullptr;
        if (auto* t = dynamic_cast<T*>(s)) return t;
        return s->findDescendant<T>();
    }
    template <class T>
    std::vector<T*> findAll() const {
        Scene* s = runningScene();
        return s ? s->findDescendants<T>() : std::vector<T*>{};
    }
    // Pending timers of a node with their remaining time.
    std::vector<PendingTimer> timers(const Node* node) const;
    std::vector<std::string> timerKeys(const Node* node) const;
    size_t runningActions(const Node* node) const;
    Rect worldBox(const Node* node) const;
    // What the screen would show now.
    DrawList drawList() const;

    // ----- trace ---------------------------------------------------------------------------------
    Trace& trace() const { return Trace::instance(); }
    std::vector<TraceEvent> traceOf(std::string_view kind) const { return Trace::instance().ofKind(kind); }
    // The trace names of the `scene` events so far.
    std::vector<std::string> sceneHistory() const;

private:
    void queuePx(TouchPhase phase, Vec2 px, int id);
    TestEngineOptions options_;
};

}  // namespace snug::testing
