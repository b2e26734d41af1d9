// The exit popup: yes goes back to the level screen, no closes it, and a strip of six thumbnails
// below it suggests activities not yet entered in this run.
#include "engine/action.h"
#include "engine/audio.h"
#include "engine/button.h"
#include "engine/menu.h"
#include "engine/scrollview.h"
#include "engine/sprite.h"
#include "game/colouring/ColorPage_Order.h"
#include "game/panel/Panel_Common.h"
#include "game/panel/Popup_Kit.h"
#include "game/panel/Setting_Panel.h"
#include "game/shell/BridgeClass.h"
#include "game/shell/GameState.h"
#include "game/shell/Scene_Catalogue.h"

using namespace snug;

namespace {

constexpr int kThumbs = 6;
constexpr int kColouringLevel = 12;
constexpr int kShowLvlLast = 34;   // last usable 1-based entry of Show_Lvl_Thumb
constexpr int kEnteredLast = 49;   // last entry of Enter_In_Level

// Well above the 1136-high layout whose centre is (320, 568): with no height gap the strip waits
// at y 1500.
Vec2 Scroll_Parked() { return {-Max_Gap_WIDTH, Max_Gap_HEIGHT + 1500.0f}; }

// The range test comes first so that a level outside the table is not used as an index; such a
// level counts as not entered.
bool Entered(int level) { return level >= 0 && level <= kEnteredLast && Enter_In_Level[level]; }

}  // namespace

// The suggestions: the displayed activities in display order, skipping those entered in this run
// and those already among entries 1 to 6. The first one written lands at entry 0 (never shown), and
// entries not written keep their starting value, so with the default order and only level 1 entered
// the strip shows 8, 9, 10, 11, 12 and 6. It runs exactly once: a pass that writes fewer than seven
// entries would otherwise be repeated for ever.
void Setting_Panel::Exit_Level_Selection() {
    for (int& e : Exit_Levels) e = 0;
    // Entries 1 to 6 start as levels 1 to 6, so the strip has six levels even if nothing is
    // written below.
    for (int i = 0; i <= 7; ++i) Exit_Levels[i] = i;
    int count = 0;
    int write = 0;
    // The displayed count is capped at the table's last usable entry, which keeps the loop's reads
    // inside Show_Lvl_Thumb.
    const int shown = Total_Show_Lvl < kShowLvlLast ? Total_Show_Lvl : kShowLvlLast;
    for (int i = 1; i <= shown; ++i) {
        const int p = Show_Lvl_Thumb[i];
        if (Entered(p) || write > 7) continue;
        bool listed = false;
        // The comparison is with the entries as they stand now, starting values included. With
        // levels displayed as 1 to 12 and level 1 entered, 2 to 6 are skipped as listed; 7 passes
        // because entry 7 is not compared, and takes entry 0; 8 to 12 then fill entries 1 to 5,
        // and entry 6 keeps 6.
        for (int k = 1; k <= kThumbs; ++k) listed = listed || Exit_Levels[k] == p;
        if (listed) continue;
        Exit_Levels[write] = p;
        ++count;
        write = count;
    }
}

void Setting_Panel::Exit_Create_Level_Scroll() {
    Exit_Scroll = ScrollView::create();
    Exit_Scroll->setDirection(ScrollView::Direction::HORIZONTAL);
    Exit_Scroll->setContentSize(Size(800, 400));
    Exit_Scroll->setBounceEnabled(true);
    Exit_Scroll->setScrollBarEnabled(false);
    Exit_Scroll->setPosition(Scroll_Parked());
    Exit_Scroll->setVisible(false);
    Exit_Scroll->setEnabled(false);
    Button_Layer->addChild(Exit_Scroll, 2);

    float x = 120.0f;
    for (int j = 1; j <= kThumbs; ++j, x += 200.0f) {
        int d = Exit_Levels[j];
        // A level without a thumbnail becomes 1, and the change is stored as well, so that a tap
        // opens the activity that is pictured.
        if (d < 1 || d > Total_Level) d = Exit_Levels[j] = 1;
        const std::string image = Panel_Format("LS_Level_Thumb_%d_%d.png", SELECT_CHARACTER, d);
        Button* thumb = Button::create(image, image);
        thumb->setZoomScale(0.0f);
        thumb->setScale(0.5f);
        // The tag is the place in Exit_Levels, not the level; Exit_Level_Thumb_Click uses it to
        // look the level up.
        thumb->setTag(j);
        thumb->setVisible(true);
        thumb->setPosition(x, 230);
        thumb->addTouchEventListener([this](Ref* sender, Widget::TouchEventType type) {
            Exit_Level_Thumb_Click(sender, type == Widget::TouchEventType::ENDED);
        });
        Exit_Scroll->addChild(thumb, 1);
        Exit_Thumbs[j] = thumb;

        auto* text = Sprite::create(Panel_Format("LS_Level_Text_%d_%d.png", d, Selected_Language));
        text->setPosition(183, 348);
        thumb->addChild(text);
        auto* mark = Sprite::create("LS_New_1.png");
        const Size size = thumb->getContentSize();
        mark->setPosition(size.width / 2.0f, size.height / 2.0f);
        // A starting value can survive the selection even if its level was entered, so the mark is
        // decided for each thumbnail.
        mark->setVisible(!Entered(d));
        thumb->addChild(mark, 1);
    }
    // The width is measured on the unscaled thumbnail. Drawn at half size, four full widths hold
    // eight thumbnails side by side, and the sixth is centred at x 1120.
    Exit_Scroll->setInnerContainerSize(Size(4.0f * Exit_Thumbs[1]->getContentSize().width, 400.0f));
}

void Setting_Panel::ExitPopup(float) {
    const Popup_Nodes popup = Build_Popup(Button_Layer, "Black_Screen.png", "BT_EXIT_POPUP.png", Vec2(320, 470));
    Exit_Black = popup.black;
    Exit_Board = popup.board;

    // Language 1 is a placeholder here; Open_Exit_Popup sets the texts and both buttons to
    // Selected_Language at each opening.
    Exit_Text = Sprite::create("BT_ExitText_1.png");
    Exit_Text->setPosition(463, 453);
    Exit_Board->addChild(Exit_Text);
    Exit_Title = Sprite::create("BT_ExitTitle_1.png");
    Exit_Title->setPosition(463, 792);
    Exit_Board->addChild(Exit_Title);

    Exit_Menu = Add_Yes_No(Exit_Board, [this](Ref* s) { YesClick(s); }, [this](Ref* s) { NoClick(s); }, Yes_Btn, No_Btn);
}

void Setting_Panel::Open_Exit_Popup() {
    if (Panel_Busy(Exit_Board)) return;
    unschedule(Panel_Key_Ads_Duration);
    BridgeClass::Hide_Banner_Ad();
    Park_More_Strip();

    Exit_Open = 1;
    Popup_Opened(Popup_Exit);
    audio().playEffect("PanelIn.mp3");

    const int n = Selected_Language;
    Exit_Text->setTexture(Panel_Format("BT_ExitText_%d.png", n));
    Exit_Title->setTexture(Panel_Format("BT_ExitTitle_%d.png", n));
    Retexture_Yes_No(Yes_Btn, No_Btn, n);

    Popup_Open open;
    open.boardScale = 0.55f;
    // The strip of suggested activities comes in once the board stands.
    open.boardIn = [this] {
        // Below level 1 no activity is running, so the popup opens without the strip and it stays
        // parked.
        if (Selected_Level < 1) return;
        // Jumping to the right end first gives the one-second scroll back to the left something to
        // travel, which shows the player that the strip moves.
        Exit_Scroll->jumpToRight();
        Exit_Scroll->setVisible(true);
        Exit_Scroll->setEnabled(true);
        Exit_Scroll->scrollToLeft(1.0f, true);
        Exit_Scroll->setPosition(-Max_Gap_WIDTH, -130.0f - Max_Gap_HEIGHT);
    };
    open.dimmed = [] { BridgeClass::Show_Box_Ad(); };
    open.ready = [this] { Touch_Enable(); };
    Open_Popup({Exit_Black, Exit_Board}, open);
}

void Setting_Panel::Close_Exit_Popup() {
    if (Panel_Busy(Exit_Board)) return;
    Exit_Open = 0;
    audio().playEffect("Tap_Button.mp3");
    // The strip is not part of the board, so it has to be hidden, disabled and parked separately;
    // this happens before the board starts to close.
    Exit_Scroll->setVisible(false);
    Exit_Scroll->setEnabled(false);
    Exit_Scroll->setPosition(Scroll_Parked());

    BridgeClass::Hide_Box_Ad();
    audio().playEffect("PanelOut.mp3");

    Popup_Close close;
    close.closed = [this] {
        Popup_Closed(Popup_Exit);
        More_Panel_Show(0.2f);
    };
    Close_Popup({Exit_Black, Exit_Board}, close);
    // Opening cancelled this key, so the request is scheduled again here. Its 0.1 s does not wait
    // for the closed callback.
    scheduleOnce([this](float) { Ads_Duration(); }, 0.1f, Panel_Key_Ads_Duration);
}

void Setting_Panel::YesClick(Ref*) {
    if (!PopupOpen || Panel_Busy(Exit_Black)) return;
    // An empty 2 s action marks the guard node as busy, which holds off the back key while the
    // popup is being left.
    Key_Guard->runAction(DelayTime::create(2.0f));
    Yes_Btn->runAction(Sequence::create(ScaleTo::create(0.1f, 0.9f), ScaleTo::create(0.1f, 1.0f), nullptr));
    // The entry is cleared now rather than after an animation: unless another popup is open, a
    // second tap in the 0.5 s before the scene change finds PopupOpen false and is ignored.
    Popup_Closed(Popup_Exit);
    Stop_Effect = true;
    BridgeClass::Hide_Box_Ad();
    BridgeClass::Hide_Banner_Ad();
    audio().playEffect("Tap_Button.mp3");
    scheduleOnce([this](float) { Replace_Sceen(); }, 0.5f, Panel_Key_Replace_Scene);
}

void Setting_Panel::NoClick(Ref*) {
    if (!PopupOpen || Panel_Busy(Exit_Black)) return;
    Key_Guard->runAction(DelayTime::create(2.0f));
    No_Btn->runAction(Sequence::create(ScaleTo::create(0.1f, 0.9f), ScaleTo::create(0.1f, 1.0f), nullptr));
    // This does nothing if the board is still animating, so the popup then stays open although the
    // button has pulsed.
    Close_Exit_Popup();
}

void Setting_Panel::Exit_Level_Thumb_Click(Ref* sender, bool ended) {
    if (!ended || !PopupOpen) return;
    auto* thumb = dynamic_cast<Button*>(sender);
    if (!thumb) return;
    const int j = thumb->getTag();
    if (j < 1 || j > kThumbs) return;
    Selected_Level = Exit_Levels[j];
    // All six thumbnails are disabled so that a second tap cannot pick another activity during the
    // change; setBright keeps their normal look.
    for (int k = 1; k <= kThumbs; ++k) {
        Exit_Thumbs[k]->setEnabled(false);
        Exit_Thumbs[k]->setBright(true);
    }
    // The pulse is relative to the current scale, here from 0.5 to 0.4 and back. The scene change
    // does not wait for it.
    const float s = thumb->getScale();
    thumb->runAction(Sequence::create(ScaleTo::create(0.1f, s - 0.1f), ScaleTo::create(0.1f, s), nullptr));
    Exit_Replace_Level_View();
}

void Setting_Panel::Exit_Replace_Level_View() {
    // Marking the level here makes Exit_Level_Selection pass over it when the next scene builds
    // its panel.
    if (Selected_Level > 0 && Selected_Level <= kEnteredLast) Enter_In_Level[Selected_Level] = true;
    if (Selected_Level >= 1 && Selected_Level < kColouringLevel) {
        Go_To_Scene(Create_Scene_For_Level(Selected_Level));
    } else if (Selected_Level == kColouringLevel) {
        // The page after the highest one completed, or the last page once all are done.
        const int next = CP_CompletedPos() + 1;
        // With 20 pages, a completed position of 7 gives 8, while 20 gives 21 and is held at 20.
        // The position is then turned into a page level, which must be stored before the colouring
        // scene is created.
        const int position = next < Total_colorpage_Level ? next : Total_colorpage_Level;
        Selected_color_Level = CP_LevelAtPos(position);
        Go_To_Scene(Create_Scene_For_Level(kColouringLevel));
    }
}
