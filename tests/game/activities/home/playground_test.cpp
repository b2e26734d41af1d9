// The yard played by a finger on the real scene with the real content: mowing with the bar,
// blowing the leaves, the two sub-games pushed over the yard and what the yard does around them,
// the four fountain drops and the end through the panel.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/button.h"
#include "engine/director.h"
#include "engine/menu.h"
#include "engine/particle.h"
#include "engine/progress.h"
#include "engine/texture.h"
#include "game/activities/home/Fence_View.h"
#include "game/activities/home/Pipe_Join_View.h"
#include "game/activities/home/PlayGround.h"
#include "game/panel/Hand_Indication.h"
#include "game/panel/Panel_Common.h"
#include "game/panel/Setting_Panel.h"
#include "game/shell/FitValues.h"
#include "game/shell/Scene_Catalogue.h"
#include "tests/game/activities/common/activity_fixture.h"

using snug::Rect;
using snug::Sprite;
using snug::Vec2;

namespace {

// Inside the mower's cutting box and the blower's air strip.
Vec2 Blade_Point(const Rect& b) { return {b.getMinX() + 75, b.getMinY() + 50}; }
Vec2 Air_Point(const Rect& b) { return {b.getMinX() - 27.5f, b.getMaxY() - 36.5f}; }
Vec2 Mid(const Rect& r) { return r.getCenter(); }

}  // namespace

class YardTest : public ActivityTest {
protected:
    PlayGround* Open() {
        Selected_Level = 10;
        engine.runScene(Create_Scene_For_Level(10));
        view = engine.find<PlayGround>();
        EXPECT_NE(view, nullptr);
        return view;
    }
    snug::Director* Director() const { return snug::Director::getInstance(); }
    bool Idle() const {
        return view->Carry_Sprite->getNumberOfRunningActions() == 0 &&
               view->Progress_Back->getNumberOfRunningActions() == 0 && !view->IS_Tool_Hold;
    }
    // Wait until the step is `step`, input is on and nothing moves or is about to.
    void Wait_For_Step(int step, double seconds = 20) {
        engine.runUntil(
            [&] {
                return view->Step_CNT == step && Idle() && engine.inputEnabled() &&
                       !view->Is_Pending(Level_View::Key_Tool_Indication) &&
                       !view->Is_Pending(Level_View::Key_Tap_Indication) &&
                       !view->Is_Pending(Level_View::Key_Tool_Entry_Exit);
            },
            seconds);
        ASSERT_EQ(view->Step_CNT, step);
        ASSERT_TRUE(engine.inputEnabled()) << "step " << step;
    }
    Sprite* First_Lying(Sprite* const* items, int n) const {
        for (int i = 1; i <= n; ++i) {
            if (items[i]->getTag() == -1) return items[i];
        }
        return nullptr;
    }

    // Works the carried tool over the first lying item of items[1..n], one move a frame, until the
    // step lets go of it; the screenshot `shot` is taken once item `shotAt` is done.
    void Sweep(Sprite* const* items, int n, const Work_Point& work, int shotAt, const char* shot) {
        bool shotTaken = false;
        ASSERT_TRUE(Rub(
            view->Carry_Sprite,
            [&] {
                Sprite* item = First_Lying(items, n);
                return Mid((item ? item : items[n])->getBoundingBox());
            },
            work, [&] {
                if (items[shotAt]->getTag() == 1 && !shotTaken) {
                    shotTaken = true;
                    Shot(shot);
                }
                return !view->IS_Tool_Hold;
            }));
        Up();
        for (int i = 1; i <= n; ++i) EXPECT_EQ(items[i]->getTag(), 1) << "item " << i;
    }
    void Mow() {
        Pick(view->Mower);
        ASSERT_TRUE(view->IS_Tool_Hold);
        EXPECT_EQ(view->Mower->getTag(), 1);
        EXPECT_EQ(view->Carry_Sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
        // It starts where the mower rests, not under the finger.
        EXPECT_EQ(view->Carry_Sprite->getPosition(), view->Mower->getPosition());
        engine.advance(0.6);  // the bar fades in; the pick gate is not the carry
        Sweep(view->Grass_Patch, PlayGround::Patch_Count, Blade_Point, 2, "yard_mowing");
        for (int k = 1; k <= 4; ++k) EXPECT_EQ(view->Grass_Patch[k]->getOpacity(), 0) << "patch " << k;
        EXPECT_GE(view->Progress_Bar->getPercentage(), 99.0f);
        EXPECT_FALSE(engine.inputEnabled());
    }
    void Blow() {
        Pick(view->Blower);
        ASSERT_TRUE(view->IS_Tool_Hold);
        EXPECT_TRUE(view->Carry_Fan->isVisible());
        Sweep(view->Leaf, PlayGround::Leaf_Count, Air_Point, 15, "yard_blowing");
    }
    // The sub-game pushed over the yard, once it is the running scene with its fade over.
    template <class T>
    T* Wait_For_Sub_Game() {
        engine.runUntil([&] { return engine.find<T>() && !Director()->isTransitionRunning(); }, 3);
        T* sub = engine.find<T>();
        EXPECT_NE(sub, nullptr);
        return sub;
    }
    // The sub-game ends as its own end does: input off, the burst, its pop after `delay`.
    template <class T>
    void End_Sub_Game(T* sub, float delay) {
        sub->Touch_Disable();
        sub->Sub_Game_Done(delay);
        engine.runUntil([&] { return engine.find<PlayGround>() == view; }, delay + 1);
        ASSERT_EQ(engine.find<PlayGround>(), view);
        EXPECT_EQ(Director()->getStackDepth(), 1u);
    }
    void Place_Part(int k) {
        Wait_For_Step(PlayGround::Step_Part_1 + k - 1);
        Pick(view->Fountain_Part[k]);
        ASSERT_TRUE(view->IS_Tool_Hold) << "part " << k;
        EXPECT_EQ(view->Picked_Part, k);
        Sprite* target = view->Pair_Target(view->Step_CNT);
        engine.step();
        EXPECT_TRUE(target->isVisible());  // it blinks where the part belongs
        Drop_At(view->Carry_Sprite, Mid(target->getBoundingBox()), Box_Centre);
        EXPECT_EQ(target->getTag(), 1) << "part " << k;
        EXPECT_EQ(view->Pair_Second(view->Step_CNT)->getTag(), 1);
        EXPECT_EQ(view->Fountain_Part[k]->getOpacity(), 0);
        EXPECT_FALSE(engine.inputEnabled());
    }
    void Tap_Fence() {
        Wait_For_Step(PlayGround::Step_Fence);
        Tap(view->Fence_Tap_Area);
        EXPECT_FALSE(engine.inputEnabled());
    }
    void Play_To_Fountain_Tap() {
        Wait_For_Step(PlayGround::Step_Mow);
        Mow();
        Wait_For_Step(PlayGround::Step_Blow);
        Blow();
        Tap_Fence();
        End_Sub_Game(Wait_For_Sub_Game<Fence_View>(), 2);
        for (int k = 1; k <= 4; ++k) Place_Part(k);
        Wait_For_Step(PlayGround::Step_Fountain);
    }

    // ---- The two sub-games played by a finger ------------------------------------------------
    // Until `game` is at `step` with input on, its hint shown and nothing carried or moving.
    void Wait_Ready(Level_View* game, int step) {
        ASSERT_TRUE(engine.runUntil(
            [&] {
                return game->Step_CNT == step && engine.inputEnabled() && !game->IS_Tool_Hold &&
                       game->Carry_Sprite->getNumberOfRunningActions() == 0 &&
                       !game->Is_Pending(Level_View::Key_Tool_Indication);
            },
            8))
            << "step " << step;
        engine.step();
    }
    // Each piece away, both boards, each screw over a hole, and the hammer on each screw's band
    // (its box's lower left just above the screw's top left), then the pop.
    void Play_Fence(Fence_View* f) {
        Wait_Ready(f, Fence_View::Step_Pieces);
        for (Sprite* piece : {f->Broken_Piece[1], f->Broken_Piece[2], f->Broken_Piece[3], f->Broken_Piece[4]}) {
            engine.runUntil([&] { return engine.inputEnabled(); }, 1);
            Tap(piece);
        }
        struct Drop {
            int step;
            Sprite* tool;
            Vec2 at;
        };
        auto low_left = [](const Rect& b) { return Vec2(b.getMinX() + 2, b.getMinY() + 2); };
        std::vector<Drop> drops;
        for (int k = 1; k <= 2; ++k) drops.push_back({Fence_View::Step_Boards, f->Board_Tool[k], Centre(f->New_Board[k])});
        for (int k = 1; k <= 4; ++k) drops.push_back({Fence_View::Step_Screws, f->Screw_Tool[k], f->Screw_Slot[5 - k]->getPosition()});
        for (const Drop& d : drops) {
            Wait_Ready(f, d.step);
            Pick(d.tool);
            Drop_At(f->Carry_Sprite, d.at, Box_Centre);
        }
        for (int k = 1; k <= 4; ++k) {
            Wait_Ready(f, Fence_View::Step_Hammer);
            const Rect slot = f->Screw_Slot[k]->getBoundingBox();
            Pick(f->Hammer);
            Drop_At(f->Carry_Sprite, Vec2(slot.getMinX() + 2, slot.getMaxY() + 10), low_left);
            EXPECT_EQ(f->Screw_Slot[k]->getTag(), 2) << "screw " << k;
        }
    }
    // Each of the nine pieces turned until it sits right, then the tap opened.
    void Play_Pipe(Pipe_Join_View* p) {
        ASSERT_TRUE(engine.runUntil([&] { return p->Step_CNT == Pipe_Join_View::Step_Board && engine.inputEnabled() && !PopupOpen; }, 8));
        int turns = 0;
        for (int k = 1; k <= Pipe_Join_View::Piece_Count; ++k) {
            while (!Pipe_Join_View::Piece_Right(k, p->Piece_State[k]) && turns < 40) {
                engine.runUntil([&] { return engine.inputEnabled(); }, 1);
                Tap(p->Pipe_Piece(k));
                ++turns;
            }
        }
        EXPECT_EQ(turns, 17);
        ASSERT_TRUE(engine.runUntil([&] { return p->Step_CNT == Pipe_Join_View::Step_Tap && engine.inputEnabled(); }, 2));
        engine.advance(0.3);
        Shot("yard_pipe");
        Tap(p->Water_Tap);
    }
    // Back in the yard once the sub-game has popped.
    void Wait_For_Yard(double seconds) {
        ASSERT_TRUE(engine.runUntil([&] { return engine.find<PlayGround>() == view; }, seconds));
        EXPECT_EQ(Director()->getStackDepth(), 1u);
    }

    int Praises() const {
        int n = 0;
        for (const char* voice : {"Appriciation_Well_Done.mp3", "Appriciation_Superb.mp3", "Appriciation_perfect.mp3",
                                  "Appriciation_good_job.mp3", "Appriciation_fantastic.mp3"})
            n += Played(voice);
        return n;
    }
    std::string Texture_Of(const Sprite* s) const { return s->getTexture() ? s->getTexture()->path() : ""; }
    // Straight to `step` as the step driver would get there, with the earlier goals met.
    void Skip_To(int step) {
        if (view->Step_CNT < PlayGround::Step_Mow) Wait_For_Step(PlayGround::Step_Mow);
        while (view->Step_CNT < step) {
            // A skipped fountain step leaves its pair in place.
            for (Sprite* s : {view->Pair_Target(view->Step_CNT), view->Pair_Second(view->Step_CNT)}) {
                if (s) s->setVisible(true);
            }
            view->Tool_Entry_Exit();
            engine.runUntil([&] { return Idle() && !view->Is_Pending(Level_View::Key_Tool_Indication) &&
                                         !view->Is_Pending(Level_View::Key_Tap_Indication); }, 5);
        }
        Wait_For_Step(step);
    }

    PlayGround* view = nullptr;
};

TEST_F(YardTest, PlaysFromTheLawnThroughBothSubGamesToTheLevelCompletePopup) {
    Open();
    Start_Recording();
    Shot("yard_start");
    Wait_For_Step(PlayGround::Step_Mow);
    Mow();
    Wait_For_Step(PlayGround::Step_Blow);
    Blow();
    Tap_Fence();
    Fence_View* fence = Wait_For_Sub_Game<Fence_View>();
    ASSERT_NE(fence, nullptr);
    EXPECT_EQ(Director()->getStackDepth(), 2u);
    Shot("yard_fence");
    Play_Fence(fence);
    Wait_For_Yard(6);
    EXPECT_FALSE(engine.inputEnabled());
    for (int k = 1; k <= 4; ++k) Place_Part(k);
    Wait_For_Step(PlayGround::Step_Fountain);
    Tap(view->Top_Up);
    EXPECT_FALSE(engine.inputEnabled());
    Pipe_Join_View* pipe = Wait_For_Sub_Game<Pipe_Join_View>();
    ASSERT_NE(pipe, nullptr);
    EXPECT_TRUE(view->Top_Water_Run->isVisible());
    Play_Pipe(pipe);
    Wait_For_Yard(10);
    EXPECT_FALSE(engine.inputEnabled());
    engine.advance(0.5);
    Shot("yard_water");

    // The rest of the 5 s, then View_Done 1 s later; the panel's popup 2 s after that.
    ASSERT_TRUE(engine.runUntil([&] { return view->Step_CNT == PlayGround::Step_End; }, 6));
    engine.advance(1.05);
    EXPECT_TRUE(engine.inputEnabled());
    EXPECT_TRUE(view->STN->isScheduled(Panel_Key_Open_Level_Complete));
    engine.advance(2.5);
    EXPECT_EQ(LC_Open, 1);
    EXPECT_TRUE(PopupOpen);
    EXPECT_EQ(engine.trace().count("missing"), 0u);
    Shot("yard_level_complete");
}

TEST_F(YardTest, TheMowerAndTheBlowerFollowTheFingerWhileTheyShake) {
    struct Case {
        int step;
        Vec2 drag;
        int width, height;
    };
    // In the tall window the layer is squeezed upright; the tools still move by the raw delta.
    const Case cases[] = {
        {PlayGround::Step_Mow, {200, 0}, 640, 1136},
        {PlayGround::Step_Blow, {0, 200}, 640, 1136},
        {PlayGround::Step_Blow, {0, 200}, 1080, 2340},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step << " in " << c.width << "x" << c.height);
        engine.setWindowSize(c.width, c.height);
        Apply_Fit_Values(static_cast<float>(c.width), static_cast<float>(c.height));
        Open();
        Wait_For_Step(PlayGround::Step_Mow);
        if (c.step == PlayGround::Step_Blow) {
            // Straight to the blower, as the step driver would bring it in.
            view->Tool_Entry_Exit();
            Wait_For_Step(PlayGround::Step_Blow);
        }
        Sprite* tool = c.step == PlayGround::Step_Mow ? view->Mower : view->Blower;
        Down(Centre(tool));
        ASSERT_TRUE(view->IS_Tool_Hold);
        const Vec2 start = view->Carry_Sprite->getPosition();
        for (int i = 1; i <= 60; ++i) {
            Move(finger + c.drag * (1.0f / 60));
            engine.step();
            const Vec2 moved = view->Carry_Sprite->getPosition() - start;
            if (c.drag.x != 0) {
                EXPECT_NEAR(std::abs(moved.y), 0, 7.01f) << "move " << i;
            } else {
                EXPECT_NEAR(moved.x, 0, 7.01f) << "move " << i;
            }
        }
        const Vec2 moved = view->Carry_Sprite->getPosition() - start;
        if (c.drag.x != 0) {
            EXPECT_NEAR(moved.x, 200, 0.01f);
        } else {
            EXPECT_NEAR(moved.y, 200, 0.01f);
        }
        Up();
    }
}

TEST_F(YardTest, MowingEndsOnTheFirstMoveAfterTheSixtyEighthCut) {
    Open();
    Wait_For_Step(PlayGround::Step_Mow);
    Pick(view->Mower);
    ASSERT_TRUE(view->IS_Tool_Hold);
    engine.advance(0.6);
    auto cuts = [&] {
        int n = 0;
        for (int k = 1; k <= 4; ++k) n += (255 - view->Grass_Patch[k]->getOpacity()) / PlayGround::Cut_Opacity;
        return n;
    };
    auto next_patch = [&] {
        Sprite* patch = First_Lying(view->Grass_Patch, PlayGround::Patch_Count);
        return Mid((patch ? patch : view->Grass_Patch[4])->getBoundingBox());
    };
    // Off the lawn: the blades over no patch.
    auto off_lawn = [&] { Rub(view->Carry_Sprite, [] { return Vec2(320, 900); }, Blade_Point, [] { return false; }, 4); };
    ASSERT_TRUE(Rub(view->Carry_Sprite, next_patch, Blade_Point, [&] { return cuts() == 67; }));
    off_lawn();
    engine.advance(0.5);
    off_lawn();
    EXPECT_EQ(view->Step_CNT, PlayGround::Step_Mow);
    EXPECT_TRUE(view->IS_Tool_Hold);
    EXPECT_NEAR(view->Progress_Bar->getPercentage(), 98.49f, 0.01f);

    ASSERT_TRUE(Rub(view->Carry_Sprite, next_patch, Blade_Point, [&] { return cuts() == 68; }));
    // Holding still: the bar shows 99.96 per cent, but only a move ends the step.
    engine.advance(0.5);
    EXPECT_TRUE(view->IS_Tool_Hold);
    EXPECT_FALSE(view->Step_Finished);
    Move(finger + Vec2(1, 0));
    EXPECT_FALSE(view->IS_Tool_Hold);
    EXPECT_TRUE(view->Step_Finished);
    EXPECT_FALSE(engine.inputEnabled());
    EXPECT_EQ(Praises(), 1);
    Up();
}

TEST_F(YardTest, AMoveOverTwoPatchesCutsTheLowerNumberedAndOnlyTheFirstPickOpensTheBar) {
    Open();
    Wait_For_Step(PlayGround::Step_Mow);
    Pick(view->Mower);
    EXPECT_EQ(view->Progress_Back->getName(), "OPEN");
    engine.advance(0.6);
    // The blades straddle the gap between patch 1 and patch 3.
    const Rect p1 = view->Grass_Patch[1]->getBoundingBox();
    const Rect p3 = view->Grass_Patch[3]->getBoundingBox();
    const Vec2 gap((p1.getMaxX() + p3.getMinX()) / 2, p1.getMidY());
    Rub(view->Carry_Sprite, [gap] { return gap; }, Blade_Point,
        [&] { return view->Grass_Patch[1]->getOpacity() < 255; });
    ASSERT_TRUE(view->Mowing_Box().intersectsRect(p1));
    ASSERT_TRUE(view->Mowing_Box().intersectsRect(p3));
    EXPECT_EQ(view->Grass_Patch[1]->getOpacity(), 240);
    EXPECT_EQ(view->Grass_Patch[3]->getOpacity(), 255);
    EXPECT_TRUE(view->Mower_Particle->isActive());
    EXPECT_EQ(Played("GCV_Grass_cutting_SFX.mp3"), 1);

    // Let go: it flies back, the loop and the clippings stop, the bar stays as it is.
    Up();
    EXPECT_FALSE(view->Mower_Particle->isActive());
    const float percent = view->Progress_Bar->getPercentage();
    Wait_For_Step(PlayGround::Step_Mow);
    Pick(view->Mower);
    ASSERT_TRUE(view->IS_Tool_Hold);
    EXPECT_EQ(view->Progress_Back->getName(), "OPEN");
    EXPECT_FLOAT_EQ(view->Progress_Bar->getPercentage(), percent);
    Up();
}

TEST_F(YardTest, OnlyTheAirStripBlowsALeafAndTheLastOneEndsTheStepWhileItFlies) {
    Open();
    Skip_To(PlayGround::Step_Blow);
    Pick(view->Blower);
    ASSERT_TRUE(view->IS_Tool_Hold);
    EXPECT_EQ(view->Carry_Sprite->getAnchorPoint(), Vec2(0.1f, 0.9f));
    // The blower's body over a leaf while its strip meets none: nothing is blown.
    auto strip_free = [&] {
        for (int i = 1; i <= 30; ++i)
            if (view->Leaf[i]->getBoundingBox().intersectsRect(view->Blowing_Box())) return false;
        return true;
    };
    bool tried = false;
    for (int i = 1; i <= 30 && !tried; ++i) {
        const Vec2 leaf = Mid(view->Leaf[i]->getBoundingBox());
        Rub(view->Carry_Sprite, [leaf] { return leaf; }, Box_Centre, [] { return false; }, 3);
        if (!strip_free()) continue;
        tried = true;
        EXPECT_TRUE(view->Carry_Sprite->getBoundingBox().containsPoint(leaf));
        Move(finger + Vec2(0.5f, 0));
    }
    // The walk over the lawn may have blown leaves on the way; the one under the body stays.
    ASSERT_TRUE(tried);
    EXPECT_TRUE(strip_free());
    int lying = 0;
    for (int i = 1; i <= 30; ++i) lying += view->Leaf[i]->getTag() == -1;
    ASSERT_GT(lying, 0);

    // One leaf: the arrow hides, then points at the next lying leaf once the blown one hides.
    Sprite* first = First_Lying(view->Leaf, 30);
    Rub(view->Carry_Sprite, [&] { return Mid(first->getBoundingBox()); }, Air_Point,
        [&] { return first->getTag() == 1; });
    ASSERT_EQ(first->getTag(), 1);
    EXPECT_FALSE(view->Hand->Arrow->isVisible());
    EXPECT_TRUE(view->Blower_Particle->isActive());
    engine.advance(0.55);
    EXPECT_FALSE(first->isVisible());
    Sprite* next = First_Lying(view->Leaf, 30);
    ASSERT_NE(next, nullptr);
    engine.advance(0.3);  // the arrow's own delay
    EXPECT_TRUE(view->Hand->Arrow->isVisible());
    EXPECT_FLOAT_EQ(view->Hand->Arrow->getPositionX(), next->getPositionX());

    // The rest: the thirtieth ends the step in its own move, while it still flies.
    Sprite* last = nullptr;
    ASSERT_TRUE(Rub(
        view->Carry_Sprite,
        [&] {
            Sprite* leaf = First_Lying(view->Leaf, 30);
            if (leaf) last = leaf;
            return Mid(last->getBoundingBox());
        },
        Air_Point, [&] { return !view->IS_Tool_Hold; }));
    EXPECT_TRUE(last->isVisible());
    EXPECT_GT(last->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(view->Step_Finished);
    EXPECT_FALSE(engine.inputEnabled());
    EXPECT_TRUE(view->Is_Pending(PlayGround::Key_Tool_End));
    Up();
    engine.advance(0.3);
    EXPECT_FALSE(view->Blower_Particle->isActive());
}

TEST_F(YardTest, APartCountsWithinSixtyUnitsOfItsPlaceOnBothAxes) {
    struct Case {
        Vec2 off;
        bool placed;
    };
    const Case cases[] = {{{60, 60}, true}, {{-60, -60}, true}, {{60.01f, 0}, false}, {{0, -60.01f}, false}};
    Open();
    Skip_To(PlayGround::Step_Part_1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.off.x << ", " << c.off.y);
        Wait_For_Step(PlayGround::Step_Part_1);
        Pick(view->Fountain_Part[1]);
        ASSERT_TRUE(view->IS_Tool_Hold);
        engine.step();
        EXPECT_TRUE(view->Bottom_Back->isVisible());
        EXPECT_TRUE(view->Bottom_Up->isVisible());
        const Vec2 target = Mid(view->Bottom_Back->getBoundingBox()) + c.off;
        Move(target);
        Move(finger + target - Mid(view->Carry_Sprite->getBoundingBox()));
        ASSERT_NEAR(Mid(view->Carry_Sprite->getBoundingBox()).x, target.x, 0.001f);
        ASSERT_NEAR(Mid(view->Carry_Sprite->getBoundingBox()).y, target.y, 0.001f);
        Up();
        EXPECT_EQ(view->Bottom_Back->getTag() == 1, c.placed);
        if (c.placed) {
            EXPECT_TRUE(view->Fountain_Shadow->isVisible());
            EXPECT_EQ(view->Bottom_Up->getColor(), snug::Color3B(255, 255, 255));
            break;
        }
        // A miss: the pair hides, white again, and the arrow comes back 0.2 s later.
        EXPECT_FALSE(view->Bottom_Back->isVisible());
        EXPECT_FALSE(view->Bottom_Up->isVisible());
        EXPECT_EQ(view->Bottom_Back->getColor(), snug::Color3B(255, 255, 255));
        EXPECT_TRUE(view->Is_Pending(Level_View::Key_Tool_Indication));
        engine.advance(0.25);
        EXPECT_FALSE(view->Is_Pending(Level_View::Key_Tool_Indication));
    }
    ASSERT_EQ(view->Bottom_Back->getTag(), 1);
    // The placed part stays hidden at opacity 0: a touch on its place picks the next part only.
    Wait_For_Step(PlayGround::Step_Part_2);
    EXPECT_EQ(view->Fountain_Part[1]->getOpacity(), 0);
    Down(view->Fountain_Part[1]->getPosition());
    EXPECT_EQ(view->Picked_Part, view->IS_Tool_Hold ? 2 : 1);
    Up();
}

TEST_F(YardTest, TheFenceCountsOnlyAtItsStepAndOnceAndTheFountainOnlyAtTheLast) {
    Open();
    Wait_For_Step(PlayGround::Step_Mow);
    Tap(Centre(view->Fence_Tap_Area));
    engine.advance(1);
    EXPECT_EQ(engine.find<PlayGround>(), view);
    EXPECT_EQ(Director()->getStackDepth(), 1u);

    Skip_To(PlayGround::Step_Fence);
    const Vec2 fence = Centre(view->Fence_Tap_Area);
    Tap(fence);
    End_Sub_Game(Wait_For_Sub_Game<Fence_View>(), 2);
    Wait_For_Step(PlayGround::Step_Part_1);
    Tap(fence);
    engine.advance(1);
    EXPECT_EQ(Director()->getStackDepth(), 1u);

    // The top bowl shows from step 5 on; a tap on it counts only at step 7.
    for (int step : {PlayGround::Step_Part_4, PlayGround::Step_Fountain}) {
        Skip_To(step);
        ASSERT_TRUE(view->Top_Up->isVisible());
        Tap(view->Top_Up);
        engine.advance(0.7);
        EXPECT_EQ(Director()->getStackDepth(), step == PlayGround::Step_Fountain ? 2u : 1u) << "step " << step;
    }
}

TEST_F(YardTest, TheYardWaitsOnItsOwnClockWhileASubGameRuns) {
    Open();
    Skip_To(PlayGround::Step_Fence);
    Tap(view->Fence_Tap_Area);
    Fence_View* fence = Wait_For_Sub_Game<Fence_View>();
    ASSERT_NE(fence, nullptr);
    // The boards are mended and the praise voice plays as the sub-game shows.
    EXPECT_EQ(Director()->getStackDepth(), 2u);
    EXPECT_NE(Texture_Of(view->Fence_Board[1]).find("PG_Fence_2.png"), std::string::npos);
    EXPECT_NE(Texture_Of(view->Fence_Board[2]).find("PG_Fence_2.png"), std::string::npos);
    EXPECT_EQ(Praises(), 1);
    engine.advance(10);
    EXPECT_EQ(view->Step_CNT, PlayGround::Step_Fence);
    End_Sub_Game(fence, 2);
    // The 3 s advance counts only the yard's own time: about 2.4 s are left after the return.
    engine.advance(2);
    EXPECT_EQ(view->Step_CNT, PlayGround::Step_Fence);
    engine.advance(1);
    EXPECT_EQ(view->Step_CNT, PlayGround::Step_Part_1);

    Skip_To(PlayGround::Step_Fountain);
    Tap(view->Top_Up);
    Pipe_Join_View* pipe = Wait_For_Sub_Game<Pipe_Join_View>();
    ASSERT_NE(pipe, nullptr);
    EXPECT_TRUE(view->Bottom_Up_Water->isVisible());
    EXPECT_TRUE(view->Middle_4->isVisible());
    EXPECT_FALSE(view->Middle_3->isVisible());
    engine.advance(10);
    EXPECT_EQ(view->Step_CNT, PlayGround::Step_Fountain);
    End_Sub_Game(pipe, 4);
    // Nothing in the yard reacts until the end turns input on.
    EXPECT_FALSE(engine.inputEnabled());
    engine.runUntil([&] { return engine.inputEnabled(); }, 8);
    EXPECT_EQ(view->Step_CNT, PlayGround::Step_End);
    EXPECT_TRUE(view->STN->isScheduled(Panel_Key_Open_Level_Complete));
}
