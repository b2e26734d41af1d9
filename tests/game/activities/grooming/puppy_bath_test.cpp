// The bath played by a finger: every step driven by synthetic touches on the real scene with the
// real content, the counts of accepted moves per step, the puppy's slot trace, the release tests
// that fly back, and the re-pick window after a finished tool.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/progress.h"
#include "engine/skeleton/skeleton_node.h"
#include "engine/texture.h"
#include "game/activities/grooming/Puppy_Bath_View.h"
#include "game/shell/Scene_Catalogue.h"
#include "tests/game/activities/common/activity_fixture.h"

using snug::Rect;
using snug::Vec2;

namespace {

// Working points of the tools, as points of the carried box.
Vec2 Net_Point(const Rect& b) { return {b.getMinX() + 35, b.getMinY() + 42}; }
Vec2 Brush_Point(const Rect& b) { return {b.getMidX(), b.getMinY() + 30}; }
Vec2 Blades_Point(const Rect& b) { return {b.getMinX() + 12, b.getMidY()}; }

Vec2 Mid(const Rect& r) { return r.getCenter(); }

const Rect kPour_Area(200, 740, 150, 150);
const Rect kRub_Area(197, 299, 262, 512);
const Rect kDryer_Area(325, 350, 250, 250);
const Rect kHair_Area(325, 350, 250, 400);
const Rect kSticker_Area(246, 780, 150, 150);
const Rect kSpray_Area(334, 743, 120, 120);

}  // namespace

class BathTest : public ActivityTest {
protected:
    using V = Puppy_Bath_View;

    // The runner's walk through the character screen chooses puppy 1, as the play-through does.
    Puppy_Bath_View* Open(int puppy = 1) {
        SELECT_CHARACTER = puppy;
        Selected_Level = 7;
        engine.runScene(Create_Scene_For_Level(7));
        view = engine.find<Puppy_Bath_View>();
        EXPECT_NE(view, nullptr);
        return view;
    }
    bool Idle() const {
        const snug::Node* nodes[] = {view->Carry_Sprite, view->Tool_Plate, view->Plate_Tool, view->Progress_Back,
                                     view->Shower_Head};
        for (const snug::Node* n : nodes) {
            if (n->getNumberOfRunningActions() > 0) return false;
        }
        return !view->IS_Tool_Hold && !view->Step_Finished;
    }
    void Wait_For_Step(int step, double seconds = 15) {
        const int frames = static_cast<int>(seconds * 60);
        for (int i = 0; i < frames && !(view->Step_CNT == step && Idle()); ++i) engine.step();
        engine.advance(0.1);
        ASSERT_EQ(view->Step_CNT, step);
    }
    // A slot's alpha; on a puppy without the slot, `expected` (the scene skips what is missing).
    float Slot(const char* name, float expected) const {
        const snug::SkeletonSlot* s = view->Puppy_Skeleton->findSlot(name);
        return s ? s->getAlpha() : expected;
    }
    void Pick_Plate_Tool() {
        Pick(view->Plate_Tool);
        ASSERT_TRUE(view->IS_Tool_Hold) << "step " << view->Step_CNT;
    }
    Vec2 On_Layer(const snug::Node* node) const {
        return view->convertToNodeSpace(node->getParent()->convertToWorldSpace(node->getPosition()));
    }
    // Rub the carried tool's work point on the target until the step is met.
    void Rub_Until_Finished(const std::function<Vec2()>& target, const Work_Point& work) {
        ASSERT_TRUE(Rub(view->Carry_Sprite, target, work, [this] { return view->Step_Finished; }))
            << "step " << view->Step_CNT;
        Up();
    }

    int stopAt = -1;
    bool At(int step) {
        Wait_For_Step(step);
        return step == stopAt;
    }

    // Plays from the start; stops once step `stop` is ready for its tool (-1: to the end).
    void Play_Until(int stop) {
        stopAt = stop;
        if (At(V::Step_Net)) return;
        Shot("bath_bugs");
        Pick_Plate_Tool();
        EXPECT_FLOAT_EQ(view->Carry_Sprite->getRotation(), -45);
        EXPECT_TRUE(view->Net_Back->isVisible());
        Rub_Until_Finished(
            [this] {
                snug::Sprite* bug = V::First_Where(view->Bug_Sprite, [](snug::Sprite* b) { return b->isVisible(); });
                return bug ? On_Layer(bug) : finger;
            },
            Net_Point);
        for (int i = 1; i <= 4; ++i) EXPECT_FALSE(view->Bug_Sprite[i]->isVisible());

        if (At(V::Step_Brush)) return;
        Pick_Plate_Tool();
        int hits = 0;
        ASSERT_TRUE(Rub(
            view->Carry_Sprite,
            [&] {
                snug::Sprite* dirt = V::First_Where(view->Dirt_Sprite, [](snug::Sprite* d) { return d->getOpacity() != 0; });
                return dirt ? On_Layer(dirt) : On_Layer(view->Dirt_Sprite[12]);
            },
            Brush_Point,
            [&] {
                int left = 0;
                for (int i = 1; i <= 12; ++i) left += view->Dirt_Sprite[i]->getOpacity();
                hits = (12 * 255 - left) / 15;
                return view->Step_Finished;
            }));
        Up();
        EXPECT_EQ(hits, 204);
        EXPECT_NEAR(view->Progress_Bar->getPercentage(), 100, 0.01);

        if (At(V::Step_Shampoo)) return;
        // Let go outside the pouring area: the bottle flies back and nothing is poured.
        Pick_Plate_Tool();
        Drop_At(view->Carry_Sprite, {560, 300}, Box_Centre);
        EXPECT_EQ(view->Plate_Tool->getOpacity(), 255);
        Wait_For_Step(V::Step_Shampoo);
        Pick_Plate_Tool();
        Drop_At(view->Carry_Sprite, Mid(kPour_Area), Box_Centre);
        EXPECT_EQ(view->Plate_Tool->getOpacity(), 254);
        engine.advance(3);
        Down(Mid(kRub_Area));
        int rubs = 0;
        float at50 = -1;
        ASSERT_TRUE(Rub(view->Carry_Sprite, [] { return Mid(kRub_Area); }, Box_Centre, [&] {
            rubs = view->Foam_Image->getOpacity() / 5;
            if (rubs == 50 && at50 < 0) at50 = Slot("Bubble_Foam", 0.7f);
            return view->Step_Finished;
        }));
        Up();
        EXPECT_EQ(rubs, 51);
        EXPECT_NEAR(at50, 0.7f, 1e-4);
        EXPECT_FLOAT_EQ(Slot("Bubble_Foam", 1), 1.0f);
        Shot("bath_foam");

        if (At(V::Step_Shower)) return;
        Down(Centre(view->Shower_Head));
        int moves = 0;
        for (; moves < 400 && !view->Step_Finished; ++moves) {
            Move(finger + Vec2(moves % 2 ? 4.0f : -4.0f, -1));
            engine.step();
            if (moves == 150) Shot("bath_drops");
        }
        EXPECT_EQ(moves, 255);
        for (int i = 1; i <= 12; ++i) EXPECT_EQ(view->Drop_Sprite[i]->getOpacity(), 255);
        EXPECT_FLOAT_EQ(Slot("Bubble_Foam", 0), 0.0f);
        Up();

        if (At(V::Step_Dryer)) return;
        Pick_Plate_Tool();
        Rub_Until_Finished([] { return Mid(kDryer_Area); }, Box_Centre);
        EXPECT_EQ(view->Drop_CNT, 1);
        for (int i = 1; i <= 12; ++i) EXPECT_EQ(view->Drop_Sprite[i]->getOpacity(), 0);

        if (At(V::Step_Scissors)) return;
        Pick_Plate_Tool();
        for (int tuft = 4; tuft >= 1; --tuft) {
            Rub(view->Carry_Sprite, [&] { return On_Layer(view->Hair_Zone[tuft]); }, Blades_Point,
                [&] { return view->Hair_Zone[tuft]->getTag() == 1; });
        }
        Up();
        EXPECT_EQ(view->Cut_CNT, 4);
        engine.advance(0.6);
        for (int tuft = 1; tuft <= 4; ++tuft) EXPECT_NEAR(Slot(V::kTuftSlots[tuft], 0), 0, 1e-4) << tuft;
        for (int tuft = 1; tuft <= 4; ++tuft) EXPECT_NEAR(view->Hair_Alpha[tuft], 0, 1e-4) << tuft;

        if (At(V::Step_Trimmer)) return;
        Pick_Plate_Tool();
        Rub_Until_Finished([] { return Mid(kHair_Area); }, Box_Centre);
        EXPECT_NEAR(Slot("Trimmer_Hair", 0), 0, 1e-4);
        EXPECT_NEAR(view->Hair_Alpha[8], 0, 1e-4);  // 20 moves of 0.05

        if (At(V::Step_Comb)) return;
        Pick_Plate_Tool();
        Rub_Until_Finished([] { return Mid(kHair_Area); }, Box_Centre);

        if (At(V::Step_Sticker)) return;
        Pick_Plate_Tool();
        Drop_At(view->Carry_Sprite, Mid(kSticker_Area), Box_Centre);
        EXPECT_EQ(view->Sticker_Sprite->getOpacity(), 255);

        if (At(V::Step_Spray)) return;
        Pick_Plate_Tool();
        Drop_At(view->Carry_Sprite, Mid(kSpray_Area), Box_Centre);
        EXPECT_EQ(view->Sticker_Sprite->getOpacity(), 254);
        engine.advance(1.2);
        EXPECT_NEAR(Slot("Sticker", 1), 1, 1e-4);
        EXPECT_NEAR(view->Sticker_Alpha, 1, 1e-4);
        Shot("bath_sticker");

        if (At(V::Step_Peel)) return;
        Tap(On_Layer(view->Sticker_Sprite));
        EXPECT_EQ(view->Step_CNT, V::Step_Done);
        engine.advance(1.9);
        EXPECT_TRUE(view->Is_Pending(Level_View::Key_View_Done));
        engine.advance(0.2);
        EXPECT_FALSE(view->Is_Pending(Level_View::Key_View_Done));
        engine.advance(3);
        EXPECT_EQ(LC_Open, 1);
        EXPECT_TRUE(PopupOpen);
        EXPECT_EQ(engine.trace().count("missing"), 0u);
        Shot("bath_level_complete");
    }

    Puppy_Bath_View* view = nullptr;
};

TEST_F(BathTest, PlaysFromTheBugsToTheLevelCompletePopup) {
    Open();
    Start_Recording();
    Play_Until(-1);
}

// Every picture a step swaps in (the plate's tools, the tools in hand, their animation frames) is
// read with the scene, so it is decoded ahead and no frame of the play waits for a file: the play
// through to the popup reads no image the scene did not read while it was built.
TEST_F(BathTest, ThePlayReadsNoImageTheSceneDidNotReadWhenBuilt) {
    Open();
    const size_t built = snug::TextureCache::instance().size();
    Play_Until(-1);
    EXPECT_EQ(snug::TextureCache::instance().size(), built);
}

// A puppy whose skeleton has none of the slots the bath drives still plays every step to its end.
TEST_F(BathTest, APuppyWithoutTheCareSlotsStillPlaysToTheEnd) {
    const auto kept = skeletonData[1];
    skeletonData[1] = snug::SkeletonData::empty();
    Open();
    Play_Until(-1);
    EXPECT_NEAR(view->Sticker_Alpha, 1, 1e-4);
    skeletonData[1] = kept;
}

// A finished tool flies back to the plate and shows there before the plate takes it away: from
// then until the next step starts, a touch on it picks nothing, and the next step begins empty.
TEST_F(BathTest, AFinishedToolCannotBePickedAgainBeforeTheNextStep) {
    struct Row {
        int step;
        Rect area;
    };
    const Row rows[] = {{V::Step_Dryer, kDryer_Area}, {V::Step_Comb, kHair_Area}};
    for (const Row& row : rows) {
        Open();
        Play_Until(row.step);
        Pick_Plate_Tool();
        Rub_Until_Finished([&] { return Mid(row.area); }, Box_Centre);
        ASSERT_TRUE(view->Step_Finished);
        const uint64_t finished = engine.frame();  // the finish was at most two frames ago
        // One frame after the tool is back on the plate.
        for (int i = 0; i < 60 && !view->Plate_Tool->isVisible(); ++i) engine.step();
        engine.step();
        ASSERT_TRUE(view->Plate_Tool->isVisible());
        Pick(view->Plate_Tool);
        EXPECT_FALSE(view->IS_Tool_Hold) << "step " << row.step;
        Up();
        // Just before the second is up.
        while (engine.frame() < finished + 55) engine.step();
        ASSERT_EQ(view->Step_CNT, row.step);
        Pick(view->Plate_Tool);
        EXPECT_FALSE(view->IS_Tool_Hold) << "step " << row.step;
        Up();
        engine.advance(0.2);
        EXPECT_EQ(view->Step_CNT, row.step + 1);
        EXPECT_FALSE(view->IS_Tool_Hold);
    }
}

// A sticker or a spray let go off its area flies back to the plate and the step stays.
TEST_F(BathTest, AStickerOrSprayLetGoOffItsAreaFliesBack) {
    struct Row {
        int step;
        Rect area;
    };
    const Row rows[] = {{V::Step_Sticker, kSticker_Area}, {V::Step_Spray, kSpray_Area}};
    for (const Row& row : rows) {
        Open();
        Play_Until(row.step);
        const int opacity = view->Sticker_Sprite->getOpacity();
        Pick_Plate_Tool();
        Drop_At(view->Carry_Sprite, {560, 300}, Box_Centre);
        EXPECT_FALSE(view->IS_Tool_Hold);
        engine.advance(2);
        EXPECT_EQ(view->Step_CNT, row.step);
        EXPECT_EQ(view->Sticker_Sprite->getOpacity(), opacity);
        // Picked again, it works.
        Wait_For_Step(row.step);
        Pick_Plate_Tool();
        Drop_At(view->Carry_Sprite, Mid(row.area), Box_Centre);
        EXPECT_TRUE(view->Step_Finished) << "step " << row.step;
    }
}

// The shower head is dragged down no lower than 650 units and goes home when it is let go.
TEST_F(BathTest, TheShowerHeadStopsAt650AndGoesHomeWhenLetGo) {
    Open();
    Play_Until(V::Step_Shower);
    Down(Centre(view->Shower_Head));
    for (int i = 0; i < 10; ++i) Move(finger + Vec2(0, -200));
    EXPECT_FLOAT_EQ(view->Shower_Head->getPositionY(), Max_Gap_HEIGHT + 650);
    Up();
    engine.advance(0.3);
    EXPECT_EQ(view->Shower_Head->getPosition(), Vec2(322.56f, 958.02f));
    EXPECT_FALSE(view->Shower_On);
}

// The sticker sits, and the spray is carried, at other places on puppy 1 than on puppies 2 to 4.
TEST_F(BathTest, TheStickerAndSprayTargetsDependOnThePuppy) {
    struct Row {
        int puppy;
        Vec2 sticker;
        Vec2 spray;
    };
    const Row rows[] = {{1, {82.1f, 612.63f}, {310, 550}},
                        {2, {-32.63f, 650.52f}, {230, 600}},
                        {3, {-32.63f, 650.52f}, {230, 600}},
                        {4, {-32.63f, 650.52f}, {230, 600}}};
    for (const Row& row : rows) {
        Open(row.puppy);
        EXPECT_EQ(view->Sticker_Sprite->getPosition(), row.sticker) << row.puppy;
        EXPECT_EQ(V::Spray_Place(row.puppy), row.spray) << row.puppy;
    }
}

// The dog barks as the scene opens and then at most once in 7 s while it idles.
TEST_F(BathTest, TheDogSoundsAtMostOnceInSevenSeconds) {
    Open();
    auto barks = [this] { return Played("DogSound_1.mp3") + Played("DogSound_2.mp3") + Played("DogSound_3.mp3"); };
    engine.step();
    EXPECT_EQ(barks(), 1);
    std::vector<double> at;
    int heard = barks();
    for (int frame = 0; frame < 30 * 60; ++frame) {
        engine.step();
        if (barks() > heard) {
            heard = barks();
            at.push_back(frame * engine.dt());
        }
    }
    ASSERT_GE(at.size(), 2u);
    EXPECT_GE(at[0], 7 - 1e-3);
    for (size_t i = 1; i < at.size(); ++i) EXPECT_GE(at[i] - at[i - 1], 7 - 1e-3);
}
