// Runner scripts: one command a line, run in order; `#` starts a comment. Coordinates are design units
// (640x1136, origin bottom left). Parsing is pure so that every good and bad line can be tested by table.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace snug::app {

enum class CommandKind {
    Wait,        // wait S
    Tap,         // tap X Y
    Down,        // down X Y
    Move,        // move X Y
    Up,          // up X Y
    Drag,        // drag X1 Y1 X2 Y2 S
    KeyBack,     // key back
    DeepLink,    // deeplink TEXT (the rest of the line, as the host would hand it over)
    Host,        // host NAME VALUE (VALUE is JSON)
    Background,  // background
    Foreground,  // foreground
    State,       // state
    Shot,        // shot NAME
    Level,       // level N: walk the front screens until level N's scene runs
};

struct ScriptCommand {
    CommandKind kind = CommandKind::Wait;
    int line = 0;                 // 1-based line in the script file
    std::vector<double> numbers;  // coordinates and seconds, in the order written
    std::string text;             // deeplink text, host method name, shot name
    std::string json;             // host answer as JSON text
};

struct ScriptError {
    int line = 0;          // 1-based
    std::string text;      // the offending line as written
    std::string expected;  // what the parser wanted there
};

struct Script {
    std::vector<ScriptCommand> commands;
    std::vector<std::string> comments;  // every comment's text after '#', trimmed, in order
};

// Parse a whole script. On the first bad line, returns nothing and fills `error`.
std::optional<Script> parseScript(std::string_view source, ScriptError* error);

// "FILE:LINE: LINE-TEXT: expected WHAT" — the one message the runner prints for a bad line.
std::string describeScriptError(std::string_view file, const ScriptError& error);

// A shot name is used as a file name inside the shots folder, so it may not reach outside it.
bool isSafeShotName(std::string_view name);

}  // namespace snug::app
