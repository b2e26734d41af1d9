// The two ways the binary plays the game: headless from a script (fixed 1/60 s frames as fast as the
// machine allows, a trace and screenshots), and in a desktop window driven by the mouse and keys.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/app.h"

#include "app/options.h"

namespace snug::app {

// Makes the game's application object (the real game, or a small stand-in in tests).
using AppFactory = std::function<std::unique_ptr<snug::Application>()>;

// Play headless. Returns the process exit code; misuse (unreadable or bad script, bad host file,
// missing assets) prints one message to stderr and returns 2 before anything is written.
int runHeadless(const Options& options, const AppFactory& makeApp);

// Play in a window until it is closed or the game ends. Returns the process exit code.
int runWindow(const Options& options, const AppFactory& makeApp);

// The built-in demo script (loading, main, character and level screens, a screenshot of each).
const std::string& demoScript();

}  // namespace snug::app
