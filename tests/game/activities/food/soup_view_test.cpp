// The soup played by a finger on the real scene, pushed over a plain scene so that its pop has
// somewhere to go: the thirteen steps, the drop circles, the knob, the vegetable bowl, the
// stirring and the pour into the bowl.
#include <gtest/gtest.h>

#include "game/activities/food/Soup_View.h"
#include "game/panel/Setting_Panel.h"
#include "tests/game/activities/food/sub_game_fixture.h"

using snug::Vec2;
using V = Soup_View;

// Drives the soup with finger gestures on top of the shared sub-game fixture, which supplies Open,
// Stir_Moves and the other gesture helpers. Play_To brings a scene up to a given step, and
// Stir_To_End finishes the stirring that Play_To leaves untouched. Both rely on fixed waits, so
// their delays have to follow the view's own timings. Tests call Open first, because the drop
// points and Play_To read through the view pointer.
class SoupViewTest : public SubGameTest<V> {
protected:
    V* Open() { return SubGameTest<V>::Open(V::Step_Pan); }
    void Stir_Moves(int n) { SubGameTest<V>::Stir_Moves(n, {20, 0}); }
    // The position is read at each call, and it works even while the pan is hidden. With the pan
    // at rest at (266.24, 521.92) the result is (196.24, 501.92). Carry_To takes this point as it
    // is, while a direct Move needs it wrapped in World().
    Vec2 Pan_Drop() const { return view->Pan->getPosition() + Vec2(-70, -20); }
    Vec2 Bowl_Drop() const { return view->Soup_Bowl->getPosition() + Vec2(0, 50); }
    void Tap_Knob() { Tap(Centre(view->Stove_Knob)); }
    // Walks the steps in order and returns at the requested one. Start it from Step_Pan or, with
    // the pan already placed, from Step_Fire_On; the later stages do not look at Step_CNT and
    // would repeat their gestures. A target past Step_Spoon ends with the spoon in the pan, so
    // even Play_To(Step_Serve) leaves the view at Step_Stir.
    void Play_To(int step) {
        if (step <= V::Step_Pan) return;
        if (view->Step_CNT == V::Step_Pan) Carry_To(view->Pan_Thumb, Pan_Drop());
        engine.advance(0.3);
        if (step <= V::Step_Fire_On) return;
        Tap_Knob();
        engine.advance(1.0);
        if (step <= V::Step_Water) return;
        Carry_To(view->Jug, Pan_Drop());
        engine.advance(5.7);
        // The strict veg < step leaves the requested vegetable unplayed: Step_Tomato carries
        // nothing, and Step_Onion carries the tomato alone. The 1.1 s wait lets the bowl slide out
        // and return before the next pick, which would otherwise be refused.
        for (int veg = V::Step_Tomato; veg <= V::Step_Basil && veg < step; ++veg) {
            Carry_To(view->Veg_Bowl, Pan_Drop());
            engine.advance(1.1);
        }
        if (step <= V::Step_Salt) return;
        Carry_To(view->Salt_Shaker, Pan_Drop());
        engine.advance(5.7);
        if (step <= V::Step_Pepper) return;
        Carry_To(view->Pepper_Shaker, Pan_Drop());
        engine.advance(5.7);
        if (step <= V::Step_Spoon) return;
        Carry_To(view->Spoon, Pan_Drop());
        engine.advance(0.3);
    }
    // Needs Step_Stir. The first 51 moves complete the fade, the 5 s pause outlasts the time in
    // which no stir is counted, and nine moves then raise Stir_Count from 1 to 10. The 0.21 s gaps
    // keep each move outside the 0.2 s limit.
    void Stir_To_End() {
        Down(World({320, 900}));
        Stir_Moves(51);
        engine.advance(5.0);
        for (int i = 0; i < 9; ++i) {
            Stir_Moves(1);
            engine.advance(0.21);
        }
        Up();
    }
};

TEST_F(SoupViewTest, TheThirteenStepsPlayToThePourAndThePop) {
    Open();
    Start_Recording();
    EXPECT_EQ(view->Pan_Thumb->getPosition().x, 532.48f);
    Carry_To(view->Pan_Thumb, Pan_Drop());
    EXPECT_TRUE(view->Pan->isVisible());
    EXPECT_EQ(view->Step_CNT, V::Step_Fire_On) << "no tool slides in for the knob";
    engine.advance(0.3);

    Tap_Knob();
    EXPECT_EQ(Image(view->Stove_Knob), "Soup_View_On.png");
    EXPECT_TRUE(Looping("Fire.mp3"));
    engine.advance(1.0);
    EXPECT_EQ(view->Step_CNT, V::Step_Water);

    // The waits below add up to the 5.7 s that Play_To uses: still pouring at 1.0 s, water at full
    // scale and the sound stopped at 4.5 s, next step at 5.7 s.
    Carry_To(view->Jug, Pan_Drop());
    EXPECT_FALSE(view->Jug->isVisible());
    engine.advance(1.0);
    EXPECT_TRUE(view->Carry_Sprite->isVisible()) << "the jug is seen while it pours";
    EXPECT_TRUE(Looping("pour_liquid.mp3"));
    engine.advance(3.5);
    EXPECT_FALSE(Looping("pour_liquid.mp3"));
    EXPECT_FLOAT_EQ(view->Pan_Water->getScale(), 1.0f);
    engine.advance(1.2);
    EXPECT_EQ(view->Step_CNT, V::Step_Tomato);

    // The order has to match the vegetable steps, since n also indexes Pan_Slice and Slice_Target.
    const char* bowls[] = {"Soup_View_Tometo_Bowl.png", "Soup_View_Onion_Bowl.png", "Soup_View_Garlic_Bowl.png",
                           "Soup_View_Basil_Bowl.png"};
    for (int n = 0; n < 4; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(Image(view->Veg_Bowl), bowls[n]);
        Pick(view->Veg_Bowl);
        EXPECT_TRUE(view->Veg_Bowl->isVisible()) << "the bowl stays while its slice is carried";
        EXPECT_FLOAT_EQ(view->Carry_Sprite->getScale(), 1.0f);
        Move(World(Pan_Drop()));
        Up();
        engine.advance(0.2);
        EXPECT_TRUE(view->Pan_Slice[n]->isVisible());
        EXPECT_EQ(view->Pan_Slice[n]->getPosition(), V::Slice_Target[n]);
        engine.advance(0.9);
    }
    EXPECT_EQ(view->Step_CNT, V::Step_Salt);
    Shot("soup_vegetables");
    Carry_To(view->Salt_Shaker, Pan_Drop());
    engine.advance(5.7);
    EXPECT_EQ(view->Pan_Salt->getOpacity(), 255);
    Carry_To(view->Pepper_Shaker, Pan_Drop());
    engine.advance(5.7);
    EXPECT_EQ(view->Pan_Pepper->getOpacity(), 255);
    // This total covers both shakers, so it can be checked only after the pepper.
    EXPECT_EQ(Played("shake_salt.mp3"), 10);
    EXPECT_EQ(view->Step_CNT, V::Step_Spoon);
    Carry_To(view->Spoon, Pan_Drop());
    EXPECT_TRUE(view->Pan_Spoon->isVisible());
    EXPECT_EQ(view->Step_CNT, V::Step_Stir);

    Down(World({320, 900}));
    // A stir broken off by lifting the finger. Stir_To_End brings its own 51 moves, so the fade
    // completes whatever these 30 achieved.
    Stir_Moves(30);
    Shot("soup_stirring");
    Up();
    Stir_To_End();
    EXPECT_EQ(view->Stir_Count, 10);
    engine.advance(0.3);
    EXPECT_EQ(view->Step_CNT, V::Step_Fire_Off);
    EXPECT_TRUE(Looping("Fire.mp3"));
    Tap_Knob();
    EXPECT_FALSE(Looping("Fire.mp3"));
    EXPECT_FALSE(view->Stove_Flame->isVisible());
    engine.advance(0.85);
    EXPECT_FALSE(snug::Director::getInstance()->getEventDispatcher()->isEnabled()) << "input off for 0.9 s";
    engine.advance(0.1);
    EXPECT_TRUE(snug::Director::getInstance()->getEventDispatcher()->isEnabled());
    engine.advance(0.05);
    EXPECT_EQ(view->Step_CNT, V::Step_Serve);
    EXPECT_EQ(view->Soup_Bowl->getPosition(), Vec2(500, 431.46f));

    Pick(view->Pan);
    EXPECT_EQ(view->Drop_Target_Kind, V::Target_Bowl);
    EXPECT_EQ(Image(view->Carry_Sprite), "Soup_View_Pan_Move.png");
    Move(World(Bowl_Drop()));
    Up();
    EXPECT_FALSE(view->STN->Setting_Btn->isVisible()) << "the corner buttons stay hidden to the pop";
    // Times from the drop: tilted at 0.6 s, last soup picture at 3.5 s, View_Done already fired at
    // 6.1 s, scene still there at 7.2 s and gone at 7.4 s.
    engine.advance(0.6);
    EXPECT_FLOAT_EQ(view->Pan->getRotation(), -45.0f);
    engine.advance(1.0);
    Shot("soup_pouring");
    engine.advance(1.9);
    EXPECT_EQ(Image(view->Bowl_Soup), "Bowl_Soup4.png");
    engine.advance(2.6);
    EXPECT_FALSE(view->Is_Pending(Level_View::Key_View_Done)) << "View_Done 6 s after the drop";
    EXPECT_FALSE(view->STN->Setting_Btn->isVisible());
    engine.advance(1.1);
    EXPECT_NE(engine.find<V>(), nullptr);
    engine.advance(0.2);
    EXPECT_EQ(engine.find<V>(), nullptr) << "popped 7.3 s after the drop";
    EXPECT_TRUE(audio->loopsPlaying().empty());
    EXPECT_EQ(engine.trace().count("missing"), 0u);
}

TEST_F(SoupViewTest, DropsHitWithinTheCircleAroundThePanAndTheBowl) {
    Open();
    struct Release {
        Vec2 by;  // from the drop point
        bool hit;
    };
    // The carried box (about 150 units across) meets the 55-unit circle.
    const Release releases[] = {{{0, 0}, true}, {{120, 0}, true}, {{0, -150}, false}, {{300, 0}, false},
                                {{-200, 200}, false}};
    for (const Release& r : releases) {
        SCOPED_TRACE(testing::Message() << r.by.x << "," << r.by.y);
        // A hit would end Step_Pan and leave no thumb for the next miss, so the 120-unit hit is
        // made after the loop. With a box half-width of 75, an offset of 120 leaves its edge 45
        // from the drop point, inside 55; an offset of 150 leaves 75, outside.
        if (r.hit) continue;
        Carry_To(view->Pan_Thumb, Pan_Drop() + r.by);
        EXPECT_FALSE(view->Pan->isVisible());
        EXPECT_EQ(view->Step_CNT, V::Step_Pan);
        engine.advance(1.0);
        EXPECT_TRUE(view->Pan_Thumb->isVisible()) << "flown back";
    }
    // Step 1 drops at the pan while it is still hidden.
    Carry_To(view->Pan_Thumb, Pan_Drop() + Vec2(120, 0));
    EXPECT_EQ(view->Step_CNT, V::Step_Fire_On);

    // The pan is already placed, so Play_To skips that carry. It stops at Step_Stir, and the
    // stirring and the second knob tap follow here.
    Play_To(V::Step_Serve);
    Stir_To_End();
    engine.advance(0.3);
    Tap_Knob();
    engine.advance(1.0);
    ASSERT_EQ(view->Step_CNT, V::Step_Serve);
    // The carried pan is larger: about 340 by 250 units.
    const Release pours[] = {{{0, -300}, false}, {{-450, 300}, false}, {{420, 0}, false}};
    for (const Release& r : pours) {
        SCOPED_TRACE(testing::Message() << "bowl " << r.by.x << "," << r.by.y);
        Carry_To(view->Pan, Bowl_Drop() + r.by);
        EXPECT_FALSE(view->Is_Pending(Level_View::Key_View_Done));
        engine.advance(1.0);
        EXPECT_TRUE(view->Pan->isVisible()) << "flown back to the stove";
        EXPECT_EQ(view->Pan->getPosition(), Vec2(266.24f, 521.92f));
    }
    // Half of the carried pan is about 170 by 125, so this offset leaves its edge some 30 units
    // from the drop point. The nearest miss above, 300 below, leaves 175.
    Carry_To(view->Pan, Bowl_Drop() + Vec2(200, 100));
    EXPECT_TRUE(view->Is_Pending(Level_View::Key_View_Done));
}

TEST_F(SoupViewTest, TheKnobCountsOnlyAtItsTwoStepsAndHoldsInputAfterwards) {
    Open();
    Tap_Knob();
    EXPECT_FALSE(Looping("Fire.mp3")) << "step 1";
    Play_To(V::Step_Fire_On);
    Tap_Knob();
    EXPECT_TRUE(Looping("Fire.mp3"));
    EXPECT_FALSE(snug::Director::getInstance()->getEventDispatcher()->isEnabled());
    engine.advance(0.45);
    EXPECT_FALSE(snug::Director::getInstance()->getEventDispatcher()->isEnabled());
    engine.advance(0.1);
    EXPECT_TRUE(snug::Director::getInstance()->getEventDispatcher()->isEnabled()) << "input back after 0.5 s";
    engine.advance(0.5);
    // A tap that counted here would put the fire out, so the loop still playing shows that it was
    // ignored.
    Tap_Knob();
    EXPECT_TRUE(Looping("Fire.mp3")) << "step 3";
    EXPECT_EQ(view->Step_CNT, V::Step_Water);
}

TEST_F(SoupViewTest, TheSlidingVegetableBowlCannotBePickedAndAMissReturnsTheSlice) {
    Open();
    Play_To(V::Step_Tomato);
    ASSERT_EQ(view->Step_CNT, V::Step_Tomato);
    // A miss flies the slice back onto the bowl.
    const Vec2 home = view->Veg_Bowl->getPosition();
    Carry_To(view->Veg_Bowl, {600, 1000});
    EXPECT_FALSE(view->IS_Tool_Hold);
    engine.advance(1.0);
    EXPECT_EQ(view->Carry_Sprite->getPosition(), home);
    EXPECT_EQ(view->Step_CNT, V::Step_Tomato);

    Carry_To(view->Veg_Bowl, Pan_Drop());
    engine.advance(0.1);
    // The bowl is on its way out: a second slice is refused.
    Pick(view->Veg_Bowl);
    EXPECT_FALSE(view->IS_Tool_Hold);
    // The refused gesture is played to its end, so that a release over the pan is also shown to
    // add nothing: the step below is the onion, not one further.
    Move(World(Pan_Drop()));
    Up();
    engine.advance(1.0);
    EXPECT_EQ(view->Step_CNT, V::Step_Onion);
    EXPECT_EQ(view->Veg_Bowl->getPosition(), home) << "back at its place with the onion";
    EXPECT_FALSE(view->Pan_Slice[1]->isVisible());
    Carry_To(view->Veg_Bowl, Pan_Drop());
    engine.advance(0.2);
    EXPECT_TRUE(view->Pan_Slice[1]->isVisible());
}

TEST_F(SoupViewTest, StirringFadesFiftyOneMovesThenCountsNineSpacedOnes) {
    Open();
    Play_To(V::Step_Stir);
    ASSERT_EQ(view->Step_CNT, V::Step_Stir);
    Down(World({320, 900}));
    Stir_Moves(50);
    // Each move shifts the opacity by 5: 50 moves give 250 for the mixture and 255 - 250 = 5 for
    // the water. Move 51 reaches the limits of 255 and 0.
    EXPECT_EQ(view->Pan_Mixture->getOpacity(), 250);
    EXPECT_EQ(view->Pan_Water->getOpacity(), 5);
    Stir_Moves(1);
    EXPECT_EQ(view->Pan_Mixture->getOpacity(), 255);
    EXPECT_EQ(view->Pan_Slice[0]->getOpacity(), 0);
    // The spoon stays inside the pan however far the finger goes.
    Move(finger + Vec2(5000, -5000));
    EXPECT_EQ(view->Pan_Spoon->getPosition(), Vec2(510, 200));
    Stir_Moves(10);
    EXPECT_EQ(view->Stir_Count, 1) << "no frame change within 5 s of the spoon's drop";
    engine.advance(5.0);
    Stir_Moves(5);
    EXPECT_EQ(view->Stir_Count, 2) << "fast moves count once per 0.2 s";
    EXPECT_EQ(Image(view->Pan_Mixture), "MEV_Pan_Mixture_2.png");
    for (int count = 3; count <= 10; ++count) {
        engine.advance(0.21);
        // The first move of each pair counts and the second falls within 0.2 s of it, so the count
        // rises by one per round.
        Stir_Moves(2);
        EXPECT_EQ(view->Stir_Count, count);
    }
    EXPECT_EQ(view->Pan_Spoon->getOpacity(), 254);
    // The pause rules out the 0.2 s spacing as the reason why the count stays at 10.
    engine.advance(0.21);
    Stir_Moves(10);
    EXPECT_EQ(view->Stir_Count, 10) << "later moves do nothing";
    Up();
    engine.advance(0.2);
    EXPECT_EQ(view->Step_CNT, V::Step_Fire_Off);
}
