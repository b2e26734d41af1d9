// snugglebrook: the desktop game (a window) or, with --headless, the script runner.
#include <cstdio>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/runner.h"
#include "engine/memory.h"
#include "game/app/AppDelegate.h"

// Returns 2 for a misused command line, 0 after printing the help, otherwise the exit status of
// the run it picks.
int main(int argc, char** argv) {
    snug::memory::tuneAllocator();
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = snug::app::parseOptions(args, &error);
    if (!options) {
        std::fprintf(stderr, "snugglebrook: %s\n", error.c_str());
        return 2;
    }
    // Looked at only after the whole line has parsed, so `--help --bogus` still fails with status
    // 2.
    if (options->help) {
        std::fputs(snug::app::usageText().c_str(), stdout);
        return 0;
    }
    auto makeApp = [] { return std::unique_ptr<snug::Application>(new AppDelegate()); };
    if (options->headless || options->demo) return snug::app::runHeadless(*options, makeApp);
    return snug::app::runWindow(*options, makeApp);
}
