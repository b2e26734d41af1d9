/*
 * Runs the frame loop, keeps the stack of scenes and turns window pixels into design coordinates.
 * Scene changes are only recorded when asked for, in `pending_`; the first phase of the next
 * `mainLoop` applies them, so the stack does not change under a scene's own callbacks. A change
 * with a fade goes on in `transition_`: time is added in phase 4, the end is checked in phase 7,
 * and drawing reads it in phase 8. The stack, the pending request and the transition each account
 * for the scene references they hold, and destroyed scenes go through the deferred pool drained
 * between phases.
 */
#include "engine/director.h"

#include <algorithm>
#include <cmath>

#include "engine/action.h"
#include "engine/app.h"
#include "engine/engine.h"
#include "engine/event.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/scheduler.h"
#include "engine/trace.h"

namespace snug {

namespace {
Director* g_director = nullptr;
constexpr double kMaxMeasuredDt = 0.25;
constexpr Size kDefaultDesign{640, 1136};

// Indexed by the numeric value of `RequestKind`, so a new kind needs both a name here and a wider
// bound.
const char* opName(int kind) {
    static const char* names[] = {"none", "run", "replace", "push", "pop", "replace_all"};
    return (kind >= 0 && kind < 6) ? names[kind] : "?";
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// View
// ---------------------------------------------------------------------------------------------
View* View::create(const std::string& title) {
    // The view comes back autoreleased: whoever keeps it past the pool's next drain must retain
    // it, as `setOpenGLView` does.
    auto* v = new View();
    v->title_ = title;
    v->autorelease();
    return v;
}

// Only the size of `rect` is used; its origin is ignored, and a size that is not positive leaves
// the default frame.
View* View::createWithRect(const std::string& title, const Rect& rect) {
    View* v = create(title);
    v->setFrameSize(rect.size.width, rect.size.height);
    return v;
}

// Both conversions below divide or multiply by the frame size, so it must stay positive. The
// negated test refuses NaN as well as zero and negative sizes.
void View::setFrameSize(float w, float h) {
    if (!(w > 0.0f && h > 0.0f)) {
        log("view: frame size %gx%g refused (kept %gx%g)", w, h, frame_.width, frame_.height);
        return;
    }
    frame_ = {w, h};
}

// Each axis is scaled on its own, whatever policy is passed; another policy is logged and the size
// still taken.
void View::setDesignResolutionSize(float w, float h, ResolutionPolicy policy) {
    if (!(w > 0.0f && h > 0.0f)) {
        log("view: design resolution %gx%g refused", w, h);
        return;
    }
    if (policy != ResolutionPolicy::EXACT_FIT) log("view: only exact fit is supported; using it");
    design_ = {w, h};
    hasDesign_ = true;
}

// Window pixels count down from the top, design units up from the bottom, hence the flip in y.
// With a 640x1136 design in a 320x568 frame, pixel (160, 142) gives x = 160 * 640 / 320 = 320 and
// y = 1136 - 142 * 1136 / 568 = 852. Without a design size the frame's own size is used, leaving
// only the flip.
Vec2 View::viewToDesign(Vec2 px) const {
    Size d = hasDesign_ ? design_ : frame_;
    return {px.x * d.width / frame_.width, d.height - px.y * d.height / frame_.height};
}

// The inverse of `viewToDesign`: in the same 320x568 frame, (320, 852) goes back to pixel (160,
// 142).
Vec2 View::designToView(Vec2 p) const {
    Size d = hasDesign_ ? design_ : frame_;
    return {p.x * frame_.width / d.width, (d.height - p.y) * frame_.height / d.height};
}

// ---------------------------------------------------------------------------------------------
// TransitionFade
// ---------------------------------------------------------------------------------------------
TransitionFade* TransitionFade::create(float seconds, Scene* scene) { return create(seconds, scene, Color3B::BLACK); }

// A carrier for a scene and a duration: `request` takes both out and the fade object itself never
// enters the stack. It holds its own reference to the scene until destroyed, so the scene survives
// until `request` has retained it.
TransitionFade* TransitionFade::create(float seconds, Scene* scene, const Color3B& color) {
    auto* t = new TransitionFade();
    t->init();
    t->duration_ = seconds;
    t->inScene_ = scene;
    t->setColor(color);
    if (scene) scene->retain();
    else log("director: fade transition without a scene");
    t->autorelease();
    return t;
}

TransitionFade::~TransitionFade() {
    if (inScene_) inScene_->release();
}

// ---------------------------------------------------------------------------------------------
// Instance
// ---------------------------------------------------------------------------------------------
Director* Director::getInstance() {
    // The pointer is set before the modules are connected, so a `getInstance` call made while
    // connecting finds this director and does not create a second one.
    if (!g_director) {
        g_director = new Director();
        detail::connectModules(*g_director);
    }
    return g_director;
}

// Unlike `getInstance` this never creates a director: it gives null before the first use and once
// `reset` has cleared the pointer.
Director* Director::existingInstance() { return g_director; }

Director::Director()
    : dispatcher_(std::make_unique<EventDispatcher>()),
      scheduler_(std::make_unique<Scheduler>()),
      actions_(std::make_unique<ActionManager>()) {}

// Only the view is released here. Scene references are given up in `teardown`, which therefore has
// to run before the delete.
Director::~Director() {
    if (view_) view_->release();
}

void Director::reset() {
    if (g_director) {
        g_director->teardown();
        Director* d = g_director;
        // Nodes freed from here on (held by leftover closures) must not reach the managers.
        g_director = nullptr;
        delete d;
    }
    pool::drainAll();
}

// Ends every scene without applying requests or finishing a fade. All scenes are exited and
// cleaned up before the first is released, and the managers are cleared only after that, while
// nodes can still reach them.
void Director::teardown() {
    if (pending_.scene) pending_.scene->release();
    pending_ = {};
    std::vector<Scene*> scenes = stack_;
    stack_.clear();
    // A replaced scene that is fading out is no longer on the stack, so it is added by hand. A
    // pushed-over one still is, and adding it again would release it twice.
    if (transition_.active && !transition_.push && transition_.outgoing) scenes.push_back(transition_.outgoing);
    transition_ = {};
    for (Scene* s : scenes) {
        if (s->isEntered()) s->onExit();
        s->cleanup();
    }
    for (Scene* s : scenes) s->release();
    input_.clear();
    pool::drainAll();
    actions_->clear();
    scheduler_->clear();
    dispatcher_->clear();
    // Drained again for whatever clearing the managers has put in the pools.
    pool::drainAll();
}

// ---------------------------------------------------------------------------------------------
// Requests
// ---------------------------------------------------------------------------------------------
void Director::runWithScene(Scene* s) { request(RequestKind::Run, s, 0.0); }
void Director::replaceScene(Scene* s) { request(RequestKind::Replace, s, 0.0); }
void Director::pushScene(Scene* s) { request(RequestKind::Push, s, 0.0); }
void Director::popScene() { request(RequestKind::Pop, nullptr, 0.0); }
void Director::replaceAllScenes(Scene* s) { request(RequestKind::ReplaceAll, s, 0.0); }
void Director::replaceSceneWithFade(Scene* s, float seconds) { request(RequestKind::Replace, s, seconds); }
void Director::pushSceneWithFade(Scene* s, float seconds) { request(RequestKind::Push, s, seconds); }

// Checks a scene change and stores it for the next `applyRequest`. At most one request waits at a
// time, and none is accepted during a fade. A refused scene is not retained, so its lifetime stays
// with the caller.
void Director::request(RequestKind kind, Scene* scene, double fade) {
    if (auto* tf = dynamic_cast<TransitionFade*>(scene)) {
        fade = tf->getDuration();
        scene = tf->getInScene();
    }
    if (kind != RequestKind::Pop && !scene) {
        log("director: %s without a scene (ignored)", opName(static_cast<int>(kind)));
        return;
    }
    if (transition_.active) {
        log("director: %s during a transition (dropped)", opName(static_cast<int>(kind)));
        return;
    }
    if (pending_.kind != RequestKind::None) {
        log("director: second scene request before the first applied: %s (dropped)", opName(static_cast<int>(kind)));
        return;
    }
    // A scene may be on the stack only once: a second entry would be entered, exited and released
    // twice.
    if (scene && (scene->getParent() || std::find(stack_.begin(), stack_.end(), scene) != stack_.end())) {
        log("director: %s of a scene already shown or parented (dropped)", opName(static_cast<int>(kind)));
        return;
    }
    // The last scene cannot be popped, since the loop would have nothing to enter in its place.
    if (kind == RequestKind::Pop && stack_.size() <= 1) {
        log("director: pop with %zu scene(s) on the stack (ignored)", stack_.size());
        return;
    }
    if (kind == RequestKind::Run && !stack_.empty()) {
        log("director: runWithScene while a scene runs (treated as replace)");
        kind = RequestKind::Replace;
    }
    // Replacing or pushing reads `stack_.back()`, which an empty stack does not have, so these
    // become Run. Run shows its scene at once, even when a fade was asked for.
    if (kind != RequestKind::Run && kind != RequestKind::Pop && stack_.empty()) kind = RequestKind::Run;
    // This reference belongs to `pending_` until `applyRequest` or `teardown` gives it up; without
    // it an autoreleased scene could be gone before the next frame.
    if (scene) scene->retain();
    // Negative and NaN fades become 0, which means an immediate change.
    pending_ = {kind, scene, fade > 0.0 ? fade : 0.0};
    Trace::instance().record("scene_request", {{"op", opName(static_cast<int>(kind))}, {"fade", pending_.fade}});
}

// Without a fade both callbacks come together; with one, `startFade` sends the first and
// `finishTransition` the second.
void Director::enterScene(Scene* s) {
    s->onEnter();
    s->onEnterTransitionDidFinish();
}

// With `destroy` false the scene is only covered: it keeps its state and its stack reference,
// ready to be entered again by a pop. With true, the stack's reference passes to the deferred
// pool, so the caller must take the scene off the stack or overwrite its slot.
void Director::exitScene(Scene* s, bool destroy) {
    s->onExitTransitionDidStart();
    if (s->isEntered()) s->onExit();
    if (destroy) {
        s->cleanup();
        s->releaseLater();
        sceneReleased_ = true;
    }
}

// Names the scene now on top, so call it after the stack has changed.
void Director::traceScene(RequestKind op, double fade) {
    Scene* s = getRunningScene();
    Trace::instance().record("scene", {{"name", s ? s->traceName() : std::string()},
                                       {"op", opName(static_cast<int>(op))},
                                       {"fade", fade}});
}

void Director::applyRequest() {
    if (pending_.kind == RequestKind::None) return;
    Request r = pending_;
    // Cleared before any scene callback runs, so a request made in `onEnter` is stored for the
    // next frame instead of being dropped as a second one.
    pending_ = {};
    RefPtr<Scene> hold(r.scene);
    if (r.scene) r.scene->release();  // the pending reference; `hold` keeps it for this call

    switch (r.kind) {
        case RequestKind::Run:
            r.scene->retain();
            stack_.push_back(r.scene);
            traceScene(r.kind, 0.0);
            enterScene(r.scene);
            break;
        case RequestKind::Push:
            if (r.fade > 0.0) {
                startFade(r);
                break;
            }
            exitScene(stack_.back(), false);
            r.scene->retain();
            stack_.push_back(r.scene);
            traceScene(r.kind, 0.0);
            enterScene(r.scene);
            break;
        case RequestKind::Pop: {
            if (stack_.size() <= 1) break;
            Scene* top = stack_.back();
            stack_.pop_back();
            exitScene(top, true);
            traceScene(r.kind, 0.0);
            enterScene(stack_.back());
            break;
        }
        case RequestKind::ReplaceAll:
            // Covered scenes are destroyed first (they are not running: no exit needed); then the
            // running one is replaced as by Replace.
            while (stack_.size() > 1) {
                Scene* covered = stack_.front();
                stack_.erase(stack_.begin());
                covered->cleanup();
                covered->releaseLater();
                sceneReleased_ = true;
            }
            [[fallthrough]];
        case RequestKind::Replace:
            if (r.fade > 0.0) {
                startFade(r);
                break;
            }
            exitScene(stack_.back(), true);
            r.scene->retain();
            stack_.back() = r.scene;
            traceScene(r.kind, 0.0);
            enterScene(r.scene);
            break;
        case RequestKind::None:
            break;
    }
}

// Starts a fade with both scenes alive: the incoming one is already on top of the stack and
// entered, while the outgoing one is still entered until `finishTransition`. Input stays disabled
// for the whole fade.
void Director::startFade(const Request& r) {
    Scene* outgoing = stack_.back();
    bool push = r.kind == RequestKind::Push;
    dispatcher_->setEnabled(false);
    outgoing->onExitTransitionDidStart();
    r.scene->retain();
    if (push) stack_.push_back(r.scene);
    else stack_.back() = r.scene;  // the stack's reference to `outgoing` moves to the transition
    // Set before `onEnter`, so a scene change requested there counts as made during a transition
    // and is dropped.
    transition_ = {true, push, outgoing, r.scene, 0.0, r.fade, Color3B::BLACK, r.kind};
    traceScene(r.kind, r.fade);
    r.scene->onEnter();
}

// Works on a copy and clears `transition_` first, so the callbacks below may request the next
// scene. A pushed-over scene exits but is kept; a replaced one is destroyed through the reference
// the transition took over.
void Director::finishTransition() {
    Transition t = transition_;
    transition_ = {};
    if (t.outgoing->isEntered()) t.outgoing->onExit();
    if (!t.push) {
        t.outgoing->cleanup();
        t.outgoing->releaseLater();
        sceneReleased_ = true;
    }
    dispatcher_->setEnabled(true);
    Trace::instance().record("transition_end", {{"name", t.incoming->traceName()}});
    t.incoming->onEnterTransitionDidFinish();
}

Scene* Director::getRunningScene() const { return stack_.empty() ? nullptr : stack_.back(); }

Scene* Director::getOutgoingScene() const { return transition_.active ? transition_.outgoing : nullptr; }

double Director::getTransitionProgress() const {
    if (!transition_.active || transition_.duration <= 0.0) return 0.0;
    return std::clamp(transition_.elapsed / transition_.duration, 0.0, 1.0);
}

// ---------------------------------------------------------------------------------------------
// View and sizes
// ---------------------------------------------------------------------------------------------
void Director::setOpenGLView(View* view) {
    if (view == view_) return;
    if (view) view->retain();
    if (view_) view_->release();
    view_ = view;
}

// Falls back to the frame size when the view has no design size, where `getDesignSize` falls back
// to 640x1136.
Size Director::getWinSize() const {
    if (!view_) return kDefaultDesign;
    return view_->hasDesignResolution() ? view_->getDesignResolutionSize() : view_->getFrameSize();
}

Size Director::getDesignSize() const {
    if (view_ && view_->hasDesignResolution()) return view_->getDesignResolutionSize();
    return kDefaultDesign;
}

Size Director::getFrameSize() const { return view_ ? view_->getFrameSize() : kDefaultDesign; }

void Director::setAnimationInterval(double seconds) {
    if (!(seconds > 0.0)) {
        log("director: frame interval %g refused", seconds);
        return;
    }
    interval_ = seconds;
}

// ---------------------------------------------------------------------------------------------
// Loop
// ---------------------------------------------------------------------------------------------
void Director::stopAnimation() { animating_ = false; }

// Does nothing while already running or after `end`. The restart flag makes the next measured
// frame use the nominal interval, so the time spent paused does not reach the game.
void Director::startAnimation() {
    if (animating_ || ending_) return;
    animating_ = true;
    restarted_ = true;
}

// The current frame still runs to its end; `mainLoop` stops the animation as its last step.
void Director::end() {
    if (ending_) return;  // asked once is enough: one trace line
    Trace::instance().record("end", {});
    ending_ = true;
}

void Director::mainLoopMeasured(double wallDt) {
    if (!animating_) return;
    // A zero, negative or NaN measurement also falls back to the nominal interval.
    double dt = restarted_ || !(wallDt > 0.0) ? interval_ : std::min(wallDt, kMaxMeasuredDt);
    restarted_ = false;
    mainLoop(dt);
}

// Runs between phases, so objects released later in one phase are let go before the next. The
// hooks follow the drain and run once however many scenes were released in the phase.
void Director::endPhase() {
    pool::drainDeferred();
    if (!sceneReleased_) return;
    sceneReleased_ = false;
    for (size_t i = 0; i < sceneReleasedHooks_.size(); ++i) sceneReleasedHooks_[i]();
}

void Director::mainLoop(double dt) {
    if (!animating_) return;
    // Files written off the frame land at this fixed point, still on the clock of the frame that
    // asked for them, so the trace does not depend on how quick the disk was.
    settlePendingWrites();
    // Zero is a valid step, a frame in which no time passes; only negative and NaN values are
    // replaced.
    if (!(dt >= 0.0)) dt = interval_;
    ++frame_;
    dt_ = dt;
    gameTime_ += dt;
    Trace::instance().setClock(frame_, gameTime_);

    phase_ = 1;
    applyRequest();
    endPhase();
    phase_ = 2;
    dispatchInput();
    endPhase();
    phase_ = 3;
    mainthread::drain();
    endPhase();
    phase_ = 4;
    actions_->update(dt, frame_);
    // A fade begun in phase 1 already gains this frame's time, so its first drawn frame is not at
    // progress 0 unless `dt` is 0.
    if (transition_.active) transition_.elapsed += dt;
    endPhase();
    phase_ = 5;
    for (size_t i = 0; i < engineHooks_.size(); ++i) engineHooks_[i](dt);
    scheduler_->runUpdates(dt, frame_);
    endPhase();
    phase_ = 6;
    scheduler_->runTimers(dt, frame_);
    endPhase();
    phase_ = 7;
    // The tolerance absorbs rounding: ten steps of 0.1 add up to slightly less than 1.0. Ending
    // before the draw phase means this frame shows the incoming scene with no colour over it.
    if (transition_.active && transition_.elapsed >= transition_.duration - kTimeEpsilon) finishTransition();
    endPhase();
    phase_ = 8;
    if (renderer_) {
        buildDrawList(frameList_);
        renderer_->render(frameList_);
        frameList_.clear();  // keeps its capacity: the next frame appends without growing again
    }
    phase_ = 0;
    pool::drainDeferred();
    pool::drainAutorelease();
    if (ending_) animating_ = false;
}

void Director::addEngineUpdateHook(std::function<void(double)> hook) {
    if (hook) engineHooks_.push_back(std::move(hook));
}

void Director::addSceneReleasedHook(std::function<void()> hook) {
    if (hook) sceneReleasedHooks_.push_back(std::move(hook));
}

void Director::queueTouch(TouchPhase phase, int id, Vec2 px) { input_.push_back({false, phase, id, px, 0, false}); }

void Director::queueKey(int code, bool pressed) { input_.push_back({true, TouchPhase::Began, 0, {}, code, pressed}); }

void Director::dispatchInput() {
    if (input_.empty()) return;  // the common frame; a deque allocates even when empty
    std::deque<InputEvent> now;
    // Handlers may queue more input; taking the whole queue first leaves those events for the next
    // frame and keeps this loop's container unchanged.
    now.swap(input_);
    for (const InputEvent& e : now) {
        if (e.key) {
            if (e.pressed) dispatcher_->keyPressed(e.code);
            else dispatcher_->keyReleased(e.code);
            continue;
        }
        // Without a view, pixels count as units of the default design and only y is flipped.
        Vec2 design = view_ ? view_->viewToDesign(e.px) : Vec2(e.px.x, kDefaultDesign.height - e.px.y);
        switch (e.phase) {
            case TouchPhase::Began: dispatcher_->touchBegan(e.id, design, e.px); break;
            case TouchPhase::Moved: dispatcher_->touchMoved(e.id, design, e.px); break;
            case TouchPhase::Ended: dispatcher_->touchEnded(e.id, design, e.px); break;
            case TouchPhase::Cancelled: dispatcher_->touchCancelled(e.id, design, e.px); break;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------
void Director::buildNextDrawList(DrawList& list) {
    // Before the first scene is applied there is nothing running to draw, so the waiting Run scene
    // is visited directly, without being entered or put on the stack.
    if (getRunningScene() || pending_.kind != RequestKind::Run || !pending_.scene) {
        buildDrawList(list);
        return;
    }
    DrawState root;
    pending_.scene->visit(list, Affine::identity(), root);
}

void Director::buildDrawList(DrawList& list) {
    DrawState root;
    if (!transition_.active) {
        if (Scene* s = getRunningScene()) s->visit(list, Affine::identity(), root);
        return;
    }
    // The fade: darken over the outgoing scene for the first half, clear over the incoming one.
    double p = getTransitionProgress();
    // Done at most once per fade, and only in the first half: from the midpoint on the incoming
    // scene is drawn anyway.
    if (p < 0.5 && !transition_.previewed && hasShowsSoonHook()) {
        // Drawing changes no state: the incoming scene's list now names the images it shows first.
        transition_.previewed = true;
        previewList_.clear();
        transition_.incoming->visit(previewList_, Affine::identity(), root);
        showsSoon(previewList_);
    }
    Scene* shown = p < 0.5 ? transition_.outgoing : transition_.incoming;
    // Opacity rises to full at the midpoint, where the scenes swap unseen, then falls. Progress
    // 0.25 gives 0.5 over the outgoing scene and 0.75 gives 0.5 over the incoming one, both
    // rounded to 128 of 255.
    double alpha = p < 0.5 ? p * 2.0 : (1.0 - p) * 2.0;
    shown->visit(list, Affine::identity(), root);
    Size d = getDesignSize();
    uint8_t a = static_cast<uint8_t>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255.0));
    list.addSolidRect(Rect(0, 0, d.width, d.height), Affine::identity(), Color4B(transition_.color, a));
}

}  // namespace snug
