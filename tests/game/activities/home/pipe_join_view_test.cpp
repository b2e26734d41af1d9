// The pipe puzzle played by a finger on the real scene with the real content: the win table, the
// judged turns, the input lock after each turn, the tap and the end's timeline.
#include <gtest/gtest.h>

#include <cmath>

#include "game/activities/home/Pipe_Join_View.h"
#include "game/panel/Hand_Indication.h"
#include "game/panel/Setting_Panel.h"
#include "tests/game/activities/home/yard_games_fixture.h"

using snug::Vec2;

namespace {

// The turns from the start that solve each piece the shortest way (17 in all).
constexpr int kShortest[Pipe_Join_View::Piece_Count + 1] = {0, 3, 3, 1, 1, 1, 3, 3, 1, 1};

float Turned(float degrees) { return std::fmod(std::fmod(degrees, 360.0f) + 360.0f, 360.0f); }

}  // namespace

class PipeTest : public YardGameTest {
protected:
    Pipe_Join_View* Open() {
        view = Push_Sub_Game<Pipe_Join_View>();
        return view;
    }
    // Taps piece k once the last turn's lock is over.
    void Turn(int k) {
        ASSERT_TRUE(engine.runUntil([&] { return Input_On(); }, 1));
        Tap(view->Pipe_Piece(k));
    }
    void Solve() {
        for (int k = 1; k <= Pipe_Join_View::Piece_Count; ++k)
            for (int t = 0; t < kShortest[k]; ++t) Turn(k);
    }
    Pipe_Join_View* view = nullptr;
};

TEST(PipeWin, EachPieceIsRightOnlyInItsRequiredStates) {
    // Required states: 4 for the bends 1, 2, 6, 7; 2 for the bend 5; 2 or 4 for the straights.
    const char* required[Pipe_Join_View::Piece_Count + 1] = {"", "4", "4", "24", "24", "2", "4", "4", "24", "24"};
    for (int k = 1; k <= Pipe_Join_View::Piece_Count; ++k) {
        for (int state = 1; state <= 4; ++state) {
            SCOPED_TRACE(::testing::Message() << "piece " << k << " state " << state);
            const bool want = std::string(required[k]).find(char('0' + state)) != std::string::npos;
            EXPECT_EQ(Pipe_Join_View::Piece_Right(k, state), want);
            // Right means the image stands upright, or upside down for a straight piece.
            if (want) {
                EXPECT_EQ(static_cast<int>(Pipe_Join_View::Piece_Rotation(k, state)) % 180, 0);
            }
        }
    }
    EXPECT_FALSE(Pipe_Join_View::Piece_Right(0, 4));
    EXPECT_FALSE(Pipe_Join_View::Piece_Right(1, 5));
}

TEST_F(PipeTest, SeventeenTurnsSolveTheBoardAndTheTapEndsIt) {
    Open();
    ASSERT_EQ(view->Step_CNT, Pipe_Join_View::Step_Board);
    EXPECT_FALSE(view->Water_Outflow->isVisible());
    Shot("pipe_start");
    int turns = 0;
    for (int k = 1; k <= Pipe_Join_View::Piece_Count; ++k) {
        for (int t = 0; t < kShortest[k]; ++t, ++turns) {
            EXPECT_FALSE(view->Board_Solved());
            Turn(k);
        }
    }
    EXPECT_EQ(turns, 17);
    EXPECT_TRUE(view->Board_Solved());
    // Judged 0.3 s after the last turn; the tap opens 0.25 s later, its hint 0.25 s after that.
    ASSERT_TRUE(engine.runUntil([&] { return view->Step_CNT == Pipe_Join_View::Step_Tap; }, 1));
    EXPECT_FALSE(Input_On());
    ASSERT_TRUE(engine.runUntil([&] { return Input_On(); }, 0.4));
    engine.advance(0.25);
    EXPECT_TRUE(view->Hand->Arrow->isVisible()) << "the arrow over the tap";
    for (int k = 1; k <= Pipe_Join_View::Piece_Count; ++k)
        EXPECT_EQ(static_cast<int>(Turned(view->Pipe_Piece(k)->getRotation())) % 180, 0) << k;
    Tap(view->Water_Tap);
    EXPECT_FALSE(Input_On());
    EXPECT_FALSE(view->STN->Setting_Btn->isVisible());
    engine.advance(0.15);
    EXPECT_FALSE(view->Water_Outflow->isVisible());
    engine.advance(0.1);
    EXPECT_TRUE(view->Water_Outflow->isVisible()) << "water 0.2 s after the tap";
    EXPECT_EQ(Played("Shower3.mp3"), 1);
    EXPECT_TRUE(view->Is_Pending(Level_View::Key_View_Done));
    engine.advance(0.3);
    Shot("pipe_water");
    engine.advance(3.0);
    EXPECT_FALSE(view->Is_Pending(Level_View::Key_View_Done)) << "View_Done 3.5 s after the tap";
    engine.advance(3.9);
    EXPECT_NE(engine.find<Pipe_Join_View>(), nullptr);
    engine.advance(0.2);
    EXPECT_EQ(engine.find<Pipe_Join_View>(), nullptr) << "popped 4 s after View_Done";
    EXPECT_EQ(Depth(), 1u);
    EXPECT_FALSE(Input_On()) << "input stays off for the yard";
    EXPECT_EQ(engine.trace().count("missing"), 0u);
}

TEST_F(PipeTest, QuickTurnsAreJudgedOnceAfterTheLast) {
    Open();
    // All but the last turn of piece 9.
    for (int k = 1; k <= 8; ++k)
        for (int t = 0; t < kShortest[k]; ++t) Turn(k);
    Turn(9);  // piece 9 right after one turn: solved
    engine.advance(0.2);
    Turn(9);  // and wrong again before the judgement
    EXPECT_TRUE(view->Is_Pending(Pipe_Join_View::Key_PipeComplete));
    engine.advance(0.4);
    EXPECT_EQ(view->Step_CNT, Pipe_Join_View::Step_Board) << "judged on the state after the last turn";
    for (int t = 0; t < 3; ++t) Turn(9);  // round to state 2 again
    EXPECT_EQ(view->Piece_State[9], 2);
    engine.advance(0.29);
    EXPECT_EQ(view->Step_CNT, Pipe_Join_View::Step_Board);
    ASSERT_TRUE(engine.runUntil([&] { return view->Step_CNT == Pipe_Join_View::Step_Tap; }, 0.5));
}

TEST_F(PipeTest, EachTurnLocksInputForAFifthOfASecond) {
    Open();
    Tap(view->Pipe_Piece(1));
    EXPECT_EQ(view->Piece_State[1], 2);
    EXPECT_FALSE(Input_On());
    engine.advance(0.1);
    Tap(view->Pipe_Piece(1));
    EXPECT_EQ(view->Piece_State[1], 2) << "the tap 0.1 s later reaches nothing";
    engine.advance(0.12);
    EXPECT_TRUE(Input_On());
    Tap(view->Pipe_Piece(1));
    EXPECT_EQ(view->Piece_State[1], 3);
}

TEST_F(PipeTest, FourTurnsBringAPieceBackToItsStart) {
    Open();
    const float start = view->Pipe_Piece(5)->getRotation();
    EXPECT_FLOAT_EQ(start, 270);
    for (int t = 1; t <= 4; ++t) {
        Turn(5);
        engine.advance(0.21);
        EXPECT_FLOAT_EQ(view->Pipe_Piece(5)->getRotation(), Pipe_Join_View::Piece_Rotation(5, view->Piece_State[5]));
    }
    EXPECT_EQ(view->Piece_State[5], 1);
    EXPECT_FLOAT_EQ(view->Pipe_Piece(5)->getRotation(), start);
}

TEST_F(PipeTest, TapsTurnNothingBeforeTheBoardOpensOrAfterTheWin) {
    view = Push_Only<Pipe_Join_View>();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->Step_CNT, Pipe_Join_View::Step_Start);
    PopupOpen = false;  // past the overlay's hold, the board itself still closed
    Tap(view->Pipe_Piece(1));
    Tap(view->Water_Tap);
    EXPECT_EQ(view->Piece_State[1], 1);
    EXPECT_FALSE(view->Water_Outflow->isVisible());
    ASSERT_TRUE(engine.runUntil([&] { return view->Step_CNT == Pipe_Join_View::Step_Board && !PopupOpen; }, 5));
    Tap(view->Water_Tap);
    engine.advance(0.3);
    EXPECT_FALSE(view->Water_Outflow->isVisible()) << "the tap opens only once the board is solved";
    Solve();
    ASSERT_TRUE(engine.runUntil([&] { return view->Step_CNT == Pipe_Join_View::Step_Tap && Input_On(); }, 1.5));
    Tap(view->Pipe_Piece(3));
    EXPECT_EQ(view->Piece_State[3], 2) << "the solved board stays as it is";
}
