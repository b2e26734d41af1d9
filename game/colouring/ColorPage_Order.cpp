#include "game/colouring/ColorPage_Order.h"

#include <algorithm>
#include <array>

#include "engine/store.h"
#include "game/shell/GameState.h"

namespace {

// Page numbers by position 1..49 (index 0 unused). The book opens with its simplest page, 44.
constexpr std::array<int, 50> kPageOrder = {
    0,  44, 1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
    24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 45, 46, 47, 48, 49,
};

}  // namespace

int CP_CompletedPos() {
    const auto& store = snug::Store::shared();
    const int legacy = store.getInt("colorpage_COMPLETED_LEVEL", 0);
    const int pos = store.getInt("colorpage_COMPLETED_POS", legacy);
    return std::clamp(pos, 0, Total_colorpage_Level);
}

int CP_LevelAtPos(int position) {
    const int pos = std::clamp(position, 1, Total_colorpage_Level);
    const int page = kPageOrder[pos];
    return page > Total_colorpage_Level ? 1 : page;
}
