// The teeth care played by a finger: every step driven by synthetic touches on the real scene with
// the real content, the accepted hits per step, and the edge cases of the picks and releases.
#include <gtest/gtest.h>

#include "engine/particle.h"
#include "engine/progress.h"
#include "game/activities/grooming/Teeth_Cleaning_View.h"
#include "game/shell/Scene_Catalogue.h"
#include "tests/game/activities/common/activity_fixture.h"

using snug::Rect;
using snug::Sprite;
using snug::Vec2;
using V = Teeth_Cleaning_View;

namespace {

// The working ends the use tests read, as points of the carried box.
Vec2 Top_Left(const Rect& b, float w, float h) { return {b.getMinX() + w / 2, b.getMaxY() - h / 2}; }
Vec2 Spray_End(const Rect& b) { return Top_Left(b, 120, 40); }
Vec2 Brush_End(const Rect& b) { return Top_Left(b, 70, 70); }
Vec2 Spot_End(const Rect& b) { return Top_Left(b, 50, 40); }
Vec2 Insect_End(const Rect& b) { return Top_Left(b, 20, 40); }
Vec2 Dust_End(const Rect& b) { return Top_Left(b, 70, 40); }
Vec2 Tongue_End(const Rect& b) { return Top_Left(b, 70, 40); }
Vec2 Needle_End(const Rect& b) { return Top_Left(b, 50, 50); }
Vec2 Plucker_End(const Rect& b) { return {b.getMinX() + 50, b.getMinY() + 25}; }

}  // namespace

class TeethTest : public ActivityTest {
protected:
    V* Open() {
        SELECT_CHARACTER = 2;
        Selected_Level = 4;
        engine.runScene(Create_Scene_For_Level(4));
        view = engine.find<V>();
        EXPECT_NE(view, nullptr);
        return view;
    }
    bool Idle() const {
        return view->Carry_Sprite->getNumberOfRunningActions() == 0 &&
               view->Progress_Back->getNumberOfRunningActions() == 0 && !view->IS_Tool_Hold;
    }
    // Wait until the step is `step`, its tool has come in and nothing gates a touch.
    void Wait_For_Step(int step, double seconds = 10) {
        for (int i = 0; i < seconds * 60; ++i) {
            if (view->Step_CNT == step && Idle() && !view->Is_Pending(Level_View::Key_Tool_Indication) &&
                !view->Is_Pending(Level_View::Key_Tool_Entry_Exit))
                break;
            engine.step();
        }
        engine.advance(0.1);
        ASSERT_EQ(view->Step_CNT, step);
    }
    Vec2 Mouth_Centre() const { return {215 + 241 / 2.0f, 472 + 150 / 2.0f}; }
    // The node's place on the screen (the test window is the design space).
    static Vec2 At(const snug::Node* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); }

    // Pick the tool, rub until the step lets it go; the count of hits accepted before the bar
    // reached the end (each starts a bar step), and the hits left after it (the ending move's).
    int Rub_Step(Sprite* tool, const std::function<Vec2()>& target, const Work_Point& work) {
        Pick(tool);
        EXPECT_TRUE(view->IS_Tool_Hold) << "step " << view->Step_CNT;
        int hits = 0;
        bool busy = false;
        float before = 0;
        int movesAfterFull = 0;
        Rub(view->Carry_Sprite, target, work, [&] {
            const bool now = view->Progress_Bar->getNumberOfRunningActions() > 0;
            if (now && !busy && before < 99.99f) ++hits;
            if (before >= 99.99f) ++movesAfterFull;
            busy = now;
            before = view->Progress_Bar->getPercentage();
            return !view->IS_Tool_Hold;
        });
        // The step ends on the first move after the bar is full.
        EXPECT_LE(movesAfterFull, 2) << "step " << view->Step_CNT;
        Up();
        return hits;
    }
    // The marks of a step, one after the other, then one more move.
    int Rub_Marks(Sprite* tool, Sprite* const (&marks)[6], const Work_Point& work) {
        return Rub_Step(
            tool,
            [&] {
                for (int k = 1; k <= 5; ++k)
                    if (marks[k]->getOpacity() != 0) return At(marks[k]);
                return At(marks[5]);
            },
            work);
    }

    void Mouth() {
        Wait_For_Step(V::Step_Mouth);
        Tap(Mouth_Centre());
        EXPECT_TRUE(view->Open_Mouth->isVisible());
    }
    int Spray() {
        Wait_For_Step(V::Step_Spray);
        return Rub_Step(view->Spray_Tool, [&] { return Mouth_Centre(); }, Spray_End);
    }
    void Paste() {
        Wait_For_Step(V::Step_Brush);
        Tap(view->Tube_Tool);
        EXPECT_EQ(view->Tube_Tool->getTag(), 1);
        engine.advance(1.0);
        Tap(view->Tube_Frame);
        EXPECT_EQ(view->Tube_Frame->getTag(), 1);
        engine.advance(2.0);
    }
    int Brush() { return Rub_Step(view->Brush_Sprite, [] { return Vec2(323, 393); }, Brush_End); }
    void Insects() {
        Wait_For_Step(V::Step_Insects);
        engine.advance(1.0);  // the glass grows in
        for (int n = 1; n <= 6; ++n) {
            for (int i = 0; i < 120 && !view->Plucker_Tool->isVisible(); ++i) engine.step();
            engine.advance(0.6);
            Pick(view->Plucker_Tool);
            ASSERT_TRUE(view->IS_Tool_Hold) << "insect " << n;
            ASSERT_TRUE(Rub(
                view->Carry_Sprite,
                [&] {
                    for (int k = 1; k <= 6; ++k)
                        if (view->Glass_Fly[k]->isVisible()) return At(view->Glass_Fly[k]);
                    return Vec2(0, 0);
                },
                Plucker_End, [&] { return view->Fly_Held; }))
                << "insect " << n;
            if (n == 1) Shot("teeth_insects");
            // Let go off the plate: the insect stays in the plucker, and the next touch, anywhere,
            // drags it on.
            Up();
            engine.advance(0.6);  // the plucker's plate leaves, the fly plate comes
            EXPECT_TRUE(view->IS_Tool_Hold);
            EXPECT_TRUE(view->Fly_Held);
            if (n == 1) {
                Down({400, 300});
                Move({410, 310});
                EXPECT_EQ(view->Carry_Sprite->getPosition(), Vec2(410, 310));
                Up();
                EXPECT_TRUE(view->Fly_Held);
            }
            Down(finger);
            Drop_At(view->Carry_Sprite, {207, 130}, Plucker_End);
            ASSERT_EQ(view->Fly_CNT, n);
            engine.advance(1.2);
        }
    }
    void Tongue() {
        Wait_For_Step(V::Step_Tongue);
        Pick(view->Tongue_Tool);
        Drop_At(view->Carry_Sprite, {334.5f, 452}, Tongue_End);
        ASSERT_EQ(view->Tongue_Tool->getTag(), 1);
        engine.advance(0.5);
        const Vec2 at = view->Carry_Sprite->getPosition();
        Down(at);
        // Dragged off either end, the cleaner stops at y 320 and 170; x never changes.
        Move({at.x + 40, 500});
        EXPECT_EQ(view->Carry_Sprite->getPosition(), Vec2(at.x, 320));
        Move({at.x, 100});
        EXPECT_EQ(view->Carry_Sprite->getPosition(), Vec2(at.x, 170));
        for (int i = 0; i < 400 && view->Tongue_Tool->getTag() != 2; ++i) Move({at.x, (i % 2) ? 250.0f : 240.0f});
        Up();
    }
    void Injection() {
        Wait_For_Step(V::Step_Injection);
        // The needle's tip box must come within 40 units of the point (the drop wiggles by 3): 42
        // away it flies back, 38 away it is placed.
        Pick(view->Injection_Tool);
        Drop_At(view->Carry_Sprite, view->Injection_Point + Vec2(25 + 45, 0), Needle_End);
        ASSERT_EQ(view->Injection_Tool->getTag(), -1);
        for (int i = 0; i < 120 && !Idle(); ++i) engine.step();
        engine.advance(0.3);
        Pick(view->Injection_Tool);
        Drop_At(view->Carry_Sprite, view->Injection_Point + Vec2(25 + 35, 0), Needle_End);
        ASSERT_EQ(view->Injection_Tool->getTag(), 1);
        engine.advance(0.6);
        Tap(view->Carry_Sprite);
        ASSERT_EQ(view->Injection_Tool->getTag(), 2);
        // The needle flies back after 0.6 s; until the next step at 0.81 s it cannot be picked.
        for (int i = 0; i < 60 && !view->Injection_Tool->isVisible(); ++i) engine.step();
        engine.advance(0.05);
        ASSERT_EQ(view->Step_CNT, V::Step_Injection);
        Pick(view->Injection_Tool);
        EXPECT_FALSE(view->IS_Tool_Hold);
        Up();
        engine.advance(0.2);
        EXPECT_EQ(view->Step_CNT, V::Step_Teeth_Out);
        EXPECT_FALSE(view->IS_Tool_Hold);
    }
    void Teeth_Swap() {
        Wait_For_Step(V::Step_Teeth_Out);
        Pick(view->Mouth_Teeth);
        Drop_At(view->Carry_Sprite, {210, 155}, Box_Centre);
        ASSERT_EQ(view->Teeth_Plate->getTag(), 1);
        Wait_For_Step(V::Step_Teeth_In);
        // The plate went out and came back: shown, with the new set on it.
        EXPECT_TRUE(view->Teeth_Plate->isVisible());
        EXPECT_TRUE(view->Plate_Teeth->isVisible());
        EXPECT_NE(view->Plate_Teeth->getTexture()->path().find("TCV_Teeth.png"), std::string::npos);
        EXPECT_NEAR(At(view->Teeth_Plate).x, 151.04f, 0.01f);
        Shot("teeth_swap");
        Pick(view->Plate_Teeth);
        Drop_At(view->Carry_Sprite, {219, 434}, Box_Centre);
        ASSERT_EQ(view->Teeth_Plate->getTag(), 2);
    }
    void Freshener() {
        Wait_For_Step(V::Step_Freshener);
        Pick(view->Freshner_Tool);
        Drop_At(view->Carry_Sprite, {355, 499}, Box_Centre);
        ASSERT_EQ(view->Freshner_Tool->getTag(), 1);
        engine.advance(4.5);
    }

    V* view = nullptr;
};

TEST_F(TeethTest, PlaysFromTheMouthTapToTheLevelCompletePopup) {
    Open();
    Start_Recording();
    std::vector<int> steps;
    EXPECT_EQ(view->Step_CNT, V::Step_Start);

    Mouth();
    engine.advance(0.5);
    Shot("teeth_open_mouth");
    EXPECT_EQ(Spray(), 100);

    Paste();
    EXPECT_EQ(Brush(), 51);
    EXPECT_EQ(view->Tube_Cream->getOpacity(), 0);
    EXPECT_EQ(view->Yellow_Teeth->getOpacity(), 0);
    EXPECT_EQ(view->Dirty_Teeth->getOpacity(), 0);

    Wait_For_Step(V::Step_Spots);
    EXPECT_EQ(Rub_Marks(view->Spot_Tool, view->Black_Dust, Spot_End), 85);
    Wait_For_Step(V::Step_Insect_Dirt);
    EXPECT_EQ(Rub_Marks(view->Insect_Tool, view->Insect_Dirt, Insect_End), 85);

    Insects();
    // The sixth drop ends the step; the plucker's plate does not come back.
    Wait_For_Step(V::Step_Tongue);
    EXPECT_FALSE(view->Plucker_Plate->isVisible());

    Tongue();
    EXPECT_EQ(view->Tongue_Dirt->getOpacity(), 0);

    Wait_For_Step(V::Step_Dust);
    EXPECT_EQ(Rub_Marks(view->Cleaner_Tool, view->Dust_Teeth, Dust_End), 85);

    Injection();
    Teeth_Swap();
    Freshener();
    Shot("teeth_splash");

    Wait_For_Step(V::Step_Towel);
    EXPECT_EQ(Rub_Step(view->Towel_Sprite, [] { return Vec2(320, 568); }, Box_Centre), 51);
    EXPECT_EQ(view->Water_Splash->getOpacity(), 0);

    engine.advance(6.0);
    EXPECT_EQ(view->Step_CNT, V::Step_Done);
    EXPECT_EQ(engine.trace().count("missing"), 0u);
    EXPECT_EQ(LC_Open, 1);
    EXPECT_TRUE(PopupOpen);
    Shot("teeth_level_complete");
}

// The mouth opens on a tap inside (215, 472, 241, 150), edges included, and not just outside.
TEST_F(TeethTest, TheMouthTapRectangleHoldsItsEdges) {
    const struct {
        Vec2 at;
        bool opens;
    } cases[] = {
        {{215, 472}, true},     {{456, 622}, true},     {{215, 622}, true},     {{456, 472}, true},
        {{214.9f, 547}, false}, {{456.1f, 547}, false}, {{335, 471.9f}, false}, {{335, 622.1f}, false},
    };
    for (const auto& c : cases) {
        Open();
        Wait_For_Step(V::Step_Mouth);
        Tap(c.at);
        EXPECT_EQ(view->Open_Mouth->isVisible(), c.opens) << c.at.x << "," << c.at.y;
        engine.advance(0.3);
        EXPECT_EQ(view->Step_CNT, c.opens ? V::Step_Spray : V::Step_Mouth) << c.at.x << "," << c.at.y;
    }
}

// A finished spray flies back at once; until the next step it cannot be picked again, and the
// next step starts with nothing held.
TEST_F(TeethTest, AFinishedToolCannotBePickedBeforeTheNextStep) {
    Open();
    Mouth();
    Wait_For_Step(V::Step_Spray);
    Pick(view->Spray_Tool);
    ASSERT_TRUE(Rub(view->Carry_Sprite, [&] { return Mouth_Centre(); }, Spray_End,
                    [&] { return view->Progress_Bar->getPercentage() >= 99.99f && !view->Progress_Bar->getNumberOfRunningActions(); }));
    // The ending move lands on the spray's own place, so the fly-back takes its shortest time.
    Move(At(view->Spray_Tool));
    ASSERT_FALSE(view->IS_Tool_Hold);
    Up();
    for (int i = 0; i < 30 && !view->Spray_Tool->isVisible(); ++i) engine.step();
    engine.advance(0.05);
    ASSERT_EQ(view->Step_CNT, V::Step_Spray);
    ASSERT_TRUE(view->Spray_Tool->isVisible());
    Pick(view->Spray_Tool);
    EXPECT_FALSE(view->IS_Tool_Hold);
    Up();
    engine.advance(0.2);
    EXPECT_EQ(view->Step_CNT, V::Step_Brush);
    EXPECT_FALSE(view->IS_Tool_Hold);
}

// The brush is refused until the paste is on it, and a touch while the tube squeezes is ignored;
// a missed release re-arms the tap hint, not the tool hint.
TEST_F(TeethTest, TheBrushWaitsForThePaste) {
    Open();
    Mouth();
    EXPECT_EQ(Spray(), 100);
    Wait_For_Step(V::Step_Brush);
    Tap(view->Tube_Tool);
    engine.advance(1.0);
    ASSERT_TRUE(view->Brush_Sprite->isVisible());
    Pick(view->Brush_Sprite);
    EXPECT_FALSE(view->IS_Tool_Hold) << "picked before the paste";
    Up();
    Tap(view->Tube_Frame);
    ASSERT_EQ(view->Tube_Frame->getTag(), 1);
    engine.advance(0.3);
    Pick(view->Brush_Sprite);
    EXPECT_FALSE(view->IS_Tool_Hold) << "picked while the tube squeezes";
    Up();
    engine.advance(2.0);
    Pick(view->Brush_Sprite);
    ASSERT_TRUE(view->IS_Tool_Hold);
    view->Cancel(Level_View::Key_Tap_Indication);
    Move({600, 100});
    Up();
    EXPECT_FALSE(view->IS_Tool_Hold);
    EXPECT_TRUE(view->Is_Pending(Level_View::Key_Tap_Indication));
    EXPECT_FALSE(view->Is_Pending(Level_View::Key_Tool_Indication));
}

// Insect 3's first turn "to 880" ends reading 880.
TEST_F(TeethTest, TheThirdInsectTurnsTo880) {
    Open();
    view->Insect_Action();
    engine.advance(1.05);
    EXPECT_FLOAT_EQ(view->Glass_Fly[3]->getRotation(), 880.0f);
}

// A puppy number outside 1 to 4 shows puppy 1's face.
TEST_F(TeethTest, AnUnknownPuppyShowsTheFirstFace) {
    SELECT_CHARACTER = 7;
    engine.runScene(Teeth_Cleaning_View::createScene());
    view = engine.find<V>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(SELECT_CHARACTER, 1);
    EXPECT_NE(view->Face_Sprite->getTexture()->path().find("TCV_Character_1_1.png"), std::string::npos);
    // (The shared panel, built before the face, reads the number as it found it.)
    for (const auto& e : engine.trace().ofKind("missing"))
        EXPECT_EQ(e.text("name").rfind("TCV_", 0), std::string::npos) << e.toJsonLine();
}
