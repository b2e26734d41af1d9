/*
 * Checks the host that answers the game's platform calls on a desktop, where no Java side exists.
 * Calls are answered by method name from built-in defaults, a settings file can override those,
 * and some requests change later answers or open a link. Most tests use their own `DesktopHost`
 * directly; the last block of the settings test installs one and goes through the free `call`.
 * Tests that set a log sink capture locals in it and clear it before they return.
 */
#include "host/desktop_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/log.h"
#include "host/transport.h"

namespace snug::host {
namespace {

constexpr const char* kClass = "org/example/Host";

// The part before the region decides, in either letter case, and must match a whole code: "EN_us"
// gives "en" and "DE-de" gives "de", but "fra_FR" is not taken for "fr". An unsupported language,
// an empty locale or a bare "C" falls back to "en".
TEST(DesktopHost, LanguageComesFromTheLocaleWhenItIsOneOfTheEight) {
    const std::pair<const char*, const char*> cases[] = {
        {"fr_FR.UTF-8", "fr"}, {"de_DE", "de"}, {"pl", "pl"}, {"es_ES@euro", "es"}, {"pt_BR.UTF-8", "pt"},
        {"ro_RO", "ro"},       {"ar_EG", "ar"}, {"EN_us", "en"}, {"DE-de", "de"},   {"it_IT.UTF-8", "en"},
        {"C", "en"},           {"C.UTF-8", "en"}, {"POSIX", "en"}, {"", "en"},       {"fra_FR", "en"},
        {"f", "en"},
    };
    for (auto [locale, code] : cases) EXPECT_EQ(languageFromLocale(locale), code) << locale;
}

TEST(DesktopHost, DefaultsLetTheGamePlayWithoutAdvertising) {
    DesktopHost host;
    EXPECT_EQ(host.call(kClass, "CheckConsent", "()Ljava/lang/String;", {}).text, "YES");
    EXPECT_TRUE(host.call(kClass, "isConnectedToInternet", "()Z", {}).flag);
    // Empty text with `found` true means the method exists but has no value; `found` false, as for
    // No_Such_Method below, means the host lacks it.
    EXPECT_EQ(host.call(kClass, "Show_Level_call", "(I)Ljava/lang/String;", 0).text, "");
    EXPECT_TRUE(host.call(kClass, "Show_Level_call", "(I)Ljava/lang/String;", 0).found);
    EXPECT_EQ(host.call(kClass, "Default_Language_Call", "()Ljava/lang/String;", {}).text, environmentLanguage());
    EXPECT_FALSE(host.call(kClass, "No_Such_Method", "()V", {}).found);

    // Before any request nothing is granted; each request grants at once.
    EXPECT_EQ(host.call(kClass, "getreward", "()Ljava/lang/String;", {}).text, "0");
    host.call(kClass, "CallRewardAdsNative", "()V", {});
    EXPECT_EQ(host.call(kClass, "getreward", "()Ljava/lang/String;", {}).text, "1");
    // Reading the reward does not use it up: the second read still gives "1".
    EXPECT_EQ(host.call(kClass, "getreward", "()Ljava/lang/String;", {}).text, "1");

    // Hide requests are answered and counted.
    for (const char* m : {"Banner_Hide_Call", "Box_Hide_Call", "Box_Hide_CallLvl_Complete", "Box_Hide_Call"})
        EXPECT_TRUE(host.call(kClass, m, "()V", {}).found);
    // Counts go by exact name, so Box_Hide_CallLvl_Complete does not add to this one: two, not
    // three.
    EXPECT_EQ(host.callCount("Box_Hide_Call"), 2);
    EXPECT_EQ(host.callCount("Banner_Hide_Call"), 1);
}

TEST(DesktopHost, PromotedLinksOpenAsWebAddressesOrStorePagesWhenAllowed) {
    // A bare package name becomes a store page and an https address passes unchanged. The other
    // texts, including other schemes, give an empty address, which means there is nothing to open.
    const std::pair<const char*, const char*> cases[] = {
        {"com.example.puppies", "https://play.google.com/store/apps/details?id=com.example.puppies"},
        {"https://example.org/app", "https://example.org/app"},
        {"", ""}, {"../../etc/passwd", ""}, {"javascript:alert(1)", ""}, {"id with space", ""},
        {"file:///tmp/x", ""},
    };
    for (auto [link, address] : cases) EXPECT_EQ(promotedLinkAddress(link), address) << link;

    std::vector<std::string> opened;
    std::vector<std::string> lines;
    setLogSink([&](std::string_view l) { lines.emplace_back(l); });
    DesktopHost host;
    // No opener is set yet, so this request opens nothing; `opened` ends with one entry although
    // com.example.a is asked for twice.
    host.call(kClass, "More_App_Icon_Open_Link", "(Ljava/lang/String;)V", std::string("com.example.a"));
    host.setLinkOpener([&](const std::string& url) {  // only the desktop game gives it one
        opened.push_back(url);
        return true;
    });
    host.call(kClass, "More_App_Icon_Open_Link", "(Ljava/lang/String;)V", std::string("com.example.a"));
    host.call(kClass, "More_App_Icon_Open_Link", "(Ljava/lang/String;)V", std::string("x;rm -rf /"));
    EXPECT_EQ(opened, (std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.example.a"}));
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("not opening link") != std::string::npos; }),
              1);
    setLogSink(nullptr);
}

TEST(DesktopHost, SettingsFileOverridesAndAMalformedFileKeepsTheDefaults) {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's files.
    auto dir = std::filesystem::temp_directory_path() / ("snug_desktop_host_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto path = (dir / kDesktopHostFile).string();
    std::vector<std::string> lines;
    setLogSink([&](std::string_view l) { lines.emplace_back(l); });

    {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // `loadSettingsFile` reads it.
        std::ofstream(path) << R"({"CheckConsent": "NO", "Show_Level_call": {"3": "30"}})";
        DesktopHost host;
        EXPECT_TRUE(host.loadSettingsFile(path));
        EXPECT_EQ(host.call(kClass, "CheckConsent", "()Ljava/lang/String;", {}).text, "NO");
        EXPECT_EQ(host.call(kClass, "Show_Level_call", "(I)Ljava/lang/String;", 3).text, "30");
        // The object names only "3", so argument 0 still gets the empty default.
        EXPECT_EQ(host.call(kClass, "Show_Level_call", "(I)Ljava/lang/String;", 0).text, "");
    }
    // In turn: cut-off JSON, a valid document that is not an object, control bytes, a number too
    // large for a double, and 100,000 nested arrays, which would exhaust the stack of a recursive
    // reader.
    const std::string bad[] = {"{\"CheckConsent\": ", "[]", "\x01\x02", R"({"getreward": 1e400})",
                               std::string(100000, '[') + std::string(100000, ']')};
    for (const std::string& text : bad) {
        std::ofstream(path, std::ios::trunc) << text;
        DesktopHost host;
        // Cleared for each text, so the count of one below belongs to this load alone.
        lines.clear();
        EXPECT_FALSE(host.loadSettingsFile(path));
        ASSERT_EQ(lines.size(), 1u) << text.substr(0, 40);
        EXPECT_NE(lines[0].find("malformed"), std::string::npos);
        // A rejected file leaves the defaults in force.
        EXPECT_EQ(host.call(kClass, "CheckConsent", "()Ljava/lang/String;", {}).text, "YES");
    }
    {
        DesktopHost host;
        lines.clear();
        // A settings file is optional: its absence returns false like a malformed one, but logs
        // nothing.
        EXPECT_FALSE(host.loadSettingsFile((dir / "absent.json").string()));
        EXPECT_TRUE(lines.empty());
    }
    {
        std::ofstream(path, std::ios::trunc) << R"({"isConnectedToInternet": false})";
        // Takes the directory, not the file, and finds `kDesktopHostFile` in it. The answer is
        // then read through the free `call`, which proves the host became the current transport.
        installDesktopHost(dir.string());
        EXPECT_FALSE(call(kClass, "isConnectedToInternet", "()Z").flag);
        reset();
    }
    setLogSink(nullptr);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace snug::host
