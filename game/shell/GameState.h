// The process-wide game state: plain variables with no owner object, changed only on the main
// thread. None of them is persisted; what survives a restart lives in the key-value store (the key
// names are below). Arrays marked 1-based leave element 0 empty and are indexed by the number itself.
//
// Numbering used throughout the game:
//   level    -2 character screen, -1 main screen, 0 level screen, 1 rescue, 2 home making,
//            3 dress-up, 4 teeth, 5 surgery, 6 feeding, 7 bath, 8 bedtime, 9 dream, 10 yard,
//            11 picnic, 12 colouring book, 13 second dress-up
//   language 1 en, 2 fr, 3 de, 4 pl, 5 es, 6 pt, 7 ro, 8 ar (language images end in this number)
//   puppy    1 to 4 (puppy images carry it; it indexes the puppy skeleton arrays)
#pragma once

#include <memory>
#include <string>

namespace snug {
class SkeletonAtlas;
class SkeletonData;
class SkeletonReader;
class TrackEntry;
}  // namespace snug

// ---- Navigation and choices --------------------------------------------------------------------

extern int Selected_Level;          // current screen or activity (level numbering above); 1
extern const int Total_Level;       // activities on the level screen; 12
extern int Level_Seq[35];           // remote level order, 1-based, entries 1..Total_Level; all 0
extern int Show_Lvl_Thumb[35];      // level numbers in display order, 1-based; all 0 until the remote configuration runs
extern int Total_Show_Lvl;          // entries of Show_Lvl_Thumb in use; 12
extern int Click_LVL;               // display position (1..Total_Show_Lvl) entered from the level screen; 0
extern bool Enter_In_Level[50];     // by level number: entered in this run; all false
extern int SELECT_CHARACTER;        // chosen puppy 1..4; 2
extern int Selected_Language;       // language 1..8; 1
extern int Selected_color_Level;    // colouring page (1..49) the colouring page opens; 1
extern const int Total_colorpage_Level;  // number of colouring pages; 49
extern int colorpage_Percentage[55];       // best colouring score by page number 1..50 (0..100); all 0
extern int colorpage_enter_count;          // colouring pages built in this run; 0

// ---- Screen fit (set once at launch, read by every scene's init) -------------------------------

struct Window_Size {
    float width = 0.0f;   // pixels
    float height = 0.0f;  // pixels
};

extern Window_Size Device_SIZE;     // window size in pixels taken at launch; 0 x 0
extern float Max_ScaleX;            // horizontal scale each scene layer applies to itself; 1.0
extern float Max_ScaleY;            // vertical scale each scene layer applies to itself; 1.0
extern float Max_Gap_WIDTH;         // extra design width on each side of the 640-unit column; 0
extern float Max_Gap_HEIGHT;        // extra design height above and below the 1136-unit column; 0
extern const float Item_Scale;      // common scale of carried tools, buttons and popup panels; 0.6

// ---- Scene, popup and panel state --------------------------------------------------------------

extern int Direction;               // corner-button layout of the panel (1, 2 or 4); 1
extern bool IS_Print;               // the panel reports the screen name of Selected_Level; true
extern bool PopupOpen;              // a popup or the loading overlay is open; touches are ignored; false
extern int LC_Open;                 // the level-complete popup is open (1); 0
extern int No_box_ad;               // a reward or language popup is open (1); 0
extern bool FIRST_SESSION;          // no activity entered yet in this run; true
extern bool Progress_Done_VAL;      // the scene being built takes its long start delays; false
extern bool Stop_Effect;            // leaving the scene was chosen in the panel; false
extern bool First_Time_Enter;       // the main screen ran its first-entry checks in this run; false
extern bool IS_Deeplink;            // a deep link with a positive level value arrived; false
extern bool IS_WINNER;              // the picnic duel was won (written by the duel, read by the popup); false
extern bool IS_AppOpen_Show;        // no rewarded offer, overlay end or review prompt is under way; false

// ---- Advertising timer and rewards -------------------------------------------------------------

extern float Full_AD_Delay;         // interstitial interval (seconds), remote value 3; 0
extern float Full_Ad_CNT;           // seconds counted towards Full_AD_Delay; 0
extern bool IS_FULL_AD;             // the interval has elapsed (stays set for the run); false
extern int Rate_CNT;                // level-complete popups counted for the review prompt; 0
extern bool Unlock_Item;            // result of a rewarded advertisement, polled from the host; false
extern int Max_Side_Thumb[55];      // free dress-up items per category 1..6, 1-based; set at launch

// ---- Puppy skeleton data and sub-game sequence numbers -----------------------------------------

extern std::string JSON_NAME[25];                 // skeleton file stems of puppies 1..4, 1-based; empty
// The loaded atlases and data stay for the whole run and are shared by every puppy node, which
// does not own them; only Reset_Game_State drops them (between games, with no scene left).
extern std::shared_ptr<const snug::SkeletonAtlas> atlas[25];         // puppy atlases, 1-based
extern const snug::SkeletonAtlas* _attachmentLoader[25];             // what resolves the regions: the atlas itself
extern const snug::SkeletonReader* sketejson[25];                    // JSON readers; set only while a puppy is read
extern std::shared_ptr<const snug::SkeletonData> skeletonData[25];   // puppy data, 1-based; null when loading failed
extern int Dot_Connect_Seq;                       // picture number of the dot-to-dot puzzle; 0
extern int Swipe_Seq;                             // picture number of the sliding puzzle; 0
extern snug::TrackEntry* sp1;                     // the dream puppy's chained animation entries; null
extern snug::TrackEntry* sp2;
extern snug::TrackEntry* sp3;

// ---- Persisted keys (a missing key reads as false or 0) ----------------------------------------

inline constexpr const char* Key_First_Time = "First_Time";            // bool: first-run keys written
inline constexpr const char* Key_Language_Code = "_Language_Code";     // int: chosen language 1..8
inline constexpr const char* Key_First_Time_Call = "First_Time_Call";  // bool: language still from the host
inline constexpr const char* Key_First_Time_Open = "First_Time_Open";  // bool: language popup not yet opened by itself
inline constexpr const char* Key_SoundOn = "SoundOn";                  // bool: sound effects on
inline constexpr const char* Key_MusicOn = "MusicOn";                  // bool: background music on
inline constexpr const char* Key_Unlock_Puppy_Format = "UNLOCK_PUPPY%d";  // bool per puppy 1..4: can be chosen

// The "UNLOCK_PUPPY%d" key of one puppy.
std::string Unlock_Puppy_Key(int puppy);

// Restore every variable above to its initial value, and forget the last deep link handled (tests
// and the runner call it between games).
void Reset_Game_State();
