/*
 * Checks a host whose answers come from a table keyed by method name, with the desktop host's
 * answers behind it. A test fills the table by JSON, file or setter, then asks through the free
 * `call`; the answer is converted to the signature's return type, recorded and traced. The fixture
 * installs a new host and clears the trace, so counts start at zero. Answers and call records are
 * separate state: `clearAnswer` acts on the one and `clearCalls` on the other.
 */
#include "host/scripted_host.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/trace.h"
#include "host/transport.h"

namespace snug::host {
namespace {

constexpr const char* kClass = "org/example/Host";

// `host` is the same object the free `call` reaches, so answers set on it take effect at the next
// call and its record can be read afterwards.
class ScriptedHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset();
        Trace::instance().reset();
        host = installScriptedHost();
    }
    void TearDown() override { reset(); }
    std::shared_ptr<ScriptedHost> host;
};

// One row of the answer table test. `arg` left as {} means a call without an argument, and
// `expected` is compared field by field.
struct AnswerCase {
    const char* json;        // the answer table
    const char* method;
    const char* signature;
    HostArg arg;
    HostResult expected;
};

TEST_F(ScriptedHostTest, AnswersFollowTheTableAndTheSignature) {
    // The signature decides how a value is read: 1 becomes the text "1" for a String method,
    // "true" becomes a flag for a boolean one, and 0 for a void method only means that it exists.
    // Null makes the method missing, also when it stands under a single argument.
    const AnswerCase cases[] = {
        {R"({"CheckConsent": "NO"})", "CheckConsent", "()Ljava/lang/String;", {}, HostResult::string("NO")},
        {R"({"isConnectedToInternet": false})", "isConnectedToInternet", "()Z", {}, HostResult::boolean(false)},
        {R"({"isConnectedToInternet": "true"})", "isConnectedToInternet", "()Z", {}, HostResult::boolean(true)},
        {R"({"getreward": 1})", "getreward", "()Ljava/lang/String;", {}, HostResult::string("1")},
        {R"({"getreward": null})", "getreward", "()Ljava/lang/String;", {}, HostResult::notFound()},
        {R"({"Box_Hide_Call": null})", "Box_Hide_Call", "()V", {}, HostResult::notFound()},
        {R"({"Box_Hide_Call": 0})", "Box_Hide_Call", "()V", {}, HostResult::none()},
        {R"({"Show_Level_call": {"0": "1,2,3", "3": "30"}})", "Show_Level_call", "(I)Ljava/lang/String;", 3,
         HostResult::string("30")},
        // An argument the object does not name answers as the desktop host: empty remote value.
        {R"({"Show_Level_call": {"0": "1,2,3"}})", "Show_Level_call", "(I)Ljava/lang/String;", 5,
         HostResult::string("")},
        {R"({"Screen_View_Name": {"Main": null}})", "Screen_View_Name", "(Ljava/lang/String;)V",
         std::string("Main"), HostResult::notFound()},
        // Unnamed methods answer as the desktop host does.
        {R"({})", "CheckConsent", "()Ljava/lang/String;", {}, HostResult::string("YES")},
        {R"({})", "isConnectedToInternet", "()Z", {}, HostResult::boolean(true)},
        {R"({})", "Unknown_Method", "()V", {}, HostResult::notFound()},
        // A bool method given a non-boolean answer falls back to the desktop answer.
        {R"({"isConnectedToInternet": "maybe"})", "isConnectedToInternet", "()Z", {}, HostResult::boolean(true)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.json) + " " + c.method);
        std::string error;
        // Rows share one host, so each load must replace the whole table: the first row sets
        // CheckConsent to "NO", and the later `{}` row expects "YES" again.
        ASSERT_TRUE(host->loadJson(c.json, &error)) << error;
        HostResult r = call(kClass, c.method, c.signature, c.arg);
        EXPECT_EQ(r.found, c.expected.found);
        EXPECT_EQ(r.kind, c.expected.kind);
        EXPECT_EQ(r.flag, c.expected.flag);
        EXPECT_EQ(r.text, c.expected.text);
    }
}

TEST_F(ScriptedHostTest, ListAnswersSuccessiveCallsAndRepeatsTheLast) {
    ASSERT_TRUE(host->loadJson(R"({"getreward": ["", "0", "1"]})", nullptr));
    std::vector<std::string> seen;
    // Five calls against three entries: calls four and five get "1" again instead of running off
    // the end or starting over.
    for (int i = 0; i < 5; ++i) seen.push_back(call(kClass, "getreward", "()Ljava/lang/String;").text);
    EXPECT_EQ(seen, (std::vector<std::string>{"", "0", "1", "1", "1"}));
}

TEST_F(ScriptedHostTest, InvalidJsonIsRejectedWithAReasonAndKeepsTheAnswers) {
    // Set before the bad input, so the last check can show that none of the failed loads changed
    // it.
    host->setText("CheckConsent", "NO");
    // 100,000 nested brackets: a document that deep would overflow the stack when copied.
    const std::string deep = "{\"getreward\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
    // Cut-off and empty texts, valid JSON that is not an object, numbers beyond the range of a
    // double on both sides, and extreme nesting.
    const std::string bad[] = {"{", "[1, 2]", "\"YES\"", "{\"a\": }", "", "{\"getreward\": 1e400}",
                               "{\"getreward\": -1e999}", deep};
    for (const std::string& text : bad) {
        SCOPED_TRACE(text.substr(0, 40));
        std::string error;
        EXPECT_FALSE(host->loadJson(text, &error));
        EXPECT_FALSE(error.empty());
        // The reason stays short even for `deep`, which is over 200,000 bytes long, so the input
        // is not quoted whole.
        EXPECT_LT(error.size(), 200u);
    }
    std::string error;
    EXPECT_FALSE(host->setAnswerJson("CheckConsent", "YES", &error));  // bare word: not JSON
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(host->setAnswerJson("CheckConsent", "1e400", &error));
    // A single answer has a nesting limit too, and 50 levels are beyond it.
    EXPECT_FALSE(host->setAnswerJson("CheckConsent", std::string(50, '[') + std::string(50, ']'), &error));
    // Brackets inside strings are text, however many.
    EXPECT_TRUE(host->setAnswerJson("Screen_View_Name", "\"" + std::string(1000, '[') + "\\\"\"", &error));
    EXPECT_EQ(call(kClass, "CheckConsent", "()Ljava/lang/String;").text, "NO");
}

TEST_F(ScriptedHostTest, AnswersFileLoadsOrSaysWhyNot) {
    auto path = std::filesystem::temp_directory_path() / ("snug_scripted_" + std::to_string(::getpid()) + ".json");
    std::string error;
    // The file does not exist yet, which must give another reason than a file that cannot be
    // parsed.
    EXPECT_FALSE(host->loadJsonFile(path.string(), &error));
    EXPECT_NE(error.find("cannot read"), std::string::npos);
    std::ofstream(path) << R"({"CheckConsent": "NO", )";
    EXPECT_FALSE(host->loadJsonFile(path.string(), &error));
    // A parse error names the file, so the user knows which one to mend.
    EXPECT_NE(error.find(path.string()), std::string::npos);
    std::ofstream(path, std::ios::trunc) << R"({"CheckConsent": "NO"})";
    EXPECT_TRUE(host->loadJsonFile(path.string(), &error));
    EXPECT_EQ(call(kClass, "CheckConsent", "()Ljava/lang/String;").text, "NO");
    std::filesystem::remove(path);
}

TEST_F(ScriptedHostTest, ChangesAtRunTimeAndClearingFallsBackToTheDesktop) {
    EXPECT_TRUE(host->setAnswerJson("isConnectedToInternet", "false"));
    EXPECT_FALSE(call(kClass, "isConnectedToInternet", "()Z").flag);
    host->setBool("isConnectedToInternet", true);
    EXPECT_TRUE(call(kClass, "isConnectedToInternet", "()Z").flag);
    // Missing and cleared differ: `setMissing` makes the call report `found` false, while
    // `clearAnswer` removes the entry, so the desktop's true shows through again.
    host->setMissing("isConnectedToInternet");
    EXPECT_FALSE(call(kClass, "isConnectedToInternet", "()Z").found);
    host->clearAnswer("isConnectedToInternet");
    EXPECT_TRUE(call(kClass, "isConnectedToInternet", "()Z").flag);
}

TEST_F(ScriptedHostTest, RecordsEveryCallAndTracesIt) {
    host->setText("Show_Level_call", "7");
    call(kClass, "Show_Level_call", "(I)Ljava/lang/String;", 4);
    call(kClass, "Screen_View_Name", "(Ljava/lang/String;)V", std::string("Main_View"));
    // A missing method is still recorded and traced, which is why three calls are expected below.
    host->setMissing("Review_Popup");
    call(kClass, "Review_Popup", "()V");

    auto calls = host->calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].classPath, kClass);
    // `std::get` throws if the argument was stored as another type, so this checks the type as
    // well as the value.
    EXPECT_EQ(std::get<int>(calls[0].arg), 4);
    EXPECT_EQ(std::get<std::string>(calls[1].arg), "Main_View");
    EXPECT_EQ(host->methodNames(), (std::vector<std::string>{"Show_Level_call", "Screen_View_Name", "Review_Popup"}));

    auto events = Trace::instance().ofKind("host");
    ASSERT_EQ(events.size(), 3u);
    // Whole lines are compared, so field names and their order are fixed here. A call without an
    // argument has no "arg" field, and a void method's answer is null; only "found" tells it from
    // a missing one.
    EXPECT_EQ(events[0].toJsonLine(),
              R"({"t":0.0000,"ev":"host","method":"Show_Level_call","arg":4,"answer":"7","found":true})");
    EXPECT_EQ(events[1].toJsonLine(),
              R"({"t":0.0000,"ev":"host","method":"Screen_View_Name","arg":"Main_View","answer":null,"found":true})");
    EXPECT_EQ(events[2].toJsonLine(), R"({"t":0.0000,"ev":"host","method":"Review_Popup","answer":null,"found":false})");
}

TEST_F(ScriptedHostTest, ALongRunKeepsCountsARecentWindowAndCutAnswers) {
    // A long answer polled every frame must not be copied whole into the record or the trace.
    const std::string huge = std::string(200000, 'x');
    host->setText("getreward", huge);
    // With the Review_Popup call, 501 more calls are made than the record keeps, so the oldest 501
    // must fall out.
    const int polls = static_cast<int>(ScriptedHost::kKeptCalls) + 500;
    // The caller still gets all 200,000 bytes; only the stored copies are cut.
    for (int i = 0; i < polls; ++i) EXPECT_EQ(call(kClass, "getreward", "()Ljava/lang/String;").text.size(), huge.size());
    call(kClass, "Review_Popup", "()V");

    // The count is kept apart from the window, so it includes calls whose records are gone.
    EXPECT_EQ(host->callCount("getreward"), polls);
    auto calls = host->calls();
    ASSERT_EQ(calls.size(), ScriptedHost::kKeptCalls);
    EXPECT_EQ(calls.back().method, "Review_Popup");
    // The 3 allows for the "..." that `cutText` adds after the kept bytes.
    EXPECT_LE(calls.front().result.text.size(), ScriptedHost::kKeptAnswerBytes + 3);

    auto events = Trace::instance().ofKind("host");
    ASSERT_FALSE(events.empty());
    std::string line = events.front().toJsonLine();
    EXPECT_LT(line.size(), 400u);
    // The trace gives the full length next to the cut text, so the original size is not lost.
    EXPECT_NE(line.find(R"("answer_bytes":200000)"), std::string::npos) << line;

    host->clearCalls();
    EXPECT_EQ(host->callCount("getreward"), 0);
    EXPECT_TRUE(host->calls().empty());
}

// The limit counts bytes and leaves out the dots: "abcdef" cut at 3 gives six bytes. With
// "ab\xc3\xa9z", a limit of 3 would split the two-byte character, so the cut moves back to 2; a
// limit of 4 ends just after it.
TEST(HostText, CutKeepsWholeCharacters) {
    EXPECT_EQ(cutText("short", 10), "short");
    EXPECT_EQ(cutText("abcdef", 3), "abc...");
    EXPECT_EQ(cutText("ab\xc3\xa9z", 3), "ab...");  // the two bytes of an e-acute stay together
    EXPECT_EQ(cutText("ab\xc3\xa9z", 4), "ab\xc3\xa9...");
}

TEST_F(ScriptedHostTest, RewardRequestGrantsTheDesktopRewardEvenWhenTheRequestIsScripted) {
    EXPECT_EQ(call(kClass, "getreward", "()Ljava/lang/String;").text, "0");
    // The scripted answer replaces only what the caller gets. The request must still reach the
    // desktop host behind it, or the unscripted `getreward` would stay at "0".
    host->setText("CallRewardAdsNative", "");
    call(kClass, "CallRewardAdsNative", "()V");
    EXPECT_EQ(call(kClass, "getreward", "()Ljava/lang/String;").text, "1");
}

}  // namespace
}  // namespace snug::host
