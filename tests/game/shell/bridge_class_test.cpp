/*
 * Checks how BridgeClass and Connectivity_Query turn into host calls: which methods they reach, in
 * what order, with which class path, signature and argument, and what they return. One table of
 * operations serves two tests, first against a host that answers and then against one that lacks
 * the methods. The scripted host both supplies the answers and records the calls, so a test sets
 * answers before an operation and reads the record after it.
 */
#include "game/shell/BridgeClass.h"

#include <functional>

#include "game/shell/Connectivity.h"
#include "game/shell/Settings.h"
#include "shell_host_fixture.h"

namespace {

using Methods = std::vector<std::string>;

// Every host method the bridge and the connectivity query can reach.
const char* const kAllHostMethods[] = {
    "Banner_Hide_Call", "Box_Hide_Call",           "Box_Hide_CallLvl_Complete", "CallRewardAdsNative",
    "getreward",        "Review_Popup",            "Print_All_Firebase_Value",  "Show_Level_call",
    "Screen_View_Name", "More_App_Icon_Open_Link", "CheckConsent",              "Default_Language_Call",
    "Android_Version_Get_Call", "isConnectedToInternet",
};

// One table row. The operation takes no argument and its result is dropped, so those that need an
// argument or return a value are wrapped in lambdas.
struct SendCase {
    const char* name;
    std::function<void()> op;
    Methods sent;  // host methods reached, in order
};

// Which host methods each operation sends; the "Show_" ones only hide the competing advertisement,
// and the never-shown advertisements reach nothing.
const std::vector<SendCase>& Send_Cases() {
    // Built at first use and then kept, so the returned reference stays valid for both tests that
    // walk it. Get_Reward and Show_Level_No list their method twice because one call of either
    // asks the host two times.
    static const std::vector<SendCase> cases = {
        {"Show_Reward_Ad", BridgeClass::Show_Reward_Ad, {"CallRewardAdsNative"}},
        {"Get_Reward", [] { BridgeClass::Get_Reward(); }, {"getreward", "getreward"}},
        {"Hide_Banner_Ad", BridgeClass::Hide_Banner_Ad, {"Banner_Hide_Call"}},
        {"Hide_Box_Ad", BridgeClass::Hide_Box_Ad, {"Box_Hide_Call"}},
        {"Hide_Box_Complete_Ad", BridgeClass::Hide_Box_Complete_Ad, {"Box_Hide_CallLvl_Complete"}},
        {"Hide_Banner_Box_Ad", BridgeClass::Hide_Banner_Box_Ad, {"Banner_Hide_Call", "Box_Hide_Call"}},
        {"Show_Top_Banner_Ad", BridgeClass::Show_Top_Banner_Ad, {"Box_Hide_Call"}},
        {"Show_Box_Ad", BridgeClass::Show_Box_Ad, {"Banner_Hide_Call"}},
        {"Show_Box_Complete_Ad", BridgeClass::Show_Box_Complete_Ad, {"Banner_Hide_Call"}},
        {"RateGame", BridgeClass::RateGame, {"Review_Popup"}},
        {"Firebase_Data_Print", BridgeClass::Firebase_Data_Print, {"Print_All_Firebase_Value"}},
        {"scaleMyView", BridgeClass::scaleMyView, {"Print_All_Firebase_Value"}},
        {"Show_Level_No", [] { BridgeClass::Show_Level_No(6); }, {"Show_Level_call", "Show_Level_call"}},
        {"Screen_Name", [] { BridgeClass::Screen_Name("Main_View"); }, {"Screen_View_Name"}},
        {"More_App_Icon_Open_Link", [] { BridgeClass::More_App_Icon_Open_Link("a;rm -rf /"); }, {"More_App_Icon_Open_Link"}},
        {"Get_Consent", [] { BridgeClass::Get_Consent(); }, {"CheckConsent"}},
        {"Default_Language", [] { BridgeClass::Default_Language(); }, {"Default_Language_Call"}},
        {"Android_Version_Get", [] { BridgeClass::Android_Version_Get(); }, {"Android_Version_Get_Call"}},
        {"Show_Admob_FullAd", BridgeClass::Show_Admob_FullAd, {}},
        {"Load_Admob_FullAd_High", BridgeClass::Load_Admob_FullAd_High, {}},
        {"Show_Admob_FullAd_High", BridgeClass::Show_Admob_FullAd_High, {}},
        {"AppOpenMethod", BridgeClass::AppOpenMethod, {}},
        {"Hide_Icon_Ad", BridgeClass::Hide_Icon_Ad, {}},
        {"MoreGame", BridgeClass::MoreGame, {}},
    };
    return cases;
}

class BridgeClassTest : public ShellHostTest {};

TEST_F(BridgeClassTest, EachOperationSendsItsHostMethodsOnTheActivityClass) {
    for (const auto& c : Send_Cases()) {
        SCOPED_TRACE(c.name);
        // The record grows with each call; without clearing it, a row would also see the calls of
        // the rows before it.
        host->clearCalls();
        c.op();
        // Whole lists are compared, so an extra, missing or reordered call fails, and a row with
        // an empty list fails on any call.
        EXPECT_EQ(host->methodNames(), c.sent);
        for (const auto& call : host->calls()) EXPECT_EQ(call.classPath, AppActivityClassName);
    }
}

TEST_F(BridgeClassTest, ArgumentsReachTheHostUnchanged) {
    BridgeClass::Show_Level_No(14);
    BridgeClass::Screen_Name("ColorPage_View_3");
    BridgeClass::More_App_Icon_Open_Link("com.example.app&x=$(id)");
    auto calls = host->calls();
    // Show_Level_No accounts for two of the four calls, so Screen_Name is at index 2 and the link
    // at index 3. The assert stops the test before a short list is indexed.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].signature, "(I)Ljava/lang/String;");
    EXPECT_EQ(std::get<int>(calls[1].arg), 14);
    EXPECT_EQ(calls[2].signature, "(Ljava/lang/String;)V");
    EXPECT_EQ(std::get<std::string>(calls[2].arg), "ColorPage_View_3");
    // Shell characters in the link arrive as plain text, neither escaped nor cut.
    EXPECT_EQ(std::get<std::string>(calls[3].arg), "com.example.app&x=$(id)");
}

TEST_F(BridgeClassTest, EveryMissingMethodIsSkippedWithItsDefault) {
    // The list has to cover the methods used in the table: one left out would still be found and
    // fail the trace check at the end.
    for (const char* m : kAllHostMethods) host->setMissing(m);
    for (const auto& c : Send_Cases()) c.op();  // none of them may fail
    EXPECT_EQ(BridgeClass::Get_Reward(), "");
    EXPECT_EQ(BridgeClass::Show_Level_No(0), "");
    EXPECT_FALSE(BridgeClass::Get_Consent());
    EXPECT_EQ(BridgeClass::Default_Language(), "en");
    EXPECT_EQ(BridgeClass::Android_Version_Get(), "");
    // An empty optional means that no answer was available, which callers can tell apart from a
    // host that says it is offline.
    EXPECT_EQ(Connectivity_Query(), std::nullopt);
    EXPECT_EQ(logged("is connected"), 0);
    for (const auto& e : snug::Trace::instance().ofKind("host")) EXPECT_FALSE(e.field("found")->asBool(true));
}

TEST_F(BridgeClassTest, ConsentIsExactlyYes) {
    // The answer is compared byte for byte: other case, a space on either side, a line break or an
    // extra letter all count as no consent.
    const std::pair<const char*, bool> cases[] = {
        {"YES", true}, {"yes", false}, {"Yes", false}, {" YES", false}, {"YES ", false},
        {"YESS", false}, {"YES\n", false}, {"", false}, {"NO", false},
    };
    for (auto [answer, consent] : cases) {
        host->setText("CheckConsent", answer);
        EXPECT_EQ(BridgeClass::Get_Consent(), consent) << '"' << answer << '"';
    }
}

TEST_F(BridgeClassTest, PresentMethodsGiveTheirTextEvenWhenEmpty) {
    host->setText("Default_Language_Call", "");
    // "en" stands in for a missing method, not for an empty answer, so empty text from a present
    // method is passed on as it is.
    EXPECT_EQ(BridgeClass::Default_Language(), "");
    host->setText("Default_Language_Call", "pl");
    EXPECT_EQ(BridgeClass::Default_Language(), "pl");
    host->setText("Android_Version_Get_Call", "14");
    EXPECT_EQ(BridgeClass::Android_Version_Get(), "14");
}

TEST_F(BridgeClassTest, TwiceCalledGettersReturnTheSecondAnswer) {
    // An array scripts successive answers, one per call. Get_Reward uses up two and returns the
    // later one, so "third" is not reached.
    ASSERT_TRUE(host->setAnswerJson("getreward", R"(["first", "second", "third"])"));
    EXPECT_EQ(BridgeClass::Get_Reward(), "second");
    // An object inside the array is keyed by the argument: for level 3 the first read gives "10"
    // and the second "20".
    ASSERT_TRUE(host->setAnswerJson("Show_Level_call", R"([{"3": "10"}, {"3": "20"}])"));
    EXPECT_EQ(BridgeClass::Show_Level_No(3), "20");
    // A host that answers the first read and lacks the second gives the default.
    ASSERT_TRUE(host->setAnswerJson("Show_Level_call", R"(["1,2", null])"));
    // The null entry makes the second read count as missing, and the "1,2" from the first read is
    // not used in its place.
    EXPECT_EQ(BridgeClass::Show_Level_No(0), "");
}

TEST_F(BridgeClassTest, ConnectivityQueryAsksTheHelperClassAndLogsTheAnswer) {
    host->setBool("isConnectedToInternet", false);
    EXPECT_EQ(Connectivity_Query(), std::optional<bool>(false));
    host->setBool("isConnectedToInternet", true);
    EXPECT_EQ(Connectivity_Query(), std::optional<bool>(true));
    EXPECT_EQ(logged("is connected: 0"), 1);
    EXPECT_EQ(logged("is connected: 1"), 1);
    auto calls = host->callsOf("isConnectedToInternet");
    ASSERT_EQ(calls.size(), 2u);
    // Connectivity lives on a class of its own, unlike the bridge operations, which go to
    // AppActivityClassName.
    EXPECT_EQ(calls[0].classPath, ConnectivityClassName);
    EXPECT_EQ(calls[0].signature, "()Z");
}

TEST_F(BridgeClassTest, DesktopDefaultsWhenTheScriptNamesNothing) {
    EXPECT_TRUE(BridgeClass::Get_Consent());
    EXPECT_EQ(Connectivity_Query(), std::optional<bool>(true));
    // Without a script the reward reads "0" until Show_Reward_Ad has been called, and "1" after
    // that.
    EXPECT_EQ(BridgeClass::Get_Reward(), "0");
    BridgeClass::Show_Reward_Ad();
    EXPECT_EQ(BridgeClass::Get_Reward(), "1");
}

}  // namespace
