// The deep-link popup on the main screen: a board in the player's language with a pulsing play
// button, which opens the second dress-up, and a close button.
#include "engine/action.h"
#include "engine/audio.h"
#include "engine/sprite.h"
#include "game/panel/Panel_Common.h"
#include "game/panel/Popup_Kit.h"
#include "game/panel/Setting_Panel.h"
#include "game/shell/BridgeClass.h"
#include "game/shell/GameState.h"
#include "game/shell/Scene_Catalogue.h"

using namespace snug;

namespace {
// This level lies outside the 0 to 12 that Next_Button_Action handles, so the play button builds
// its scene directly.
constexpr int kSecondDressUpLevel = 13;
}

void Setting_Panel::Create_Deeplink_Popup() {
    const Popup_Nodes popup = Build_Popup(Button_Layer, "Setting_Backbg.png",
                                          Panel_Format("ST_Deeplink_%d.png", Selected_Language), Vec2(320, 470));
    Deeplink_Black = popup.black;
    Deeplink_Board = popup.board;

    Deeplink_Play_Btn = Sprite::create(Panel_Format("ST_Deeplink_Play_%d.png", Selected_Language));
    Deeplink_Play_Btn->setPosition(490, 128);
    Deeplink_Board->addChild(Deeplink_Play_Btn);
    // The pulse has no end, so this button has an action running from creation until
    // Route_Deeplink_Touch stops it.
    Deeplink_Play_Btn->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(0.4f, 0.9f), ScaleTo::create(0.4f, 1.0f), nullptr)));

    Deeplink_Close_Btn = Sprite::create("ST_Deeplink_Close.png");
    Deeplink_Close_Btn->setPosition(933, 1152);
    Deeplink_Board->addChild(Deeplink_Close_Btn);
}

void Setting_Panel::Open_Deeplink_Popup() {
    if (Panel_Busy(Deeplink_Board)) return;
    unschedule(Panel_Key_Ads_Duration);
    BridgeClass::Hide_Banner_Ad();
    // The images were chosen when the panel was built; setting them again picks up a language
    // changed since then.
    Deeplink_Board->setTexture(Panel_Format("ST_Deeplink_%d.png", Selected_Language));
    Deeplink_Play_Btn->setTexture(Panel_Format("ST_Deeplink_Play_%d.png", Selected_Language));

    Park_More_Strip();
    // Exit_Open is shared with the exit popup, while the Popup_Deeplink entry belongs to this
    // popup alone.
    Exit_Open = 1;
    Popup_Opened(Popup_Deeplink);
    // It opens from closed even when a link arrives during its own closing.
    Deeplink_Board->setScale(0.0f);
    Deeplink_Black->setOpacity(0);
    audio().playEffect("PanelIn.mp3");

    Popup_Open open;
    open.boardScale = 0.55f;
    open.dim = 255;
    open.dimmed = [this] { Touch_Enable(); };
    Open_Popup({Deeplink_Black, Deeplink_Board}, open);
}

void Setting_Panel::Close_Deeplink_Popup() {
    if (Panel_Busy(Deeplink_Board)) return;
    Exit_Open = 0;
    audio().playEffect("Tap_Button.mp3");
    BridgeClass::Hide_Box_Ad();
    BridgeClass::Hide_Banner_Ad();
    audio().playEffect("PanelOut.mp3");

    Popup_Close close;
    // Exit_Open is already 0 by now, but the popup's entry is held until this callback, so
    // PopupOpen stays true while the board is closing.
    close.closed = [this] {
        Popup_Closed(Popup_Deeplink);
        More_Panel_Show(0.2f);
    };
    Close_Popup({Deeplink_Black, Deeplink_Board}, close);
}

// Returns true when one of the two buttons took the touch, false to leave it to other rows.
// PopupOpen is true for any open popup, so the button tests decide.
bool Setting_Panel::Route_Deeplink_Touch(Vec2 world) {
    if (!PopupOpen) return false;
    if (Panel_Ready(Deeplink_Close_Btn, world)) {
        Panel_Pulse(Deeplink_Close_Btn);
        audio().playEffect("Tap_Button.mp3");
        Close_Deeplink_Popup();
        return true;
    }
    // The play button pulses for ever, so it is tested for its tag instead of being idle.
    if (Deeplink_Play_Btn->isVisible() && Deeplink_Play_Btn->getTag() != 1 && Panel_Hit(Deeplink_Play_Btn, world)) {
        audio().playEffect("Tap_Button.mp3");
        // The tag makes the button work once: a second tap during the press animation fails the
        // test above and cannot start another scene change.
        Deeplink_Play_Btn->setTag(1);
        Deeplink_Play_Btn->stopAllActions();
        // Stopping the pulse can leave the scale anywhere between 0.9 and 1.0, so it is reset
        // before the press animation. The scene changes when that ends, 0.3 s after the tap.
        Deeplink_Play_Btn->setScale(1.0f);
        Deeplink_Play_Btn->runAction(Sequence::create(
            ScaleTo::create(0.15f, 0.9f), ScaleTo::create(0.15f, 1.0f),
            CallFunc::create([this] { Go_To_Scene(Create_Scene_For_Level(kSecondDressUpLevel)); }), nullptr));
        return true;
    }
    return false;
}
