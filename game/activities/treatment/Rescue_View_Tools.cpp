// The rescue's use tests (on a move) and release tests (on a release) while a tool is carried.
#include <cstdio>

#include "engine/action.h"
#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/label.h"
#include "engine/particle.h"
#include "engine/progress.h"
#include "engine/skeleton/skeleton_node.h"
#include "engine/sprite.h"
#include "game/activities/treatment/Rescue_View.h"
#include "game/panel/Effect_Helpers.h"
#include "game/panel/Hand_Indication.h"
#include "game/panel/Setting_Panel.h"
#include "game/shell/GameState.h"

using namespace snug;

namespace {

// Increments of the progress steps per accepted move; sums are formed in double precision.
constexpr double kFreshener_Step = 5.0;
// Seventeen accepted moves fill the bar. Dirt_Patch loses 15 of 255 opacity per move, which is
// also 17 moves, so bar and dirt finish together; change the two values as a pair.
constexpr double kSponge_Step = 5.8823529412;  // 100 / 17
// Thirty hits give 97.5 and the 31st passes the end mark.
constexpr double kCotton_Step = 3.25;
// Thirty additions give 99.999999999, just short of 100, which is why NailTrim_Action tests for
// 99.99 and not for 100.
constexpr double kFile_Step = 3.3333333333;
// Eight moves make exactly 100, since 12.5 has no rounding error in binary; the equality test in
// Tissue_Action relies on that.
constexpr double kTissue_Step = 12.5;

// Fixed targets, layer space.
const Rect kSponge_Rect(226, 337, 263, 407);
const Rect kBugPanel_Rect(265, 48, 100, 100);
const Rect kEar_Drop_Rect(208, 514, 208, 300);
const Rect kThermometer_Rect(241, 421, 125, 138);
const Rect kBowl_Rect(53, 165, 220, 86);
const Rect kTail_Rect(420, 397, 150, 150);

// Where the cream tube glides while it drops cream on each wound.
struct Cream_Glide {
    Vec2 from;
    Vec2 to;
};
// Entry i - 1 belongs to Wound_Sprite[i], so the order must match that of the wounds.
const Cream_Glide kCreamGlides[] = {{{329, 739}, {329, 790}}, {{365, 650}, {395, 700}}, {{220, 385}, {220, 419}}};

FrameAnimation* Frames(std::initializer_list<const char*> files, float delay) {
    FrameAnimation* a = FrameAnimation::create();
    for (const char* f : files) a->addSpriteFrameWithFile(f);
    a->setDelayPerUnit(delay);
    return a;
}

// Runs upwards or downwards, both ends included: 4 to 1 gives frames 4, 3, 2, 1. The end is tested
// after the frame is added, so equal ends still give one frame.
FrameAnimation* Numbered(const char* pattern, int first, int last, float delay) {
    FrameAnimation* a = FrameAnimation::create();
    const int dir = first <= last ? 1 : -1;
    for (int n = first;; n += dir) {
        char name[96];
        std::snprintf(name, sizeof name, pattern, n);
        a->addSpriteFrameWithFile(name);
        if (n == last) break;
    }
    a->setDelayPerUnit(delay);
    return a;
}

// Resetting a running system would throw away its living particles, and the use tests call this on
// move after move. A null system is ignored.
void Restart_Unless_Active(ParticleSystem* p) {
    if (p && !p->isActive()) p->resetSystem();
}

}  // namespace

// ---- Step 1: trash into the bin ----------------------------------------------------------------

void Rescue_View::Dustbin_Action() {
    const int k = Trash_Index;
    // Trash_Index is 1 to 7 for a piece of trash; any other value would index outside the used
    // part of Bin_Trash.
    if (k < 1 || k > 7) return;
    if (!Carried_Box().intersectsRect(Bin_Back->getBoundingBox()) || Bin_Trash[k]->getTag() != -1) return;
    Bin_Trash[k]->setTag(1);
    // The carried piece jumps onto the bin and hides after 0.03 s. At that same moment its twin in
    // Bin_Trash appears and drops 200 points, so the two look like one object.
    Carry_Sprite->runAction(Sequence::create(MoveTo::create(0.03f, Bin_Back->getPosition() + Vec2(0, 100)),
                                             Hide::create(), DelayTime::create(0.5f), nullptr));
    Bin_Trash[k]->runAction(Sequence::create(
        DelayTime::create(0.03f), Show::create(), Sound_Call("Trash_Object.mp3"),
        Spawn::create(RotateBy::create(0.2f, 360), MoveBy::create(0.5f, Vec2(0, -200)), nullptr),
        CallFunc::create([this] {
            Appriciation();
            Particle(this, Vec2(128, 264), 0.1f, false, 2);
        }),
        nullptr));
    Reset_Began();
    // Read before the count goes up: with six pieces already in the bin, this one is the seventh
    // and ends the step. Otherwise the hint returns after a second.
    const bool last = Trash_CNT == 6;
    ++Trash_CNT;
    if (last) {
        Next_Step(1);
    } else {
        After(1, Key_Tool_Indication, &Level_View::Tool_Indication);
    }
}

// ---- Step 3: room freshener --------------------------------------------------------------------

void Rescue_View::RoomFreshner_Action() {
    // Moves are dropped while the bar is still running towards its last target, so progress
    // depends on accepted moves and not on how many touch events arrive.
    if (Bar_Busy()) return;
    // The target is the whole background, so spraying anywhere in the room counts. Twenty accepted
    // moves of 5 fill the bar.
    if (Working_Strip().intersectsRect(BG_Sprite->getBoundingBox()) && Bar_Percent() != 100) {
        Restart_Unless_Active(Fragrance_Particle);
        if (Hand) Hand->HideHand();
        Bar_Add(kFreshener_Step, 0.2f);
    }
    // This test stands outside the hit test, so once the bar is full a move away from the target
    // can end the step too. The sum of fives is exact, so equality works.
    if (Bar_Percent() == 100) {
        Freshener_Tool->setTag(2);
        if (Fragrance_Particle) Fragrance_Particle->stopSystem();
        if (Spray_Particle) Spray_Particle->stopSystem();
        Tool_End();
        Appriciation();
        Next_Step(1);
    }
}

// ---- Step 4: sponge ----------------------------------------------------------------------------

void Rescue_View::Sponge_Action() {
    if (Bar_Busy()) return;
    if (Working_Strip().intersectsRect(kSponge_Rect) && Bar_Percent() != 100) {
        Restart_Unless_Active(Dust_Particle);
        if (Hand) Hand->HideHand();
        // The check for 0 keeps the opacity from being lowered past its bottom. From 255, the 17th
        // move brings it to exactly 0.
        if (Dirt_Patch->getOpacity() != 0) Dirt_Patch->setOpacity(Dirt_Patch->getOpacity() - 15);
        Bar_Add(kSponge_Step, 0.2f);
    }
    // Seventeen times the step lies a hair above 100, so the test must accept larger values as
    // well.
    if (Bar_Percent() >= 100) {
        if (Dust_Particle) Dust_Particle->stopSystem();
        Tool_End();
        Appriciation();
        Particle(this, Vec2(312, 449), 0.2f, false, 2);
        Play_Happy_Animation();
        Next_Step(1);
    }
}

// ---- Step 5: cream -----------------------------------------------------------------------------

void Rescue_View::Cream_Action() {
    // Treats one wound per call: the first untreated wound under the tube starts a one-second run
    // and the method returns. The step ends when the third run has finished, not when the third
    // wound is touched.
    const Rect strip = Working_Strip();
    for (int i = 1; i <= 3; ++i) {
        Sprite* wound = Wound_Sprite[i];
        if (wound->getTag() != -1 || !wound->getBoundingBox().intersectsRect(strip)) continue;
        Reset_Began();
        // Marked at once, before the animation, so that another call during the next second cannot
        // start the same wound again.
        wound->setTag(1);
        // The id is kept because ending the tool stops the sound held in Loop_Sound_ID.
        Loop_Sound_ID = AudioPlayer::shared().playEffect("NEW_CreamSFX.mp3");
        const Cream_Glide& glide = kCreamGlides[i - 1];
        // The tube leaves the finger and glides along the wound for one second, the same time the
        // cream drop takes to grow.
        Carry_Sprite->setPosition(glide.from);
        Carry_Sprite->runAction(MoveTo::create(1, glide.to));
        // Copied by value into the callback, which runs after this method has returned.
        const Vec2 at = wound->getPosition();
        Cream_Drop[i]->runAction(Sequence::create(ScaleTo::create(1, Item_Scale + 0.7f), CallFunc::create([this, at] {
                                                      ++Cream_CNT;
                                                      Appriciation();
                                                      Particle(this, at, 0.2f, false, 2);
                                                      Tool_End();
                                                      // Counted at the end of each run, so the third drop
                                                      // is fully grown before the puppy reacts and the
                                                      // step moves on.
                                                      if (Cream_CNT == 3) {
                                                          Touch_Duration(1);
                                                          Play_Happy_Animation();
                                                          Next_Step(1);
                                                      }
                                                  }),
                                                  nullptr));
        return;
    }
}

// ---- Step 6: cotton ----------------------------------------------------------------------------

void Rescue_View::Cotton_Action() {
    if (Bar_Busy()) return;
    const Rect strip = Working_Strip();
    for (int i = 1; i <= 3; ++i) {
        Sprite* wound = Wound_Sprite[i];
        // There is no tag test: a wound that is already clean still adds to the bar. This matters,
        // because three wounds take ten hits each, 97.5 in all, and the bar needs one more.
        if (!wound->getBoundingBox().intersectsRect(strip) || Bar_Percent() == 100) continue;
        wound->setTag(2);
        if (Hand) Hand->HideArrow1();
        if (wound->getOpacity() != 0) {
            wound->setOpacity(wound->getOpacity() - 25);
            Cream_Drop[i]->setOpacity(Cream_Drop[i]->getOpacity() - 25);
            // Steps of 25 from 255 never land on 0: the tenth hit leaves 5, which is taken as
            // clean and set to 0 together with the cream. A different step or starting opacity
            // would miss this value.
            if (wound->getOpacity() == 5) {
                wound->setOpacity(0);
                Cream_Drop[i]->setOpacity(0);
                Appriciation();
                Particle(this, wound->getPosition(), 0.2f, false, 2);
            }
        }
        // Several wounds in one move start progress actions to the same target.
        Bar_Add(kCotton_Step, 0.2f);
    }
    if (Bar_Percent() >= 99.99f) {
        // The bar can fill while a wound is still partly visible, for instance after much rubbing
        // on one spot, so whatever is left is cleared here.
        for (int i = 1; i <= 3; ++i) {
            Wound_Sprite[i]->setOpacity(0);
            Cream_Drop[i]->setOpacity(0);
        }
        Play_Happy_Animation();
        Tool_End();
        Next_Step(1);
    }
}

// ---- Step 7: bandages --------------------------------------------------------------------------

void Rescue_View::Bandage_Action() {
    // The bandages already lie hidden at their places and serve as targets; a hit shows the one in
    // place and hides the carried one.
    const Rect strip = Working_Strip();
    for (int i = 1; i <= 4; ++i) {
        Sprite* bandage = Bandage_Sprite[i];
        if (!bandage->getBoundingBox().intersectsRect(strip)) continue;
        // Tag -1 and hidden together mean that the place is still free, so a bandage that is
        // already on cannot be counted twice.
        if (bandage->isVisible() || bandage->getTag() != -1) continue;
        Reset_Began();
        ++Bandage_CNT;
        AudioPlayer::shared().playEffect("item_back_to_place.mp3");
        Carry_Sprite->setVisible(false);
        bandage->setVisible(true);
        bandage->setTag(1);
        Appriciation();
        Particle(this, bandage->getPosition(), 0.2f, false, 2);
        // Injury i lies under bandage i, so both arrays must keep the same order.
        Injury_Sprite[i]->setVisible(false);
        bool all = true;
        // Completion is read from the four tags and not from Bandage_CNT.
        for (int k = 1; k <= 4; ++k) all = all && Bandage_Sprite[k]->getTag() == 1;
        if (all) {
            Play_Happy_Animation();
            Next_Step(1);
        }
    }
}

// ---- Steps 10 to 12: clipper, file and skin cutter in the paw popup ----------------------------

void Rescue_View::NailCut_Action() {
    const Rect box = Carried_Box();
    // The cutting zone is the left edge of the carried picture, not its whole box. With a left
    // edge at 200 and a middle at 500 it covers x 200 to 280 and y 470 to 540.
    const Rect clipper(box.getMinX(), box.getMidY() - 30, 80, 70);
    for (int i = 1; i <= 3; ++i) {
        // The nails are children of the scaled popup, so their boxes must be converted to layer
        // space before they can be compared with the tool.
        if (Popup_Nail[i]->getTag() != -1 || !clipper.intersectsRect(Layer_Rect(Popup_Nail[i]))) continue;
        if (Hand) Hand->HideArrow1();
        Popup_Nail[i]->setTag(1);
        Popup_Nail[i]->setTexture("RV_Cut_Nail_2.png");
        Nail_Piece[i]->setVisible(true);
        // The nail in the popup turns into its cut picture while a separate piece drops 1000
        // points in one second and hides.
        Nail_Piece[i]->runAction(Sequence::create(MoveBy::create(1, Vec2(0, -1000)), Hide::create(), nullptr));
        Carry_Sprite->setTexture("RV_Use_Nail_Cutter2.png");
        AudioPlayer::shared().playEffect("nail_clipper.mp3");
        // The callback uses this local pointer, so it reopens the clipper that ran the action even
        // if Carry_Sprite has changed within the 0.1 s.
        Sprite* carry = Carry_Sprite;
        Carry_Sprite->runAction(Sequence::create(
            DelayTime::create(0.1f), CallFunc::create([carry] { carry->setTexture("RV_Use_Nail_Cutter1.png"); }),
            nullptr));
    }
    bool all = true;
    for (int i = 1; i <= 3; ++i) all = all && Popup_Nail[i]->getTag() == 1;
    // All three tags stay 1 after the last cut, so without the tool's own tag a later call would
    // end the step again. The second paw needs this tag at -1 too.
    if (all && Cutter_Tool->getTag() == -1) {
        Cutter_Tool->setTag(1);
        Tool_End();
        Next_Step(1);
    }
}

void Rescue_View::NailTrim_Action() {
    if (Bar_Busy()) return;
    const Rect box = Carried_Box();
    // A narrow zone, 20 wide and 70 high, from the middle of the tool's left edge upwards.
    const Rect file(box.getMinX(), box.getMidY(), 20, 70);
    for (int i = 1; i <= 3; ++i) {
        Sprite* nail = Popup_Nail[i];
        // Opacity 0 marks a nail as finished, so it adds no more progress.
        if (nail->getOpacity() == 0 || !file.intersectsRect(Layer_Rect(nail))) continue;
        if (Hand) Hand->HideArrow1();
        Bar_Add(kFile_Step, 0.1f);
        // Uncut and filed picture cross-fade in steps of 25. From 255, ten hits leave the old nail
        // at 5 and the new one at 250; the eleventh hit takes the second branch and sets 0 and
        // 255.
        if (nail->getOpacity() >= 6) {
            nail->setOpacity(nail->getOpacity() - 25);
            Filed_Nail[i]->setOpacity(Filed_Nail[i]->getOpacity() + 25);
        } else if (nail->getOpacity() == 5) {
            Tap_Indication();
            nail->setOpacity(0);
            Filed_Nail[i]->setOpacity(255);
            Appriciation();
            Particle(this, Layer_Position(nail), 0.2f, false, 2);
        }
        // One nail per move, so a file lying across two nails does not count twice.
        break;
    }
    // The tag lets the end run once, although the bar stays full on later moves.
    if (Bar_Percent() >= 99.99f && File_Tool->getTag() != 2) {
        File_Tool->setTag(2);
        Tool_End();
        Next_Step(1);
    }
}

void Rescue_View::CutSkin_Action() {
    const Rect box = Carried_Box();
    // The blade sits higher than the clipper's: it starts 50 above the middle of the box, so a
    // middle at 500 gives y 550 to 620.
    const Rect cutter(box.getMinX(), box.getMidY() + 50, 50, 70);
    for (int i = 1; i <= 3; ++i) {
        if (Popup_Skin[i]->getTag() != -1 || !cutter.intersectsRect(Layer_Rect(Popup_Skin[i]))) continue;
        if (Hand) Hand->HideArrow1();
        Popup_Skin[i]->setTag(1);
        // The skin in the popup vanishes in the same moment as its twin in the layer appears and
        // falls, so it seems to come off.
        Popup_Skin[i]->setVisible(false);
        Skin_Piece[i]->setVisible(true);
        Skin_Piece[i]->runAction(Sequence::create(MoveBy::create(1, Vec2(0, -1000)), Hide::create(), nullptr));
        Carry_Sprite->setTexture("RV_Use_Cutskin2.png");
        AudioPlayer::shared().playEffect("nail_clipper.mp3");
        Sprite* carry = Carry_Sprite;
        Carry_Sprite->runAction(Sequence::create(
            DelayTime::create(0.1f), CallFunc::create([carry] { carry->setTexture("RV_Use_Cutskin1.png"); }), nullptr));
    }
    bool all = true;
    for (int i = 1; i <= 3; ++i) all = all && Popup_Skin[i]->getTag() == 1;
    // As with the clipper, the tool's tag makes the step end once and must be -1 again for the
    // second paw.
    if (all && Skin_Tool->getTag() == -1) {
        Skin_Tool->setTag(1);
        Tool_End();
        Next_Step(1);
    }
}

// ---- Steps 17 and 19: tweezers and ear drop in the ear popup -----------------------------------

void Rescue_View::Bug_Action() {
    const Rect box = Carried_Box();
    const Rect tweezers(box.getMinX(), box.getMinY(), 100, 50);
    // The flag is part of the loop condition, so the tweezers hold one bug at a time and the
    // second stays free until the first has been put down.
    for (int i = 1; i <= 2 && !Bug_Held; ++i) {
        Sprite* bug = Ear_Bug[i];
        // A caught bug is hidden, which also keeps it from being caught again. Its box is
        // converted because it flies in the popup's space.
        if (!bug->isVisible() || !tweezers.intersectsRect(Layer_Rect(bug))) continue;
        AudioPlayer::shared().playEffect("Germ_kill_4.mp3");
        Bug_Held = 1;
        // Ends the flight and the wing beat, which would otherwise run on endlessly while the bug
        // is hidden.
        bug->stopAllActions();
        bug->setVisible(false);
        Carry_Sprite->setTexture("RV_Use_Pluker2.png");
        Tap_Indication();
    }
    if (!Bug_Held) return;
    // The bug is put down by moving over the panel, with no release needed. The count test keeps
    // the index into Panel_Bug at 2 or below.
    if (tweezers.intersectsRect(kBugPanel_Rect) && Bug_CNT != 2) {
        ++Bug_CNT;
        // A one-shot, kept out of Loop_Sound_ID: the fly-back below stops that id at once.
        AudioPlayer::shared().playEffect("item_back_to_place.mp3");
        Bug_Held = 0;
        Carry_Sprite->setTexture("RV_Use_Pluker1.png");
        // Filled in order of catching: the first bug caught appears as Panel_Bug[1], whichever of
        // the two it was.
        Panel_Bug[Bug_CNT]->setVisible(true);
        if (Bug_CNT == 2) {
            Tool_End();
            Next_Step(1);
            Bug_Tool->setTag(1);
        }
    }
}

void Rescue_View::EarDrop_Action() {
    if (!Working_Strip().intersectsRect(kEar_Drop_Rect) || Ear_Drop_Sprite->getTag() != -1) return;
    Reset_Began();
    // Set before the animation starts, so a second touch in the following seconds has no effect.
    Ear_Drop_Sprite->setTag(1);
    Sprite* drop = Ear_Drop_Sprite;
    // The bottle travels for 0.2 s and tilts for 0.3 s; at 0.5 s the drop appears and falls for
    // another 0.5 s.
    Carry_Sprite->runAction(Sequence::create(MoveTo::create(0.2f, Vec2(446, 689)), RotateTo::create(0.3f, -110),
                                             CallFunc::create([drop] {
                                                 drop->setVisible(true);
                                                 drop->runAction(MoveTo::create(0.5f, Vec2(295, 551)));
                                             }),
                                             nullptr));
    // The drop has landed at 1.0 s, begins to fade at 1.2 s and is gone at 1.7 s, when the praise
    // comes.
    Ear_Drop_Sprite->runAction(Sequence::create(DelayTime::create(1.2f), FadeOut::create(0.5f), CallFunc::create([this] {
                                                    Appriciation();
                                                    Particle(this, Vec2(295, 611), 0.2f, false, 2);
                                                }),
                                                nullptr));
    // A second sequence on the same sprite. The first one ends at 0.5 s and this one first turns
    // the bottle at 1.2 s, so they do not fight over its rotation. The step moves on at 1.4 s,
    // before the praise at 1.7 s.
    Carry_Sprite->runAction(Sequence::create(DelayTime::create(1.2f), RotateTo::create(0.2f, 0),
                                             CallFunc::create([this] {
                                                 Tool_End();
                                                 Next_Step(1);
                                             }),
                                             nullptr));
}

// ---- Step 22: tissue ---------------------------------------------------------------------------

void Rescue_View::Tissue_Action() {
    if (Bar_Busy()) return;
    if (Working_Strip().intersectsRect(Nose_Drip->getBoundingBox()) && Nose_Drip->getOpacity() != 0) {
        // From 255 in steps of 30, the eighth hit leaves 15, which the next test turns into 0. The
        // bar gets 8 x 12.5 = 100 from the same hits, so drip and bar end together.
        if (Nose_Drip->getOpacity() > 15) Nose_Drip->setOpacity(Nose_Drip->getOpacity() - 30);
        if (Nose_Drip->getOpacity() == 15) {
            Nose_Drip->setOpacity(0);
            Appriciation();
            Particle(this, Nose_Drip->getPosition(), 0.2f, false, 2);
        }
        Bar_Add(kTissue_Step, 0.2f);
    }
    // At full bar the drip is already gone and nothing more is added; the tag keeps later moves
    // from ending the step again.
    if (Bar_Percent() == 100 && Tissue_Tool->getTag() != 2) {
        Tissue_Tool->setTag(2);
        Play_Happy_Animation();
        Tool_End();
        Next_Step(1);
    }
}

// ---- Steps 23 to 27: thermometer, food and water -----------------------------------------------

void Rescue_View::Thrmometer_Action() {
    if (!Working_Strip().intersectsRect(kThermometer_Rect) || Thermometer_Tool->getTag() != -1) return;
    Reset_Began();
    Thermometer_Tool->setTag(1);
    // From here on the thermometer sits at a fixed place while two sequences run side by side: the
    // label counts and the carried sprite waits to end the step.
    Carry_Sprite->runAction(MoveTo::create(0.1f, Vec2(521, 511)));
    Label* label = Temp_Label;
    auto tick = CallFunc::create([this, label] {
        // Raised before it is printed, so a start at 94 shows 95, 96, 97 and 98.
        ++Temp_Value;
        AudioPlayer::shared().playEffect("beep_01.mp3");
        char text[16];
        std::snprintf(text, sizeof text, "%d", Temp_Value);
        label->setString(text);
    });
    // Four ticks of 0.5 s after a 0.1 s delay end at 2.1 s, just before the tool goes at 2.2 s.
    // More ticks or a longer pause need a longer wait below.
    label->runAction(Sequence::create(DelayTime::create(0.1f), Show::create(),
                                      Repeat::create(Sequence::create(tick, DelayTime::create(0.5f), nullptr), 4),
                                      nullptr));
    Carry_Sprite->runAction(Sequence::create(DelayTime::create(2.2f), CallFunc::create([this] {
                                                 Tool_End();
                                                 Appriciation();
                                                 Play_Normal_Animation();
                                                 Particle(this, Vec2(273, 516), 0.2f, false, 2);
                                                 Next_Step(1);
                                             }),
                                             nullptr));
}

void Rescue_View::Food_Action() {
    if (!Working_Strip().intersectsRect(kBowl_Rect) || Food_Tool->getTag() != -1) return;
    Reset_Began();
    Food_Tool->setTag(1);
    ParticleSystem* food = Food_Particle;
    // The packet is in place and tilted after 0.3 s, and the food starts to fall then.
    Carry_Sprite->runAction(Sequence::create(MoveTo::create(0.1f, Vec2(122, 363)), RotateTo::create(0.2f, 90),
                                             CallFunc::create([food] {
                                                 if (food) food->resetSystem();
                                             }),
                                             nullptr));
    Sprite* bowl = Bowl_Food;
    // The bowl fills in step with the pouring: first picture at 0.4 s, second at 0.9 s, third at
    // 1.4 s, all before the stream stops at 1.6 s.
    Bowl_Food->runAction(Sequence::create(
        DelayTime::create(0.4f), Show::create(), DelayTime::create(0.5f),
        CallFunc::create([bowl] { bowl->setTexture("RV_Food_Anim_2.png"); }), DelayTime::create(0.5f),
        CallFunc::create([bowl] { bowl->setTexture("RV_Food_Anim_3.png"); }), nullptr));
    // Runs beside the first sequence, which is over by 0.3 s. The packet turns upright again and
    // the step ends at 1.8 s.
    Carry_Sprite->runAction(Sequence::create(DelayTime::create(1.6f), CallFunc::create([food] {
                                                 if (food) food->stopSystem();
                                             }),
                                             RotateTo::create(0.2f, 0), CallFunc::create([this] {
                                                 Tool_End();
                                                 Appriciation();
                                                 Particle(this, Vec2(185, 249), 0.2f, false, 2);
                                                 Next_Step(1);
                                             }),
                                             nullptr));
}

void Rescue_View::Food_Eat_Action() {
    // Actions left on the puppy by an earlier reaction are dropped, so they cannot interrupt the
    // eating.
    Puppy_Skeleton->stopAllActions();
    Puppy_Skeleton->setAnimation(0, "Eating", false);
    AudioPlayer::shared().playEffect("Character_Eating.mp3");
    Sprite* bowl = Bowl_Food;
    // The filling pictures in reverse, from 3 to 2 to 1, then hidden at 2.1 s.
    Bowl_Food->runAction(Sequence::create(
        DelayTime::create(0.7f), CallFunc::create([bowl] { bowl->setTexture("RV_Food_Anim_2.png"); }),
        DelayTime::create(0.7f), CallFunc::create([bowl] { bowl->setTexture("RV_Food_Anim_1.png"); }),
        DelayTime::create(0.7f), Hide::create(), nullptr));
    // The bowl stays until 2.2 s, so it leaves after the food has gone. Its last callback calms
    // the puppy and schedules the next step, as no touch does so here.
    Food_Bowl->runAction(Sequence::create(DelayTime::create(0.2f), MoveTo::create(0.2f, Vec2(264, 400)),
                                          DelayTime::create(1.8f), MoveBy::create(0.5f, Off_Screen(Vec2(-500, 0))),
                                          CallFunc::create([this] {
                                              Play_Normal_Animation();
                                              After(1, Key_Tool_Entry_Exit, &Level_View::Tool_Entry_Exit);
                                          }),
                                          nullptr));
}

void Rescue_View::WatreJug_Action() {
    // The whole carried box is tested here, not the working strip used for the food.
    if (!Carried_Box().intersectsRect(kBowl_Rect) || Jug_Tool->getTag() != -1) return;
    Reset_Began();
    Jug_Tool->setTag(1);
    Carry_Sprite->runAction(MoveTo::create(0.1f, Vec2(479, 550)));
    Sprite* jugWater = Jug_Water;
    Sprite* bowlWater = Bowl_Water;
    // The jug moves for 0.1 s and tilts for 0.4 s, so the water starts at 0.5 s. The bowl's water
    // begins to rise 0.6 s later, at 1.1 s, and is full at 2.3 s.
    Carry_Sprite->runAction(Sequence::create(
        DelayTime::create(0.1f), Animate::create(Frames({"RV_Use_Waterjug_2.png", "RV_Use_Waterjug_3.png"}, 0.2f)),
        CallFunc::create([this, jugWater, bowlWater] {
            Loop_Sound_ID = AudioPlayer::shared().playEffect("add_water.mp3");
            jugWater->setVisible(true);
            jugWater->runAction(Animate::create(Numbered("RV_Use_Jug_Water_Anim_%d.png", 1, 4, 0.2f)));
            bowlWater->setVisible(true);
            bowlWater->runAction(Sequence::create(
                DelayTime::create(0.6f), Animate::create(Numbered("RV_Bowl_Water_Anim_%d.png", 1, 6, 0.2f)), nullptr));
        }),
        nullptr));
    // From 1.9 s the stream plays its pictures backwards and is hidden at 2.7 s.
    Jug_Water->runAction(Sequence::create(DelayTime::create(1.9f), CallFunc::create([jugWater] {
                                              jugWater->runAction(Sequence::create(
                                                  Animate::create(Numbered("RV_Use_Jug_Water_Anim_%d.png", 4, 1, 0.2f)),
                                                  Hide::create(), nullptr));
                                          }),
                                          nullptr));
    // Starts at 2.6 s, when the bowl is full and the stream is nearly gone. The jug is upright at
    // 3.0 s and the step ends.
    Carry_Sprite->runAction(Sequence::create(
        DelayTime::create(2.6f), Animate::create(Frames({"RV_Use_Waterjug_2.png", "RV_Use_Waterjug_1.png"}, 0.2f)),
        CallFunc::create([this] {
            Tool_End();
            Appriciation();
            Particle(this, Vec2(185, 249), 0.2f, false, 2);
            Next_Step(1);
        }),
        nullptr));
}

void Rescue_View::WaterDrink_Action() {
    Puppy_Skeleton->stopAllActions();
    Puppy_Skeleton->setAnimation(0, "Drinking", false);
    // Six pictures of 0.5 s, played from full to empty, hide the water at 3.2 s, close to the
    // moment when the bowl starts to leave.
    Bowl_Water->runAction(Sequence::create(DelayTime::create(0.2f),
                                           Animate::create(Numbered("RV_Bowl_Water_Anim_%d.png", 6, 1, 0.5f)),
                                           Hide::create(), nullptr));
    Water_Bowl->runAction(Sequence::create(
        MoveBy::create(0.15f, Vec2(0, 40)),
        CallFunc::create([this] { Loop_Sound_ID = AudioPlayer::shared().playEffect("Drink_SFX.mp3", true); }),
        DelayTime::create(3), CallFunc::create([this] { AudioPlayer::shared().stopEffect(Loop_Sound_ID); }),
        MoveBy::create(0.5f, Off_Screen(Vec2(-500, 0))), CallFunc::create([this] {
            // The tuft is faded in now because the next tool step, the scissors, cuts it off.
            Tail_Hair->runAction(FadeIn::create(0.24f));
            Play_Normal_Animation();
            After(1, Key_Tool_Entry_Exit, &Level_View::Tool_Entry_Exit);
        }),
        nullptr));
}

// ---- Step 28: scissors -------------------------------------------------------------------------

void Rescue_View::Scissor_Action() {
    const Rect box = Carried_Box();
    // A square of 120 centred on the middle of the right edge, so half of it lies beyond the
    // picture. A right edge at 300 gives x 240 to 360.
    const Rect blades(box.getMaxX() - 60, box.getMidY() - 60, 120, 120);
    if (!blades.intersectsRect(kTail_Rect) || Scissor_Tool->getTag() != -1) return;
    Reset_Began();
    Scissor_Tool->setTag(1);
    // The scissors snap to the tail at once, with no glide, and stay there for the cut.
    Carry_Sprite->setPosition(393, 388);
    if (Scissor_Particle) Scissor_Particle->resetSystem();
    // The tuft hangs for 0.2 s while the blades start, then falls for one second and is hidden at
    // 1.2 s.
    Tail_Hair->runAction(
        Sequence::create(DelayTime::create(0.2f), MoveBy::create(1, Vec2(0, -500)), Hide::create(), nullptr));
    Loop_Sound_ID = AudioPlayer::shared().playEffect("scissor cut.mp3", true);
    FrameAnimation* snip = Frames({"RV_Use_Scissor_2.png", "RV_Use_Scissor_1.png"}, 0.2f);
    // Eight rounds of 0.4 s would last 3.2 s, longer than the 1.8 s until the step ends, so the
    // blades do not stand still before that.
    snip->setLoops(8);
    Carry_Sprite->runAction(Animate::create(snip));
    ParticleSystem* particle = Scissor_Particle;
    // Ends the cut at 1.8 s, after the tuft has gone. Tool_End also stops the looping scissor
    // sound through Loop_Sound_ID.
    Carry_Sprite->runAction(Sequence::create(DelayTime::create(1.8f), CallFunc::create([this, particle] {
                                                 if (particle) particle->stopSystem();
                                                 Tool_End();
                                                 Appriciation();
                                                 Play_Normal_Animation();
                                                 Particle(this, Vec2(542, 338), 0.2f, false, 2);
                                                 Put_Puppy_Back();
                                                 Next_Step(1);
                                             }),
                                             nullptr));
}
