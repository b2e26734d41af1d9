// The fence repair played by a finger on the real scene with the real content: the broken pieces,
// the boards, the screws and the hammer, each drop test's hits and misses, and the pop.
#include <gtest/gtest.h>

#include "engine/texture.h"
#include "game/activities/home/Fence_View.h"
#include "game/panel/Setting_Panel.h"
#include "tests/game/activities/home/yard_games_fixture.h"

using snug::Rect;
using snug::Vec2;

class FenceTest : public YardGameTest {
protected:
    Fence_View* Open() {
        view = Push_Sub_Game<Fence_View>();
        return view;
    }
    // Until the step's tool has come in and its hint has switched input on.
    void Wait_For_Tools(int step) {
        ASSERT_TRUE(engine.runUntil(
            [&] {
                return view->Step_CNT == step && !view->Is_Pending(Level_View::Key_Tool_Indication) && Input_On() &&
                       view->Carry_Sprite->getNumberOfRunningActions() == 0 && !view->IS_Tool_Hold;
            },
            5));
        engine.step();
    }
    void Tap_Pieces() {
        for (int k = 1; k <= 4; ++k) {
            ASSERT_TRUE(engine.runUntil([&] { return Input_On(); }, 1));
            Tap(view->Broken_Piece[k]);
        }
    }
    // Picks `tool` and lets go with the carried box's centre at `at` (layer space = world here).
    void Carry_To(snug::Sprite* tool, Vec2 at) {
        Pick(tool);
        ASSERT_TRUE(view->IS_Tool_Hold);
        Drop_At(view->Carry_Sprite, at, Box_Centre);
    }
    void Place_Boards() {
        for (int k = 1; k <= 2; ++k) {
            Wait_For_Tools(Fence_View::Step_Boards);
            Carry_To(view->Board_Tool[k], Centre(view->New_Board[k]));
            ASSERT_EQ(view->New_Board[k]->getTag(), 1);
        }
    }
    // Screw k goes over hole 5 - k.
    void Set_Screws() {
        for (int k = 1; k <= 4; ++k) {
            Wait_For_Tools(Fence_View::Step_Screws);
            Carry_To(view->Screw_Tool[k], view->Screw_Slot[5 - k]->getPosition());
            ASSERT_EQ(view->Screw_Slot[5 - k]->getTag(), 1);
        }
    }
    // The hammer dropped so that its box's lower left lies just above the slot's top left corner.
    Vec2 Over_Band(int slot, float dx = 0) const {
        const Rect s = view->Screw_Slot[slot]->getBoundingBox();
        const Rect box = Hammer_Box();
        return Vec2(s.getMinX() + dx + box.size.width / 2, s.getMaxY() + 10 + box.size.height / 2);
    }
    Rect Hammer_Box() const {
        snug::Texture* t = snug::TextureCache::instance().load("PGFV_Hammer.png");
        const float w = t->width() * Item_Scale, h = t->height() * Item_Scale;
        return Rect(0, 0, w, h);
    }
    void Hammer_At(Vec2 at) {
        Wait_For_Tools(Fence_View::Step_Hammer);
        Carry_To(view->Hammer, at);
    }
    Fence_View* view = nullptr;
};

TEST_F(FenceTest, PlaysEveryStepToThePopWithInputLeftOff) {
    Open();
    ASSERT_EQ(view->Step_CNT, Fence_View::Step_Pieces);
    Shot("fence_start");
    Tap_Pieces();
    EXPECT_EQ(view->Piece_Count, 4);
    Wait_For_Tools(Fence_View::Step_Boards);
    engine.advance(0.3);
    Shot("fence_tray");
    Place_Boards();
    Shot("fence_boards");
    EXPECT_EQ(view->Board_Count, 2);
    EXPECT_EQ(view->Board_Tool[1]->getOpacity(), 0);
    Set_Screws();
    EXPECT_EQ(view->Screw_Count, 4);
    Wait_For_Tools(Fence_View::Step_Hammer);
    engine.advance(0.3);
    Shot("fence_hammer");
    for (int k = 1; k <= 4; ++k) {
        Hammer_At(Over_Band(k));
        EXPECT_EQ(view->Screw_Slot[k]->getTag(), 2) << k;
    }
    EXPECT_EQ(view->Hammer_Count, 4);
    Shot("fence_knock");
    engine.advance(1.05);
    EXPECT_EQ(Played("Hammer.mp3"), 12) << "three knocks a screw";
    EXPECT_EQ(view->Step_CNT, Fence_View::Step_End);
    EXPECT_FALSE(Input_On());
    EXPECT_TRUE(view->Is_Pending(Level_View::Key_View_Done));
    engine.advance(1.0);  // View_Done
    EXPECT_FALSE(view->STN->Setting_Btn->isVisible());
    EXPECT_EQ(Depth(), 2u);
    engine.advance(1.9);
    EXPECT_NE(engine.find<Fence_View>(), nullptr);
    engine.advance(0.2);
    EXPECT_EQ(engine.find<Fence_View>(), nullptr) << "popped 2 s after View_Done";
    EXPECT_EQ(Depth(), 1u);
    EXPECT_FALSE(Input_On()) << "the yard switches input on with its next hint";
    EXPECT_EQ(engine.trace().count("missing"), 0u);
}

TEST_F(FenceTest, ASecondTapOnAFallingPieceCountsOnce) {
    Open();
    snug::Sprite* piece = view->Broken_Piece[2];
    const Vec2 at = Centre(piece);
    Tap(at);
    EXPECT_EQ(view->Piece_Count, 1);
    engine.advance(0.15);  // input is back, the piece still turns near where it was
    ASSERT_TRUE(Input_On());
    ASSERT_TRUE(piece->isVisible());
    Tap(Centre(piece));
    EXPECT_EQ(view->Piece_Count, 1);
    for (int k : {1, 3}) {
        engine.advance(0.15);
        Tap(view->Broken_Piece[k]);
    }
    EXPECT_EQ(view->Piece_Count, 3);
    EXPECT_EQ(view->Step_CNT, Fence_View::Step_Pieces) << "a piece is still on the fence";
    engine.advance(0.15);
    Tap(view->Broken_Piece[4]);
    EXPECT_EQ(view->Piece_Count, 4);
    EXPECT_FALSE(Input_On());
    // The tap's own 0.1 s lock still ends on time, but the step is over: nothing more counts.
    engine.advance(0.15);
    EXPECT_TRUE(Input_On());
    Tap(Centre(view->Broken_Piece[4]));
    EXPECT_EQ(view->Piece_Count, 4);
    engine.advance(0.9);
    EXPECT_EQ(view->Step_CNT, Fence_View::Step_Boards);
}

TEST_F(FenceTest, EachBoardHasItsOwnPlace) {
    Open();
    Tap_Pieces();
    Wait_For_Tools(Fence_View::Step_Boards);
    Carry_To(view->Board_Tool[1], Centre(view->New_Board[2]));
    EXPECT_EQ(view->New_Board[2]->getTag(), -1);
    EXPECT_EQ(view->Board_Count, 0);
    EXPECT_FALSE(view->New_Board[1]->isVisible()) << "the target stops blinking on the fly-back";
    Wait_For_Tools(Fence_View::Step_Boards);
    EXPECT_TRUE(view->Board_Tool[1]->isVisible());
    EXPECT_EQ(view->Board_Tool[1]->getOpacity(), 255);
    Carry_To(view->Board_Tool[1], Centre(view->New_Board[1]));
    EXPECT_EQ(view->New_Board[1]->getTag(), 1);
    EXPECT_EQ(view->Board_Count, 1);
}

TEST_F(FenceTest, AScrewGoesToTheFirstFreeHoleItsBoxMeetsElseFliesBack) {
    Open();
    Tap_Pieces();
    Place_Boards();
    // Holes 2 and 4 lie 90 apart, one above the other: a screw between them meets both.
    const Vec2 between = (view->Screw_Slot[2]->getPosition() + view->Screw_Slot[4]->getPosition()) * 0.5f;
    Wait_For_Tools(Fence_View::Step_Screws);
    Carry_To(view->Screw_Tool[1], between);
    EXPECT_EQ(view->Screw_Slot[2]->getTag(), 1) << "the lower-numbered hole first";
    EXPECT_EQ(view->Screw_Slot[4]->getTag(), -1);
    Wait_For_Tools(Fence_View::Step_Screws);
    Carry_To(view->Screw_Tool[2], between);
    EXPECT_EQ(view->Screw_Slot[4]->getTag(), 1) << "hole 2 is taken: the next one it meets";
    // Over a filled hole alone, it meets no free one and flies back.
    Wait_For_Tools(Fence_View::Step_Screws);
    Carry_To(view->Screw_Tool[3], view->Screw_Slot[2]->getPosition());
    EXPECT_EQ(view->Screw_Count, 2);
    Wait_For_Tools(Fence_View::Step_Screws);
    EXPECT_TRUE(view->Screw_Tool[3]->isVisible());
    // Over one free hole, it meets only that one.
    Carry_To(view->Screw_Tool[3], view->Screw_Slot[1]->getPosition());
    EXPECT_EQ(view->Screw_Slot[1]->getTag(), 1);
    EXPECT_EQ(view->Screw_Slot[3]->getTag(), -1);
}

TEST(FenceBand, StartsAtTheTopLeftCornerAndIsAsWideAsTheRightEdgeCoordinate) {
    const Rect band = Fence_View::Hammer_Band(Rect(250, 630, 40, 42));
    EXPECT_FLOAT_EQ(band.origin.x, 250);
    EXPECT_FLOAT_EQ(band.origin.y, 672);
    EXPECT_FLOAT_EQ(band.size.width, 290);
    EXPECT_FLOAT_EQ(band.size.height, 30);
}

TEST_F(FenceTest, TheHammerHitsTheLowestScrewedSlotWhoseBandItMeets) {
    Open();
    Tap_Pieces();
    Place_Boards();
    Set_Screws();
    struct Case {
        const char* name;
        int slot;        // whose band the drop is aimed at
        float dx;        // how far right of the slot's left edge
        bool emptyFour;  // slot 4 taken back to empty (tag -1) for this drop
        int hammered;    // 0: a miss
    };
    // Holes 1 and 2 lie 90 below holes 3 and 4; a band reaches from its screw's left edge to about
    // twice its x, so a hammer over the left screws meets the right ones' bands as well.
    const Case cases[] = {
        {"right of screw 3: its band still reaches", 3, 100, false, 3},
        {"only a hammered and an empty band (tags 2, -1)", 3, 100, true, 0},
        {"four bands: the lowest-numbered", 2, 0, false, 1},
        {"three left: slot 2", 2, 0, false, 2},
        {"slot 3 hammered: slot 4", 2, 0, false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = view->Hammer_Count;
        if (c.emptyFour) view->Screw_Slot[4]->setTag(-1);
        Hammer_At(Over_Band(c.slot, c.dx));
        if (c.emptyFour) view->Screw_Slot[4]->setTag(1);
        if (c.hammered == 0) {
            EXPECT_EQ(view->Hammer_Count, before);
            continue;
        }
        EXPECT_EQ(view->Screw_Slot[c.hammered]->getTag(), 2);
        EXPECT_EQ(view->Hammer_Count, before + 1);
        // The hammer knocks at the screw with input off, then flies back 0.7 s later.
        EXPECT_FALSE(Input_On());
        EXPECT_EQ(view->Carry_Sprite->getPosition(), view->Screw_Slot[c.hammered]->getPosition() + Vec2(13, -119));
        engine.advance(0.65);
        EXPECT_EQ(view->Carry_Sprite->getNumberOfRunningActions(), 0u);
        engine.advance(0.1);
        EXPECT_GT(view->Carry_Sprite->getNumberOfRunningActions(), 0u) << "the fly-back";
    }
    EXPECT_EQ(view->Hammer_Count, 4);
}
