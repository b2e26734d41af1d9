// The rescue played by a finger: every step driven by synthetic touches on the real scene with
// the real content, and the re-pick windows around the tools' completions.
#include <gtest/gtest.h>

#include "engine/label.h"
#include "engine/particle.h"
#include "engine/progress.h"
#include "engine/skeleton/skeleton_node.h"
#include "engine/texture.h"
#include "game/activities/treatment/Rescue_View.h"
#include "game/panel/Hand_Indication.h"
#include "game/panel/Setting_Panel.h"
#include "tests/game/activities/common/activity_fixture.h"

using snug::Rect;
using snug::Vec2;

namespace {

// The working points of the tools that test a smaller box than the strip (see the tools).
Vec2 Clipper_Point(const Rect& b) { return {b.getMinX() + 40, b.getMidY() + 5}; }
Vec2 File_Point(const Rect& b) { return {b.getMinX() + 10, b.getMidY() + 35}; }
Vec2 Cutter_Point(const Rect& b) { return {b.getMinX() + 25, b.getMidY() + 85}; }
Vec2 Tweezers_Point(const Rect& b) { return {b.getMinX() + 50, b.getMinY() + 25}; }
Vec2 Blades_Point(const Rect& b) { return {b.getMaxX(), b.getMidY()}; }

Vec2 Mid(const Rect& r) { return r.getCenter(); }

}  // namespace

class RescueTest : public ActivityTest {
protected:
    Rescue_View* Open() {
        Selected_Level = 1;
        engine.runScene(Rescue_View::createScene());
        view = engine.find<Rescue_View>();
        EXPECT_NE(view, nullptr);
        return view;
    }
    // Wait until the step is `step` and no gate node moves (at most `seconds`).
    void Wait_For_Step(int step, double seconds = 15) {
        const int frames = static_cast<int>(seconds * 60);
        for (int i = 0; i < frames; ++i) {
            // The step's tool hint fires once its tool has come in.
            if (view->Step_CNT == step && Idle() && !view->Is_Pending(Level_View::Key_Tool_Indication) &&
                !view->Is_Pending(Level_View::Key_Tool_Entry_Exit))
                break;
            engine.step();
        }
        engine.advance(0.3);
        ASSERT_EQ(view->Step_CNT, step);
    }
    bool Idle() const {
        return view->Carry_Sprite->getNumberOfRunningActions() == 0 &&
               view->Progress_Back->getNumberOfRunningActions() == 0 && !view->IS_Tool_Hold;
    }
    bool Released() const { return !view->IS_Tool_Hold; }
    // Let the carried sprite and the frame come to rest (a fly-back swallows new touches).
    void Settle() {
        for (int i = 0; i < 300 && !Idle(); ++i) engine.step();
    }

    // Pick the tool and rub its working point on the target until the tool is put back.
    void Rub_Until_Done(snug::Sprite* tool, const std::function<Vec2()>& target, const Work_Point& work) {
        Pick(tool);
        ASSERT_TRUE(view->IS_Tool_Hold) << "step " << view->Step_CNT;
        ASSERT_TRUE(Rub(view->Carry_Sprite, target, work, [this] { return Released(); }))
            << "step " << view->Step_CNT;
        Up();
    }

    void Trash() {
        for (int i = 1; i <= 7; ++i) {
            Pick(view->Trash_Sprite[i]);
            ASSERT_TRUE(view->IS_Tool_Hold) << "trash " << i;
            Drop_At(view->Carry_Sprite, Mid(Rect_Of(view->Bin_Back)), Box_Centre);
            Settle();
        }
        EXPECT_EQ(view->Trash_CNT, 7);
    }
    bool Paw_Tools() {
        if (At(10)) return true;
        for (int i = 1; i <= 3; ++i) {
            if (view->Popup_Nail[i]->getTag() == 1) continue;
            Pick(view->Cutter_Tool);
            Rub(view->Carry_Sprite, [&] { return Mid(Popup(view->Popup_Nail[i])); }, Clipper_Point,
                [&] { return view->Popup_Nail[i]->getTag() == 1; });
            Up();
            Settle();
        }
        if (At(11)) return true;
        Pick(view->File_Tool);
        EXPECT_TRUE(Rub(
            view->Carry_Sprite,
            [&] {
                for (int i = 1; i <= 3; ++i)
                    if (view->Popup_Nail[i]->getOpacity() != 0) return Mid(Popup(view->Popup_Nail[i]));
                return Mid(Popup(view->Popup_Nail[3]));
            },
            File_Point, [this] { return Released(); }));
        Up();
        if (At(12)) return true;
        for (int i = 1; i <= 3; ++i) {
            if (view->Popup_Skin[i]->getTag() == 1) continue;
            Pick(view->Skin_Tool);
            Rub(view->Carry_Sprite, [&] { return Mid(Popup(view->Popup_Skin[i])); }, Cutter_Point,
                [&] { return view->Popup_Skin[i]->getTag() == 1; });
            Up();
            Settle();
        }
        return false;
    }
    Rect Popup(const snug::Node* node) const {
        Vec2 c = view->convertToNodeSpace(node->getParent()->convertToWorldSpace(node->getPosition()));
        snug::Size s = node->getContentSize();
        return Rect(c.x - s.width / 2, c.y - s.height / 2, s.width, s.height);
    }

    // Wait for the step; true when the play stops there.
    bool At(int step, double seconds = 15) {
        Wait_For_Step(step, seconds);
        return step == stopAt;
    }
    int stopAt = -2;
    // Play from the scene's start; stop once step `stop` is ready for its tool (-2: to the end).
    void Play_Until(int stop) {
        stopAt = stop;
        Shot("rescue_start");
        EXPECT_TRUE(view->Used_Long_Delays);  // the first activity of the run

        if (At(0)) return;
        Tap(view->Bucket_Sprite);
        EXPECT_EQ(view->Bucket_Sprite->getTag(), 1);
        // The ears appear with the bucket gone.
        engine.advance(1);
        EXPECT_FLOAT_EQ(view->Puppy_Skeleton->findSlot("L_Ear")->getAlpha(), 1.0f);
        if (At(1)) return;
        Trash();

        if (At(3)) return;
        Rub_Until_Done(view->Freshener_Tool, [] { return Vec2(320, 600); }, Strip_Point);
        EXPECT_FLOAT_EQ(view->Progress_Bar->getPercentage(), 100.0f);

        if (At(4)) return;
        Rub_Until_Done(view->Sponge_Tool, [] { return Mid(Rect(226, 337, 263, 407)); }, Strip_Point);
        EXPECT_EQ(view->Dirt_Patch->getOpacity(), 0);

        if (At(5)) return;
        for (int i = 1; i <= 3; ++i) {
            Pick(view->Cream_Tool);
            ASSERT_TRUE(view->IS_Tool_Hold) << "cream " << i;
            Drop_At(view->Carry_Sprite, Mid(Rect_Of(view->Wound_Sprite[i])), Strip_Point);
            engine.advance(1.4);
            Settle();
        }
        EXPECT_EQ(view->Cream_CNT, 3);

        if (At(6)) return;
        int wound = 0;
        Rub_Until_Done(view->Cotton_Tool, [&] { return Mid(Rect_Of(view->Wound_Sprite[1 + (wound++ / 30) % 3])); },
                       Strip_Point);
        Shot("rescue_wounds_bathed");

        if (At(7)) return;
        for (int i = 1; i <= 4 && view->Bandage_CNT < 4; ++i) {
            if (view->Bandage_Sprite[i]->getTag() == 1) continue;
            Pick(view->Bandage_Tool);
            ASSERT_TRUE(view->IS_Tool_Hold) << "bandage " << i;
            Drop_At(view->Carry_Sprite, Mid(Rect_Of(view->Bandage_Sprite[i])), Strip_Point);
            Settle();
        }
        EXPECT_EQ(view->Bandage_CNT, 4);
        // The roll itself never left the panel.
        EXPECT_TRUE(view->Bandage_Tool->isVisible());

        // The clock runs, then the bandages come off.
        if (At(31, 12)) return;
        for (int i = 1; i <= 4; ++i) {
            Tap(view->Bandage_Sprite[i]);
            EXPECT_EQ(view->Bandage_Sprite[i]->getTag(), 2) << "bandage " << i;
            engine.advance(0.6);
        }

        if (At(9)) return;
        Tap(Vec2(341, 245));
        EXPECT_EQ(view->Paw1_State, 1);
        engine.advance(1);
        Shot("rescue_paw_popup");
        if (Paw_Tools()) return;

        if (At(15)) return;
        EXPECT_FLOAT_EQ(view->Puppy_Skeleton->findSlot("R_Front_Nail_2")->getAlpha(), 1.0f);
        EXPECT_FLOAT_EQ(view->Puppy_Skeleton->findSlot("L_front_Nail_2")->getAlpha(), 0.0f);
        Tap(Vec2(446, 245));
        EXPECT_EQ(view->Step_CNT, 9);
        if (Paw_Tools()) return;

        if (At(16)) return;
        EXPECT_FLOAT_EQ(view->Puppy_Skeleton->findSlot("L_front_Nail_2")->getAlpha(), 1.0f);
        Tap(Vec2(495, 615));
        EXPECT_EQ(view->Ear_State, 1);

        if (At(17)) return;
        Shot("rescue_ear_popup");
        Pick(view->Bug_Tool);
        for (int bug = 1; bug <= 2; ++bug) {
            ASSERT_TRUE(Rub(
                view->Carry_Sprite,
                [&] {
                    for (int i = 1; i <= 2; ++i)
                        if (view->Ear_Bug[i]->isVisible()) return Mid(Popup(view->Ear_Bug[i]));
                    return Vec2(0, 0);
                },
                Tweezers_Point, [this] { return view->Bug_Held == 1; }))
                << "bug " << bug;
            ASSERT_TRUE(Rub(view->Carry_Sprite, [] { return Vec2(315, 98); }, Tweezers_Point,
                            [this, bug] { return view->Bug_CNT == bug; }));
        }
        Up();
        EXPECT_EQ(view->Bug_Tool->getTag(), 1);

        if (At(19)) return;
        Pick(view->Ear_Drop_Tool);
        Drop_At(view->Carry_Sprite, Mid(Rect(208, 514, 208, 300)), Strip_Point);
        EXPECT_EQ(view->Ear_Drop_Sprite->getTag(), 1);

        if (At(22)) return;
        Rub_Until_Done(view->Tissue_Tool, [&] { return Mid(Rect_Of(view->Nose_Drip)); }, Strip_Point);
        EXPECT_EQ(view->Nose_Drip->getOpacity(), 0);

        if (At(23)) return;
        Pick(view->Thermometer_Tool);
        Drop_At(view->Carry_Sprite, Mid(Rect(241, 421, 125, 138)), Strip_Point);
        engine.advance(2.1);
        EXPECT_EQ(view->Temp_Label->getString(), "98");
        EXPECT_EQ(view->Temp_Value, 98);

        if (At(24)) return;
        Pick(view->Food_Tool);
        Drop_At(view->Carry_Sprite, Mid(Rect(53, 165, 220, 86)), Strip_Point);
        EXPECT_EQ(view->Food_Tool->getTag(), 1);

        if (At(26, 20)) return;
        Pick(view->Jug_Tool);
        Drop_At(view->Carry_Sprite, Mid(Rect(53, 165, 220, 86)), Box_Centre);
        EXPECT_EQ(view->Jug_Tool->getTag(), 1);

        if (At(28, 20)) return;
        EXPECT_EQ(view->Tail_Hair->getOpacity(), 255);
        Pick(view->Scissor_Tool);
        engine.advance(0.3);  // the zoom on the tail
        // The tuft of the generated tail image (pixel (35, 315) from its top) lies in the cut rectangle.
        const Vec2 tuft = view->convertToNodeSpace(
            view->Tail_Hair->convertToWorldSpace(Vec2(35, view->Tail_Hair->getContentSize().height - 315)));
        EXPECT_TRUE(Rect(420, 397, 150, 150).containsPoint(tuft)) << tuft.x << "," << tuft.y;
        Drop_At(view->Carry_Sprite, Mid(Rect(420, 397, 150, 150)), Blades_Point);
        EXPECT_EQ(view->Scissor_Tool->getTag(), 1);

        // The end: the panel's level-complete popup.
        engine.advance(8);
        EXPECT_EQ(view->Step_CNT, 30);
        EXPECT_EQ(LC_Open, 1);
        EXPECT_TRUE(PopupOpen);
        // Kept as the scene has always done it: the puppy ends where the tail cut put it back.
        EXPECT_EQ(view->Puppy_Skeleton->getPosition(), Vec2(350, 220));
        EXPECT_EQ(engine.trace().count("missing"), 0u);
        Shot("rescue_level_complete");
    }

    Rescue_View* view = nullptr;
};

TEST_F(RescueTest, PlaysFromTheBucketToTheLevelCompletePopup) {
    Open();
    Start_Recording();
    Play_Until(-2);
}

// What a pick or a step swaps in is read with the scene and held by it, so it is decoded ahead and
// no frame of the play waits for a file (a tool as carried, a second frame of a tool, an
// animation's frame, the bowl's food).
TEST_F(RescueTest, WhatThePlaySwapsInIsReadWithTheScene) {
    Open();
    auto& cache = snug::TextureCache::instance();
    for (const char* name : {"RV_Use_sponge.png", "RV_Use_Nail_Cutter1.png", "RV_Use_Nail_Cutter2.png",
                             "RV_Use_Pluker2.png", "RV_Use_Jug_Water_Anim_3.png", "RV_Food_Anim_3.png"})
        EXPECT_NE(cache.find(snug::fullPathFor(name)), nullptr) << name;
}

TEST_F(RescueTest, AFinishedSpongeOrCottonCannotBePickedAgainBeforeItLeaves) {
    struct Row {
        int step;
        snug::Sprite* Rescue_View::*tool;
        std::function<Vec2(Rescue_View*)> target;
    };
    const Row rows[] = {
        {4, &Rescue_View::Sponge_Tool, [](Rescue_View*) { return Mid(Rect(226, 337, 263, 407)); }},
        {6, &Rescue_View::Cotton_Tool, [](Rescue_View* v) { return Mid(v->Wound_Sprite[1]->getBoundingBox()); }},
    };
    for (const Row& row : rows) {
        Open();
        Play_Until(row.step);
        snug::Sprite* tool = view->*row.tool;
        Rub_Until_Done(tool, [&] { return row.target(view); }, Strip_Point);
        EXPECT_TRUE(view->Step_Finished);
        // The second before the tool change: a new pick is refused.
        Settle();
        Pick(tool);
        EXPECT_FALSE(view->IS_Tool_Hold) << "step " << row.step;
        Up();
        // The script moved on exactly once.
        engine.advance(6);
        EXPECT_EQ(view->Step_CNT, row.step + 1);
    }
}

TEST_F(RescueTest, TappingTheBucketTwiceAdvancesTheScriptOnce) {
    Open();
    Play_Until(0);
    Tap(view->Bucket_Sprite);
    engine.step();
    Tap(view->Bucket_Sprite);
    EXPECT_EQ(Played("Frame_Move.mp3"), 1);
    engine.advance(10);
    EXPECT_EQ(view->Step_CNT, 1);
}

TEST_F(RescueTest, ABugPutOnThePanelIsHeard) {
    Open();
    Play_Until(19);
    int heard = 0;
    for (const auto& e : audio->effects()) {
        if (e.file != "item_back_to_place.mp3") continue;
        ++heard;
        for (auto stopped : audio->stops()) EXPECT_NE(stopped, e.id) << "the sound was cut at once";
    }
    // Four bandages and two bugs.
    EXPECT_EQ(heard, 6);
}

TEST_F(RescueTest, TheClockTurnsOnceWhileItTicksAndTheBandagesComeOffAfterIt) {
    Open();
    Play_Until(31);
    EXPECT_FLOAT_EQ(view->Clock.hand1->getRotation(), 360.0f);
    EXPECT_FLOAT_EQ(view->Clock.hand2->getRotation(), 20.0f);
    EXPECT_FALSE(view->Clock.watch->isVisible());
    EXPECT_EQ(view->Clock.black->getOpacity(), 0);
    int ticks = 0;
    for (const auto& e : audio->effects()) {
        if (e.file != "ClockSound.mp3") continue;
        ++ticks;
        EXPECT_TRUE(e.loop);
        EXPECT_FALSE(snug::AudioPlayer::shared().isEffectPlaying(e.id));
    }
    EXPECT_EQ(ticks, 1);
}

TEST_F(RescueTest, TweezersHoldingABugStayUnderTheFingerWhenItLifts) {
    Open();
    Play_Until(17);
    Pick(view->Bug_Tool);
    ASSERT_TRUE(Rub(view->Carry_Sprite, [&] { return Mid(Popup(view->Ear_Bug[1])); }, Tweezers_Point,
                    [this] { return view->Bug_Held == 1; }));
    const Vec2 lifted = finger;
    Up();
    EXPECT_TRUE(view->IS_Tool_Hold);
    EXPECT_TRUE(view->Carry_Sprite->isVisible());
    EXPECT_EQ(view->Carry_Sprite->getPosition(), lifted);
    // A new touch picks nothing; its moves drag the tweezers on to the panel.
    Down(Vec2(300, 700));
    ASSERT_TRUE(Rub(view->Carry_Sprite, [] { return Vec2(315, 98); }, Tweezers_Point,
                    [this] { return view->Bug_CNT == 1; }));
    EXPECT_TRUE(view->Panel_Bug[1]->isVisible());
    EXPECT_EQ(view->Bug_Held, 0);
}

TEST_F(RescueTest, TheTrashHintPointsAtTheFirstPieceStillLying) {
    Open();
    Play_Until(1);
    Pick(view->Trash_Sprite[1]);
    Drop_At(view->Carry_Sprite, Mid(Rect_Of(view->Bin_Back)), Box_Centre);
    EXPECT_EQ(view->Trash_CNT, 1);
    engine.advance(1.3);
    const Vec2 arrow = view->Hand->Arrow->getPosition();
    const Vec2 want = view->Trash_Sprite[2]->getPosition() + Vec2(0, 100);
    EXPECT_NEAR(arrow.x, want.x, 0.5f);
    EXPECT_NEAR(arrow.y, want.y, 11.0f);  // the arrow bobs 10 units
    EXPECT_TRUE(view->Hand->Arrow->isVisible());
}

// The ear drop's tag tells nothing about a drop already given, so only the step-done guard keeps
// it from being picked again between its fly-back and the step change.
TEST_F(RescueTest, TheEarDropCannotBePickedAgainBeforeTheStepChanges) {
    Open();
    Play_Until(19);
    Pick(view->Ear_Drop_Tool);
    Drop_At(view->Carry_Sprite, Mid(Rect(208, 514, 208, 300)), Strip_Point);
    ASSERT_EQ(view->Ear_Drop_Sprite->getTag(), 1);
    // The drop falls, the dropper flies back and shows in its place while the step is still 19.
    ASSERT_TRUE(engine.runUntil([this] { return view->Ear_Drop_Tool->isVisible() && Idle(); }, 3));
    ASSERT_EQ(view->Step_CNT, Rescue_View::Step_Ear_Drop);
    Pick(view->Ear_Drop_Tool);
    EXPECT_FALSE(view->IS_Tool_Hold);
    Up();
    Wait_For_Step(Rescue_View::Step_Tissue);
    EXPECT_FALSE(view->Carry_Sprite->isVisible());
}

// A touch the system takes away mid-drag (the game going to the background) sends the tool back:
// its loop stops, the corner buttons return and the spray's particles stop.
TEST_F(RescueTest, ACancelledDragSendsTheFreshenerBack) {
    Open();
    Play_Until(3);
    Pick(view->Freshener_Tool);
    Move(Vec2(320, 600));
    Move(Vec2(330, 600));
    ASSERT_TRUE(view->IS_Tool_Hold);
    ASSERT_FALSE(audio->loopsPlaying().empty());
    engine.background();
    engine.foreground();
    EXPECT_FALSE(view->IS_Tool_Hold);
    EXPECT_TRUE(audio->loopsPlaying().empty());
    EXPECT_TRUE(view->STN->Setting_Btn->isVisible());
    EXPECT_EQ(view->Spray_Particle->getNumberOfRunningActions(), 0u);
    engine.advance(1.0);
    EXPECT_TRUE(view->Freshener_Tool->isVisible());
    // The freshener can be picked again and finishes the step.
    Rub_Until_Done(view->Freshener_Tool, [] { return Vec2(320, 600); }, Strip_Point);
    Wait_For_Step(4);
}
