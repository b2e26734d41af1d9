// The picnic played by a finger on the real scene with the real content: the blower with its
// turn, its deadlock on wide windows and its re-pick window; the touch gates; the carpet, its
// design, the fruits, the toys and the walk-in up to the hand-over.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <set>

#include "engine/action.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/texture.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/skeleton/skeleton_node.h"
#include "engine/sprite.h"
#include "game/activities/food/Picnic_Food_View.h"
#include "game/activities/food/Picnic_View.h"
#include "game/panel/Setting_Panel.h"
#include "game/shell/FitValues.h"
#include "game/shell/Scene_Catalogue.h"
#include "tests/game/activities/common/activity_fixture.h"

using snug::Rect;
using snug::Sprite;
using snug::Vec2;

class PicnicTest : public ActivityTest {
protected:
    void TearDown() override {
        snug::resetFiles();  // a test may look at the assets through another folder
        ActivityTest::TearDown();
    }

    Picnic_View* Open() {
        Selected_Level = 11;
        engine.runScene(Create_Scene_For_Level(11));
        view = engine.find<Picnic_View>();
        EXPECT_NE(view, nullptr);
        return view;
    }
    bool Gate_Idle() const {
        return !view->IS_Tool_Hold && !view->Step_Finished && view->Carry_Sprite->getNumberOfRunningActions() == 0 &&
               view->Tray->getNumberOfRunningActions() == 0 && view->getNumberOfRunningActions() == 0 &&
               view->Carpet_Panel->getNumberOfRunningActions() == 0 && view->Plate->getNumberOfRunningActions() == 0;
    }
    // Wait until the step is `step` and nothing that swallows touches moves.
    void Wait_For(int step, double seconds = 20) {
        for (int i = 0; i < seconds * 60; ++i) {
            if (view->Step_CNT == step && Gate_Idle()) break;
            engine.step();
        }
        ASSERT_EQ(view->Step_CNT, step);
        ASSERT_TRUE(Gate_Idle());
    }
    // The storm is over, the leaves lie and the tray has brought the blower.
    void To_Blower() {
        Open();
        engine.advance(6.5);
        Wait_For(Picnic_View::Step_Blower);
    }

    // ---- The blower ---------------------------------------------------------------------------
    // The finger that puts the blower's pushing strip on `leaf`.
    Vec2 Finger_For(const Sprite* leaf) const {
        const Rect box = view->Carry_Sprite->getBoundingBox();
        const Vec2 target = leaf->getPosition();
        // Aim the strip's middle at the leaf: right of the nozzle, or left of it when turned.
        const Vec2 stripMiddle = view->Blower_Faces_Left() ? Vec2(box.getMinX() - 95, box.getMidY())
                                                           : Vec2(box.getMaxX() + 90, box.getMidY());
        return finger + (target - stripMiddle);
    }
    int Lying(bool right) const {
        int n = 0;
        for (int k = 1; k <= Picnic_View::kLeaves; ++k)
            n += view->Leaf[k]->getTag() == -1 && (view->Leaf[k]->getPositionX() >= Picnic_View::kLeafSplitX) == right;
        return n;
    }
    // Blow one leaf off its edge (at most `moves` moves); the finger stays down.
    void Blow_Off(int k, int moves = 200) {
        Sprite* leaf = view->Leaf[k];
        for (int i = 0; i < moves && leaf->getTag() == -1 && view->IS_Tool_Hold; ++i) {
            Move(Finger_For(leaf) + Vec2(i % 2 ? 2.0f : -2.0f, 0));
            engine.step();
        }
    }
    // The leaf that the blower, facing as it does, can push: the first lying one on its side.
    int Next_Leaf() const {
        for (int k = 1; k <= Picnic_View::kLeaves; ++k) {
            const Sprite* leaf = view->Leaf[k];
            if (leaf->getTag() != -1) continue;
            const float x = leaf->getPositionX();
            if (view->Blower_Faces_Left() ? x < Picnic_View::kLeafSplitX : x >= Picnic_View::kLeafSplitX) return k;
        }
        return 0;
    }
    // Only the leaves `keep` lie; the others count as cleared and are gone.
    void Keep_Only(const std::set<int>& keep, int cleared) {
        for (int k = 1; k <= Picnic_View::kLeaves; ++k) {
            if (keep.count(k)) continue;
            view->Leaf[k]->stopAllActions();
            view->Leaf[k]->setTag(1);
            view->Leaf[k]->setPosition(-5000, -5000);
        }
        view->Leaf_Count = cleared;
    }
    void Pick_Blower() {
        Pick(view->Tray_Tool);
        ASSERT_TRUE(view->IS_Tool_Hold);
    }
    void Clear_All_Leaves(const std::function<void()>& afterLeaf = {}) {
        Pick_Blower();
        for (int guard = 0; guard < 60 && view->Leaf_Count < Picnic_View::kLeaves; ++guard) {
            const int k = Next_Leaf();
            ASSERT_NE(k, 0) << "the blower faces " << (view->Blower_Faces_Left() ? "left" : "right") << " with "
                            << view->Leaf_Count << " cleared";
            Blow_Off(k);
            if (afterLeaf) afterLeaf();
        }
        ASSERT_EQ(view->Leaf_Count, Picnic_View::kLeaves + 1);
        Up();
    }

    // ---- Later steps ----------------------------------------------------------------------------
    void Lay_Carpet() {
        Wait_For(Picnic_View::Step_Carpet);
        Pick(view->Tray_Tool);
        ASSERT_TRUE(view->IS_Tool_Hold);
        Drop_At(view->Carry_Sprite, Picnic_View::kCarpetCircle, Box_Centre);
        EXPECT_EQ(view->Carpet->getOpacity(), 255);
    }
    Vec2 Panel_Point(const snug::Node* n) const { return Centre(n); }
    // The design panel is in and its icons have risen.
    void Wait_For_Icons() {
        for (int i = 0; i < 400 && !(view->Carpet_Panel->isVisible() &&
                                     view->Carpet_Icon[4]->getNumberOfRunningActions() == 0);
             ++i)
            engine.step();
        ASSERT_TRUE(view->Carpet_Panel->isVisible());
    }
    void Choose_Design(int design) {
        Wait_For(Picnic_View::Step_Design);
        Wait_For_Icons();
        if (design > 1) Tap(Panel_Point(view->Carpet_Icon[design]));
        engine.advance(1);
        Tap(Panel_Point(view->Done_Button));
    }
    Vec2 Basket_Drop() const {
        const Rect b = view->Basket->getBoundingBox();
        return {b.getMidX(), b.getMidY() + 100};
    }
    void Fill_Basket() {
        Wait_For(Picnic_View::Step_Fruits);
        engine.advance(1.5);  // the basket comes in a second after the plate
        for (int i = 1; i <= Picnic_View::kFruits; ++i) {
            Pick(view->Plate_Fruit[i]);
            ASSERT_TRUE(view->IS_Tool_Hold) << "fruit " << i;
            Drop_At(view->Carry_Sprite, Basket_Drop(), Box_Centre);
            ASSERT_EQ(view->Fruit_Count, i);
            engine.advance(0.3);
        }
    }
    void Set_Toys() {
        Wait_For(Picnic_View::Step_Toys);
        for (int k = 1; k <= Picnic_View::kToys; ++k) {
            for (int i = 0; i < 600 && !(view->Toy_Index == k && Gate_Idle() && view->Tray_Toy->isVisible()); ++i)
                engine.step();
            Pick(view->Tray_Toy);
            ASSERT_TRUE(view->IS_Tool_Hold) << "toy " << k;
            Drop_At(view->Carry_Sprite, view->Toy[k]->getPosition(), Box_Centre);
            ASSERT_EQ(view->Toy[k]->getOpacity(), 255) << "toy " << k;
        }
    }
    // From the blower step to the walk-in.
    void Play_After_Blower() {
        Lay_Carpet();
        Choose_Design(3);
        Fill_Basket();
        Set_Toys();
    }
    static bool Shows(const Sprite* s, const std::string& image) {
        const std::string& path = s->getTexture()->path();
        return path.size() >= image.size() && path.compare(path.size() - image.size(), image.size(), image) == 0;
    }
    bool Looping(const std::string& file) const {
        for (const auto& e : audio->loopsPlaying())
            if (e.file == file) return true;
        return false;
    }
    // The generated assets seen through a folder of links that lacks `name`.
    void Hide_Asset(const std::string& name) {
        namespace fs = std::filesystem;
        const fs::path from = snug::assetRoot();
        const fs::path to = fs::temp_directory_path() / ("picnic_assets_" + std::to_string(::getpid()));
        fs::remove_all(to);
        fs::create_directories(to);
        for (const auto& entry : fs::directory_iterator(from)) {
            if (entry.path().filename() == name) continue;
            fs::create_symlink(entry.path(), to / entry.path().filename());
        }
        snug::setAssetRoot(to.string());
    }
    bool Duel_Running() const { return engine.find<Picnic_Food_View>() != nullptr && engine.find<Picnic_View>() == nullptr; }

    Picnic_View* view = nullptr;
};

// ---- Start and gates ---------------------------------------------------------------------------

TEST_F(PicnicTest, TouchesAreSwallowedDuringTheStormAndWhileTheTrayMoves) {
    Open();
    EXPECT_EQ(view->Step_CNT, -1);
    // The first activity of the run takes the long delays: storm at 2.5 s, tray at 4 s.
    engine.advance(2.6);
    EXPECT_EQ(Played("Strom_Sfx.mp3"), 1);
    EXPECT_GT(view->getNumberOfRunningActions(), 0) << "the layer shakes";
    engine.advance(1.5);
    EXPECT_EQ(view->Step_CNT, 0);
    ASSERT_GT(view->Tray->getNumberOfRunningActions(), 0);
    // The blower thumb slides in under the finger: a pick during the slide does nothing.
    Pick(view->Tray_Tool);
    EXPECT_FALSE(view->IS_Tool_Hold);
    Up();
    Wait_For(Picnic_View::Step_Blower);
    // The blower can be picked now; the last leaves land at most 6.5 s after the start.
    engine.advance(2.5);
    for (int k = 1; k <= Picnic_View::kLeaves; ++k) EXPECT_LT(view->Leaf[k]->getPositionY(), 700) << "leaf " << k;
    Pick_Blower();
    EXPECT_EQ(view->Carry_Sprite->getScaleX(), 0.45f);
    EXPECT_TRUE(view->Blower_Fan->isVisible());
    EXPECT_TRUE(view->Blower_Top->isVisible());
    EXPECT_TRUE(Looping("hair_dryer.mp3"));
    // Letting go puts the tray home at once and flies the blower back.
    Up();
    EXPECT_EQ(view->Tray->getPosition(), Picnic_View::kTrayHome);
    EXPECT_FALSE(Looping("hair_dryer.mp3"));
    // While the blower flies back nothing can be picked.
    Pick(view->Tray_Tool);
    EXPECT_FALSE(view->IS_Tool_Hold);
    Up();
}

TEST_F(PicnicTest, TouchesAreSwallowedWhileTheDesignPanelOrThePlateMoves) {
    To_Blower();
    Clear_All_Leaves();
    Lay_Carpet();
    // The panel fades in: a tap on a design while it does is swallowed.
    for (int i = 0; i < 400 && !view->Carpet_Panel->isVisible(); ++i) engine.step();
    ASSERT_GT(view->Carpet_Panel->getNumberOfRunningActions(), 0);
    Tap(Centre(view->Carpet_Icon[2]));
    EXPECT_TRUE(Shows(view->Carpet_Icon[2], "PV_Carpet_NS_Icon_2.png"));
    Wait_For_Icons();
    engine.advance(0.5);
    Tap(Centre(view->Done_Button));
    ASSERT_EQ(view->Step_CNT, Picnic_View::Step_Fruits);
    // The plate slides in after 1 s: a pick of a fruit during the slide does nothing.
    engine.advance(1.5);
    ASSERT_GT(view->Plate->getNumberOfRunningActions(), 0);
    Pick(view->Plate_Fruit[1]);
    EXPECT_FALSE(view->IS_Tool_Hold);
    Up();
    Wait_For(Picnic_View::Step_Fruits);
    Pick(view->Plate_Fruit[1]);
    EXPECT_TRUE(view->IS_Tool_Hold);
    Up();
}

// ---- The blower --------------------------------------------------------------------------------

TEST_F(PicnicTest, TheBlowerPushesTheRightLeavesTurnsAtTwentyNineAndClearsTheRest) {
    To_Blower();
    Pick_Blower();
    // The 29 right leaves first, facing right.
    int praise = 0;
    for (int guard = 0; guard < 40 && view->Leaf_Count < Picnic_View::kTurnCount; ++guard) {
        EXPECT_FALSE(view->Blower_Faces_Left());
        const int k = Next_Leaf();
        ASSERT_NE(k, 0);
        const int voices = audio->effects().size();
        Blow_Off(k);
        for (size_t i = voices; i < audio->effects().size(); ++i)
            praise += audio->effects()[i].file.rfind("Appriciation_", 0) == 0;
    }
    EXPECT_EQ(view->Leaf_Count, Picnic_View::kTurnCount);
    EXPECT_EQ(Lying(true), 0) << "the 29 are the ones at x 230 or more";
    EXPECT_TRUE(view->Blower_Faces_Left());
    EXPECT_LT(view->Carry_Sprite->getScaleX(), 0);
    EXPECT_EQ(praise, 1) << "the 29th leaf's praise";
    // A few more moves at 29 do not praise again.
    for (int i = 0; i < 5; ++i) {
        Move(finger + Vec2(1, 0));
        engine.step();
    }
    int later = 0;
    for (const auto& e : audio->effects()) later += e.file.rfind("Appriciation_", 0) == 0;
    EXPECT_EQ(later, 1);
    // The 16 others to the left; the 45th ends the step with the finger still down.
    while (view->Leaf_Count < Picnic_View::kLeaves) {
        const int k = Next_Leaf();
        ASSERT_NE(k, 0);
        Blow_Off(k);
    }
    EXPECT_EQ(view->Leaf_Count, Picnic_View::kLeaves + 1) << "46 marks the step done, once";
    EXPECT_FALSE(view->IS_Tool_Hold);
    EXPECT_TRUE(view->Step_Finished);
    const int bursts = Played("Tool_Particel_Call.mp3");
    // Later moves no longer move the tool.
    const Vec2 at = view->Carry_Sprite->getPosition();
    Move(finger + Vec2(40, 0));
    EXPECT_NEAR(view->Carry_Sprite->getPositionX(), at.x, 8) << "only its shake moves it";
    engine.advance(0.3);
    EXPECT_EQ(Played("Tool_Particel_Call.mp3"), bursts + 1) << "the burst after 0.2 s";
    // The blower flies home at 0.5 s (mirrored on the tray), the next step begins at 1 s.
    engine.advance(0.25);
    EXPECT_GT(view->Carry_Sprite->getNumberOfRunningActions(), 0);
    EXPECT_EQ(view->Tray_Tool->getScaleX(), -1);
    EXPECT_EQ(view->Step_CNT, 0);
    engine.advance(0.5);
    EXPECT_EQ(view->Step_CNT, Picnic_View::Step_Carpet);
    Up();
}

TEST_F(PicnicTest, TheHintPointsTheOtherWayFromTwentySevenLeaves) {
    To_Blower();
    Pick_Blower();
    while (view->Leaf_Count < 27) Blow_Off(Next_Leaf());
    EXPECT_FALSE(view->Blower_Faces_Left()) << "27 cleared: still facing right";
    Up();
    engine.advance(1.2);
    ASSERT_TRUE(view->Hint_Skeleton->isVisible());
    const Vec2 thumb = view->convertToNodeSpace(view->Tray->convertToWorldSpace(view->Tray_Tool->getPosition()));
    EXPECT_NEAR(view->Hint_Skeleton->getPositionX(), thumb.x - 70, 0.01);
    EXPECT_NEAR(view->Hint_Skeleton->getPositionY(), thumb.y + 50, 0.01);
}

TEST_F(PicnicTest, EdgeLeavesAreClearedOnTheirFirstHitWhicheverWayTheBlowerFaces) {
    struct Case {
        int leaf;
        bool left;
        float dx;
    };
    // 21 lies at x 576, 31 at 578, 35 at 593; 1 at 40, 3 at 43, 30 at 34.
    const Case cases[] = {{21, false, 150}, {31, true, 150}, {35, false, 150},
                          {1, false, -150}, {3, true, -150}, {30, false, -150}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leaf);
        To_Blower();
        Pick_Blower();
        // Turn the blower as the case asks: 29 cleared turns it left at the pick.
        if (c.left) {
            view->Leaf_Count = Picnic_View::kTurnCount;
            Up();
            engine.advance(1.5);
            Pick_Blower();
            ASSERT_TRUE(view->Blower_Faces_Left());
        }
        const int before = view->Leaf_Count;
        const float x = view->Leaf[c.leaf]->getPositionX();
        Move(Finger_For(view->Leaf[c.leaf]));
        EXPECT_EQ(view->Leaf[c.leaf]->getTag(), 1) << "cleared at once";
        EXPECT_GE(view->Leaf_Count, before + 1);
        engine.advance(0.6);
        EXPECT_NEAR(view->Leaf[c.leaf]->getPositionX(), x + c.dx, 1);
        EXPECT_EQ(view->Leaf[c.leaf]->getOpacity(), 0);
        Up();
        TearDown();
        SetUp();
    }
}

TEST_F(PicnicTest, TwoLeavesInOneMoveJumpOverTwentyNineAndTheBlowerKeepsFacingRight) {
    To_Blower();
    // 28 cleared; 21 (576, 317) with 35 moved beside it, 10 (316, 368) on the right and 5
    // (159, 307) on the left still lie.
    Keep_Only({21, 35, 10, 5}, 28);
    view->Leaf[35]->setPosition(578, 330);
    Pick_Blower();
    Move(Finger_For(view->Leaf[21]));
    ASSERT_EQ(view->Leaf_Count, 30) << "both cleared in one move";
    EXPECT_FALSE(view->Blower_Faces_Left()) << "28 to 30 keeps facing right until the next pick";
    Blow_Off(10);
    EXPECT_EQ(view->Leaf_Count, 31);
    EXPECT_TRUE(view->Blower_Faces_Left()) << "nothing left to push rightwards: it turns";
    Blow_Off(5);
    EXPECT_EQ(view->Leaf_Count, 32);
    Up();
}

TEST_F(PicnicTest, APickAtTwentyNineOrMoreFacesLeftUnlessOnlyRightLeavesLie) {
    struct Case {
        std::vector<int> lying;
        bool left;
    };
    // 10 lies at x 316, 5 at 159.
    const Case cases[] = {{{10, 5}, true}, {{5}, true}, {{10}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lying.size());
        To_Blower();
        Keep_Only(std::set<int>(c.lying.begin(), c.lying.end()), 30);
        Pick_Blower();
        EXPECT_EQ(view->Blower_Faces_Left(), c.left);
        EXPECT_EQ(view->Carry_Sprite->getScaleX() < 0, c.left) << "the sign of its x scale shows it";
        Up();
        TearDown();
        SetUp();
    }
}

TEST_F(PicnicTest, OnAWideWindowClearingTheLeftEdgeFirstStillFinishesTheStep) {
    // A 1136x1136 window: the design column gets about 248 units of extra width on each side.
    engine.setWindowSize(1136, 1136);
    Apply_Fit_Values(1136, 1136);
    ASSERT_NEAR(Max_Gap_WIDTH, 248, 1);
    snug::seedAllRandom(1);
    Start_Recording();
    To_Blower();
    Pick_Blower();
    // Facing right, the six leaves at x 80 or less go first, then the right leaves: the count
    // reaches 29 with right leaves still lying, which facing left could never push.
    for (int k : {1, 2, 3, 4, 13, 30}) Blow_Off(k);
    ASSERT_EQ(view->Leaf_Count, 6);
    while (view->Leaf_Count < Picnic_View::kTurnCount) Blow_Off(Next_Leaf());
    ASSERT_GT(Lying(true), 0);
    // Exactly 29 turned it left; two leaves in one move may have jumped over 29, and then the
    // next pick turns it.
    if (!view->Blower_Faces_Left()) {
        Up();
        engine.advance(1.5);
        Pick_Blower();
    }
    EXPECT_TRUE(view->Blower_Faces_Left()) << "left, with right leaves still lying";
    // The left leaves go, then the blower turns back for the right ones and the step ends.
    for (int guard = 0; guard < 60 && view->Leaf_Count < Picnic_View::kLeaves; ++guard) {
        const int k = Next_Leaf();
        ASSERT_NE(k, 0) << view->Leaf_Count;
        Blow_Off(k);
    }
    EXPECT_EQ(view->Leaf_Count, Picnic_View::kLeaves + 1);
    Up();
    engine.advance(1.2);
    EXPECT_EQ(view->Step_CNT, Picnic_View::Step_Carpet);
}

TEST_F(PicnicTest, TheBlowerHomeAfterItsLastLeafCannotBePickedAgain) {
    To_Blower();
    Clear_All_Leaves();
    // A short flight: the blower lands on its thumb before the next step's call at 1 s.
    for (int i = 0; i < 58; ++i) {
        Tap(view->Tray_Tool);
        EXPECT_FALSE(view->IS_Tool_Hold) << "frame " << i;
        engine.step();
    }
    engine.advance(0.1);
    EXPECT_EQ(view->Step_CNT, Picnic_View::Step_Carpet);
    // The tray takes the blower away and brings the carpet.
    Wait_For(Picnic_View::Step_Carpet);
    EXPECT_EQ(view->Tray_Tool->getScaleX(), 1);
}

// ---- The carpet and its design ------------------------------------------------------------------

TEST_F(PicnicTest, TheCarpetIsLaidOnlyAroundItsCircle) {
    To_Blower();
    Clear_All_Leaves();
    Wait_For(Picnic_View::Step_Carpet);
    struct Release {
        Vec2 at;  // where the carried box's edge nearest the circle lies
        bool laid;
    };
    Pick(view->Tray_Tool);
    ASSERT_TRUE(view->IS_Tool_Hold);
    const Rect box = view->Carry_Sprite->getBoundingBox();
    Up();
    engine.advance(1.5);
    const float half = box.size.width / 2;
    const Release releases[] = {
        {{311 + 25 + half + 5, 473}, false},  // right of the circle by 5
        {{311, 473 + 25 + box.size.height / 2 + 5}, false},
        {{311 + 25 + half - 5, 473}, true},    // overlapping its right side
        {{311, 473}, true},
    };
    for (const Release& r : releases) {
        SCOPED_TRACE(testing::Message() << r.at.x << "," << r.at.y);
        Wait_For(Picnic_View::Step_Carpet);
        Pick(view->Tray_Tool);
        ASSERT_TRUE(view->IS_Tool_Hold);
        EXPECT_TRUE(view->Carpet->isVisible()) << "the carpet's place shows while carried";
        Move(r.at);
        Move(r.at);
        Up();
        if (!r.laid) {
            EXPECT_FALSE(view->Carpet->isVisible()) << "a miss hides the place again";
            engine.advance(1.5);
            continue;
        }
        EXPECT_EQ(view->Carpet->getOpacity(), 255);
        engine.advance(1.6);
        EXPECT_EQ(view->Step_CNT, Picnic_View::Step_Design);
        break;
    }
}

TEST_F(PicnicTest, DesignsAreChosenOneAtATimeAndDoneEndsTheStepWithNoChoice) {
    To_Blower();
    Clear_All_Leaves();
    Lay_Carpet();
    Wait_For(Picnic_View::Step_Design);
    Wait_For_Icons();
    engine.advance(1.3);
    // The selected (pulsing) first icon is refused.
    const int taps = Played("Tap_Button.mp3");
    Tap(Centre(view->Carpet_Icon[1]));
    EXPECT_EQ(Played("Tap_Button.mp3"), taps);
    EXPECT_EQ(view->Step_CNT, Picnic_View::Step_Design);
    // Every other icon, tapped on its own, picks its design and nothing else.
    for (int b : {2, 3, 4}) {
        SCOPED_TRACE(b);
        Tap(Centre(view->Carpet_Icon[b]));
        EXPECT_TRUE(Shows(view->Carpet, Level_View::Image_Name("PV_Carpet_%d.png", b)));
        EXPECT_EQ(view->Step_CNT, Picnic_View::Step_Design) << "Done was not hit with the icon";
        engine.advance(1);
    }
    // Done: its own tap ends the step at once.
    Tap(Centre(view->Done_Button));
    EXPECT_EQ(view->Done_Button->getTag(), 1);
    EXPECT_EQ(view->Step_CNT, Picnic_View::Step_Fruits);
}

TEST_F(PicnicTest, DoneWithNoDesignChosenKeepsTheFirst) {
    To_Blower();
    Clear_All_Leaves();
    Lay_Carpet();
    Choose_Design(1);
    EXPECT_EQ(view->Step_CNT, Picnic_View::Step_Fruits);
    EXPECT_TRUE(Shows(view->Carpet, "PV_Carpet_1.png"));
}

// ---- Fruits and toys -------------------------------------------------------------------------

TEST_F(PicnicTest, FruitsFillTheBasketInArrivalOrderAndOnlyTheTenthIsPraised) {
    To_Blower();
    Clear_All_Leaves();
    Lay_Carpet();
    Choose_Design(2);
    Wait_For(Picnic_View::Step_Fruits);
    engine.advance(2.5);  // past the praise cooldown of the design
    // The strip above the basket's middle, 70 wide and 200 high, against the 30x30 fruit centre.
    const Rect b = view->Basket->getBoundingBox();
    struct Drop {
        Vec2 centre;
        bool in;
    };
    const Drop drops[] = {
        {{b.getMidX(), b.getMidY() + 100}, true},
        // (The finger wiggles by 3 units sideways as it carries.)
        {{b.getMidX() + 35 + 15 + 8, b.getMidY() + 100}, false},  // right of the strip
        {{b.getMidX() + 35 + 15 - 8, b.getMidY() + 100}, true},
        {{b.getMidX(), b.getMidY() - 15 - 8}, false},               // below the middle
        {{b.getMidX(), b.getMidY() + 200 + 15 + 8}, false},         // above its top
        {{b.getMidX() - 35 - 15 + 8, b.getMidY() + 190}, true},
    };
    const int order[] = {7, 2, 10, 1, 5, 3, 4, 6, 8, 9};
    int next = 0;
    int praise = 0;
    auto voices = [&] {
        int n = 0;
        for (const auto& e : audio->effects()) n += e.file.rfind("Appriciation_", 0) == 0;
        return n;
    };
    const int before = voices();
    std::vector<int> arrived;
    auto carry = [&](int fruit, Vec2 centre) {
        Pick(view->Plate_Fruit[fruit]);
        EXPECT_TRUE(view->IS_Tool_Hold);
        Drop_At(view->Carry_Sprite, centre, Box_Centre);
        for (int i = 0; i < 200 && !Gate_Idle(); ++i) engine.step();
        engine.advance(0.4);
    };
    for (const Drop& d : drops) {
        SCOPED_TRACE(testing::Message() << d.centre.x << "," << d.centre.y);
        const int fruit = order[next];
        const int count = view->Fruit_Count;
        carry(fruit, d.centre);
        EXPECT_EQ(view->Fruit_Count, count + (d.in ? 1 : 0));
        if (d.in) {
            arrived.push_back(fruit);
            ++next;
        } else {
            EXPECT_TRUE(view->Plate_Fruit[fruit]->isVisible()) << "flew back to the plate";
        }
    }
    while (next < 9) {
        carry(order[next], {b.getMidX(), b.getMidY() + 100});
        arrived.push_back(order[next]);
        ++next;
    }
    EXPECT_EQ(voices(), before) << "no praise for single fruits";
    // Each fruit's burst restarts the 2 s cooldown; once it has run out the tenth is praised.
    engine.advance(2.1);
    carry(order[next], {b.getMidX(), b.getMidY() + 100});
    arrived.push_back(order[next]);
    engine.advance(0.5);
    praise = voices() - before;
    EXPECT_EQ(praise, 1) << "only the tenth fruit is praised";
    for (size_t n = 0; n < arrived.size(); ++n) {
        const Sprite* in = view->Basket_Fruit[n + 1];
        EXPECT_TRUE(in->isVisible());
        EXPECT_TRUE(Shows(in, Level_View::Image_Name("PV_Fruit_%d.png", arrived[n])));
    }
    EXPECT_EQ(view->Step_CNT, Picnic_View::Step_Toys);
}

TEST_F(PicnicTest, ToysRideAtTheirScalesAndAMissHidesTheirPlace) {
    To_Blower();
    Clear_All_Leaves();
    Lay_Carpet();
    Choose_Design(1);
    Fill_Basket();
    Wait_For(Picnic_View::Step_Toys);
    const float carried[] = {0, 0.47f, 0.65f, 0.8f, 0.65f};
    for (int k = 1; k <= Picnic_View::kToys; ++k) {
        SCOPED_TRACE(k);
        for (int i = 0; i < 600 && !(view->Toy_Index == k && Gate_Idle() && view->Tray_Toy->isVisible()); ++i)
            engine.step();
        // A miss first: carried to the top of the screen.
        Pick(view->Tray_Toy);
        ASSERT_TRUE(view->IS_Tool_Hold);
        EXPECT_FLOAT_EQ(view->Carry_Sprite->getScaleX(), carried[k]);
        EXPECT_TRUE(view->Toy[k]->isVisible());
        Move({320, 1000});
        Up();
        EXPECT_FALSE(view->Toy[k]->isVisible());
        for (int i = 0; i < 200 && !Gate_Idle(); ++i) engine.step();
        engine.advance(0.5);
        Pick(view->Tray_Toy);
        ASSERT_TRUE(view->IS_Tool_Hold);
        Drop_At(view->Carry_Sprite, view->Toy[k]->getPosition(), Box_Centre);
        EXPECT_EQ(view->Toy[k]->getOpacity(), 255);
        engine.advance(1.1);
        EXPECT_FLOAT_EQ(view->Toy[k]->getScale(), Picnic_View::kToyScale[k]);
    }
}

// ---- The end -----------------------------------------------------------------------------------

TEST_F(PicnicTest, ThePuppiesWalkInAndTheDuelTakesOverSixSecondsLater) {
    // The runner's seed, so that a recording of this play replays the same storm.
    snug::seedAllRandom(1);
    Start_Recording();
    To_Blower();
    Shot("picnic_after_storm");
    bool blowing = false;
    Clear_All_Leaves([&] {
        if (blowing || view->Leaf_Count < 20) return;
        blowing = true;
        Shot("picnic_blowing");
    });
    engine.advance(0.6);
    Shot("picnic_leaves_cleared");
    Lay_Carpet();
    Wait_For(Picnic_View::Step_Design);
    Wait_For_Icons();
    Shot("picnic_design_panel");
    Choose_Design(3);
    Fill_Basket();
    engine.advance(0.3);
    Shot("picnic_basket_full");
    Set_Toys();
    engine.advance(1.2);
    Shot("picnic_toys_placed");
    // The fourth toy's tray call comes 1.5 s after it is laid: the step driver's last call.
    for (int i = 0; i < 200 && view->Step_CNT != Picnic_View::Step_End; ++i) engine.step();
    ASSERT_EQ(view->Step_CNT, Picnic_View::Step_End);
    engine.advance(2.5);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_NEAR(view->Puppy[i]->getPositionX(), Picnic_View::kWalkInEnd[i].x, 0.01) << "puppy " << i;
        EXPECT_NEAR(view->Puppy[i]->getPositionY(), Picnic_View::kWalkInEnd[i].y, 0.01) << "puppy " << i;
        EXPECT_GT(view->Puppy[i]->getNumberOfRunningActions(), 0) << "its idle chain goes on";
    }
    Shot("picnic_walk_in");
    EXPECT_EQ(Played("View_Done_Particle.mp3"), 0);
    engine.advance(0.8);
    EXPECT_EQ(Played("View_Done_Particle.mp3"), 1) << "View_Done at 3 s, its burst 0.2 s later";
    EXPECT_FALSE(Duel_Running());
    engine.advance(2.6);
    EXPECT_FALSE(Duel_Running());
    engine.advance(1.5);
    EXPECT_TRUE(Duel_Running()) << "replaced 3 s after View_Done, inside a 1 s fade";
    EXPECT_EQ(Selected_Level, 11);
}

TEST_F(PicnicTest, APicnicWithoutOnePuppyPlaysToTheHandOver) {
    skeletonData[3] = nullptr;
    To_Blower();
    EXPECT_TRUE(Logged("puppy 3 has no skeleton data"));
    EXPECT_TRUE(view->Puppy[3]->getSlots().empty());
    EXPECT_EQ(view->Puppy[3]->getNumberOfRunningActions(), 0) << "no idle pick waits on the stand-in";
    Clear_All_Leaves();
    Play_After_Blower();
    for (int i = 0; i < 200 && view->Step_CNT != Picnic_View::Step_End; ++i) engine.step();
    engine.advance(2.5);
    EXPECT_NEAR(view->Puppy[3]->getPositionX(), Picnic_View::kWalkInEnd[3].x, 0.01) << "it walks in all the same";
    engine.advance(4);
    EXPECT_TRUE(Duel_Running());
}

TEST_F(PicnicTest, APicnicWithoutItsHintPointerPlaysToTheHandOver) {
    Hide_Asset("Common_Indication.json");
    To_Blower();
    EXPECT_TRUE(Logged("no hint pointer"));
    Clear_All_Leaves();
    Play_After_Blower();
    engine.advance(8);
    EXPECT_TRUE(Duel_Running());
}
