// Command-line options of `snugglebrook`. Parsing is pure: it reads argv and reports the first misuse.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace snug::app {

struct Options {
    bool headless = false;
    bool demo = false;                 // play the built-in demo script
    int width = 640;                   // window pixels
    int height = 1136;
    bool sizeGiven = false;            // --size was on the command line
    std::optional<uint32_t> seed;      // none: seeded from the OS
    std::string dataDir;               // writable folder; headless default: a fresh temporary folder
    std::string assetsDir;             // default: the build's generated assets
    std::string hostFile;              // scripted host answers (JSON object)
    std::string scriptFile;
    std::string traceFile;
    std::string shotsDir;
    std::string framesReport;          // per-frame CPU and whole-frame times as CSV
    std::string deepLink;              // handed to the deep-link entry after start
    bool help = false;
};

// Parse argv (without argv[0]). On misuse returns nothing and sets `error` to one line.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string* error);

// The options with every path option (--data-dir, --assets, --host, --script, --trace, --shots,
// --frames-report) resolved against `workingDir`, as a command line's user expects: the game later
// resolves relative names against its data folder instead. Absolute paths stay as they are.
Options withAbsolutePaths(Options options, const std::filesystem::path& workingDir);

// The usage text printed by --help.
std::string usageText();

}  // namespace snug::app
