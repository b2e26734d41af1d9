/*
 * Drives the in-game panel of corner buttons and popups with simulated taps, back-key presses and
 * engine time. A test sets the shared globals and the store, calls Build(level) to construct the
 * panel, then acts and moves the clock with engine.advance. Results are read from the panel's
 * nodes, the globals, the store, the audio and the recorded host calls. Construction clears
 * PopupOpen, LC_Open and Stop_Effect, so a test that needs one of them set does so after Build.
 * Many advances stop just before or just after the end of an animation, so a changed duration
 * breaks them.
 */
#include <cmath>
#include <functional>

#include "engine/menu.h"
#include "panel_fixture.h"

namespace {

using snug::Vec2;

// One row of inputs and the two positions expected from them. The width gap moves the x position
// outwards in full, the height gap raises y by half. For direction 4 with gaps 106 and 88.8, x is
// 590 + 106 = 696 and y is 930 + 44.4, cut to 974.
struct Corner_Case {
    int direction;
    float gapWidth;
    float gapHeight;
    Vec2 setting;
    Vec2 back;
};

// Whole design units, cut towards zero; the back button sits 95 units along the row or column.
const Corner_Case kCorners[] = {
    {1, 106.0f, 0.0f, {-56, 930}, {39, 930}},
    {1, 0.0f, 0.0f, {50, 930}, {145, 930}},
    {2, 0.0f, 0.0f, {590, 930}, {495, 930}},
    {2, 30.6f, 101.0f, {620, 980}, {525, 980}},
    {3, 12.5f, 45.0f, {37, 952}, {37, 857}},
    {4, 0.0f, 0.0f, {590, 930}, {590, 835}},
    {4, 106.0f, 88.8f, {696, 974}, {696, 879}},
    {7, 40.0f, 40.0f, {0, 0}, {0, 0}},
};

// The last row uses direction 7, which matches none of the four layouts, and expects both buttons
// at the origin although its gaps are 40.
TEST_F(PanelTest, CornerButtonsStandWhereTheDirectionPutsThem) {
    for (const auto& c : kCorners) {
        SCOPED_TRACE(::testing::Message() << "direction " << c.direction << " gaps " << c.gapWidth << ","
                                          << c.gapHeight);
        // The globals are set before Build because the positions are checked straight after
        // construction, with no later layout step.
        Direction = c.direction;
        Max_Gap_WIDTH = c.gapWidth;
        Max_Gap_HEIGHT = c.gapHeight;
        Build(3);
        EXPECT_EQ(panel->Setting_Btn->getPosition(), c.setting);
        EXPECT_EQ(panel->Back_Btn->getPosition(), c.back);
        EXPECT_FLOAT_EQ(panel->Setting_Btn->getScale(), Item_Scale);
    }
}

// The same fixture is built for three kinds of level, which shows that each build starts from
// fresh visibility and positions and carries nothing over from the one before.
TEST_F(PanelTest, ScreensAdjustTheirButtons) {
    Max_Gap_WIDTH = 20.0f;
    Max_Gap_HEIGHT = 30.0f;
    Build(-1);  // main screen: only the settings button, higher up; the popup keeps the toggles and close
    // Here x is 590 + 20. The ordinary row would give y as 930 + 30 / 2 = 945, so the main
    // screen's button stands 55 units above it.
    EXPECT_EQ(panel->Setting_Btn->getPosition(), Vec2(610, 1000));
    EXPECT_FALSE(panel->Back_Btn->isVisible());
    EXPECT_FALSE(panel->Home_Btn->isVisible());
    EXPECT_FALSE(panel->Resume_Btn->isVisible());
    EXPECT_TRUE(panel->Sound_Btn->isVisible());
    EXPECT_TRUE(panel->Music_Btn->isVisible());
    EXPECT_TRUE(panel->Close_Btn->isVisible());

    Build(0);  // level screen: home moves 190 to the right, no back or resume
    EXPECT_FALSE(panel->Back_Btn->isVisible());
    EXPECT_FALSE(panel->Resume_Btn->isVisible());
    EXPECT_TRUE(panel->Home_Btn->isVisible());
    EXPECT_FLOAT_EQ(panel->Home_Btn->getPositionX(), 480.0f);

    // An ordinary level is the reference for the shift above: 290 + 190 = 480.
    Build(5);
    EXPECT_TRUE(panel->Back_Btn->isVisible());
    EXPECT_FLOAT_EQ(panel->Home_Btn->getPositionX(), 290.0f);
}

// A report needs both IS_Print and a level of 1 or more: level 7 reports once with printing on and
// not at all with it off, while 0 and -1 stay silent even with it on.
TEST_F(PanelTest, ConstructionReportsTheScreenNameAndResetsPopupState) {
    struct Case {
        int level;
        bool print;
        int reports;
        const char* name;
    };
    const Case cases[] = {
        {7, true, 1, "Puppy_Bath_View"}, {1, true, 1, "Rescue_View"}, {12, true, 1, ""}, {13, true, 1, ""},
        {7, false, 0, ""},               {0, true, 0, ""},            {-1, true, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        // Calls recorded by earlier rows would otherwise be counted in this one.
        host->clearCalls();
        IS_Print = c.print;
        // All three start at the opposite of the expected value, so the checks below can pass only
        // if construction resets them.
        PopupOpen = true;
        LC_Open = 1;
        Stop_Effect = true;
        Build(c.level);
        auto calls = host->callsOf("Screen_View_Name");
        // A fatal check, because calls[0] below must exist.
        ASSERT_EQ(static_cast<int>(calls.size()), c.reports);
        if (c.reports) {
            EXPECT_EQ(std::get<std::string>(calls[0].arg), c.name);
        }
        EXPECT_FALSE(PopupOpen);
        EXPECT_EQ(LC_Open, 0);
        EXPECT_FALSE(Stop_Effect);
    }
}

// The first count proves that the effect is live before the build, so the zero afterwards can only
// come from constructing the panel.
TEST_F(PanelTest, BuildingAPanelStopsEverySoundStillPlaying) {
    snug::audio().playEffect("Tap_Button.mp3", true);
    ASSERT_EQ(snug::audio().liveEffectCount(), 1u);
    Build(4);
    EXPECT_EQ(snug::audio().liveEffectCount(), 0u);
}

// Setting_Open follows the tap at once, while PopupOpen lags until the closing animation is over.
// That end falls at 0.5 + 0.15 = 0.65 s, so the flag is still set at 0.6 s and clear at 0.7 s.
TEST_F(PanelTest, SettingsPopupOpensAndClosesOnItsTimes) {
    Build(3);
    Tap(panel->Setting_Btn);
    EXPECT_TRUE(PopupOpen);
    EXPECT_EQ(panel->Setting_Open, 1);
    EXPECT_EQ(Played("PanelIn.mp3"), 1);
    engine.advance(0.5);
    EXPECT_FLOAT_EQ(panel->Setting_Board->getScale(), 0.6f);
    EXPECT_EQ(panel->Setting_Black->getOpacity(), 200);

    engine.advance(0.2);  // the press sequence of the corner button lasts 0.63 s
    Tap(panel->Close_Btn);
    EXPECT_EQ(panel->Setting_Open, 0);
    EXPECT_EQ(Played("PanelOut.mp3"), 1);
    engine.advance(0.6);  // backdrop out in 0.5 s, then 0.15 s more before the flag clears
    EXPECT_TRUE(PopupOpen);
    EXPECT_FLOAT_EQ(panel->Setting_Board->getScale(), 0.0f);
    engine.advance(0.1);
    EXPECT_FALSE(PopupOpen);
}

// The two taps on the close button fall at 0.55 s and 0.65 s, either side of the 0.63 s press, so
// the same tap is first ignored and then accepted.
TEST_F(PanelTest, TheSettingsButtonIgnoresTouchesUntilItsPressEnds) {
    Build(3);
    Tap(panel->Setting_Btn);
    engine.advance(0.55);  // board open, but the button's press still runs
    Tap(panel->Close_Btn);
    EXPECT_EQ(panel->Setting_Open, 1);
    engine.advance(0.1);
    Tap(panel->Close_Btn);
    EXPECT_EQ(panel->Setting_Open, 0);
}

// What differs between the two toggles. The button is a pointer to member because every Build
// makes a new panel, and the volume is a function so that it is read at the moment of the check.
struct Toggle_Case {
    const char* name;
    snug::Sprite* Setting_Panel::*button;
    const char* key;
    std::function<float()> volume;
    float offVolume;
    float onVolume;
};

// Switching sound off leaves the effects volume at 0.001 and not at zero, while music goes to
// exactly 0. Each toggle is tapped back on, so the second row starts with sound enabled again.
TEST_F(PanelTest, TogglesWriteAndFlushTheirKeyAndSetTheVolume) {
    const Toggle_Case cases[] = {
        {"sound", &Setting_Panel::Sound_Btn, "SoundOn", [] { return snug::audio().effectsVolume(); }, 0.001f, 1.0f},
        {"music", &Setting_Panel::Music_Btn, "MusicOn", [] { return snug::audio().musicVolume(); }, 0.0f, 0.02f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Build(3);
        auto& store = snug::Store::shared();
        Tap(panel->Setting_Btn);
        engine.advance(0.7);
        snug::Sprite* button = panel->*c.button;
        // Taken after the popup has opened, so that only writes made by the toggle count.
        const int flushes = store.flushCount();

        Tap(button);
        EXPECT_FALSE(store.getBool(c.key));
        EXPECT_EQ(store.flushCount(), flushes + 1);
        EXPECT_FLOAT_EQ(c.volume(), c.offVolume);
        EXPECT_NE(button->getTexture()->path().find("BT_OFF.png"), std::string::npos);
        // The tap sound plays at the volume just set.
        ASSERT_FALSE(audio->effects().empty());
        EXPECT_EQ(audio->effects().back().file, "Tap_Button.mp3");
        // The music toggle leaves the effects volume alone, so only the sound row can check the
        // volume of the tap sound.
        if (std::string(c.key) == "SoundOn") {
            EXPECT_FLOAT_EQ(audio->effects().back().volume, 0.001f);
        }

        // The total of flushes + 2 after the next accepted tap also shows that this ignored one
        // wrote nothing.
        Tap(button);  // still pulsing: ignored
        EXPECT_FALSE(store.getBool(c.key));
        engine.advance(0.3);
        Tap(button);
        EXPECT_TRUE(store.getBool(c.key));
        EXPECT_EQ(store.flushCount(), flushes + 2);
        EXPECT_FLOAT_EQ(c.volume(), c.onVolume);
        EXPECT_NE(button->getTexture()->path().find("BT_ON.png"), std::string::npos);
        if (std::string(c.key) == "SoundOn") {
            EXPECT_FLOAT_EQ(audio->effects().back().volume, 1.0f);
        }
    }
}

// Construction treats the two music states differently: a stored "on" sets the volume to 0.02, a
// stored "off" changes only the image.
TEST_F(PanelTest, StoredSettingsChooseTheToggleImagesAtConstruction) {
    snug::Store::shared().setBool("SoundOn", false);
    snug::Store::shared().setBool("MusicOn", false);
    // 0.05 differs from both values the toggle uses, 0 and 0.02, so a write of either would show.
    snug::audio().setMusicVolume(0.05f);
    Build(2);
    EXPECT_NE(panel->Sound_Btn->getTexture()->path().find("BT_OFF.png"), std::string::npos);
    EXPECT_NE(panel->Music_Btn->getTexture()->path().find("BT_OFF.png"), std::string::npos);
    EXPECT_FLOAT_EQ(snug::audio().musicVolume(), 0.05f);  // left as it was
    snug::Store::shared().setBool("MusicOn", true);
    Build(2);
    EXPECT_FLOAT_EQ(snug::audio().musicVolume(), 0.02f);
}

TEST_F(PanelTest, SettingsPopupShowsTheLanguageImages) {
    // Stored before Build, so the test holds whether the images are picked at construction or when
    // the popup opens. The code ends up as the suffix of the file names.
    snug::Store::shared().setInt("_Language_Code", 3);
    Build(4);
    Tap(panel->Setting_Btn);
    EXPECT_NE(panel->Setting_Title->getTexture()->path().find("BT_SettingTitle_3.png"), std::string::npos);
    EXPECT_NE(panel->Home_Btn->getTexture()->path().find("BT_HOME_3.png"), std::string::npos);
    EXPECT_NE(panel->Resume_Btn->getTexture()->path().find("BT_RESUME_3.png"), std::string::npos);
}

// The popup closes and Stop_Effect is set with the tap itself, but the scene request waits for the
// press: there is none after 0.75 s and exactly one after 0.85 s.
TEST_F(PanelTest, HomeButtonLeavesForTheMainScreenAfterItsPress) {
    Build(6);
    Tap(panel->Setting_Btn);
    engine.advance(0.7);
    Tap(panel->Home_Btn);
    EXPECT_TRUE(Stop_Effect);
    EXPECT_EQ(panel->Setting_Open, 0);
    engine.advance(0.75);
    EXPECT_TRUE(Requests().empty());
    engine.advance(0.1);
    auto requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].text("op"), "replace_all");
    EXPECT_DOUBLE_EQ(requests[0].field("fade")->asReal(), 1.0);
}

// The second press comes 1.0 s after the first and is dropped without even a log line. The third
// comes at 2.1 s, past the guard, and closes the popup.
TEST_F(PanelTest, BackKeyOpensAndClosesTheExitPopupBehindATwoSecondGuard) {
    Build(5);
    engine.back();
    EXPECT_EQ(Logged("Key with keycode 6 released"), 1);
    EXPECT_EQ(panel->Exit_Open, 1);
    EXPECT_TRUE(PopupOpen);
    engine.advance(1.0);
    engine.back();  // within the guard
    EXPECT_EQ(panel->Exit_Open, 1);
    EXPECT_EQ(Logged("Key with keycode"), 1);
    engine.advance(1.1);
    engine.back();
    EXPECT_EQ(panel->Exit_Open, 0);
    engine.advance(0.6);
    EXPECT_FALSE(PopupOpen);
}

// With either popup open the key is taken, since the guard action starts, but the exit popup stays
// closed. A new panel for each opener means the guard is idle before the key is pressed.
TEST_F(PanelTest, BackKeyOnlyStartsTheGuardWhileSettingsOrLevelCompleteIsOpen) {
    const std::function<void(Setting_Panel*)> openers[] = {
        [](Setting_Panel* p) { p->Open_Setting_Popup(); },
        [](Setting_Panel* p) { p->Open_LevelComplete_Popup(); },
    };
    for (const auto& open : openers) {
        Build(8);
        open(panel);
        engine.advance(0.6);
        engine.back();
        EXPECT_EQ(panel->Exit_Open, 0);
        EXPECT_GT(panel->Key_Guard->getNumberOfRunningActions(), 0u);
    }
}

// Unlike the case with an open popup, the key here must not start the guard either. Levels -1 and
// 0 hide the back button at construction, level -2 only through Hide_All_Btn.
TEST_F(PanelTest, BackKeyDoesNothingWhereTheBackButtonIsHidden) {
    for (int level : {-2, -1, 0}) {
        SCOPED_TRACE(level);
        Build(level);
        if (level == -2) panel->Hide_All_Btn();  // what the character screen does
        engine.back();
        EXPECT_EQ(panel->Exit_Open, 0);
        EXPECT_EQ(panel->Key_Guard->getNumberOfRunningActions(), 0u);
    }
    // Level 4 normally shows the back button, so it is the hiding that silences the key and not
    // the level number.
    Build(4);
    panel->Hide_All_Btn();  // a tool is carried
    engine.back();
    EXPECT_EQ(panel->Exit_Open, 0);
    EXPECT_EQ(Logged("Key with keycode"), 0);
}

// The tap sound comes at once and the popup only when the press is over, within 0.3 s. The exit
// board settles at scale 0.55, the settings board at 0.6.
TEST_F(PanelTest, BackButtonOpensTheExitPopupAfterItsPress) {
    Build(9);
    const int taps = Played("Tap_Button.mp3");
    Tap(panel->Back_Btn);
    EXPECT_EQ(Played("Tap_Button.mp3"), taps + 1);
    EXPECT_EQ(panel->Exit_Open, 0);
    engine.advance(0.3);
    EXPECT_EQ(panel->Exit_Open, 1);
    engine.advance(0.5);
    EXPECT_FLOAT_EQ(panel->Exit_Board->getScale(), 0.55f);
}

TEST_F(PanelTest, CornerButtonsDoNothingWhileAPopupIsOpen) {
    Build(9);
    // Set after Build, since construction would clear it.
    PopupOpen = true;  // an activity's own popup
    Tap(panel->Back_Btn);
    Tap(panel->Setting_Btn);
    engine.advance(1.0);
    EXPECT_EQ(panel->Exit_Open, 0);
    EXPECT_EQ(panel->Setting_Open, 0);
}

// A popup still on screen keeps its buttons when another popup or the overlay closes first.
TEST_F(PanelTest, ExitPopupOpenedDuringTheOverlayKeepsItsButtons) {
    IS_FULL_AD = true;
    Build(2);
    panel->Loading_AD_Screen_Show(false);
    engine.advance(0.5);
    engine.back();
    engine.advance(2.0);  // the overlay ends meanwhile
    // PopupOpen is shared by the overlay and the popups. The end of the overlay must not clear it
    // while the exit popup is open, or the No button below would stop answering.
    EXPECT_FALSE(panel->Is_Popup_Open(Popup_Loading));
    EXPECT_TRUE(PopupOpen);
    Tap(panel->No_Btn);
    EXPECT_EQ(panel->Exit_Open, 0);
    engine.advance(0.6);
    EXPECT_FALSE(PopupOpen);
}

// Here the popup opened first is also closed first. The flag must survive that, and the tag of 1
// shows that the level-complete buttons still take taps.
TEST_F(PanelTest, LevelCompleteOverTheSettingsPopupKeepsPopupOpenAfterSettingsClose) {
    Build(2);
    Tap(panel->Setting_Btn);
    engine.advance(0.7);
    panel->Open_LevelComplete_Popup();
    Tap(panel->Close_Btn);
    engine.advance(1.0);
    EXPECT_EQ(panel->Setting_Open, 0);
    EXPECT_TRUE(PopupOpen);
    Tap(panel->LC_Replay_Btn);
    EXPECT_EQ(panel->LC_Replay_Btn->getTag(), 1);
}

// Every button of a closed popup stays at scale 0 on its board: a tap on the place it had while
// open never reaches it, even with PopupOpen set by someone else.
TEST_F(PanelTest, ButtonsOfClosedPopupsCanNeverBeHit) {
    Build(12);
    // A position and not a node, so that it stays usable after the panel is rebuilt.
    struct Place {
        const char* name;
        Vec2 at;
    };
    std::vector<Place> places;
    auto record = [&](const char* name, const snug::Node* n) { places.push_back({name, Centre(n)}); };

    panel->Open_Setting_Popup();
    engine.advance(0.7);
    for (auto* n : {panel->Home_Btn, panel->Music_Btn, panel->Sound_Btn, panel->Close_Btn, panel->Resume_Btn})
        record("settings", n);
    panel->Close_Setting_Popup();
    panel->Open_Exit_Popup();
    engine.advance(0.7);
    record("yes", panel->Yes_Btn);
    record("no", panel->No_Btn);
    panel->Close_Exit_Popup();
    engine.advance(1.0);

    // The level-complete popup is recorded at two levels, because level 12 offers the OK button
    // and level 5 the replay, level and next buttons.
    Build(12);
    panel->Open_LevelComplete_Popup();
    engine.advance(0.7);
    record("ok", panel->LC_OK_Btn);
    Build(5);
    panel->Open_LevelComplete_Popup();
    engine.advance(0.7);
    for (auto* n : {panel->LC_Replay_Btn, panel->LC_Level_Btn, panel->LC_Next_Btn}) record("level complete", n);
    Build(-1);
    panel->Open_Deeplink_Popup();
    engine.advance(0.7);
    record("deep-link close", panel->Deeplink_Close_Btn);
    record("deep-link play", panel->Deeplink_Play_Btn);

    for (int level : {-1, 5, 12}) {
        Build(level);
        engine.advance(1.0);
        const int flushes = snug::Store::shared().flushCount();
        host->clearCalls();
        const int taps = Played("Tap_Button.mp3");
        // With the flag set the corner buttons ignore taps, so a tap sound, flush or request in
        // the checks below could only come from a button of a closed popup.
        PopupOpen = true;
        for (const auto& p : places) {
            SCOPED_TRACE(p.name);
            engine.tap(p.at);
            engine.advance(0.7);
        }
        // Leaves time for delayed effects to appear, such as the request of the home button, which
        // comes more than 0.75 s after its tap.
        engine.advance(3.0);
        EXPECT_EQ(snug::Store::shared().flushCount(), flushes);
        EXPECT_TRUE(Requests().empty());
        EXPECT_EQ(panel->Exit_Open, 0);
        // An accepted tap sets this tag to 1, so -1 means that it was never reached.
        EXPECT_EQ(panel->LC_Replay_Btn->getTag(), -1);
        EXPECT_EQ(panel->Deeplink_Play_Btn->getTag(), -1);
        EXPECT_EQ(Played("Tap_Button.mp3"), taps);
    }
}

// The first call would switch input on at 0.5 s. The second, made at 0.4 s, moves that to 0.9 s,
// so input is still off at 0.8 s and on at 0.95 s.
TEST_F(PanelTest, TouchDurationSwitchesInputOnLater) {
    Build(3);
    auto* dispatcher = engine.director()->getEventDispatcher();
    dispatcher->setEnabled(false);
    panel->Touch_Duration(0.5f);
    EXPECT_FALSE(dispatcher->isEnabled());  // it never switches input off itself, nor on at once
    engine.advance(0.4);
    panel->Touch_Duration(0.5f);  // replaces the pending switch-on
    engine.advance(0.4);
    EXPECT_FALSE(dispatcher->isEnabled());
    engine.advance(0.15);
    EXPECT_TRUE(dispatcher->isEnabled());
}

// Hiding leaves the resume button alone. Showing does not reveal the promo icon directly but
// leaves an action running on it.
TEST_F(PanelTest, HideAndShowAllButtons) {
    Build(3);
    panel->Hide_All_Btn();
    for (auto* n : {panel->Setting_Btn, panel->Back_Btn, panel->Sound_Btn, panel->Music_Btn, panel->Home_Btn})
        EXPECT_FALSE(n->isVisible());
    EXPECT_TRUE(panel->Resume_Btn->isVisible());
    panel->Show_All_Btn();
    for (auto* n : {panel->Setting_Btn, panel->Back_Btn, panel->Sound_Btn, panel->Music_Btn, panel->Home_Btn})
        EXPECT_TRUE(n->isVisible());
    EXPECT_FALSE(panel->Promo_Icon->isVisible());
    EXPECT_GT(panel->Promo_Icon->getNumberOfRunningActions(), 0u);
}

}  // namespace
