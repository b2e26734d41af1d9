// The use tests of the yard: mowing, blowing and the four fountain drops.
#include "engine/action.h"
#include "engine/audio.h"
#include "engine/particle.h"
#include "engine/sprite.h"
#include "game/activities/home/PlayGround.h"
#include "game/panel/Effect_Helpers.h"
#include "game/panel/Hand_Indication.h"
#include "game/panel/Setting_Panel.h"
#include "game/shell/GameState.h"

using namespace snug;

namespace {

// The fountain's target pairs, by step: the drop-tested sprite and the one placed with it.
struct Pair_Row {
    // Members are held as pointers to member because the table is shared while the sprites belong
    // to each PlayGround; a row is read as this->*row->target.
    int step;
    Sprite* PlayGround::*target;
    Sprite* PlayGround::*second;
};
// The fourth row breaks the numeric pattern: the nozzle is drop-tested and Middle_3 is the sprite
// placed with it.
const Pair_Row kPairs[] = {
    {PlayGround::Step_Part_1, &PlayGround::Bottom_Back, &PlayGround::Bottom_Up},
    {PlayGround::Step_Part_2, &PlayGround::Middle_1, &PlayGround::Middle_2},
    {PlayGround::Step_Part_3, &PlayGround::Top_Back, &PlayGround::Top_Up},
    {PlayGround::Step_Part_4, &PlayGround::Top_Nozzle, &PlayGround::Middle_3},
};

// Steps without a row, such as mowing or blowing, give null, which Pair_Target and Pair_Second
// pass on to their callers.
const Pair_Row* Pair_For(int step) {
    for (const Pair_Row& row : kPairs) {
        if (row.step == step) return &row;
    }
    return nullptr;
}

constexpr Vec2 kPraise(320, 390);

}  // namespace

Sprite* PlayGround::Pair_Target(int step) const {
    const Pair_Row* row = Pair_For(step);
    return row ? this->*row->target : nullptr;
}

Sprite* PlayGround::Pair_Second(int step) const {
    const Pair_Row* row = Pair_For(step);
    return row ? this->*row->second : nullptr;
}

Rect PlayGround::Mowing_Box() const {
    const Rect box = Carried_Box();
    return Rect(box.getMinX() + 25, box.getMinY() + 25, 100, 50);
}

// The strip ends 5 short of the carried box: with a left edge at 200 and a top at 500 it spans x
// 150 to 195 and y 460 to 467.
Rect PlayGround::Blowing_Box() const {
    const Rect box = Carried_Box();
    return Rect(box.getMinX() - 50, box.getMaxY() - 40, 45, 7);
}

// Called on every move that hits something, so the active particle serves as the "already running"
// mark; without that test the sound would restart on each hit.
void PlayGround::Start_Tool_Loop(ParticleSystem* particle, const char* sound) {
    if (!particle || particle->isActive()) return;
    particle->resetSystem();
    AudioPlayer& audio = AudioPlayer::shared();
    // The old loop is stopped while Loop_Sound_ID still names it; once the ID is overwritten it
    // can't be stopped through it.
    audio.stopEffect(Loop_Sound_ID);
    Loop_Sound_ID = audio.playEffect(sound, true);
}

// ---- Mowing --------------------------------------------------------------------------------------

// One cut a move, on the lowest-numbered uncut patch under the blades; the step ends on the first
// move after the bar has shown 99 per cent, which only all 68 cuts reach.
void PlayGround::Mob_Action() {
    if (Bar_Busy()) return;
    const Rect blades = Mowing_Box();
    Sprite* patch = First_Where(Grass_Patch, [&blades](Sprite* s) {
        return s->getTag() == -1 && s->getOpacity() != 0 && s->getBoundingBox().intersectsRect(blades);
    });
    if (patch) {
        Start_Tool_Loop(Mower_Particle, "GCV_Grass_cutting_SFX.mp3");
        if (Hand) Hand->HideArrow1();
        // The opacity must reach exactly 0, since an unsigned byte would wrap below it: from 255,
        // 17 cuts of 15 end at 0. Four patches give 68 cuts, 68 x 1.47 = 99.96, while 67 cuts give
        // only 98.49.
        patch->setOpacity(static_cast<uint8_t>(patch->getOpacity() - Cut_Opacity));
        Bar_Add(Cut_Percent, 0.01f);
        if (patch->getOpacity() == 0) {
            patch->setTag(1);
            Tap_Indication();
        }
    }
    // Tested outside the patch branch, because after the last cut no patch matches any more and
    // the step must still be able to end.
    if (Bar_Percent() >= Bar_Done) {
        Tool_Done_Particle(kPraise);
        Touch_Disable();
        Tool_End();
        Next_Step(1);
    }
}

// ---- Blowing -------------------------------------------------------------------------------------

void PlayGround::Blower_Action() {
    const Rect air = Blowing_Box();
    Sprite* leaf = First_Where(Leaf, [&air](Sprite* s) {
        return s->getTag() == -1 && s->getBoundingBox().intersectsRect(air);
    });
    if (!leaf) return;
    Start_Tool_Loop(Blower_Particle, "hair_dryer.mp3");
    if (Hand) Hand->HideArrow1();
    // Tagged before the flight starts, so that the next move can't pick the same leaf again and
    // Leaf_Collected counts it at once.
    leaf->setTag(1);
    // The leaf keeps its height and leaves past the left edge, with the side gap added to the
    // distance.
    const Vec2 off(-20 - Max_Gap_WIDTH, leaf->getPositionY());
    leaf->runAction(Sequence::create(Spawn::create(MoveTo::create(0.5f, off), RotateBy::create(0.5f, 180), nullptr),
                                     Hide::create(),
                                     CallFunc::create([this] { Tap_Indication(); }), nullptr));
    Leaf_Collected();
}

// The last leaf ends the step at once, while it still flies; the blower flies back a moment later.
void PlayGround::Leaf_Collected() {
    for (int i = 1; i <= Leaf_Count; ++i) {
        if (Leaf[i]->getTag() != 1) return;
    }
    Tool_Done_Particle(kPraise);
    Reset_Began();
    Touch_Disable();
    After(0.25f, Key_Tool_End, &PlayGround::Tool_End);
    Next_Step(1);
}

// ---- The fountain --------------------------------------------------------------------------------

void PlayGround::Home_1Set_Action() { Fountain_Drop(); }
void PlayGround::Home_2Set_Action() { Fountain_Drop(); }
void PlayGround::Home_3Set_Action() { Fountain_Drop(); }
void PlayGround::Home_4Set_Action() { Fountain_Drop(); }

// All four part steps share this test, as Step_CNT alone selects the pair. A miss, or a step
// without a pair, sends the tool back and asks for the hint again after 0.2 s.
void PlayGround::Fountain_Drop() {
    Sprite* target = Pair_Target(Step_CNT);
    Sprite* part = Picked_Fountain_Part();
    if (!target || !part || !Mid_Points_Meet(Carried_Box(), target->getBoundingBox(), Part_Box)) {
        Tool_End();
        After(0.2f, Key_Tool_Indication, &Level_View::Tool_Indication);
        return;
    }
    Reset_Began();
    Touch_Disable();
    // Both sprites come from the same row, so the target test above also proves that the second
    // has one. Their actions are stopped first, or a running one could overwrite the visibility
    // and colour set here.
    for (Sprite* s : {target, Pair_Second(Step_CNT)}) {
        s->stopAllActions();
        s->setVisible(true);
        s->setColor(Color3B(255, 255, 255));
        s->setTag(1);
    }
    if (Step_CNT == Step_Part_1) Fountain_Shadow->setVisible(true);
    // The picked part goes transparent here and the carried sprite is hidden below, which leaves
    // the placed pair as the copy on show.
    part->setOpacity(0);
    Appriciation();
    Particle(this, target->getPosition(), 0, false, 15);
    Carry_Sprite->setVisible(false);
    AudioPlayer::shared().playEffect("PanelIn.mp3");
    Part_Panel->runAction(Sequence::create(Move_By(0.5f, {-500, 0}, Ease::Back_In), Hide::create(), nullptr));
    Next_Step(0.5f);
}
