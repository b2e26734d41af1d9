// The colouring page scene on the generated content: build, routing, pushes and the life cycle.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "engine/button.h"
#include "engine/director.h"
#include "engine/drawnode.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "game/colouring/page/ColorPage_View.h"
#include "game/colouring/page/Colorpage_Level_Screen.h"
#include "game/colouring/page/color_pen_selection.h"
#include "game/panel/Setting_Panel.h"
#include "game/shell/GameState.h"
#include "game/screens/screen_fixture.h"

namespace {

class ColourPageScene : public snug_test::ScreenTest {
protected:
    ColorPage_View* Open(int selected) {
        Selected_color_Level = selected;
        show(ColorPage_View::createScene());
        return Page_View();
    }
    ColorPage_View* Page_View() const {
        auto* scene = engine_->runningScene();
        for (auto* child : scene->getChildren())
            if (auto* view = dynamic_cast<ColorPage_View*>(child)) return view;
        return nullptr;
    }
};

TEST_F(ColourPageScene, PageNumbersOutOfRangeAreClampedAndEveryBuildIsCounted) {
    struct Row { int selected, page; };
    for (const Row row : {Row{0, 1}, Row{80, 49}, Row{44, 44}}) {
        ColorPage_View* view = Open(row.selected);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->page(), row.page);
    }
    EXPECT_EQ(colorpage_enter_count, 3);
}

TEST_F(ColourPageScene, TheGalleryButtonPushesAScreenThatPopsBackToAWorkingPage) {
    ColorPage_View* view = Open(44);
    engine().advance(0.5);
    ASSERT_NE(view->galleryButton(), nullptr);
    engine().tap(view->galleryButton());
    EXPECT_TRUE(view->navigating());
    engine().step(2);
    EXPECT_NE(Page_View(), view) << "the grid stands in front";
    Colorpage_Level_Screen* grid = nullptr;
    for (auto* child : engine_->runningScene()->getChildren())
        if (auto* g = dynamic_cast<Colorpage_Level_Screen*>(child)) grid = g;
    ASSERT_NE(grid, nullptr);
    engine().advance(1.2);
    engine().tap(grid->backButton());
    engine().advance(0.7);
    ASSERT_EQ(Page_View(), view);
    EXPECT_FALSE(view->navigating());
    EXPECT_TRUE(engine().inputEnabled());

    // A finger on the page starts tracing; the pen's own sprite carries the current pen.
    engine().touchDown({320, 500});
    engine().advance(2);
    EXPECT_EQ(view->model().Trace_State, 2);
    EXPECT_TRUE(view->penSprite(1)->isVisible());
    EXPECT_FALSE(view->outlineNode()->getPrimitives().empty());
    engine().touchUp({320, 500});
}

// The grid and the pen choice are pushed in the frame of the tap: the page holds what their first
// frame shows, exactly those images, while it shows, and lets them go when it does not.
TEST_F(ColourPageScene, ThePageHoldsThePushedScreensFirstImagesOnlyWhileItShows) {
    snug::TextureCache& cache = snug::TextureCache::instance();
    const std::string grid_owner = Colorpage_Level_Screen::kImagesOwner;
    const std::string pen_owner = color_pen_selection::kImagesOwner;
    ColorPage_View* view = Open(44);
    EXPECT_TRUE(cache.holds(grid_owner));
    EXPECT_TRUE(cache.holds(pen_owner));
    std::set<snug::Texture*> held;
    for (const auto& names : {Colorpage_Level_Screen::imagesAhead(), color_pen_selection::imagesAhead()})
        for (const std::string& name : names) {
            snug::Texture* texture = cache.load(name);
            EXPECT_NE(texture, nullptr) << name;
            held.insert(texture);
        }
    EXPECT_TRUE(missingAssets().empty());

    engine().advance(0.5);
    engine().tap(view->galleryButton());
    engine().step(2);
    Colorpage_Level_Screen* grid = nullptr;
    for (auto* child : engine_->runningScene()->getChildren())
        if (auto* g = dynamic_cast<Colorpage_Level_Screen*>(child)) grid = g;
    ASSERT_NE(grid, nullptr);
    EXPECT_FALSE(cache.holds(grid_owner)) << "the grid holds its own now";
    EXPECT_FALSE(cache.holds(pen_owner)) << "the page is covered";
    // Every sprite of the grid's first frame shows a held image.
    int pictures = 0;
    std::function<void(snug::Node*)> every = [&](snug::Node* node) {
        if (!node->isVisible()) return;
        if (auto* sprite = dynamic_cast<snug::Sprite*>(node); sprite && sprite->getTexture() &&
                                                             sprite->getTexture()->kind() == snug::TextureKind::File) {
            EXPECT_EQ(held.count(sprite->getTexture()), 1u) << sprite->getTexture()->path();
            pictures += sprite->getTexture()->path().find("colorpage_level_") != std::string::npos;
        }
        for (auto* child : node->getChildren()) every(child);
    };
    every(grid);
    EXPECT_GE(pictures, 12);

    engine().advance(1.2);
    engine().tap(grid->backButton());
    engine().advance(0.7);
    ASSERT_EQ(Page_View(), view);
    EXPECT_TRUE(cache.holds(grid_owner)) << "held again on the way back";
    EXPECT_TRUE(cache.holds(pen_owner));
    show(snug::Scene::create());
    EXPECT_FALSE(cache.holds(grid_owner)) << "the page is gone";
    EXPECT_FALSE(cache.holds(pen_owner));
}

// Behind a fade the page is made over the frames while the screen before still shows: the model
// in its first update, each label in one of its own, then the pushed screens' holds. Shown without
// a fade, it is made whole at once.
TEST_F(ColourPageScene, BehindAFadeThePageIsMadeOverFramesAndWholeBeforeItShows) {
    snug::TextureCache& cache = snug::TextureCache::instance();
    Selected_color_Level = 44;
    show(snug::Scene::create());
    engine_->director()->replaceScene(snug::TransitionFade::create(1.0f, ColorPage_View::createScene()));
    engine().step(1);
    ColorPage_View* view = Page_View();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->hasModel());
    EXPECT_FALSE(view->builtWhole());
    EXPECT_FALSE(cache.holds(Colorpage_Level_Screen::kImagesOwner));
    int frames = 1;
    while (!view->builtWhole() && frames < 30) {
        engine().step(1);
        ++frames;
    }
    EXPECT_EQ(frames, 5) << "model, two labels, two holds";
    EXPECT_LT(engine_->director()->getTransitionProgress(), 0.5) << "all before the page shows";
    EXPECT_TRUE(cache.holds(Colorpage_Level_Screen::kImagesOwner));
    EXPECT_TRUE(cache.holds(color_pen_selection::kImagesOwner));

    ColorPage_View* plain = Open(44);
    EXPECT_TRUE(plain->builtWhole()) << "shown at once";
}

TEST_F(ColourPageScene, AForegroundAfterThePageIsGoneReachesNothing) {
    ColorPage_View* view = Open(44);
    engine().touchDown({320, 500});
    engine().advance(1);
    engine().customEvent("event_come_to_foreground");
    EXPECT_FALSE(view->model().Touching);
    engine().touchUp({320, 500});
    show(ColorPage_View::createScene());
    engine().advance(1.5);  // the first page is destroyed
    engine().customEvent("event_come_to_foreground");
    engine().step(1);
    SUCCEED();
}

TEST_F(ColourPageScene, AFinishedPageLeavingInAFadeNeverOpensItsPopupOverTheNextPage) {
    ColorPage_View* view = Open(44);
    engine().advance(0.5);
    view->model().FinishAll();
    EXPECT_TRUE(view->model().Finished);
    engine().advance(3.5);
    // The next page replaces this one with a fade that spans the popup's moment.
    engine_->director()->replaceScene(snug::TransitionFade::create(1.0f, ColorPage_View::createScene()));
    engine().advance(2);
    EXPECT_FALSE(PopupOpen);
    EXPECT_EQ(LC_Open, 0);

    // A page left alone opens its popup four seconds after finishing.
    ColorPage_View* next = Page_View();
    ASSERT_NE(next, nullptr);
    next->model().FinishAll();
    engine().advance(3.9);
    EXPECT_EQ(LC_Open, 0);
    engine().advance(0.3);
    EXPECT_EQ(LC_Open, 1);
}

}  // namespace
