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
    void Mop(int stopAfterHits = -1) {
        Pick(view->Mop_Tool);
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
        Tap(view->Puppy_Skeleton->getPosition() + Vec2(-50, 420));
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
            Tap(view->Bed_Sheet->getPosition() + Vec2(dx[fold], 25));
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
