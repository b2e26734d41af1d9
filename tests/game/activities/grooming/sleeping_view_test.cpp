// The bedtime played by a finger: every step driven by synthetic touches on the real scene with
// the real content, the hit counts of the mop and the freshener, the drop rectangles, the bed and
// blanket taps, and a mosquito that cannot be caught twice while it falls.
#include <gtest/gtest.h>

#include "engine/action.h"
#include "engine/director.h"
#include "engine/event.h"
#include "engine/particle.h"
#include "engine/progress.h"
#include "engine/random.h"
#include "engine/skeleton/skeleton_node.h"
#include "game/activities/grooming/Sleeping_View.h"
#include "game/shell/Scene_Catalogue.h"
#include "tests/game/activities/common/activity_fixture.h"

using snug::Rect;
using snug::Vec2;

namespace {

Vec2 Mid(const Rect& r) { return r.getCenter(); }
// The rake's and the pan's 50 x 100 end at the carried box's lower left corner.
Vec2 Rake_Point(const Rect& b) { return {b.getMinX() + 25, b.getMinY() + 50}; }
// The mop's 100 x 50 end, 25 units in from that corner.
Vec2 Mop_Point(const Rect& b) { return {b.getMinX() + 75, b.getMinY() + 50}; }

}  // namespace

class SleepingTest : public ActivityTest {
protected:
    using S = Sleeping_View;

    Sleeping_View* Open() {
        Selected_Level = 8;
        engine.runScene(Create_Scene_For_Level(8));
        view = engine.find<Sleeping_View>();
        EXPECT_NE(view, nullptr);
        return view;
    }
    bool Input_On() const { return snug::Director::getInstance()->getEventDispatcher()->isEnabled(); }
    bool Idle() const {
        return view->Carry_Sprite->getNumberOfRunningActions() == 0 &&
               view->Progress_Back->getNumberOfRunningActions() == 0 && !view->IS_Tool_Hold;
    }
    // Wait until the step is `step`, its hint has come and nothing moves (at most `seconds`).
    void Wait_For_Step(int step, double seconds = 15) {
        const int frames = static_cast<int>(seconds * 60);
        for (int i = 0; i < frames; ++i) {
            if (view->Step_CNT == step && Idle() && !view->Is_Pending(Level_View::Key_Tool_Indication) &&
                !view->Is_Pending(Level_View::Key_Tap_Indication) &&
                !view->Is_Pending(Level_View::Key_Tool_Entry_Exit) && Input_On())
                break;
            engine.step();
        }
        engine.advance(0.3);
        ASSERT_EQ(view->Step_CNT, step);
    }
    void Settle() {
        for (int i = 0; i < 300 && !Idle(); ++i) engine.step();
    }
    bool Looping(const std::string& file) const {
        for (const auto& e : audio->loopsPlaying()) {
            if (e.file == file) return true;
        }
        return false;
    }
    // The bed hint's arrow hangs down from the puppy + (-50, 420); its tip, 170 pixels of arrow at
    // Item_Scale further down, is where a child taps.
    Vec2 Bed_Hint_Tip() const { return view->Puppy_Skeleton->getPosition() + Vec2(-50, 420 - 170 * Item_Scale); }
    bool Released() const { return !view->IS_Tool_Hold; }

    int stopAt = -2;
    bool At(int step, double seconds = 15) {
        Wait_For_Step(step, seconds);
        return step == stopAt;
    }

    void Trash() {
        for (int n = 1; n <= 8; ++n) {
            Pick(view->Floor_Trash[n]);
            ASSERT_TRUE(view->IS_Tool_Hold) << "trash " << n;
            Drop_At(view->Carry_Sprite, Mid(Rect(20, 200, 230, 100)), Box_Centre);
            engine.advance(1.1);
            Settle();
        }
        EXPECT_EQ(view->Trash_CNT, 8);
    }
    void Rake() {
        Pick(view->Leaf_Tool);
        ASSERT_TRUE(view->IS_Tool_Hold);
        for (int n = 1; n <= 4; ++n) {
            if (view->Poo_Sprite[n]->getTag() == 1) continue;
            const int before = [&] {
                int k = 0;
                for (int i = 1; i <= 4; ++i) k += view->Poo_Sprite[i]->getTag() == 1;
                return k;
            }();
            ASSERT_TRUE(Rub(view->Carry_Sprite, [&] { return view->Poo_Sprite[n]->getPosition(); }, Rake_Point,
                            [&] { return view->Poo_Sprite[n]->getTag() == 1; }))
                << "heap " << n;
            int after = 0;
            for (int i = 1; i <= 4; ++i) after += view->Poo_Sprite[i]->getTag() == 1;
            EXPECT_EQ(after, before + 1) << "one heap per move";
        }
        Up();
        EXPECT_FALSE(view->IS_Tool_Hold);
    }
    // Rubs the stains in turn until the mop is put back or `stopAfterHits` hits are in.
    void Mop(int stopAfterHits = -1, bool pick = true) {
        if (pick) Pick(view->Mop_Tool);
        ASSERT_TRUE(view->IS_Tool_Hold);
        int stain = 1;
        Rub(view->Carry_Sprite,
            [&] {
                while (stain < 3 && view->Water_Stain[stain]->getTag() == 1) ++stain;
                return view->Water_Stain[stain]->getPosition();
            },
            Mop_Point, [&] { return Released() || (stopAfterHits >= 0 && Hits() >= stopAfterHits); }, 2000);
    }
    int Hits() const {
        int h = 0;
        for (int n = 1; n <= 3; ++n) h += (255 - view->Water_Stain[n]->getOpacity()) / 5;
        return h;
    }

    void Play_Until(int stop) {
        stopAt = stop;
        if (At(S::Step_Trash)) return;
        Shot("bedtime_untidy_room");
        Trash();

        if (At(S::Step_Rake)) return;
        Rake();

        if (At(S::Step_Pan)) return;
        Pick(view->Leaf_Pan);
        Drop_At(view->Carry_Sprite, view->Poo_Sprite[1]->getPosition(), Rake_Point);
        EXPECT_EQ(view->Poo_Sprite[1]->getTag(), 2);

        if (At(S::Step_Empty_Pan)) return;
        EXPECT_EQ(view->Leaf_Pan->getPosition(), Vec2(455, 665));
        Pick(view->Leaf_Pan);
        Drop_At(view->Carry_Sprite, Mid(Rect(20, 230, 200, 70)), Box_Centre);

        if (At(S::Step_Mop)) return;
        Mop();
        Up();

        if (At(S::Step_Freshener)) return;
        Pick(view->Freshener_Tool);
        ASSERT_TRUE(Rub(view->Carry_Sprite, [&] { return view->Fresh_Bg->getPosition(); }, Box_Centre,
                        [&] { return Released(); }));
        Up();
        EXPECT_EQ(view->Fresh_Bg->getOpacity(), 0);

        if (At(S::Step_Furniture)) return;
        for (int n = 1; n <= 5; ++n) {
            Pick(view->Thumb_Part[n]);
            ASSERT_TRUE(view->IS_Tool_Hold) << "piece " << n;
            Drop_At(view->Carry_Sprite, view->Set_Part[n]->getPosition(), Box_Centre);
            EXPECT_EQ(view->Set_Part[n]->getTag(), 1) << "piece " << n;
            engine.advance(1.1);
            Settle();
        }

        if (At(S::Step_Sheet)) return;
        Shot("bedtime_furniture_in_place");
        Pick(view->Sheet_Tool);
        Drop_At(view->Carry_Sprite, Vec2(500, 390), Box_Centre);
        EXPECT_EQ(view->Bed_Sheet->getTag(), 1);

        if (At(S::Step_Bed_Tap)) return;
        EXPECT_EQ(view->Puppy_Skeleton->getPosition(), Vec2(420, -20));
        EXPECT_TRUE(view->Tap_Area->getBoundingBox().containsPoint(Bed_Hint_Tip()));
        Tap(Bed_Hint_Tip());
        engine.advance(0.6);
        // Between the bed's back and the sheet.
        EXPECT_EQ(view->Puppy_Skeleton->getLocalZOrder(), 2);
        EXPECT_EQ(view->Bed_Sheet->getLocalZOrder(), 3);

        if (At(S::Step_Mosquitoes)) return;
        engine.advance(0.5);
        Shot("bedtime_puppy_in_bed");
        for (int n = 1; n <= 4; ++n) {
            Tap(view->Mosquito_Sprite[n]->getPosition());
            EXPECT_EQ(view->Mosquito_CNT, n);
            EXPECT_EQ(view->Tap_Area->getNumberOfRunningActions() > 0, n < 4) << "the buzz after catch " << n;
            engine.advance(0.3);
        }

        if (At(S::Step_Fold_1)) return;
        for (int fold = 0; fold < 3; ++fold) {
            static const float dx[] = {-25, -65, -120};
            const Vec2 hint = view->Bed_Sheet->getPosition() + Vec2(dx[fold], 25);
            EXPECT_TRUE(view->Tap_Area->getBoundingBox().containsPoint(hint)) << "fold " << fold;
            Tap(hint);
            EXPECT_EQ(view->Step_CNT, S::Step_Fold_2 + fold);
            engine.advance(0.3);
        }
        EXPECT_EQ(view->Tap_Area->getPosition(), Vec2(S::Far_Away, S::Far_Away));

        if (At(S::Step_Radio)) return;
        Tap(view->Radio_Sprite);

        if (At(S::Step_Lamp)) return;
        Tap(view->Lamp_Sprite_1);
        EXPECT_TRUE(view->Lamp_Sprite_3->isVisible());
        engine.advance(2.1);
        EXPECT_EQ(view->Step_CNT, S::Step_Done);
        Shot("bedtime_night");
        // View_Done 3 s after the lamp step's driver; the panel opens its popup 2 s later.
        engine.advance(2.8);
        EXPECT_TRUE(view->Is_Pending(Level_View::Key_View_Done));
        engine.advance(0.3);
        EXPECT_FALSE(view->Is_Pending(Level_View::Key_View_Done));
        engine.advance(2.2);
        EXPECT_EQ(LC_Open, 1);
        EXPECT_TRUE(PopupOpen);
        EXPECT_TRUE(Looping("Radio.mp3"));
        EXPECT_EQ(engine.trace().count("missing"), 0u);
        Shot("bedtime_level_complete");
    }

    Sleeping_View* view = nullptr;
};

TEST_F(SleepingTest, PlaysFromTheTrashToTheLevelCompletePopup) {
    Open();
    Start_Recording();
    Play_Until(-2);
}

// A second tap on a mosquito that is still falling counts nothing: step 10 comes only once all
// four are caught, and then none is left flying.
TEST_F(SleepingTest, AFallingMosquitoIsNotCaughtTwice) {
    Open();
    Play_Until(S::Step_Mosquitoes);
    snug::Sprite* first = view->Mosquito_Sprite[1];
    const Vec2 at = first->getPosition();
    Tap(at);
    EXPECT_EQ(view->Mosquito_CNT, 1);
    engine.advance(0.3);  // input is back, the mosquito still falls
    ASSERT_TRUE(first->isVisible());
    Tap(first->getPosition());
    EXPECT_EQ(view->Mosquito_CNT, 1);
    for (int n = 2; n <= 4; ++n) {
        engine.advance(0.3);
        Tap(view->Mosquito_Sprite[n]->getPosition());
        EXPECT_EQ(view->Mosquito_CNT, n);
    }
    Wait_For_Step(S::Step_Fold_1);
    for (int n = 1; n <= 4; ++n) {
        EXPECT_FALSE(view->Mosquito_Sprite[n]->isVisible()) << n;
        EXPECT_EQ(view->Mosquito_Sprite[n]->getNumberOfRunningActions(), 0) << n;
    }
}

// The mop takes 51 hits a stain, and the step ends on the move after the bar's last increment.
TEST_F(SleepingTest, TheMopTakes153HitsAndTheFreshener51) {
    Open();
    Play_Until(S::Step_Mop);
    Mop(152);
    EXPECT_EQ(Hits(), 152);
    engine.advance(0.1);
    EXPECT_NEAR(view->Progress_Bar->getPercentage(), 98.952f, 0.001f);
    EXPECT_TRUE(view->IS_Tool_Hold);
    Mop(153, false);
    EXPECT_EQ(Hits(), 153);
    EXPECT_TRUE(view->IS_Tool_Hold);
    engine.advance(0.1);
    EXPECT_NEAR(view->Progress_Bar->getPercentage(), 99.603f, 0.001f);
    Move(finger + Vec2(2, 0));
    EXPECT_FALSE(view->IS_Tool_Hold);
    EXPECT_TRUE(view->Step_Finished);
    Up();

    Wait_For_Step(S::Step_Freshener);
    Pick(view->Freshener_Tool);
    ASSERT_TRUE(Rub(view->Carry_Sprite, [&] { return view->Fresh_Bg->getPosition(); }, Box_Centre,
                    [&] { return Released(); }));
    Up();
    EXPECT_EQ(view->Fresh_Bg->getOpacity(), 0);
    engine.advance(0.1);
    EXPECT_NEAR(view->Progress_Bar->getPercentage(), 99.96f, 0.001f);
}

// The carried trash counts when its box touches the bin rectangle (20, 200, 230, 100), edges
// included; just outside it flies back and its hint returns after 0.2 s.
TEST_F(SleepingTest, TrashCountsOnEveryEdgeOfTheBinRectangle) {
    struct Row {
        const char* edge;
        std::function<Vec2(const Rect& box)> centre;  // where the carried box's centre goes
        bool counts;
    };
    const Rect bin(20, 200, 230, 100);
    const Row rows[] = {
        {"left", [&](const Rect& b) { return Vec2(bin.getMinX() - b.size.width / 2, 250); }, true},
        {"right", [&](const Rect& b) { return Vec2(bin.getMaxX() + b.size.width / 2, 250); }, true},
        {"bottom", [&](const Rect& b) { return Vec2(135, bin.getMinY() - b.size.height / 2); }, true},
        {"top", [&](const Rect& b) { return Vec2(135, bin.getMaxY() + b.size.height / 2); }, true},
        {"left, outside", [&](const Rect& b) { return Vec2(bin.getMinX() - b.size.width / 2 - 1, 250); }, false},
        {"top, outside", [&](const Rect& b) { return Vec2(135, bin.getMaxY() + b.size.height / 2 + 1); }, false},
    };
    for (const Row& row : rows) {
        Open();
        Play_Until(S::Step_Trash);
        Pick(view->Floor_Trash[1]);
        ASSERT_TRUE(view->IS_Tool_Hold);
        // Place the box on the edge, then let go where the finger is. The box comes out of the
        // sprite's position, anchor and scale in single precision: the touching cases sit a
        // thousandth of a unit inside so that its rounding cannot take them out.
        const Rect box = view->Carry_Sprite->getBoundingBox();
        const Vec2 centre = row.centre(box);
        const Vec2 inward = row.counts ? (Vec2(135, 250) - centre).getNormalized() * 0.001f : Vec2(0, 0);
        view->Carry_Sprite->setPosition(view->Carry_Sprite->getPosition() + centre + inward - box.getCenter());
        engine.touchUp(finger);
        EXPECT_EQ(view->Trash_CNT, row.counts ? 1 : 0) << row.edge;
        EXPECT_EQ(view->Bin_Trash[1]->getTag(), row.counts ? 1 : -1) << row.edge;
        if (!row.counts) {
            EXPECT_TRUE(view->Is_Pending(Level_View::Key_Tool_Indication)) << row.edge;
            engine.advance(0.25);
            EXPECT_FALSE(view->Is_Pending(Level_View::Key_Tool_Indication)) << row.edge;
        }
    }
}

// After the bed tap the puppy lies between the bed's back and the sheet and sleeps: "Sleeping_1"
// once, then "Sleeping_2" looping. The blanket's three taps reach step 13 by themselves.
TEST_F(SleepingTest, ThePuppySleepsBetweenTheBedAndTheSheet) {
    Open();
    Play_Until(S::Step_Bed_Tap);
    Tap(Bed_Hint_Tip());
    EXPECT_FALSE(Input_On());
    engine.advance(1.6);
    EXPECT_EQ(view->Puppy_Skeleton->getLocalZOrder(), 2);
    EXPECT_EQ(view->Bed_Back->getLocalZOrder(), 0);
    EXPECT_EQ(view->Bed_Sheet->getLocalZOrder(), 3);
    const auto* track = view->Puppy_Skeleton->getCurrent(0);
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->getName(), "Sleeping_1");
    EXPECT_FALSE(track->getLoop());
    engine.advance(1.6);
    track = view->Puppy_Skeleton->getCurrent(0);
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->getName(), "Sleeping_2");
    EXPECT_TRUE(track->getLoop());
}

// The tools come in from beyond the screen edges by a distance that grows with the edge gap, and
// always end 500 units further in; the carried sprite leaves by 640 plus the gap.
TEST_F(SleepingTest, ToolsEnd500UnitsInAtAnyEdgeGap) {
    for (const float gap : {0.0f, 106.0f}) {
        Max_Gap_WIDTH = gap;
        Open();
        Play_Until(S::Step_Rake);
        EXPECT_EQ(view->Leaf_Tool->getPosition(), Vec2(560 + gap, 270)) << gap;
        // The rake's change: the dustpan comes in from the right.
        view->Step_CNT = S::Step_Pan;
        const Vec2 carried = view->Carry_Sprite->getPosition();
        view->Commom_Tool_Done(view->Leaf_Tool, view->Leaf_Pan);
        engine.advance(3.1);
        EXPECT_EQ(view->Leaf_Pan->getPosition(), Vec2(560 + gap, 130)) << gap;
        EXPECT_EQ(view->Leaf_Tool->getPosition(), Vec2(1060 + gap, 270)) << gap;
        EXPECT_FALSE(view->Leaf_Tool->isVisible());
        EXPECT_NEAR(view->Carry_Sprite->getPosition().x, carried.x - 640 - gap, 0.01f) << gap;
        // Every other change goes left: the mop and the freshener come in from the left.
        view->Step_CNT = S::Step_Mop;
        view->Commom_Tool_Done(view->Bin_Back, view->Mop_Tool);
        engine.advance(3.1);
        EXPECT_EQ(view->Mop_Tool->getPosition(), Vec2(100 - gap, 210)) << gap;
        EXPECT_EQ(view->Bin_Back->getPosition(), Vec2(-370, 155)) << gap;
        view->Commom_Tool_Done(view->Mop_Tool, view->Freshener_Tool);
        engine.advance(3.1);
        EXPECT_EQ(view->Freshener_Tool->getPosition(), Vec2(100 - gap, 175)) << gap;
    }
}
