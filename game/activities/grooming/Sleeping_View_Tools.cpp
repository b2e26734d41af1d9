// What each bedtime tool does once carried, and the one-tap actions of the later steps.
#include <cstdio>

#include "engine/action.h"
#include "engine/audio.h"
#include "engine/animation.h"
#include "engine/particle.h"
#include "engine/skeleton/skeleton_node.h"
#include "engine/sprite.h"
#include "game/activities/grooming/Sleeping_View.h"
#include "game/panel/Effect_Helpers.h"
#include "game/panel/Hand_Indication.h"
#include "game/shell/GameState.h"

using namespace snug;

namespace {

// The fixed values of the tools (design units, layer space, seconds).
struct Sleeping_Values {
    // Layer coordinates around the bin's resting place: x from 20 to 250, y from 200 to 300. The
    // carried box has to touch it at release.
    Rect trashBin{20, 200, 230, 100};
    Vec2 trashJump{135, 282};
    Vec2 binDrop{195, 315};  // in the bin's space, every piece
    Rect panBin{20, 230, 200, 70};
    Rect bed{490, 380, 20, 20};
    Size rakeEnd{50, 100};
    Vec2 mopEndFrom{25, 25};
    Size mopEnd{100, 50};
    // Where heap n slides to and for how long, in the order of kPoo. The longest takes 0.5 s,
    // which fits into the 1 s before the dustpan step begins.
    struct Pile {
        Vec2 at;
        float seconds;
    } piles[4] = {{{360, 625}, 0.5f}, {{335, 615}, 0.5f}, {{392, 615}, 0.5f}, {{370, 595}, 0.15f}};
    Vec2 loadedPan{455, 665};
    Vec2 emptyingFrom{227, 369};
    // Takes a full 255 down in 51 equal hits and lands on exactly 0, the value the finishing tests
    // look for. A number that doesn't divide 255 would miss it.
    int opacityPerHit = 5;
    // Three puddles of 51 hits make 153 hits, and 153 * 0.651 = 99.6, just past mopDone. One hit
    // fewer gives 98.95, so the step can't end early. Change this together with opacityPerHit.
    double mopStep = 0.651;
    float mopSeconds = 0.02f;
    float mopDone = 99;
    // One area of 51 hits gives 51 * 1.96 = 99.96, so the bar is practically full when the smell
    // is gone.
    double fresheningStep = 1.96;
    float fresheningSeconds = 0.01f;
    float rakeCoolDown = 0.25f, mopCoolDown = 2.5f, freshenerCoolDown = 1.0f;
    Vec2 puppyBed{395, 295};
    // Where the tap area goes after each of the three folds. The last entry takes it out of reach,
    // since nothing is left to fold.
    Vec2 folds[3] = {{459, 428}, {410, 440}, {Sleeping_View::Far_Away, Sleeping_View::Far_Away}};
};
const Sleeping_Values kValues;

// A lasting animation of two frames, 0.15 s each.
Action* Flap(const char* first, const char* second) {
    FrameAnimation* a = FrameAnimation::create();
    a->addSpriteFrameWithFile(first);
    a->addSpriteFrameWithFile(second);
    a->setDelayPerUnit(0.15f);
    return RepeatForever::create(Animate::create(a));
}

}  // namespace

// The looping tool sound plays again only once BG_Sprite's delay is over.
void Sleeping_View::Cool_Down_Sound(const char* file, float seconds) {
    // Any running action on BG_Sprite counts as the pause, so running something else on it would
    // silence the tools. With the rake's 0.25 s, a second heap hit 0.1 s after the first makes no
    // new sound.
    if (BG_Sprite->getNumberOfRunningActions() != 0) return;
    AudioPlayer& audio = AudioPlayer::shared();
    audio.stopEffect(Loop_Sound_ID);
    Loop_Sound_ID = audio.playEffect(file);
    BG_Sprite->runAction(DelayTime::create(seconds));
}

// The rake's and the dustpan's working end: the lower left corner of the carried box.
Rect Sleeping_View::Rake_End() const {
    // Follows the box as it is now, including the rake's swing, so the end must be worked out anew
    // for each test.
    const Rect box = Carried_Box();
    return Rect(box.getMinX(), box.getMinY(), kValues.rakeEnd.width, kValues.rakeEnd.height);
}

// ---- Step 0: trash into the bin ----------------------------------------------------------------

void Sleeping_View::Dustbin_Action() {
    Sprite* copy = Trash_Index >= 1 && Trash_Index <= 8 ? Bin_Trash[Trash_Index] : nullptr;
    // A miss, or a piece whose copy is already in the bin, flies back and gets its hint again. The
    // tag test keeps one piece from being counted twice.
    if (!copy || !Carried_Box().intersectsRect(kValues.trashBin) || copy->getTag() != -1) {
        Tool_End();
        After(0.2f, Key_Tool_Indication, &Level_View::Tool_Indication);
        return;
    }
    // Set before the throw starts, so that the piece counts as delivered while it is still in the
    // air.
    copy->setTag(1);
    Throw_Into_Bin({.copy = copy, .bin = Bin_Back, .jumpTo = kValues.trashJump, .dropAt = kValues.binDrop,
                    .hopSeconds = 0.1f, .bobDelay = 0.45f});
    Reset_Began();
    // Trash_CNT rises once per accepted piece, and the eighth ends the step. Touches then stay off
    // until the next Tool_Indication.
    if (++Trash_CNT == 8) {
        Appriciation();
        Touch_Disable();
        Next_Step(1);
    } else {
        After(1, Key_Tool_Indication, &Level_View::Tool_Indication);
    }
}

// ---- Steps 1 to 3: rake, dustpan, emptying -----------------------------------------------------

void Sleeping_View::LeafTool_Action() {
    const Rect end = Rake_End();
    for (int n = 1; n <= 4; ++n) {
        Sprite* heap = Poo_Sprite[n];
        if (heap->getTag() != -1 || !heap->getBoundingBox().intersectsRect(end)) continue;
        if (Hand) Hand->HideArrow1();
        // Marks the heap before it slides. Otherwise the next move would find it under the rake
        // again and restart the slide.
        heap->setTag(1);
        const auto& pile = kValues.piles[n - 1];
        // A jump of height 0 is a straight slide to the heap's spot in the pile.
        heap->runAction(JumpTo::create(pile.seconds, pile.at, 0, 1));
        Cool_Down_Sound("Mask.mp3", kValues.rakeCoolDown);
        Leaf_Collected();
        return;
    }
}

void Sleeping_View::Leaf_Collected() {
    for (int n = 1; n <= 4; ++n) {
        // Reached after every swept heap, but goes on just once, when the fourth has its tag; the
        // last heap may still be sliding then.
        if (Poo_Sprite[n]->getTag() != 1) return;
    }
    Reset_Began();
    Tool_End();
    Touch_Disable();
    Next_Step(1);
}

void Sleeping_View::Leaf_Put() {
    const Rect end = Rake_End();
    Sprite* pile = Poo_Sprite[1];
    if (!pile->getBoundingBox().intersectsRect(end) || pile->getTag() != 1) return;  // the base flies it back
    // The pile goes from 1 to 2, so the test above turns down a second scoop.
    pile->setTag(2);
    for (int n = 1; n <= 4; ++n) Poo_Sprite[n]->setVisible(false);
    // Picture and position change before Tool_End, so that the parked pan is already the loaded
    // one, lying by the pile, when the carried one is put back. The next table row carries the
    // same picture.
    Leaf_Pan->setTexture("SL_PooPan2.png");
    Leaf_Pan->setPosition(kValues.loadedPan);
    Reset_Began();
    Tool_End();
    Touch_Disable();
    Next_Step(1);
}

void Sleeping_View::Leaf_Put_Dustbin() {
    if (!Carried_Box().intersectsRect(kValues.panBin)) return;  // the base flies it back
    Touch_Disable();
    Reset_Began();
    // Tool_End isn't called here: the carried pan empties over the bin, turns back into the empty
    // picture and leaves to the left by the move given.
    Empty_Carried_Pan(kValues.emptyingFrom, "HM_LeafPan.png", Move_By(1, {Off_Screen(-640.0f), 0}, Ease::Back_In));
    Next_Step(1.5f);
}

// ---- Steps 4 and 5: mop and freshener ----------------------------------------------------------

void Sleeping_View::Mob_Action() {
    // No hit counts while the bar is busy with the last one, so quick finger movements can't clean
    // faster than the bar fills.
    if (Bar_Busy()) return;
    const Rect box = Carried_Box();
    const Rect end(box.getMinX() + kValues.mopEndFrom.x, box.getMinY() + kValues.mopEndFrom.y, kValues.mopEnd.width,
                   kValues.mopEnd.height);
    Sprite* stain = First_Where(Water_Stain, [&](Sprite* s) {
        // Asks for a puddle that is neither done nor already transparent. The first match wins, so
        // where the mop's end touches two, the lower number is cleaned first.
        return s->getBoundingBox().intersectsRect(end) && s->getTag() == -1 && s->getOpacity() != 0;
    });
    if (stain) {
        Emit_Unless_Active(Bucket_Particle);
        if (Hand) Hand->HideArrow1();
        stain->setOpacity(stain->getOpacity() - kValues.opacityPerHit);
        Bar_Add(kValues.mopStep, kValues.mopSeconds);
        if (stain->getOpacity() == 0) {
            Particle_Use(this, "Tool_Complete_2.plist", 0, stain->getPosition(), 2, 4);
            // The tag must be set before the hint, which looks for the first puddle still at -1
            // and would otherwise point back at this one.
            stain->setTag(1);
            Tap_Indication();
        }
        Cool_Down_Sound("WaterClean.mp3", kValues.mopCoolDown);
    }
    // Stands outside the puddle branch, so a move that touches no puddle can still end the step
    // once the bar has got there.
    if (Bar_Percent() >= kValues.mopDone) {
        Appriciation();
        Touch_Disable();
        Tool_End();
        Next_Step(1);
    }
}

void Sleeping_View::Freshner_Action() {
    if (Bar_Busy()) return;
    if (Carried_Box().intersectsRect(Fresh_Bg->getBoundingBox()) && Fresh_Bg->getTag() == -1 &&
        Fresh_Bg->getOpacity() != 0) {
        Emit_Unless_Active(Spray_Particle);
        Emit_Unless_Active(Fragrance_Particle);
        if (Hand) Hand->HideArrow1();
        Fresh_Bg->setOpacity(Fresh_Bg->getOpacity() - kValues.opacityPerHit);
        Bar_Add(kValues.fresheningStep, kValues.fresheningSeconds);
        if (Fresh_Bg->getOpacity() == 0) {
            Tool_Done_Particle(Fresh_Bg->getPosition());
            Fresh_Bg->setTag(1);
            Tap_Indication();
        }
        Cool_Down_Sound("Spray.mp3", kValues.freshenerCoolDown);
    }
    // Unlike the mop, the freshener ends by the opacity of its single target, not by the bar.
    if (Fresh_Bg->getOpacity() == 0) {
        Touch_Disable();
        Tool_End();
        Next_Step(1);
    }
}

// ---- Steps 6 and 7: furniture and sheet --------------------------------------------------------

void Sleeping_View::SetObject_Action() {
    // Each piece fits its own place: number 3 is tested against place 3 alone, and dropping it on
    // another sends it back.
    Sprite* place = Part_Index >= 1 && Part_Index <= 5 ? Set_Part[Part_Index] : nullptr;
    if (!place || !Carried_Box().intersectsRect(place->getBoundingBox()) || place->getTag() != -1) {
        Tool_End();
        After(0.2f, Key_Tool_Indication, &Level_View::Tool_Indication);
        return;
    }
    Touch_Duration(0.25f);
    // The place is still pulsing dark. Stopping it, turning it white and tagging it 1 makes it the
    // finished piece, and the tag keeps a later Tool_End from hiding it.
    place->stopAllActions();
    place->setVisible(true);
    place->setColor(Color3B::WHITE);
    place->setTag(1);
    place->setOpacity(255);
    Thumb_Part[Part_Index]->setOpacity(0);
    Appriciation();
    Particle(this, place->getPosition(), 0, false, 1);
    Put_Carry_Away_At_Once();
    Reset_Began();
    if (++Part_CNT == 5) {
        Touch_Disable();
        Next_Step(1);
    } else {
        After(1, Key_Tool_Indication, &Level_View::Tool_Indication);
    }
}

// The carried piece has become the placed one: it vanishes and waits off screen.
void Sleeping_View::Put_Carry_Away_At_Once() {
    Carry_Sprite->setVisible(false);
    Carry_Sprite->runAction(Sequence::create(MoveBy::create(0, Vec2(Off_Screen(-640.0f), 0)), Hide::create(), nullptr));
}

void Sleeping_View::BedSet_Action() {
    // The target is a spot of 20 by 20 units on the bed, but any overlap with the carried sheet's
    // box is enough.
    if (!Carried_Box().intersectsRect(kValues.bed) || Bed_Sheet->getTag() != -1) return;  // the base flies it back
    Touch_Duration(0.25f);
    Bed_Sheet->stopAllActions();
    Bed_Sheet->setVisible(true);
    Bed_Sheet->setColor(Color3B::WHITE);
    Bed_Sheet->setTag(1);
    Bed_Sheet->setOpacity(255);
    Sheet_Tool->setOpacity(0);
    Appriciation();
    Particle(this, Vec2(484, 388), 0.1f, false, 15);
    Put_Carry_Away_At_Once();
    Reset_Began();
    Touch_Disable();
    Next_Step(1);
}

// ---- Step 8: into bed --------------------------------------------------------------------------

void Sleeping_View::Bed_Tap() {
    Tap_Sound();
    Touch_Disable();
    // Out of reach at once, so that no second tap can start another jump.
    Tap_Area->setPosition(Far_Away, Far_Away);
    // Sheet and front rise to 3 so that they cover the puppy, which drops to 2 after the 0.5 s
    // jump. During the jump it still has order 10 and passes in front of the bed.
    Bed_Sheet->setLocalZOrder(3);
    Bed_Front->setLocalZOrder(3);
    SkeletonNode* puppy = Puppy_Skeleton;
    puppy->runAction(Sequence::create(
        JumpTo::create(0.5f, kValues.puppyBed, 100, 1),
        // Between the bed's back and the sheet.
        CallFunc::create([puppy] { puppy->setLocalZOrder(2); }), DelayTime::create(1),
        CallFunc::create([this, puppy] {
            Bed_Sheet->setTexture("SL_BedSheet_2.png");
            puppy->stopAllActions();
            puppy->setAnimation(0, "Sleeping_1", false);
            // Queued behind the first animation, which plays once; this one then loops for the
            // rest of the scene.
            puppy->addAnimation(0, "Sleeping_2", true);
        }),
        nullptr));
    // The puppy lies asleep from 1.5 s on, so the step change follows about a second later.
    After(2.5f, Key_Tool_Entry_Exit, &Level_View::Tool_Entry_Exit);
}

// ---- Step 9: mosquitoes ------------------------------------------------------------------------

void Sleeping_View::MosquitoFlying() {
    struct Flight {
        Vec2 a, b;
        float ab;
        Vec2 c, d;
        float cd;
    };
    // The four moves add up to zero in both tables, so a mosquito flies a closed loop and never
    // drifts away. An odd one needs 2 * 2.1 + 2 * 2.0 = 8.2 s, an even one 5.8 s, so they don't
    // move in step.
    static const Flight kOdd{{20, 20}, {20, -20}, 2.1f, {-20, -20}, {-20, 20}, 2.0f};
    static const Flight kEven{{20, -20}, {20, 20}, 0.9f, {-20, 20}, {-20, -20}, 2.0f};
    for (int n = 1; n <= 4; ++n) {
        const Flight& f = n % 2 ? kOdd : kEven;
        Sprite* m = Mosquito_Sprite[n];
        m->setVisible(true);
        m->runAction(RepeatForever::create(Sequence::create(
            FlipX::create(true), MoveBy::create(f.ab, f.a), MoveBy::create(f.ab, f.b), FlipX::create(false),
            MoveBy::create(f.cd, f.c), MoveBy::create(f.cd, f.d), nullptr)));
    }
    MosqutiAnim();
}

void Sleeping_View::MosqutiAnim() {
    Touch_Enable();
    // Tap_Area merely carries the repeating buzz here. Catching the last mosquito stops its
    // actions, and the sound with them.
    Tap_Area->runAction(
        RepeatForever::create(Sequence::create(Sound_Call("MosquitoFly.mp3"), DelayTime::create(3.58f), nullptr)));
    for (int n = 1; n <= 4; ++n) {
        // Odd and even ones start on opposite frames, so neighbours beat their wings in turn.
        Mosquito_Sprite[n]->runAction(n % 2 ? Flap("SL_Mosquito_2.png", "SL_Mosquito_1.png")
                                            : Flap("SL_Mosquito_1.png", "SL_Mosquito_2.png"));
    }
}

void Sleeping_View::Catch_Mosquito(Sprite* m) {
    Touch_Disable();
    AudioPlayer::shared().playEffect("InsectCaught.wav");
    // Marks it as caught for the touch test, since it stays visible while it falls.
    m->setTag(1);
    // Ends both the flight and the wing beat; the endless flight would otherwise pull against the
    // fall.
    m->stopAllActions();
    m->runAction(Sequence::create(Spawn::create(ScaleTo::create(0.5f, Item_Scale - 0.1f), RotateBy::create(0.5f, 360),
                                                MoveTo::create(0.5f, m->getPosition() - Vec2(0, 500)), nullptr),
                                  Hide::create(), nullptr));
    Touch_Duration(0.25f);
    if (++Mosquito_CNT == 4) {
        Tap_Area->stopAllActions();
        Touch_Disable();
        Next_Step(1);
    }
}

// ---- Steps 10 to 14: blanket, radio, lamp ------------------------------------------------------

void Sleeping_View::Blanket_Tap() {
    Tap_Sound();
    Reset_Began();
    Touch_Duration(0.2f);
    // Worked out before Step_CNT rises. Step 11, for example, gives fold 1, which puts the tap
    // area at {410, 440} and shows picture 4.
    const int fold = Step_CNT - Step_Fold_1;  // 0, 1, 2
    // Raised by hand, without Step_Script. The hint 0.2 s later reads the new value, and after the
    // third tap that is the radio step.
    ++Step_CNT;
    Tap_Area->setPosition(kValues.folds[fold]);
    Bed_Sheet->setTexture(Image_Name("SL_BedSheet_%d.png", fold + 3));
    if (fold == 2) {
        Appriciation();
        Particle(this, Bed_Sheet->getPosition(), 0, false, 10);
    }
    After(0.2f, Key_Tap_Indication, &Level_View::Tap_Indication);
}

void Sleeping_View::Radio_Tap() {
    Tap_Sound();
    // Its loop plays on into the level-complete popup; the next scene's panel stops it.
    AudioPlayer::shared().playEffect("Radio.mp3", true);
    if (Music_Particle) Music_Particle->resetSystem();
    Touch_Disable();
    Radio_Sprite->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(0.1f, Item_Scale - 0.01f), ScaleTo::create(0.1f, Item_Scale), nullptr)));
    Next_Step(2);
}

void Sleeping_View::Lamp_Tap() {
    Tap_Sound();
    Touch_Disable();
    // Also blocks a second tap, because the touch test wants this sprite hidden.
    Lamp_Sprite_3->setVisible(true);
    // The overlay was built hidden, so it must be shown before the fade can be seen. The fade
    // takes 1 s and is over before the step changes.
    Night_Overlay->runAction(Sequence::create(Show::create(), FadeIn::create(1), nullptr));
    Next_Step(2);
}
