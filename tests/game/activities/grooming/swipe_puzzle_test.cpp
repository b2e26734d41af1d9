// The sliding puzzle played by a finger on the real scene, pushed over a plain scene so that its
// pop has somewhere to go; and the start layout's solvability as a fact of the table.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <queue>
#include <set>
#include <string>

#include "engine/director.h"
#include "game/activities/grooming/Swipe_Puzzle.h"
#include "tests/game/activities/grooming/dream_puzzle_fixture.h"

using snug::Vec2;

namespace {

// Which tile stands in each cell (0: the empty cell), cells 1..9 at indices 0..8.
using Board = std::array<int, 9>;

// Inverts Start_Cell, which gives the cell of each tile, into the tile of each cell. Tile 7 is
// written as 0, so its start cell becomes the empty one.
Board Start_Board() {
    Board b{};
    for (int tile = 1; tile <= 9; ++tile) b[Swipe_Puzzle::Start_Cell[tile - 1] - 1] = tile == 7 ? 0 : tile;
    return b;
}

// Breadth-first search over whole boards: the queue hands them out in order of distance, so the
// first time the goal is popped its count in `seen` is the minimum. The goal keeps 0 in cell 7,
// where tile 7 would stand.
int Shortest_Solution(const Board& start) {
    const Board goal = {1, 2, 3, 4, 5, 6, 0, 8, 9};
    std::map<Board, int> seen{{start, 0}};
    std::queue<Board> todo;
    todo.push(start);
    while (!todo.empty()) {
        const Board b = todo.front();
        todo.pop();
        if (b == goal) return seen[b];
        // Relies on exactly one 0 in the board; without one this scan would run past the array.
        int empty = 0;
        while (b[empty] != 0) ++empty;
        const int r = empty / 3, c = empty % 3;
        const int moves[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        for (const auto& m : moves) {
            const int nr = r + m[0], nc = c + m[1];
            if (nr < 0 || nr > 2 || nc < 0 || nc > 2) continue;
            Board next = b;
            std::swap(next[empty], next[nr * 3 + nc]);
            // emplace refuses a board already in the map, so the first and smallest distance
            // stands and no board is queued twice.
            if (seen.emplace(next, seen[b] + 1).second) todo.push(next);
        }
    }
    // The queue ran dry: the goal cannot be reached from this start.
    return -1;
}

// The shortest solution: the moved tile's cell, then the finger's direction.
const char* const kSolution[] = {"4D", "5L", "6L", "9U", "8R", "7R", "4D", "5L", "8U", "9L", "6D", "3D", "2R",
                                 "5U", "6L", "9U", "8R", "7R", "4D", "1D", "2L", "5U", "6L", "9U", "8R", "7R"};

// The y axis points up, so 'D' is negative y and leads to the cell numbered three higher. Any
// letter but U, D and L counts as right.
Vec2 Direction_Of(char d) {
    switch (d) {
        case 'U': return {0, 1};
        case 'D': return {0, -1};
        case 'L': return {-1, 0};
        default: return {1, 0};
    }
}

}  // namespace

TEST(SwipePuzzleStart, IsAnEvenPermutationSolvedInTwentySixSwipes) {
    const Board b = Start_Board();
    std::vector<int> tiles;
    for (int t : b) {
        if (t) tiles.push_back(t);
    }
    EXPECT_EQ(tiles, (std::vector<int>{4, 3, 2, 1, 9, 8, 6, 5}));
    // A sideways move keeps the reading order, and a vertical one carries a tile past two others,
    // so the parity of the inversions never changes. The goal has 0, so the start must be even: 4,
    // 3, 2, 1 give 6, and 9, 8, 6, 5 give another 6.
    int inversions = 0;
    for (size_t i = 0; i < tiles.size(); ++i) {
        for (size_t j = i + 1; j < tiles.size(); ++j) inversions += tiles[i] > tiles[j];
    }
    EXPECT_EQ(inversions, 12);
    EXPECT_EQ(Shortest_Solution(b), 26);
}

class SwipePuzzleTest : public DreamPuzzleTest {
protected:
    Swipe_Puzzle* Open(int seq = 1) {
        // Set before the push, so that the puzzle finds the picture set when it is built.
        Swipe_Seq = seq;
        view = Push_Puzzle<Swipe_Puzzle>(true);
        return view;
    }
    // Cell_Pos is in the view's own space, while touches are given in world space.
    Vec2 Cell(int n) const { return view->convertToWorldSpace(Swipe_Puzzle::Cell_Pos[n - 1]); }
    // A drag from `from` by `by` in a few moves, then the finger lifts.
    void Swipe(Vec2 from, Vec2 by) {
        Down(from);
        // The steps end at 3 / 3.0f, exactly 1, so the last move lands on the full distance; the
        // 130 and 131 unit cases depend on that.
        for (int i = 1; i <= 3; ++i) Move(from + by * (i / 3.0f));
        Up();
    }
    void Swipe(int cell, char direction, float length = 150) { Swipe(Cell(cell), Direction_Of(direction) * length); }
    // The tile standing in cell n (1-based number), 0 for none, -1 for two or more.
    int Tile_In(int n) const {
        int found = 0;
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                const snug::Sprite* t = view->Tile_Sprite[r][c];
                // Positions are compared exactly, so a tile counts only when it stands right on
                // the cell; a hidden tile leaves its cell empty.
                if (!t->isVisible() || t->getPosition() != Swipe_Puzzle::Cell_Pos[n - 1]) continue;
                found = found ? -1 : 3 * r + c + 1;
            }
        }
        return found;
    }
    Swipe_Puzzle* view = nullptr;
};

TEST_F(SwipePuzzleTest, TheShortestSolutionSolvesItAndItPopsFourSecondsLater) {
    Open(2);
    Shot("swipe_start");
    for (const char* move : kSolution) {
        SCOPED_TRACE(move);
        const int cell = move[0] - '0';
        const int tile = Tile_In(cell);
        ASSERT_GT(tile, 0);
        Swipe(cell, move[1]);
        ASSERT_EQ(Tile_In(cell), 0) << "the tile left its cell";
    }
    EXPECT_TRUE(view->IS_Solved) << "the frame after the last move";
    EXPECT_TRUE(view->Object_Image->isVisible());
    Shot("swipe_solved");
    engine.advance(3.9);
    EXPECT_NE(engine.find<Swipe_Puzzle>(), nullptr);
    engine.advance(0.15);
    EXPECT_EQ(engine.find<Swipe_Puzzle>(), nullptr);
    EXPECT_EQ(engine.trace().count("missing"), 0u);
}

TEST_F(SwipePuzzleTest, SwipesMoveOnlyPastTheLengthAndTowardTheEmptyCell) {
    struct Row {
        const char* what;
        int cell;
        Vec2 by;
        bool moves;
    };
    // At the start cell 7 is empty, with cell 4 above it and cell 8 to its right. The diagonal is
    // about 141 units long, and if the tie went sideways tile 8 would slide into cell 7, so a
    // still tile shows that vertical wins.
    const Row rows[] = {
        {"130 units", 4, {0, -130}, false},
        {"131 units", 4, {0, -131}, true},
        {"diagonal tie is vertical: out of the grid", 8, {-100, -100}, false},
        {"toward an occupied cell", 5, {0, 150}, false},
        {"out of the grid", 9, {150, 0}, false},
        {"a tap", 4, {0, 0}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A new puzzle for each row, so a move in one row cannot shift the empty cell for the
        // next.
        Open();
        const int tile = Tile_In(row.cell);
        Swipe(Cell(row.cell), row.by);
        EXPECT_EQ(Tile_In(row.cell), row.moves ? 0 : tile);
    }
}

TEST_F(SwipePuzzleTest, ASwipeThatFindsNoTargetStaysOpenAndCanTurn) {
    Open();
    const int tile = Tile_In(8);
    Down(Cell(8));
    Move(Cell(8) + Vec2(-100, -100));  // a tie: vertical, below the grid
    EXPECT_TRUE(view->IS_Dragging);
    // The drag is measured from where the finger went down: from there this is 150 to the left,
    // while from the previous point it would be (-50, 100), too short and mostly upward.
    Move(Cell(8) + Vec2(-150, 0));     // now left, into the empty cell 7
    Up();
    EXPECT_EQ(Tile_In(7), tile);
    EXPECT_EQ(Tile_In(8), 0);
}

TEST_F(SwipePuzzleTest, SkipPopsAfterOneSecondWithoutCelebration) {
    Open();
    // The five praise sounds are summed, so it does not matter which one would play, and compared
    // with the count before the skip.
    const int praise = Played("Appriciation_Well_Done.mp3") + Played("Appriciation_Superb.mp3") +
                       Played("Appriciation_perfect.mp3") + Played("Appriciation_good_job.mp3") +
                       Played("Appriciation_fantastic.mp3");
    engine.tap(Centre(view->Skip_Btn));
    EXPECT_EQ(Played("Button_Press.mp3"), 1);
    engine.advance(0.5);
    Swipe(4, 'D');
    EXPECT_EQ(Tile_In(4), 0) << "swipes still count in the last second";
    // Brings the time since the tap past one second, 0.5 + 0.6, so the pop must have happened.
    engine.advance(0.6);
    EXPECT_EQ(engine.find<Swipe_Puzzle>(), nullptr);
    EXPECT_EQ(Played("Appriciation_Well_Done.mp3") + Played("Appriciation_Superb.mp3") +
                  Played("Appriciation_perfect.mp3") + Played("Appriciation_good_job.mp3") +
                  Played("Appriciation_fantastic.mp3"),
              praise);
}

TEST_F(SwipePuzzleTest, BadPictureSetGivesSetOne) {
    for (int seq : {0, 5, -3}) {
        SCOPED_TRACE(seq);
        Open(seq);
        EXPECT_EQ(view->Picture_No, 1);
    }
    EXPECT_EQ(engine.trace().count("missing"), 0u);
}

TEST_F(SwipePuzzleTest, TileBoxesDoNotMeetAndEachMarkerLiesInsideItsTile) {
    Open();
    std::vector<snug::Rect> boxes;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            snug::Sprite* tile = view->Tile_Sprite[r][c];
            // Puts each tile on the marker with its own row and column, whatever the start layout
            // was.
            tile->setPosition(view->Cell_Marker[r][c]->getPosition());
            const snug::Rect t = tile->getBoundingBox(), m = view->Cell_Marker[r][c]->getBoundingBox();
            EXPECT_TRUE(t.containsPoint({m.getMinX(), m.getMinY()}) && t.containsPoint({m.getMaxX(), m.getMaxY()}));
            // Each box is tested against the earlier ones, which covers every pair once. With no
            // overlap, a touch can fall on one tile at most.
            for (const snug::Rect& other : boxes) EXPECT_FALSE(t.intersectsRect(other));
            boxes.push_back(t);
        }
    }
}

// Tiles smaller than their markers: a touch on a marker but off every tile must move nothing,
// and no cell may ever hold two tiles.
TEST_F(SwipePuzzleTest, WithSmallTilesATouchOffEveryTileMovesNothing) {
    Open();
    for (auto& row : view->Tile_Sprite) {
        for (snug::Sprite* tile : row) tile->setScale(0.1f);
    }
    const Vec2 edge = Cell(4) + Vec2(60, 60);  // inside cell 4's marker, outside the small tile
    const int tile = Tile_In(4);
    Swipe(edge, {0, -150});
    EXPECT_EQ(Tile_In(4), tile);
    // With nothing moved yet, "4D" and "8L" aim at the empty cell 7 and the others at occupied
    // cells, so both kinds of target are tried.
    const char* tries[] = {"5L", "4D", "8L", "5D", "6L", "9U", "2D", "1R"};
    for (const char* t : tries) {
        Swipe(Cell(t[0] - '0') + Vec2(60, 60), Direction_Of(t[1]) * 150);
        // Checked after each swipe, since a later one could move a doubled tile away and hide the
        // fault.
        for (int n = 1; n <= 9; ++n) ASSERT_NE(Tile_In(n), -1) << "two tiles in cell " << n;
    }
}
