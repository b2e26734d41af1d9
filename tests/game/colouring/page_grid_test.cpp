// The colouring book's page grid on the generated content: layout from the stored progress,
// thumbnails and score bars, the opening scroll, taps and the ways out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "engine/backend/backend.h"
#include "engine/button.h"
#include "engine/director.h"
#include "engine/progress.h"
#include "engine/scrollview.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "game/colouring/ColorPage_Thumb.h"
#include "game/colouring/page/ColorPage_View.h"
#include "game/colouring/page/Colorpage_Level_Screen.h"
#include "game/screens/screen_fixture.h"

namespace {

using snug::Button;

// Drives the page grid as a player would, on a scene stack with a plain scene beneath it. Stored
// progress goes in before the grid is built, since the grid reads it while building; the tests
// then advance time past the opening scroll before they tap. After that they look at the cells,
// the sound effects, the tap lock and the director's stack. Where a wait is split in two, the
// checks on either side pin down when something happens.
class PageGrid : public snug_test::ScreenTest {
protected:
    // The grid pushed over a plain scene, as the page's gallery button does.
    Colorpage_Level_Screen* Open(snug::StoreContents progress = {}) {
        snug::StoreContents contents = launchedStore();
        contents.merge(progress);
        useStore(contents);
        return Push_Grid();
    }
    // The plain scene goes in first so that the stack is two deep and the back button has
    // something to pop to. The step lets the pushed scene become the running one, which is where
    // Grid looks for it.
    Colorpage_Level_Screen* Push_Grid() {
        show(snug::Scene::create());
        engine_->director()->pushScene(Colorpage_Level_Screen::createScene());
        engine().step(1);
        return Grid();
    }
    // Looks only in the running scene, so a null result also tells a test that the grid is no
    // longer in front.
    Colorpage_Level_Screen* Grid() const {
        for (auto* child : engine_->runningScene()->getChildren())
            if (auto* grid = dynamic_cast<Colorpage_Level_Screen*>(child)) return grid;
        return nullptr;
    }
    ColorPage_View* Page() const {
        for (auto* child : engine_->runningScene()->getChildren())
            if (auto* page = dynamic_cast<ColorPage_View*>(child)) return page;
        return nullptr;
    }
    // Looks at direct children only and returns the first match, so the order in which a node's
    // children were added matters.
    template <class T>
    static T* Child_Of(snug::Node* node) {
        for (auto* child : node->getChildren())
            if (auto* t = dynamic_cast<T*>(child)) return t;
        return nullptr;
    }
    int Effects_Of(const std::string& file) const {
        int n = 0;
        for (const auto& e : audio_->effects()) n += e.file == file;
        return n;
    }
};

// Forty-nine cells in three columns make 17 rows, 236 apart: the first row is at 4062 and the last
// at 4062 - 16 * 236 = 286, with position 49 alone in the left column.
TEST_F(PageGrid, AFreshStoreUnlocksOnlyTheFirstPositionInTheFixedLayout) {
    Colorpage_Level_Screen* grid = Open();
    ASSERT_NE(grid, nullptr);
    EXPECT_FLOAT_EQ(grid->gridHeight(), 4262);
    EXPECT_EQ(grid->unlockedPos(), 1);
    struct Cell { int position; float x, y; };
    for (const Cell c : {Cell{1, 122, 4062}, Cell{2, 320, 4062}, Cell{3, 518, 4062}, Cell{49, 122, 286}}) {
        Button* cell = grid->cell(c.position);
        ASSERT_NE(cell, nullptr) << c.position;
        EXPECT_FLOAT_EQ(cell->getPosition().x, c.x) << c.position;
        EXPECT_FLOAT_EQ(cell->getPosition().y, c.y) << c.position;
        EXPECT_FLOAT_EQ(cell->getScale(), 0.49f);
    }
    // With no scores stored, an open cell and a locked one differ only by the lock, so the first
    // cell's child count serves as the baseline.
    const size_t open_children = grid->cell(1)->getChildrenCount();
    for (int pos = 1; pos <= 49; ++pos) {
        Button* cell = grid->cell(pos);
        const bool locked = pos > 1;
        EXPECT_EQ(cell->getColor().r, locked ? 120 : 255) << pos;
        if (locked) {
            EXPECT_TRUE(cell->isCascadeColorEnabled()) << pos << ": the grey reaches the picture";
        }
        EXPECT_EQ(cell->getChildrenCount(), open_children + (locked ? 1 : 0)) << pos << ": the lock";
    }
    EXPECT_TRUE(missingAssets().empty());
}

TEST_F(PageGrid, TheOpeningScrollBringsTheHighestUnlockedRowToTheMiddle) {
    // The target is a percentage of the 4262 - 1000 = 3262 units that can be scrolled. Position 25
    // is in row 9, 200 + 8 * 236 = 2088 below the top; less half the view that is 1588, or 48.68
    // percent. Row 2 would come out negative and row 17 above 100, so both are held at the ends.
    struct Row { int unlocked; float target; };
    for (const Row r : {Row{1, 0}, Row{4, 0}, Row{7, 5.27f}, Row{10, 12.51f}, Row{25, 48.68f}, Row{40, 84.86f},
                        Row{46, 99.33f}, Row{49, 100}}) {
        EXPECT_NEAR(Colorpage_Level_Screen::Enter_Target(r.unlocked, 4262), r.target, 0.01) << r.unlocked;
    }
    Colorpage_Level_Screen* grid = Open({{"colorpage_UNLOCKED_POS", 25}});
    EXPECT_NEAR(grid->pageGrid()->getScrolledPercentVertical(), 100, 0.01) << "the bottom rows show first";
    // The scroll starts after 0.1 seconds and lasts about one more: it is still running at 1.05
    // and has arrived by 1.15.
    engine().advance(0.1 + 0.95);
    EXPECT_TRUE(grid->pageGrid()->isAutoScrolling());
    engine().advance(0.1);
    EXPECT_NEAR(grid->pageGrid()->getScrolledPercentVertical(), 48.68, 0.05);

    // With every page completed the grid scrolls to the top instead of to the highest unlocked
    // row, and takes about half a second longer.
    Colorpage_Level_Screen* done = Open({{"colorpage_COMPLETED_POS", 49}, {"colorpage_UNLOCKED_POS", 49}});
    engine().advance(0.1 + 1.45);
    EXPECT_TRUE(done->pageGrid()->isAutoScrolling());
    engine().advance(0.1);
    EXPECT_NEAR(done->pageGrid()->getScrolledPercentVertical(), 0, 0.05);
}

TEST_F(PageGrid, AColouredPageShowsItsThumbnailAndScoreAndABrokenOneItsPicture) {
    snug::StoreContents contents = launchedStore();
    contents.merge(snug::StoreContents{{"colorpage_Percentage_44", 83}, {"colorpage_Percentage_37", 140}});
    useStore(contents);
    {
        // The block closes both files, and so flushes them, before the grid reads them. Any
        // picture that decodes will do as a thumbnail, so a level image is borrowed for page 44.
        std::ifstream in(std::string(SNUG_ASSETS_DIR) + "/colorpage/colorpage_level_1.png", std::ios::binary);
        std::ofstream out(snug::writablePathFor(CP_Thumb_File(44)), std::ios::binary);
        out << in.rdbuf();
        std::ofstream bad(snug::writablePathFor(CP_Thumb_File(37)), std::ios::binary);
        bad << "not a picture";
    }
    Colorpage_Level_Screen* grid = Push_Grid();
    // Their pictures are built once their row is near the view.
    grid->pageGrid()->jumpToTop();
    engine().step(1);
    auto sprites = [](Button* cell) {
        std::vector<snug::Sprite*> out;
        // The picture's holder holds the picture, then the thumbnail; the button's own image comes
        // first among the cell's sprites, then the rest in the order built.
        std::vector<snug::Sprite*> rest;
        for (auto* child : cell->getChildren()) {
            if (auto* s = dynamic_cast<snug::Sprite*>(child)) rest.push_back(s);
            else
                for (auto* held : child->getChildren())
                    if (auto* p = dynamic_cast<snug::Sprite*>(held)) out.push_back(p);
        }
        // The button's own image is skipped, which leaves the picture, the thumbnail if there is
        // one, and then the score back. A cell without a thumbnail therefore has its score back at
        // index 1 instead of 2.
        out.insert(out.end(), rest.begin() + 1, rest.end());
        return out;
    };
    std::vector<snug::Sprite*> first = sprites(grid->cell(1));  // page 44
    ASSERT_GE(first.size(), 3u) << "picture, thumbnail, score back";
    snug::Sprite* picture = first[0];
    snug::Sprite* thumb = first[1];
    EXPECT_FALSE(picture->isVisible());
    const auto ps = picture->getContentSize();
    const auto ts = thumb->getContentSize();
    // The smaller of the two ratios keeps the whole thumbnail within the hidden picture's area
    // without distorting it.
    EXPECT_FLOAT_EQ(thumb->getScale(), std::min(ps.width / ts.width, ps.height / ts.height));
    auto* bar = Child_Of<snug::ProgressTimer>(first[2]);
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 83);
    EXPECT_EQ(colorpage_Percentage[44], 83);

    std::vector<snug::Sprite*> second = sprites(grid->cell(2));  // page 37: corrupt thumbnail
    EXPECT_TRUE(second[0]->isVisible());
    EXPECT_FLOAT_EQ(Child_Of<snug::ProgressTimer>(second[1])->getPercentage(), 100) << "clamped";
}

TEST_F(PageGrid, ALockedTapShakesAndBlocksTapsForItsLength) {
    Colorpage_Level_Screen* grid = Open();
    engine().advance(1.2);
    engine().tap(grid->cell(2));
    EXPECT_EQ(Effects_Of("Wrong_tap.mp3"), 1);
    EXPECT_TRUE(grid->tapLocked());
    // The shake is still running 0.2 seconds after the tap and over by 0.5. The tap in between
    // must make no sound, and the shaken cell must end exactly at its starting x of 320.
    engine().advance(0.2);
    engine().tap(grid->cell(3));
    EXPECT_EQ(Effects_Of("Wrong_tap.mp3"), 1) << "blocked during the shake";
    engine().advance(0.3);
    EXPECT_FALSE(grid->tapLocked());
    EXPECT_FLOAT_EQ(grid->cell(2)->getPosition().x, 320);
    engine().tap(grid->cell(3));
    EXPECT_EQ(Effects_Of("Wrong_tap.mp3"), 2);
}

TEST_F(PageGrid, AnUnlockedTapOpensOnlyTheFirstPageAndLeavesOneSceneOnTheStack) {
    Colorpage_Level_Screen* grid = Open({{"colorpage_UNLOCKED_POS", 2}});
    engine().advance(1.2);
    PopupOpen = true;
    engine().tap(grid->cell(1));
    EXPECT_FALSE(grid->tapLocked()) << "ignored under a popup";
    PopupOpen = false;
    // Two taps land with no time between them. The first takes the lock, so the second changes
    // neither the selected page nor the count of sounds.
    engine().tap(grid->cell(2));  // page 37
    engine().tap(grid->cell(1));
    EXPECT_EQ(Selected_color_Level, 37);
    EXPECT_EQ(Effects_Of("Tool_Enable_SFX.mp3"), 1);
    engine().advance(0.2);
    EXPECT_FALSE(engine_->director()->isTransitionRunning());
    engine().advance(0.1);
    // The change of scene starts between 0.2 and 0.3 seconds after the tap.
    EXPECT_TRUE(engine_->director()->isTransitionRunning());
    engine().advance(0.6);
    ASSERT_NE(Page(), nullptr);
    EXPECT_EQ(Page()->page(), 37);
    // The stack was two deep with the grid on top, so a depth of 1 means that both the grid and
    // the scene under it are gone.
    EXPECT_EQ(engine_->director()->getStackDepth(), 1u);
}

TEST_F(PageGrid, OnlyTheCellsInOrNearTheViewAreDrawnAsTheGridScrolls) {
    Colorpage_Level_Screen* grid = Open({{"colorpage_UNLOCKED_POS", 49}});
    // Cell centres in view space: shown within one row of the 1000-unit view, hidden beyond; the
    // picture built within two rows, so that it is decoded by the time a scroll shows it, and let go
    // beyond three.
    auto within = [](float y, float rows) {
        return y > -rows * Colorpage_Level_Screen::kRowStep && y < 1000 + rows * Colorpage_Level_Screen::kRowStep;
    };
    auto check = [&](const char* when) {
        const float offset = grid->pageGrid()->getInnerContainerPosition().y;
        int shown = 0;
        for (int pos = 1; pos <= 49; ++pos) {
            const float y = grid->cell(pos)->getPositionY() + offset;
            const bool near = within(y, 1);
            EXPECT_EQ(grid->cell(pos)->isVisible(), near) << when << ", position " << pos;
            // Between two and three rows away a picture may be either built or not, depending on
            // the direction the cell came from, so nothing is checked there. That slack keeps a
            // small scroll back and forth from loading and freeing the same picture repeatedly.
            if (within(y, 2) || !within(y, 3)) {
                EXPECT_EQ(grid->pictureBuilt(pos), within(y, 2)) << when << ", position " << pos << ": its picture";
            }
            shown += near;
        }
        EXPECT_GE(shown, 12) << when;
        // The view plus a row on either side is 1472 units high, which can hold the centres of at
        // most 7 rows of 3.
        EXPECT_LE(shown, 21) << when;
    };
    check("at the bottom");
    EXPECT_FALSE(grid->cell(1)->isVisible());
    // The full-path names of the pictures of the bottom rows, while they are built.
    std::vector<std::string> bottom;
    // Paths are kept rather than textures, because the textures are expected to be freed by the
    // time they are looked up. Positions 40 to 49 fill the last four rows, all in range at the
    // bottom, with one picture each.
    for (int pos = 40; pos <= 49; ++pos)
        for (auto* child : grid->cell(pos)->getChildren())
            for (auto* held : child->getChildren())
                if (auto* s = dynamic_cast<snug::Sprite*>(held)) bottom.push_back(s->getTexture()->path());
    EXPECT_EQ(bottom.size(), 10u);
    grid->pageGrid()->jumpToTop();
    engine().step(1);
    check("at the top");
    for (const std::string& path : bottom)
        EXPECT_EQ(snug::TextureCache::instance().find(path), nullptr) << path << ": let go far from view";
    // A cell brought into view takes taps again.
    engine().tap(grid->cell(1));
    EXPECT_EQ(Effects_Of("Tool_Enable_SFX.mp3"), 1);
}

// Through the real offscreen renderer: the cells in view are painted into one sheet over the first
// frames and drawn from it in one batch, looking as their parts do; a cell scaled by a tap draws its
// parts again.
TEST_F(PageGrid, CellsInViewAreDrawnFromOneSheetAndLookAsTheirPartsDo) {
    snug::Backend backend;
    ASSERT_TRUE(backend.open({.width = 640, .height = 1136, .offscreen = true}));
    engine().director()->setRenderer(&backend);  // frames drawn, so decoded images go up
    // Five unlocked positions and a score on page 44 put open, locked and scored cells in view
    // together, so each look is painted into the sheet. The target for position 5 is the top of
    // the grid.
    Colorpage_Level_Screen* grid = Open({{"colorpage_UNLOCKED_POS", 5}, {"colorpage_Percentage_44", 60}});
    engine().advance(2.5);  // the opening scroll, then the cells painted where they rest
    int shown = 0;
    for (int pos = 1; pos <= 49; ++pos) shown += grid->cell(pos)->isVisible();
    EXPECT_EQ(grid->flatCells(), shown) << "every cell drawn is flat";
    ASSERT_NE(grid->cellSheet(), nullptr);

    snug::DrawList list;
    engine().director()->buildDrawList(list);
    int sheet_batches = 0, picture_batches = 0;
    for (const snug::DrawCommand& c : list.commands()) {
        // Commands without a texture are passed over before the path is read.
        if (c.kind != snug::DrawCommandKind::Triangles || !c.texture) continue;
        sheet_batches += c.texture == grid->cellSheet();
        picture_batches += c.texture->path().find("colorpage_level_") != std::string::npos;
    }
    EXPECT_EQ(sheet_batches, 1);
    EXPECT_EQ(picture_batches, 0);

    std::vector<uint8_t> flat, parts;
    int w = 0, h = 0;
    ASSERT_TRUE(backend.readFrame(flat, w, h));
    // Turning the sheet off makes the same cells draw their parts at once, so the two frames
    // differ only in how the cells were drawn.
    grid->flattenCells(false);
    EXPECT_EQ(grid->flatCells(), 0);
    ASSERT_TRUE(backend.readFrame(parts, w, h));
    ASSERT_EQ(flat.size(), parts.size());
    int worst = 0;
    // Pixels are four bytes each and the fourth is left out; the largest difference in the other
    // three is what counts.
    for (size_t i = 0; i < flat.size(); ++i)
        if (i % 4 != 3) worst = std::max(worst, std::abs(int(flat[i]) - int(parts[i])));
    EXPECT_LE(worst, 2) << "a blended edge may round a little";

    grid->flattenCells(true);
    // Cells are painted over several frames, so some time must pass before they are all flat
    // again.
    engine().advance(0.5);
    EXPECT_EQ(grid->flatCells(), shown);
    snug::Button* first = grid->cell(1);
    // The sheet holds a cell as it looks at its resting scale of 0.49. Any other scale falls back
    // to the parts, and returning to 0.49 uses the sheet again without waiting for a frame.
    first->setScale(0.45f);
    EXPECT_EQ(grid->flatCells(), shown - 1) << "a bouncing cell draws its parts";
    first->setScale(0.49f);
    EXPECT_EQ(grid->flatCells(), shown);
    backend.close();
}

TEST_F(PageGrid, ADragOpensNothing) {
    Colorpage_Level_Screen* grid = Open({{"colorpage_UNLOCKED_POS", 49}});
    engine().advance(1.2);
    // A cell's position is relative to its parent, so it is the parent that converts it to the
    // world coordinates a touch uses.
    const snug::Vec2 at = grid->cell(1)->getParent()->convertToWorldSpace(grid->cell(1)->getPosition());
    engine().drag({at, at + snug::Vec2(0, -60), at + snug::Vec2(0, -120)}, 2);
    engine().advance(0.5);
    // A tap on an unlocked cell would have set the lock and played the sound; neither may follow a
    // drag.
    EXPECT_FALSE(grid->tapLocked());
    EXPECT_EQ(Effects_Of("Tool_Enable_SFX.mp3"), 0);
}

TEST_F(PageGrid, BackPopsOrWithEveryPageDoneReplacesTheGridWithAPage) {
    Colorpage_Level_Screen* grid = Open();
    engine().advance(1.2);
    // Calls made while the grid was opening are cleared so that the single hide call can only come
    // from the back button.
    host_->clearCalls();
    engine().tap(grid->backButton());
    engine().advance(0.5);
    EXPECT_EQ(engine_->director()->getStackDepth(), 2u);
    EXPECT_EQ(host_->callCount("Box_Hide_Call"), 1);
    engine().advance(0.1);
    EXPECT_EQ(engine_->director()->getStackDepth(), 1u);
    EXPECT_EQ(Grid(), nullptr);

    grid = Open({{"colorpage_COMPLETED_POS", 49}, {"colorpage_UNLOCKED_POS", 49}});
    // With all pages done the back button opens the page named by this global, so it is set to a
    // value that no tap in this test could have chosen.
    Selected_color_Level = 12;
    // The longer scroll to the top lasts until about 1.6 seconds, so the wait is longer than in
    // the first half.
    engine().advance(1.7);
    engine().tap(grid->backButton());
    engine().advance(0.4 + 0.6);
    ASSERT_NE(Page(), nullptr);
    EXPECT_EQ(Page()->page(), 12);
    EXPECT_EQ(engine_->director()->getStackDepth(), 1u);
}

}  // namespace
