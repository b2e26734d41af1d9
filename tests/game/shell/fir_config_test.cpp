/*
 * Feeds remote values to FIR_CONFIG_Parser through the scripted host and checks the level list and
 * advertisement delay it leaves in globals. Run() scripts the order, visibility and interval
 * texts, then lets a new parser read them; Shown() and Sequence() copy the resulting arrays back
 * for comparison. An order that fails its checks is replaced as a whole by 1 to 12, all shown.
 * Because the results are global, the table tests reset the game state before each case.
 */
#include "game/shell/FIR_CONFIG_Parser.h"

#include "engine/testing/test_engine.h"
#include "game/shell/FIR_CONFIG.h"
#include "shell_host_fixture.h"

namespace {

using Levels = std::vector<int>;

// This is also what a valid straight order gives, so the tests look at Defaults_Applied as well to
// tell acceptance from fallback.
const Levels kDefaultOrder = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
const std::string kTwelveTrue = "true,true,true,true,true,true,true,true,true,true,true,true";

class FirConfigTest : public ShellHostTest {
protected:
    // Run one main-screen entry with these remote values (nullptr: the host lacks the value).
    void Run(const char* order, const char* visibility, const char* interval = nullptr) {
        nlohmann_like_answers(order, visibility, interval);
        FIR_CONFIG_Parser config;
        config.Firebase_Init();
        defaults = config.Defaults_Applied;
    }
    // Builds the answer object, keyed by the argument of Show_Level_call: 0 for the order, 2 for
    // the visibility, 3 for the interval. A null pointer leaves its key out, so order "2,1" with
    // interval "30" gives {"0":"2,1","3":"30"}.
    void nlohmann_like_answers(const char* order, const char* visibility, const char* interval) {
        host->clearAnswer("Show_Level_call");
        if (order) remote["0"] = order;
        if (visibility) remote["2"] = visibility;
        if (interval) remote["3"] = interval;
        std::string json = "{";
        for (auto& [k, v] : remote) {
            if (json.size() > 1) json += ",";
            // Escaping is needed because some cases hold quotes or tabs, which would break the
            // JSON.
            json += "\"" + k + "\":\"" + snug::jsonEscape(v) + "\"";
        }
        json += "}";
        ASSERT_TRUE(host->setAnswerJson("Show_Level_call", json));
        // Emptied so that a value left out of the next run does not linger from this one.
        remote.clear();
    }
    // Slot 0 of both arrays is skipped, as entries start at 1. A count of zero gives an empty
    // list.
    Levels Shown() const { return Levels(Show_Lvl_Thumb + 1, Show_Lvl_Thumb + 1 + Total_Show_Lvl); }
    // Covers all levels, hidden ones included, while Shown() stops at Total_Show_Lvl.
    Levels Sequence() const { return Levels(Level_Seq + 1, Level_Seq + 1 + Total_Level); }

    std::map<std::string, std::string> remote;
    bool defaults = false;
};

struct OrderCase {
    const char* order;
    const char* visibility;
    Levels shown;
    bool defaults;
};

// Joins the numbers with both ends included, counting down when from is larger: Join(3, 1) gives
// "3,2,1".
std::string Join(int from, int to, const char* sep = ",") {
    std::string s;
    for (int i = from; from <= to ? i <= to : i >= to; i += from <= to ? 1 : -1) {
        if (!s.empty()) s += sep;
        s += std::to_string(i);
    }
    return s;
}

TEST_F(FirConfigTest, OrdersAndVisibilitiesGiveTheLevelScreenList) {
    const std::string reverse = Join(12, 1);
    const std::string straight = Join(1, 12);
    const std::string thirteen = Join(1, 13);
    const std::string eleven = Join(1, 11);
    const std::string shuffled = "3,1,2,4,5,6,7,8,9,10,11,12";
    const std::string withSpace = "1, 2,3,4,5,6,7,8,9,10,11,12";
    const std::string withLetter = "1,2,3,4,5,6,7,8,9,10,11,1a";
    const std::string withMinus = "1,2,3,4,5,6,7,8,9,10,11,-12";
    const std::string repeated = "1,2,3,4,5,6,7,8,9,10,11,11";
    const std::string over = "1,2,3,4,5,6,7,8,9,10,11,13";
    const std::string zero = "0,2,3,4,5,6,7,8,9,10,11,12";
    // The empty piece is the second of the first twelve and spoils the order, whereas the one
    // after a trailing comma comes thirteenth and is ignored.
    const std::string earlyEmpty = "1,,2,3,4,5,6,7,8,9,10,11,12";
    const std::string trailingComma = straight + ",";
    const std::string leadingZero = "1,2,3,4,5,6,07,7,9,10,11,12";  // levels 7 twice, 8 lost
    const std::string unicodeMinus = "1,2,3,4,5,6,7,8,9,10,11,\u221212";
    // The Arabic comma does not separate, so this splits into eleven pieces, the first holding
    // both 1 and 2.
    const std::string arabicComma = "1\xd8\x8c" "2,3,4,5,6,7,8,9,10,11,12";
    const std::string tabbed = "1,2,3,4,5,6,7,8,9,10,11,12\t";
    const std::string trailingByte = "1,2,3,4,5,6,7,8,9,10,11,12_";  // the entry reads as 12
    const std::string trailingBoth = "1,2,3,4,5,6,7,8,9,10,12_,12";  // one level twice, 11 lost
    const std::string huge = "1,2,3,4,5,6,7,8,9,10,11," + std::string(5000, '9');

    // Visibility goes by position and needs the exact text "true"; positions without an entry are
    // hidden. In the shuffled case positions 2, 3 and 12 are true, and the order 3,1,2,4,...,12
    // holds levels 1, 2 and 12 there.
    const std::vector<OrderCase> cases = {
        {reverse.c_str(), kTwelveTrue.c_str(), {12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, false},
        {straight.c_str(), "true,false,true", {1, 3}, false},
        {shuffled.c_str(), "false,true,true,false,false,false,false,false,false,false,false,true", {1, 2, 12}, false},
        {straight.c_str(), "", {}, false},
        {straight.c_str(), "TRUE,true ,1,yes", {}, false},
        {thirteen.c_str(), kTwelveTrue.c_str(), kDefaultOrder, false},
        {trailingComma.c_str(), kTwelveTrue.c_str(), kDefaultOrder, false},
        {tabbed.c_str(), kTwelveTrue.c_str(), kDefaultOrder, false},
        {trailingByte.c_str(), kTwelveTrue.c_str(), kDefaultOrder, false},
        // Rejected orders give 1..12 all shown, whatever the visibility says.
        {"", "false", kDefaultOrder, true},
        {eleven.c_str(), "true", kDefaultOrder, true},
        {withSpace.c_str(), "false", kDefaultOrder, true},
        {withLetter.c_str(), "false", kDefaultOrder, true},
        {withMinus.c_str(), "false", kDefaultOrder, true},
        {repeated.c_str(), "false", kDefaultOrder, true},
        {over.c_str(), "false", kDefaultOrder, true},
        {zero.c_str(), "false", kDefaultOrder, true},
        {earlyEmpty.c_str(), "false", kDefaultOrder, true},
        {leadingZero.c_str(), "false", kDefaultOrder, true},
        {trailingBoth.c_str(), "false", kDefaultOrder, true},
        {unicodeMinus.c_str(), "false", kDefaultOrder, true},
        {arabicComma.c_str(), "false", kDefaultOrder, true},
        {huge.c_str(), "false", kDefaultOrder, true},
        {"1;2;3", "false", kDefaultOrder, true},
        {"'; DROP TABLE levels; --", "false", kDefaultOrder, true},
        {"../../etc/passwd", "false", kDefaultOrder, true},
        {"\"1\",2", "false", kDefaultOrder, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("order '") + c.order + "' visibility '" + c.visibility + "'");
        Reset_Game_State();
        Run(c.order, c.visibility);
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(defaults, c.defaults);
        if (c.defaults) {
            // A rejected order must not leave part of itself in the sequence either.
            EXPECT_EQ(Sequence(), kDefaultOrder);
        }
    }
}

TEST_F(FirConfigTest, VisibilityEntriesBelongToOrderPositionsNotLevels) {
    Run(Join(12, 1).c_str(), "true,true");
    EXPECT_EQ(Shown(), (Levels{12, 11}));
    // Hidden levels keep their place in the sequence; visibility shortens just the shown list.
    EXPECT_EQ(Sequence(), (Levels{12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(Total_Show_Lvl, 2);
}

TEST_F(FirConfigTest, MissingRemoteValuesGiveTheDefaultsAndTheOverlayTimer) {
    host->setMissing("Show_Level_call");
    FIR_CONFIG_Parser config;
    config.Firebase_Init();
    EXPECT_EQ(Shown(), kDefaultOrder);
    EXPECT_TRUE(IS_FULL_AD);
    EXPECT_EQ(Full_AD_Delay, 0.0f);
    EXPECT_EQ(logged("remote config"), 0);  // nothing received, nothing malformed
}

TEST_F(FirConfigTest, IntervalSetsTheDelayOrLeavesIt) {
    // A leading number is enough, so "30s" gives 30. Text with no number, infinities, NaN and
    // values too large for a float are logged and leave the delay alone; empty or missing text
    // leaves it alone silently. The full-ad flag follows the resulting delay: true at 0 or below,
    // false for a kept 12.
    const struct {
        const char* text;  // nullptr: no value
        float delay;
        bool fullAd;
        bool logged;
    } cases[] = {
        {"30", 30.0f, false, false}, {" 45.5 ", 45.5f, false, false}, {"0", 0.0f, true, false},
        {"-5", -5.0f, true, false},  {"abc", 12.0f, false, true},     {"30s", 30.0f, false, false},
        {"\t20 seconds", 20.0f, false, false},
        {"inf", 12.0f, false, true}, {"nan", 12.0f, false, true},     {"1e40", 12.0f, false, true},
        {"", 12.0f, false, false},   {nullptr, 12.0f, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(none)");
        Reset_Game_State();
        logLines.clear();
        Full_AD_Delay = 12.0f;  // from an earlier entry
        Run(Join(1, 12).c_str(), kTwelveTrue.c_str(), c.text);
        EXPECT_FLOAT_EQ(Full_AD_Delay, c.delay);
        EXPECT_EQ(IS_FULL_AD, c.fullAd);
        EXPECT_EQ(logged("interval"), c.logged ? 1 : 0);
    }
}

TEST_F(FirConfigTest, RejectedOrderIsLoggedInPart) {
    Run((std::string(3000, 'x')).c_str(), "true");
    ASSERT_EQ(logged("level order"), 1);
    // The rejected text is 3000 characters long, so it must be cut before it is logged.
    for (auto& l : logLines) EXPECT_LT(l.size(), 200u);
}

TEST_F(FirConfigTest, DefaultsApplyOncePerObjectAndEachEntryReadsAgain) {
    FIR_CONFIG_Parser config;
    config.Default_Value_Show();
    // A planted value: a second pass of the defaults would set it back to 12.
    Total_Show_Lvl = 3;
    config.Default_Value_Show();  // already ran: nothing changes
    EXPECT_EQ(Total_Show_Lvl, 3);

    Run(Join(12, 1).c_str(), kTwelveTrue.c_str());
    EXPECT_EQ(Shown().front(), 12);
    Run(Join(1, 12).c_str(), "true");  // a new entry, a new object, new values
    EXPECT_EQ(Shown(), (Levels{1}));
}

TEST_F(FirConfigTest, SplittingKeepsFortyNinePiecesAndRejectsTheListedBytes) {
    FIR_CONFIG_Parser config;
    config.Visibility_Text = Join(1, 60);
    config.Split_Hide_Show_Lvl();
    EXPECT_EQ(config.Visibility_Token[48], "48");
    // Slots count from 1, and the last one collects all the remaining pieces with their commas
    // dropped: 49 to 60 run together.
    EXPECT_EQ(config.Visibility_Token[49], "49505152535455565758" "5960");

    config.Firebase_Init();  // sets the rejected bytes
    EXPECT_EQ(config.Rejected_Chars.size(), 37u);
    for (char c : std::string(" !@#$%^&*()+=-[;/.{}|:<>?`~]azAZ")) {
        // A new parser for each byte, since Defaults_Applied would stay set from the byte before.
        FIR_CONFIG_Parser one;
        // The other eleven entries are valid, so a rejection can come just from the byte in front
        // of 12, as in "11,;12".
        one.Order_Text = Join(1, 11) + "," + std::string(1, c) + "12";
        one.Split_Value_Call();
        EXPECT_TRUE(one.Defaults_Applied) << "byte '" << c << "'";
    }
}

}  // namespace

namespace {

TEST_F(FirConfigTest, TheMainScreenRunsItAsAnInvisibleChildLayer) {
    snug::testing::TestEngine engine;
    // This local hides the fixture's member of the same name, so the answers below go to the newly
    // installed host.
    auto host = snug::host::installScriptedHost();  // the engine reset left the transport alone; be explicit
    ASSERT_TRUE(host->setAnswerJson("Show_Level_call", R"({"0": "2,1,3,4,5,6,7,8,9,10,11,12", "2": "true,true", "3": "30"})"));
    auto* scene = snug::Scene::create();
    auto* config = FIR_CONFIG::create();
    ASSERT_NE(config, nullptr);
    scene->addChild(config);
    // Runs before the scene is started, so the results do not depend on a frame having passed.
    config->Firebase_Init();
    engine.runScene(scene);
    EXPECT_EQ(Shown(), (Levels{2, 1}));
    EXPECT_FLOAT_EQ(Full_AD_Delay, 30.0f);
    // The layer adds no nodes of its own, so it puts nothing on the screen.
    EXPECT_EQ(config->getChildrenCount(), 0u);
}

}  // namespace
