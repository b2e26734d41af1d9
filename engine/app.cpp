/*
 * Forwards platform lifecycle calls to the registered application and keeps a queue of functions
 * for the main thread. The constructor registers the object in g_app, which launch requires and
 * the background and foreground steps can do without. Posting threads and drain meet at one mutex
 * that guards the queue.
 */
#include "engine/app.h"

#include <deque>
#include <mutex>

#include "engine/director.h"
#include "engine/event.h"
#include "engine/log.h"
#include "engine/trace.h"

namespace snug {

namespace {
Application* g_app = nullptr;

struct Hooks {
    std::function<void()> pauseAudio;
    std::function<void()> resumeAudio;
};
Hooks& hooks() {
    static Hooks h;
    return h;
}

std::mutex& queueMutex() {
    static std::mutex m;
    return m;
}
std::deque<std::function<void()>>& queue() {
    static std::deque<std::function<void()>> q;
    return q;
}
}  // namespace

Application::Application() {
    if (g_app) log("app: a second application object replaces the first");
    g_app = this;
}

Application::~Application() {
    // An application that was already replaced must not unregister its successor, so only the
    // current one clears the pointer.
    if (g_app == this) g_app = nullptr;
}

Application* Application::getInstance() { return g_app; }

bool Application::openURL(const std::string& url) { return app::openURL(url); }

namespace app {

bool launch() {
    if (!g_app) {
        log("app: launch without an application");
        return false;
    }
    g_app->initGLContextAttrs();
    bool ok = g_app->applicationDidFinishLaunching();
    if (!ok) log("app: launch refused");
    return ok;
}

void enterBackground() {
    if (g_app) g_app->applicationDidEnterBackground();
    if (hooks().pauseAudio) hooks().pauseAudio();
    Director::getInstance()->getEventDispatcher()->cancelClaimedTouches();
}

void enterForeground() {
    if (hooks().resumeAudio) hooks().resumeAudio();
    if (g_app) g_app->applicationWillEnterForeground();
    Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(kEventComeToForeground);
}

void setAudioLifecycleHooks(std::function<void()> pauseAll, std::function<void()> resumeAll) {
    hooks().pauseAudio = std::move(pauseAll);
    hooks().resumeAudio = std::move(resumeAll);
}

void endApplication() { Director::getInstance()->end(); }

}  // namespace app

void runOnMainThread(std::function<void()> fn) {
    if (!fn) return;
    std::lock_guard lock(queueMutex());
    queue().push_back(std::move(fn));
}

namespace mainthread {
void drain() {
    {
        // The common frame has nothing posted; a deque allocates even when empty, so look first.
        std::lock_guard lock(queueMutex());
        if (queue().empty()) return;
    }
    std::deque<std::function<void()>> now;
    {
        std::lock_guard lock(queueMutex());
        // Swapping takes the whole batch in one step, so the functions run with the mutex free. A
        // function may then post again without deadlocking on the non-recursive mutex, and its
        // post lands in the emptied queue for the next drain.
        now.swap(queue());
    }
    for (auto& fn : now) fn();
}

size_t pending() {
    std::lock_guard lock(queueMutex());
    return queue().size();
}

void clear() {
    // Declared before the lock so that it is destroyed after the unlock: destructors of captured
    // objects then run outside the mutex and may post again.
    std::deque<std::function<void()>> old;
    std::lock_guard lock(queueMutex());
    old.swap(queue());
}
}  // namespace mainthread

}  // namespace snug
