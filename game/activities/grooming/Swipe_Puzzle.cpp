/*
 * Runs a 3 x 3 sliding puzzle whose board is recorded in the nodes themselves: a tile's position
 * says where it is, and a hidden marker's opacity says whether its cell is taken (0) or empty
 * (255). A touch down picks the tile and its cell, a move longer than Swipe_Length picks a
 * neighbouring cell, and Common_Tool_Move swaps tile and gap when that neighbour is empty. Until
 * the puzzle is solved, update compares tiles with markers, and the first full match starts the
 * ending through Enable_Object and, two seconds later, View_Done.
 */
#include "game/activities/grooming/Swipe_Puzzle.h"

#include <cmath>
#include <string>

#include "engine/action.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "game/activities/common/Activity_Frame.h"
#include "game/activities/grooming/Dream_Puzzle_Config.h"
#include "game/panel/Effect_Helpers.h"
#include "game/panel/Setting_Panel.h"
#include "game/shell/GameState.h"

using namespace snug;

namespace {

const Vec2 kBoard(325.12f, 377);

// Callers with a single %d pass 0 for b, since printf ignores surplus arguments. Text past 63
// characters is cut off, as the buffer also holds the terminator.
std::string Name(const char* pattern, int a, int b) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}

}  // namespace

const std::array<Vec2, 9> Swipe_Puzzle::Cell_Pos = {{{122.88f, 577.24f}, {324.27f, 577.24f}, {525.65f, 577.24f},
                                                     {122.88f, 379.68f}, {324.27f, 379.68f}, {525.65f, 379.68f},
                                                     {122.88f, 181.26f}, {324.27f, 181.26f}, {525.65f, 181.26f}}};

// Tiles 1..9 start in cells 4, 3, 2, 1, 9, 8, 7 (hidden: the empty cell), 6, 5.
const std::array<int, 9> Swipe_Puzzle::Start_Cell = {4, 3, 2, 1, 9, 8, 7, 6, 5};

Swipe_Puzzle::Swipe_Puzzle() : Level_View(Dream_Puzzle_Config(true)) {}

Scene* Swipe_Puzzle::createScene() { return Scene_With_Layer(create(), "Swipe_Puzzle"); }

Swipe_Puzzle* Swipe_Puzzle::create() { return createNode<Swipe_Puzzle>(); }

bool Swipe_Puzzle::init() {
    if (Swipe_Seq < 1 || Swipe_Seq > 4) {
        log("sliding puzzle: picture set %d out of range, set 1 instead", static_cast<int>(Swipe_Seq));
        Picture_No = 1;
    } else {
        // Picture_No is settled before the base init runs, because Build_Nodes puts it into image
        // names.
        Picture_No = Swipe_Seq;
    }
    return Level_View::init();
}

void Swipe_Puzzle::Loading_Prologue() {
    if (Swipe_Seq >= 2) Activity_Prologue(STN, true);
}

std::vector<std::string> Swipe_Puzzle::Scene_Sounds() const {
    return {"Button_Press.mp3", "Puzzle_Swipe_3.mp3", "Puzzle_Swipe_4.mp3", "Puzzle_Swipe_5.mp3"};
}

void Swipe_Puzzle::Build_Nodes() {
    BG_Sprite = Add_Sprite(this, "SP_BG.png", Vec2(320, 568));
    Skip_Btn = Add_Sprite(this, "BT_Skip_Button.png", Vec2(240.64f, Dream_Button_Y(STN)), Item_Scale);
    Skip_Btn->setTag(-1);
    Hint_Image = Add_Sprite(this, Name("SP_Hint_Image_%d.png", Picture_No, 0), Vec2(117.76f, 780), Item_Scale);
    Object_Image = Add_Sprite(this, Name("SP_Full_Image_%d.png", Picture_No, 0), kBoard, Item_Scale, 1);
    Object_Image->setVisible(false);
    Board_Sprite = Add_Sprite(this, "SP_Black_Popup.png", kBoard, Item_Scale);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            // For r = 2, c = 0 this gives tile 7. A tile is placed in its start cell but its
            // marker in cell n, the tile's home: tile 1 goes to cell 4 and marker 1 to cell 1.
            const int n = 3 * r + c + 1;
            Tile_Sprite[r][c] = Add_Sprite(this, Name("SP_Images_Cut_%d_%d.png", Picture_No, n),
                                           Cell_Pos[Start_Cell[n - 1] - 1], Item_Scale);
            Sprite* marker = Add_Sprite(this, "SP_Images_Cut_0.png", Cell_Pos[n - 1], Item_Scale - 0.1f);
            marker->setColor(Color3B(50, 50, 50));
            marker->setOpacity(0);
            marker->setVisible(false);
            Cell_Marker[r][c] = marker;
        }
    }
    // Cell 7 is the gap. Tile 7 already lies there and stays hidden, so no touch can pick it, and
    // the other eight can all match only once the gap is back in cell 7.
    Cell_Marker[2][0]->setOpacity(255);
    Tile_Sprite[2][0]->setVisible(false);
}

void Swipe_Puzzle::update(float) {
    if (IS_Solved) return;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            // Exact comparison works because a slide copies a marker's position into the tile, and
            // both were first placed from Cell_Pos.
            if (Tile_Sprite[r][c]->getPosition() != Cell_Marker[r][c]->getPosition()) return;
        }
    }
    IS_Solved = true;
    Enable_Object();
}

void Swipe_Puzzle::Tap_Sound() {
    Hide_Hand_Pieces();
    AudioPlayer::shared().playEffect("Button_Press.mp3");
}

bool Swipe_Puzzle::onTouchesBegan(Touch* touch, Event*) {
    Touch_Pos = Layer_Point(touch);
    if (PopupOpen || IS_Dragging) return true;
    // A swipe moves the tile found here and nothing else: no tile under the finger, no move.
    Tile_Row = Tile_Col = 0;
    for (int r = 1; r <= 3; ++r) {
        for (int c = 1; c <= 3; ++c) {
            Sprite* tile = Tile_Sprite[r - 1][c - 1];
            if (tile->isVisible() && tile->getBoundingBox().containsPoint(Touch_Pos)) {
                Tile_Row = r;
                Tile_Col = c;
                Swipe_Start = Touch_Pos;
            }
            Sprite* marker = Cell_Marker[r - 1][c - 1];
            // The marker is 0.1 smaller in scale than the tile, so a touch on a tile's rim may
            // pick the tile without starting a drag. The empty cell, at 255, does not start one.
            if (marker->getBoundingBox().containsPoint(Touch_Pos) && marker->getOpacity() == 0) {
                Cell_Row = r;
                Cell_Col = c;
                IS_Dragging = true;
                Swipe_Start = Touch_Pos;
            }
        }
    }
    if (Skip_Btn->getBoundingBox().containsPoint(Touch_Pos) && Skip_Btn->getTag() == -1 && Skip_Btn->isVisible()) {
        // The tag changes from -1 at once, so a second tap during the one-second delay cannot pop
        // another scene.
        Skip_Btn->setTag(1);
        Tap_Sound();
        Skip_Btn->runAction(Sequence::create(ScaleTo::create(0.1f, Item_Scale - 0.1f), ScaleTo::create(0.1f, Item_Scale),
                                             nullptr));
        if (STN) {
            STN->Icon_Hide();
            STN->Hide_All_Btn();
        }
        runAction(Sequence::create(DelayTime::create(1.0f),
                                   CallFunc::create([] { Director::getInstance()->popScene(); }), nullptr));
    }
    return true;
}

void Swipe_Puzzle::onTouchesMoved(Touch* touch, Event*) {
    Touch_Pos = Layer_Point(touch);
    if (!IS_Dragging) return;
    if (Swipe_Start.distance(Touch_Pos) <= Swipe_Length) return;
    const float dx = Swipe_Start.x - Touch_Pos.x;
    const float dy = Swipe_Start.y - Touch_Pos.y;
    int row = Cell_Row, col = Cell_Col;
    // The differences are start minus current, so dx > 0 is a swipe to the left and dy > 0 a swipe
    // down, which raises the row because row 1 is at the top. From (122, 379) to (125, 240), dx is
    // -3 and dy is 139: row 2 becomes row 3 in the same column.
    if (std::fabs(dx) > std::fabs(dy)) {
        col += dx > 0 ? -1 : 1;
    } else {
        row += dy > 0 ? 1 : -1;
    }
    if (row < 1 || row > 3 || col < 1 || col > 3) return;
    Common_Tool_Move(Cell_Marker[row - 1][col - 1]);
}

// Needs Cell_Row and Cell_Col from a touch that began on a taken cell. A refused move leaves
// IS_Dragging set, so the same finger can still try another direction; a successful one clears it,
// which limits a touch to one slide.
void Swipe_Puzzle::Common_Tool_Move(Sprite* target) {
    if (target->getOpacity() != 255) return;
    if (Tile_Row == 0 || Tile_Col == 0) return;
    AudioPlayer::shared().playEffect("Puzzle_Swipe_" + std::to_string(randomInt(3, 5)) + ".mp3");
    Tile_Sprite[Tile_Row - 1][Tile_Col - 1]->setPosition(target->getPosition());
    target->setOpacity(0);
    Cell_Marker[Cell_Row - 1][Cell_Col - 1]->setOpacity(255);
    IS_Dragging = false;
}

void Swipe_Puzzle::onTouchesEnded(Touch* touch, Event*) {
    Touch_Pos = Layer_Point(touch);
    IS_Dragging = false;
    ++Touch_End_CNT;
}

void Swipe_Puzzle::Enable_Object() {
    Skip_Btn->setVisible(false);
    Skip_Btn->setTag(1);
    Board_Sprite->setVisible(false);
    for (auto& row : Tile_Sprite) {
        for (Sprite* tile : row) tile->setVisible(false);
    }
    Appriciation();
    Particle_Use(this, "Level_Up.plist", 0, Vec2(320, -50), 5, 1);
    Object_Image->setVisible(true);
    Scale_In_out(Object_Image, 0.1f, 3);
    if (STN) STN->Hide_All_Btn();
    After(2.0f, Key_View_Done, &Swipe_Puzzle::View_Done);
}

// The timers stop; actions already running (a skip's pop) go on.
void Swipe_Puzzle::View_Done() { Sub_Game_Done(2.0f); }
