// Construction, corner buttons, the settings popup, touch routing, the back key and the popup
// bookkeeping of the shared panel. The other popups live in the Setting_Panel_*.cpp files.
#include "game/panel/Popup_Kit.h"
#include "game/panel/Setting_Panel.h"

#include <array>
#include <cmath>

#include "engine/action.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/event.h"
#include "engine/log.h"
#include "engine/sprite.h"
#include "engine/store.h"
#include "game/panel/Panel_Common.h"
#include "game/shell/BridgeClass.h"
#include "game/shell/GameState.h"
#include "game/shell/Language.h"
#include "game/shell/Scene_Catalogue.h"
#include "game/shell/Timer_Keys.h"

using namespace snug;

namespace {

// Analytics screen names by level number; levels 12 and up report the empty text.
constexpr std::array<const char*, 12> kScreenNames = {
    "Mainscreen",        "Rescue_View",      "Home_Making",     "Dressup-View",  "Teeth_Cleaning_View",
    "PuppySurgery_View", "PuppyEating_View", "Puppy_Bath_View", "Sleeping_View", "Dream_View",
    "PlayGround",        "Picnic_View",
};

constexpr int kCornerStep = 95;  // design units between Setting_Btn and Back_Btn
constexpr float kMusicOnVolume = 0.02f;
constexpr float kSoundOffVolume = 0.001f;  // quiet but real, so effects keep their ids and ends

// Holds the address of a panel field, so one loop can create each sprite and store it where it
// belongs.
struct Popup_Child {
    Sprite** member;
    const char* image;
    Vec2 at;
};

}  // namespace

Setting_Panel* Setting_Panel::create() { return createNode<Setting_Panel>(); }

Setting_Panel::~Setting_Panel() = default;

// The order of the steps matters. Button_Layer has to exist before anything is added to it,
// Compute_Corner has to run before the corner buttons read its results, and Adjust_For_Screen has
// to follow the settings popup because it moves or hides buttons created there.
bool Setting_Panel::init() {
    if (!Layer::init()) return false;

    No_box_ad = 0;
    Multi_Language_Call();
    BridgeClass::Hide_Banner_Ad();
    BridgeClass::Hide_Box_Ad();

    for (size_t i = 0; i < kScreenNames.size(); ++i) Screen_Names[i] = kScreenNames[i];
    if (IS_Print && Selected_Level >= 1) {
        // Entry n belongs to level n, so level 1 reports "Rescue_View". The bound of 25 keeps the
        // index inside the table, and higher levels report an empty name.
        BridgeClass::Screen_Name(Selected_Level < 25 ? Screen_Names[Selected_Level] : std::string());
    }

    audio().stopAllEffects();
    BridgeClass::Hide_Box_Ad();
    Stop_Effect = false;
    // PopupOpen and Open_Popups have to start out in agreement, because from here on the flag
    // mirrors whether any bit is set.
    PopupOpen = false;
    LC_Open = 0;
    Open_Popups = 0;

    if (Selected_Level >= 1) Exit_Level_Selection();
    Compute_Corner();

    Button_Layer = Layer::create();
    addChild(Button_Layer);
    // This sprite has no image and serves as a timer: onKeyReleased runs a wait on it and ignores
    // keys while that wait lasts.
    Key_Guard = Sprite::create();
    Button_Layer->addChild(Key_Guard);
    Create_Corner_Buttons();

    Exit_Create_Level_Scroll();
    Setting_Open = 0;
    Create_Setting_Popup();
    ExitPopup(0.0f);
    Create_LevelComplete_Popup();
    More_App_Panel_Create();

    // Has to stay ahead of Adjust_For_Screen, which hides some of these buttons again on certain
    // levels.
    for (Sprite* s : {Sound_Btn, Music_Btn, Home_Btn, Setting_Btn, Back_Btn}) s->setVisible(true);

    Loading_AD_Screen_Create();
    Create_Deeplink_Popup();
    Adjust_For_Screen();
    Register_Listeners();

    // The key lets Open_Setting_Popup cancel this timer, and Close_Setting_Popup starts it again
    // under the same key.
    scheduleOnce([this](float) { Ads_Duration(); }, 1.0f, Panel_Key_Ads_Duration);
    // The more-apps icons ignore taps while the panel runs an action: none in the first 0.5 s.
    runAction(DelayTime::create(0.5f));
    scheduleUpdate();

    // Scales everything in the layer at once, so the positions set above remain in unscaled units.
    Button_Layer->setScale(Max_ScaleX, Max_ScaleY);
    return true;
}

// ---- Corner buttons -------------------------------------------------------------------------

void Setting_Panel::Compute_Corner() {
    // Whole units, cut towards zero, from values taken in double.
    const int left = static_cast<int>(std::trunc(50.0 - static_cast<double>(Max_Gap_WIDTH)));
    // With a width gap of 30.5 this is 620 and `left` is 19. With a gap of 60 `left` becomes -10,
    // which lies outside the design area but still on the wider screen.
    const int right = static_cast<int>(std::trunc(590.0 + static_cast<double>(Max_Gap_WIDTH)));
    const int top = static_cast<int>(std::trunc(930.0 + static_cast<double>(Max_Gap_HEIGHT) * 0.5));
    Corner_X = Corner_Y = Corner_Step_X = Corner_Step_Y = 0;
    // Directions 1 and 3 use the left side, 2 and 4 the right; 1 and 2 set the back button beside
    // the settings button, 3 and 4 below it. With no gaps, direction 2 puts them at (590, 930) and
    // (495, 930). Other values leave all four numbers at 0.
    switch (Direction) {
        case 1: Corner_X = left, Corner_Y = top, Corner_Step_X = kCornerStep; break;
        case 2: Corner_X = right, Corner_Y = top, Corner_Step_X = -kCornerStep; break;
        case 3: Corner_X = left, Corner_Y = top, Corner_Step_Y = -kCornerStep; break;
        case 4: Corner_X = right, Corner_Y = top, Corner_Step_Y = -kCornerStep; break;
        default: break;
    }
}

void Setting_Panel::Create_Corner_Buttons() {
    const Vec2 origin(static_cast<float>(Corner_X), static_cast<float>(Corner_Y));
    const Vec2 step(static_cast<float>(Corner_Step_X), static_cast<float>(Corner_Step_Y));
    Setting_Btn = Sprite::create("BT_SETTING.png");
    Setting_Btn->setScale(Item_Scale);
    Setting_Btn->setPosition(origin);
    Button_Layer->addChild(Setting_Btn);
    Back_Btn = Sprite::create("BT_Previous.png");
    Back_Btn->setScale(Item_Scale);
    Back_Btn->setPosition(origin + step);
    Button_Layer->addChild(Back_Btn);

    // An image-less marker the activities of the home, food and colouring scenes may find beside
    // the corner buttons; it never shows.
    Promo_Icon = Sprite::create();
    // The marker goes to the side opposite the corner buttons.
    const float promoX = (Direction == 2 || Direction == 4) ? 70.0f : 570.0f;
    Promo_Icon->setPosition(promoX, 930.0f + Max_Gap_HEIGHT / 2.0f - 10.0f);
    Promo_Icon->setScale(0.8f);
    Promo_Icon->setVisible(false);
    // Width and height swing in opposite phase between 0.75 and 0.85, giving a squash that repeats
    // every 1.2 s.
    Promo_Icon->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(0.6f, 0.85f, 0.75f),
                                                                 ScaleTo::create(0.6f, 0.75f, 0.85f), nullptr)));
    Button_Layer->addChild(Promo_Icon);
}

// Three of these buttons sit on the settings board, so while that is closed at scale 0 they stay
// unseen even when marked visible.
void Setting_Panel::Show_All_Btn() {
    for (Sprite* s : {Setting_Btn, Back_Btn, Sound_Btn, Music_Btn, Home_Btn}) s->setVisible(true);
}

// Hiding Back_Btn also switches off the back key, because onKeyReleased tests its visibility.
void Setting_Panel::Hide_All_Btn() {
    for (Sprite* s : {Setting_Btn, Back_Btn, Sound_Btn, Music_Btn, Home_Btn}) s->setVisible(false);
}

void Setting_Panel::Icon_Hide() {
    Promo_Icon->setVisible(false);
    BridgeClass::Hide_Icon_Ad();
}

void Setting_Panel::Icon_Show() {}

// This acts on the director's dispatcher, so it turns on event handling for other listeners too,
// not just the panel's.
void Setting_Panel::Touch_Enable() { Director::getInstance()->getEventDispatcher()->setEnabled(true); }

void Setting_Panel::Touch_Duration(float t) {
    scheduleOnce([this](float) { Touch_Enable(); }, t, Key_Touch_Enable);
}

// On level 0 the back and resume buttons go, and the home button moves from x 290 to 480 to fill
// the gap. On level -1, the one Press_Home leads to, only the settings button remains in use, and
// it moves to the upper right.
void Setting_Panel::Adjust_For_Screen() {
    if (Selected_Level == 0) {
        Resume_Btn->setVisible(false);
        Back_Btn->setVisible(false);
        Home_Btn->setPositionX(Home_Btn->getPositionX() + 190.0f);
    } else if (Selected_Level == -1) {
        Home_Btn->setVisible(false);
        Resume_Btn->setVisible(false);
        Back_Btn->setVisible(false);
        Setting_Btn->setPosition(590.0f + Max_Gap_WIDTH, 970.0f + Max_Gap_HEIGHT);
    }
}

void Setting_Panel::Register_Listeners() {
    auto* touch = EventListenerTouchOneByOne::create();
    touch->onTouchBegan = [this](Touch* t, Event* e) { return onTouchesBegan(t, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, this);
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](int code, Event* e) { onKeyReleased(code, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
}

// ---- Popup bookkeeping ----------------------------------------------------------------------

void Setting_Panel::Popup_Opened(Popup_Entry entry) {
    // Each popup has its own bit, so opening the same one twice does no harm.
    Open_Popups |= entry;
    PopupOpen = true;
}

void Setting_Panel::Popup_Closed(Popup_Entry entry) {
    Open_Popups &= ~entry;
    // The flag comes from the remaining bits: if two popups are open and one closes, PopupOpen
    // stays true until the other closes too.
    PopupOpen = Open_Popups != 0;
}

void Setting_Panel::Go_To_Scene(Scene* scene) {
    // A null scene leaves the current one running.
    if (!scene) return;
    // Every scene on the stack goes, so a sub-game's paused parent is not left behind.
    Director::getInstance()->replaceAllScenes(TransitionFade::create(1.0f, scene));
}

// ---- Settings popup -------------------------------------------------------------------------

void Setting_Panel::Create_Setting_Popup() {
    const Popup_Nodes popup =
        Build_Popup(Button_Layer, "Black_Screen.png", "BT_Setting_Popup.png", Vec2(320, 280 - Max_Gap_HEIGHT));
    Setting_Black = popup.black;
    Setting_Board = popup.board;

    // Positions are in the board's own coordinates, since the sprites become its children and
    // scale with it.
    const Popup_Child children[] = {
        {&Setting_Title, "BT_SettingTitle_1.png", {470, 803}},
        {&Sound_Label, "BT_Setting_Sound_1.png", {345, 560}},
        {&Music_Label, "BT_Setting_Music_1.png", {340, 320}},
        {&Sound_Btn, "BT_ON.png", {640, 560}},
        {&Music_Btn, "BT_ON.png", {640, 320}},
        {&Home_Btn, "BT_HOME_1.png", {290, 150}},
        {&Resume_Btn, "BT_RESUME_1.png", {635, 150}},
        {&Close_Btn, "BT_CLOSE.png", {900, 800}},
    };
    for (const auto& c : children) {
        *c.member = Sprite::create(c.image);
        (*c.member)->setPosition(c.at);
        Setting_Board->addChild(*c.member);
    }

    Store& store = Store::shared();
    // Both switches were created with the ON image, so only a stored off needs a new picture.
    if (!store.getBool(Key_SoundOn)) Sound_Btn->setTexture("BT_OFF.png");
    if (store.getBool(Key_MusicOn)) {
        audio().setMusicVolume(kMusicOnVolume);
    } else {
        Music_Btn->setTexture("BT_OFF.png");
    }
}

// Runs at each opening, so a language chosen since the last one is picked up. Language 3 gives
// "BT_HOME_3.png". The switches and the close button have no numbered images and stay as they are.
void Setting_Panel::Retexture_Setting_Language() {
    const int n = Selected_Language;
    Setting_Title->setTexture(Panel_Format("BT_SettingTitle_%d.png", n));
    Music_Label->setTexture(Panel_Format("BT_Setting_Music_%d.png", n));
    Sound_Label->setTexture(Panel_Format("BT_Setting_Sound_%d.png", n));
    Home_Btn->setTexture(Panel_Format("BT_HOME_%d.png", n));
    Resume_Btn->setTexture(Panel_Format("BT_RESUME_%d.png", n));
}

void Setting_Panel::Open_Setting_Popup() {
    // A board with a running action is still opening or closing, so a second request is dropped
    // instead of cutting into it.
    if (Setting_Board->getNumberOfRunningActions() > 0) return;
    unschedule(Panel_Key_Ads_Duration);
    BridgeClass::Hide_Banner_Ad();
    Park_More_Strip();

    Setting_Open = 1;
    Popup_Opened(Popup_Setting);
    audio().playEffect("PanelIn.mp3");
    Retexture_Setting_Language();

    Popup_Open open;
    open.dimmed = [] { BridgeClass::Show_Box_Ad(); };
    open.ready = [this] { Touch_Enable(); };
    // The other settings keep their defaults, so the box ad is requested after 0.2 s and touch is
    // enabled at 0.5 s, when the board is fully open.
    Open_Popup({Setting_Black, Setting_Board}, open);
}

void Setting_Panel::Close_Setting_Popup() {
    if (Setting_Board->getNumberOfRunningActions() > 0) return;
    BridgeClass::Hide_Box_Ad();
    // Setting_Open drops at once, but the Popup_Setting bit stays until the closing ends, which
    // keeps the corner buttons blocked meanwhile.
    Setting_Open = 0;
    audio().playEffect("Tap_Button.mp3");
    audio().playEffect("PanelOut.mp3");

    Popup_Close close;
    close.fadeSeconds = 0.5f;
    close.settle = 0.15f;
    close.closed = [this] {
        Touch_Enable();
        Popup_Closed(Popup_Setting);
        More_Panel_Show(0.2f);
    };
    // The board shrinks in 0.5 s and `closed` follows at 0.5 + 0.15 = 0.65 s, so the bookkeeping
    // changes only once the board is gone.
    Close_Popup({Setting_Black, Setting_Board}, close);
    scheduleOnce([this](float) { Ads_Duration(); }, 0.1f, Panel_Key_Ads_Duration);
}

void Setting_Panel::Toggle_Music() {
    Panel_Pulse(Music_Btn);
    Store& store = Store::shared();
    if (store.getBool(Key_MusicOn)) {
        store.setBool(Key_MusicOn, false);
        // The choice is flushed at each tap, so it does not depend on a later save.
        store.flush();
        Music_Btn->setTexture("BT_OFF.png");
        // Only the volume changes; the track is not stopped, so turning music on again needs no
        // restart here.
        audio().setMusicVolume(0.0f);
    } else {
        store.setBool(Key_MusicOn, true);
        store.flush();
        audio().setMusicVolume(kMusicOnVolume);
        Music_Btn->setTexture("BT_ON.png");
    }
    audio().playEffect("Tap_Button.mp3");
}

void Setting_Panel::Toggle_Sound() {
    Panel_Pulse(Sound_Btn);
    Store& store = Store::shared();
    if (store.getBool(Key_SoundOn)) {
        store.setBool(Key_SoundOn, false);
        store.flush();
        Sound_Btn->setTexture("BT_OFF.png");
        audio().setEffectsVolume(kSoundOffVolume);
    } else {
        store.setBool(Key_SoundOn, true);
        store.flush();
        audio().setEffectsVolume(1.0f);
        Sound_Btn->setTexture("BT_ON.png");
    }
    // Played after the volume change, so the click is at full volume when sound was just turned on
    // and almost silent when it was turned off.
    audio().playEffect("Tap_Button.mp3");
}

void Setting_Panel::Press_Home() {
    Stop_Effect = true;
    Close_Setting_Popup();
    audio().playEffect("Tap_Button.mp3");
    // The sequence takes 0.15 + 0.15 + 0.5 = 0.8 s, longer than the popup's 0.65 s closing, so the
    // scene changes only after that. The button is busy throughout, so a second tap cannot start
    // another change.
    Home_Btn->runAction(Sequence::create(ScaleTo::create(0.15f, 0.9f), ScaleTo::create(0.15f, 1.0f),
                                         DelayTime::create(0.5f),
                                         CallFunc::create([this] { Go_To_Scene(Create_Scene_For_Level(-1)); }),
                                         nullptr));
}

// ---- Touch routing --------------------------------------------------------------------------
//
// Rows in order; the first whose test holds acts. "Hit" is the node's bounding box in its parent's
// space, so a node of a closed popup (scale 0 on the board) can never be hit.
//   1 Back_Btn     PopupOpen clear  visible idle  -> exit popup after the press
//   2 Setting_Btn  PopupOpen clear  visible idle  -> settings popup
//   3 Home_Btn     PopupOpen set    visible idle  -> main screen
//   4 Music_Btn / 5 Sound_Btn / 6 Close_Btn / 7 Resume_Btn   PopupOpen set, visible, idle
//   8-11 level-complete replay, level, next, OK   PopupOpen set, visible, idle, tag -1
//   12-13 deep-link close (idle) and play (tag not 1)

bool Setting_Panel::onTouchesBegan(Touch* touch, Event*) {
    // While the settings button or one of these dimmers runs an action, the touch is claimed but
    // does nothing. This covers the whole opening and closing of the settings popup.
    if (Panel_Busy(Setting_Btn) || Panel_Busy(Exit_Black) || Panel_Busy(Setting_Black)) return true;
    // A tag of 1 on the play button blocks all the routes below, not just its own.
    if (Deeplink_Play_Btn->getTag() == 1) return true;
    const Vec2 world = touch->getLocation();
    if (Route_Corner_Touch(world)) return true;
    if (Route_Setting_Touch(world)) return true;
    if (Route_Level_Complete_Touch(world)) return true;
    Route_Deeplink_Touch(world);
    return true;
}

// Like the next two routers, it returns true when it has used the touch, and the caller then tries
// no further route.
bool Setting_Panel::Route_Corner_Touch(Vec2 world) {
    if (PopupOpen) return false;
    if (Panel_Ready(Back_Btn, world)) {
        // Panel_Pulse would leave the button at scale 1.0, but the corner buttons rest at
        // Item_Scale, so the press is written out here. The exit popup opens after 0.3 s, when the
        // press ends.
        Back_Btn->runAction(Sequence::create(ScaleTo::create(0.15f, Item_Scale - 0.1f),
                                             ScaleTo::create(0.15f, Item_Scale),
                                             CallFunc::create([this] { Open_Exit_Popup(); }), nullptr));
        audio().playEffect("Tap_Button.mp3");
        Touch_Duration(0.3f);
        return true;
    }
    if (Panel_Ready(Setting_Btn, world)) {
        // The trailing wait keeps the button busy, so the whole handler ignores touches for 0.63 s.
        Setting_Btn->runAction(Sequence::create(ScaleTo::create(0.15f, Item_Scale - 0.1f),
                                                ScaleTo::create(0.15f, Item_Scale), DelayTime::create(0.33f),
                                                nullptr));
        Open_Setting_Popup();
        return true;
    }
    return false;
}

bool Setting_Panel::Route_Setting_Touch(Vec2 world) {
    // PopupOpen is set for other popups as well. The settings board is then at scale 0, none of
    // its buttons can be hit, and the touch falls through to the next router.
    if (!PopupOpen) return false;
    if (Panel_Ready(Home_Btn, world)) {
        Press_Home();
        return true;
    }
    if (Panel_Ready(Music_Btn, world)) {
        Toggle_Music();
        return true;
    }
    if (Panel_Ready(Sound_Btn, world)) {
        Toggle_Sound();
        return true;
    }
    // Both buttons do the same, and the loop returns at the first hit so that one touch closes the
    // popup only once.
    for (Sprite* closer : {Close_Btn, Resume_Btn}) {
        if (Panel_Ready(closer, world)) {
            Panel_Pulse(closer);
            audio().playEffect("Tap_Button.mp3");
            Close_Setting_Popup();
            return true;
        }
    }
    return false;
}

// ---- Back key -------------------------------------------------------------------------------

void Setting_Panel::onKeyReleased(int keyCode, Event*) {
    // A hidden back button means this screen has nothing to go back to, so keys are ignored as
    // well.
    if (Panel_Busy(Key_Guard) || !Back_Btn->isVisible()) return;
    // The wait starts before the key code is checked, so any released key holds off the next one
    // for 2 s.
    Key_Guard->runAction(DelayTime::create(2.0f));
    log("Key with keycode %d released", keyCode);
    // The back key does nothing while the settings or level-complete popup is open; otherwise it
    // toggles the exit popup.
    if (keyCode != kKeyBack || Setting_Open == 1 || LC_Open == 1) return;
    if (Exit_Open) {
        Close_Exit_Popup();
    } else {
        Open_Exit_Popup();
    }
}
