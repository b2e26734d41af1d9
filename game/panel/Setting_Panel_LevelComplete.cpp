// The level-complete popup: the board with the dancing puppy, its replay, level, next and OK
// buttons, the review prompt every third popup, and the navigation each button starts.
#include <cstdint>

#include "engine/action.h"
#include "engine/audio.h"
#include "engine/skeleton/skeleton_node.h"
#include "engine/sprite.h"
#include "game/panel/Panel_Common.h"
#include "game/panel/Popup_Kit.h"
#include "game/panel/Setting_Panel.h"
#include "game/shell/BridgeClass.h"
#include "game/shell/GameState.h"
#include "game/shell/PuppySkeleton.h"
#include "game/shell/Scene_Catalogue.h"

using namespace snug;

namespace {

constexpr int kPicnicLevel = 11;
constexpr int kColouringLevel = 12;
constexpr int kShowLvlLast = 34;  // last usable 1-based entry of Show_Lvl_Thumb

}  // namespace

// Button_Layer gets the whole popup up front, and Open_LevelComplete_Popup only adjusts and opens
// it later. All four buttons are created whatever the level, so later code can refer to each of
// them; the puppy is the one node tested for being missing. The language and the level are read
// here, so both must be set before this call.
void Setting_Panel::Create_LevelComplete_Popup() {
    const Popup_Nodes popup = Build_Popup(Button_Layer, "Black_Screen.png", "BT_LCPopup.png", Vec2(320, 640));
    LC_Black = popup.black;
    LC_Board = popup.board;

    LC_Text = Sprite::create("LC_Text_1.png");
    LC_Text->setTexture(Panel_Format("LC_Text_%d.png", Selected_Language));
    LC_Text->setPosition(465, 530);
    LC_Text->setScale(0.8f);
    LC_Board->addChild(LC_Text);

    const Vec2 balloonAt[2] = {{125, 170}, {750, 170}};
    for (int i = 0; i < 2; ++i) {
        LC_Balloons[i] = Sprite::create("LC_Balloon.png");
        LC_Balloons[i]->setFlippedX(i == 0);
        LC_Balloons[i]->setPosition(balloonAt[i]);
        // The anchor is the middle of the bottom edge, so the balloon swings about its foot. Each
        // cycle turns 7 degrees one way and 7 back in 4 seconds, which leaves no drift however
        // long it repeats.
        LC_Balloons[i]->setAnchorPoint({0.5f, 0.0f});
        LC_Balloons[i]->setVisible(false);
        LC_Board->addChild(LC_Balloons[i], -1);
        LC_Balloons[i]->runAction(RepeatForever::create(
            Sequence::create(RotateBy::create(2.0f, 7.0f), RotateBy::create(2.0f, -7.0f), nullptr)));
    }

    const int puppy = Current_Puppy();
    LC_Puppy = SkeletonNode::createWithData(skeletonData[puppy]);
    if (LC_Puppy) {
        LC_Puppy->setPosition(470, 740);
        LC_Puppy->setScale(-0.78f, 0.78f);
        LC_Puppy->setAnimation(0, "Funny", true);
        LC_Puppy->setVisible(true);
        Enter_All_Slot_Maintain(LC_Puppy);
        LC_Board->addChild(LC_Puppy, -1);
    }

    LC_Next_Btn = Sprite::create("BT_Previous.png");
    LC_Next_Btn->setFlippedX(true);
    LC_Next_Btn->setPosition(685.33f, 189.33f);
    LC_Board->addChild(LC_Next_Btn);
    LC_Replay_Btn = Sprite::create("BT_Replay.png");
    LC_Replay_Btn->setPosition(465.33f, 189.33f);
    LC_Board->addChild(LC_Replay_Btn);
    LC_Level_Btn = Sprite::create("BT_Level.png");
    LC_Level_Btn->setPosition(238.67f, 189.33f);
    LC_Board->addChild(LC_Level_Btn);
    LC_OK_Btn = Sprite::create(Panel_Format("PFV_OK_Button_%d.png", Selected_Language));
    LC_OK_Btn->setPosition(465.33f, 189.33f);
    LC_Board->addChild(LC_OK_Btn);

    // The colouring book's popup has the one OK button, standing where replay would be.
    const bool colouring = Selected_Level == kColouringLevel;
    LC_OK_Btn->setVisible(colouring);
    for (Sprite* s : {LC_Next_Btn, LC_Replay_Btn, LC_Level_Btn}) s->setVisible(!colouring);
}

void Setting_Panel::Level_Complete_Call() {
    Promo_Icon->setVisible(false);
    scheduleOnce([this](float) { Open_LevelComplete_Popup(); }, 2.0f, Panel_Key_Open_Level_Complete);
}

void Setting_Panel::Open_LevelComplete_Popup() {
    // The picnic branch below shifts the buttons relative to where they stand, so each pass
    // through it moves them again; a call that meets a busy board must leave before that.
    if (Panel_Busy(LC_Board)) return;

    if (Selected_Level == kPicnicLevel) {
        if (LC_Puppy) LC_Puppy->setPosition(430, 60);
        LC_Text->setVisible(false);
        if (IS_WINNER) {
            LC_Board->setTexture(Panel_Format("You_Won_%d.png", Selected_Language));
            for (Sprite* b : LC_Balloons) b->setVisible(true);
            for (Sprite* s : {LC_Next_Btn, LC_Replay_Btn, LC_Level_Btn}) s->setPositionY(s->getPositionY() - 300.0f);
        } else {
            LC_Board->setTexture(Panel_Format("LC_Loser_%d.png", Selected_Language));
            if (LC_Puppy) LC_Puppy->setAnimation(0, "Sad", true);
            for (Sprite* b : LC_Balloons) b->setVisible(false);
            LC_Next_Btn->setVisible(false);
            // Without the next button the other two move 100 to the right: replay goes from 465.33
            // to 565.33 and level from 238.67 to 338.67, while y falls from 189.33 to -110.67 as
            // it does after a win.
            for (Sprite* s : {LC_Replay_Btn, LC_Level_Btn}) s->setPosition(s->getPosition() + Vec2(100.0f, -300.0f));
        }
    }

    Popup_Opened(Popup_Level_Complete);
    LC_Open = 1;
    BridgeClass::Hide_Banner_Box_Ad();
    BridgeClass::Show_Box_Complete_Ad();

    // The third, sixth, ninth... popup of a run asks for a review.
    const int old = Rate_CNT;
    // The counter runs 0, 1, 2 over three openings: the third finds old at 2, starts again from 0
    // and asks. IS_AppOpen_Show goes false before that call and is set back by the 1.5 second
    // timer at the end of this method.
    Rate_CNT = old + 1;
    if (old >= 2) {
        Rate_CNT = 0;
        IS_AppOpen_Show = false;
        BridgeClass::RateGame();
    }

    audio().playEffect("PanelIn.mp3");
    Popup_Open open;
    open.boardScale = Item_Scale;
    open.ready = [this] { Touch_Enable(); };
    Open_Popup({LC_Black, LC_Board}, open);
    scheduleOnce([](float) { IS_AppOpen_Show = true; }, 1.5f, "IS_AppOpen_Show");
}

bool Setting_Panel::Route_Level_Complete_Touch(Vec2 world) {
    if (!PopupOpen) return false;
    struct Row {
        Sprite* button;
        void (Setting_Panel::*press)();
    };
    const Row rows[] = {
        {LC_Replay_Btn, &Setting_Panel::Restart_Method},
        {LC_Level_Btn, &Setting_Panel::Replace_Sceen},
        {LC_Next_Btn, &Setting_Panel::Next_Method},
        {LC_OK_Btn, &Setting_Panel::Done_Method},
    };
    for (const Row& row : rows) {
        // Tag -1 means the button has not been used: the replay, next and OK handlers set it to 1,
        // so a second tap on them matches no row. Replay and OK are built at the same point, so
        // which of them answers there rests on Panel_Ready.
        if (row.button->getTag() == -1 && Panel_Ready(row.button, world)) {
            (this->*row.press)();
            return true;
        }
    }
    return false;
}

void Setting_Panel::Restart_Method() {
    BridgeClass::Hide_Box_Complete_Ad();
    LC_Replay_Btn->setTag(1);
    Panel_Pulse(LC_Replay_Btn);
    audio().playEffect("Tap_Button.mp3");
    // The level number is unchanged, so the same level is built afresh; a number outside 0 to 13
    // leaves the current scene running.
    if (Selected_Level >= 0 && Selected_Level <= 13) Go_To_Scene(Create_Scene_For_Level(Selected_Level));
}

void Setting_Panel::Replace_Sceen() {
    BridgeClass::Hide_Box_Complete_Ad();
    Selected_Level = 0;
    Go_To_Scene(Create_Scene_For_Level(0));
}

void Setting_Panel::Next_Method() {
    BridgeClass::Hide_Box_Complete_Ad();
    LC_Next_Btn->setTag(1);
    Panel_Pulse(LC_Next_Btn);
    audio().playEffect("Tap_Button.mp3");

    // Wrap at the end of the displayed list, and also when the list shrank under a stale position
    // (a remote configuration read since the level screen) or the position was never set.
    int b = Click_LVL;
    // Click_LVL is a 1-based position in Show_Lvl_Thumb, not a level number. The cap at 34 keeps b
    // + 1 inside the usable entries. With 20 levels shown, position 7 moves to entry 8, while
    // position 20 wraps to b = 0 and so to entry 1.
    const int shown = Total_Show_Lvl < kShowLvlLast ? Total_Show_Lvl : kShowLvlLast;
    if (b >= shown || b < 1) {
        b = 0;
        Click_LVL = 0;
    }
    const int c = Show_Lvl_Thumb[b + 1];
    Click_LVL = b + 1;
    // An entry outside 1 to Total_Level falls back to level 1. Selected_Level must be final before
    // the timer is set, since Next_Button_Action reads it only when it fires.
    Selected_Level = (c >= 1 && c <= Total_Level) ? c : 1;
    scheduleOnce([this](float) { Next_Button_Action(); }, 2.0f, Panel_Key_Next_Action);
}

void Setting_Panel::Done_Method() {
    BridgeClass::Hide_Banner_Ad();
    BridgeClass::Hide_Box_Ad();
    BridgeClass::Hide_Box_Complete_Ad();
    LC_OK_Btn->setTag(1);
    Panel_Pulse(LC_OK_Btn);
    audio().playEffect("Tap_Button.mp3");
    // Selected_Level is left as it is, so the timer builds the scene for whatever level number
    // stands when it fires.
    scheduleOnce([this](float) { Next_Button_Action(); }, 0.15f, Panel_Key_Next_Action);
}

void Setting_Panel::Next_Button_Action() {
    if (Selected_Level >= 0 && Selected_Level <= kColouringLevel) Go_To_Scene(Create_Scene_For_Level(Selected_Level));
}
