/*
 * Runs the engine from a test, one frame at a time. Construction resets the engine and hands the
 * director a view and a frame interval; destruction shuts it down. Time moves only when a helper
 * calls the director's mainLoop, mostly through step(). Touches given in design units are
 * converted to pixels and queued, and keys are queued too, so they take effect when the next frame
 * runs. The director is shared, so two of these objects must not be alive together.
 */
#include "engine/testing/test_engine.h"

#include <cmath>

#include "engine/action.h"
#include "engine/app.h"
#include "engine/engine.h"
#include "engine/event.h"
#include "engine/log.h"

namespace snug::testing {

TestEngine::TestEngine() : TestEngine(TestEngineOptions{}) {}

TestEngine::TestEngine(const TestEngineOptions& options) : options_(options) {
    // The reset comes first, so the sink, view and interval set below land on the fresh engine.
    resetEngine();
    if (options_.quietLog) setLogSink([](std::string_view) {});
    Director* d = Director::getInstance();
    View* view = View::create("Snugglebrook (test)");
    view->setFrameSize(static_cast<float>(options_.windowWidth), static_cast<float>(options_.windowHeight));
    if (options_.designResolution) view->setDesignResolutionSize(640, 1136, ResolutionPolicy::EXACT_FIT);
    d->setOpenGLView(view);
    d->setAnimationInterval(options_.frameInterval);
}

TestEngine::~TestEngine() {
    shutdownEngine();
    // Cleared after the shutdown, so whatever the shutdown logs still goes to the sink chosen at
    // construction.
    setLogSink(nullptr);
}

void TestEngine::setWindowSize(int w, int h) {
    if (View* v = director()->getOpenGLView()) v->setFrameSize(static_cast<float>(w), static_cast<float>(h));
}

// Asked of the director each time, so a test that changes the animation interval also changes
// step() and advance().
double TestEngine::dt() const { return director()->getAnimationInterval(); }

void TestEngine::step(int frames) {
    for (int i = 0; i < frames; ++i) director()->mainLoop(dt());
}

void TestEngine::advance(double seconds) {
    // Written as a negation so that NaN is turned away along with zero and negative times.
    if (!(seconds > 0.0)) return;
    // Part frames round up: at 1/60 s, 0.02 s is 1.2 frames and runs 2. The small subtraction
    // absorbs rounding, so a quotient a hair above 90 stays 90 instead of becoming 91.
    step(static_cast<int>(std::ceil(seconds / dt() - 1e-9)));
}

void TestEngine::stepDt(double d) { director()->mainLoop(d); }

bool TestEngine::runUntil(const std::function<bool()>& done, double maxSeconds) {
    // Counted in frames like advance(), so float time never adds or drops a frame.
    long frames = maxSeconds > 0.0 ? static_cast<long>(std::ceil(maxSeconds / dt() - 1e-9)) : 0;
    for (long i = 0; i < frames; ++i) {
        if (done()) return true;
        // Once the director stops animating, the wait ends early as a failure, even with frames
        // left.
        if (!director()->isAnimating()) return false;
        step(1);
    }
    // The last frame may have met the condition, and with a zero or negative limit this is the
    // sole check.
    return done();
}

uint64_t TestEngine::frame() const { return director()->getTotalFrames(); }
double TestEngine::time() const { return director()->getGameTime(); }

void TestEngine::runScene(Scene* scene) {
    if (director()->getRunningScene()) director()->replaceScene(scene);
    else director()->runWithScene(scene);
    step(1);
}

Scene* TestEngine::runningScene() const { return director()->getRunningScene(); }

Vec2 TestEngine::designToPixels(Vec2 design) const {
    View* v = director()->getOpenGLView();
    // With no view set, the point passes through unconverted.
    return v ? v->designToView(design) : design;
}

void TestEngine::queuePx(TouchPhase phase, Vec2 px, int id) { director()->queueTouch(phase, id, px); }

void TestEngine::queueTouch(TouchPhase phase, Vec2 design, int id) { queuePx(phase, designToPixels(design), id); }

void TestEngine::touchDown(Vec2 p, int id) {
    queueTouch(TouchPhase::Began, p, id);
    step(1);
}
void TestEngine::touchMove(Vec2 p, int id) {
    queueTouch(TouchPhase::Moved, p, id);
    step(1);
}
void TestEngine::touchUp(Vec2 p, int id) {
    queueTouch(TouchPhase::Ended, p, id);
    step(1);
}
void TestEngine::touchCancel(Vec2 p, int id) {
    queueTouch(TouchPhase::Cancelled, p, id);
    step(1);
}
void TestEngine::touchDownPx(Vec2 px, int id) {
    queuePx(TouchPhase::Began, px, id);
    step(1);
}
void TestEngine::touchMovePx(Vec2 px, int id) {
    queuePx(TouchPhase::Moved, px, id);
    step(1);
}
void TestEngine::touchUpPx(Vec2 px, int id) {
    queuePx(TouchPhase::Ended, px, id);
    step(1);
}

void TestEngine::tap(Vec2 p) {
    // Both events are queued before the single step; touchDown followed by touchUp would spread
    // them over two frames.
    queueTouch(TouchPhase::Began, p);
    queueTouch(TouchPhase::Ended, p);
    step(1);
}

void TestEngine::tap(const Node* node) {
    if (!node) {
        // A null node runs no frame, so the clock stays where it was.
        log("testkit: tap(nullptr) ignored");
        return;
    }
    tap(node->getWorldBoundingBox().getCenter());
}

void TestEngine::drag(const std::vector<Vec2>& path, int framesPerSegment) {
    if (path.empty()) return;
    // A count below 1 would skip the moves altogether, leaving just the down and the up.
    if (framesPerSegment < 1) framesPerSegment = 1;
    touchDown(path.front());
    for (size_t i = 1; i < path.size(); ++i) {
        Vec2 a = path[i - 1], b = path[i];
        for (int k = 1; k <= framesPerSegment; ++k) {
            // The fraction ends at 1, so each segment finishes on its end point: from x=0 to x=100
            // in 4 frames, the moves land at 25, 50, 75 and 100.
            float f = static_cast<float>(k) / static_cast<float>(framesPerSegment);
            touchMove(a + (b - a) * f);
        }
    }
    touchUp(path.back());
}

void TestEngine::key(int code) {
    director()->queueKey(code, true);
    director()->queueKey(code, false);
    step(1);
}

void TestEngine::keyDown(int code) {
    director()->queueKey(code, true);
    step(1);
}

void TestEngine::keyUp(int code) {
    director()->queueKey(code, false);
    step(1);
}

void TestEngine::background() { app::enterBackground(); }
void TestEngine::foreground() { app::enterForeground(); }

void TestEngine::customEvent(const std::string& name, void* userData) {
    director()->getEventDispatcher()->dispatchCustomEvent(name, userData);
}

bool TestEngine::inputEnabled() const { return director()->getEventDispatcher()->isEnabled(); }

Node* TestEngine::findByName(std::string_view name) const {
    Scene* s = runningScene();
    if (!s) return nullptr;
    // The scene itself is tested before its descendants, so it wins when a child has the same
    // name.
    if (s->getName() == name) return s;
    return s->findDescendantByName(name);
}

Node* TestEngine::findByTag(int tag) const {
    Scene* s = runningScene();
    if (!s) return nullptr;
    if (s->getTag() == tag) return s;
    return s->findDescendantByTag(tag);
}

std::vector<PendingTimer> TestEngine::timers(const Node* node) const {
    return director()->getScheduler()->pendingTimers(node);
}

std::vector<std::string> TestEngine::timerKeys(const Node* node) const {
    std::vector<std::string> keys;
    for (const auto& t : timers(node)) keys.push_back(t.key);
    return keys;
}

// A null node counts as having no actions, so a failed find can be passed straight in.
size_t TestEngine::runningActions(const Node* node) const { return node ? node->getNumberOfRunningActions() : 0; }

Rect TestEngine::worldBox(const Node* node) const { return node ? node->getWorldBoundingBox() : Rect(); }

DrawList TestEngine::drawList() const {
    DrawList list;
    director()->buildDrawList(list);
    return list;
}

std::vector<std::string> TestEngine::sceneHistory() const {
    std::vector<std::string> names;
    // Names come from the trace, so scenes that have since been replaced are still listed.
    for (const auto& e : Trace::instance().ofKind("scene")) names.push_back(e.text("name"));
    return names;
}

}  // namespace snug::testing
