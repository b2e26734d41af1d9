/*
 * Turns runner script text into a list of commands, or into one error for the first bad line. The
 * text is cut at newlines; each line loses its comment and outer blanks, and what remains goes to
 * a line parser that reads the command word and then its arguments. Commands that take only
 * numbers are driven by a table, while those with word or text arguments have their own branches.
 * Nothing here plays a command or touches a file.
 */
#include "app/script.h"

#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

namespace snug::app {

namespace {

// Lines are split at '\n' alone, so '\r' counts as a blank here to let scripts with CRLF line ends
// parse. The result is a view into the caller's text, not a copy.
std::string_view trim(std::string_view s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Splits off the first word; `rest` keeps everything after the separating blanks.
std::string_view nextWord(std::string_view& rest) {
    rest = trim(rest);
    size_t end = rest.find_first_of(" \t");
    // When no blank follows, `end` is npos and the whole rest is the word. A blank rest gives an
    // empty word, which callers treat as a missing argument.
    std::string_view word = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : trim(rest.substr(end));
    return word;
}

std::optional<double> parseNumber(std::string_view word) {
    double value = 0;
    auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    // from_chars stops at the first character that does not fit, so the `ptr` test is what refuses
    // "12px". It also accepts "inf" and "nan", which the finite test turns away.
    if (ec != std::errc() || ptr != word.data() + word.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

struct Shape {
    std::string_view name;
    CommandKind kind;
    int numbers;            // how many numbers follow
    const char* expected;   // what a bad line was missing
};

// A row here is enough to parse a new command that takes only numbers, but kCommandList is
// separate text and has to be extended by hand.
constexpr Shape kShapes[] = {
    {"wait", CommandKind::Wait, 1, "wait SECONDS"},
    {"tap", CommandKind::Tap, 2, "tap X Y"},
    {"down", CommandKind::Down, 2, "down X Y"},
    {"move", CommandKind::Move, 2, "move X Y"},
    {"up", CommandKind::Up, 2, "up X Y"},
    {"drag", CommandKind::Drag, 5, "drag X1 Y1 X2 Y2 SECONDS"},
    {"background", CommandKind::Background, 0, "background"},
    {"foreground", CommandKind::Foreground, 0, "foreground"},
    {"state", CommandKind::State, 0, "state"},
    {"level", CommandKind::Level, 1, "level N"},
};

// Every number is bounded, so that turning it into frames or window pixels stays well inside an
// int: a day of game time, and coordinates far beyond any screen.
constexpr double kMaxSeconds = 86400;
constexpr double kMaxCoordinate = 1e6;

// The seconds are the last number of wait and drag; every other number is a coordinate.
std::string checkRanges(const Shape& shape, const std::vector<double>& numbers) {
    bool timed = shape.kind == CommandKind::Wait || shape.kind == CommandKind::Drag;
    for (size_t i = 0; i < numbers.size(); ++i) {
        // For "drag 0 0 50 50 2" only index 4 is the seconds; for "wait 2" it is index 0.
        bool seconds = timed && i + 1 == numbers.size();
        if (seconds && !(numbers[i] >= 0 && numbers[i] <= kMaxSeconds))
            return std::string(shape.expected) + " with 0 <= SECONDS <= 86400";
        if (!seconds && !(std::fabs(numbers[i]) <= kMaxCoordinate))
            return std::string(shape.expected) + " with coordinates from -1000000 to 1000000";
    }
    return {};
}

constexpr const char* kCommandList =
    "a command (wait, tap, down, move, up, drag, key, deeplink, host, background, foreground, state, shot, level)";

// Parses one non-empty, comment-free line; returns the expectation that failed, or "" on success.
std::string parseLine(std::string_view body, ScriptCommand& cmd) {
    std::string_view rest = body;
    std::string_view word = nextWord(rest);

    for (const Shape& shape : kShapes) {
        if (word != shape.name) continue;
        cmd.kind = shape.kind;
        for (int i = 0; i < shape.numbers; ++i) {
            // "tap 10" fails on the second pass, where the word is empty. `cmd` then holds one
            // number, but the caller drops it on failure.
            auto n = parseNumber(nextWord(rest));
            if (!n) return shape.expected;
            cmd.numbers.push_back(*n);
        }
        // Refuses extra arguments: "tap 1 2 3" still has "3" left here.
        if (!rest.empty()) return shape.expected;
        // Reading numbers[0] relies on the table giving level one number. 2.5 fails because its
        // floor is 2.
        if (cmd.kind == CommandKind::Level &&
            (cmd.numbers[0] != std::floor(cmd.numbers[0]) || cmd.numbers[0] < 1 || cmd.numbers[0] > 13))
            return std::string(shape.expected) + " with N a level from 1 to 13";
        return checkRanges(shape, cmd.numbers);
    }
    if (word == "key") {
        cmd.kind = CommandKind::KeyBack;
        // The word must be taken before `rest` is tested, and || keeps that order; "key back now"
        // fails on the second test.
        if (nextWord(rest) != "back" || !rest.empty()) return "key back";
        return {};
    }
    if (word == "deeplink") {
        cmd.kind = CommandKind::DeepLink;
        cmd.text = std::string(rest);  // an empty link is a valid (malformed) link for the game to reject
        return {};
    }
    if (word == "shot") {
        cmd.kind = CommandKind::Shot;
        std::string_view name = nextWord(rest);
        if (name.empty() || !rest.empty() || !isSafeShotName(name))
            return "shot NAME (letters, digits, '_', '-' and '.', not starting with '.')";
        cmd.text = std::string(name);
        return {};
    }
    if (word == "host") {
        cmd.kind = CommandKind::Host;
        std::string_view name = nextWord(rest);
        if (name.empty() || rest.empty()) return "host NAME VALUE";
        // Only the syntax is checked. The value is the whole remainder, so JSON with blanks in it,
        // such as {"a": 1}, stays in one piece.
        if (!nlohmann::json::accept(rest)) return "host NAME VALUE with VALUE as JSON";
        cmd.text = std::string(name);
        cmd.json = std::string(rest);
        return {};
    }
    return kCommandList;
}

}  // namespace

bool isSafeShotName(std::string_view name) {
    // No path separator is in the allowed set below, and refusing a leading '.' also rules out "."
    // and "..".
    if (name.empty() || name.size() > 128 || name.front() == '.') return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

std::optional<Script> parseScript(std::string_view source, ScriptError* error) {
    Script script;
    int lineNo = 0;
    // The lineNo test lets an empty source through once, which gives an empty script rather than
    // an error. A final newline adds no extra line, since the loop leaves as soon as the source is
    // used up.
    while (!source.empty() || lineNo == 0) {
        size_t nl = source.find('\n');
        std::string_view raw = source.substr(0, nl);
        source = nl == std::string_view::npos ? std::string_view{} : source.substr(nl + 1);
        ++lineNo;

        // A deep link may carry '#' (a fragment), so its line keeps everything after the command word.
        std::string_view body = trim(raw);
        // The word has 8 letters, so body[8] is the character after it; "deeplinks" is not taken
        // for a link.
        bool isLink = body.rfind("deeplink", 0) == 0 && (body.size() == 8 || body[8] == ' ' || body[8] == '\t');
        size_t hash = isLink ? std::string_view::npos : body.find('#');
        if (hash != std::string_view::npos) {
            script.comments.emplace_back(trim(body.substr(hash + 1)));
            body = body.substr(0, hash);
        }
        // Cutting at '#' can leave blanks before it, as in "tap 1 2  # start", so the body is
        // trimmed again.
        body = trim(body);
        if (body.empty()) {
            if (source.empty()) break;
            continue;
        }

        ScriptCommand cmd;
        cmd.line = lineNo;
        std::string expected = parseLine(body, cmd);
        if (!expected.empty()) {
            // Reports the raw line with its comment, so it can be found in the script as written.
            // Callers may pass a null `error`.
            if (error) *error = ScriptError{lineNo, std::string(trim(raw)), expected};
            return std::nullopt;
        }
        script.commands.push_back(std::move(cmd));
        if (source.empty()) break;
    }
    return script;
}

std::string describeScriptError(std::string_view file, const ScriptError& error) {
    return std::string(file) + ":" + std::to_string(error.line) + ": '" + error.text + "': expected " +
           error.expected;
}

}  // namespace snug::app
