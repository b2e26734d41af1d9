// The use tests of the home making: the clean-up (trash, rake, pan, mop), the furnishing, the
// watering and the two meals.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "engine/action.h"
#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/particle.h"
#include "engine/progress.h"
#include "engine/random.h"
#include "engine/skeleton/skeleton_node.h"
#include "engine/sprite.h"
#include "game/activities/home/Home_Making.h"
#include "game/panel/Effect_Helpers.h"
#include "game/panel/Hand_Indication.h"
#include "game/shell/GameState.h"

using namespace snug;

namespace {

// Where each raked leaf lands in the pile.
const Vec2 kPile[] = {{320.15f, 437.71f}, {311.47f, 458.14f}, {291.84f, 443.67f}, {296.96f, 418.97f},
                      {318.29f, 410.46f}, {345.6f, 418.97f},  {357.55f, 445.37f}, {341.33f, 461.55f},
                      {323.41f, 436},     {336.21f, 451.33f}, {331.09f, 436.86f}, {315.73f, 428.34f}};

// The food pieces' fall into the bowl.
struct Food_Fall {
    // Seconds before the piece shows and starts to fall; the fall itself takes 0.5 s.
    float delay;
    float rotation;
    Vec2 lands;
};
// A piece follows every 0.2 s. The last starts at 1.4 s and lands at 1.9 s, which is how long
// FoodTool_Action keeps the tool tipped; change the two together.
const Food_Fall kFood[] = {
    {0, 90, {279.89f, 313.68f}},    {0.2f, -90, {350.72f, 315.38f}}, {0.4f, 60, {308.91f, 329.86f}},
    {0.6f, -60, {372.91f, 326.46f}}, {0.8f, 120, {262.83f, 328.16f}}, {1, -120, {336.21f, 322.2f}},
    {1.2f, 45, {262.83f, 328.16f}},  {1.4f, -45, {317.44f, 337.53f}},
};

// A frame animation of the numbered images, in the order given.
Animate* Frames(const char* pattern, std::initializer_list<int> numbers, float seconds) {
    // Taking the numbers as a list lets a caller play a sequence backwards or return to an earlier
    // image. The length is count times seconds: six frames at 0.17 s last 1.02 s.
    FrameAnimation* frames = FrameAnimation::create();
    for (int n : numbers) {
        frames->addSpriteFrameWithFile(Level_View::Image_Name(pattern, n));
    }
    frames->setDelayPerUnit(seconds);
    return Animate::create(frames);
}

void Restart(ParticleSystem* p) {
    // A running emitter is left alone, since a reset on every accepted move would keep starting
    // the cloud afresh.
    if (p && !p->isActive()) p->resetSystem();
}

}  // namespace

// A fixed-size patch in place of the whole carried picture, so the handle rakes nothing.
Rect Home_Making::Rake_Box() const {
    const Rect box = Carried_Box();
    return Rect(box.getMinX(), box.getMinY(), 50, 100);
}

// A carried box whose corner is at (200, 300) gives x 225 to 325 and y 325 to 375.
Rect Home_Making::Mop_Box() const {
    const Rect box = Carried_Box();
    return Rect(box.getMinX() + 25, box.getMinY() + 25, 100, 50);
}

// In effect the two centres must be less than 60 units apart on both axes: (300, 300) meets (350,
// 355) but not (365, 300). The sizes of the pictures play no part.
bool Home_Making::Mid_Points_Meet(const Rect& a, const Rect& b) { return Level_View::Mid_Points_Meet(a, b, Part_Box); }

// The delayed Tool_Indication also turns input on, so a miss leaves the step ready for another
// try.
void Home_Making::Fly_Back(float rearm) {
    Tool_End();
    After(rearm, Key_Tool_Indication, &Level_View::Tool_Indication);
}

// The mop praises its full bar; the jug has praised its watered flowers already.
void Home_Making::End_Bar_Step(bool praise) {
    if (praise) {
        Appriciation();
    } else {
        Reset_Began();
    }
    // Input goes off before the tool leaves, so nothing can be picked until the next step's
    // Tool_Indication.
    Touch_Disable();
    Tool_End();
    Next_Step(0.21f);
}

// ---- Trash ---------------------------------------------------------------------------------------

void Home_Making::Dustbin_Action() {
    Sprite* in_bin = Trash_Index >= 1 && Trash_Index <= 8 ? Bin_Trash[Trash_Index] : nullptr;
    // A release counts when the number is valid, the carried box touches the mouth and this piece
    // is not in the bin yet; anything else is a miss.
    if (!in_bin || !Carried_Box().intersectsRect(Trash_Mouth) || in_bin->getTag() != -1) {
        Fly_Back(0.2f);
        return;
    }
    // Marked before the throw starts, so the same piece cannot be counted twice while it is still
    // in the air.
    in_bin->setTag(1);
    Throw_Into_Bin({.copy = in_bin, .bin = Trash_Back, .jumpTo = Vec2(135, 282), .dropAt = Vec2(195, 315),
                    .hopSeconds = 0.09f, .bobDelay = 0.43f});
    Reset_Began();
    // Misses have returned above, so the count reaches 8 exactly when all pieces are in. Only the
    // eighth locks input and ends the step.
    if (++Trash_Count == 8) {
        Appriciation();
        Touch_Disable();
        Next_Step(1);
    } else {
        After(0.8f, Key_Tool_Indication, &Level_View::Tool_Indication);
    }
}

// ---- Rake and pan --------------------------------------------------------------------------------

void Home_Making::LeafTool_Action() {
    const Rect rake = Rake_Box();
    int raked = 0;
    // One move rakes one leaf, the lowest number under the rake; others lying there follow with
    // the next moves.
    for (int i = 1; i <= 12 && !raked; ++i) {
        if (Leaf[i]->getTag() == -1 && Leaf[i]->getBoundingBox().intersectsRect(rake)) raked = i;
    }
    if (!raked) return;
    if (Hand) Hand->HideArrow1();
    Sprite* leaf = Leaf[raked];
    // Marked at the start of the flight, not on landing, so the moving leaf is not raked again.
    leaf->setTag(1);
    // A jump of height 0 is a straight glide, and the full turn brings the leaf back to its old
    // angle as it lands.
    leaf->runAction(Spawn::create(RotateBy::create(0.5f, 360), JumpTo::create(0.5f, kPile[raked - 1], 0, 1), nullptr));
    Tool_Sound("Mask.mp3", Rake_Sound_Cooldown);
    Leaf_Collected();
}

void Home_Making::Leaf_Collected() {
    // A single leaf that is not raked keeps the step open. The step change comes after 0.25 s,
    // while the last leaf still flies for 0.5 s, but the pan sets off only 1.2 s after that
    // change.
    for (int i = 1; i <= 12; ++i) {
        if (Leaf[i]->getTag() != 1) return;
    }
    Reset_Began();
    Tool_End();
    Touch_Disable();
    Next_Step(0.25f);
}

void Home_Making::Leaf_Put() {
    // Leaf 1 stands for the pile. The tag must be exactly 1, and it becomes 2 below, so a second
    // release finds nothing to sweep.
    if (!Rake_Box().intersectsRect(Leaf[1]->getBoundingBox()) || Leaf[1]->getTag() != 1) {
        Fly_Back(0.2f);
        return;
    }
    Leaf[1]->setTag(2);
    for (int i = 1; i <= 12; ++i) Leaf[i]->setVisible(false);
    // The full pan stands by the pile; the carried pan flies there and it shows.
    Leaf_Pan->setTexture("HM_LeafPan2.png");
    // Set before Tool_End, because the carried pan flies back to where this sprite now stands.
    Leaf_Pan->setPosition(429, 483);
    Reset_Began();
    Tool_End();
    Touch_Disable();
    Next_Step(0.25f);
}

void Home_Making::Leaf_Put_Dustbin() {
    if (!Carried_Box().intersectsRect(Pan_Mouth)) {
        Fly_Back(0.2f);
        return;
    }
    // Tool_End is not called here: the carried pan has its own way out and must not fly back to
    // the ground.
    Touch_Disable();
    Reset_Began();
    // The pan tips over the bin, empties and slides away; the pan on the ground stays hidden.
    Empty_Carried_Pan(Vec2(227, 369), "HM_LeafPan.png", MoveBy::create(1, Vec2(-1200, 0)));
    Next_Step(1.5f);
}

// ---- Mop -----------------------------------------------------------------------------------------

void Home_Making::Tool_Action() {
    // Two images of 0.2 s each, repeated until the actions of the carried sprite are stopped.
    Carry_Sprite->runAction(RepeatForever::create(Frames("HM_Mob_%d.png", {1, 2}, 0.2f)));
}

// One accepted move per bar rise: moves while the bar still rises count for nothing, and the step
// ends on the first move after the bar shows its last value.
void Home_Making::Mob_Action() {
    if (Bar_Busy()) return;
    const Rect mop = Mop_Box();
    Sprite* dirt = First_Where(Floor_Dirt, [&mop](Sprite* s) {
        return s->getTag() == -1 && s->getOpacity() > 0 && s->getBoundingBox().intersectsRect(mop);
    });
    if (dirt) {
        Restart(Mob_Dust);
        if (Hand) Hand->HideArrow1();
        // 255 / 15 makes 17 moves per patch and 51 for all three, the same number that fills the
        // bar (51 x 1.9607843137 is just under 100, above Bar_Full). A different fade needs a
        // different Bar_Step.
        dirt->setOpacity(std::max(0, dirt->getOpacity() - 15));
        Bar_Add(Bar_Step, 0.01f);
        if (dirt->getOpacity() == 0) {
            Particle(this, dirt->getPosition(), 0.1f, false, 15);
            dirt->setTag(1);
            // Moves the arrow on to the next patch; after the last one no patch matches and no
            // arrow is shown.
            Tap_Indication();
        }
        Tool_Sound("Mask.mp3", Rake_Sound_Cooldown);
    }
    // Outside the test for dirt on purpose: when the bar has finished rising the last patch is
    // already gone, so the closing move touches none.
    if (Bar_Percent() >= Bar_Full) End_Bar_Step(true);
}

// ---- Furnishing ----------------------------------------------------------------------------------

void Home_Making::Home_Set_Action() {
    if (Selected_Part < 1 || Selected_Part > Part_Count) return;
    Sprite* part = Set_Part[Selected_Part];
    // The centres are compared, so merely brushing the spot with the edge of a large part is not
    // enough.
    if (!Mid_Points_Meet(Carried_Box(), part->getBoundingBox())) {
        Fly_Back(1);
        return;
    }
    Reset_Began();
    Touch_Disable();
    // Ends the pulsing silhouette first; otherwise its tint would go on changing the white set
    // below.
    part->stopAllActions();
    part->setVisible(true);
    part->setColor(Color3B(255, 255, 255));
    part->setTag(1);
    // Opacity 0 marks the thumb as used for Touch_Began_Tests and Tool_Indication, which both look
    // for 255.
    Part_Thumb[Selected_Part]->setOpacity(0);
    Particle(this, part->getPosition(), 0, false, 15);
    // Hidden on the spot and not flown back, since the placed part now shows in its stead.
    Carry_Sprite->setVisible(false);
    // With the last part down both panels are sent to their starts. For the one already waiting
    // there the move changes nothing.
    if (++Placed_Count == Part_Count) {
        Appriciation();
        Hand_Panel_Left->runAction(Sequence::create(DelayTime::create(0.2f), Sound_Call("PanelIn.mp3"),
                                                    MoveTo::create(0.7f, Panel_Start(1)), Hide::create(), nullptr));
        Hand_Panel_Right->runAction(
            Sequence::create(DelayTime::create(0.2f), MoveTo::create(0.7f, Panel_Start(2)), Hide::create(), nullptr));
        Next_Step(1);
        return;
    }
    // Starts at 1 and rises with each placed part, so after 19 it is 20, the number at which the
    // puppy walks in.
    ++Current_Part;
    Offer_Next_Part();
}

// The old panel leaves, a side is drawn, and the next thumb arrives on that side's panel; input
// returns when it is in.
void Home_Making::Offer_Next_Part() {
    Sprite* thumb = Part_Thumb[Current_Part];
    if (Current_Part == Puppy_Part) {
        Puppy_Walk_In(thumb);
        return;
    }
    for (int side = 1; side <= 2; ++side) {
        Sprite* panel = side == 1 ? Hand_Panel_Left : Hand_Panel_Right;
        // Both are sent back, as no member records which one is out.
        panel->runAction(Sequence::create(MoveTo::create(1, Panel_Start(side)), Hide::create(), nullptr));
    }
    const int side = randomInt(1, 2);
    const Vec2 by(side == 1 ? 1000 : -1000, 0);
    Sprite* panel = side == 1 ? Hand_Panel_Left : Hand_Panel_Right;
    // Waits 1.5 s so that the 1 s retreat above is over. MoveBy is relative: begun earlier, it
    // would start from the wrong place and the panel would come to rest off its mark.
    panel->runAction(Sequence::create(DelayTime::create(1.5f), Show::create(), MoveBy::create(1, by), nullptr));
    thumb->setPosition(Thumb_Start(side));
    // The same delay, distance and duration as the panel, so they arrive as one after 2.5 s; input
    // has been off since the last part was placed.
    thumb->runAction(Sequence::create(DelayTime::create(1.5f), Show::create(), MoveBy::create(1, by),
                                      CallFunc::create([this] {
                                          Touch_Enable();
                                          Tool_Indication();
                                      }),
                                      nullptr));
}

// After the nineteenth part the puppy walks in from the right and the next part comes from the
// left, once the puppy is nearly there.
void Home_Making::Puppy_Walk_In(Sprite* thumb) {
    SkeletonNode* puppy = Puppy_Skeleton;
    // Appears at 0.5 s and arrives at 2.5 s, quick at first and slowing towards the end.
    puppy->runAction(Sequence::create(DelayTime::create(0.5f), Show::create(),
                                      EaseOut::create(MoveBy::create(2, Vec2(-1000, 0)), 2),
                                      CallFunc::create([puppy] {
                                          puppy->setLocalZOrder(3);
                                          AudioPlayer::shared().playEffect("DogSound_2.mp3");
                                      }),
                                      nullptr));
    Hand_Panel_Right->runAction(Sequence::create(MoveTo::create(0.5f, Panel_Start(2)), Hide::create(), nullptr));
    // Away by 0.5 s, then 2 s of waiting, so the panel returns at 2.5 s, just as the puppy
    // arrives.
    Hand_Panel_Left->runAction(Sequence::create(MoveTo::create(0.5f, Panel_Start(1)), Hide::create(),
                                                DelayTime::create(2), Show::create(),
                                                MoveBy::create(0.5f, Vec2(1000, 0)), nullptr));
    // The 2.5 s equal the panel's 0.5 + 2, so thumb and panel slide in together and input returns
    // at 3 s. The thumb still stands at its left start from Build_Nodes, so it needs no placing.
    thumb->runAction(Sequence::create(DelayTime::create(2.5f), Show::create(), MoveBy::create(0.5f, Vec2(1000, 0)),
                                      CallFunc::create([this] {
                                          Touch_Enable();
                                          Tool_Indication();
                                      }),
                                      nullptr));
}

// ---- Watering ------------------------------------------------------------------------------------

void Home_Making::Flower_Jug_Action() {
    // The same gate as for the mop: while the bar rises a move is ignored, so fast shaking does
    // not water any faster.
    if (Bar_Busy()) return;
    if (Flower_Target->getTag() == -1 && Flower_Target->getOpacity() > 0 &&
        Mop_Box().intersectsRect(Flower_Target->getBoundingBox())) {
        Restart(Jug_Water);
        if (Hand) Hand->HideArrow1();
        // 255 / 5 makes 51 moves on this one target, again matching the 51 shares of the bar.
        Flower_Target->setOpacity(std::max(0, Flower_Target->getOpacity() - 5));
        Bar_Add(Bar_Step, 0.01f);
        if (Flower_Target->getOpacity() == 0) {
            Tool_Done_Particle(Flower_Target->getPosition());
            Flower_Target->setTag(1);
        }
        Tool_Sound("add_powder.mp3", Jug_Sound_Cooldown);
    }
    // Tested on moves that hit nothing too, since by the time the bar is full the target's tag has
    // changed and it no longer counts as hit.
    if (Bar_Percent() >= Bar_Full) End_Bar_Step(false);
}

// ---- Meals ---------------------------------------------------------------------------------------

// The carried tool stays under its own pouring animation; the hold ends at once so that the
// release does not also fly it back, and the reset follows when the tool has left.
void Home_Making::FoodTool_Action() {
    if (!Carried_Box().intersectsRect(Bowl_Rect) || Food_Tool->getTag() != -1) {
        Fly_Back(0.2f);
        return;
    }
    IS_Tool_Hold = false;
    Touch_Disable();
    if (Hand) Hand->HideArrow1();
    // Five sounds, at 0.5, 0.8, 1.1, 1.4 and 1.7 s. They run on the layer, so whatever happens to
    // the carried sprite does not cut them short.
    runAction(Sequence::create(DelayTime::create(0.5f), Sound_Call("DropItem.mp3"),
                               Repeat::create(Sequence::create(DelayTime::create(0.3f), Sound_Call("DropItem.mp3"),
                                                               nullptr),
                                              4),
                               nullptr));
    for (int k = 1; k <= 8; ++k) {
        const Food_Fall& fall = kFood[k - 1];
        Food_Piece[k]->runAction(Sequence::create(
            DelayTime::create(fall.delay), Show::create(),
            Spawn::create(ScaleTo::create(0.1f, Item_Scale), RotateTo::create(0.5f, fall.rotation),
                          MoveTo::create(0.5f, fall.lands), nullptr),
            nullptr));
    }
    Food_Tool->setTag(1);
    // Snapped to a fixed place above the bowl, so the pieces appear to come out of the tool
    // wherever the finger let go.
    Carry_Sprite->setPosition(240.64f, 522.32f);
    // Tips at once, holds for 1.9 s until the last piece has landed, rights itself in 0.1 s and
    // leaves in 1 s. That makes 3 s, the delay of Food_Eating below.
    Carry_Sprite->runAction(Sequence::create(RotateTo::create(0, 100), DelayTime::create(1.9f),
                                             RotateTo::create(0.1f, 0), MoveBy::create(1, Vec2(-1200, 0)),
                                             CallFunc::create([this] { Reset_Began(); }), nullptr));
    After(3, Key_Food_Eating, &Home_Making::Food_Eating);
}

void Home_Making::FoodWater_Action() {
    if (!Carried_Box().intersectsRect(Bowl_Rect) || Food_Water->getTag() != -1) {
        Fly_Back(0.2f);
        return;
    }
    IS_Tool_Hold = false;
    Touch_Disable();
    if (Hand) Hand->HideArrow1();
    runAction(Sequence::create(DelayTime::create(0.25f), Sound_Call("add_water.mp3"), nullptr));
    // Shows at 0.3 s and fills over 1.02 s, so the bowl is full at about 1.3 s, when the pouring
    // frames end.
    Bowl_Water->runAction(Sequence::create(DelayTime::create(0.3f), Show::create(),
                                           Frames("HM_FoodWater_%d.png", {1, 2, 3, 4, 5, 6}, 0.17f), nullptr));
    Food_Water->setTag(1);
    Carry_Sprite->setPosition(441.17f, 491.66f);
    // 3 x 0.1 and 5 x 0.2 s of pouring, a pause of 0.2 s and 1 s to leave add up to 2.5 s, when
    // the puppy starts to drink.
    Carry_Sprite->runAction(Sequence::create(DelayTime::create(0), Frames("HM_Food_Water_%d.png", {1, 2, 3}, 0.1f),
                                             Frames("HM_Food_Water_%d.png", {4, 5, 6, 7, 1}, 0.2f),
                                             DelayTime::create(0.2f), MoveBy::create(1, Vec2(-1200, 0)),
                                             CallFunc::create([this] { Reset_Began(); }), nullptr));
    After(2.5f, Key_Food_Eating, &Home_Making::Food_Eating);
}

// The puppy drinks after the food as after the water, then idles again.
void Home_Making::Food_Eating() {
    Puppy_Skeleton->stopAllActions();
    Puppy_Skeleton->setAnimation(0, "Drinking", false);
    Puppy_Skeleton->addAnimation(0, "Idle", true, 0);
    AudioPlayer::shared().playEffect("WaterClean.mp3");
    // Both meals end here, and the step tells which one to clear away.
    if (Step_CNT == Step_Food) {
        for (int k = 8; k >= 1; --k) {
            // Counts down so that the last piece to land goes first: piece 8 at once, piece 1
            // after 3.5 s, a second before the step changes.
            Food_Piece[k]->runAction(Sequence::create(DelayTime::create(0.5f * (8 - k)), Hide::create(), nullptr));
        }
        After(4.5f, Key_Tool_Entry_Exit, &Level_View::Tool_Entry_Exit);
        return;
    }
    // The filling frames played backwards at 0.7 s each: the bowl is empty after 4.2 s, and the
    // step changes at 5.5 s.
    Bowl_Water->runAction(Sequence::create(DelayTime::create(0),
                                           Frames("HM_FoodWater_%d.png", {6, 5, 4, 3, 2, 1}, 0.7f), Hide::create(),
                                           nullptr));
    After(5.5f, Key_Tool_Entry_Exit, &Level_View::Tool_Entry_Exit);
}
