/*
 * Drives the main screen through the fixture's scripted host and stepped engine, and checks its
 * language popup, its buttons and its input lock. Each test sets the host answers and globals
 * first, then enters the screen and moves time on with advance(), so a delay can be checked from
 * both sides. Results are read from the screen object, from globals such as PopupOpen and
 * Selected_Language, and from the store, which carries state from one entry to the next.
 */
#include "tests/game/screens/screen_fixture.h"

#include "engine/sprite.h"
#include "game/screens/MainScreen.h"
#include "game/shell/Language.h"
#include "game/shell/Settings.h"

namespace {

class MainScreenTest : public snug_test::ScreenTest {
protected:
    // The main screen as the loading screen leaves it: the language already made current.
    MainScreen* enter() {
        Multi_Language_Call();
        show(MainScreen::createScene());
        return engine().find<MainScreen>();
    }
    // Gives the number of the one visible mark, 0 when none shows and -1 when several do: with
    // marks 2, 5 and 7 visible, found goes 2, -1, -1.
    int visibleMark(MainScreen* screen) {
        int found = 0;
        for (int k = 1; k <= 8; ++k) {
            if (screen->languageMark(k)->isVisible()) found = found ? -1 : k;
        }
        return found;
    }
};

TEST_F(MainScreenTest, FirstOnlineEntryOpensTheLanguagePopupWithTheHostLanguage) {
    host_->setText("Default_Language_Call", "de");
    MainScreen* screen = enter();
    ASSERT_NE(screen, nullptr);
    // Brackets the opening moment: still closed at 0.55 s, open by 0.65 s.
    engine().advance(0.55);
    EXPECT_FALSE(screen->isLanguagePopupOpen());
    engine().advance(0.1);
    EXPECT_TRUE(screen->isLanguagePopupOpen());
    EXPECT_TRUE(PopupOpen);
    EXPECT_EQ(No_box_ad, 1);
    EXPECT_EQ(visibleMark(screen), 3);
    // The stored flag starts as true; opening the popup clears it, so later launches skip the
    // popup.
    EXPECT_FALSE(snug::Store::shared().getBool("First_Time_Open"));
    EXPECT_TRUE(First_Time_Enter);
    engine().advance(1);
    EXPECT_NEAR(screen->languagePopup()->getScale(), Item_Scale, 1e-6);
    EXPECT_EQ(missingAssets(), std::vector<std::string>{});
}

TEST_F(MainScreenTest, LanguageChoiceIsStoredAndRestoredAtTheNextLaunch) {
    MainScreen* screen = enter();
    engine().advance(3.6);  // the 3 s guard after the entrance
    ASSERT_TRUE(screen->isLanguagePopupOpen());
    engine().tap(screen->languageRow(5));
    EXPECT_EQ(Selected_Language, 5);
    EXPECT_EQ(visibleMark(screen), 5);
    EXPECT_TRUE(screen->isLanguagePopupOpen());  // the popup stays open
    engine().advance(0.4);
    engine().tap(screen->closeButton());
    engine().advance(1.2);
    EXPECT_FALSE(screen->isLanguagePopupOpen());
    EXPECT_FALSE(PopupOpen);
    EXPECT_EQ(No_box_ad, 0);

    // A new run on the same data folder: the stored code comes back, and the popup does not.
    Reset_Game_State();
    store_->reload();
    EXPECT_EQ(snug::Store::shared().getInt("_Language_Code"), 5);
    MainScreen* again = enter();
    EXPECT_EQ(Selected_Language, 5);
    engine().advance(1);
    // The host still reports a connection, so the stored state is what keeps the popup closed.
    EXPECT_FALSE(again->isLanguagePopupOpen());
}

TEST_F(MainScreenTest, OfflineEntrySkipsThePopupUntilAnOnlineEntry) {
    host_->setBool("isConnectedToInternet", false);
    MainScreen* screen = enter();
    // One second is well past the opening time of an online entry, so a closed popup here was
    // skipped and is not merely late.
    engine().advance(1);
    EXPECT_FALSE(screen->isLanguagePopupOpen());
    EXPECT_FALSE(First_Time_Enter);
    EXPECT_TRUE(snug::Store::shared().getBool("First_Time_Open"));

    host_->setBool("isConnectedToInternet", true);
    show(MainScreen::createScene());
    engine().advance(1);
    EXPECT_TRUE(engine().find<MainScreen>()->isLanguagePopupOpen());
}

TEST_F(MainScreenTest, DeepLinkTakesPrecedenceOverTheLanguagePopup) {
    IS_Deeplink = true;
    MainScreen* screen = enter();
    engine().advance(1);
    EXPECT_FALSE(IS_Deeplink);
    EXPECT_FALSE(screen->isLanguagePopupOpen());
    // The flag stays set, so the popup is still due at a later entry.
    EXPECT_TRUE(snug::Store::shared().getBool("First_Time_Open"));
    EXPECT_FALSE(First_Time_Enter);
}

TEST_F(MainScreenTest, PrivacyButtonSitsHigherOnOldOrUnreadableSystems) {
    struct Case {
        const char* version;
        float drop;
    };
    // The step lies between 6 and 7. "10" shows that versions compare as numbers, since as text it
    // would sort before "7".
    const Case cases[] = {{"10", 265}, {"7", 265}, {"6", 165}, {"5", 165}, {"", 165}, {"abc", 165}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        host_->setText("Android_Version_Get_Call", c.version);
        MainScreen* screen = enter();
        // With the language button at y 500 the row is 590, so the privacy button belongs at 325
        // for version 10 and at 425 for version 6.
        const float y = screen->languageButton()->getPositionY() + 90;  // the settings button's row
        EXPECT_FLOAT_EQ(screen->privacyButton()->getPositionY(), y - c.drop);
    }
}

TEST_F(MainScreenTest, PlayLeadsToTheCharacterScreenOnce) {
    // An offline entry keeps the language popup from opening over the play button.
    host_->setBool("isConnectedToInternet", false);
    MainScreen* screen = enter();
    engine().advance(3.2);
    ASSERT_TRUE(engine().inputEnabled());
    engine().tap(screen->playButton());
    EXPECT_EQ(screen->playButton()->getTag(), 1);
    EXPECT_FALSE(engine().inputEnabled());
    engine().advance(0.3 + 1 + 1.05);
    EXPECT_EQ(scenes().back(), "Character_Selection");
}

TEST_F(MainScreenTest, PrivacyButtonOpensThePolicyPage) {
    host_->setBool("isConnectedToInternet", false);
    MainScreen* screen = enter();
    engine().advance(3.2);
    engine().tap(screen->privacyButton());
    engine().advance(0.4);
    auto urls = engine().traceOf("url");
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0].text("url"), Privacy_Policy_URL);
}

TEST_F(MainScreenTest, InputStaysOffAfterTheFadeUntilTheEntryLockEnds) {
    host_->setBool("isConnectedToInternet", false);
    // The fade needs a running scene to start from, so an empty one is shown first.
    show(snug::Scene::create());
    engine().director()->replaceSceneWithFade(MainScreen::createScene(), 1.0f);
    engine().advance(1.1);  // the fade has ended
    EXPECT_FALSE(engine().director()->isTransitionRunning());
    // The end of the fade must not switch input on while the 3 s entry lock still runs.
    EXPECT_FALSE(engine().inputEnabled());
    engine().advance(2.0);  // 3 s after the screen was built
    EXPECT_TRUE(engine().inputEnabled());
}

}  // namespace
