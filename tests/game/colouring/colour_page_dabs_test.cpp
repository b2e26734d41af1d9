// The colouring page's paint dabs through the real offscreen renderer: dabs that stopped growing
// are painted into one canvas, the growing ones stay sprites, and the page looks as it does with
// every dab a sprite of its own.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/backend/backend.h"
#include "engine/director.h"
#include "engine/rendertexture.h"
#include "engine/sprite.h"
#include "engine/spritebatch.h"
#include "game/colouring/page/ColorPage_View.h"
#include "game/colouring/page/Flat_Layer.h"
#include "game/shell/GameState.h"
#include "tests/game/screens/screen_fixture.h"

namespace {

using snug::Vec2;

class ColourPageDabs : public snug_test::ScreenTest {
protected:
    void TearDown() override {
        engine().director()->setRenderer(nullptr);
        backend_.close();
        ScreenTest::TearDown();
    }

    ColorPage_View* Open(bool renderer) {
        if (renderer) {
            EXPECT_TRUE(backend_.open({.width = 640, .height = 1136, .offscreen = true}));
        }
        Selected_color_Level = 44;
        show(ColorPage_View::createScene());
        ColorPage_View* view = engine().find<ColorPage_View>();
        EXPECT_NE(view, nullptr);
        return view;
    }

    // Straight to the first region's swatches, one picked, the pen brought in, the finger down.
    void Start_Painting(ColorPage_View* view) {
        colour_page::Model& m = view->model();
        m.StartColorPhase();
        engine().advance(1);
        m.Touch_Began(m.Swatches[0].Centre);
        engine().advance(1);
        m.Touch_Began(m.Pen_Layer_Position());
    }

    // The finger strokes across the region's box for `seconds`, left and right.
    void Stroke(ColorPage_View* view, float seconds) {
        colour_page::Model& m = view->model();
        const int k = m.Current_Region;
        Vec2 finger = m.Pen_Layer_Position();
        const float width = (m.Part_Max_X[k] - m.Part_Min_X[k]) * m.Root_Scale();
        for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
            finger.x += ((frame / 40) % 2 == 0 ? 1 : -1) * width / 50;
            finger.y -= 0.4f;
            m.Touch_Moved(finger);
            engine().step(1);
        }
    }

    snug::Backend backend_;
};

TEST_F(ColourPageDabs, FinishedDabsArePaintedIntoTheCanvasAndThePageLooksTheSame) {
    ColorPage_View* view = Open(true);
    Start_Painting(view);
    Stroke(view, 3);
    colour_page::Model& m = view->model();
    ASSERT_GT(m.Dab_Sprites.size(), 100u);
    ASSERT_NE(view->dabCanvas(), nullptr);
    // Only the dabs still growing are sprites, and they are the newest.
    EXPECT_EQ(view->dabBatch()->getChildrenCount(), m.Dabs.size());
    EXPECT_LT(m.Dabs.size(), m.Dab_Sprites.size() / 2);

    std::vector<uint8_t> baked, reference;
    int w = 0, h = 0;
    ASSERT_TRUE(backend_.readFrame(baked, w, h));
    // The same moment with every dab a sprite, in painting order.
    auto* all = snug::SpriteBatchNode::createWithTexture(view->dabBatch()->getTexture(), m.Dab_Sprites.size());
    for (const colour_page::Dab_Sprite& dab : m.Dab_Sprites) {
        auto* sprite = snug::Sprite::createWithTexture(view->dabBatch()->getTexture());
        sprite->setPosition(dab.At);
        sprite->setColor(dab.Tint);
        sprite->setScale(dab.Scale);
        all->addChild(sprite);
    }
    view->dabCanvas()->setVisible(false);
    view->dabBatch()->setVisible(false);
    view->pictureRoot()->addChild(all, 3);
    ASSERT_TRUE(backend_.readFrame(reference, w, h));
    ASSERT_EQ(baked.size(), reference.size());

    // Painted pixels everywhere the dabs are; a blended edge may round a little otherwise.
    size_t painted = 0, apart = 0;
    int worst = 0;
    for (size_t i = 0; i + 3 < baked.size(); i += 4) {
        int d = 0;
        for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(baked[i + c]) - int(reference[i + c])));
        worst = std::max(worst, d);
        if (d > 6) ++apart;
    }
    for (size_t i = 0; i + 3 < reference.size(); i += 4) {
        const uint8_t* p = reference.data() + i;
        const snug::Color3B tint = m.Dab_Sprites.front().Tint;
        if (std::abs(p[0] - tint.r) < 4 && std::abs(p[1] - tint.g) < 4 && std::abs(p[2] - tint.b) < 4) ++painted;
    }
    EXPECT_GT(painted, 5000u) << "the strokes cover part of the region";
    EXPECT_LT(apart, painted / 100) << "worst channel difference " << worst;
    EXPECT_LE(worst, 40);

    // The next region starts with no canvas and no sprites.
    m.CompleteRegion();
    engine().step(1);
    EXPECT_EQ(view->dabCanvas(), nullptr);
    EXPECT_EQ(view->dabBatch()->getChildrenCount(), 0u);
}

// The picture's still stacks, once the camera rests on a region, are drawn as two paintings: a
// handful of triangles instead of thousands, and the very frame drawing them gives.
TEST_F(ColourPageDabs, AStillPictureIsDrawnAsItsPaintingsAndLooksTheSame) {
    ColorPage_View* view = Open(true);
    engine().director()->setRenderer(&backend_);  // frames drawn, so decoded images go up
    colour_page::Model& m = view->model();
    m.StartColorPhase();
    engine().advance(1);
    EXPECT_FALSE(view->stillAbove()->drawnFlat()) << "the camera still moves";
    engine().advance(14);
    ASSERT_TRUE(view->stillBelow()->drawnFlat());
    ASSERT_TRUE(view->stillAbove()->drawnFlat());

    snug::DrawList flat_list, drawn_list;
    engine().director()->buildDrawList(flat_list);
    std::vector<uint8_t> flat, drawn;
    int w = 0, h = 0;
    ASSERT_TRUE(backend_.readFrame(flat, w, h));
    view->stillBelow()->changed();
    view->stillAbove()->changed();
    EXPECT_FALSE(view->stillAbove()->drawnFlat());
    engine().director()->buildDrawList(drawn_list);
    ASSERT_TRUE(backend_.readFrame(drawn, w, h));
    EXPECT_LT(flat_list.triangleCount() * 4, drawn_list.triangleCount());
    ASSERT_EQ(flat.size(), drawn.size());
    int worst = 0;
    size_t apart = 0;
    for (size_t i = 0; i < flat.size(); ++i) {
        if (i % 4 == 3) continue;
        const int d = std::abs(int(flat[i]) - int(drawn[i]));
        worst = std::max(worst, d);
        apart += d > 2;
    }
    EXPECT_LE(worst, 2) << apart << " channels apart; a blended edge may round a little";

    // A change under a layer is drawn at once, and painted again once it holds still.
    engine().advance(0.5);
    EXPECT_TRUE(view->stillAbove()->drawnFlat());
    engine().director()->setRenderer(nullptr);
}

TEST_F(ColourPageDabs, WithoutARendererEveryDabStaysASprite) {
    ColorPage_View* view = Open(false);
    Start_Painting(view);
    Stroke(view, 2);
    colour_page::Model& m = view->model();
    ASSERT_GT(m.Dab_Sprites.size(), 50u);
    EXPECT_EQ(view->dabCanvas(), nullptr);
    EXPECT_EQ(view->dabBatch()->getChildrenCount(), m.Dab_Sprites.size());
}

}  // namespace
