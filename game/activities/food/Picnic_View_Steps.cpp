// The picnic's later steps: the carpet laid on its circle, its design chosen on the bottom panel,
// ten fruits carried from the plate into the basket and four toys set on their places.
#include <algorithm>

#include "engine/action.h"
#include "engine/audio.h"
#include "engine/particle.h"
#include "engine/sprite.h"
#include "game/activities/food/Picnic_View.h"
#include "game/shell/GameState.h"

using namespace snug;

namespace {

// Element 0 is a filler. Fruit_Count is raised before it serves as an index, so the first fruit
// takes slot 1 and the last one slot kFruits.
const Vec2 kBasketSlot[Picnic_View::kFruits + 1] = {
    {0, 0},          {154.17f, 196.16f}, {260.83f, 201.16f}, {219.16f, 226.16f}, {154.17f, 274.5f}, {234.16f, 236.16f},
    {329.16f, 241.16f}, {270.83f, 186.16f}, {190.83f, 316.16f}, {104.17f, 256.16f}, {200.83f, 237.83f}};

void Play(const char* file) { AudioPlayer::shared().playEffect(file); }

FiniteTimeAction* Press(float seconds, float low) {
    return Sequence::create(ScaleTo::create(seconds, low), ScaleTo::create(seconds, 1.0f), nullptr);
}

// A laid target: no tint, opaque, shown.
void Lay(Sprite* target, float scale) {
    // The blink has to stop first, or its next frame would tint the target again over the white.
    target->stopAllActions();
    target->setColor(Color3B::WHITE);
    target->setVisible(true);
    // Full opacity doubles as the mark of a laid target: Carpet_Action and Tray_Toy_To_Floor turn
    // down a drop on one that already has 255.
    target->setOpacity(255);
    target->setScale(scale);
}

// A target whose carried piece flew back: hidden again.
void Unlay(Sprite* target) {
    target->stopAllActions();
    target->setColor(Color3B::WHITE);
    target->setVisible(false);
}

}  // namespace

// ---- Step 1: the carpet --------------------------------------------------------------------------

void Picnic_View::Carpet_Picked() {
    Carpet->setVisible(true);
    Carpet->runAction(Endless_Tint());
}

void Picnic_View::Carpet_Action() {
    if (!Carried_Box().intersectsCircle(kCarpetCircle, kCarpetRadius) || Carpet->getOpacity() == 255) return;
    Reset_Began();
    Play("Put_Sfx.mp3");
    // Scale 0 keeps the carpet out of sight during the 0.3 s hop of the carried copy. The delay
    // below is the same 0.3 s, so one replaces the other.
    Lay(Carpet, 0);
    Carry_Sprite->setPosition(Touch_Pos);
    Carry_Sprite->runAction(Sequence::create(JumpBy::create(0.3f, Vec2(0, 0), 25, 1), Hide::create(), nullptr));
    Carpet->runAction(Sequence::create(DelayTime::create(0.3f), EaseBackOut::create(ScaleTo::create(1.0f, Item_Scale)),
                                       CallFunc::create([this] { Tool_Done_Particle(0, {300, 431}); }), nullptr));
    // The carpet is fully grown at 1.3 s (0.3 + 1.0), so the step changes 0.2 s later.
    Next_Step(1.5f);
}

void Picnic_View::Carpet_Fly_Back() { Unlay(Carpet); }

// ---- Step 2: the design --------------------------------------------------------------------------

void Picnic_View::Carpet_Panel_Enter() {
    Carpet_Panel->setVisible(true);
    Carpet_Panel->runAction(FadeTo::create(0.25f, 255));
    for (int i = 1; i <= 4; ++i) {
        Carpet_Icon[i]->runAction(Sequence::create(DelayTime::create(0.2f * static_cast<float>(i - 1)),
                                                   Sound_Call("Tool_Exit.mp3"),
                                                   Move_By(1.0f, Vec2(0, 300), Ease::Back_Out), nullptr));
    }
    Carpet_Icon[1]->setTexture(Image_Name("PV_Carpet_Icon_%d.png", 1));
    Carpet_Icon[1]->runAction(Sequence::create(DelayTime::create(1.2f), Endless_Pulse(0.5f, 1.0f, 0.9f), nullptr));
}

void Picnic_View::Carpet_Thumb_Click() {
    if (!Carpet_Panel->isVisible()) return;
    int chosen = 0;
    for (int i = 1; i <= 4 && !chosen; ++i) {
        // An icon with a running action is passed over. That covers icons still rising into place
        // and the pulsing one, whose design already shows.
        if (Carpet_Icon[i]->getBoundingBox().containsPoint(Panel_Touch) &&
            Carpet_Icon[i]->getNumberOfRunningActions() == 0)
            chosen = i;
    }
    if (chosen) {
        Tap_Sound();
        Hide_Hints();
        // All four go back to plain before the choice is marked, as the former choice may have
        // been stopped mid-pulse at an odd scale.
        for (int i = 1; i <= 4; ++i) {
            Carpet_Icon[i]->stopAllActions();
            Carpet_Icon[i]->setScale(1);
            Carpet_Icon[i]->setTexture(Image_Name("PV_Carpet_NS_Icon_%d.png", i));
        }
        Carpet_Icon[chosen]->setTexture(Image_Name("PV_Carpet_Icon_%d.png", chosen));
        Carpet_Icon[chosen]->runAction(Sequence::create(Press(0.12f, 0.9f), Endless_Pulse(0.5f, 0.9f, 1.0f), nullptr));
        Carpet->setTexture(Image_Name("PV_Carpet_%d.png", chosen));
        // Position and scale are set outright, so choosing another design in the middle of a hop
        // cannot shift the carpet. It comes down 50 units in 0.5 s, flattens to 0.65 by 0.55 and
        // settles at 0.6.
        Carpet->stopAllActions();
        Carpet->setPosition(325, 438);
        Carpet->setScale(Item_Scale);
        Carpet->runAction(Sequence::create(JumpTo::create(0.5f, Vec2(325, 388), 35, 1),
                                           ScaleTo::create(0.25f, 0.65f, 0.55f), ScaleTo::create(0.25f, 0.6f), nullptr));
        Tool_Done_Particle(0.5f, {311, 400});
    }
    // Done may end the step with whatever design shows, the first one included.
    if (Carpet_Panel->isVisible() && Done_Button->isVisible() &&
        Done_Button->getBoundingBox().containsPoint(Panel_Touch)) {
        Tap_Sound();
        Hide_Hints();
        Done_Button->stopAllActions();
        Done_Button->setScale(1);
        Done_Button->runAction(Press(0.1f, 0.9f));
        Done_Button->setTag(1);
        Tool_Entry_Exit();
    }
}

// ---- Step 3: the fruits --------------------------------------------------------------------------

void Picnic_View::Palte_Object_To_Basket() {
    const Rect carried = Carried_Box();
    // Only the middle 30 by 30 of the carried fruit counts. Against the strip below, its centre
    // may lie up to 50 units (35 + 15) to either side of the basket's middle, and from 15 below it
    // to 215 above.
    const Rect held(carried.getMidX() - 15, carried.getMidY() - 15, 30, 30);
    const Rect basket = Basket->getBoundingBox();
    // A strip from the basket's middle upwards: the fruit goes in over the rim.
    const Rect strip(basket.getMidX() - 35, basket.getMidY(), 70, 200);
    if (!held.intersectsRect(strip)) return;
    const int n = std::min(++Fruit_Count, kFruits);
    Reset_Began();
    Carry_Sprite->setVisible(false);
    Play("Object_Throw.mp3");
    Sprite* fruit = Basket_Fruit[n];
    // Slots fill in order of arrival while the picture follows the fruit: fruit 7 dropped first
    // shows PV_Fruit_7.png in slot 1.
    fruit->setTexture(Image_Name("PV_Fruit_%d.png", Held_Fruit));
    fruit->setVisible(true);
    fruit->runAction(Spawn::create(MoveTo::create(0.2f, kBasketSlot[n]), RotateBy::create(0.2f, 360), nullptr));
    // The basket dips while the fruit arrives, from 0.1 to 0.2 s, and is back where it was at 0.3
    // s.
    Basket->runAction(Sequence::create(DelayTime::create(0.1f), MoveBy::create(0.1f, Vec2(0, -15)),
                                       MoveBy::create(0.1f, Vec2(0, 15)), nullptr));
    Tool_Done_Particle(0.2f, {454, 459});
    if (Fruit_Count == kFruits) {
        Tool_Entry_Exit();
    } else {
        After(1.0f, Key_Tool_Indication, &Level_View::Tool_Indication);
    }
}

// ---- Step 4: the toys ----------------------------------------------------------------------------

void Picnic_View::Tray_Toy_To_Floor() {
    // Toy_Index is one past kToys once Tray_In_Out_Call has run after the last toy. The clamp then
    // gives the last toy, whose full opacity turns the drop down.
    const int k = std::clamp(Toy_Index, 1, kToys);
    Sprite* place = Toy[k];
    if (!Carried_Box().intersectsRect(place->getBoundingBox()) || place->getOpacity() == 255) return;
    Reset_Began();
    Carry_Sprite->setVisible(false);
    Play("Put_Sfx.mp3");
    Lay(place, 0.25f);
    place->runAction(Sequence::create(EaseBackOut::create(ScaleTo::create(1.0f, kToyScale[k])),
                                      CallFunc::create([this, place] { Tool_Done_Particle(0.2f, place->getPosition()); }),
                                      nullptr));
    // The toy grows for 1 s, so the tray starts to leave 0.5 s after that.
    After(1.5f, "Tray_In_Out_Call", &Picnic_View::Tray_In_Out_Call);
}

void Picnic_View::Toy_Fly_Back() { Unlay(Toy[std::clamp(Toy_Index, 1, kToys)]); }

void Picnic_View::Tray_In_Out_Call() {
    ++Toy_Index;
    if (Toy_Index > kToys) {
        Tool_Entry_Exit();
        return;
    }
    // The same distance is used out and back, so the tray returns to where it stood.
    const float away = Off_Screen(-500.0f);
    Tray->runAction(Sequence::create(Sound_Call("Tool_Exit.mp3"), Show::create(), MoveBy::create(0.5f, Vec2(away, 0)),
                                     DelayTime::create(0.3f), CallFunc::create([this] {
                                         // Runs at 0.8 s (0.5 out + 0.3 wait), while the tray is
                                         // away. Toy_Index is read at that moment, not when the
                                         // sequence is built.
                                         Tray_Toy->setTexture(Image_Name("PV_Toy_Thumb_%d.png", Toy_Index));
                                         Tray_Toy->setVisible(true);
                                         Play("Tool_Exit.mp3");
                                     }),
                                     MoveBy::create(0.7f, Vec2(-away, 0)), nullptr));
    // The tray is back at 1.5 s (0.8 + 0.7), and the hint follows 0.2 s later.
    After(1.7f, Key_Tool_Indication, &Level_View::Tool_Indication);
}
