/*
 * Checks how the game picks its language number, 1 to 8, from a host code or from the store. On
 * the first call Multi_Language_Call asks the host, maps the answer with Language_From_Code,
 * stores it and clears First_Time_Call; later calls read only the stored number. The fixture
 * installs a scripted host, and each test opens its own temporary store.
 */
#include <gtest/gtest.h>

#include "engine/store.h"
#include "engine/testing/temp_store.h"
#include "engine/trace.h"
#include "game/shell/GameState.h"
#include "game/shell/Language.h"
#include "host/scripted_host.h"
#include "host/transport.h"

namespace {

class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        Reset_Game_State();
        host_ = snug::host::installScriptedHost();
    }
    void TearDown() override {
        snug::host::reset();
        snug::resetStore();
        Reset_Game_State();
        snug::Trace::instance().reset();
    }
    std::shared_ptr<snug::host::ScriptedHost> host_;
};

// Matching is case-sensitive and does not trim, so "FR" and "fr " fall back to 1 just as an
// unknown code does.
TEST(LanguageCode, ExactMatchesOnly) {
    const std::pair<const char*, int> cases[] = {
        {"en", 1}, {"fr", 2}, {"de", 3}, {"pl", 4}, {"es", 5}, {"pt", 6}, {"ro", 7}, {"ar", 8},
        {"en_US", 1}, {"FR", 1}, {"fr ", 1}, {"", 1}, {"it", 1},
    };
    for (auto [code, language] : cases) EXPECT_EQ(Language_From_Code(code), language) << '"' << code << '"';
}

TEST_F(LanguageTest, FirstCallTakesTheHostLanguageOnce) {
    snug::testing::TempStore store({{"First_Time_Call", true}, {"_Language_Code", 1}});
    host_->setText("Default_Language_Call", "de");
    Multi_Language_Call();
    EXPECT_EQ(Selected_Language, 3);
    EXPECT_FALSE(snug::Store::shared().getBool("First_Time_Call"));
    EXPECT_EQ(snug::Store::shared().getInt("_Language_Code"), 3);

    // Later calls read the stored code; the host is not asked again.
    host_->setText("Default_Language_Call", "pl");
    snug::Store::shared().setInt("_Language_Code", 7);
    Multi_Language_Call();
    EXPECT_EQ(Selected_Language, 7);
    EXPECT_EQ(host_->callCount("Default_Language_Call"), 1);
    store.reload();
    // Reloading drops the unflushed 7 and brings back 3, which shows that the first call flushed
    // its own choice.
    EXPECT_EQ(snug::Store::shared().getInt("_Language_Code"), 3);  // 7 was never flushed
}

TEST_F(LanguageTest, MissingHostLanguageGivesEnglish) {
    snug::testing::TempStore store({{"First_Time_Call", true}});
    // Starting from 5 proves that the 1 comes from the call and is not the value left by the
    // reset.
    Selected_Language = 5;
    host_->setMissing("Default_Language_Call");
    Multi_Language_Call();
    EXPECT_EQ(Selected_Language, 1);
}

// The codes just outside the range, 0 and 9, leave the current language alone instead of resetting
// it to 1.
TEST_F(LanguageTest, StoredCodeOutsideTheLanguagesIsIgnored) {
    for (int code : {0, 9, -1, 1000}) {
        snug::testing::TempStore store({{"_Language_Code", code}});
        Selected_Language = 4;
        Multi_Language_Call();
        EXPECT_EQ(Selected_Language, 4) << code;
    }
}

}  // namespace
