/*
 * Converts between order positions and page numbers through one fixed table and records a finished
 * page in the store. Finishing a page looks up its position, raises the stored progress and
 * returns the page at the following position. The usable positions end at 49 or at
 * Total_colorpage_Level, whichever is smaller.
 */
#include "game/colouring/ColorPage_Order.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/store.h"
#include "game/shell/GameState.h"

// The book opens with its simplest page, 44.
const int CP_Page_Order[50] = {
    0,
    44, 37, 11, 34, 22, 38, 5,  2,  6,  4,   // positions 1-10
    18, 15, 35, 31, 33, 36, 39, 41, 43, 23,  // 11-20
    42, 30, 14, 16, 20, 19, 28, 29, 32, 47,  // 21-30
    48, 49, 25, 12, 13, 40, 46, 9,  1,  3,   // 31-40
    8,  45, 24, 17, 21, 7,  10, 26, 27,      // 41-49
};

namespace {

constexpr int kOrderLength = 49;

int lastPosition() { return std::min(Total_colorpage_Level, kOrderLength); }

// Raises the int under `key` (read with `fallback`) to `value`; never lowers it.
void raiseKey(snug::Store& store, const char* key, int fallback, int value) {
    // A missing key reads as `fallback`, so a value equal to the fallback is not written.
    if (store.getInt(key, fallback) < value) store.setInt(key, value);
}

}  // namespace

int CP_LevelAtPos(int position) {
    const int last = lastPosition();
    if (last < 1) return 1;
    const int page = CP_Page_Order[std::clamp(position, 1, last)];
    return page > Total_colorpage_Level ? 1 : page;
}

int CP_PosOfLevel(int page) {
    for (int i = 1; i <= lastPosition(); ++i)
        if (CP_Page_Order[i] == page) return i;
    return 1;
}

int CP_CompletedPos() {
    const auto& store = snug::Store::shared();
    const int legacy = store.getInt("colorpage_COMPLETED_LEVEL", 0);
    const int pos = store.getInt("colorpage_COMPLETED_POS", legacy);
    return std::clamp(pos, 0, std::max(Total_colorpage_Level, 0));
}

int CP_Finish_Page(int page, int score) {
    auto& store = snug::Store::shared();
    // The progress goes to the page the player actually coloured: the scene shows a page number
    // clamped into the book.
    const int shown = std::clamp(page, 1, std::max(Total_colorpage_Level, 1));
    int& best = colorpage_Percentage[shown];
    best = std::max(best, score);
    // The key is offered the cached best, not this score: with 80 cached, a score of 60 still
    // raises a lower key to 80.
    raiseKey(store, snug::formatText("colorpage_Percentage_%d", shown).c_str(), 0, best);
    store.flush();

    const int pos = CP_PosOfLevel(shown);
    raiseKey(store, "colorpage_COMPLETED_POS", 0, pos);
    raiseKey(store, "colorpage_UNLOCKED_POS", 1, std::min(pos + 1, Total_colorpage_Level));
    raiseKey(store, "colorpage_COMPLETED_LEVEL", 0, shown);
    store.flush();

    // With all 49 pages, finishing page 44 (position 1) leads to page 37, and finishing page 27
    // (position 49) wraps to page 44.
    const int next = pos > 0 && pos < Total_colorpage_Level ? pos + 1 : 1;
    return CP_LevelAtPos(next);
}
