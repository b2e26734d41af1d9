// The home making played by a finger: every step driven by synthetic touches on the real scene
// with the real content, and the rules of its tools (the rake's one leaf a move, the bar's single
// accepted move per rise, the sound cooldowns, the furnishing's sides, the meals' input locks).
#include <gtest/gtest.h>

#include "engine/progress.h"
#include "engine/random.h"
#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/skeleton_node.h"
#include "game/activities/home/Home_Making.h"
#include "game/panel/Hand_Indication.h"
#include "game/panel/Panel_Common.h"
#include "game/panel/Setting_Panel.h"
#include "tests/game/activities/common/activity_fixture.h"

using snug::Rect;
using snug::Vec2;

namespace {

// The working points of the tools: inside the rake's and the mop's test boxes.
Vec2 Rake_Point(const Rect& b) { return {b.getMinX() + 25, b.getMinY() + 50}; }
// The mop and the jug share this point, which lies 75 right of and 50 above the carried box's
// lower left corner.
Vec2 Mop_Point(const Rect& b) { return {b.getMinX() + 75, b.getMinY() + 50}; }
Vec2 Mid(const Rect& r) { return r.getCenter(); }

}  // namespace

// Drives one Home_Making scene through its steps by touch. Each helper from Trash to Pour plays
// one tool and checks its grip, tags and input lock; Play_Until chains them in step order, so a
// test can start at the step it is about. The helpers share `view` and the base fixture's
// `finger`, so Open must come before them.
class HomeTest : public ActivityTest {
protected:
    // The level is chosen before the scene is built. A test may call this again inside a loop:
    // `view` then points at the newly opened scene, and pointers taken from the earlier one must
    // not be kept.
    Home_Making* Open() {
        Selected_Level = 2;
        engine.runScene(Home_Making::createScene());
        view = engine.find<Home_Making>();
        EXPECT_NE(view, nullptr);
        return view;
    }
    // At rest means three things together: the carried sprite has finished its flight, the
    // progress bar's panel has stopped sliding, and no tool is held.
    bool Idle() const {
        return view->Carry_Sprite->getNumberOfRunningActions() == 0 &&
               view->Progress_Back->getNumberOfRunningActions() == 0 && !view->IS_Tool_Hold;
    }
    // Wait until the step is `step`, its arrow has turned input on and nothing moves.
    void Wait_For_Step(int step, double seconds = 20) {
        // One engine step is a sixtieth of a second, so the default of 20 s allows 1200 steps.
        const int frames = static_cast<int>(seconds * 60);
        for (int i = 0; i < frames; ++i) {
            // Tested before stepping, so a step that is already ready costs no frame. Input alone
            // is not enough: a pending hint or tool entry could still move or lock something after
            // the test has gone on.
            if (view->Step_CNT == step && Idle() && engine.inputEnabled() &&
                !view->Is_Pending(Level_View::Key_Tool_Indication) &&
                !view->Is_Pending(Level_View::Key_Tool_Entry_Exit))
                break;
            engine.step();
        }
        // A timeout falls out of the loop and is reported here. A fatal assertion returns from
        // this helper only, not from the test that called it.
        ASSERT_EQ(view->Step_CNT, step);
        ASSERT_TRUE(engine.inputEnabled()) << "step " << step;
    }
    // Gives a fly-back up to 300 frames, 5 s, to finish. It reports nothing if the time runs out;
    // the caller's next check has to notice.
    void Settle() {
        for (int i = 0; i < 300 && !Idle(); ++i) engine.step();
    }
    // Furnishing stays on one step for all its parts, so Step_CNT cannot tell when the next one is
    // ready. The current part number and the thumb's finished slide do, within 600 frames or 10 s.
    void Wait_For_Thumb(int k) {
        for (int i = 0; i < 600; ++i) {
            if (view->Current_Part == k && engine.inputEnabled() && Idle() &&
                view->Part_Thumb[k]->getNumberOfRunningActions() == 0)
                return;
            engine.step();
        }
        FAIL() << "thumb " << k << " did not arrive";
    }
    bool Released() const { return !view->IS_Tool_Hold; }

    // Where the step's grip puts the carried sprite: anchor, scale and its offset from the finger.
    void Expect_Grip(Vec2 anchor, float scale, Vec2 offset) {
        // The step is read before the move below, so that the failure messages name the step whose
        // grip is being checked.
        const int step = view->Step_CNT;
        EXPECT_EQ(view->Carry_Sprite->getAnchorPoint(), anchor) << "step " << step;
        EXPECT_FLOAT_EQ(view->Carry_Sprite->getScale(), scale) << "step " << step;
        // The carried sprite takes its place from the finger on a move, so the finger is nudged by
        // one unit first. With an offset of (0, 30), a finger at (100, 200) must hold the sprite
        // at (100, 230). The nudge is a real move for the tool as well and may already do some of
        // its work.
        Move(finger + Vec2(1, 1));
        const Vec2 d = view->Carry_Sprite->getPosition() - finger - offset;
        EXPECT_LT(std::abs(d.x) + std::abs(d.y), 0.01f) << "step " << step;
    }

    // The arrow bobs along its axis: its x is exact, its y within the bob.
    void Expect_Arrow_Over(const snug::Node* node, Vec2 offset) {
        // Only x is compared exactly. A height within 20 of the wanted one passes, whatever the
        // phase of the bob.
        const Vec2 at = view->Hand->Arrow->getPosition();
        const Vec2 want = node->getPosition() + offset;
        EXPECT_FLOAT_EQ(at.x, want.x);
        EXPECT_NEAR(at.y, want.y, 20.0f);
    }
    void Trash() {
        // Each piece is carried to the middle of the bin's mouth, where its twin in the bin turns
        // from tag -1 to 1. Settle lets the carried sprite come to rest before the next pick.
        for (int i = 1; i <= 8; ++i) {
            Pick(view->Small_Trash[i]);
            ASSERT_TRUE(view->IS_Tool_Hold) << "trash " << i;
            if (i == 1) Expect_Grip({0.5f, 0.5f}, 1.0f, {0, 30});
            Drop_At(view->Carry_Sprite, Mid(Home_Making::Trash_Mouth), Box_Centre);
            EXPECT_EQ(view->Bin_Trash[i]->getTag(), 1);
            Settle();
        }
        EXPECT_EQ(view->Trash_Count, 8);
        // The eighth piece ends the step, so input has to stay off until the next tool's hint
        // switches it on again.
        EXPECT_FALSE(engine.inputEnabled());
    }
    // Rubs the leaves in number order with a single pick. The tool must stay in the hand until the
    // last leaf has gone.
    void Rake() {
        Pick(view->Leaf_Tool);
        ASSERT_TRUE(view->IS_Tool_Hold);
        Expect_Grip({0.7f, 0.7f}, Item_Scale, {0, 0});
        for (int i = 1; i <= 12; ++i) {
            // The rake's box can cover several leaves, and each move takes one of them, so a leaf
            // may have gone while the rake was aimed at another or while the grip was being
            // checked.
            if (view->Leaf[i]->getTag() != -1) continue;
            Rub(view->Carry_Sprite, [&] { return Mid(view->Leaf[i]->getBoundingBox()); }, Rake_Point,
                [&] { return view->Leaf[i]->getTag() == 1; });
        }
        // Checked before the finger is lifted: the step itself takes the rake out of the hand when
        // the last leaf is done. The Up that follows only ends the touch.
        EXPECT_TRUE(Released());
        EXPECT_FALSE(engine.inputEnabled());
        Up();
    }
    // Rubs until the game lets go of the mop by itself, which is why the release is the stop
    // condition and the finger goes up afterwards.
    void Mop() {
        Pick(view->Mob_Tool);
        ASSERT_TRUE(view->IS_Tool_Hold);
        Expect_Grip({0.25f, 0.65f}, Item_Scale, {0, 0});
        EXPECT_EQ(view->Mob_Tool->getTag(), 1);
        ASSERT_TRUE(Rub(
            view->Carry_Sprite,
            [&] {
                // Looked up again for every move, so the mop goes on to the next patch as soon as
                // one is clean. When none is left, patch 3 stands in as the target, because the
                // step needs one more move over a patch after the last has cleared.
                auto* dirt = Level_View::First_Where(view->Floor_Dirt, [](snug::Sprite* s) { return s->getTag() == -1; });
                return Mid((dirt ? dirt : view->Floor_Dirt[3])->getBoundingBox());
            },
            Mop_Point, [this] { return Released(); }));
        Up();
        for (int i = 1; i <= 3; ++i) EXPECT_EQ(view->Floor_Dirt[i]->getTag(), 1);
        EXPECT_GE(view->Progress_Bar->getPercentage(), 99.99f);
        EXPECT_FALSE(engine.inputEnabled());
    }
    // Plays one part from its arrival to its place. Parts have to be placed in rising order, since
    // the wait is for the current part to be k.
    void Place_Part(int k) {
        Wait_For_Thumb(k);
        Pick(view->Part_Thumb[k]);
        ASSERT_TRUE(view->IS_Tool_Hold) << "part " << k;
        EXPECT_EQ(view->Selected_Part, k);
        if (k == 1) Expect_Grip({0.5f, 0.5f}, Item_Scale, {0, 30});
        // The silhouette's box centre is the aim, so the two boxes coincide in the middle, well
        // within what Mid_Points_Meet accepts.
        Drop_At(view->Carry_Sprite, Mid(view->Set_Part[k]->getBoundingBox()), Box_Centre);
        EXPECT_EQ(view->Set_Part[k]->getTag(), 1) << "part " << k;
        EXPECT_EQ(view->Part_Thumb[k]->getOpacity(), 0);
        EXPECT_FALSE(engine.inputEnabled());
    }
    // Works like the mop: the jug is rubbed over one target, which fades with the moves, and the
    // game releases the jug once the target is used up.
    void Water() {
        Pick(view->Flower_Jug);
        ASSERT_TRUE(view->IS_Tool_Hold);
        Expect_Grip({0.65f, 0.85f}, Item_Scale, {0, 0});
        ASSERT_TRUE(Rub(view->Carry_Sprite, [&] { return Mid(view->Flower_Target->getBoundingBox()); }, Mop_Point,
                        [this] { return Released(); }));
        Up();
        EXPECT_EQ(view->Flower_Target->getTag(), 1);
        EXPECT_EQ(view->Flower_Target->getOpacity(), 0);
    }
    // Serves both meals, food and water: one drop on the bowl is enough, and it locks input while
    // the puppy has its meal.
    void Pour(snug::Sprite* tool) {
        Pick(tool);
        ASSERT_TRUE(view->IS_Tool_Hold);
        Expect_Grip({0.5f, 0.5f}, Item_Scale, {0, 0});
        Drop_At(view->Carry_Sprite, Mid(Home_Making::Bowl_Rect), Box_Centre);
        EXPECT_EQ(tool->getTag(), 1);
        EXPECT_FALSE(engine.inputEnabled());
    }

    // Play from the start; stop once step `stop` is ready for its tool (-2: to the popup).
    int stopAt = -2;
    // Waits even for the step where play is to stop, so the test that asked for it finds the tool
    // in place and input on.
    bool At(int step, double seconds = 20) {
        Wait_For_Step(step, seconds);
        return step == stopAt;
    }
    // Runs the steps in their fixed order and returns at the first one that equals `stop`. The
    // value -2 equals none of them, so play then goes on to the popup.
    void Play_Until(int stop) {
        stopAt = stop;
        Shot("home_start");
        if (At(Home_Making::Step_Trash)) return;
        EXPECT_EQ(view->Trash_Back->getPosition(), Vec2(130, 155));
        Trash();
        Shot("home_dustbin_full");
        if (At(Home_Making::Step_Rake)) return;
        Rake();
        if (At(Home_Making::Step_Pan)) return;
        Pick(view->Leaf_Pan);
        Expect_Grip({0.88f, 0.8f}, Item_Scale, {0, 0});
        // A raked leaf has tag 1, and the pan's drop on the heap turns leaf 1 to tag 2. The pan is
        // aimed with the rake's working point, not with its box centre.
        Drop_At(view->Carry_Sprite, Mid(view->Leaf[1]->getBoundingBox()), Rake_Point);
        EXPECT_EQ(view->Leaf[1]->getTag(), 2);
        if (At(Home_Making::Step_Empty_Pan)) return;
        // The filled pan must be waiting at its new place before it is picked a second time, now
        // to be emptied.
        EXPECT_EQ(view->Leaf_Pan->getPosition(), Vec2(429, 483));
        Pick(view->Leaf_Pan);
        Expect_Grip({0.88f, 0.8f}, Item_Scale, {0, 0});
        Drop_At(view->Carry_Sprite, Mid(Home_Making::Pan_Mouth), Box_Centre);
        EXPECT_FALSE(engine.inputEnabled());
        if (At(Home_Making::Step_Mop)) return;
        Mop();
        if (At(Home_Making::Step_Furnish)) return;
        EXPECT_EQ(view->Progress_Back->getName(), "CLOSE");
        for (int k = 1; k <= Home_Making::Part_Count; ++k) {
            Place_Part(k);
            // Part 19 brings the puppy in: a 0.5 s delay and a 2 s walk end at 2.5 s, so after 3.2
            // s it must stand in its place at its final depth.
            if (k == 19) {
                engine.advance(3.2);
                EXPECT_EQ(view->Puppy_Skeleton->getPosition(), Vec2(360, 270));
                EXPECT_EQ(view->Puppy_Skeleton->getLocalZOrder(), 3);
                EXPECT_TRUE(view->Puppy_Skeleton->isVisible());
            }
            if (k == 20) Shot("home_furnishing");
        }
        EXPECT_EQ(view->Placed_Count, 22);
        if (At(Home_Making::Step_Water)) return;
        Water();
        if (At(Home_Making::Step_Food)) return;
        Pour(view->Food_Tool);
        if (At(Home_Making::Step_Drink)) return;
        Pour(view->Food_Water);

        // The end: the step driver makes it 9, the arrow 2 s later calls the panel's end, whose
        // popup opens 2 s after that.
        for (int i = 0; i < 900 && view->Step_CNT != Home_Making::Step_End; ++i) engine.step();
        // The loop above gives the game 900 frames, 15 s, which covers the 10 s that input stays
        // locked after the water.
        ASSERT_EQ(view->Step_CNT, Home_Making::Step_End);
        // The two advances stop at 1.95 s and 2.05 s, one on each side of the 2 s arrow, so both
        // an early and a late call are caught.
        engine.advance(1.95);
        EXPECT_FALSE(view->STN->isScheduled(Panel_Key_Open_Level_Complete));
        engine.advance(0.1);
        EXPECT_TRUE(view->STN->isScheduled(Panel_Key_Open_Level_Complete));
        EXPECT_TRUE(engine.inputEnabled());
        engine.advance(2.5);
        EXPECT_EQ(LC_Open, 1);
        EXPECT_TRUE(PopupOpen);
        EXPECT_EQ(Played("View_Done_Particle.mp3"), 1);
        EXPECT_EQ(engine.trace().count("missing"), 0u);
        Shot("home_level_complete");
    }

    Home_Making* view = nullptr;
};

TEST_F(HomeTest, PlaysFromTheTrashToTheLevelCompletePopup) {
    // Seeded before the scene opens, so that whatever the scene draws at random, such as the sides
    // the parts come from, repeats in each run.
    snug::seedRandom(7);
    Open();
    Start_Recording();
    Play_Until(-2);
    // Every accepted mop and jug move restarts its sound at most once per cooldown.
    EXPECT_GE(Played("Mask.mp3"), 1);
    EXPECT_GE(Played("add_powder.mp3"), 1);
    EXPECT_EQ(Played("DogSound_2.mp3"), 1);
    EXPECT_EQ(Played("WaterClean.mp3"), 2);
}

// The skeleton data is dropped before the scene is built, so the puppy has no slots to draw. Play
// must still reach the popup: the walk, its position and its depth may not depend on the animation
// data.
TEST_F(HomeTest, PlaysToTheEndWhenThePuppyDataIsMissing) {
    snug::seedRandom(3);
    for (auto& data : skeletonData) data.reset();
    Open();
    EXPECT_TRUE(view->Puppy_Skeleton->getSlots().empty());
    Play_Until(-2);
}

TEST_F(HomeTest, TheFirstStepComesLaterForTheFirstActivityAndBehindTheOverlay) {
    struct Row {
        bool firstSession;
        bool fullAd;
        double firstStep;
    };
    const Row rows[] = {{true, false, 3}, {false, true, 3}, {false, false, 2}};
    for (const Row& row : rows) {
        // Both flags are set before Open, because the delay of the first step is chosen for the
        // scene that it starts.
        FIRST_SESSION = row.firstSession;
        IS_FULL_AD = row.fullAd;
        Open();
        engine.advance(0.45);
        EXPECT_EQ(view->Tree->getNumberOfRunningActions(), 0u);
        engine.advance(0.1);
        EXPECT_EQ(view->Tree->getNumberOfRunningActions(), 1u) << "the opening scenery at 0.5 s";
        // 0.55 s have passed, so this stops 0.05 s short of the first step. For a delay of 2 s the
        // clock goes 0.45, 0.55, 1.95 and then 2.05, and the step must change from -1 to 0 in the
        // last interval.
        engine.advance(row.firstStep - 0.6);
        EXPECT_EQ(view->Step_CNT, -1);
        engine.advance(0.1);
        EXPECT_EQ(view->Step_CNT, 0) << "first step at " << row.firstStep;
    }
}

// Needs no open scene, as the rectangles and the overlap test are static.
TEST_F(HomeTest, TheDropRectanglesAndThePartBoxesCountTouchingEdges) {
    struct Row {
        const char* what;
        Rect target;
    };
    const Row rows[] = {{"trash mouth", Home_Making::Trash_Mouth},
                        {"pan mouth", Home_Making::Pan_Mouth},
                        {"bowl", Home_Making::Bowl_Rect}};
    for (const Row& row : rows) {
        const Rect& t = row.target;
        EXPECT_TRUE(Rect(t.getMinX() - 20, t.getMinY() - 20, 40, 40).intersectsRect(t)) << row.what;
        // The box begins exactly at the target's right edge, so the two share an edge and no area.
        // That still counts as a hit, while the last check shows a gap of 0.01 to be a miss.
        EXPECT_TRUE(Rect(t.getMaxX(), t.getMinY(), 30, 30).intersectsRect(t)) << row.what << " edge";
        EXPECT_TRUE(Rect(t.getMinX(), t.getMinY() - 30, 30, 30).intersectsRect(t)) << row.what << " bottom edge";
        EXPECT_FALSE(Rect(t.getMaxX() + 0.01f, t.getMinY(), 30, 30).intersectsRect(t)) << row.what << " miss";
    }
    // For two boxes of 80 by 80 the reach is 60 along either axis, the limit included: a box at x
    // 360 still meets the part at 300, one at 360.01 does not, and likewise 440 and 439.99 for the
    // part at y 500.
    const Rect part(300, 500, 80, 80);
    for (float d : {60.0f, -60.0f}) {
        EXPECT_TRUE(Home_Making::Mid_Points_Meet(Rect(300 + d, 500, 80, 80), part)) << d;
        EXPECT_TRUE(Home_Making::Mid_Points_Meet(Rect(300, 500 + d, 80, 80), part)) << d;
    }
    EXPECT_FALSE(Home_Making::Mid_Points_Meet(Rect(360.01f, 500, 80, 80), part));
    EXPECT_FALSE(Home_Making::Mid_Points_Meet(Rect(300, 439.99f, 80, 80), part));
}

TEST_F(HomeTest, APieceDroppedBesideTheBinFliesBackAndCanBePickedAgain) {
    Open();
    Play_Until(Home_Making::Step_Trash);
    Pick(view->Small_Trash[3]);
    Drop_At(view->Carry_Sprite, {500, 800}, Box_Centre);
    EXPECT_EQ(view->Bin_Trash[3]->getTag(), -1);
    EXPECT_EQ(view->Trash_Count, 0);
    // The fly-back needs this time. Afterwards the piece must be visible, pulsing and open to a
    // new pick, as if it had never been moved.
    engine.advance(0.3);
    EXPECT_TRUE(view->Small_Trash[3]->isVisible());
    EXPECT_TRUE(view->Small_Trash[3]->getNumberOfRunningActions() > 0) << "still pulsing";
    Pick(view->Small_Trash[3]);
    EXPECT_TRUE(view->IS_Tool_Hold);
}

TEST_F(HomeTest, TheRakeTakesOneLeafAMoveAndItsSoundCoolsDown) {
    Open();
    Play_Until(Home_Making::Step_Rake);
    Pick(view->Leaf_Tool);
    // Turns a wanted place of the working point into a finger position by subtracting the point's
    // present offset from the finger. If the point lies 30 left of and 20 below the finger, aiming
    // it at (165, 490) sends the finger to (195, 510).
    auto rake_to = [&](Vec2 work) { Move(work - (Rake_Point(view->Carry_Sprite->getBoundingBox()) - finger)); };
    // A rake box with its lower-left corner at (140, 440) meets leaves 1 and 12: only leaf 1 goes.
    rake_to({165, 490});
    // Proves that leaf 12 was within reach, so its unchanged tag below comes from the limit of one
    // leaf a move and not from a miss.
    ASSERT_TRUE(view->Rake_Box().intersectsRect(view->Leaf[12]->getBoundingBox()));
    EXPECT_EQ(view->Leaf[1]->getTag(), 1);
    EXPECT_EQ(view->Leaf[12]->getTag(), -1);
    rake_to({167, 490});
    EXPECT_EQ(view->Leaf[12]->getTag(), 1) << "the next move takes the other";
    // Two leaves in two frames: one sound, the second inside the 0.25 s cooldown.
    EXPECT_EQ(Played("Mask.mp3"), 1);
    // The drop hint points at the lowest-numbered leaf still lying.
    view->Tap_Indication();
    // Gives the arrow time to appear and also outlasts the 0.25 s cooldown, so the next leaf is
    // free to sound.
    engine.advance(0.3);
    Expect_Arrow_Over(view->Leaf[2], {0, 70});
    rake_to(Mid(view->Leaf[2]->getBoundingBox()));
    EXPECT_EQ(view->Leaf[2]->getTag(), 1);
    EXPECT_EQ(Played("Mask.mp3"), 2) << "a leaf after the cooldown sounds again";
    // Leaf 2 has just gone, so the hint has to move on to leaf 3. Earlier it skipped leaf 1 in the
    // same way.
    view->Tap_Indication();
    engine.advance(0.3);
    Expect_Arrow_Over(view->Leaf[3], {0, 70});
}

TEST_F(HomeTest, TheBarTakesOneMoveARiseAndEndsOnAMoveAfterItsLastValue) {
    Open();
    Play_Until(Home_Making::Step_Mop);
    Pick(view->Mob_Tool);
    // The first pick of the mop brings the bar in. The panel's name holds its state, and the
    // furnishing step later expects "CLOSE".
    EXPECT_EQ(view->Progress_Back->getName(), "OPEN");
    auto* patch = view->Floor_Dirt[1];
    const Vec2 offset = Mop_Point(view->Carry_Sprite->getBoundingBox()) - finger;
    Move(Mid(patch->getBoundingBox()) - offset);
    // An accepted move takes 15 from the patch's opacity, 255 to 240, so a patch needs 255 / 15 =
    // 17 moves.
    EXPECT_EQ(patch->getOpacity(), 240);
    // A second move within the 0.01 s rise counts for nothing.
    engine.touchMove(finger + Vec2(1, 0));
    EXPECT_EQ(patch->getOpacity(), 240);
    // A fly-back keeps the percentage, a second pick does not reopen the bar.
    Up();
    Settle();
    const float kept = view->Progress_Bar->getPercentage();
    // Three patches of 17 moves make 51 rises, so one rise is 100 / 51, about 1.96 percent.
    EXPECT_GT(kept, 1.9f);
    engine.advance(1.2);
    Pick(view->Mob_Tool);
    EXPECT_EQ(view->Progress_Back->getName(), "OPEN");
    EXPECT_FLOAT_EQ(view->Progress_Bar->getPercentage(), kept);
    // The remaining 50 accepted moves clear the three patches; the step ends only on the move after.
    int accepted = 1;
    for (int frame = 0; frame < 3000 && view->IS_Tool_Hold; ++frame) {
        // Looked up before the move. A null here therefore means that the patches were all clean
        // already when the move was made.
        auto* dirt = Level_View::First_Where(view->Floor_Dirt, [](snug::Sprite* s) { return s->getTag() == -1; });
        const float before = view->Progress_Bar->getPercentage();
        // Taken before the move, like `before`, because a move during a rise is ignored. Only a
        // bar that was idle before and runs after shows that this very move was accepted.
        const bool was_busy = view->Progress_Bar->getNumberOfRunningActions() > 0;
        // The target shifts by 2 to either side on alternate frames, so that the finger changes
        // place each time and the mop keeps getting moves.
        Move(Mid((dirt ? dirt : view->Floor_Dirt[3])->getBoundingBox()) -
             (Mop_Point(view->Carry_Sprite->getBoundingBox()) - finger) + Vec2(frame % 2 ? 2.0f : -2.0f, 0));
        if (dirt && !was_busy && view->Progress_Bar->getNumberOfRunningActions() > 0) ++accepted;
        if (!view->IS_Tool_Hold) {
            EXPECT_EQ(dirt, nullptr) << "not the move that clears the last patch";
            EXPECT_GE(before, 99.99f) << "the bar showed its last value before the ending move";
        }
    }
    // Three patches at 17 moves each, counting the one made before the fly-back. The ending move
    // finds no dirt and is not counted.
    EXPECT_EQ(accepted, 51);
    EXPECT_GE(view->Progress_Bar->getPercentage(), 99.99f);
    EXPECT_FALSE(view->IS_Tool_Hold);
}

TEST_F(HomeTest, TheJugSoundPlaysAtMostEveryTwoSeconds) {
    Open();
    Play_Until(Home_Making::Step_Water);
    Pick(view->Flower_Jug);
    const Rect target = view->Flower_Target->getBoundingBox();
    // One move every third frame keeps the target wet for over two seconds.
    auto water_for = [&](int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            // Two frames in three only let time pass. The 114 frames hold 38 moves, so the target
            // wears away slowly enough to outlast the sound's cooldown.
            if (frame % 3) {
                engine.step();
                continue;
            }
            // Frames 0, 3, 6 and so on are even and odd in turn, so the sideways shift still
            // alternates although only every third frame moves.
            Move(Mid(target) - (Mop_Point(view->Carry_Sprite->getBoundingBox()) - finger) +
                 Vec2(frame % 2 ? 2.0f : -2.0f, 0));
        }
    };
    water_for(114);  // 1.9 s
    EXPECT_EQ(Played("add_powder.mp3"), 1);
    // If the target had faded out, the step would be over and the second sound could not come, so
    // the check on the cooldown depends on this.
    EXPECT_GT(view->Flower_Target->getOpacity(), 0);
    water_for(18);  // 2.2 s
    EXPECT_EQ(Played("add_powder.mp3"), 2);
}

TEST_F(HomeTest, PartsComeFromBothSidesAndThePuppyWalksInAfterTheNineteenth) {
    for (uint32_t seed : {1u, 2u}) {
        snug::seedRandom(seed);
        Open();
        Play_Until(Home_Making::Step_Furnish);
        int left = 0, right = 0;
        for (int k = 1; k <= 19; ++k) {
            Wait_For_Thumb(k);
            // Read once the thumb has stopped: a thumb resting left of x 320 counts as having come
            // from the left.
            const bool from_left = view->Part_Thumb[k]->getPosition().x < 320;
            (from_left ? left : right) += 1;
            if (k == 1) {
                EXPECT_TRUE(from_left);
            }
            Place_Part(k);
        }
        // Part 1 is required to come from the left, so more than one is asked for here; a second
        // left part shows that the side was also chosen later on.
        EXPECT_GT(left, 1) << "seed " << seed;
        EXPECT_GT(right, 0) << "seed " << seed;
        // The placement of part 19: the puppy starts 0.5 s later and walks 2 s.
        EXPECT_EQ(view->Puppy_Skeleton->getPosition(), Vec2(1360, 270));
        // Times from here count from the drop of part 19. The checks fall at 0.45 and 0.55 s
        // around the start of the walk, then at 2.45 and 2.55 s around its end, when the puppy
        // also takes depth 3.
        engine.advance(0.45);
        EXPECT_FALSE(view->Puppy_Skeleton->isVisible());
        engine.advance(0.1);
        EXPECT_TRUE(view->Puppy_Skeleton->isVisible());
        engine.advance(1.9);
        EXPECT_NE(view->Puppy_Skeleton->getLocalZOrder(), 3);
        engine.advance(0.1);
        EXPECT_EQ(view->Puppy_Skeleton->getPosition(), Vec2(360, 270));
        EXPECT_EQ(view->Puppy_Skeleton->getLocalZOrder(), 3);
        // Part 20 arrives from the left 3 s after the placement, when input returns.
        EXPECT_FALSE(engine.inputEnabled());
        engine.advance(0.4);  // 2.95 s
        EXPECT_FALSE(engine.inputEnabled());
        engine.advance(0.1);
        EXPECT_TRUE(engine.inputEnabled());
        // The thumb and its hand panel slide the same 1000 to the right from their own starting
        // points, so they arrive together.
        EXPECT_EQ(view->Part_Thumb[20]->getPosition(), Home_Making::Thumb_Start(1) + Vec2(1000, 0));
        EXPECT_EQ(view->Hand_Panel_Left->getPosition(), Home_Making::Panel_Start(1) + Vec2(1000, 0));
    }
}

TEST_F(HomeTest, AMissedPartFliesBackAndItsSilhouetteReturnsAtTheNextPick) {
    Open();
    Play_Until(Home_Making::Step_Furnish);
    Wait_For_Thumb(1);
    Pick(view->Part_Thumb[1]);
    engine.step();
    EXPECT_TRUE(view->Set_Part[1]->isVisible()) << "the silhouette shows at the pick";
    engine.advance(0.3);
    // Red below 255 shows that the silhouette's colour is being changed while the part is carried.
    EXPECT_LT(view->Set_Part[1]->getColor().r, 255);
    Drop_At(view->Carry_Sprite, {600, 1000}, Box_Centre);
    // A miss has to undo the hint completely: hidden, back to full colour and with no action left.
    // A blink left running would go on tinting the part that belongs in this place.
    EXPECT_EQ(view->Set_Part[1]->getTag(), -1);
    EXPECT_FALSE(view->Set_Part[1]->isVisible());
    EXPECT_EQ(view->Set_Part[1]->getColor().r, 255);
    EXPECT_EQ(view->Set_Part[1]->getNumberOfRunningActions(), 0u);
    Settle();
    engine.advance(0.2);
    EXPECT_TRUE(view->Part_Thumb[1]->isVisible());
    Pick(view->Part_Thumb[1]);
    engine.step();
    EXPECT_TRUE(view->Set_Part[1]->isVisible());
    EXPECT_GT(view->Set_Part[1]->getNumberOfRunningActions(), 0u);
}

TEST_F(HomeTest, TheMealsLockInputAndThePuppyDrinksThenIdles) {
    Open();
    Play_Until(Home_Making::Step_Food);
    Pour(view->Food_Tool);
    // Just past 3 s after the drop, when the puppy should have begun to drink. The next advance
    // leads to 6.15 s, past the end of the 3 s animation, where the looped idle must have taken
    // over.
    engine.advance(3.05);
    ASSERT_NE(view->Puppy_Skeleton->getCurrent(0), nullptr);
    EXPECT_EQ(view->Puppy_Skeleton->getCurrent(0)->getName(), "Drinking");
    engine.advance(3.1);  // "Drinking" lasts 3 s
    EXPECT_EQ(view->Puppy_Skeleton->getCurrent(0)->getName(), "Idle");
    EXPECT_TRUE(view->Puppy_Skeleton->getCurrent(0)->getLoop());
    // Input stays off for 9 s after the food drop.
    engine.advance(2.7);  // 8.85 s
    EXPECT_FALSE(engine.inputEnabled());
    engine.advance(0.2);
    EXPECT_TRUE(engine.inputEnabled());
    EXPECT_EQ(view->Step_CNT, Home_Making::Step_Drink);
    // Input being on does not yet mean that the water can be picked, so the tool's entry and its
    // hint are waited for as well.
    Wait_For_Step(Home_Making::Step_Drink);
    Pour(view->Food_Water);
    // The water locks input for longer than the food, 10 s instead of 9. The checks at 9.9 and
    // 10.1 s enclose that moment, and by then the step has moved on to the end.
    engine.advance(9.9);
    EXPECT_FALSE(engine.inputEnabled());
    engine.advance(0.2);
    EXPECT_TRUE(engine.inputEnabled());
    EXPECT_EQ(view->Step_CNT, Home_Making::Step_End);
}

TEST_F(HomeTest, TheSeventhFoodPieceLandsOnTheFifthsPoint) {
    Open();
    Play_Until(Home_Making::Step_Food);
    Pour(view->Food_Tool);
    // Leaves the pieces time to land before they are compared. Pieces 5 and 7 share only the
    // point: each keeps its own rotation, 120 and 45.
    engine.advance(2);
    EXPECT_EQ(view->Food_Piece[7]->getPosition(), view->Food_Piece[5]->getPosition());
    EXPECT_FLOAT_EQ(view->Food_Piece[7]->getRotation(), 45);
    EXPECT_FLOAT_EQ(view->Food_Piece[5]->getRotation(), 120);
}
