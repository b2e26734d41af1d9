// The sandwich played by a finger on the real scene with the real content: the counter's run with
// its two rewrites, the blink of the layer being made, misses, the top slice's gate, the sauce
// bottle picked again while it waits to leave, and the squeeze praise that only a long frame lets
// through.
#include <gtest/gtest.h>

#include <vector>

#include "engine/director.h"
#include "engine/sprite.h"
#include "game/activities/food/SandwichMaking_View.h"
#include "tests/game/activities/food/food_fixture.h"

using snug::Rect;
using snug::Vec2;

class SandwichTest : public FoodTest {
protected:
    using View = SandwichMaking_View;

    // Pushed over a scene of its own, as the hub pushes it, so that its pop has a scene to go back to.
    View* Open() {
        engine.runScene(snug::Scene::create());
        Level_View::Push_Sub_Game(View::createScene());
        engine.advance(0.6);
        view = sandwich = engine.find<View>();
        EXPECT_NE(view, nullptr);
        return view;
    }
    void Miss() {
        Pick(Holder());
        ASSERT_TRUE(view->IS_Tool_Hold) << "step " << view->Step_CNT;
        Drop_At(view->Carry_Sprite, {560, 1000}, Box_Centre);
    }
    bool Blinking(int layer) const { return view->Sandwich_Layer[layer]->getNumberOfRunningActions() > 0; }

    View* view = nullptr;
};

// The whole sandwich: the counter goes 0, 1, 2, 3, 4, (5), 6, 7, (4), 5, (7), 8, the bottle's tag
// -1, 1, 2, every layer ends on the plate, and the scene pops itself 1.3 s after its end.
TEST_F(SandwichTest, PlaysThroughToItsPop) {
    Open();
    Note();
    Start_Recording();
    Make_Sandwich();
    Run(1.0);
    Shot("sandwich_made");
    EXPECT_EQ(counters, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 4, 5, 7, 8}));
    EXPECT_EQ(bottleTags, (std::vector<int>{-1, 1, 2}));
    for (int i = 1; i <= 7; ++i) {
        EXPECT_TRUE(view->Sandwich_Layer[i]->isVisible()) << "layer " << i;
        EXPECT_FALSE(Blinking(i)) << "layer " << i;
    }
    EXPECT_EQ(view->Sandwich_Layer[6]->getTag(), 1);
    EXPECT_EQ(view->Sandwich_Layer[7]->getTag(), 1);
    EXPECT_EQ(Played("NEW_CreamSFX.mp3"), 2);

    // 0.1 s after the top slice the end is scheduled 2 s out; the pop follows 1.3 s later.
    ASSERT_TRUE(engine.runUntil([&] { return !view->Is_Pending(Level_View::Key_View_Done); }, 3));
    snug::Scene* scene = engine.runningScene();
    engine.advance(1.25);
    EXPECT_GT(Played("View_Done_Particle.mp3"), 0);
    EXPECT_EQ(engine.runningScene(), scene);
    engine.advance(0.1);
    EXPECT_NE(engine.runningScene(), scene);
}

// A pick makes the layer of the step show and blink; a miss hides it again and flies the item
// back in 0.7 x max(d, 0.13) s, and the arrow returns 0.2 s after the release. A squeezed sauce
// layer is not hidden by the fly-back that follows its squeeze.
TEST_F(SandwichTest, APickBlinksItsLayerAndAMissHidesItAgain) {
    Open();
    Wait_For(View::Step_Filling_1);
    Pick(Holder());
    ASSERT_TRUE(view->IS_Tool_Hold);
    EXPECT_TRUE(view->Sandwich_Layer[1]->isVisible());
    EXPECT_TRUE(Blinking(1));
    EXPECT_FLOAT_EQ(view->Carry_Sprite->getScale(), 1.0f);  // carried at scale 1

    Drop_At(view->Carry_Sprite, {560, 1000}, Box_Centre);
    EXPECT_FALSE(view->IS_Tool_Hold);
    EXPECT_FALSE(view->Sandwich_Layer[1]->isVisible());
    EXPECT_FALSE(Blinking(1));
    EXPECT_EQ(view->Step_CNT, View::Step_Filling_1);
    const snug::Size window = snug::Director::getInstance()->getWinSize();
    const Vec2 home = view->Item_Plate[1]->convertToWorldSpace(view->Plate_Item[1]->getPosition());
    const Vec2 from = view->Touch_Pos;
    const float dx = std::abs(from.x - home.x), dy = std::abs(from.y - home.y);
    const float t = 0.7f * std::max(dx > dy ? dx / window.width : dy / window.height, 0.13f);
    EXPECT_TRUE(view->Is_Pending(Level_View::Key_Tool_Indication));
    engine.advance(t - 0.05);
    EXPECT_FALSE(view->Plate_Item[1]->isVisible());
    engine.advance(0.1);
    EXPECT_TRUE(view->Plate_Item[1]->isVisible());
    EXPECT_FALSE(view->Is_Pending(Level_View::Key_Tool_Indication));  // 0.2 s after the release

    // A miss with the bottle hides its unsqueezed layer; the first squeeze's layer stays.
    Play_Fillings();
    Wait_For(View::Step_Squeeze_1);
    Miss();
    EXPECT_FALSE(view->Sandwich_Layer[6]->isVisible());
    Wait_For(View::Step_Squeeze_1);
    Drop_On_Plate();
    Wait_For(View::Step_Squeeze_2);
    EXPECT_TRUE(view->Sandwich_Layer[6]->isVisible());
    Miss();
    EXPECT_FALSE(view->Sandwich_Layer[7]->isVisible());
    EXPECT_TRUE(view->Sandwich_Layer[6]->isVisible());
}

// The top slice sits on plate 1 from the start but is refused until the bottle has left (tag 2).
TEST_F(SandwichTest, TheTopSliceWaitsForTheBottleToLeave) {
    Open();
    Wait_For(View::Step_Filling_1);
    for (const int tag : {View::Bottle_Free, View::Bottle_Squeezed, View::Bottle_Gone}) {
        view->Step_CNT = View::Step_Top_Slice;
        view->Sauce_Bottle->setTag(tag);
        Pick(view->Item_Plate[1]);
        EXPECT_EQ(view->IS_Tool_Hold, tag == View::Bottle_Gone) << "bottle tag " << tag;
        Up();
        Run(1.0);
    }
}

// The bottle flies home 1.3 s after a squeeze and rests there, visible and untagged, until the
// step driver at 2.0 s. Tapped in that window it is not picked again, whether the finger lifts
// before or after 2.0 s: layer 6 is squeezed once and nothing is left blinking.
TEST_F(SandwichTest, TheBottleCannotBePickedAgainWhileItsSqueezeRunsOut) {
    for (const double lift : {0.1, 0.5}) {
        SCOPED_TRACE(lift);
        const int creams = Played("NEW_CreamSFX.mp3");
        Open();
        Play_Fillings();
        Wait_For(View::Step_Squeeze_1);
        Drop_On_Plate();
        const double squeezed = engine.time();
        ASSERT_TRUE(engine.runUntil(
            [&] { return view->Sauce_Bottle->isVisible() && view->Carry_Sprite->getNumberOfRunningActions() == 0; }, 2));
        ASSERT_LT(engine.time() - squeezed, 1.8);
        EXPECT_EQ(view->Step_CNT, View::Step_Squeeze_1);
        EXPECT_TRUE(view->Squeeze_Busy);
        Pick(view->Sauce_Bottle);
        EXPECT_FALSE(view->IS_Tool_Hold);
        engine.advance(lift);
        Drop_At(view->Carry_Sprite, Centre(view->Sandwich_Plate), Box_Centre);
        Run(2.5);
        EXPECT_EQ(view->Step_CNT, View::Step_Squeeze_2);
        EXPECT_FALSE(view->Squeeze_Busy);
        EXPECT_EQ(Played("NEW_CreamSFX.mp3") - creams, 1);
        EXPECT_FALSE(Blinking(6));
        EXPECT_FALSE(Blinking(7));
        EXPECT_FALSE(view->Sandwich_Layer[7]->isVisible());
        // The second squeeze is still played as usual.
        Drop_On_Plate();
        EXPECT_EQ(Played("NEW_CreamSFX.mp3") - creams, 2);
    }
}

// The squeeze ends with praise at 1.4 s, but the fly-back at 1.3 s stops it first: at a steady
// frame rate it is never heard. One frame long enough to carry the squeeze past 1.4 s lets it play.
TEST_F(SandwichTest, TheSqueezePraiseNeedsOneLongFrame) {
    for (const bool longFrame : {false, true}) {
        SCOPED_TRACE(longFrame);
        Open();
        Play_Fillings();
        Wait_For(View::Step_Squeeze_1);
        Drop_On_Plate();
        const int before = Praise();
        if (longFrame) {
            engine.advance(1.2);
            engine.stepDt(0.25);
        }
        engine.advance(1.0);
        EXPECT_EQ(Praise() - before, longFrame ? 1 : 0);
        EXPECT_TRUE(view->Sauce_Bottle->isVisible() || view->Carry_Sprite->getNumberOfRunningActions() > 0);
    }
}
