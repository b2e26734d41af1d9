#include "game/shell/DeepLink.h"

#include <deque>
#include <mutex>
#include <thread>

#include "engine/testing/test_engine.h"
#include "host/deep_link.h"
#include "shell_host_fixture.h"

namespace {

class DeepLinkTest : public ShellHostTest {
protected:
    // Handle one link as a fresh process would.
    bool Counts(const std::string& link) {
        Reset_Deep_Link();
        IS_Deeplink = false;
        Handle_Deep_Link(link);
        return IS_Deeplink;
    }
};

struct LinkCase {
    const char* link;
    bool counts;
};

const LinkCase kLinkCases[] = {
    // The query parameter decides whenever it is present and not blank; "af_dp" only without it.
    {"https://example.com/open?deep_link_value=7", true},
    {"https://example.com/open?deep_link_value=0", false},
    {"https://example.com/open?deep_link_value=-3", false},
    {"https://example.com/open?deep_link_value=word&af_dp=7", false},
    {"https://example.com/open?af_dp=7", true},
    {"https://example.com/open?af_dp=app%3A%2F%2Fhost%2F5", true},  // decoded, then its last segment
    {"https://example.com/open?deep_link_value=+7+", true},          // '+' is a space, trimmed away
    {"https://example.com/open?deep_link_value=%37", true},
    {"https://example.com/open?deep_link_value=%3", false},          // stays "%3"
    {"https://example.com/open?deep_link_value=%zz7", false},
    {"https://example.com/open?deep_link_value=%", false},
    {"https://example.com/open?deep_link_value=%00", false},
    {"https://example.com/7?deep_link_value=", true},               // blank value: the link's own form
    {"https://example.com/7?deep_link_value=%20", true},
    {"https://example.com/open?Deep_Link_Value=7", false},          // names are case-sensitive
    {"https://example.com/open?xdeep_link_value=7", false},
    {"https://example.com/open?a=1&deep_link_value=7&deep_link_value=0", true},  // first one wins
    {"https://example.com/open?deep_link_value", false},            // no '=': empty value, own form "open"
    // http(s): the last segment of the path.
    {"https://example.com/levels/7", true},
    {"http://example.com/7", true},
    {"https://example.com/levels/7///", true},
    {"https://example.com/levels/7.html", false},
    {"https://example.com/levels/7a", false},
    {"https://example.com/", false},
    {"https://example.com", false},
    {"https://7", false},  // the host of an http link is never the value
    {"https://example.com?next=/7", false},  // a '/' inside the query is no path
    // Other schemes: host and path.
    {"snugglebrook://host/7", true},
    {"snugglebrook://7", true},
    {"snugglebrook://7/", true},
    {"snugglebrook://7?x=1", true},
    {"snugglebrook://host/level/12", true},
    {"snugglebrook://host", false},
    {"snugglebrook://", false},  // nothing after "://": the whole link
    {"snugglebrook:// 7 / ", true},
    // Plain text.
    {"7", true},
    {"  7  ", true},
    {"/7/", true},
    {"+7", true},
    {"0", false},
    {"-1", false},
    {"007", true},
    {"2147483647", true},
    {"2147483648", false},   // does not fit a 32-bit int
    {"4294967297", false},   // would wrap to 1 as a 32-bit int
    {"99999999999999999999999999", false},
    {"7 8", false},
    {"", false},
    {" \t\n\v\f\r ", false},
    {"/", false},
    {"////", false},
    {"a/b/", false},
    {"?", false},
    {"\xd9\xa7", false},  // an Arabic-Indic seven
};

TEST_F(DeepLinkTest, ALinkCountsWhenItsLevelValueIsAPositiveInteger) {
    for (const auto& c : kLinkCases) EXPECT_EQ(Counts(c.link), c.counts) << '"' << c.link << '"';
}

TEST_F(DeepLinkTest, HostileLinksNeverCrashAndDoNotCount) {
    const std::string huge(1 << 20, '/');
    const std::string manyParams = "x://h?" + std::string(100000, '&') + "deep_link_value=7";
    const std::string longNumber = "https://h/" + std::string(5000, '9');
    const std::string percents = "x://h?deep_link_value=" + std::string(30000, '%');
    EXPECT_FALSE(Counts(huge));
    EXPECT_TRUE(Counts(manyParams));
    EXPECT_FALSE(Counts(longNumber));
    EXPECT_FALSE(Counts(percents));
    EXPECT_FALSE(Counts(std::string("7\0", 2)));
    EXPECT_FALSE(Counts(std::string("x://h/\0" "7", 8)));  // a NUL byte is just a byte
}

TEST_F(DeepLinkTest, TheSameLinkTwiceInARowIsHandledOnce) {
    Handle_Deep_Link("app://h/7");
    EXPECT_TRUE(IS_Deeplink);
    IS_Deeplink = false;  // the main screen consumed it
    Handle_Deep_Link("  app://h/7 ");  // the same after trimming
    EXPECT_FALSE(IS_Deeplink);
    Handle_Deep_Link("app://h/0");
    Handle_Deep_Link("app://h/7");
    EXPECT_TRUE(IS_Deeplink);
    IS_Deeplink = false;
    Handle_Deep_Link("");  // empty links never become the last one
    Handle_Deep_Link("app://h/7");
    EXPECT_FALSE(IS_Deeplink);
}

TEST_F(DeepLinkTest, QueryValuesAreDecoded) {
    const struct {
        const char* link;
        const char* name;
        bool found;
        const char* value;
    } cases[] = {
        {"x?a=1&b=2", "b", true, "2"},
        {"x?a=1&b=2", "c", false, ""},
        {"x", "a", false, ""},
        {"x?a", "a", true, ""},
        {"x?a=", "a", true, ""},
        {"x?=v&a=1", "", true, "v"},
        {"x?a=1=2", "a", true, "1=2"},
        {"x?a=b+c%20d", "a", true, "b c d"},
        {"x?a=%41%4a%4B", "a", true, "AJK"},
        {"x?a=%4", "a", true, "%4"},
        {"x?a=%g1", "a", true, "%g1"},
        {"x?a=100%", "a", true, "100%"},
        {"x?a=%2B", "a", true, "+"},
        {"x?a=1?b=2", "b", false, ""},  // only the first '?' starts the query
        {"x?a=1?b=2", "a", true, "1?b=2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.link) + " " + c.name);
        std::string out = "untouched";
        EXPECT_EQ(Link_Query_Value(c.link, c.name, out), c.found);
        if (c.found) {
            EXPECT_EQ(out, c.value);
        }
    }
}

TEST_F(DeepLinkTest, PathIsWhatFollowsTheHostUpToTheQuery) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://h/a/b?x=1", "a/b"}, {"https://h/", ""},       {"https://h", ""},
        {"https://h?q=/7", ""},       {"app://h/7", "7"},       {"app://", "/"},
        {"a/b", "b"},                 {"abc", "abc"},           {"abc?x", "abc"},
        {"/7?x=/9", "7"},             {"?x=/9", ""},            {"", ""},
        {"x:/y/z", "y/z"},
    };
    for (auto [link, path] : cases) EXPECT_EQ(Link_Path(link), path) << '"' << link << '"';
}

TEST_F(DeepLinkTest, ALinkFromAnotherThreadIsHandledOnTheMainThread) {
    std::mutex m;
    std::deque<std::function<void()>> queue;
    Set_Main_Thread_Poster([&](std::function<void()> work) {
        std::lock_guard lock(m);
        queue.push_back(std::move(work));
    });
    Install_Deep_Link_Entry();
    std::thread hostThread([] { snug::host::deliverDeepLink("app://host/3"); });
    hostThread.join();
    EXPECT_FALSE(IS_Deeplink);  // nothing touched game state on the host thread
    ASSERT_EQ(queue.size(), 1u);
    queue.front()();
    EXPECT_TRUE(IS_Deeplink);
}

TEST_F(DeepLinkTest, ByDefaultTheEngineRunsTheHandlerAtTheNextFrame) {
    snug::testing::TestEngine engine;
    engine.runScene(snug::Scene::create());
    Install_Deep_Link_Entry();
    std::thread hostThread([] { snug::host::deliverDeepLink("https://example.com/levels/4"); });
    hostThread.join();
    EXPECT_FALSE(IS_Deeplink);
    engine.step();
    EXPECT_TRUE(IS_Deeplink);
}

TEST_F(DeepLinkTest, ALinkThatArrivesBeforeStartUpIsHandledOnceTheEntryIsInstalled) {
    snug::testing::TestEngine engine;
    engine.runScene(snug::Scene::create());
    snug::host::deliverDeepLink("9");
    engine.step();
    EXPECT_FALSE(IS_Deeplink);
    Install_Deep_Link_Entry();
    engine.step();
    EXPECT_TRUE(IS_Deeplink);
}

}  // namespace
