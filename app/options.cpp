/*
 * Turns the argument list into an Options value in one left-to-right pass that stops at the first
 * misuse. Options that take plain text come from one table, which the path resolver walks again
 * later, so both agree on which fields exist. Flags, the size and the seed are handled by hand
 * because they need no value or a checked one. Parsing touches no files; resolving paths is a
 * separate step for the caller.
 */
#include "app/options.h"

#include <charconv>

namespace snug::app {

namespace {

// Splits at the first 'x': "1080x2340" gives 1080 and 2340. Each side must be used up entirely and
// lie in 1 to 16384, so "10x20x30", "x5" and "0x5" fail. A failure may leave w already written.
bool parseSize(const std::string& text, int& w, int& h) {
    size_t x = text.find('x');
    if (x == std::string::npos) return false;
    auto parse = [](const char* b, const char* e, int& out) {
        auto [p, ec] = std::from_chars(b, e, out);
        return ec == std::errc() && p == e && out > 0 && out <= 16384;
    };
    return parse(text.data(), text.data() + x, w) && parse(text.data() + x + 1, text.data() + text.size(), h);
}

struct Valued {
    const char* name;
    std::string Options::*field;
    bool isPath;
};

// A new text option needs a row here and a line in usageText(). With isPath false the value is
// never joined to a folder.
const Valued kValued[] = {
    {"--data-dir", &Options::dataDir, true},   {"--assets", &Options::assetsDir, true},
    {"--host", &Options::hostFile, true},      {"--script", &Options::scriptFile, true},
    {"--trace", &Options::traceFile, true},    {"--shots", &Options::shotsDir, true},
    {"--frames-report", &Options::framesReport, true}, {"--deeplink", &Options::deepLink, false},
};

// An unsigned target makes from_chars refuse a minus sign, and 4294967296 fails as out of range.
bool parseSeed(const std::string& text, uint32_t& seed) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), seed);
    return ec == std::errc() && p == text.data() + text.size() && !text.empty();
}

}  // namespace

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string* error) {
    Options o;
    auto fail = [&](std::string message) -> std::optional<Options> {
        if (error) *error = std::move(message);
        return std::nullopt;
    };

    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--headless") { o.headless = true; continue; }
        if (a == "--demo") { o.demo = true; continue; }
        if (a == "--help" || a == "-h") { o.help = true; continue; }

        bool matched = false;
        for (const Valued& v : kValued) {
            if (a != v.name) continue;
            if (i + 1 >= args.size()) return fail(std::string("option ") + v.name + " needs a value");
            // Takes the next argument as it stands, even one starting with dashes; a repeated
            // option keeps its last value. `a` still refers to the option's name after the
            // increment.
            o.*(v.field) = args[++i];
            matched = true;
        }
        if (matched) continue;
        if (a == "--size") {
            if (i + 1 >= args.size() || !parseSize(args[i + 1], o.width, o.height))
                return fail("option --size needs WIDTHxHEIGHT in pixels, e.g. 1080x2340");
            // Lets runWindow tell a typed 640x1136 from the same default, which it would fit to
            // the display.
            o.sizeGiven = true;
            ++i;
            continue;
        }
        if (a == "--seed") {
            uint32_t seed = 0;
            if (i + 1 >= args.size() || !parseSeed(args[i + 1], seed))
                return fail("option --seed needs a whole number from 0 to 4294967295");
            o.seed = seed;
            ++i;
            continue;
        }
        return fail("unknown option '" + a + "' (see --help)");
    }
    // Checked after the loop so that the order of the two options does not matter.
    if (o.demo && !o.scriptFile.empty()) return fail("--demo and --script cannot be used together");
    return o;
}

Options withAbsolutePaths(Options options, const std::filesystem::path& workingDir) {
    for (const Valued& v : kValued) {
        std::string& value = options.*(v.field);
        // Empty means not given and must stay so, since joining it would yield the working folder.
        // From /home/u, "../a/s.txt" becomes "/home/a/s.txt"; an absolute value replaces the left
        // side of the join.
        if (v.isPath && !value.empty()) value = (workingDir / value).lexically_normal().string();
    }
    return options;
}

std::string usageText() {
    return "usage: snugglebrook [--headless] [options]\n"
           "  --headless            play without a window (fixed 1/60 s frames, as fast as possible)\n"
           "  --demo                play the built-in demo script (headless)\n"
           "  --size WxH            window size in pixels (default 640x1136)\n"
           "  --seed N              seed the random sources: same script and seed, same trace\n"
           "  --data-dir DIR        writable folder (store, thumbnails)\n"
           "  --assets DIR          generated assets folder\n"
           "  --host FILE           scripted host answers (JSON object: method -> answer)\n"
           "  --script FILE         commands to play (headless)\n"
           "  --trace FILE          write the trace as JSON lines\n"
           "  --shots DIR           where 'shot NAME' writes NAME.png\n"
           "  --frames-report FILE  per frame: scene, CPU time of update and draw list, whole frame\n"
           "                        time (driver finished), image waits and memory, as CSV\n"
           "  --deeplink TEXT       hand a deep link to the game after start\n";
}

}  // namespace snug::app
