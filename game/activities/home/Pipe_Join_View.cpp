#include "game/activities/home/Pipe_Join_View.h"

#include <cmath>

#include "engine/action.h"
#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/sprite.h"
#include "game/panel/Hand_Indication.h"
#include "game/panel/Setting_Panel.h"
#include "game/shell/GameState.h"

using namespace snug;

namespace {

Level_Config Pipe_Config() {
    Level_Config c;
    c.direction = 4;
    c.isPrint = false;
    c.loadingHigh = true;
    c.handZ = 3;
    c.panelZ = 3;
    c.preloadDelay = 1.0f;
    return c;
}

struct Board_Sprite {
    int image;      // "PGPJV_PipePart_<image>.png"
    Vec2 at;
    float rotation; // the start rotation of a turnable piece
};

// The board in sprite order (index 0 unused). The pieces join into one run from the tap (21) to
// the outflow (22) when each turnable piece stands at 0 degrees, or 180 for the straight ones.
const Board_Sprite kBoard[Pipe_Join_View::Sprite_Count + 1] = {
    {},
    {1, {12.80f, 884.78f}, 0},   {1, {158.72f, 884.78f}, 0},  {2, {284.16f, 866.90f}, 90},
    {9, {284.16f, 753.64f}, 90}, {3, {178.35f, 717.87f}, 0},  {8, {162.99f, 585.88f}, 90},
    {10, {180.91f, 459.00f}, 0}, {1, {310.61f, 443.67f}, 90}, {9, {436.91f, 461.55f}, 270},
    {8, {451.41f, 591.84f}, 0},  {3, {465.07f, 724.69f}, 90}, {2, {570.03f, 724.69f}, 90},
    {8, {585.19f, 592.69f}, 0},  {8, {584.53f, 443.67f}, 90}, {4, {566.61f, 295.49f}, 0},
    {1, {436.91f, 297.20f}, 90}, {6, {284.16f, 299.75f}, 0},  {9, {570.03f, 165.20f}, 0},
    {5, {442.88f, 147.32f}, 0},  {3, {315.73f, 129.44f}, 0},  {7, {86.19f, 885.63f}, 0},
    {1, {203.95f, 223.96f}, 0},
};

// The states in which each piece sits right, one bit a state (bit s for state s). The straight
// pieces (3, 4, 8, 9) are right in two opposite states, the bends in one.
constexpr unsigned kRight[Pipe_Join_View::Piece_Count + 1] = {
    0, 1u << 4, 1u << 4, (1u << 2) | (1u << 4), (1u << 2) | (1u << 4), 1u << 2, 1u << 4, 1u << 4,
    (1u << 2) | (1u << 4), (1u << 2) | (1u << 4),
};

const char* const kWaterFrames[] = {"PGPJV_PipePart_11.png", "PGPJV_PipePart_12.png", "PGPJV_PipePart_13.png"};

constexpr float kTurnSeconds = 0.2f;
constexpr float kJudgeDelay = 0.3f;

}  // namespace

Pipe_Join_View::Pipe_Join_View() : Level_View(Pipe_Config()) {}

std::vector<std::string> Pipe_Join_View::Scene_Sounds() const { return {"Trash_Object.mp3", "Shower3.mp3"}; }

std::vector<std::string> Pipe_Join_View::Scene_Images() const {
    std::vector<std::string> images;
    for (int i = 1; i <= 13; ++i) images.push_back(Image_Name("PGPJV_PipePart_%d.png", i));
    return images;
}

bool Pipe_Join_View::Piece_Right(int piece, int state) {
    if (piece < 1 || piece > Piece_Count || state < 1 || state > 4) return false;
    return (kRight[piece] >> state) & 1u;
}

float Pipe_Join_View::Piece_Rotation(int piece, int state) {
    const float start = piece >= 1 && piece <= Piece_Count ? kBoard[Piece_Sprite[piece]].rotation : 0.0f;
    return std::fmod(start + 90.0f * static_cast<float>(state - 1), 360.0f);
}

bool Pipe_Join_View::Board_Solved() const {
    for (int k = 1; k <= Piece_Count; ++k) {
        if (!Piece_Right(k, Piece_State[k])) return false;
    }
    return true;
}

void Pipe_Join_View::Build_Nodes() {
    Background = Add_Sprite(this, "BG_PGPJV.png", Vec2(320, 568));
    Piece_State.fill(1);
    // Every sprite starts from the first part's image and then takes its own, as the board is
    // laid out in one pass.
    for (int i = 1; i <= Sprite_Count; ++i) Pipe_Sprite[i] = Add_Sprite(this, "PGPJV_PipePart_1.png", Vec2(), Item_Scale, 1);
    for (int i = 1; i <= Sprite_Count; ++i) Pipe_Sprite[i]->setTexture(Image_Name("PGPJV_PipePart_%d.png", kBoard[i].image));
    Water_Tap = Pipe_Sprite[Tap_Sprite];
    Water_Outflow = Pipe_Sprite[Outflow_Sprite];
    Water_Outflow->setVisible(false);
    for (int i = 1; i <= Sprite_Count; ++i) Pipe_Sprite[i]->setPosition(kBoard[i].at);
    for (int k = 1; k <= Piece_Count; ++k) Pipe_Piece(k)->setRotation(kBoard[Piece_Sprite[k]].rotation);
}

void Pipe_Join_View::Step_Script(int old) {
    if (old == Step_Board) After(0.25f, Key_Tap_Indication, &Level_View::Tap_Indication);
}

void Pipe_Join_View::Tap_Indication() {
    Hide_Hand_Pieces();
    if (Step_CNT != Step_Tap) return;
    Touch_Enable();
    Arrow_At(Water_Tap->getPosition() + Vec2(0, 100));
}

void Pipe_Join_View::Touch_Began_Tests() {
    if (Step_CNT == Step_Board) {
        for (int k = 1; k <= Piece_Count; ++k) {
            Sprite* piece = Pipe_Piece(k);
            if (piece->isVisible() && piece->getBoundingBox().containsPoint(Touch_Pos)) {
                Turn_Piece(k);
                return;
            }
        }
    }
    if (Step_CNT == Step_Tap && Water_Tap->isVisible() && Water_Tap->getBoundingBox().containsPoint(Touch_Pos)) {
        Open_Tap();
    }
}

void Pipe_Join_View::Turn_Piece(int k) {
    Tap_Sound();
    Touch_Duration(kTurnSeconds);
    Piece_State[k] = Piece_State[k] == 4 ? 1 : Piece_State[k] + 1;
    // The turn ends on the state's exact angle, so that four turns bring the piece back to its
    // start rotation rather than a full turn further.
    const float settled = Piece_Rotation(k, Piece_State[k]);
    Sprite* piece = Pipe_Piece(k);
    piece->runAction(Sequence::create(RotateBy::create(kTurnSeconds, 90),
                                      CallFunc::create([piece, settled] { piece->setRotation(settled); }), nullptr));
    // One pending judgement: every turn moves it to 0.3 s after itself.
    After(kJudgeDelay, Key_PipeComplete, &Pipe_Join_View::PipeComplete);
}

void Pipe_Join_View::PipeComplete() {
    if (!Board_Solved()) return;
    Touch_Disable();
    Next_Step(0.25f);
}

void Pipe_Join_View::Open_Tap() {
    Tap_Sound();
    Touch_Disable();
    Water_Tap->runAction(RotateBy::create(0.2f, 90));
    runAction(Sequence::create(DelayTime::create(0.2f), CallFunc::create([this] { Water_On(); }), nullptr));
    if (STN) STN->Hide_All_Btn();
    After(3.5f, Key_View_Done, &Level_View::View_Done);
}

void Pipe_Join_View::Water_On() {
    AudioPlayer::shared().playEffect("Shower3.mp3");
    Water_Outflow->setVisible(true);
    FrameAnimation* water = FrameAnimation::create();
    for (const char* frame : kWaterFrames) water->addSpriteFrameWithFile(frame);
    water->setDelayPerUnit(0.08f);
    Water_Outflow->runAction(RepeatForever::create(Animate::create(water)));
}

void Pipe_Join_View::View_Done() {
    // Input stays off through the pop: the yard switches it on again at its own end.
    if (STN) STN->Hide_All_Btn();
    Sub_Game_Done(4.0f);
}
