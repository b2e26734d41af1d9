/*
 * Reads the shell's global variables as they stand at the call and writes them as one trace event,
 * changing none of them. Scalars are recorded directly, while the two arrays are first flattened
 * to comma-separated text: one by its values, the other by the indices that are set.
 */
#include "app/state_trace.h"

#include <string>

#include "engine/trace.h"
#include "game/shell/GameState.h"

namespace snug::app {

namespace {

// 1-based arrays are written from entry 1 up to `count`, as a comma list.
template <class T>
std::string list(const T* values, int count) {
    // With values 4 and 7 in entries 1 and 2, a count of 2 gives "4,7"; a count of 0 gives an
    // empty string.
    std::string out;
    for (int i = 1; i <= count; ++i) {
        if (i > 1) out += ',';
        out += std::to_string(values[i]);
    }
    return out;
}

}  // namespace

void traceGameState() {
    std::string entered;
    // Entries 2 and 5 set give "2,5". The array must hold at least the 50 entries read here.
    for (int level = 0; level < 50; ++level) {
        if (!Enter_In_Level[level]) continue;
        if (!entered.empty()) entered += ',';
        entered += std::to_string(level);
    }

    // The thumbnail list is written only for a count from 1 to 34, otherwise it is empty; the raw
    // count is recorded beside it either way.
    Trace::instance().record("state", {
        {"Selected_Level", Selected_Level},
        {"Total_Level", Total_Level},
        {"Show_Lvl_Thumb", list(Show_Lvl_Thumb, Total_Show_Lvl > 0 && Total_Show_Lvl < 35 ? Total_Show_Lvl : 0)},
        {"Total_Show_Lvl", Total_Show_Lvl},
        {"Click_LVL", Click_LVL},
        {"Enter_In_Level", entered},
        {"SELECT_CHARACTER", SELECT_CHARACTER},
        {"Selected_Language", Selected_Language},
        {"Selected_color_Level", Selected_color_Level},
        {"Max_ScaleX", Max_ScaleX},
        {"Max_ScaleY", Max_ScaleY},
        {"Max_Gap_WIDTH", Max_Gap_WIDTH},
        {"Max_Gap_HEIGHT", Max_Gap_HEIGHT},
        {"Direction", Direction},
        {"PopupOpen", PopupOpen},
        {"LC_Open", LC_Open},
        {"No_box_ad", No_box_ad},
        {"FIRST_SESSION", FIRST_SESSION},
        {"Progress_Done_VAL", Progress_Done_VAL},
        {"Stop_Effect", Stop_Effect},
        {"First_Time_Enter", First_Time_Enter},
        {"IS_Deeplink", IS_Deeplink},
        {"IS_WINNER", IS_WINNER},
        {"Full_AD_Delay", Full_AD_Delay},
        {"Full_Ad_CNT", Full_Ad_CNT},
        {"IS_FULL_AD", IS_FULL_AD},
        {"Rate_CNT", Rate_CNT},
        {"Unlock_Item", Unlock_Item},
        {"Dot_Connect_Seq", Dot_Connect_Seq},
        {"Swipe_Seq", Swipe_Seq},
    });
}

}  // namespace snug::app
