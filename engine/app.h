// The application lifecycle and platform services.
//
// Lifecycle, in order:
//   1. initGLContextAttrs (before the view; may be ignored);
//   2. applicationDidFinishLaunching, once a view can exist (false ends the application);
//   3. background: the app's applicationDidEnterBackground, then the engine pauses audio and cancels
//      claimed touches;
//   4. foreground: the engine resumes audio, then the app's applicationWillEnterForeground, then it
//      dispatches the custom event "event_come_to_foreground".
// The app's handlers stop and restart the frame loop themselves (Director::stopAnimation/startAnimation).
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace snug {

// The name of the custom event raised after the app returns to the foreground.
inline constexpr const char* kEventComeToForeground = "event_come_to_foreground";

// The game's delegate: derive one (cocos style `class AppDelegate : public snug::Application`).
// Constructing it makes it the current application; destroying it clears that.
class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The current application, or nullptr.
    static Application* getInstance();

    virtual void initGLContextAttrs() {}
    // Build the view and the first scene; false ends the application.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}

    // Open a web address: logged and traced as `url` {"url"}; a real browser opens only when the
    // platform set a launcher (never in tests). Only http and https addresses are opened; any
    // other is refused with a log line. True when handed over (or recorded without a launcher);
    // false, logged, when refused or when the launcher failed.
    bool openURL(const std::string& url);
};

namespace app {
// Run initGLContextAttrs then applicationDidFinishLaunching of the current application. False
// when there is none or it refused.
bool launch();
// The background and foreground sequences above (no-ops without an application, except the engine
// parts, which always run).
void enterBackground();
void enterForeground();
// Hooks the audio module sets: pause everything on background, resume on foreground. Kept across
// resetEngine() (they are wiring, not state).
void setAudioLifecycleHooks(std::function<void()> pauseAll, std::function<void()> resumeAll);
// How the platform opens an address for real (desktop sets it behind an explicit option). Cleared
// by resetEngine().
void setUrlLauncher(std::function<bool(const std::string&)> launcher);
// openURL without an Application object.
bool openURL(const std::string& url);
// Whether `url` is an http or https address with something after the scheme (case-insensitive).
bool isWebAddress(std::string_view url);
// Ask the platform to exit: stops the loop after this frame (Director::end), traced.
void endApplication();
}  // namespace app

// Post `fn` to run on the main thread: thread-safe FIFO, drained in phase 3 of the next frame in
// posting order; posts made during the drain wait one frame; nothing drains while the loop is stopped.
void runOnMainThread(std::function<void()> fn);

namespace mainthread {
// Phase 3 (the director calls it).
void drain();
size_t pending();
void clear();
}  // namespace mainthread

}  // namespace snug
