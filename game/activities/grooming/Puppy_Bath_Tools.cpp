// The bath's use tests: what each tool does on a move or a release, how far it fills the bar,
// which of the puppy's slots it raises or lowers, and when its step is done.
#include <algorithm>

#include "engine/action.h"
#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/particle.h"
#include "engine/progress.h"
#include "engine/skeleton/skeleton_node.h"
#include "engine/sprite.h"
#include "game/activities/grooming/Puppy_Bath_View.h"
#include "game/panel/Effect_Helpers.h"
#include "game/panel/Hand_Indication.h"
#include "game/panel/Setting_Panel.h"
#include "game/shell/GameState.h"
#include "game/shell/PuppySkeleton.h"

using namespace snug;

namespace {

// Targets in the layer's space.
const Rect kPour_Area(200, 740, 150, 150);
// Rects are origin and size: this one covers x 197 to 459 and y 299 to 811.
const Rect kRub_Area(197, 299, 262, 512);
const Rect kDryer_Area(325, 350, 250, 250);
const Rect kHair_Area(325, 350, 250, 400);  // trimmer and comb
const Rect kSticker_Area(246, 780, 150, 150);
const Rect kSpray_Area(334, 743, 120, 120);
constexpr float kShower_Min_X = 280;
constexpr float kShower_Max_X = 870;

const Vec2 kPraiseAt{311.47f, 585.88f};
const Vec2 kShowerPraiseAt{283.31f, 560.33f};

}  // namespace

// Restarts only a system that has run out; resetting an active one on each move would keep cutting
// it back to its start. A null system is ignored.
void Puppy_Bath_View::Reset_Particle(ParticleSystem* p) {
    if (p && !p->isActive()) p->resetSystem();
}

// Particles appear on each call, but Appriciation runs at most once a second, timed by a delay
// action on Praise_Cooldown_Node.
void Puppy_Bath_View::Praise(Vec2 p) {
    if (Praise_Cooldown_Node->getNumberOfRunningActions() == 0) {
        Praise_Cooldown_Node->runAction(DelayTime::create(1));
        Appriciation();
    }
    Particle(this, p, 0.1f, false, 2);
}

// Shared ending of the dryer, scissors, trimmer and comb steps.
void Puppy_Bath_View::Finish(Vec2 p) {
    Praise(p);
    Tool_End();
    Next_Step(1);
}

// A rub sound starts only once the last one's cool-down on BG_Sprite has run out.
void Puppy_Bath_View::Rub_Sound(const char* file, float coolDown) {
    if (BG_Sprite->getNumberOfRunningActions() > 0) return;
    // Loop_Sound_ID holds a single sound, so the old one is stopped before its id is overwritten
    // and can no longer be reached.
    AudioPlayer::shared().stopEffect(Loop_Sound_ID);
    Loop_Sound_ID = AudioPlayer::shared().playEffect(file);
    BG_Sprite->runAction(DelayTime::create(coolDown));
}

// ---- Pick hooks ----------------------------------------------------------------------------------

void Puppy_Bath_View::Hold_Net() {
    // The resting tilt of the net; the swing in Net_Action turns by 45 and back by -45, so it
    // returns here.
    Carry_Sprite->setRotation(-45);
    const Size& size = Carry_Sprite->getContentSize();
    Net_Back->setPosition(size.width / 2, size.height / 2);
    Net_Back->setVisible(true);
}

void Puppy_Bath_View::Start_Dryer() {
    // The sound loops, so its id must be kept for the stop later.
    Loop_Sound_ID = AudioPlayer::shared().playEffect("hair_dryer.mp3", true);
    if (Dryer_Particle) Dryer_Particle->resetSystem();
}

void Puppy_Bath_View::Start_Trimmer() {
    Loop_Sound_ID = AudioPlayer::shared().playEffect("Trimmer_sfx.mp3", true);
    Carry_Sprite->runAction(RepeatForever::create(
        Animate::create(FrameAnimation::createWithNumberedFiles("PBV_Trimmer_Use_%d.png", 1, 2, 0.1f))));
}

// ---- Step 1: the net ------------------------------------------------------------------------------

void Puppy_Bath_View::Net_Action() {
    if (Carry_Sprite->getNumberOfRunningActions() > 0) return;  // the net's swing
    const Rect box = Carried_Box();
    // Only the lower left 70 by 85 of the carried net catches.
    const Rect end(box.getMinX(), box.getMinY(), 70, 85);
    for (int i = 1; i <= 4; ++i) {
        Sprite* bug = Bug_Sprite[i];
        // Bugs already caught are invisible and skipped, so each bug can be caught once.
        if (!bug->isVisible() || !Layer_Rect(bug).intersectsRect(end)) continue;
        AudioPlayer::shared().playEffect("Net_Pick.mp3");
        Carry_Sprite->runAction(Sequence::create(RotateBy::create(0.1f, 45), RotateBy::create(0.1f, -45), nullptr));
        bug->stopAllActions();
        bug->setVisible(false);
        // Net_Bug runs parallel to Bug_Sprite: the caught bug vanishes from the scene and its twin
        // with the same index appears and sinks in the net.
        Net_Bug[i]->setVisible(true);
        Net_Bug[i]->runAction(MoveBy::create(1, {0, -100}));
        // One bug per swing; the next must wait until the swing's 0.2 seconds are over.
        break;
    }
    // The step goes on while a visible bug remains; First_Where gives null when none is left.
    if (First_Where(Bug_Sprite, [](Sprite* b) { return b->isVisible(); })) return;
    Reset_Began();
    Praise(kPraiseAt);
    Bath_Bg_Sprite->runAction(Sequence::create(DelayTime::create(0.21f), FadeIn::create(1), nullptr));
    // 0.21 seconds lets the last 0.2-second swing finish before the tool is put away.
    After(0.21f, Key_Tool_End, &Puppy_Bath_View::Tool_End);
    Next_Step(1);
}

// ---- Step 2: the brush ----------------------------------------------------------------------------

void Puppy_Bath_View::Brush_Action() {
    // Moves are dropped while the bar is still running its last increment, so the fill speed does
    // not depend on how fast touch events arrive.
    if (Bar_Busy()) return;
    const Rect box = Carried_Box();
    // The bristles are a strip 60 wide around the middle of the brush, from 7 to 52 above its
    // lower edge.
    const Rect end(box.getMidX() - 30, box.getMinY() + 7, 60, 45);
    Sprite* dirt = First_Where(Dirt_Sprite, [&](Sprite* d) {
        return d->getTag() == -1 && d->getOpacity() != 0 && Layer_Rect(d).intersectsRect(end);
    });
    if (dirt) {
        Rub_Sound("BrushClean.mp3", 0.46f);
        Reset_Particle(Dust_Particle);
        if (Hand) Hand->HideArrow1();
        // A dirt at opacity 255 needs 17 strokes of 15 to vanish.
        dirt->setOpacity(std::max(0, dirt->getOpacity() - 15));
        // 204 strokes fill the bar. The rounded increment adds up to slightly less than 100, which
        // is why the end test uses 99.99.
        Bar_Add(0.4901960784, 0.01f);
        if (dirt->getOpacity() == 0) {
            Praise(Layer_Position(dirt));
            dirt->setTag(1);
            Tap_Indication();
        }
    }
    // The end test reads the bar before this move's increment has run.
    if (Bar_Full(99.99f)) {
        Tool_End();
        Next_Step(1);
    }
}

// ---- Step 3: the shampoo ----------------------------------------------------------------------------

void Puppy_Bath_View::Pour_Release() {
    // Plate_Tool's opacity doubles as the state of this step: 255 means not yet poured, 254 poured
    // and ready to rub. The two look alike on screen. A release therefore matters only before the
    // pour.
    if (Plate_Tool->getOpacity() == 255) Shampoo_Action();
}

void Puppy_Bath_View::Shampoo_Action() {
    if (Plate_Tool->getOpacity() == 255) {
        Pour();
    } else {
        Rub();
    }
    Shampoo_End_Test();
}

void Puppy_Bath_View::Pour() {
    if (!Carried_Box().intersectsRect(kPour_Area)) return;  // the normal fly-back follows
    Reset_Began();
    // Set at once, so a further move or release during the animation cannot pour again.
    Plate_Tool->setOpacity(254);
    Carry_Sprite->setPosition(120, 850);
    auto pour = CallFunc::create([this] {
        for (int i = 0; i < 5; ++i) {
            // The five drops start at 0, 0.24, 0.48, 0.72 and 0.96 seconds and fall for 0.24 each.
            // The last is gone at 1.2, inside the 1.5 seconds the bottle stays tilted.
            Sprite* drop = Add_Sprite(this, "PBV_Drop.png", {291, 865.2f}, Item_Scale - 0.3f);
            drop->setVisible(false);
            drop->runAction(Sequence::create(DelayTime::create(i * 0.24f), Sound_Call("Shampoo_Drop.mp3"),
                                             Show::create(), MoveBy::create(0.24f, {0, -70}), RemoveSelf::create(),
                                             nullptr));
        }
        Shampoo_Liquid->runAction(ScaleTo::create(1.3f, 1.5f));
    });
    Carry_Sprite->runAction(Sequence::create(
        MoveTo::create(0.13f, {120, 827}), RotateBy::create(0.15f, 65), pour, DelayTime::create(1.5f),
        RotateBy::create(0.2f, -65), CallFunc::create([this] {
            // The tool is put away only after the bottle has turned back upright, and the hint
            // follows a little later.
            Tool_End();
            After(0.21f, Key_Tap_Indication, &Level_View::Tap_Indication);
        }),
        nullptr));
}

void Puppy_Bath_View::Rub() {
    if (Plate_Tool->getOpacity() != 254 || Bar_Busy()) return;
    // Full foam ends the rubbing even if the bar has not been judged full yet.
    if (!Carried_Box().intersectsRect(kRub_Area) || Foam_Image->getOpacity() == 255) return;
    Rub_Sound("soap_rubbing.mp3", 0.42f);
    Reset_Particle(Bubble_Particle);
    Hide_Hand_Pieces();
    Shampoo_Liquid->setOpacity(std::max(0, Shampoo_Liquid->getOpacity() - 5));
    // Starting from 0, the foam is opaque after 51 rubs, when the bar has received 51 times 1.96,
    // or 99.96. That never makes 100, so Shampoo_End_Test asks for 98.
    Foam_Image->setOpacity(std::min(255, Foam_Image->getOpacity() + 5));
    Foam_Alpha = std::min(Foam_Alpha + 0.014f, 1.0f);
    Set_Slot_Alpha("Bubble_Foam", Foam_Alpha);
    Bar_Add(1.96, 0.02f);
}

void Puppy_Bath_View::Shampoo_End_Test() {
    if (Plate_Tool->getOpacity() != 254 || !Bar_Full(98)) return;
    // Rubbing adds just 0.014 a time, about 0.71 over 51 rubs, so the slot is raised to full here.
    Foam_Alpha = 1;
    Set_Slot_Alpha("Bubble_Foam", Foam_Alpha);
    Shampoo_Liquid->setOpacity(0);
    Praise(kPraiseAt);
    // Leaving 254 closes both Rub and this end test, so the step cannot finish twice.
    Plate_Tool->setOpacity(255);
    Tool_End();
    Next_Step(1);
}

// ---- Step 4: the shower -------------------------------------------------------------------------------

void Puppy_Bath_View::Shower_Action() {
    if (Bar_Busy()) return;
    const float x = Shower_Head->getPositionX();
    if (x >= kShower_Min_X && x <= kShower_Max_X) {
        // The bar is set directly rather than through Bar_Add, so the test at the end of this call
        // already sees the new value. From empty it takes 255 calls under the shower.
        Progress_Bar->setPercentage(static_cast<float>(Bar_Percent() + 0.3921568627));
        Foam_Alpha = std::max(Foam_Alpha - 0.003f, 0.0f);
        Set_Slot_Alpha("Bubble_Foam", Foam_Alpha);
        // Drop_CNT is the index of the next drop to show. It stops at 13, after drop 12, and the
        // dryer counts down from there.
        if (Drop_CNT <= 12) {
            Drop_Sprite[Drop_CNT]->setOpacity(255);
            ++Drop_CNT;
        }
    }
    if (Bar_Full(99.99f)) Shower_Done();
}

void Puppy_Bath_View::Shower_Done() {
    // 255 calls at 0.003 take away only about 0.77 of the foam, so the remainder is cleared here.
    Foam_Alpha = 0;
    Set_Slot_Alpha("Bubble_Foam", Foam_Alpha);
    Shower_On = false;
    if (Shower_Particle) Shower_Particle->stopSystem();
    AudioPlayer::shared().stopEffect(Loop_Sound_ID);
    Praise(kShowerPraiseAt);
    // The overlay is requested before the bath background fades out, while the old backdrop still
    // stands.
    Bath_Bg_Sprite->runAction(Sequence::create(DelayTime::create(0.21f),
                                               CallFunc::create([this] { Overlay_After_Shower(); }),
                                               FadeOut::create(0.4f), nullptr));
    Shower_Head->runAction(Sequence::create(MoveBy::create(0.2f, {0, 1200}), Hide::create(), nullptr));
    Progress_Entry_Exit();
    Next_Step(1);
}

// The panel shows its overlay only when its own timer has run out. A bath opened first in a run
// has already cleared the first-session flag at its start, so the other branch stays as it was.
void Puppy_Bath_View::Overlay_After_Shower() {
    if (FIRST_SESSION) {
        FIRST_SESSION = false;
        Progress_Done_VAL = true;
    } else if (STN) {
        STN->Loading_AD_Screen_Show(true);
    }
}

// ---- Steps 5 to 8: dryer, scissors, trimmer, comb ------------------------------------------------------

void Puppy_Bath_View::Dryer_Action() {
    if (Bar_Busy()) return;
    if (Carried_Box().intersectsRect(kDryer_Area) && Bar_Percent() <= 99.99f) {
        Hide_Hand_Pieces();
        if (Drop_CNT > 1) {
            // Drop_CNT points one past the last visible drop, so it is lowered before use: 13
            // hides drop 12, and the count rests at 1 with none left.
            --Drop_CNT;
            Drop_Sprite[Drop_CNT]->setOpacity(0);
        }
        // A hundred dried moves fill the bar, so twelve drops are gone well before the end.
        Bar_Add(1, 0.02f);
    }
    if (Bar_Full(99.99f)) Finish(kPraiseAt);
}

void Puppy_Bath_View::Scissor_Action() {
    const Rect box = Carried_Box();
    // The blades are a box 25 by 30 at the left edge, centred on the scissors' height.
    const Rect blades(box.getMinX(), box.getMidY() - 15, 25, 30);
    for (int tuft = 1; tuft <= 4; ++tuft) {
        Sprite* zone = Hair_Zone[tuft];
        if (zone->getTag() != -1 || !Layer_Rect(zone).intersectsRect(blades)) continue;
        const char* slot = kTuftSlots[tuft];
        auto fade = CallFunc::create([this, tuft, slot] {
            Hair_Alpha[tuft] -= 0.1f;
            Set_Slot_Alpha(slot, Hair_Alpha[tuft]);
        });
        // Ten steps of 0.1 spread over half a second take the tuft's alpha down by 1. The action
        // runs on the zone, so the fade does not depend on the carried scissors.
        zone->runAction(Repeat::create(Sequence::create(fade, DelayTime::create(0.05f), nullptr), 10));
        // Four cuts of 25 fill the bar. Bar_Busy is not consulted here; the zone's tag is what
        // keeps a tuft from counting twice.
        Bar_Add(25, 0.1f);
        Carry_Sprite->runAction(
            Animate::create(FrameAnimation::createWithNumberedFiles("PBV_Scissor_Use_%d.png", 1, 2, 0.1f)));
        Loop_Sound_ID = AudioPlayer::shared().playEffect("snd_scissor_cut.mp3");
        Reset_Particle(Scissor_Particle);
        if (Hand) Hand->HideArrow1();
        zone->setTag(1);
        Tap_Indication();
        ++Cut_CNT;
        // The cuts are counted instead of reading the bar, whose last 25 is still running at this
        // point.
        if (Cut_CNT == 4) Finish(kPraiseAt);
        break;
    }
}

void Puppy_Bath_View::Trimmer_Action() {
    if (Bar_Busy()) return;
    if (Carried_Box().intersectsRect(kHair_Area) && Bar_Percent() != 100) {
        Hide_Hand_Pieces();
        Reset_Particle(Trimmer_Particle);
        // Twenty strokes lower the alpha by 1 in all, while twenty times 5 fills the bar, so hair
        // and bar finish together.
        Hair_Alpha[8] -= 0.05f;
        Set_Slot_Alpha("Trimmer_Hair", Hair_Alpha[8]);
        Bar_Add(5, 0.1f);
    } else if (Trimmer_Particle) {
        // Hair stops flying as soon as the trimmer leaves the area or the bar is at 100.
        Trimmer_Particle->stopSystem();
    }
    if (Bar_Full(100)) Finish(kPraiseAt);
}

void Puppy_Bath_View::Comb_Action() {
    if (Bar_Busy()) return;
    if (Carried_Box().intersectsRect(kHair_Area) && Bar_Percent() != 100) {
        Hide_Hand_Pieces();
        // Fifty strokes of 2 fill the bar.
        Bar_Add(2, 0.1f);
        Rub_Sound("Hair_comb.mp3", 2.43f);
        Reset_Particle(Comb_Particle);
    }
    if (Bar_Full(100)) Finish(kPraiseAt);
}

// ---- Steps 9 and 10: sticker and spray ------------------------------------------------------------------

void Puppy_Bath_View::Sticker_Action() {
    // Sticker_Sprite's opacity is the state shared by the last two steps: 0 not stuck on, 255
    // stuck on, 254 sprayed.
    if (!Carried_Box().intersectsRect(kSticker_Area) || Sticker_Sprite->getOpacity() != 0) return;
    if (Hand) Hand->HideArrow1();
    Sticker_Sprite->setOpacity(255);
    Carry_Sprite->setVisible(false);
    Reset_Began();
    Praise(Layer_Position(Sticker_Sprite));
    Next_Step(0.5f);
}

void Puppy_Bath_View::Spray_Action() {
    if (!Carried_Box().intersectsRect(kSpray_Area) || Sticker_Sprite->getOpacity() != 255) return;
    Reset_Began();
    if (Hand) Hand->HideArrow1();
    // 254 fails the test above, so the spraying cannot start a second time.
    Sticker_Sprite->setOpacity(254);
    // The step is over from here: nothing can be picked while the spraying runs.
    Step_Finished = true;
    auto spray = Sequence::create(CallFunc::create([this] { Reset_Particle(Spray_Particle); }),
                                  Sound_Call("snd_spray.mp3"), DelayTime::create(0.12f), nullptr);
    // 0.3 to get there, five bursts of 0.12 and a last 0.12 make 1.02 seconds before the tool is
    // put away.
    Carry_Sprite->runAction(Sequence::create(MoveTo::create(0.3f, Spray_Place(Current_Puppy())), Repeat::create(spray, 5),
                                             DelayTime::create(0.12f), CallFunc::create([this] {
                                                 Tool_End();
                                                 Next_Step(1);
                                             }),
                                             nullptr));
    // Reset before the action below starts, since the callback adds to whatever is stored.
    Sticker_Alpha = 0;
    auto raise = CallFunc::create([this] {
        Sticker_Alpha += 0.1f;
        Set_Slot_Alpha("Sticker", Sticker_Alpha);
    });
    // Ten raises of 0.1 take one second, so the sticker slot is full and praised just before the
    // spray's own sequence ends the step.
    Sticker_Sprite->runAction(Sequence::create(Repeat::create(Sequence::create(raise, DelayTime::create(0.1f), nullptr), 10),
                                               CallFunc::create([this] { Praise(Layer_Position(Sticker_Sprite)); }),
                                               nullptr));
}
