/*
 * Runs the repair as a chain of steps in which each step counts its successes and the last one
 * moves the scene on. Step_Script receives the step just finished and brings in the tools for the
 * next. A touch picks a tool and stores its index; Current_Tool then names the carried node and
 * the drop test for its release. Progress is marked on the sprites themselves, by tag, opacity and
 * visibility, and the drop tests and hints read those marks. Input is switched off when a step
 * ends, and Tool_Indication switches it on again once the new tools have arrived.
 */
#include "game/activities/home/Fence_View.h"

#include "engine/action.h"
#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/sprite.h"
#include "game/panel/Effect_Helpers.h"
#include "game/panel/Hand_Indication.h"
#include "game/panel/Setting_Panel.h"
#include "game/shell/GameState.h"

using namespace snug;

namespace {

Level_Config Fence_Config() {
    Level_Config c;
    c.direction = 1;
    c.isPrint = false;
    c.loadingHigh = false;
    c.handZ = 3;
    c.panelZ = 3;
    c.carryZ = 2;
    c.preloadDelay = 1.0f;
    // Built as the pattern builds it, far right and never shown.
    c.hasProgress = true;
    c.progressOffset = Vec2(1625, 568);
    return c;
}

// The fence's four points: the pieces are numbered from the upper left, the holes from the lower
// right, so piece k and hole 5 - k share a point.
const Vec2 kNewBoard[3] = {{}, {290.13f, 691.48f}, {401.07f, 691.48f}};
const Vec2 kSlot[5] = {{}, {382.29f, 653.15f}, {269.65f, 653.15f}, {375.47f, 743.42f}, {267.09f, 743.42f}};
const Vec2 kPiece[5] = {{}, {267.09f, 743.42f}, {375.47f, 743.42f}, {269.65f, 653.15f}, {382.29f, 653.15f}};
const char* const kPieceImage[5] = {nullptr, "PGFV_Fence_2.png", "PGFV_Fence_2.png", "PGFV_Fence_1.png",
                                    "PGFV_Fence_1.png"};
// Where the tools wait: 1000 left of their places, and the edge gap further.
const Vec2 kScrewTool[5] = {{}, {-805.44f, 200.97f}, {-754.24f, 234.22f}, {-684.09f, 205.23f}, {-737.17f, 175.68f}};
const Vec2 kBoardTool[3] = {{}, {-750, 250}, {-750, 190}};
const Vec2 kHandPanel(-844, 195);
const Vec2 kHammer(-830, 100);

// Every tool comes in and goes out by this much.
const Slide kToolIn{0, {1000, 0}, 0.5f, Ease::Back_Out, true, true, false};
const Slide kTrayOut{0, {-1000, 0}, 0.5f, Ease::Back_Out, false, false, true};

const char* const kBoardImage = "PGFV_Fence_3.png";
const char* const kScrewImage = "PGFV_Screw_1.png";
const char* const kHammerImage = "PGFV_Hammer.png";

// Takes the slide by value, so the shared constant keeps its sound. When several nodes slide in
// together, the first one plays the sound and the others use this copy.
Slide Silent(Slide s) {
    s.sound = false;
    return s;
}

}  // namespace

Fence_View::Fence_View() : Level_View(Fence_Config()) {}

std::vector<std::string> Fence_View::Scene_Sounds() const { return {"Trash_Object.mp3", "Hammer.mp3"}; }

std::vector<std::string> Fence_View::Scene_Images() const { return {"PGFV_Screw_2.png", "PGFV_Screw_3.png"}; }

Rect Fence_View::Hammer_Band(const Rect& box) { return Rect(box.getMinX(), box.getMaxY(), box.getMaxX(), 30); }

void Fence_View::Build_Nodes() {
    Background = Add_Sprite(this, "BG_PGFV.png", Vec2(320, 568));
    for (int k = 1; k <= 4; ++k) {
        if (k <= 2) {
            New_Board[k] = Add_Sprite(this, kBoardImage, kNewBoard[k], Item_Scale, 0);
            New_Board[k]->setVisible(false);
        }
        Screw_Slot[k] = Add_Sprite(this, kScrewImage, kSlot[k], Item_Scale, 1);
        // The hole stays visible but fully transparent. Screw_Action reads opacity 0 as empty
        // while Tap_Indication reads tag -1, so the two marks have to change together, as they do
        // when a screw is set.
        Screw_Slot[k]->setOpacity(0);
        Screw_Slot[k]->setTag(-1);
        Broken_Piece[k] = Add_Sprite(this, kPieceImage[k], kPiece[k], Item_Scale, 0);
        Screw_Tool[k] = Add_Sprite(this, kScrewImage, Park_Left(kScrewTool[k]), 1.0f, 2);
        Screw_Tool[k]->setVisible(false);
    }
    Hand_Panel = Add_Sprite(this, "HM_Hand_Panel.png", Park_Left(kHandPanel), Item_Scale, 1);
    Hand_Panel->setVisible(false);
    for (int k = 1; k <= 2; ++k) {
        Board_Tool[k] = Add_Sprite(this, kBoardImage, Park_Left(kBoardTool[k]), Item_Scale - 0.1f, 2);
        Board_Tool[k]->setRotation(90);
        Board_Tool[k]->setVisible(false);
    }
    Hammer = Add_Sprite(this, kHammerImage, Park_Left(kHammer), Item_Scale, 2);
    // The same anchor as in the hammer's row of Current_Tool; the two values belong together.
    Hammer->setAnchorPoint(Vec2(0.8f, 0.2f));
    Hammer->setVisible(false);
}

void Fence_View::Build_After_Carry() { Carry_Sprite->setAnchorPoint(Vec2(0.5f, 0.0f)); }

Step_Tool Fence_View::Current_Tool() {
    // The table is static and shared by all instances, so it holds member pointers, not nodes.
    // Boards and screws go through a function because the picked one changes from drag to drag;
    // the hammer is a single node. The piece step has no row, since its pieces are tapped and not
    // carried.
    static const Tool_Row<Fence_View> rows[] = {
        {.step = Step_Boards, .current = &Fence_View::Picked_Board, .anchor = {0.5f, 0.5f}, .fresh = false,
         .onRelease = &Fence_View::Fence_Action, .onFlyBack = &Fence_View::Stop_Board_Blink},
        {.step = Step_Screws, .current = &Fence_View::Picked_Screw, .anchor = {0.5f, 0.0f}, .scale = 1.0f,
         .offset = {0, 50}, .fresh = false, .onRelease = &Fence_View::Screw_Action},
        {.step = Step_Hammer, .tool = &Fence_View::Hammer, .image = kHammerImage, .anchor = {0.8f, 0.2f}, .fresh = false,
         .onRelease = &Fence_View::Hammer_Action},
    };
    return Row_For_Step(rows);
}

// ---- Steps -------------------------------------------------------------------------------------

void Fence_View::Step_Script(int old) {
    // The value is the step that has just ended, so each case prepares the one after it:
    // Step_Pieces brings in the boards, and Step_Boards the screws.
    switch (old) {
        case Step_Start:
            for (int k = 1; k <= 4; ++k) {
                // Neighbours pulse in turn: 1 and 3 shrink first, 2 and 4 grow first.
                const bool first = k % 2 == 1;
                // The pieces are built at Item_Scale, so for 1 and 3 the first quarter second
                // changes nothing visible while 2 and 4 shrink by 0.1. From then on the two pairs
                // move in opposite directions.
                const float a = first ? Item_Scale : Item_Scale - 0.1f;
                const float b = first ? Item_Scale - 0.1f : Item_Scale;
                Broken_Piece[k]->runAction(RepeatForever::create(
                    Sequence::create(ScaleTo::create(0.25f, a), ScaleTo::create(0.25f, b), nullptr)));
            }
            break;
        case Step_Pieces:
            Slide_Node(Hand_Panel, kToolIn);
            for (int k = 1; k <= 2; ++k) Slide_Node(Board_Tool[k], Silent(kToolIn));
            // The slide takes 0.5 seconds. The hint waits slightly longer because it places its
            // arrow from the panel's position, which must be at rest by then.
            After(0.55f, Key_Tool_Indication, &Level_View::Tool_Indication);
            break;
        case Step_Boards:
            Slide_Node(Hand_Panel, kToolIn);
            for (int k = 1; k <= 4; ++k) Slide_Node(Screw_Tool[k], Silent(kToolIn));
            After(0.55f, Key_Tool_Indication, &Level_View::Tool_Indication);
            break;
        case Step_Screws:
            Slide_Node(Hammer, kToolIn);
            After(0.55f, Key_Tool_Indication, &Level_View::Tool_Indication);
            break;
        case Step_Hammer:
            Touch_Disable();
            AudioPlayer::shared().playEffect("Tool_Exit.mp3");
            // The carried copy and the waiting hammer are both sent off to the left. Their 0.5
            // seconds are over well before View_Done runs at 1.0.
            Carry_Sprite->runAction(Move_By(0.5f, Vec2(-1200, 0), Ease::Back_In));
            Hammer->runAction(Sequence::create(Move_By(0.5f, Vec2(-1000, 0), Ease::Back_In), Hide::create(), nullptr));
            if (STN) STN->Hide_All_Btn();
            After(1.0f, Key_View_Done, &Level_View::View_Done);
            break;
        default:
            break;
    }
}

// ---- Taps and picks ----------------------------------------------------------------------------

void Fence_View::Touch_Began_Tests() {
    if (Step_CNT == Step_Pieces) {
        // A tapped piece keeps falling for half a second after input is back: its tag keeps a
        // second tap from counting it again.
        for (int k = 1; k <= 4; ++k) {
            Sprite* piece = Broken_Piece[k];
            if (piece->isVisible() && piece->getTag() != 1 && piece->getBoundingBox().containsPoint(Touch_Pos)) {
                Tap_Piece(k);
                break;
            }
        }
    }
    if (Step_CNT == Step_Boards) {
        for (int k = 1; k <= 2; ++k) {
            Sprite* tool = Board_Tool[k];
            // Fence_Action sets a used board's tool to opacity 0, and this test keeps it from
            // being picked again.
            if (tool->isVisible() && tool->getOpacity() == 255 && Tool_Hit(tool, true, false)) {
                // Set before the pick, because Picked_Board, the blinking place and the drop test
                // all find the board through this index.
                Board_Index = k;
                Click_Common_Action(tool, kBoardImage, Touch_Pos);
                return;
            }
        }
    }
    if (Step_CNT == Step_Screws) {
        for (int k = 1; k <= 4; ++k) {
            if (Tool_Hit(Screw_Tool[k], true, false)) {
                Screw_Index = k;
                Click_Common_Action(Screw_Tool[k], kScrewImage, Touch_Pos);
                return;
            }
        }
    }
}

void Fence_View::Tap_Piece(int k) {
    Sprite* piece = Broken_Piece[k];
    // Input pauses for only 0.1 seconds although the fall lasts 0.5, so the player can tap the
    // pieces in quick succession.
    Touch_Duration(0.1f);
    AudioPlayer::shared().playEffect("Tool_Exit.mp3");
    piece->setTag(1);
    // The pulse repeats forever and would keep changing the scale during the fall. It may stop at
    // any size, hence the reset to Item_Scale.
    piece->stopAllActions();
    piece->setScale(Item_Scale);
    piece->setLocalZOrder(1);
    piece->runAction(Sequence::create(Spawn::create(RotateBy::create(0.5f, 360),
                                                    MoveTo::create(0.5f, piece->getPosition() - Vec2(0, 1000)), nullptr),
                                      Hide::create(), nullptr));
    // Counted at the tap and not at the end of the fall. The fourth piece still has its half
    // second to drop within the 1.0 given to Next_Step.
    if (++Piece_Count == 4) {
        Reset_Began();
        Touch_Disable();
        Next_Step(1.0f);
    }
}

// ---- Hints -------------------------------------------------------------------------------------

void Fence_View::Tool_Indication() {
    Hide_Hand_Pieces();
    if (Step_CNT == Step_Boards || Step_CNT == Step_Screws) {
        // Gives input back after the Touch_Disable of a finished step or a placed board. A path
        // that disables input and continues the game has to lead here, or the scene stays deaf.
        Touch_Enable();
        Arrow_At(Hand_Panel->getPosition() + Vec2(90, 140));
    } else if (Step_CNT == Step_Hammer) {
        Touch_Enable();
        if (Hand) Hand->Arrow1Indi(Hammer->getPosition() + Vec2(100, 0), 0.2f, Item_Scale, -90, -1, true);
    }
}

void Fence_View::Tap_Indication() {
    Hide_Hand_Pieces();
    if (Step_CNT == Step_Boards) {
        Sprite* board = New_Board[Board_Index];
        // Only the place of the picked board blinks, between two greys. The blink has no end of
        // its own: Stop_Board_Blink or Fence_Action must stop it and restore white.
        board->runAction(Sequence::create(
            Show::create(), RepeatForever::create(Sequence::create(TintTo::create(0.2f, 20, 20, 20),
                                                                   TintTo::create(0.2f, 150, 150, 150), nullptr)),
            nullptr));
    } else if (Step_CNT == Step_Screws) {
        // The arrow shows one empty hole as a suggestion; Screw_Action accepts any empty hole that
        // the screw touches.
        if (Sprite* slot = First_Where(Screw_Slot, [](Sprite* s) { return s->getTag() == -1; }))
            Arrow_At(slot->getPosition() + Vec2(10, 70));
    } else if (Step_CNT == Step_Hammer) {
        // Tag 1 is a screw that is set but not yet hammered, the same mark that Hammer_Action
        // looks for.
        if (Sprite* slot = First_Where(Screw_Slot, [](Sprite* s) { return s->getTag() == 1; }))
            Arrow_At(slot->getPosition() + Vec2(-10, 70));
    }
}

// ---- Drops -------------------------------------------------------------------------------------

void Fence_View::Reset_Began() {
    Background->stopAllActions();
    Level_View::Reset_Began();
}

void Fence_View::Stop_Board_Blink() {
    for (int k = 1; k <= 2; ++k) {
        Sprite* board = New_Board[k];
        // Tag 1 means the board is in place. Without this test a later fly-back would hide a
        // finished board.
        if (board->getTag() == 1) continue;
        board->stopAllActions();
        board->setVisible(false);
        board->setColor(Color3B::WHITE);
    }
}

void Fence_View::Tray_Out() {
    // Ends both the board step and the screw step. Only after the boards does Step_Script slide
    // the tray in again; after the screws the hammer comes alone.
    Touch_Disable();
    AudioPlayer::shared().playEffect("PanelIn.mp3");
    Slide_Node(Hand_Panel, kTrayOut);
    Next_Step(1.0f);
}

void Fence_View::Fence_Action() {
    Sprite* board = New_Board[Board_Index];
    // The carried board is compared only with the place of its own number, so board 2 dropped on
    // place 1 is a miss and goes back.
    if (!Mid_Points_Meet(Carried_Box(), board->getBoundingBox(), 60)) {
        Tool_End();
        After(0.2f, Key_Tool_Indication, &Level_View::Tool_Indication);
        return;
    }
    Reset_Began();
    Touch_Disable();
    // The blink is stopped before the board is shown in white, otherwise it would go on tinting
    // the finished board.
    board->stopAllActions();
    board->setVisible(true);
    board->setColor(Color3B::WHITE);
    board->setTag(1);
    Board_Tool[Board_Index]->setOpacity(0);
    Appriciation();
    Particle(this, board->getPosition(), 0, false, 15);
    Carry_Sprite->setVisible(false);
    // The first board makes the count 1 and brings the hint back after 0.82 seconds; the second
    // makes it 2 and sends the tray out.
    if (++Board_Count == 2) {
        Tray_Out();
    } else {
        After(0.82f, Key_Tool_Indication, &Level_View::Tool_Indication);
    }
}

void Fence_View::Screw_Action() {
    if (!Picked_Screw()) return;
    // Screws are interchangeable: Screw_Index plays no part in choosing the hole. The opacity test
    // leaves out filled holes, so no hole takes two screws and four successes mean four filled
    // holes.
    Sprite* slot = First_Where(Screw_Slot, [this](Sprite* s) {
        return s->getOpacity() == 0 && s->getBoundingBox().intersectsRect(Carried_Box());
    });
    if (!slot) {
        Tool_End();
        After(0.2f, Key_Tool_Indication, &Level_View::Tool_Indication);
        return;
    }
    // The carried screw is moved away only after the search above, which needs its box where the
    // finger let go.
    Carry_Sprite->runAction(Sequence::create(MoveBy::create(0, Vec2(-1200, 0)), Hide::create(), nullptr));
    slot->setTag(1);
    slot->setOpacity(255);
    slot->runAction(Sequence::create(Show::create(), Sound_Call("Trash_Object.mp3"), nullptr));
    Reset_Began();
    ++Screw_Count;
    Complete_Check();
}

void Fence_View::Complete_Check() {
    if (Screw_Count < 4) {
        After(0.5f, Key_Tool_Indication, &Level_View::Tool_Indication);
    } else {
        Tray_Out();
    }
}

void Fence_View::Hammer_Action() {
    if (!Hammer) return;
    for (int k = 1; k <= 4; ++k) {
        // Hammer_Slot changes the tag from 1 to 2 at once, so a screw counts a single time and
        // Hammer_Count reaches 4 only when all four are in.
        if (Screw_Slot[k]->getTag() == 1 && Hammer_Band(Screw_Slot[k]->getBoundingBox()).intersectsRect(Carried_Box())) {
            Hammer_Slot(k);
            return;
        }
    }
    Tool_End();
    After(0.2f, Key_Tool_Indication, &Level_View::Tool_Indication);
}

void Fence_View::Hammer_Slot(int k) {
    Sprite* slot = Screw_Slot[k];
    Touch_Duration(0.7f);
    slot->setTag(2);
    // The effects are timed to fit the 0.7 seconds before Tool_End: sounds start at 0, 0.25 and
    // 0.5, the two screw frames take 0.4, and the knocks take 0.6.
    runAction(Repeat::create(Sequence::create(Sound_Call("Hammer.mp3"), DelayTime::create(0.25f), nullptr), 3));
    FrameAnimation* drive = FrameAnimation::create();
    drive->addSpriteFrameWithFile("PGFV_Screw_2.png");
    drive->addSpriteFrameWithFile("PGFV_Screw_3.png");
    drive->setDelayPerUnit(0.2f);
    slot->runAction(Animate::create(drive));
    // The hammer rests on the screw and knocks three times, each a little harder.
    Carry_Sprite->setPosition(slot->getPosition() + Vec2(13, -119));
    // Six turns of 0.1 seconds with peaks at 5, 10 and 13 degrees. The last one returns to 0, so
    // the hammer is straight again when Tool_End comes.
    Carry_Sprite->runAction(Sequence::create(
        RotateTo::create(0.1f, 5), RotateTo::create(0.1f, 0), RotateTo::create(0.1f, 10), RotateTo::create(0.1f, 0),
        RotateTo::create(0.1f, 13), RotateTo::create(0.1f, 0), CallFunc::create([this] { Touch_Enable(); }), nullptr));
    Reset_Began();
    After(0.7f, Key_Tool_End, &Level_View::Tool_End);
    // Both branches wait 1.0 seconds, which is later than Tool_End at 0.7, so the carried hammer
    // is dealt with before the next hint or the exit begins.
    if (++Hammer_Count == 4) {
        Next_Step(1.0f);
    } else {
        After(1.0f, Key_Tool_Indication, &Level_View::Tool_Indication);
    }
}

void Fence_View::View_Done() {
    // Input stays off through the pop: the yard switches it on again with its next hint.
    if (STN) STN->Hide_All_Btn();
    Sub_Game_Done(2.0f);
}
