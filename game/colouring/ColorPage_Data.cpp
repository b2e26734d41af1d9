/*
 * Guards the lookups into the colouring page table and the palette, replacing a bad number with a
 * usable default instead of reading out of range.
 */
#include "game/colouring/ColorPage_Data.h"

#include "engine/log.h"
#include "game/shell/GameState.h"

// An invalid page becomes page 1, not the nearest valid one: 60 gives 1, not 49.
int CP_Clamp_Page(int page) {
    const int last = Total_colorpage_Level < 49 ? Total_colorpage_Level : 49;
    return page >= 1 && page <= last ? page : 1;
}

const Page_Record& CP_Page(int page) {
    const int shown = CP_Clamp_Page(page);
    if (shown != page) snug::log("colouring page %d does not exist; showing page 1", page);
    return CP_Page_Table[shown];
}

CP_Colour CP_Palette_Colour(int index) {
    if (index < 0 || index >= CP_Palette_Size) {
        snug::log("palette colour %d does not exist; using white", index);
        return {1.0f, 1.0f, 1.0f, 1.0f};
    }
    return CP_Palette[index];
}

// A page without a detail image gives an empty name, which callers have to expect.
std::string CP_Detail_File(int page) {
    const Page_Record& rec = CP_Page_Table[CP_Clamp_Page(page)];
    if (rec.Detail_Image == nullptr) return "";
    return std::string("colorpage_detail_") + rec.Detail_Image + ".png";
}
