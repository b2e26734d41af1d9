/*
 * Checks the parsers for play scripts and command lines, and the sizing of the window to the
 * display. Most tests walk a table of cases and print the failing input with the result. Good
 * script lines are parsed alone and compared field by field, while bad ones are set behind valid
 * lines so that the reported line number is tested too. Nothing here starts a game or reads a
 * file, so these tests need no folders and no order.
 */
#include "app/options.h"
#include "app/script.h"

#include <gtest/gtest.h>

namespace snug::app {
namespace {

TEST(ScriptParser, GoodLinesGiveTheirCommands) {
    struct Case {
        const char* line;
        CommandKind kind;
        // Numeric arguments in the order of the line; commands without any leave it empty.
        std::vector<double> numbers;
        std::string text;
        // The value of a host command as its JSON source text, so a string keeps its quotes.
        std::string json;
    };
    // The table also pins the edges: 86400 seconds and coordinates of 1e6 either way are still
    // accepted, blanks around a line are ignored, and a # after a space starts a comment while the
    // one inside the deep link stays part of the address.
    const Case cases[] = {
        {"wait 3.5", CommandKind::Wait, {3.5}, "", ""},
        {"  tap 320 568  ", CommandKind::Tap, {320, 568}, "", ""},
        {"down 1 2", CommandKind::Down, {1, 2}, "", ""},
        {"move -5 1e2", CommandKind::Move, {-5, 100}, "", ""},
        {"up 0 0 # lift", CommandKind::Up, {0, 0}, "", ""},
        {"drag 10 20 300 400 0.5", CommandKind::Drag, {10, 20, 300, 400, 0.5}, "", ""},
        {"wait 86400", CommandKind::Wait, {86400}, "", ""},
        {"drag -1e6 1e6 0 0 0", CommandKind::Drag, {-1e6, 1e6, 0, 0, 0}, "", ""},
        {"key back", CommandKind::KeyBack, {}, "", ""},
        {"deeplink snugglebrook://open/dressup?x=1#frag", CommandKind::DeepLink, {},
         "snugglebrook://open/dressup?x=1#frag", ""},
        {"deeplink", CommandKind::DeepLink, {}, "", ""},
        {"host getreward \"1\"", CommandKind::Host, {}, "getreward", "\"1\""},
        {"host Show_Level_call {\"0\": \"1,2,3\"}", CommandKind::Host, {}, "Show_Level_call", "{\"0\": \"1,2,3\"}"},
        {"host CheckConsent null", CommandKind::Host, {}, "CheckConsent", "null"},
        {"background", CommandKind::Background, {}, "", ""},
        {"foreground", CommandKind::Foreground, {}, "", ""},
        {"state", CommandKind::State, {}, "", ""},
        {"shot main_screen-1.v2", CommandKind::Shot, {}, "main_screen-1.v2", ""},
        {"level 13", CommandKind::Level, {13}, "", ""},
    };
    for (const Case& c : cases) {
        ScriptError err;
        auto script = parseScript(c.line, &err);
        // Must stop the test on failure, because the lines below dereference the result.
        ASSERT_TRUE(script) << c.line << " -> " << err.expected;
        ASSERT_EQ(script->commands.size(), 1u) << c.line;
        const ScriptCommand& cmd = script->commands[0];
        EXPECT_EQ(cmd.kind, c.kind) << c.line;
        EXPECT_EQ(cmd.numbers, c.numbers) << c.line;
        EXPECT_EQ(cmd.text, c.text) << c.line;
        EXPECT_EQ(cmd.json, c.json) << c.line;
    }
}

TEST(ScriptParser, BadLinesReportLineTextAndExpectation) {
    struct Case {
        const char* line;
        const char* expectedPrefix;
    };
    // Values just past a limit (86401 seconds, level 14) stand beside far larger ones and
    // malformed words. Range errors must name the range, while a wrong count or a non-number such
    // as nan need only start with the command's form.
    const Case cases[] = {
        {"wait", "wait SECONDS"},
        {"wait -1", "wait SECONDS with 0 <= SECONDS <= 86400"},
        {"wait 4e7", "wait SECONDS with 0 <= SECONDS <= 86400"},
        {"wait 1e308", "wait SECONDS with 0 <= SECONDS <= 86400"},
        {"drag 1 2 3 4 86401", "drag X1 Y1 X2 Y2 SECONDS with 0 <= SECONDS"},
        {"drag 1 2 3 4 -0.5", "drag X1 Y1 X2 Y2 SECONDS with 0 <= SECONDS"},
        {"drag 1e7 2 3 4 1", "drag X1 Y1 X2 Y2 SECONDS with coordinates"},
        {"tap 1 -2e6", "tap X Y with coordinates"},
        {"move 3e9 1", "move X Y with coordinates"},
        {"wait 1 2", "wait SECONDS"},
        {"wait nan", "wait SECONDS"},
        {"tap 1", "tap X Y"},
        {"tap 1 y", "tap X Y"},
        {"drag 1 2 3 4", "drag X1 Y1 X2 Y2 SECONDS"},
        {"key home", "key back"},
        {"host getreward", "host NAME VALUE"},
        {"host getreward {oops", "host NAME VALUE with VALUE as JSON"},
        {"shot ../escape", "shot NAME"},
        {"shot .hidden", "shot NAME"},
        {"shot a b", "shot NAME"},
        {"jump 1 2", "a command"},
        {"state now", "state"},
        {"level", "level N"},
        {"level 0", "level N with N a level from 1 to 13"},
        {"level 14", "level N with N a level from 1 to 13"},
        {"level 2.5", "level N with N a level from 1 to 13"},
    };
    for (const Case& c : cases) {
        std::string source = "# header\nwait 1\n" + std::string(c.line) + "\n";
        ScriptError err;
        EXPECT_FALSE(parseScript(source, &err)) << c.line;
        EXPECT_EQ(err.line, 3) << c.line;
        EXPECT_EQ(err.text, c.line) << c.line;
        // Only the start of the expectation is compared, so the tail of a message can be reworded
        // without touching the table.
        EXPECT_EQ(err.expected.rfind(c.expectedPrefix, 0), 0u) << c.line << " -> " << err.expected;
    }
    ScriptError err{3, "tap 1", "tap X Y"};
    EXPECT_EQ(describeScriptError("a.play", err), "a.play:3: 'tap 1': expected tap X Y");
}

TEST(ScriptParser, CommentsAndBlankLinesAreKeptApart) {
    ScriptError err;
    auto script = parseScript("# expect scene MainScreen\n\n   \nwait 1 # settle\r\nstate", &err);
    ASSERT_TRUE(script);
    ASSERT_EQ(script->commands.size(), 2u);
    EXPECT_EQ(script->commands[0].line, 4);
    EXPECT_EQ(script->commands[1].line, 5);
    EXPECT_EQ(script->comments, (std::vector<std::string>{"expect scene MainScreen", "settle"}));
    // An empty script is valid and not an error.
    EXPECT_TRUE(parseScript("", &err));
}

TEST(OptionParser, GoodAndBadCommandLines) {
    std::string err;
    auto o = parseOptions({"--headless", "--size", "1080x2340", "--seed", "42", "--script", "a.play", "--trace",
                           "t.jsonl", "--data-dir", "d", "--shots", "s", "--host", "h.json"},
                          &err);
    ASSERT_TRUE(o) << err;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->width, 1080);
    EXPECT_EQ(o->height, 2340);
    EXPECT_EQ(o->seed, 42u);
    EXPECT_EQ(o->scriptFile, "a.play");
    EXPECT_EQ(o->hostFile, "h.json");

    struct Bad {
        std::vector<std::string> args;
        const char* message;
    };
    // Messages are compared whole, so a change of wording in the option parser has to be repeated
    // here. The seed's upper limit is the largest 32-bit unsigned number.
    const Bad bad[] = {
        {{"--fly"}, "unknown option '--fly' (see --help)"},
        {{"--size", "640"}, "option --size needs WIDTHxHEIGHT in pixels, e.g. 1080x2340"},
        {{"--size", "0x10"}, "option --size needs WIDTHxHEIGHT in pixels, e.g. 1080x2340"},
        {{"--seed", "-1"}, "option --seed needs a whole number from 0 to 4294967295"},
        {{"--seed", "99999999999"}, "option --seed needs a whole number from 0 to 4294967295"},
        {{"--script"}, "option --script needs a value"},
        {{"--demo", "--script", "x"}, "--demo and --script cannot be used together"},
    };
    for (const Bad& b : bad) {
        EXPECT_FALSE(parseOptions(b.args, &err));
        // The same string serves all cases, so each failure has to replace the earlier text, not
        // add to it.
        EXPECT_EQ(err, b.message);
    }
}

}  // namespace
}  // namespace snug::app

#include "engine/backend/display.h"

namespace snug {
namespace {

TEST(WindowFit, KeepsThePortraitShapeWithinTheDisplay) {
    struct Case {
        DisplayArea area;
        int w, h;
    };
    // Width follows height in the ratio 640 to 1136: a height of 993 gives 993 * 640 / 1136 =
    // 559.4, so 559. On the narrow display the width leads, and 475 * 1136 / 640 = 843.1 gives
    // 843.
    const Case cases[] = {
        {{0, 0}, 640, 1136},        // unknown display: the design size
        {{2560, 1600}, 640, 1136},  // room to spare: never above the design size
        {{1920, 1080}, 559, 993},   // a laptop: fits the height with a margin
        {{1080, 2340}, 640, 1136},
        {{500, 4000}, 475, 843},    // narrow: fits the width
    };
    for (const Case& c : cases) {
        // Reset for each case, so a call that wrote nothing would show as 0 and not as the
        // previous result.
        int w = 0, h = 0;
        fitWindowToDisplay(c.area, 640, 1136, w, h);
        EXPECT_EQ(w, c.w) << c.area.width << "x" << c.area.height;
        EXPECT_EQ(h, c.h) << c.area.width << "x" << c.area.height;
    }
}

}  // namespace
}  // namespace snug
