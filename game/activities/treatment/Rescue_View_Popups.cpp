// The rescue's three popups over the room: the paw (opened once per paw), the ear with its two
// flying bugs, and the waiting clock between bandaging and taking the bandages off. They are plain
// nodes of the scene (PopupOpen stays clear); the step values keep other touches from acting.
#include <cstdio>

#include "engine/action.h"
#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/skeleton/skeleton_node.h"
#include "engine/sprite.h"
#include "game/activities/treatment/Rescue_View.h"
#include "game/panel/Popup_Kit.h"
#include "game/shell/GameState.h"
#include "game/shell/PuppySkeleton.h"

using namespace snug;

namespace {

// Paw and ear popup share this centre, in layer space; both are built as children of the scene.
const Vec2 kPopup_Place(457, 398);

// Paw popup, in the popup's own space except the falling pieces (layer space).
const Vec2 kNail_Pieces[] = {{238, 468}, {332, 459}, {435, 455}};
// Used twice: the uncut nail and its filed twin sit on the same points, so filing can cross-fade
// one into the other without a jump.
const Vec2 kNails[] = {{431.5f, 1033.16f}, {588.17f, 1018.16f}, {756.5f, 1008.16f}};
const Vec2 kSkins[] = {{453.17f, 1049.83f}, {611.5f, 1039.83f}, {779.83f, 1029.83f}};
const Vec2 kSkin_Pieces[] = {{269, 504}, {365, 497}, {466, 491}};

// Each bug's closed flight path in the ear popup's space: a leg moves, a turn takes 0.2 s.
struct Leg {
    // Target point and travel time of the leg. The angle is absolute, because Flight uses
    // RotateTo, and the turn comes after the move has ended.
    Vec2 to;
    float seconds;
    float turnTo;
};
// The last leg must end at the bug's entry in kBug_Starts with angle 0, or the repeats would
// differ from the first round. One round takes 8.8 s of moves plus four turns of 0.2 s, 9.6 s in
// all.
const Leg kBug1_Path[] = {
    {{259, 1384}, 2.3f, 110}, {{888, 1116}, 2.0f, 260}, {{234, 1093}, 2.5f, -180}, {{423.17f, 893.16f}, 2.0f, 0}};
const Leg kBug2_Path[] = {
    {{624, 1576}, 3.5f, -145}, {{334, 963}, 2.2f, 0}, {{374, 1514}, 4.0f, 145}, {{736.5f, 1213.16f}, 1.5f, 0}};
const Vec2 kBug_Starts[] = {{423.17f, 893.16f}, {736.5f, 1213.16f}};

// The pattern must hold exactly one %d, which takes the current puppy's number. The buffer cuts
// names off after 63 characters.
std::string Puppy_Image(const char* pattern) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, Current_Puppy());
    return name;
}

// Both popups shrink to 0.3 in 0.6 s and hide.
Popup_Close Popup_Shrink() {
    Popup_Close close;
    close.boardScale = 0.3f;
    close.boardSeconds = 0.6f;
    close.hide = true;
    return close;
}

// Taking the array by reference fixes the path at four legs at compile time; another length needs
// a new parameter type.
FiniteTimeAction* Flight(const Leg (&path)[4]) {
    std::vector<FiniteTimeAction*> steps;
    for (const Leg& leg : path) {
        steps.push_back(MoveTo::create(leg.seconds, leg.to));
        steps.push_back(RotateTo::create(0.2f, leg.turnTo));
    }
    return Sequence::createWithVector(steps);
}

}  // namespace

// ---- Paw popup ---------------------------------------------------------------------------------

void Rescue_View::Create_NailPopup() {
    Nail_Popup = Build_Popup(this, "", "RV_Nail_Popup.png", kPopup_Place).board;
    Nail_Popup->setTexture(Puppy_Image("RV_Nail_Popup_%d.png"));
    for (int i = 1; i <= 3; ++i) {
        // The falling pieces are children of the layer, not of the popup, so they need Item_Scale
        // themselves and fall in layer coordinates. The nails and skins inside the popup take
        // their scale from it.
        Nail_Piece[i] = Add_Sprite(this, "RV_Cut_Nail_3.png", Vec2(0, 0), Item_Scale);
        Nail_Piece[i]->setVisible(false);
        Popup_Nail[i] = Add_Sprite(Nail_Popup, "RV_Cut_Nail_1.png", Vec2(0, 0));
        // Tag -1 means untreated. NailCut_Action and CutSkin_Action skip any other value, so a
        // second paw needs these tags back at -1.
        Popup_Nail[i]->setTag(-1);
        Filed_Nail[i] = Add_Sprite(Nail_Popup, "RV_Cut_Nail_4.png", Vec2(0, 0));
        Filed_Nail[i]->setOpacity(0);
        Popup_Skin[i] = Add_Sprite(Nail_Popup, "RV_Nail_Extraskin.png", Vec2(0, 0));
        Popup_Skin[i]->setTag(-1);
        Skin_Piece[i] = Add_Sprite(this, "RV_Nail_Extraskin.png", Vec2(0, 0), Item_Scale);
        Skin_Piece[i]->setVisible(false);
    }
    for (int i = 1; i <= 3; ++i) {
        Nail_Piece[i]->setPosition(kNail_Pieces[i - 1]);
        Popup_Nail[i]->setPosition(kNails[i - 1]);
        Filed_Nail[i]->setPosition(kNails[i - 1]);
        Popup_Skin[i]->setPosition(kSkins[i - 1]);
        Skin_Piece[i]->setPosition(kSkin_Pieces[i - 1]);
    }
}

void Rescue_View::Open_NailPopup() {
    // Close_NailPopup hides the popup, so it has to be made visible again for the second paw.
    Nail_Popup->setVisible(true);
    Open_Popup({nullptr, Nail_Popup}, {.boardScale = Item_Scale, .boardSeconds = 0.6f});
    // Counted from this call, so the tool comes about 0.4 s after the 0.6 s opening has ended.
    After(1, Key_Tool_Entry_Exit, &Level_View::Tool_Entry_Exit);
}

void Rescue_View::Close_NailPopup() {
    // The treated paws show trimmed nails; a slot the skeleton lacks is skipped.
    if (Paw2_State == 1) {
        Set_Slot_Alpha("L_front_Nail_1", 0);
        Set_Slot_Alpha("L_Back_Nail_1", 0);
        Set_Slot_Alpha("L_front_Nail_2", 1);
        Set_Slot_Alpha("L_Back_Nail_2", 1);
    }
    // The two states are tested separately: when the second paw closes, the first paw's slots are
    // simply set to the same values again.
    if (Paw1_State == 1) {
        Set_Slot_Alpha("R_Front_Nail_1", 0);
        Set_Slot_Alpha("R_Back_Nail_1", 0);
        Set_Slot_Alpha("R_Front_Nail_2", 1);
        Set_Slot_Alpha("R_Back_Nail_2", 1);
    }
    Close_Popup({nullptr, Nail_Popup}, Popup_Shrink());
    After(1, Key_Tool_Entry_Exit, &Level_View::Tool_Entry_Exit);
}

// ---- Ear popup ---------------------------------------------------------------------------------

void Rescue_View::Create_EarPopup() {
    Ear_Popup = Build_Popup(this, "", "RV_Ear_Popup.png", kPopup_Place).board;
    Ear_Popup->setTexture(Puppy_Image("RV_Ear_Popup_%d.png"));
    const Leg(*paths[])[4] = {&kBug1_Path, &kBug2_Path};
    for (int i = 1; i <= 2; ++i) {
        Ear_Bug[i] = Add_Sprite(Ear_Popup, "RV_EP_Bug_1.png", kBug_Starts[i - 1]);
        FrameAnimation* wings = FrameAnimation::create();
        wings->addSpriteFrameWithFile("RV_EP_Bug_2.png");
        wings->addSpriteFrameWithFile("RV_EP_Bug_1.png");
        wings->setDelayPerUnit(0.2f);
        // Wings and flight are two endless actions on the same sprite, started here and not at the
        // opening. Bug_Action ends both with one stopAllActions.
        Ear_Bug[i]->runAction(RepeatForever::create(Animate::create(wings)));
        Ear_Bug[i]->runAction(RepeatForever::create(Flight(*paths[i - 1])));
    }
    // A child of the layer, so EarDrop_Action can move it in layer coordinates. Tag -1 means that
    // the drop has not been given.
    Ear_Drop_Sprite = Add_Sprite(this, "RV_Ear_drop.png", Vec2(306, 601), Item_Scale);
    Ear_Drop_Sprite->setVisible(false);
    Ear_Drop_Sprite->setTag(-1);
}

void Rescue_View::Open_EarPopup() {
    // Unlike the paw popup, the one-second wait is started from the board's callback, so it
    // follows the length of the opening if that is changed.
    Open_Popup({nullptr, Ear_Popup}, {.boardScale = Item_Scale,
                                      .boardSeconds = 1.0f,
                                      .boardIn = [this] { After(1, Key_Tool_Entry_Exit, &Level_View::Tool_Entry_Exit); }});
}

void Rescue_View::Close_EarPopup() {
    Popup_Close close = Popup_Shrink();
    close.boardOut = [this] { After(1, Key_Tool_Entry_Exit, &Level_View::Tool_Entry_Exit); };
    Close_Popup({nullptr, Ear_Popup}, close);
}

// ---- Waiting clock -----------------------------------------------------------------------------

void Rescue_View::Create_ClockPopup() { Clock = Build_Waiting_Clock(this, Vec2(313.17f, 400), Vec2(0.5f, 0)); }

void Rescue_View::Open_ClockPopup() {
    Open_Waiting_Clock(Clock, Loop_Sound_ID);
    // The clock closes itself after six seconds; the player has nothing to tap here.
    After(6, Key_Close_Clock, &Rescue_View::Close_ClockPopup);
}

void Rescue_View::Close_ClockPopup() {
    Close_Waiting_Clock(Clock, 0.3f, true);
    // Bandage removal (31) is numbered right after Step_Complete (30), outside the normal run of
    // steps, so the counter is set by hand before Tool_Entry_Exit is scheduled.
    Step_CNT = Step_Complete;
    After(1, Key_Tool_Entry_Exit, &Level_View::Tool_Entry_Exit);
}
