// The dot-to-dot played by a finger on the real scene, pushed over a plain scene so that its pop
// has somewhere to go.
#include <gtest/gtest.h>

#include "engine/director.h"
#include "engine/drawnode.h"
#include "game/activities/grooming/Dot_Connect.h"
#include "tests/game/activities/grooming/dream_puzzle_fixture.h"

using snug::Vec2;

// Helpers that play one continuous stroke: each Glide starts where the previous move left the
// finger, and nothing here lifts it, so a test calls Up itself when the stroke should end.
class DotConnectTest : public DreamPuzzleTest {
protected:
    Dot_Connect* Open(int seq, bool settle = true) {
        FIRST_SESSION = false;
        // Set before the push, because the picture is chosen from this global when the scene is
        // built.
        Dot_Connect_Seq = seq;
        view = Push_Puzzle<Dot_Connect>(settle);
        return view;
    }
    Vec2 Dot(int d) const { return Centre(view->Dot_Sprite[d]); }
    // One primitive per joined pair, so an open chain through dots 1 to 4 counts 3.
    size_t Lines() const { return view->Fixed_Lines->getPrimitives().size(); }
    // Moves from the finger to `to` in small steps.
    void Glide(Vec2 to) {
        // Copied first, since Move changes `finger` and the quarter steps must be measured from a
        // fixed start.
        const Vec2 from = finger;
        for (int i = 1; i <= 4; ++i) Move(from + (to - from) * (i / 4.0f));
    }
    // Glides back to dot 1, stopping at the move that closes the figure.
    void Close_Figure() {
        const Vec2 from = finger, to = Dot(1);
        // Tag 2 on dot 1 marks the closed figure. Steps of a twentieth let the loop stop close to
        // the move that closes it; if the figure never closes, it ends on dot 1 after 20 moves.
        for (int i = 1; i <= 20 && view->Dot_Sprite[1]->getTag() != 2; ++i) Move(from + (to - from) * (i / 20.0f));
    }
    // Leaves the finger down on `last`, so the caller can glide on or lift.
    void Stroke_From(int first, int last) {
        Down(Dot(first));
        for (int d = first + 1; d <= last; ++d) Glide(Dot(d));
    }
    Dot_Connect* view = nullptr;
};

TEST_F(DotConnectTest, OneStrokeThroughEveryDotClosesEachPictureAndPops) {
    for (int picture = 1; picture <= 4; ++picture) {
        SCOPED_TRACE(picture);
        Open(picture);
        const int n = Dot_Connect::Dot_Count[picture - 1];
        Stroke_From(1, n);
        Close_Figure();
        // The stroke gives n - 1 lines and the closing one makes n.
        EXPECT_EQ(Lines(), static_cast<size_t>(n));
        EXPECT_EQ(view->Dot_Sprite[1]->getTag(), 2);
        Up();
        // The checks straddle each deadline, counted from the close: 0.15 and 0.25 s around 0.2,
        // 2.25 s just after 2.2, then 4.15 and 4.35 s around 4.2.
        engine.advance(0.15);
        EXPECT_TRUE(view->Dot_Sprite[1]->isVisible());
        engine.advance(0.1);
        EXPECT_FALSE(view->Dot_Sprite[1]->isVisible()) << "Enable_Object at +0.2 s";
        EXPECT_EQ(view->Object_Image[picture - 1]->getOpacity(), 255);
        EXPECT_TRUE(view->Is_Pending(Level_View::Key_View_Done));
        engine.advance(2.0);
        EXPECT_FALSE(view->Is_Pending(Level_View::Key_View_Done)) << "View_Done at +2.2 s";
        engine.advance(1.9);
        EXPECT_NE(engine.find<Dot_Connect>(), nullptr);
        engine.advance(0.2);
        EXPECT_EQ(engine.find<Dot_Connect>(), nullptr) << "popped at +4.2 s";
    }
    EXPECT_EQ(engine.trace().count("missing"), 0u);
}

TEST_F(DotConnectTest, OnlyTheChainsEndStartsALineAndALiftKeepsTheLines) {
    Open(1);
    Down(Dot(3));
    EXPECT_FALSE(view->IS_Drawing);
    Up();
    Stroke_From(1, 4);
    EXPECT_EQ(Lines(), 3u);
    Up();
    EXPECT_FALSE(view->IS_Drawing);
    EXPECT_TRUE(view->Rubber_Line->getPrimitives().empty());
    EXPECT_EQ(Lines(), 3u);
    Down(Dot(1));
    EXPECT_FALSE(view->IS_Drawing) << "dot 1 is no longer the chain's end";
    Up();
    Down(Dot(4));
    EXPECT_TRUE(view->IS_Drawing);
    EXPECT_EQ(view->Current_Dot, 4);
    // The resumed stroke adds the fourth line to the three kept from before the lift.
    Glide(Dot(5));
    EXPECT_EQ(Lines(), 4u);
}

TEST_F(DotConnectTest, DotsJoinedInTheCoolDownGetNoPraise) {
    Open(2);
    Stroke_From(1, 2);
    // Counted after the first join, so the later comparison sees only what joining dot 3 adds.
    const int praised = Played("tool_particle.mp3");
    Glide(Dot(3));
    EXPECT_EQ(Played("Join_wire.mp3"), 2);
    EXPECT_EQ(Played("tool_particle.mp3"), praised) << "within 2 s: joined without praise";
    EXPECT_EQ(view->Current_Dot, 3);
}

TEST_F(DotConnectTest, DotOneReachedTooEarlyOnlyMovesTheRubberLine) {
    Open(1);
    Stroke_From(1, 5);
    // Dots remain unjoined after 5, so the chain stays at 4 lines and dot 1 keeps tag 1 instead of
    // 2.
    Glide(Dot(1));
    EXPECT_EQ(Lines(), 4u);
    EXPECT_EQ(view->Dot_Sprite[1]->getTag(), 1);
    EXPECT_EQ(view->Rubber_Line->getPrimitives().size(), 1u);
}

TEST_F(DotConnectTest, BadPictureNumbersGivePictureOne) {
    // Just below, further below and just above the valid range of 1 to 4.
    for (int seq : {0, -1, 5}) {
        SCOPED_TRACE(seq);
        Open(seq);
        EXPECT_EQ(view->Picture_No, 1);
        EXPECT_EQ(Dot_Connect_Seq, 1);
        EXPECT_TRUE(view->Object_Image[0]->isVisible());
    }
}

TEST_F(DotConnectTest, PictureOneNeverAsksForTheOverlayAndLaterOnesDo) {
    IS_FULL_AD = true;
    // Not settled, because the 2.6 s wait would let an overlay come and go before the check.
    Open(1, false);
    EXPECT_FALSE(PopupOpen);
    EXPECT_TRUE(Progress_Done_VAL) << "picture 1 leaves the long-delay flag set";
    for (int seq : {2, 3, 4}) {
        IS_FULL_AD = true;
        Open(seq, false);
        EXPECT_TRUE(PopupOpen) << "the loading overlay for picture " << seq;
        // Lets this overlay finish before the next picture opens, so its popup flag cannot carry
        // over into that check.
        engine.advance(2.6);
    }
}

// The last dot keeps its box after the close: a touch there must not start a line.
TEST_F(DotConnectTest, AfterTheCloseATouchOnTheLastDotDrawsNothing) {
    Open(1);
    const int n = Dot_Connect::Dot_Count[0];
    Stroke_From(1, n);
    Glide(Dot(1));
    Up();
    Down(Dot(n));
    EXPECT_FALSE(view->IS_Drawing);
    // Moves well off the dot, so a line wrongly started there would show as a rubber line.
    Glide(Dot(n) + Vec2(60, 0));
    EXPECT_TRUE(view->Rubber_Line->getPrimitives().empty());
    Up();
}
