// The egg custard played by a finger on the real scene, pushed over a plain scene so that its pop
// has somewhere to go: the twelve steps with their tags and images, the drop boxes, the stirring,
// the oven and the fan, and a build without its optional files.
#include <gtest/gtest.h>

#include "engine/files.h"
#include "engine/progress.h"
#include "game/activities/food/Eggcusted_View.h"
#include "tests/game/activities/food/sub_game_fixture.h"

using snug::Vec2;
using V = Eggcusted_View;

// Plays the egg custard on the real scene by carrying tools, tapping and moving the clock on by
// hand, then reads the view's counter, tags, images and sounds. A release or tap starts an action
// and the counter moves on only after it, so the waits between inputs are part of each test.
// Play_To_Stirring covers the first four steps and leaves the finger down on the spoon;
// Stir_To_End carries on from that held finger and lifts it. Tests about later steps call the two
// in that order.
class EggcustedViewTest : public SubGameTest<V> {
protected:
    V* Open() { return SubGameTest<V>::Open(V::Step_Egg); }
    void Stir_Moves(int n) { SubGameTest<V>::Stir_Moves(n, {30, 0}); }

    // Each wait outlasts the step's own animation, and the counter is asserted before the next
    // carry, so a late step shows up here and not as a puzzling miss further on. It returns with
    // the finger still down at (320, 200): the caller has to stir or lift it before tapping
    // anything else. A failed ASSERT leaves only this helper, not the test that called it.
    void Play_To_Stirring() {
        Carry_To(view->Egg, {196, 480});
        engine.advance(2.5);
        ASSERT_EQ(view->Step_CNT, V::Step_Jug);
        Carry_To(view->Jug, {300, 560});
        engine.advance(5.0);
        ASSERT_EQ(view->Step_CNT, V::Step_Salt);
        Carry_To(view->Salt_Shaker, {196, 500});
        engine.advance(5.6);
        ASSERT_EQ(view->Step_CNT, V::Step_Spoon);
        Carry_To(view->Spoon, {196, 600});
        engine.advance(0.3);
        ASSERT_EQ(view->Step_CNT, V::Step_Stir);
        Down(World({320, 200}));
    }
    // Needs the finger already down on the spoon. The first four moves only clear the egg and salt
    // and count nothing. After that a move counts once per 0.2 s, so each turn makes one move and
    // waits 0.21 s; six turns give the six counted moves that end the stirring. The loop also
    // stops as soon as the counter leaves Step_Stir.
    void Stir_To_End() {
        Stir_Moves(4);
        for (int i = 0; i < 6 && view->Step_CNT == V::Step_Stir; ++i) {
            Stir_Moves(1);
            engine.advance(0.21);
        }
        Up();
    }
};

// Goes through the steps by hand instead of using Play_To_Stirring, so that the states in the
// middle of a step can be checked too. A tag is -1 until its tool or switch has been used, then 1;
// the oven switch, the fan switch and the mixing bowl go on to 2, as they are used a second time.
TEST_F(EggcustedViewTest, TheTwelveStepsPlayToThePopWithTheirTagsAndImages) {
    Open();
    Start_Recording();
    EXPECT_EQ(Image(view->Background), "SV_BG.png");
    Carry_To(view->Egg, {196, 480});
    EXPECT_EQ(view->Egg->getTag(), 1);
    engine.advance(0.55);
    EXPECT_EQ(Image(view->Carry_Sprite), "ECV_Egg_2.png");
    engine.advance(1.3);
    EXPECT_TRUE(view->Bowl_Egg->isVisible());
    engine.advance(0.6);
    EXPECT_EQ(view->Step_CNT, V::Step_Jug) << "step 1 passes with the tray's exit";

    Carry_To(view->Jug, {300, 560});
    EXPECT_EQ(view->Jug->getTag(), 1);
    engine.advance(1.0);
    EXPECT_TRUE(view->Water_Stream->isVisible());
    EXPECT_EQ(Played("add_water.mp3"), 1);
    engine.advance(4.0);
    EXPECT_FALSE(view->Water_Stream->isVisible());
    EXPECT_FLOAT_EQ(view->Bowl_Mixture->getScale(), 1.0f);
    EXPECT_EQ(view->Step_CNT, V::Step_Salt);

    Carry_To(view->Salt_Shaker, {196, 500});
    engine.advance(1.0);
    Shot("custard_salt");
    // 1.0 + 3.9 = 4.9 s after the drop, just short of the 5 s; the 0.7 s further down takes it to
    // 5.6 s, when the spoon's step must have come.
    engine.advance(3.9);
    EXPECT_EQ(view->Step_CNT, V::Step_Salt) << "the next tool comes 5 s after the drop";
    EXPECT_EQ(Played("shake_salt.mp3"), 5);
    engine.advance(0.7);
    EXPECT_EQ(view->Step_CNT, V::Step_Spoon);
    EXPECT_EQ(view->Bowl_Salt->getOpacity(), 255);

    Carry_To(view->Spoon, {196, 600});
    // The spoon in the bowl takes over from the carried sprite at the release itself, with no
    // flight between them, so both are checked before the clock moves on.
    EXPECT_TRUE(view->Bowl_Spoon->isVisible());
    EXPECT_FALSE(view->Carry_Sprite->isVisible());
    engine.advance(0.3);
    EXPECT_EQ(view->Step_CNT, V::Step_Stir);
    Down(World({320, 200}));
    Stir_To_End();
    EXPECT_EQ(view->Stir_Count, 6);
    engine.advance(1.3);
    EXPECT_EQ(view->Step_CNT, V::Step_Open_Oven);
    Shot("custard_stirred");
    EXPECT_EQ(view->Mix_Bowl->getPosition(), Vec2(468, 276));
    EXPECT_EQ(view->Oven->getPosition(), Vec2(249, 559));

    Tap_Layer({200, 600});
    EXPECT_EQ(view->Oven_Door->getTag(), 1);
    engine.advance(1.5);
    EXPECT_EQ(Image(view->Oven_Door), "ECV_ovan_door_7.png");
    EXPECT_EQ(view->Step_CNT, V::Step_Bowl_In);

    // Picked, moved and released separately, not through Carry_To, because the oven picture and
    // the 0.8 scale can only be seen while the bowl is in the hand.
    Pick(view->Mix_Bowl);
    EXPECT_FLOAT_EQ(view->Carry_Sprite->getScale(), 0.8f);
    EXPECT_EQ(Image(view->Carry_Sprite), "ECV_Ovan_Bowl.png");
    Move(World({200, 520}));
    Up();
    EXPECT_EQ(view->Mix_Bowl->getTag(), 1);
    EXPECT_TRUE(view->Oven_Bowl->isVisible());
    engine.advance(1.6);
    EXPECT_EQ(Image(view->Oven_Door), "ECV_ovan_door_1.png");
    EXPECT_EQ(view->Step_CNT, V::Step_Oven_On);

    Tap_Layer({429, 700});
    EXPECT_EQ(view->Oven_Switch->getTag(), 1);
    // The oven switch's image is named for what the next tap does: "off" while the oven runs, "on"
    // once it has stopped.
    EXPECT_EQ(Image(view->Oven_Switch), "ECV_ovan_off.png");
    Shot("custard_oven_on");
    EXPECT_TRUE(Looping("ovan_running.mp3"));
    engine.advance(1.3);
    ASSERT_NE(view->Oven_Timer, nullptr);
    EXPECT_FLOAT_EQ(view->Oven_Timer->getPercentage(), 100.0f);
    EXPECT_EQ(Played("oven_ready.mp3"), 1);
    EXPECT_EQ(view->Step_CNT, V::Step_Oven_Off);

    Tap_Layer({429, 700});
    EXPECT_EQ(view->Oven_Switch->getTag(), 2);
    EXPECT_EQ(Image(view->Oven_Switch), "ECV_ovan_on.png");
    EXPECT_FALSE(Looping("ovan_running.mp3"));
    engine.advance(1.5);
    EXPECT_EQ(view->Step_CNT, V::Step_Bowl_Out);

    Down(World({250, 600}));
    ASSERT_TRUE(view->IS_Tool_Hold);
    // The bowl in the oven is hidden while it is carried; the drop then shows Mix_Bowl again, with
    // tag 2 for having come out.
    EXPECT_FALSE(view->Oven_Bowl->isVisible());
    Move(World({440, 280}));
    Up();
    EXPECT_EQ(view->Mix_Bowl->getTag(), 2);
    EXPECT_EQ(view->Oven_Bowl->getTag(), 1);
    EXPECT_TRUE(view->Mix_Bowl->isVisible());
    engine.advance(1.6);
    EXPECT_EQ(view->Step_CNT, V::Step_Fan_On);
    // The counter already reads Step_Fan_On, but the fan and the bowl need this second 1.6 s to
    // reach the places checked below. Tests that skip the check between them wait 3.2 s at once.
    engine.advance(1.6);
    EXPECT_EQ(view->Fan->getPosition(), Vec2(528, 598));
    EXPECT_EQ(view->Mix_Bowl->getPosition(), Vec2(200, 430));

    Tap_Layer({485, 486});
    EXPECT_EQ(view->Fan_Switch->getTag(), 1);
    EXPECT_TRUE(Looping("Fan_sfx.mp3"));
    engine.advance(0.05);
    EXPECT_EQ(Image(view->Fan), "ECV_Fan_2.png");
    Shot("custard_fan");
    engine.advance(3.2);
    EXPECT_EQ(view->Step_CNT, V::Step_Fan_Off);

    Tap_Layer({485, 486});
    EXPECT_EQ(view->Fan_Switch->getTag(), 2);
    // Here the image name agrees with the state, unlike the oven switch: "off" is shown once the
    // fan has been stopped.
    EXPECT_EQ(Image(view->Fan_Switch), "ECV_Fan_off.png");
    EXPECT_FALSE(Looping("Fan_sfx.mp3"));
    engine.advance(0.25);
    EXPECT_EQ(view->Step_CNT, V::Step_End);
    EXPECT_TRUE(view->Is_Pending(Level_View::Key_View_Done));
    engine.advance(0.55);
    EXPECT_FALSE(view->Is_Pending(Level_View::Key_View_Done)) << "View_Done 0.51 s after the last step";
    // The last step has passed by 0.25 s after the tap, so View_Done comes by 0.76 s and the pop
    // by 2.06 s. This check falls at 0.25 + 0.55 + 1.2 = 2.0 s, with the view still there; the
    // next, at 2.2 s, must find it gone.
    engine.advance(1.2);
    EXPECT_NE(engine.find<V>(), nullptr);
    engine.advance(0.2);
    EXPECT_EQ(engine.find<V>(), nullptr) << "popped 1.3 s after View_Done";
    EXPECT_TRUE(audio->loopsPlaying().empty());
    EXPECT_EQ(engine.trace().count("missing"), 0u);
}

TEST_F(EggcustedViewTest, DropBoxesReachAsFarAsTheirOddWidths) {
    Open();
    // The box of an egg, shaker or spoon is as wide as its right edge's x; a bowl's as its centre's y.
    view->Carry_Sprite->setTexture("ECV_Egg_1.png");
    view->Carry_Sprite->setAnchorPoint({0.5f, 0});
    // With the anchor at the bottom centre, the sprite's lower edge is at y 200 and its left and
    // right edges lie equally far from x 100.
    view->Carry_Sprite->setPosition(100, 200);
    const snug::Rect box = view->Carry_Sprite->getBoundingBox();
    // The third value of a Rect is a width, not a right edge. The box therefore ends at getMinX()
    // + getMaxX(), which is 200 for a sprite centred on x 100 however wide its image is, far
    // beyond the sprite's own right side.
    EXPECT_EQ(view->Drop_Box(), snug::Rect(box.getMinX(), box.getMinY(), box.getMaxX(), 70));
    EXPECT_EQ(view->Bowl_Drop_Box(), snug::Rect(box.getMinX(), box.getMinY(), box.getMidY(), 50));

    struct Release {
        Vec2 at;
        bool hit;
    };
    // The egg at its bottom centre: the box's 70 units above the finger must meet y 490..540.
    const Release eggs[] = {{{196, 480}, true}, {{196, 410}, false}, {{196, 545}, false}, {{420, 480}, false}};
    for (const Release& r : eggs) {
        SCOPED_TRACE(testing::Message() << r.at.x << "," << r.at.y);
        Carry_To(view->Egg, r.at);
        EXPECT_EQ(view->Egg->getTag(), r.hit ? 1 : -1);
        if (r.hit) break;
        EXPECT_FALSE(view->IS_Tool_Hold) << "a miss flies the egg back";
        engine.advance(1.0);
        EXPECT_TRUE(view->Egg->isVisible());
    }
}

// The width of a bowl's box is its centre's y, so a bowl held near y 470 has a box hundreds of
// units wide. Let go at x -250, it still stretches right as far as the oven, while one at x 560
// starts beyond it.
TEST_F(EggcustedViewTest, ACarriedBowlHitsTheOvenFarToItsLeftAsItsBoxIsAsWideAsItsHeight) {
    Open();
    Play_To_Stirring();
    Stir_To_End();
    engine.advance(1.3);
    Tap_Layer({200, 600});
    engine.advance(1.5);
    ASSERT_EQ(view->Step_CNT, V::Step_Bowl_In);
    struct Release {
        Vec2 at;
        bool hit;
    };
    // The hit has to come last: it sets the bowl's tag to 1, after which no row could expect -1
    // again.
    const Release bowls[] = {{{200, 300}, false}, {{560, 520}, false}, {{-250, 470}, true}};
    for (const Release& r : bowls) {
        SCOPED_TRACE(testing::Message() << r.at.x << "," << r.at.y);
        Carry_To(view->Mix_Bowl, r.at);
        EXPECT_EQ(view->Mix_Bowl->getTag(), r.hit ? 1 : -1);
        // Gives a missed bowl time to return to its place, where the next row picks it up.
        engine.advance(1.0);
    }
}

TEST_F(EggcustedViewTest, StirringClearsInFourMovesThenCountsOneMoveInEachFifthOfASecond) {
    Open();
    Play_To_Stirring();
    // The values fit 64 taken off per move from 255: 191, 127, 63, and then 0, as the opacity
    // cannot go below it.
    const int cleared[] = {191, 127, 63, 0};
    for (int expected : cleared) {
        Stir_Moves(1);
        EXPECT_EQ(view->Bowl_Egg->getOpacity(), expected);
        EXPECT_EQ(view->Bowl_Salt->getOpacity(), expected);
        EXPECT_EQ(view->Stir_Count, 0);
    }
    // Fast moves count once per 0.2 s.
    Stir_Moves(5);
    EXPECT_EQ(view->Stir_Count, 1);
    // The spoon stays inside the bowl however far the finger goes.
    Move(finger + Vec2(-5000, 5000));
    EXPECT_EQ(view->Bowl_Spoon->getPosition(), Vec2(222, 390));
    // This long drag still falls in the same 0.2 s as the move counted above, so it moves the
    // spoon without adding to the count.
    EXPECT_EQ(view->Stir_Count, 1);
    EXPECT_EQ(Image(view->Bowl_Mixture), "ECV_Mix_1.png");
    // 0.21 s is just past the limit, so the first of the three moves counts and the other two come
    // too soon. The mixture's image number follows the count.
    for (int count = 2; count <= 5; ++count) {
        engine.advance(0.21);
        Stir_Moves(3);
        EXPECT_EQ(view->Stir_Count, count);
        EXPECT_EQ(Image(view->Bowl_Mixture), V::Image_Name("ECV_Mix_%d.png", count));
    }
    engine.advance(0.21);
    Stir_Moves(1);
    EXPECT_EQ(view->Stir_Count, 6) << "the sixth counted move ends the stirring";
    EXPECT_EQ(view->Bowl_Spoon->getOpacity(), 254);
    Stir_Moves(20);
    engine.advance(0.1);
    EXPECT_EQ(view->Stir_Count, 6) << "later drags do nothing";
    Up();
    engine.advance(0.2);
    EXPECT_EQ(view->Step_CNT, V::Step_Open_Oven);
}

TEST_F(EggcustedViewTest, TheSwitchesWaitForTheirStepTheTimerAndTheFan) {
    Open();
    // Before the oven is open and the bowl in, the switch does nothing.
    Play_To_Stirring();
    // Play_To_Stirring left the finger on the spoon; it is lifted for the tap on the switch and
    // put down again afterwards, as Stir_To_End needs it held.
    Up();
    Tap_Layer({429, 700});
    Down(World({320, 200}));
    Stir_To_End();
    engine.advance(1.3);
    Tap_Layer({429, 700});
    EXPECT_EQ(view->Oven_Switch->getTag(), -1);
    EXPECT_EQ(Played("ovan_running.mp3"), 0);
    Tap_Layer({200, 600});
    engine.advance(1.5);
    Carry_To(view->Mix_Bowl, {200, 520});
    engine.advance(1.6);
    ASSERT_EQ(view->Step_CNT, V::Step_Oven_On);

    Tap_Layer({429, 700});
    engine.advance(0.5);
    Tap_Layer({429, 700});
    EXPECT_EQ(view->Oven_Switch->getTag(), 1) << "a second tap does nothing until the timer is full";
    EXPECT_TRUE(Looping("ovan_running.mp3"));
    // 0.5 + 0.8 = 1.3 s after the first tap, when the timer is full. The refused tap in between
    // has not started it again.
    engine.advance(0.8);
    Tap_Layer({429, 700});
    EXPECT_EQ(view->Oven_Switch->getTag(), 2);
    EXPECT_FALSE(Looping("ovan_running.mp3"));
    engine.advance(1.5);
    Down(World({250, 600}));
    // Back into the oven is not the bowl's place.
    Move(World({200, 520}));
    Up();
    EXPECT_EQ(view->Mix_Bowl->getTag(), 1);
    // The refused bowl needs a moment to be back in the oven before it can be picked up there
    // again.
    engine.advance(0.3);
    Down(World({250, 600}));
    Move(World({440, 280}));
    Up();
    engine.advance(3.2);
    ASSERT_EQ(view->Step_CNT, V::Step_Fan_On);

    Tap_Layer({485, 486});
    engine.advance(2.9);
    Tap_Layer({485, 486});
    EXPECT_EQ(view->Fan_Switch->getTag(), 1) << "the fan needs its full 3 s";
    EXPECT_EQ(view->Step_CNT, V::Step_Fan_On);
    // 2.9 + 0.35 = 3.25 s of running, past the full 3 s. The step changes but the fan goes on
    // blowing until the next tap.
    engine.advance(0.35);
    EXPECT_EQ(view->Step_CNT, V::Step_Fan_Off);
    EXPECT_TRUE(Looping("Fan_sfx.mp3"));
    Tap_Layer({485, 486});
    EXPECT_FALSE(Looping("Fan_sfx.mp3"));
    EXPECT_EQ(view->Fan->getNumberOfRunningActions(), 1u) << "the fan's frames stop; its praise call runs";
}

TEST_F(EggcustedViewTest, WithoutTheTimerImageAndTheParticleFilesItStillPlaysToItsPop) {
    // Set before Open, because the timer and the particles are already null once the view has been
    // built.
    snug::setMissingFiles({"ECV_ovan_progress.png", "Salt_particle.plist", "Egg_Bowl_Particle.plist", "Fan_Air.plist"});
    Open();
    EXPECT_EQ(view->Oven_Timer, nullptr);
    EXPECT_EQ(view->Salt_Particle, nullptr);
    EXPECT_EQ(view->Steam_Particle, nullptr);
    EXPECT_EQ(view->Fan_Air_Particle, nullptr);
    Play_To_Stirring();
    Stir_To_End();
    engine.advance(1.3);
    Tap_Layer({200, 600});
    engine.advance(1.5);
    Carry_To(view->Mix_Bowl, {200, 520});
    engine.advance(1.6);
    Tap_Layer({429, 700});
    engine.advance(1.3);
    ASSERT_EQ(view->Step_CNT, V::Step_Oven_Off) << "the oven's second is timed without its bar";
    Tap_Layer({429, 700});
    engine.advance(1.5);
    Down(World({250, 600}));
    Move(World({440, 280}));
    Up();
    engine.advance(3.2);
    Tap_Layer({485, 486});
    engine.advance(3.3);
    Tap_Layer({485, 486});
    // 0.8 s covers the end of the last step and View_Done, 1.4 s the pop that follows 1.3 s later,
    // the same times as in the full play.
    engine.advance(0.8 + 1.4);
    EXPECT_EQ(engine.find<V>(), nullptr);
}
