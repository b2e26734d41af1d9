// The shared in-game panel that the main, character and level screens, the colouring page and every
// activity and sub-game add as a child (kept as the scene's `STN`). A new panel is built for every
// scene; nothing of it survives a scene change. It owns:
//   - the two corner buttons (settings and back) and the settings popup;
//   - the exit popup with its strip of suggested activities;
//   - the level-complete popup and the navigation that follows it;
//   - the deep-link popup, the two-second loading overlay and the more-apps strip.
//
// Before `create`, a scene sets Direction (corner layout) and has SELECT_CHARACTER, Selected_Level and
// IS_Print hold their values for that scene. Every node below is owned by the scene graph; the panel
// keeps plain pointers, which stay null only for a node whose image could not be read.
//
// Popups open with a back-out scale-in of 0.5 s and a 0.2 s fade of a black backdrop, and set
// PopupOpen while open. Popups may overlap in time (the back key during the loading overlay, the
// level-complete popup over the settings popup), so each popup and the overlay own one entry of
// `Open_Popups`: PopupOpen is true while any entry is open, and a close clears only its own entry.
//
// Scene changes started here drop the whole scene stack (a sub-game's paused parent included) and
// fade in the new scene over 1.0 s.
#pragma once

#include <string>

#include "engine/node.h"

namespace snug {
class Button;
class Event;
class Menu;
class MenuItemImage;
class ProgressTimer;
class ScrollView;
class SkeletonNode;
class Sprite;
class Touch;
}  // namespace snug

// The popups that can hold PopupOpen; one bit each in Setting_Panel::Open_Popups.
enum Popup_Entry : int {
    Popup_Setting = 1,
    Popup_Exit = 2,
    Popup_Level_Complete = 4,
    Popup_Deeplink = 8,
    Popup_Loading = 16,
    Popup_Reward = 32,  // a scene's own rewarded-offer popup (the dress-up's)
};

class Setting_Panel : public snug::Layer {
public:
    // ---- Construction -------------------------------------------------------------------------
    // A new panel (autoreleased), or nullptr when its init fails.
    static Setting_Panel* create();
    ~Setting_Panel() override;
    // Builds every node of the panel (corner buttons, popups, overlay, strip) and its listeners.
    bool init() override;

    // ---- Corner buttons and input -------------------------------------------------------------
    // Setting_Btn, Back_Btn, Sound_Btn, Music_Btn and Home_Btn visible (a carried tool was released).
    void Show_All_Btn();
    // The same five nodes invisible (a tool is picked up, the activity ends, or a screen has no corner buttons).
    void Hide_All_Btn();
    // No visible effect (the host keeps no icon advertisement); Promo_Icon stays hidden.
    void Icon_Hide();
    // Does nothing.
    void Icon_Show();
    // Switch the engine's one event dispatcher on (every listener of the scene, not only the panel's).
    void Touch_Enable();
    // Replace any pending switch-on by one after t seconds; input is not switched off here.
    void Touch_Duration(float t);

    // ---- Settings popup -----------------------------------------------------------------------
    // Ignored while the board animates.
    void Open_Setting_Popup();
    void Close_Setting_Popup();

    // ---- Touches and keys (registered by init) ------------------------------------------------
    // Routes a touch to the first button row whose test holds; always true (never swallows).
    virtual bool onTouchesBegan(snug::Touch* touch, snug::Event* event);
    // The back key opens or closes the exit popup inside activities; a 2 s guard follows every key.
    virtual void onKeyReleased(int keyCode, snug::Event* event);

    // ---- Level-complete popup and navigation --------------------------------------------------
    void Create_LevelComplete_Popup();
    // The activity is finished: the popup opens 2.0 s later.
    void Level_Complete_Call();
    // Shows the popup now (ignored while its board animates); the colouring page calls it directly.
    void Open_LevelComplete_Popup();
    // Replay: a new scene of Selected_Level (0 to 13) at once.
    void Restart_Method();
    // To the level screen at once (Selected_Level becomes 0).
    void Replace_Sceen();
    // The activity after the one last entered from the level screen, in display order, 2.0 s later.
    void Next_Method();
    // The colouring book's OK: a new colouring page 0.15 s later.
    void Done_Method();
    // Replace the scene with the activity of Selected_Level (0 to 12; other values do nothing).
    void Next_Button_Action();

    // ---- Exit popup and its activity strip ----------------------------------------------------
    // Fills Exit_Levels[1..6] with suggested activities not yet entered in this run (once per panel).
    void Exit_Level_Selection();
    void Exit_Create_Level_Scroll();
    // Builds the exit popup's nodes (the argument is not used).
    void ExitPopup(float unused);
    // Ignored while the board animates.
    void Open_Exit_Popup();
    void Close_Exit_Popup();
    // Yes: to the level screen 0.5 s later. No: close the popup.
    void YesClick(snug::Ref* sender);
    void NoClick(snug::Ref* sender);
    // A thumbnail of the strip (only a finished tap, `ended`, acts): opens its activity.
    void Exit_Level_Thumb_Click(snug::Ref* sender, bool ended);
    // Replace the scene with the activity of Selected_Level (1 to 12), marking it entered.
    void Exit_Replace_Level_View();

    // ---- Interstitial timer and loading overlay -----------------------------------------------
    // Counts play time towards Full_AD_Delay and sets IS_FULL_AD once it is reached.
    void update(float dt) override;
    void Loading_AD_Screen_Create();
    // At an activity's entry: the overlay for 2.0 s when IS_FULL_AD is set (Progress_Done_VAL true),
    // else nothing (Progress_Done_VAL false). `high` changes nothing shown.
    void Loading_AD_Screen_Show(bool high);
    void Loading_AD_Screen_Hide();
    // The periodic request to keep advertising boxes hidden.
    void Ads_Duration();

    // ---- More-apps strip (main and character screens only) ------------------------------------
    void More_App_Panel_Create();
    // Splits the four remote texts into the 1-based entry arrays (commas separate; nothing trimmed).
    void Split_Icon_Value();
    // Slide the strip up after `delay` seconds; only on the main (-1) and character (-2) screens.
    void More_Panel_Show(float delay);
    // Stop the strip, park it and make it invisible.
    void hide_more_App();
    // An icon (only a finished tap, `ended`, acts): the host opens its link; 2 s cool-down.
    void Icon_Thumb_Click(snug::Ref* sender, bool ended);

    // ---- Deep-link popup ----------------------------------------------------------------------
    void Create_Deeplink_Popup();
    // Ignored while the board animates.
    void Open_Deeplink_Popup();
    void Close_Deeplink_Popup();

    // ---- Popup bookkeeping --------------------------------------------------------------------
    // Mark one popup open (PopupOpen true) or closed (PopupOpen true while another is still open).
    void Popup_Opened(Popup_Entry entry);
    void Popup_Closed(Popup_Entry entry);
    bool Is_Popup_Open(Popup_Entry entry) const { return (Open_Popups & entry) != 0; }

    // ---- Nodes and state (public: scenes move some of them and tests read them) ----------------
    snug::Layer* Button_Layer = nullptr;  // holds everything below; scaled (Max_ScaleX, Max_ScaleY)
    std::string Screen_Names[25];         // analytics names by level number; 12 to 24 empty
    snug::Sprite* Setting_Btn = nullptr;  // "BT_SETTING.png", scale Item_Scale
    snug::Sprite* Back_Btn = nullptr;     // "BT_Previous.png", scale Item_Scale
    snug::Sprite* Promo_Icon = nullptr;   // image-less, hidden, pulsing beside the corner buttons
    snug::Sprite* Key_Guard = nullptr;    // image-less timer node: the back key's 2 s guard

    snug::Sprite* Setting_Black = nullptr;  // settings backdrop
    snug::Sprite* Setting_Board = nullptr;  // the settings popup; scale 0 while closed, 0.6 open
    snug::Sprite* Setting_Title = nullptr;
    snug::Sprite* Sound_Label = nullptr;
    snug::Sprite* Music_Label = nullptr;
    snug::Sprite* Sound_Btn = nullptr;  // "BT_ON.png" / "BT_OFF.png"
    snug::Sprite* Music_Btn = nullptr;
    snug::Sprite* Home_Btn = nullptr;
    snug::Sprite* Resume_Btn = nullptr;
    snug::Sprite* Close_Btn = nullptr;
    int Setting_Open = 0;  // 1 while the settings popup is open
    int Exit_Open = 0;     // 1 while the exit or the deep-link popup is open
    int Open_Popups = 0;   // Popup_Entry bits of the popups open now
    int Corner_X = 0;      // Setting_Btn's place by Direction
    int Corner_Y = 0;
    int Corner_Step_X = 0;  // offset from Setting_Btn to Back_Btn
    int Corner_Step_Y = 0;

    snug::Sprite* LC_Black = nullptr;
    snug::Sprite* LC_Board = nullptr;  // "BT_LCPopup.png"; scale 0 while closed, Item_Scale open
    snug::Sprite* LC_Text = nullptr;
    snug::Sprite* LC_Balloons[2] = {nullptr, nullptr};
    snug::SkeletonNode* LC_Puppy = nullptr;  // null when the puppy's data did not load
    snug::Sprite* LC_Next_Btn = nullptr;
    snug::Sprite* LC_Replay_Btn = nullptr;
    snug::Sprite* LC_Level_Btn = nullptr;
    snug::Sprite* LC_OK_Btn = nullptr;  // the colouring book's only button

    snug::Sprite* Exit_Black = nullptr;
    snug::Sprite* Exit_Board = nullptr;  // "BT_EXIT_POPUP.png"; scale 0 while closed, 0.55 open
    snug::Sprite* Exit_Text = nullptr;
    snug::Sprite* Exit_Title = nullptr;
    snug::Menu* Exit_Menu = nullptr;
    snug::MenuItemImage* Yes_Btn = nullptr;
    snug::MenuItemImage* No_Btn = nullptr;
    snug::ScrollView* Exit_Scroll = nullptr;        // the suggested activities, parked while closed
    snug::Button* Exit_Thumbs[7] = {};              // 1-based, six thumbnails
    int Exit_Levels[150] = {};                      // 1-based: entries 1 to 6 are the suggestions

    snug::Sprite* Loading_Bg = nullptr;
    snug::Sprite* Loading_Char = nullptr;
    snug::Sprite* Loading_Blink = nullptr;
    snug::Sprite* Loading_Back = nullptr;
    snug::ProgressTimer* Loading_Bar = nullptr;

    snug::Sprite* More_Strip = nullptr;
    snug::Sprite* More_Label = nullptr;
    snug::ScrollView* More_Scroll = nullptr;
    std::string More_Numbers[100];   // 1-based entries of remote value 6
    std::string More_Packages[100];  // remote value 7
    std::string More_Links[100];     // remote value 8
    std::string More_Flags[100];     // remote value 9
    std::string More_Texts[4];       // remote values 6 to 9 as read
    std::string Own_Package;         // this application's own package; its entries are skipped
    snug::Button* More_Buttons[100] = {};  // by entry number; null for entries not shown
    int More_Placed = 0;                   // icons placed on the strip

    snug::Sprite* Deeplink_Black = nullptr;
    snug::Sprite* Deeplink_Board = nullptr;  // scale 0 while closed, 0.55 open
    snug::Sprite* Deeplink_Play_Btn = nullptr;
    snug::Sprite* Deeplink_Close_Btn = nullptr;

protected:
    Setting_Panel() = default;
    template <class T, class... Args>
    friend T* snug::createNode(Args&&... args);

private:
    void Compute_Corner();
    void Create_Corner_Buttons();
    void Create_Setting_Popup();
    void Adjust_For_Screen();
    void Register_Listeners();
    void Retexture_Setting_Language();
    void Toggle_Music();
    void Toggle_Sound();
    void Press_Home();
    void Park_More_Strip();
    // Replace every scene on the stack by `scene` under a 1.0 s fade (null does nothing).
    void Go_To_Scene(snug::Scene* scene);
    bool Route_Corner_Touch(snug::Vec2 world);
    bool Route_Setting_Touch(snug::Vec2 world);
    bool Route_Level_Complete_Touch(snug::Vec2 world);
    bool Route_Deeplink_Touch(snug::Vec2 world);
};
