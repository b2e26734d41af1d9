// The surgery played with synthetic touches on the real scene and the real generated content:
// each step is played the way a finger would, and the tests stop at the steps they look at.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/label.h"
#include "engine/progress.h"
#include "engine/skeleton/skeleton_node.h"
#include "game/activities/treatment/PuppySurgery_Data.h"
#include "game/activities/treatment/PuppySurgery_View.h"
#include "game/panel/Hand_Indication.h"
#include "game/panel/Setting_Panel.h"
#include "game/shell/Scene_Catalogue.h"
#include "tests/game/activities/common/activity_fixture.h"

using snug::Rect;
using snug::Sprite;
using snug::Vec2;

namespace {

// Working-end points on the carried box for the surgery's rectangles (see the use tests).
Vec2 Strip_Start(const Rect& b) { return {b.getMinX() + 5, b.getMinY() + 35}; }
Vec2 Tweezer_Tip(const Rect& b) { return {b.getMinX() + 10, b.getMinY() + 10}; }
Vec2 Cream_Nozzle(const Rect& b) { return {b.getMidX() + 10, b.getMidY() + 50}; }
Vec2 Screw_Tip(const Rect& b) { return {b.getMinX() + 5, b.getMidY() + 5}; }
Vec2 Driver_Tip(const Rect& b) { return {b.getMinX() + 5, b.getMidY() + 35}; }

}  // namespace

class PuppySurgeryTest : public ActivityTest {
protected:
    void Start() {
        engine.runScene(Create_Scene_For_Level(5));
        view = engine.find<PuppySurgery_View>();
        ASSERT_NE(view, nullptr);
    }

    // Advance until the step is reached and the tool change has settled (no gate node moving).
    void Wait_For_Step(int step, double limit = 15.0) {
        const double end = engine.time() + limit;
        while (engine.time() < end) {
            if (view->Step_CNT == step && Settled()) return;
            engine.step();
        }
        FAIL() << "step " << step << " not reached; at " << view->Step_CNT;
    }
    bool Settled() const {
        const std::vector<const snug::Node*> gate = {view->Carry_Sprite, view->Side_Panel, view->Monitor_Sprite,
                                                     view->Xray_Machine, view->Xray_Popup};
        for (const snug::Node* n : gate) {
            if (n->getNumberOfRunningActions() > 0) return false;
        }
        return engine.inputEnabled();
    }
    // A node's position in layer space (the layer is unscaled on the 640x1136 window).
    Vec2 Layer_Pos(const snug::Node* n) const {
        return view->convertToNodeSpace(n->getParent()->convertToWorldSpace(n->getPosition()));
    }
    Vec2 Box_Centre_Of(const snug::Node* n) const { return n->getBoundingBox().getCenter(); }

    // Pick the tool, carry its working end onto the target, let go.
    void Use(const snug::Node* tool, Vec2 target, const Work_Point& work) {
        Pick(tool);
        ASSERT_TRUE(view->IS_Tool_Hold);
        Drop_At(view->Carry_Sprite, target, work);
    }

    // ---- One player per step, in the order the script runs them ----
    void Monitor() {
        Wait_For_Step(0);
        engine.tap(view->Monitor_Sprite);
        EXPECT_EQ(view->Monitor_Sprite->getTag(), 1);
    }
    void Monitor_Switch() {
        Wait_For_Step(1);
        EXPECT_EQ(view->Beep_Label->getString(), "00");
        Tap({398, 80});
        engine.advance(2.0);
        EXPECT_EQ(view->Beep_Label->getString(), "97");
    }
    void Stethoscope() {
        Wait_For_Step(3);
        Use(view->Heartbeat_Tool, {415, 466}, Strip_Start);
        EXPECT_EQ(view->Heartbeat_Tool->getTag(), 1);
    }
    void Tweezers() {
        Wait_For_Step(4);
        for (int k = 1; k <= 3; ++k) {
            Pick(view->Tweezers_Tool);
            Rub(view->Carry_Sprite, [&] { return Box_Centre_Of(view->Splinter_Sprite[k]); }, Tweezer_Tip,
                [&] { return view->Splinter_Held == 1; });
            ASSERT_EQ(view->Splinter_Held, 1);
            // Let go halfway: the tweezers stay put with their splinter and stay held.
            Up();
            EXPECT_TRUE(view->IS_Tool_Hold);
            EXPECT_TRUE(view->Carry_Sprite->isVisible());
            engine.advance(1.1);
            Down({400, 300});
            Rub(view->Carry_Sprite, [] { return Vec2(315, 98); }, Tweezer_Tip, [&] { return view->Splinter_CNT == k; });
            Up();
            ASSERT_EQ(view->Splinter_CNT, k);
            engine.advance(0.5);
        }
        EXPECT_TRUE(view->Tray_Splinter[3]->isVisible());
    }
    void Cream() {
        Wait_For_Step(5);
        for (int k = 1; k <= 3; ++k) {
            Wait_For_Step(5);
            Use(view->Cream_Tool, Box_Centre_Of(view->Wound_Sprite[k]), Cream_Nozzle);
            EXPECT_EQ(view->Wound_Sprite[k]->getTag(), 1);
            engine.advance(1.2);
        }
    }
    void Bandages() {
        for (int k = 1; k <= 3; ++k) {
            Wait_For_Step(6);
            Use(view->Bandage_Tool, Box_Centre_Of(view->Bandage_Sprite[k]), Strip_Start);
            EXPECT_EQ(view->Bandage_Sprite[k]->getTag(), 1);
            EXPECT_TRUE(view->Bandage_Sprite[k]->isVisible());
            engine.advance(0.3);
        }
    }
    void Waiting_Clock() {
        engine.advance(0.8);
        EXPECT_EQ(view->Clock.black->getOpacity(), 180);
        engine.advance(6.0);
        EXPECT_EQ(view->Step_CNT, 19);
    }
    void Bandage_Removal() {
        Wait_For_Step(20);
        for (int k = 1; k <= 3; ++k) {
            Tap(Box_Centre_Of(view->Bandage_Sprite[k]));
            EXPECT_EQ(view->Bandage_Sprite[k]->getTag(), 2);
            engine.advance(0.6);
        }
    }
    // Rubs the swelling; returns the number of moves that raised the bar.
    int Ice() {
        Wait_For_Step(7);
        Pick(view->Ice_Tool);
        EXPECT_TRUE(view->Ice_Tool->isVisible());  // its slot keeps showing the cube
        engine.advance(0.3);                       // the zoom onto the swelling
        int accepted = 0;
        Rub(view->Carry_Sprite,
            [&] {
                const Vec2 p = Layer_Pos(view->Swelling_Sprite);
                return p;
            },
            Strip_Start,
            [&] {
                const bool running = view->Progress_Bar->getNumberOfRunningActions() > 0;
                if (running && !barWasRunning) ++accepted;
                barWasRunning = running;
                return view->Swelling_Sprite->getTag() == 1;
            });
        Up();
        return accepted;
    }
    void Injection() {
        Wait_For_Step(8);
        Use(view->Injection_Tool, {417, 387}, Strip_Start);
        EXPECT_EQ(view->Injection_Tool->getTag(), 1);
    }
    void Xray_Light() {
        Wait_For_Step(9);
        engine.tap(view->Xray_Light);
        EXPECT_EQ(view->Xray_Light->getTag(), 1);
    }
    void Xray_Screen() {
        Wait_For_Step(10);
        Tap({326, 370});
        EXPECT_EQ(view->Xray_Machine->getTag(), 1);
    }
    void Bone_Pieces() {
        Wait_For_Step(11);
        for (int k = 1; k <= 3; ++k) {
            engine.tap(view->Bone_Piece[k]);
            EXPECT_FALSE(view->Bone_Piece[k]->isVisible()) << k;
            engine.advance(0.6);
        }
    }
    void Bone() {
        Wait_For_Step(12);
        Use(view->Bone_Tool, {391, 699}, Strip_Start);
        EXPECT_TRUE(view->Popup_Fixed_Bone->isVisible());
    }
    void Plate() {
        Wait_For_Step(13);
        Use(view->BonePlate_Tool, {391, 699}, Strip_Start);
        EXPECT_TRUE(view->Popup_Plate->isVisible());
    }
    void Screw(int k) {
        Use(view->Screw_Tool[k], Layer_Pos(view->Screw_Hole[k]), Screw_Tip);
        EXPECT_EQ(view->Screw_Hole[k]->getTag(), 1) << k;
        engine.advance(0.3);
    }
    void Screws() {
        Wait_For_Step(14);
        for (int k = 1; k <= 4; ++k) Screw(k);
    }
    void Tighten(int k) {
        Wait_For_Step(15);
        Use(view->Screwdriver_Tool, Layer_Pos(view->Screw_Hole[k]), Driver_Tip);
        EXPECT_EQ(view->Screw_Hole[k]->getTag(), 2) << k;
    }
    void Screwdriver() {
        for (int k = 1; k <= 4; ++k) {
            Tighten(k);
            engine.advance(1.0);
        }
    }
    void Xray_Check() {
        Wait_For_Step(17, 20);
        engine.tap(view->Xray_Light);
        EXPECT_EQ(view->Xray_Light->getTag(), 2);
    }
    void Cloth() {
        Wait_For_Step(18);
        Use(view->Cloth_Tool, {353, 340}, Strip_Start);
        EXPECT_EQ(view->Cloth_Tool->getTag(), 1);
    }

    // Plays every step before `stopBefore` (an index into the script's order).
    void Play_Until(int stopBefore) {
        const std::vector<std::function<void()>> script = {
            [&] { Monitor(); },     [&] { Monitor_Switch(); }, [&] { Stethoscope(); },  [&] { Tweezers(); },
            [&] { Cream(); },       [&] { Bandages(); },       [&] { Waiting_Clock(); }, [&] { Bandage_Removal(); },
            [&] { Ice(); },         [&] { Injection(); },      [&] { Xray_Light(); },   [&] { Xray_Screen(); },
            [&] { Bone_Pieces(); }, [&] { Bone(); },           [&] { Plate(); },        [&] { Screws(); },
            [&] { Screwdriver(); }, [&] { Xray_Check(); },     [&] { Cloth(); },
        };
        for (int i = 0; i < stopBefore && i < static_cast<int>(script.size()); ++i) {
            script[i]();
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
    static constexpr int kIceIndex = 8;
    static constexpr int kScrewsIndex = 15;
    static constexpr int kScrewdriverIndex = 16;
    static constexpr int kWholeScript = 19;

    PuppySurgery_View* view = nullptr;
    bool barWasRunning = false;
};

TEST_F(PuppySurgeryTest, PlaysFromTheFirstTapToTheLevelCompletePopup) {
    Start();
    EXPECT_EQ(engine.sceneHistory().back(), "PuppySurgery_View");
    Shot("surgery_start");
    Play_Until(kWholeScript);
    ASSERT_FALSE(HasFatalFailure());
    engine.advance(4.5);
    EXPECT_EQ(view->Step_CNT, 19);
    engine.advance(4.0);
    EXPECT_EQ(LC_Open, 1);
    EXPECT_TRUE(PopupOpen);
    Shot("surgery_complete");
    for (const char* sound : {"beep_01.mp3", "Wood_Move.mp3", "Cream_Put_Sound.mp3", "ClockSound.mp3", "spongerub.mp3",
                              "injection.mp3", "x-ray.mp3", "CrackSound.mp3", "coney_bone_attach.mp3",
                              "screwdriver.mp3"}) {
        EXPECT_GT(Played(sound), 0) << sound;
    }
    EXPECT_TRUE(audio->loopsPlaying().empty());
    EXPECT_EQ(engine.trace().count("missing"), 0u);
}

// The popup is closed at scale 0 until step 10: the touch cannot be taken into its space, so a tap
// where a bone piece will show hits nothing, even at the step that tests the pieces.
TEST_F(PuppySurgeryTest, ClosedXrayPopupTakesNoTouchWhileOpenOneDoes) {
    Start();
    engine.advance(3.5);
    const Vec2 piece = Layer_Pos(view->Bone_Piece[1]);
    EXPECT_TRUE(std::isnan(view->Xray_Popup->convertToNodeSpace(piece).x));
    view->Step_CNT = 11;
    Tap(piece);
    EXPECT_TRUE(view->Bone_Piece[1]->isVisible());

    view->Xray_Popup->setScale(Item_Scale);
    const Vec2 opened = Layer_Pos(view->Bone_Piece[1]);
    Tap(opened);
    EXPECT_FALSE(view->Bone_Piece[1]->isVisible());
    EXPECT_TRUE(view->Falling_Piece[1]->isVisible());
}

// Each accepted move adds 1.96 per cent; the finish test reads the bar before the move's own
// increase lands, so the move that finds 99.96 per cent ends the step and the bar stops at 100.
TEST_F(PuppySurgeryTest, IceBarEndsAtOneHundredOnTheMoveAfterItPasses99) {
    Start();
    Play_Until(kIceIndex);
    ASSERT_FALSE(HasFatalFailure());
    const int accepted = Ice();
    engine.advance(0.3);
    EXPECT_EQ(accepted, 52);
    EXPECT_FLOAT_EQ(view->Progress_Bar->getPercentage(), 100.0f);
    EXPECT_EQ(view->Swelling_Sprite->getOpacity(), 0);
    EXPECT_EQ(view->Puppy_Skeleton->getScale(), 0.93f);
    engine.advance(1.0);
    EXPECT_EQ(view->Step_CNT, 8);
}

// Used screws stay hidden and tagged, so neither a used one nor any slot after the fourth can be
// picked in the second before the screwdriver arrives. The pick hint always names the first slot.
TEST_F(PuppySurgeryTest, UsedScrewsCannotBePickedAgainAndTheHintKeepsToTheFirst) {
    Start();
    Play_Until(kScrewsIndex);
    ASSERT_FALSE(HasFatalFailure());
    Wait_For_Step(14);
    Screw(1);
    engine.tap(view->Screw_Tool[1]->getBoundingBox().getCenter());
    EXPECT_FALSE(view->IS_Tool_Hold);
    // A screw let go beside the holes flies back, and the hint returns to the first screw's slot,
    // used as it is.
    Use(view->Screw_Tool[2], {100, 300}, Screw_Tip);
    EXPECT_FALSE(view->IS_Tool_Hold);
    engine.advance(1.2);
    const Vec2 hint = view->Hand->Arrow->getPosition();
    EXPECT_NEAR(hint.x, view->Screw_Tool[1]->getPositionX(), 1.0f);
    EXPECT_NEAR(hint.y, view->Screw_Tool[1]->getPositionY() + 100, 11.0f);
    EXPECT_TRUE(view->Screw_Tool[2]->isVisible());
    for (int k = 2; k <= 4; ++k) Screw(k);
    EXPECT_EQ(view->Step_CNT, 14);
    for (int k = 1; k <= 4; ++k) {
        engine.tap(view->Screw_Tool[k]->getBoundingBox().getCenter());
        EXPECT_FALSE(view->IS_Tool_Hold) << k;
    }
}

// After the fourth screw is tight the screwdriver flies back and shows in its slot before the step
// changes; the step is finished by then and a tap on it picks nothing.
TEST_F(PuppySurgeryTest, ScrewdriverIsUsedUpOnceAllScrewsAreTight) {
    Start();
    Play_Until(kScrewdriverIndex);
    ASSERT_FALSE(HasFatalFailure());
    for (int k = 1; k <= 3; ++k) {
        Tighten(k);
        engine.advance(1.0);
        EXPECT_FALSE(view->Step_Finished);
    }
    Tighten(4);
    EXPECT_TRUE(view->Step_Finished);
    engine.advance(0.9);
    ASSERT_EQ(view->Step_CNT, 15);
    ASSERT_TRUE(view->Screwdriver_Tool->isVisible());
    Pick(view->Screwdriver_Tool);
    EXPECT_FALSE(view->IS_Tool_Hold);
    Up();
    Wait_For_Step(17, 20);
}

// Where the carried tool sits relative to the finger: the stethoscope is held back from the left
// edge, the bandage and the screws ride 40 units above the finger, the others sit on it.
TEST_F(PuppySurgeryTest, CarriedToolFollowsTheFingerWithItsStepsOffset) {
    struct Row {
        int scriptIndex;  // steps played before
        int step;
        const char* tool;
        Vec2 finger;
        Vec2 carried;
    };
    const Row rows[] = {
        {2, 3, "stethoscope", {60, 600}, {94, 600}},
        {2, 3, "stethoscope", {200, 600}, {200, 600}},
        {5, 6, "bandage", {200, 600}, {200, 640}},
        {15, 14, "screw", {200, 600}, {200, 640}},
        {16, 15, "screwdriver", {200, 600}, {200, 600}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tool);
        Start();
        Play_Until(row.scriptIndex);
        ASSERT_FALSE(HasFatalFailure());
        Wait_For_Step(row.step);
        const Sprite* tool = row.step == 3    ? view->Heartbeat_Tool
                             : row.step == 6  ? view->Bandage_Tool
                             : row.step == 14 ? view->Screw_Tool[1]
                                              : view->Screwdriver_Tool;
        Pick(tool);
        Move(row.finger);
        EXPECT_FLOAT_EQ(view->Carry_Sprite->getPositionX(), row.carried.x);
        EXPECT_FLOAT_EQ(view->Carry_Sprite->getPositionY(), row.carried.y);
        Up();
        engine.advance(1.0);
        EXPECT_FALSE(view->IS_Tool_Hold);
        EXPECT_TRUE(tool->isVisible());  // flown back to its slot
    }
}

// The waiting clock after the third bandage: it ticks exactly while the long hand turns once,
// ignores touches, and closes at 6 s into the bandage removal.
TEST_F(PuppySurgeryTest, WaitingClockTicksForOneTurnThenLeadsToTheBandageRemoval) {
    Start();
    Play_Until(6);  // through the bandages
    ASSERT_FALSE(HasFatalFailure());
    const double opened = engine.time() - 0.3 + 0.71;  // the third bandage was 0.3 s ago
    auto at = [&](double sinceOpen) { engine.advance(opened + sinceOpen - engine.time()); };
    auto ticking = [&] {
        for (const auto& loop : audio->loopsPlaying())
            if (loop.file == "ClockSound.mp3") return true;
        return false;
    };
    at(0.3);
    EXPECT_FALSE(ticking());
    engine.tap(view->Clock.watch->getWorldBoundingBox().getCenter());
    EXPECT_FALSE(view->IS_Tool_Hold);
    at(1.0);
    EXPECT_TRUE(ticking());
    at(5.6);
    EXPECT_FALSE(ticking());
    EXPECT_FLOAT_EQ(view->Clock.hand2->getRotation(), 20.0f);
    EXPECT_FLOAT_EQ(view->Clock.watch->getScale(), 1.0f);
    EXPECT_EQ(view->Step_CNT, 6);
    at(6.7);
    EXPECT_FLOAT_EQ(view->Clock.watch->getScale(), 0.0f);
    EXPECT_EQ(view->Clock.black->getOpacity(), 0);
    EXPECT_EQ(view->Step_CNT, 19);
    Wait_For_Step(20);
}

// A touch the system takes away while the ice cube rubs: the cube goes back, its loop stops, the
// corner buttons return and the zoom on the swelling is undone.
TEST_F(PuppySurgeryTest, ACancelledDragPutsTheIceBackAndUndoesTheZoom) {
    Start();
    Play_Until(kIceIndex);
    ASSERT_FALSE(HasFatalFailure());
    Wait_For_Step(7);
    Pick(view->Ice_Tool);
    engine.advance(0.3);
    ASSERT_FLOAT_EQ(view->Puppy_Skeleton->getScale(), 1.3f);
    Move({100, 900});  // away from the swelling: the bar stays where it is
    ASSERT_TRUE(view->IS_Tool_Hold);
    engine.touchCancel(finger);
    EXPECT_FALSE(view->IS_Tool_Hold);
    EXPECT_TRUE(audio->loopsPlaying().empty());
    EXPECT_TRUE(view->STN->Setting_Btn->isVisible());
    engine.advance(0.3);
    EXPECT_FLOAT_EQ(view->Puppy_Skeleton->getScale(), 0.93f);
    EXPECT_EQ(view->Puppy_Skeleton->getPosition(), surgery::kPuppyAt);
    EXPECT_EQ(view->Step_CNT, 7);
    engine.advance(1.0);
    EXPECT_EQ(Ice(), 52);
}
