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

// ---- The table ---------------------------------------------------------------------------------
//
// Every global is one row here, and only here: its declaration, its definition with the initial
// value, Reset_Game_State and the runner's `state` event are all expanded from this table, so a
// global added by a scene cannot be forgotten in one of them. A row is one of
//   VALUE(type, name, initial, show)   a variable, restored to `initial` by the reset
//   FIXED(type, name, value, show)     a constant (declared const, never reset)
//   ARRAY(type, name, size, show)      an array; every element starts (and is reset to) the type's
//                                      empty value: 0, false, "", null
// `show` turns the global into its field of the `state` event (the forms are listed at Record_Game_State).
// Comments are block comments: a line comment would swallow the line continuation.
#define GAME_STATE_TABLE(VALUE, FIXED, ARRAY)                                                                         \
    /* ---- Navigation and choices ---- */                                                                            \
    VALUE(int, Selected_Level, 1, Show_Value)         /* current screen or activity (level numbering above) */        \
    FIXED(int, Total_Level, 12, Show_Value)           /* activities on the level screen */                            \
    ARRAY(int, Level_Seq, 35, Show_List(Total_Level)) /* remote level order, 1-based, entries 1..Total_Level */       \
    /* level numbers in display order, 1-based; all 0 until the remote configuration runs */                          \
    ARRAY(int, Show_Lvl_Thumb, 35, Show_List(Total_Show_Lvl))                                                         \
    VALUE(int, Total_Show_Lvl, 12, Show_Value)        /* entries of Show_Lvl_Thumb in use */                          \
    VALUE(int, Click_LVL, 0, Show_Value)              /* display position entered from the level screen */            \
    ARRAY(bool, Enter_In_Level, 50, Show_Set_Entries) /* by level number: entered in this run */                      \
    VALUE(int, SELECT_CHARACTER, 2, Show_Value)       /* chosen puppy 1..4 */                                         \
    VALUE(int, Selected_Language, 1, Show_Value)      /* language 1..8 */                                             \
    VALUE(int, Selected_color_Level, 1, Show_Value)   /* colouring page (1..49) the colouring page opens */           \
    FIXED(int, Total_colorpage_Level, 49, Show_Value) /* number of colouring pages */                                 \
    /* best colouring score by page number 1..50 (0..100) */                                                          \
    ARRAY(int, colorpage_Percentage, 55, Show_List(Total_colorpage_Level))                                            \
    VALUE(int, colorpage_enter_count, 0, Show_Value)  /* colouring pages built in this run */                         \
                                                                                                                      \
    /* ---- Screen fit (set once at launch, read by every scene's init) ---- */                                       \
    VALUE(Window_Size, Device_SIZE, Window_Size{}, Show_Size) /* window size in pixels taken at launch */             \
    VALUE(float, Max_ScaleX, 1.0f, Show_Value)        /* horizontal scale each scene layer applies to itself */       \
    VALUE(float, Max_ScaleY, 1.0f, Show_Value)        /* vertical scale each scene layer applies to itself */         \
    VALUE(float, Max_Gap_WIDTH, 0.0f, Show_Value)     /* extra design width on each side of the column */             \
    VALUE(float, Max_Gap_HEIGHT, 0.0f, Show_Value)    /* extra design height above and below the column */            \
    FIXED(float, Item_Scale, 0.6f, Show_Value)        /* common scale of carried tools, buttons and popups */         \
                                                                                                                      \
    /* ---- Scene, popup and panel state ---- */                                                                      \
    VALUE(int, Direction, 1, Show_Value)              /* corner-button layout of the panel (1, 2 or 4) */             \
    VALUE(bool, IS_Print, true, Show_Value)           /* the panel reports the screen name of Selected_Level */       \
    VALUE(bool, PopupOpen, false, Show_Value)         /* a popup or the loading overlay is open */                    \
    VALUE(int, LC_Open, 0, Show_Value)                /* the level-complete popup is open (1) */                      \
    VALUE(int, No_box_ad, 0, Show_Value)              /* a reward or language popup is open (1) */                    \
    VALUE(bool, FIRST_SESSION, true, Show_Value)      /* no activity entered yet in this run */                       \
    VALUE(bool, Progress_Done_VAL, false, Show_Value) /* the scene being built takes its long start delays */         \
    VALUE(bool, Stop_Effect, false, Show_Value)       /* leaving the scene was chosen in the panel */                 \
    VALUE(bool, First_Time_Enter, false, Show_Value)  /* the main screen ran its first-entry checks */                \
    VALUE(bool, IS_Deeplink, false, Show_Value)       /* a deep link with a positive level value arrived */           \
    VALUE(bool, IS_WINNER, false, Show_Value)         /* the picnic duel was won */                                   \
    VALUE(bool, IS_AppOpen_Show, false, Show_Value)   /* no offer, overlay end or review prompt under way */          \
                                                                                                                      \
    /* ---- Advertising timer and rewards ---- */                                                                     \
    VALUE(float, Full_AD_Delay, 0.0f, Show_Value)     /* interstitial interval (seconds), remote value 3 */           \
    VALUE(float, Full_Ad_CNT, 0.0f, Show_Value)       /* seconds counted towards Full_AD_Delay */                     \
    VALUE(bool, IS_FULL_AD, false, Show_Value)        /* the interval has elapsed (stays set for the run) */          \
    VALUE(int, Rate_CNT, 0, Show_Value)               /* level-complete popups counted for the review prompt */       \
    VALUE(bool, Unlock_Item, false, Show_Value)       /* result of a rewarded advertisement */                        \
    ARRAY(int, Max_Side_Thumb, 55, Show_List(6))      /* free dress-up items per category 1..6, 1-based */            \
                                                                                                                      \
    /* ---- Puppy skeleton data and sub-game sequence numbers ---- */                                                 \
    /* The loaded atlases and data stay for the whole run and are shared by every puppy node, which */                \
    /* does not own them; only Reset_Game_State drops them (between games, with no scene left). */                    \
    ARRAY(std::string, JSON_NAME, 25, Show_List(4))   /* skeleton file stems of puppies 1..4, 1-based */              \
    ARRAY(std::shared_ptr<const snug::SkeletonAtlas>, atlas, 25, Show_Set_Entries) /* puppy atlases */                \
    ARRAY(const snug::SkeletonAtlas*, _attachmentLoader, 25, Show_Set_Entries) /* resolves regions: the atlas */      \
    ARRAY(const snug::SkeletonReader*, sketejson, 25, Show_Set_Entries) /* set only while a puppy is read */          \
    ARRAY(std::shared_ptr<const snug::SkeletonData>, skeletonData, 25, Show_Set_Entries) /* null: failed */           \
    VALUE(int, Dot_Connect_Seq, 0, Show_Value)        /* picture number of the dot-to-dot puzzle */                   \
    VALUE(int, Swipe_Seq, 0, Show_Value)              /* picture number of the sliding puzzle */                      \
    VALUE(snug::TrackEntry*, sp1, nullptr, Show_Set)  /* the dream puppy's chained animation entries */               \
    VALUE(snug::TrackEntry*, sp2, nullptr, Show_Set)                                                                  \
    VALUE(snug::TrackEntry*, sp3, nullptr, Show_Set)

struct Window_Size {
    float width = 0.0f;   // pixels
    float height = 0.0f;  // pixels
    bool operator==(const Window_Size&) const = default;
};

#define GAME_STATE_DECLARE_VALUE(type, name, initial, show) extern type name;
#define GAME_STATE_DECLARE_FIXED(type, name, value, show) extern const type name;
#define GAME_STATE_DECLARE_ARRAY(type, name, size, show) extern type name[size];
GAME_STATE_TABLE(GAME_STATE_DECLARE_VALUE, GAME_STATE_DECLARE_FIXED, GAME_STATE_DECLARE_ARRAY)
#undef GAME_STATE_DECLARE_VALUE
#undef GAME_STATE_DECLARE_FIXED
#undef GAME_STATE_DECLARE_ARRAY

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

// Restore every variable of the table to its initial value, and forget the last deep link handled
// (tests and the runner call it between games).
void Reset_Game_State();

// Record one `state` trace event: every global of the table by its name, in table order. Arrays
// show as comma lists: Show_List(n) lists entries 1..n (nothing when n is out of range),
// Show_Set_Entries the indices whose entry is set (true or not null); Show_Size gives "WxH" and
// Show_Set whether a pointer is set.
void Record_Game_State();
