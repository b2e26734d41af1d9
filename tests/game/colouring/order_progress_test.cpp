// Page order, stored progress and the finishing update, over the memory store.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/store.h"
#include "game/colouring/ColorPage_Data.h"
#include "game/colouring/ColorPage_Order.h"
#include "game/shell/GameState.h"

namespace {

// Checks how page numbers and positions in the play order translate into each other, and how
// finishing a page is recorded. Progress lives in two places, the key-value store and the global
// colorpage_Percentage cache, and CP_Finish_Page has to update both. Each test therefore starts
// from a reset game state with the store kept in memory, and teardown restores both for whatever
// runs next.
class ColorPageProgress : public ::testing::Test {
protected:
    void SetUp() override {
        Reset_Game_State();
        snug::Store::shared().useMemory();
    }
    void TearDown() override {
        // The sink set by a test captures that test's local list by reference, so it has to be
        // removed before anything logs again.
        snug::setLogSink(nullptr);
        Reset_Game_State();
        snug::resetStore();
    }
    snug::Store& store() { return snug::Store::shared(); }
};

// Positions are clamped, so -5 and 0 read as 1, and 60 as 49. Page numbers are not: 0 and 50 both
// fall back to position 1, not to the position of the nearest page.
TEST_F(ColorPageProgress, TranslatingPositionsAndPages) {
    struct Row {
        int position, page;
    };
    for (const Row& r : {Row{0, 44}, Row{1, 44}, Row{2, 37}, Row{32, 49}, Row{49, 27}, Row{60, 27}, Row{-5, 44}})
        EXPECT_EQ(CP_LevelAtPos(r.position), r.page) << "position " << r.position;
    for (const Row& r : {Row{1, 44}, Row{49, 27}, Row{1, 0}, Row{1, 50}, Row{32, 49}, Row{39, 1}})
        EXPECT_EQ(CP_PosOfLevel(r.page), r.position) << "page " << r.page;
    // Entry 0 is skipped because positions count from 1. Forty-nine distinct values running from 1
    // to 49 prove that each page appears exactly once.
    std::set<int> pages(CP_Page_Order + 1, CP_Page_Order + 50);
    EXPECT_EQ(pages.size(), 49u);
    EXPECT_EQ(*pages.begin(), 1);
    EXPECT_EQ(*pages.rbegin(), 49);
}

TEST_F(ColorPageProgress, CompletedPositionFromTheStore) {
    EXPECT_EQ(CP_CompletedPos(), 0);
    store().setInt("colorpage_COMPLETED_LEVEL", 5);
    EXPECT_EQ(CP_CompletedPos(), 5);  // a page number read as a position, as the store always has
    // Once the position key exists it wins over the page-number key, and its value is held between
    // 0 and 49.
    store().setInt("colorpage_COMPLETED_POS", 70);
    EXPECT_EQ(CP_CompletedPos(), 49);
    store().setInt("colorpage_COMPLETED_POS", -3);
    EXPECT_EQ(CP_CompletedPos(), 0);
}

TEST_F(ColorPageProgress, FinishingRaisesKeysAndCacheWithTwoFlushes) {
    const int flushes = store().flushCount();
    EXPECT_EQ(CP_Finish_Page(44, 80), 37);
    EXPECT_EQ(store().flushCount(), flushes + 2);
    EXPECT_EQ(colorpage_Percentage[44], 80);
    EXPECT_EQ(store().getInt("colorpage_Percentage_44", -1), 80);
    EXPECT_EQ(store().getInt("colorpage_COMPLETED_POS", -1), 1);
    EXPECT_EQ(store().getInt("colorpage_UNLOCKED_POS", -1), 2);
    EXPECT_EQ(store().getInt("colorpage_COMPLETED_LEVEL", -1), 44);

    // Later, a page further on; then the first page again with a lower score: nothing is lowered.
    EXPECT_EQ(CP_Finish_Page(2, 100), 6);
    const snug::StoreContents before = store().contents();
    EXPECT_EQ(CP_Finish_Page(44, 30), 37);
    EXPECT_EQ(store().contents(), before);
    EXPECT_EQ(colorpage_Percentage[44], 80);
    EXPECT_EQ(store().getInt("colorpage_COMPLETED_POS", -1), 8);
    EXPECT_EQ(store().getInt("colorpage_UNLOCKED_POS", -1), 9);
    EXPECT_EQ(store().getInt("colorpage_COMPLETED_LEVEL", -1), 44);
    // Three calls at two flushes each: the repeat flushes as well, although it changes nothing.
    EXPECT_EQ(store().flushCount(), flushes + 6);
}

TEST_F(ColorPageProgress, TheLastPositionUnlocksItselfAndLeadsBackToTheFirst) {
    EXPECT_EQ(CP_Finish_Page(27, 55), 44);
    EXPECT_EQ(store().getInt("colorpage_COMPLETED_POS", -1), 49);
    EXPECT_EQ(store().getInt("colorpage_UNLOCKED_POS", -1), 49);
}

TEST_F(ColorPageProgress, AnOutOfRangePageRecordsThePageShown) {
    // Page 80 is shown as page 49 (position 32): that is what gets recorded.
    EXPECT_EQ(CP_Finish_Page(80, 90), 25);
    EXPECT_EQ(store().getInt("colorpage_COMPLETED_POS", -1), 32);
    EXPECT_EQ(store().getInt("colorpage_UNLOCKED_POS", -1), 33);
    EXPECT_EQ(store().getInt("colorpage_COMPLETED_LEVEL", -1), 49);
    EXPECT_EQ(store().getInt("colorpage_Percentage_49", -1), 90);
    EXPECT_EQ(colorpage_Percentage[49], 90);
    EXPECT_FALSE(store().hasKey("colorpage_Percentage_80"));
}

TEST_F(ColorPageProgress, PageDataReadersFallBackWithOneLoggedLine) {
    std::vector<std::string> lines;
    snug::setLogSink([&](std::string_view l) { lines.emplace_back(l); });
    // Addresses are compared, so the fallback must be the first page's own table entry and not an
    // equal copy.
    EXPECT_EQ(&CP_Page(0), &CP_Page_Table[1]);
    EXPECT_EQ(&CP_Page(50), &CP_Page_Table[1]);
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_EQ(&CP_Page(27), &CP_Page_Table[27]);
    const CP_Colour white = CP_Palette_Colour(130);
    EXPECT_EQ(white.r + white.g + white.b + white.a, 4.0f);
    EXPECT_EQ(CP_Palette_Colour(-1).g, 1.0f);
    EXPECT_EQ(lines.size(), 4u);
    EXPECT_EQ(CP_Palette_Colour(3).b, 1.0f);
    EXPECT_EQ(lines.size(), 4u);
    EXPECT_EQ(CP_Detail_File(1), "colorpage_detail_1.png");
    EXPECT_EQ(CP_Detail_File(5), "");
}

}  // namespace
