// The director: the scene stack, fade transitions, the view and the frame loop.
//
// Requests (run, replace, push, pop, replace-all) are applied at the start of the next frame, never
// inside the caller. One change at a time: a second request in the same frame, or any request while
// a transition runs, is dropped and logged. A pop with one scene on the stack is ignored and logged.
//
// Fade (replace or push), at its start: the dispatcher goes off; the outgoing scene gets
// onExitTransitionDidStart; the incoming scene enters and runs from this frame. During: both scenes
// run; neither gets input; the screen darkens to black over the first half showing the outgoing
// scene, then clears over the second half showing the incoming one. At its end, in order: the
// outgoing scene exits (and is destroyed by a replace, or stays paused on the stack under a push),
// the dispatcher goes on, the incoming scene gets onEnterTransitionDidFinish.
// The running scene during a transition is the incoming one.
//
// Plain push, pop and replace leave the dispatcher alone: the leaving scene gets
// onExitTransitionDidStart and onExit; the arriving or revealed one onEnter then
// onEnterTransitionDidFinish at once (a revealed scene resumes with its times kept).
//
// Frame phases, in order: 1 scene change, 2 input, 3 main-thread queue, 4 actions and the fade,
// 5 updates (engine then game), 6 timers, 7 transition end, 8 draw (only with a renderer attached).
// Objects removed during a phase are released after it; the autorelease pool drains at frame end.
//
// Trace: every change of the running scene records `scene` {"name": the scene's trace name (its main
// layer's class), "op": run|replace|push|pop|replace_all, "fade": seconds (0 when plain)}; the end
// of a fade records `transition_end` {"name"}; end() records `end`; every accepted request records
// `scene_request` {"op", "fade"} when it is made.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/event.h"
#include "engine/math.h"
#include "engine/node.h"
#include "engine/ref.h"
#include "engine/render.h"

namespace snug {

class ActionManager;
class EventDispatcher;
class Scheduler;

enum class ResolutionPolicy { EXACT_FIT, NO_BORDER, SHOW_ALL, FIXED_HEIGHT, FIXED_WIDTH };

// The window (or the headless frame): its pixel size and the design resolution.
class View : public Ref {
public:
    // A view with a title; the frame size defaults to 640x1136 pixels until the backend sets it.
    static View* create(const std::string& title);
    static View* createWithRect(const std::string& title, const Rect& rect);
    const std::string& getTitle() const { return title_; }
    // Pixel size of the frame; never 0x0 (a non-positive size is refused and logged).
    void setFrameSize(float width, float height);
    Size getFrameSize() const { return frame_; }
    // Only exact fit is supported: the design rect is stretched over the whole frame. Other policies
    // are logged and treated as exact fit.
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return design_; }
    bool hasDesignResolution() const { return hasDesign_; }
    // View pixels (origin top-left, y down) to design units, and back.
    Vec2 viewToDesign(Vec2 px) const;
    Vec2 designToView(Vec2 design) const;
    // Ignored headless; kept for the desktop window.
    void setFrameZoomFactor(float) {}

private:
    View() = default;
    std::string title_;
    Size frame_{640, 1136};
    Size design_{640, 1136};
    bool hasDesign_ = false;
};

// A fade to black and back, wrapped around the incoming scene. Hand it to replaceScene or pushScene:
//   director->replaceScene(TransitionFade::create(1.0f, Level_View::createScene()));
class TransitionFade : public Scene {
public:
    static TransitionFade* create(float seconds, Scene* scene);
    static TransitionFade* create(float seconds, Scene* scene, const Color3B& color);
    ~TransitionFade() override;
    Scene* getInScene() const { return inScene_; }
    float getDuration() const { return duration_; }

private:
    TransitionFade() = default;
    Scene* inScene_ = nullptr;
    float duration_ = 0.0f;
};

class Director {
public:
    // The process-wide director (rebuilt by resetEngine()).
    static Director* getInstance();
    // The director if one exists, without creating it (destructors use this).
    static Director* existingInstance();

    // ----- scene stack ---------------------------------------------------------------------------
    // Every request applies at the start of the next frame. A TransitionFade argument fades.
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    // Every covered scene is destroyed; the new scene becomes the only one.
    void replaceAllScenes(Scene* scene);
    // The same requests with an explicit fade length (seconds; <= 0 means plain).
    void replaceSceneWithFade(Scene* scene, float seconds);
    void pushSceneWithFade(Scene* scene, float seconds);

    // The top of the stack (the incoming scene during a transition), or nullptr.
    Scene* getRunningScene() const;
    // The scene leaving in a running fade, or nullptr.
    Scene* getOutgoingScene() const;
    bool isTransitionRunning() const { return transition_.active; }
    // Fade progress 0..1, or 0 without a transition.
    double getTransitionProgress() const;
    size_t getStackDepth() const { return stack_.size(); }
    const std::vector<Scene*>& getSceneStack() const { return stack_; }
    // Whether a request waits for the next frame.
    bool hasPendingRequest() const { return pending_.kind != RequestKind::None; }
    // The list the next frame would draw, before it runs: the running scene's, or before the first
    // frame the one the pending run starts with (drawn as it stands, not yet entered).
    void buildNextDrawList(DrawList& list);

    // ----- view and sizes ------------------------------------------------------------------------
    View* getOpenGLView() const { return view_; }
    View* getView() const { return view_; }
    void setOpenGLView(View* view);
    void setView(View* view) { setOpenGLView(view); }
    // The frame size (pixels) until a design resolution is set, then the design size.
    Size getWinSize() const;
    // Exact fit shows the whole design rect.
    Size getVisibleSize() const { return getWinSize(); }
    Vec2 getVisibleOrigin() const { return Vec2::ZERO; }
    Size getDesignSize() const;
    Size getFrameSize() const;
    // Seconds per frame (default 1/60).
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return interval_; }
    void setDisplayStats(bool on) { stats_ = on; }
    bool isDisplayStats() const { return stats_; }

    // ----- loop ----------------------------------------------------------------------------------
    // Run one frame with exactly `dt` seconds (the test kit and headless runner).
    void mainLoop(double dt);
    // Run one frame from a measured wall-clock dt: capped at 0.25 s, and one interval right after
    // startAnimation() (no catch-up after the background).
    void mainLoopMeasured(double wallDt);
    // A stopped loop runs no frames.
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return animating_; }
    // End the application: the loop stops after this frame; traced.
    void end();
    bool isEnding() const { return ending_; }
    // Frames run so far (the first frame is 1), and game time (seconds).
    uint64_t getTotalFrames() const { return frame_; }
    double getGameTime() const { return gameTime_; }
    // dt of the frame being run (or the last one).
    double getDeltaTime() const { return dt_; }
    // The phase being run (0 outside a frame).
    int getCurrentPhase() const { return phase_; }

    // ----- drawing -------------------------------------------------------------------------------
    // Attach the backend's renderer (not owned); nullptr detaches. Phase 8 runs only with one.
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* getRenderer() const { return renderer_; }
    // Build what the screen shows now (scenes and the fade) into `list`.
    void buildDrawList(DrawList& list);

    // ----- subsystems ----------------------------------------------------------------------------
    EventDispatcher* getEventDispatcher() const { return dispatcher_.get(); }
    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actions_.get(); }

    // Module-wide per-frame work run at the start of the update phase, before node updates, in
    // registration order (audio ends one-shots here). resetEngine() registers the modules' hooks.
    void addEngineUpdateHook(std::function<void(double dt)> hook);
    // Module-wide work run once a destroyed scene has been freed (after the phase that destroyed
    // it), in registration order: caches let go of what only that scene used.
    void addSceneReleasedHook(std::function<void()> hook);

    // Input as the platform delivers it (view pixels), queued and dispatched in phase 2.
    void queueTouch(TouchPhase phase, int id, Vec2 viewPixels);
    void queueKey(int keyCode, bool pressed);

    // A fresh counter value for node arrival (z ties).
    uint64_t nextArrival() { return ++arrival_; }

    // Rebuild from scratch (resetEngine calls this).
    static void reset();
    ~Director();

private:
    Director();
    enum class RequestKind { None, Run, Replace, Push, Pop, ReplaceAll };
    struct Request {
        RequestKind kind = RequestKind::None;
        Scene* scene = nullptr;  // retained while pending
        double fade = 0.0;
    };
    struct Transition {
        bool active = false;
        bool push = false;
        Scene* outgoing = nullptr;
        Scene* incoming = nullptr;
        double elapsed = 0.0;
        double duration = 0.0;
        Color3B color = Color3B::BLACK;
        RequestKind op = RequestKind::None;
        bool previewed = false;  // what the incoming scene will show has been handed over
    };
    struct InputEvent {
        bool key;
        TouchPhase phase;
        int id;
        Vec2 px;
        int code;
        bool pressed;
    };
    void request(RequestKind kind, Scene* scene, double fade);
    void applyRequest();
    void startFade(const Request& r);
    void finishTransition();
    void enterScene(Scene* s);
    void exitScene(Scene* s, bool destroy);
    void traceScene(RequestKind op, double fade);
    void dispatchInput();
    void endPhase();
    void teardown();

    std::vector<Scene*> stack_;
    Request pending_;
    Transition transition_;
    View* view_ = nullptr;
    Renderer* renderer_ = nullptr;
    DrawList frameList_;  // the draw phase's list, reused from frame to frame
    DrawList previewList_;  // what a fade's incoming scene will show
    double interval_ = 1.0 / 60.0;
    bool stats_ = false;
    bool animating_ = true;
    bool restarted_ = false;
    bool ending_ = false;
    uint64_t frame_ = 0;
    double gameTime_ = 0.0;
    double dt_ = 0.0;
    int phase_ = 0;
    uint64_t arrival_ = 0;
    uint64_t requestFrame_ = 0;
    std::deque<InputEvent> input_;
    std::vector<std::function<void(double)>> engineHooks_;
    std::vector<std::function<void()>> sceneReleasedHooks_;
    bool sceneReleased_ = false;  // a scene was destroyed in the current phase
    std::unique_ptr<EventDispatcher> dispatcher_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actions_;
};

}  // namespace snug
