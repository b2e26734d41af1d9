// The surgery's use tests: what each carried tool does on a move or on release.
//
// The working end of a tool is built from the carried sprite's box in the layer. The "strips" take
// the box's right edge or centre x as their width, not a width measured from the left edge, so
// they reach far to the right of the tool: a use counts from nearly anywhere right of the target.
#include <algorithm>

#include "engine/action.h"
#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/progress.h"
#include "engine/particle.h"
#include "engine/skeleton/skeleton_node.h"
#include "engine/sprite.h"
#include "game/activities/treatment/PuppySurgery_Data.h"
#include "game/activities/treatment/PuppySurgery_View.h"
#include "game/panel/Effect_Helpers.h"
#include "game/panel/Hand_Indication.h"
#include "game/panel/Setting_Panel.h"
#include "game/shell/GameState.h"

using namespace snug;
using namespace surgery;

// A node's image-sized rectangle around its place in the layer (its own and its parents' scales
// left out); the centre is kept in Spot_Pos for the sparkle.
Rect PuppySurgery_View::Spot_Rect(const Node* node) {
    // Each call overwrites Spot_Pos, so after testing several nodes it holds the place of the last
    // one tested, not necessarily the one that was hit.
    Spot_Pos = Layer_Position(node);
    return Layer_Rect(node);
}

// Sends the tool back at once, so the caller sets the wait for the hint: 0.2 s where the player
// should retry quickly, 1 s elsewhere. The hint uses the shared key, so a hint already pending
// restarts its wait and does not come twice.
void PuppySurgery_View::Miss(float hintDelay) {
    Tool_End();
    After(hintDelay, Key_Tool_Indication, &PuppySurgery_View::Tool_Indication);
}

// ---- Step 3: stethoscope ---------------------------------------------------------------------

void PuppySurgery_View::Heartbeat_Action() {
    // Tag -1 means the tool has not been used yet; a successful use sets it to 1, so the same step
    // cannot be won twice.
    if (!Working_Strip(70).intersectsRect(kChestRect) || Heartbeat_Tool->getTag() != -1) {
        Miss(0.2f);
        return;
    }
    // Reset_Began comes before the beep because it stops whatever Loop_Sound_ID holds; called
    // afterwards it would silence the new loop. It also clears the hold, so finger moves no longer
    // drag the sprite while the actions below move it.
    Reset_Began();
    Loop_Sound_ID = audio().playEffect("beep_01.mp3", true);
    Heartbeat_Tool->setTag(1);
    // Two actions run side by side on the sprite: this one snaps it to the chest in 0.1 s, while
    // the sequence waits 3 s, stops the beep and slides the sprite off in 0.5 s. The praise
    // therefore comes 3.5 s after the release.
    Carry_Sprite->runAction(MoveTo::create(0.1f, {398, 456}));
    Carry_Sprite->runAction(Sequence::create(DelayTime::create(3.0f),
                                             CallFunc::create([this] { audio().stopEffect(Loop_Sound_ID); }),
                                             MoveBy::create(0.5f, {500, 0}), CallFunc::create([this] {
                                                 Play_Happy_Animation();
                                                 Appriciation();
                                                 Particle(this, {398, 456}, 0.2f, false, 2);
                                                 Next_Step(1.0f);
                                             }),
                                             nullptr));
}

// ---- Step 4: tweezers (on every move) --------------------------------------------------------

void PuppySurgery_View::WoodStuck_Action() {
    const Rect box = Carried_Box();
    // The tip is a box of 100 by 50 at the lower left corner of the carried sprite. With that
    // corner at (200, 40) it spans x 200 to 300 and y 40 to 90, which overlaps the tray at x 265
    // to 365 and y 48 to 148.
    const Rect end{box.getMinX(), box.getMinY(), 100, 50};
    // Splinter_Held is 0 for empty tweezers and 1 for loaded ones. As this runs on every move, the
    // two branches exclude each other, and one move either takes a splinter or drops one.
    if (Splinter_Held == 0) {
        for (int k = 1; k <= 3; ++k) {
            Sprite* s = Splinter_Sprite[k];
            // A taken splinter is only hidden and keeps its box, so the visibility test is what
            // stops it from being taken again. Where the tip touches several, the lowest index
            // wins.
            if (!s->getBoundingBox().intersectsRect(end) || !s->isVisible()) continue;
            audio().playEffect("Wood_Move.mp3");
            Splinter_Held = 1;
            s->setVisible(false);
            Carry_Sprite->setTexture("PSV_Use_Plukar2.png");
            Tap_Indication();
            return;
        }
    } else if (Splinter_Held == 1) {
        if (!end.intersectsRect(kTrayRect) || Splinter_CNT == 3) return;
        // The count doubles as the index of the tray sprite, so it goes up before use: the first
        // drop shows Tray_Splinter[1], whichever wound the splinter came from, and element 0 stays
        // unused.
        ++Splinter_CNT;
        if (Hand) Hand->HideArrow1();
        audio().playEffect("Put_Sfx.mp3");
        Tray_Splinter[Splinter_CNT]->setVisible(true);
        Splinter_Held = 0;
        Carry_Sprite->setTexture("PSV_Use_Plukar1.png");
        // The third drop ends the step and sends the tweezers back; after the first and second
        // they stay in hand and the hint moves on to the next target.
        if (Splinter_CNT == 3) {
            Play_Happy_Animation();
            Tool_End();
            Next_Step(1.0f);
            Tweezers_Tool->setTag(1);
        } else {
            Tap_Indication();
        }
    }
}

// ---- Step 5: cream ---------------------------------------------------------------------------

void PuppySurgery_View::Cream_Action() {
    const Rect box = Carried_Box();
    // The nozzle is a 100 by 100 box that starts at the sprite's centre, raised by 40 units, so
    // the upper right part of the tube does the work.
    const Rect end{box.getMidX(), box.getMidY() + 40, 100, 100};
    for (int k = 1; k <= 3; ++k) {
        Sprite* wound = Wound_Sprite[k];
        if (!wound->getBoundingBox().intersectsRect(end) || wound->getTag() != -1) continue;
        Reset_Began();
        // The wound is marked at the start of the one-second animation, not at its end;
        // Cream_Complete counts these tags when the animation's callback runs.
        wound->setTag(1);
        Loop_Sound_ID = audio().playEffect("Cream_Put_Sound.mp3");
        Carry_Sprite->setPosition(kCreamFrom[k]);
        // The tube slides while the drop grows, both for 1 s so that they finish together. For
        // wound 1 it goes from (250, 183) to (250, 163), 20 units down.
        Carry_Sprite->runAction(MoveTo::create(1.0f, kCreamTo[k]));
        // Captured by value below, because the callback runs about a second after this function
        // has returned.
        const Vec2 at = wound->getPosition();
        Cream_Drop[k]->runAction(Sequence::create(ScaleTo::create(1.0f, Item_Scale), CallFunc::create([this, at] {
                                                      Particle(this, at, 0.2f, false, 2);
                                                      Tool_End();
                                                      Cream_Complete();
                                                  }),
                                                  nullptr));
        // One release treats one wound, the first that matches; the miss below is reached only
        // when none did.
        return;
    }
    Miss(1.0f);
}

// Runs after each treated wound and does nothing until all three carry tag 1, so the wounds can be
// treated in any order.
void PuppySurgery_View::Cream_Complete() {
    for (int k = 1; k <= 3; ++k)
        if (Wound_Sprite[k]->getTag() != 1) return;
    Touch_Duration(1.0f);
    Appriciation();
    Play_Happy_Animation();
    Next_Step(1.0f);
}

// ---- Step 6: bandages ------------------------------------------------------------------------

void PuppySurgery_View::Bandage_Action() {
    const Rect end = Working_Strip(70);
    for (int k = 1; k <= 3; ++k) {
        Sprite* b = Bandage_Sprite[k];
        // The hidden bandage sprite is itself the drop target: it already sits over its wound, and
        // its bounding box can be tested while it is invisible. One that shows or carries tag 1 is
        // skipped.
        if (!b->getBoundingBox().intersectsRect(end) || b->isVisible() || b->getTag() != -1) continue;
        Reset_Began();
        audio().playEffect("item_back_to_place.mp3");
        // The carried bandage vanishes as the fixed one appears in its place, which makes the drop
        // look like one object; the cream and the wound under it are hidden as well.
        Carry_Sprite->setVisible(false);
        b->setVisible(true);
        b->setTag(1);
        Cream_Drop[k]->setVisible(false);
        Particle(this, b->getPosition(), 0.2f, false, 2);
        Wound_Sprite[k]->setVisible(false);
        Bndg_Complete();
        return;
    }
    Miss(0.2f);
}

// Until the third bandage is on, the carry is reset for the next pick, with input off for 0.21 s.
// After the third there is no Next_Step: the clock popup takes over, and Close_ClockPopup sets
// Step_CNT itself.
void PuppySurgery_View::Bndg_Complete() {
    const bool all = Bandage_Sprite[1]->getTag() == 1 && Bandage_Sprite[2]->getTag() == 1 &&
                     Bandage_Sprite[3]->getTag() == 1;
    if (!all) {
        Tool_End();
        Touch_Duration(0.21f);
        return;
    }
    Appriciation();
    Bandage_Tool->setTag(1);
    Side_Panel->runAction(Sequence::create(DelayTime::create(0.2f),
                                           CallFunc::create([] { audio().playEffect("Tool_Exit.mp3"); }),
                                           EaseBackIn::create(MoveBy::create(0.5f, {Off_Screen(500), 0})), nullptr));
    // The panel needs 0.2 s of delay and 0.5 s of movement, 0.7 s in all, so the clock opens just
    // after it has gone.
    After(0.71f, "Open_ClockPopup", &PuppySurgery_View::Open_ClockPopup);
}

// ---- Step 7: ice cube (on every move) --------------------------------------------------------

// One accepted move adds kIceStep per cent through a 0.1 s bar action, and only while no such
// action runs. The finish test reads the bar before this move's own increase has landed, so the
// move that finds 99.96 per cent is the one that ends the step (the bar then tops out at 100).
void PuppySurgery_View::Icecube_Action() {
    if (Progress_Bar->getNumberOfRunningActions() > 0) return;
    Swelling_Rect = Spot_Rect(Swelling_Sprite);
    const float percent = Progress_Bar->getPercentage();
    // Fifty accepted moves bring the bar to 98, still short of kIceDone; the 51st lifts it to
    // 99.96, and the next move that gets past the running-action check finishes the step.
    if (Working_Strip(70).intersectsRect(Swelling_Rect) && percent != kIceDone) {
        if (Hand) Hand->HideArrow1();
        // The swelling fades along with the bar: starting from full opacity, 255, it takes 51
        // accepted moves at 5 each to reach 0.
        if (Swelling_Sprite->getOpacity() > 0) Swelling_Sprite->setOpacity(Swelling_Sprite->getOpacity() - kIceOpacityStep);
        Progress_Bar->runAction(ProgressTo::create(0.1f, static_cast<float>(percent + kIceStep)));
    }
    if (Progress_Bar->getPercentage() < kIceDone) return;
    Swelling_Sprite->setOpacity(0);
    if (Ice_Particle) Ice_Particle->stopSystem();
    Swelling_Sprite->setTag(1);
    Appriciation();
    Play_Normal_Animation();
    Particle(this, Layer_Position(Swelling_Sprite), 0.2f, false, 2);
    // Ending the carry here matters because this test runs on moves: with the tool no longer held,
    // further finger movement does not finish the step again.
    Tool_End();
    Next_Step(1.0f);
}

// ---- Step 8: injection -----------------------------------------------------------------------

void PuppySurgery_View::Injection_Action() {
    if (!Working_Strip(100, Strip_End::Centre).intersectsRect(kInjectionRect) || Injection_Tool->getTag() != -1) {
        Miss(1.0f);
        return;
    }
    Reset_Began();
    Injection_Tool->setTag(1);
    auto* frames = FrameAnimation::create();
    // Four frames at 0.5 s each last 2 s; with the 0.1 s move before them, the praise and the
    // fly-back come about 2.1 s after the release.
    for (int n = 2; n <= 5; ++n) frames->addSpriteFrameWithFile("PSV_Use_Injection_1_" + std::to_string(n) + ".png");
    frames->setDelayPerUnit(0.5f);
    audio().playEffect("injection.mp3");
    Carry_Sprite->runAction(Sequence::create(MoveTo::create(0.1f, {473, 251}),
                                             CallFunc::create([] { audio().playEffect("Ch_Sad.mp3"); }),
                                             Animate::create(frames), CallFunc::create([this] {
                                                 Play_Happy_Animation();
                                                 Appriciation();
                                                 Particle(this, {372, 408}, 0.2f, false, 2);
                                                 Tool_End();
                                                 Next_Step(1.0f);
                                             }),
                                             nullptr));
}

// ---- Steps 12 and 13: bone and plate into the popup ------------------------------------------

void PuppySurgery_View::Place_In_Popup(Sprite* tool, Sprite* shown) {
    // The target rectangle is fixed in the layer and not derived from the popup, so it fits only
    // the popup's open position and scale.
    if (!Working_Strip(70, Strip_End::Centre).intersectsRect(kBoneRect) || tool->getTag() != -1) {
        Miss(1.0f);
        return;
    }
    Reset_Began();
    audio().playEffect("coney_bone_attach.mp3");
    tool->setTag(1);
    // On success the carried sprite is hidden instead of flying back, and the popup's own sprite,
    // hidden until now, takes its place. The tool's tag keeps a second drop from counting.
    Carry_Sprite->setVisible(false);
    shown->setVisible(true);
    Appriciation();
    Particle(this, {331, 712}, 0.2f, false, 2);
    Next_Step(1.0f);
}

void PuppySurgery_View::Bone_Action() { Place_In_Popup(Bone_Tool, Popup_Fixed_Bone); }

void PuppySurgery_View::Plate_Action() { Place_In_Popup(BonePlate_Tool, Popup_Plate); }

// ---- Step 14: screws -------------------------------------------------------------------------

bool PuppySurgery_View::All_Holes_At(int tag) const {
    // A hole's tag tells its state: -1 is empty, 1 holds a loose screw, 2 is tightened.
    // Screw_Complete asks for 1 in all four, ScrewDriver_Complete for 2.
    for (int k = 1; k <= 4; ++k)
        if (Screw_Hole[k]->getTag() != tag) return false;
    return true;
}

void PuppySurgery_View::Screw_Action() {
    const Rect box = Carried_Box();
    const Rect end{box.getMinX(), box.getMidY(), 50, 50};
    int hole = 0;
    // The loop must stop at the first hit: Spot_Rect leaves that hole's centre in Spot_Pos, which
    // the sparkle below uses, and testing one more hole would replace it.
    for (int k = 1; k <= 4 && hole == 0; ++k) {
        Hole_Rect[k] = Spot_Rect(Screw_Hole[k]);
        if (end.intersectsRect(Hole_Rect[k]) && Screw_Hole[k]->getTag() == -1 && !Screw_Hole[k]->isVisible()) hole = k;
    }
    if (hole == 0) return;  // the release handler sends the screw back
    Reset_Began();
    audio().playEffect("Put_Sfx.mp3");
    // Screw_Index names the carried screw and hole the place it landed, and the two are
    // independent, so any screw fits any empty hole.
    Screw_Tool[Screw_Index]->setTag(1);
    Carry_Sprite->setVisible(false);
    Screw_Hole[hole]->setTag(1);
    Screw_Hole[hole]->setVisible(true);
    Particle(this, Spot_Pos, 0.2f, false, 2);
    Touch_Duration(0.2f);
    Screw_Complete();
}

void PuppySurgery_View::Screw_Complete() {
    if (!All_Holes_At(1)) return;
    Appriciation();
    Next_Step(1.0f);
}

// ---- Step 15: screwdriver --------------------------------------------------------------------

void PuppySurgery_View::Screwdriver_Action() {
    // All four rectangles are refreshed first, which leaves Spot_Pos at screw 4; the sparkle
    // therefore takes its point from the hit hole's own rectangle.
    for (int k = 1; k <= 4; ++k) Hole_Rect[k] = Spot_Rect(Screw_Hole[k]);
    const Rect box = Carried_Box();
    const Rect end{box.getMinX(), box.getMidY() + 30, 70, 70};
    int hole = 0;
    // Only tag 1 matches, so a screw already tightened is passed over and a release on it alone
    // counts as a miss.
    for (int k = 1; k <= 4 && hole == 0; ++k)
        if (Hole_Rect[k].intersectsRect(end) && Screw_Hole[k]->getTag() == 1) hole = k;
    if (hole == 0) {
        Miss(0.2f);
        return;
    }
    Reset_Began();
    // Set before the turning starts, because ScrewDriver_Complete below is called straight away
    // and not from the callback 0.55 s later; on the fourth screw it must already find tag 2.
    Screw_Hole[hole]->setTag(2);
    Carry_Sprite->setPosition(kDriverAt[hole]);
    Loop_Sound_ID = audio().playEffect("screwdriver.mp3", true);
    Frame_Animation_WO_SOUND(Carry_Sprite, 0.1f, 1, 3, "PSV_XP_Screwdriver_", 2, 0.15f);
    Frame_Animation_WO_SOUND(Screw_Hole[hole], 0.1f, 1, 3, "PSV_XP_Screw", 1, 0.28f);
    // Copied now so that the delayed callback does not depend on Hole_Rect, which later tests
    // overwrite.
    const Vec2 sparkle = Hole_Rect[hole].getCenter();
    Carry_Sprite->runAction(Sequence::create(MoveBy::create(0.55f, {-10, 10}), CallFunc::create([this, sparkle] {
                                                 Particle(this, sparkle, 0.2f, false, 2);
                                                 audio().stopEffect(Loop_Sound_ID);
                                                 Tool_End();
                                             }),
                                             nullptr));
    ScrewDriver_Complete();
}

// Once every screw is tight the step is over: the screwdriver flies back and shows in its slot
// before the step changes, and the step-done guard keeps it from being picked again.
void PuppySurgery_View::ScrewDriver_Complete() {
    if (!All_Holes_At(2)) return;
    Appriciation();
    Next_Step(1.0f);
}

// ---- Step 18: surgical cloth -----------------------------------------------------------------

void PuppySurgery_View::SCloth_Action() {
    if (!Working_Strip(70, Strip_End::Centre).intersectsRect(kClothRect) || Cloth_Tool->getTag() != -1) {
        Miss(1.0f);
        return;
    }
    Reset_Began();
    audio().playEffect("Put_Sfx.mp3");
    Cloth_Tool->setTag(1);
    Carry_Sprite->setVisible(false);
    Frame_Animation_WO_SOUND(Cloth_Anim, 0.1f, 1, 6, "PSV_SerCloth_", 1, 0.5f);
    // The cloth animation plays on its own node while the carried sprite stays hidden; this wait
    // runs beside it on the same node and holds back the praise and the next step for 3 s.
    Cloth_Anim->runAction(Sequence::create(DelayTime::create(3.0f), CallFunc::create([this] {
                                               Play_Happy_Animation();
                                               Appriciation();
                                               Particle(this, {361, 384}, 0.2f, false, 2);
                                               Next_Step(1.0f);
                                           }),
                                           nullptr));
}
