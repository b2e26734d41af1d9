#include "game/shell/GameState.h"

#include <algorithm>
#include <iterator>

#include "engine/log.h"
#include "game/shell/DeepLink.h"

int Selected_Level = 1;
const int Total_Level = 12;
int Level_Seq[35] = {};
int Show_Lvl_Thumb[35] = {};
int Total_Show_Lvl = 12;
int Click_LVL = 0;
bool Enter_In_Level[50] = {};
int SELECT_CHARACTER = 2;
int Selected_Language = 1;
int Selected_color_Level = 1;
const int Total_colorpage_Level = 49;
int colorpage_Percentage[55] = {};
int colorpage_enter_count = 0;

Window_Size Device_SIZE;
float Max_ScaleX = 1.0f;
float Max_ScaleY = 1.0f;
float Max_Gap_WIDTH = 0.0f;
float Max_Gap_HEIGHT = 0.0f;
const float Item_Scale = 0.6f;

int Direction = 1;
bool IS_Print = true;
bool PopupOpen = false;
int LC_Open = 0;
int No_box_ad = 0;
bool FIRST_SESSION = true;
bool Progress_Done_VAL = false;
bool Stop_Effect = false;
bool First_Time_Enter = false;
bool IS_Deeplink = false;
bool IS_WINNER = false;
bool IS_AppOpen_Show = false;

float Full_AD_Delay = 0.0f;
float Full_Ad_CNT = 0.0f;
bool IS_FULL_AD = false;
int Rate_CNT = 0;
bool Unlock_Item = false;
int Max_Side_Thumb[55] = {};

std::string JSON_NAME[25];
std::shared_ptr<const snug::SkeletonAtlas> atlas[25];
const snug::SkeletonAtlas* _attachmentLoader[25] = {};
const snug::SkeletonReader* sketejson[25] = {};
std::shared_ptr<const snug::SkeletonData> skeletonData[25];
int Dot_Connect_Seq = 0;
int Swipe_Seq = 0;
snug::TrackEntry* sp1 = nullptr;
snug::TrackEntry* sp2 = nullptr;
snug::TrackEntry* sp3 = nullptr;

std::string Unlock_Puppy_Key(int puppy) {
    return snug::formatText(Key_Unlock_Puppy_Format, puppy);
}

void Reset_Game_State() {
    Reset_Deep_Link();  // a new game handles the same link again
    Selected_Level = 1;
    std::fill(std::begin(Level_Seq), std::end(Level_Seq), 0);
    std::fill(std::begin(Show_Lvl_Thumb), std::end(Show_Lvl_Thumb), 0);
    Total_Show_Lvl = 12;
    Click_LVL = 0;
    std::fill(std::begin(Enter_In_Level), std::end(Enter_In_Level), false);
    SELECT_CHARACTER = 2;
    Selected_Language = 1;
    Selected_color_Level = 1;
    std::fill(std::begin(colorpage_Percentage), std::end(colorpage_Percentage), 0);
    colorpage_enter_count = 0;

    Device_SIZE = {};
    Max_ScaleX = 1.0f;
    Max_ScaleY = 1.0f;
    Max_Gap_WIDTH = 0.0f;
    Max_Gap_HEIGHT = 0.0f;

    Direction = 1;
    IS_Print = true;
    PopupOpen = false;
    LC_Open = 0;
    No_box_ad = 0;
    FIRST_SESSION = true;
    Progress_Done_VAL = false;
    Stop_Effect = false;
    First_Time_Enter = false;
    IS_Deeplink = false;
    IS_WINNER = false;
    IS_AppOpen_Show = false;

    Full_AD_Delay = 0.0f;
    Full_Ad_CNT = 0.0f;
    IS_FULL_AD = false;
    Rate_CNT = 0;
    Unlock_Item = false;
    std::fill(std::begin(Max_Side_Thumb), std::end(Max_Side_Thumb), 0);

    for (auto& name : JSON_NAME) name.clear();
    for (auto& a : atlas) a.reset();
    for (auto& d : skeletonData) d.reset();
    std::fill(std::begin(sketejson), std::end(sketejson), nullptr);
    std::fill(std::begin(_attachmentLoader), std::end(_attachmentLoader), nullptr);
    Dot_Connect_Seq = 0;
    Swipe_Seq = 0;
    sp1 = sp2 = sp3 = nullptr;
}
