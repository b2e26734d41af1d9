/*
 * Runs the feeding from a step counter: Step_Script gets the step that is ending and plays the
 * change on stage, then the counter moves on. Touch_Began_Tests picks by that counter. It either
 * lifts a food, which the rows of Tool_Table send to Eat on release, or takes a tap on a holder,
 * which Push_Dish turns into a sub-game. Food_Eaten, Sandwich_Eaten, Dish_Shown and Drink then ask
 * for the next step. Eating_State locks the food picks during a bite. Beside all this the puppy's
 * idle keeps choosing itself through one named timer, which eating and drinking interrupt.
 */
#include "game/activities/food/PuppyEating_View.h"

#include "engine/action.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/skeleton/skeleton_node.h"
#include "engine/sprite.h"
#include "game/activities/common/Puppy_Idle.h"
#include "game/activities/food/Eggcusted_View.h"
#include "game/activities/food/Feeding_Config.h"
#include "game/activities/food/SandwichMaking_View.h"
#include "game/activities/food/Soup_View.h"
#include "game/panel/Effect_Helpers.h"
#include "game/panel/Setting_Panel.h"
#include "game/shell/GameState.h"
#include "game/shell/PuppySkeleton.h"

using namespace snug;

namespace {

Level_Config Hub_Config() {
    Level_Config c = Feeding_Config(PuppyEating_View::Step_Plates_In);
    c.hasHand = false;
    // The done holder leaves to the left, the next one comes in from there.
    c.toolChange.out = {0.2f, {-1000, 0}, 0.5f, Ease::Back_In, false, false, true};
    c.toolChange.in = {0.7f, {1000, 0}, 0.5f, Ease::Back_Out, true, true, false};
    // A coming holder arrives after 1.2 s (0.7 wait + 0.5 slide), so 1.5 s leaves it 0.3 s at
    // rest.
    c.toolChange.reArm = 1.5f;
    return c;
}

// ---- Node tables (design units) ------------------------------------------------------------------

struct Plate_Place {
    const char* image;
    Vec2 at;
    Vec2 food;        // in the plate's own space
    float foodScale;
};
// Plate 6 (the sandwich's) waits off screen left until the five are eaten.
const Plate_Place kPlates[] = {
    {"PEV_Food_1_1.png", {147, 337}, {302, 301.33f}, 1.0f},  {"PVE_Plate.png", {469, 323}, {318.67f, 193.66f}, 1.0f},
    {"PVE_Plate.png", {154, 183}, {307, 146.99f}, 1.3f},     {"PVE_Plate.png", {476, 182}, {299.5f, 149.49f}, 1.2f},
    {"PVE_Plate.png", {323, 62}, {307, 154.5f}, 1.3f},       {"PVE_Plate.png", {-791, 160}, {298.67f, 212}, 1.0f},
};
constexpr int kReadyFoods = 5;
const Vec2 kHolderWaits(-791, 160);   // plate 6 and the bowls, before they slide in to (209, 160)
const Vec2 kBowlAtPuppy(218, 390);    // where a bowl is drunk from
constexpr float kTravel = 1000.0f;    // the holders' slides

const Vec2 kPuppyAt(315.73f, 277.61f);
const Rect kMouth(191, 537, 130, 130);
const Vec2 kMouthPuppy1(242, 552);  // puppy 1's mouth is a little lower and to the right
const Vec2 kMouthOthers(237, 530);
const Vec2 kFoodBurst(237, 605);
const Vec2 kSandwichBurst(241, 563);
const Vec2 kDrinkBurst(263, 702);

// The arrow waits here while it is not needed.
const Vec2 kArrowParked(100000000, 100000000);
const Vec2 kArrowGone(10000, 10000);
const Vec2 kArrowAbove(0, 135);     // over a plate or bowl
const Vec2 kMouthHintFood(250, 720);
const Vec2 kMouthHintSandwich(250, 740);

constexpr float kDogSoundCooldown = 15.0f;

}  // namespace

std::span<const Tool_Row<PuppyEating_View>> PuppyEating_View::Tool_Table() {
    // Both carried foods are picked in Touch_Began_Tests; the rows give their fly-back home and
    // their release test.
    static const Tool_Row<PuppyEating_View> rows[] = {
        {.step = Step_Foods, .current = &PuppyEating_View::Picked_Plate_Food,
         .onRelease = &PuppyEating_View::FoodEat_Action},
        {.step = Step_Eat_Sandwich, .current = &PuppyEating_View::Sandwich_Food,
         .onRelease = &PuppyEating_View::FoodEat_Action1},
    };
    return rows;
}

Step_Tool PuppyEating_View::Current_Tool() { return Row_For_Step(Tool_Table()); }

// Null until a plate has been picked: Picked_Food starts at 0, and element 0 of Plate_Food is
// empty.
Sprite* PuppyEating_View::Picked_Plate_Food() {
    return Picked_Food >= 1 && Picked_Food <= kReadyFoods ? Plate_Food[Picked_Food] : nullptr;
}

Sprite* PuppyEating_View::Sandwich_Food() { return Plate_Food[6]; }

Scene* PuppyEating_View::createScene() {
    // Without the puppy's data init fails (logged there) and the scene goes without a layer.
    Scene* scene = Scene::create();
    if (PuppyEating_View* layer = createNode<PuppyEating_View>()) scene->addChild(layer);
    return scene;
}

PuppyEating_View::PuppyEating_View() : Level_View(Hub_Config()) {}

bool PuppyEating_View::init() {
    // The data is checked before anything is built, because Build_Nodes goes on to use the
    // skeleton without a null test.
    if (!skeletonData[Current_Puppy()]) {
        log("feeding: no skeleton data for puppy %d, the scene is not built", Current_Puppy());
        return false;
    }
    Eating_State = -1;
    Picked_Food = 0;
    if (!Level_View::init()) return false;
    // The first pick replaces the looped "Idle" at once.
    Random_Animation();
    return true;
}

std::vector<std::string> PuppyEating_View::Scene_Sounds() const {
    return {"Button_Scale.mp3",        "DogSound_1.mp3",       "DogSound_2.mp3", "DogSound_3.mp3",
            "Character_Normal_Eat.mp3", "Character_Eating.mp3", "Drink_SFX.mp3"};
}

std::vector<std::string> PuppyEating_View::Scene_Images() const {
    // The carried foods take these textures when they are picked.
    std::vector<std::string> images;
    for (int i = 1; i <= 6; ++i) images.push_back(Image_Name("PEV_Food_%d.png", i));
    return images;
}

// ---- Construction ------------------------------------------------------------------------------

void PuppyEating_View::Build_Nodes() {
    // Random_Animation takes a running action on this sprite as the dog-sound cooldown, so any
    // other action run on it would mute those sounds until it ended.
    Background = Add_Sprite(this, "PEV_BG.png", {320, 568});
    Cooldown_Node = Background;

    Puppy_Skeleton = Create_Puppy_Skeleton();
    Puppy_Skeleton->setScale(0.9f);
    Puppy_Skeleton->setPosition(kPuppyAt);
    addChild(Puppy_Skeleton, 0);
    Puppy_Skeleton->setAnimation(0, "Idle", true);
    Enter_All_Slot_Maintain(Puppy_Skeleton);

    Build_Plates();
    Build_Bowls();

    Hint_Arrow = Add_Sprite(this, "Arrow_Indication.png", kArrowParked, Item_Scale, 2);
    // The anchor is the middle of the image's bottom edge, so the arrow turned by 180 degrees
    // hangs down from the point it is given.
    Hint_Arrow->setAnchorPoint(Vec2(0.5f, 0));
}

void PuppyEating_View::Build_Plates() {
    for (int i = 1; i <= 6; ++i) {
        const Plate_Place& p = kPlates[i - 1];
        const bool waiting = i == 6;
        Food_Plate[i] = Sprite::create();
        Food_Plate[i]->setTexture(p.image);
        Food_Plate[i]->setPosition(waiting ? Park_Left(p.at) : p.at);
        Food_Plate[i]->setScale(waiting ? Item_Scale : 0.0f);
        Food_Plate[i]->setTag(-1);
        addChild(Food_Plate[i], 0);
        Plate_Food[i] = Add_Sprite(Food_Plate[i], Image_Name("PEV_Food_%d.png", i), p.food, p.foodScale, 1);
    }
    // Hidden means not yet made: Touch_Began_Tests opens the sandwich sub-game only while this is
    // so. The bowl fills follow the same rule.
    Plate_Food[6]->setVisible(false);
}

void PuppyEating_View::Build_Bowls() {
    // The back is a separate sprite, not a child of the front, so wherever a bowl moves, both
    // parts need the same move with the same timing.
    for (int k = 1; k <= 2; ++k) Bowl_Back[k] = Add_Sprite(this, "PEV_Bowel_Back.png", Park_Left(kHolderWaits), Item_Scale);
    for (int k = 1; k <= 2; ++k) {
        Bowl_Front[k] = Add_Sprite(this, "PEV_Bowel_Up.png", Park_Left(kHolderWaits), Item_Scale);
        Bowl_Front[k]->setTag(-1);
        // Behind its front and over its back: a bowl draws as back, fill, front.
        const Size& size = Bowl_Front[k]->getContentSize();
        Bowl_Fill[k] = Add_Sprite(Bowl_Front[k], Image_Name("PEV_Bowl_Soup_%d.png", k),
                                  {size.width / 2, size.height / 2}, 1.0f, -1);
        Bowl_Fill[k]->setVisible(false);
    }
}

// ---- Steps -------------------------------------------------------------------------------------

void PuppyEating_View::Step_Script(int old) {
    switch (old) {
        case Step_Plates_In:
            for (int i = 1; i <= kReadyFoods; ++i) {
                // Plate 5 is the last to grow, from 1.0 to 1.3 s, so the hint at 1.51 s comes with
                // the plates in place.
                Food_Plate[i]->runAction(
                    Sequence::create(DelayTime::create(0.2f * i), ScaleTo::create(0.3f, Item_Scale - 0.2f), nullptr));
            }
            After(1.51f, Key_Tool_Indication, &Level_View::Tool_Indication);
            break;
        case Step_Plates_Out:
            for (int i = 1; i <= kReadyFoods; ++i) {
                Food_Plate[i]->runAction(Sequence::create(DelayTime::create(0.1f * i), ScaleTo::create(0.2f, 0), nullptr));
            }
            // Plate 5 is gone at 0.7 s (0.5 + 0.2), just when the sandwich plate starts to slide
            // in. It lands at 1.2 s.
            Slide_Node(Food_Plate[6], {0.7f, Off_Screen(Vec2(kTravel, 0)), 0.5f, Ease::Back_Out, true, true, false});
            After(1.5f, Key_Tool_Indication, &Level_View::Tool_Indication);
            break;
        case Step_Eat_Sandwich:
            Commom_Tool_Done(Food_Plate[6], Bowl_Front[1]);
            // Commom_Tool_Done moves the front with the toolChange times of Hub_Config. The back
            // repeats those numbers here, so a change there has to be made here as well.
            Slide_Node(Bowl_Back[1], {0.7f, Off_Screen(Vec2(kTravel, 0)), 0.5f, Ease::Back_Out, false, true, false});
            break;
        case Step_Soup:
            Bring_Bowl(1);
            break;
        case Step_Drink_Soup:
            Commom_Tool_Done(Bowl_Front[1], Bowl_Front[2]);
            Slide_Node(Bowl_Back[1], {0.2f, Off_Screen(Vec2(-kTravel, 0)), 0.5f, Ease::Back_In, false, false, true});
            Slide_Node(Bowl_Back[2], {0.7f, Off_Screen(Vec2(kTravel, 0)), 0.5f, Ease::Back_Out, false, true, false});
            break;
        case Step_Custard:
            Bring_Bowl(2);
            break;
        case Step_Drink_Custard:
            Slide_Node(Bowl_Front[2], {0.0f, Off_Screen(Vec2(-kTravel, 0)), 0.5f, Ease::Back_Out, true, true, false});
            Slide_Node(Bowl_Back[2], {0.0f, Off_Screen(Vec2(-kTravel, 0)), 0.5f, Ease::Back_Out, false, false, false});
            After(0.51f, Key_View_Done, &Level_View::View_Done);
            break;
        default:  // the foods' steps and the sandwich's tap only advance the counter
            break;
    }
}

void PuppyEating_View::Bring_Bowl(int k) {
    Bowl_Back[k]->runAction(MoveTo::create(0.5f, kBowlAtPuppy));
    Bowl_Front[k]->runAction(
        Sequence::create(MoveTo::create(0.5f, kBowlAtPuppy), CallFunc::create([this, k] { Drink(k); }), nullptr));
}

void PuppyEating_View::Drink(int k) {
    PlayEat1_Animation();
    // The fill is gone at 2 s, the praise comes at 4 s and the next step is asked for with 0.2 s
    // more. Touch_Began_Tests has no branch for the drinking steps, so touches pick nothing
    // meanwhile.
    Bowl_Fill[k]->runAction(Sequence::create(ScaleTo::create(2.0f, 0), DelayTime::create(2.0f), CallFunc::create([this] {
                                                 Appriciation();
                                                 Particle(this, kDrinkBurst, 0, false, 1);
                                                 Next_Step(0.2f);
                                             }),
                                             nullptr));
}

// ---- Picking -----------------------------------------------------------------------------------

void PuppyEating_View::Touch_Began_Tests() {
    for (int i = 1; i <= kReadyFoods; ++i) {
        if (Tool_Hit(Food_Plate[i], false, true) && Plate_Food[i]->isVisible() && Step_CNT == Step_Foods &&
            Eating_State == -1) {
            // Set before the pick, because Picked_Plate_Food finds the carried food through it.
            Picked_Food = i;
            Click_Common_Action(Plate_Food[i], Image_Name("PEV_Food_%d.png", i), Touch_Pos);
            return;
        }
    }
    Sprite* sandwich = Plate_Food[6];
    if (Step_CNT == Step_Sandwich && Tool_Hit(Food_Plate[6], false, true) && !sandwich->isVisible()) {
        Push_Dish(Food_Plate[6], SandwichMaking_View::createScene(), &PuppyEating_View::Sandwich_Returned);
    } else if (Step_CNT == Step_Eat_Sandwich && Tool_Hit(Food_Plate[6], false, false) && Food_Plate[6]->getTag() == 1 &&
               sandwich->isVisible() && Eating_State == -1) {
        Click_Common_Action(sandwich, "PEV_Food_6.png", Touch_Pos);
    } else if (Step_CNT == Step_Soup && Tool_Hit(Bowl_Front[1], false, true) && !Bowl_Fill[1]->isVisible()) {
        Push_Dish(Bowl_Front[1], Soup_View::createScene(), &PuppyEating_View::Soup_Returned);
    } else if (Step_CNT == Step_Custard && Tool_Hit(Bowl_Front[2], false, true) && !Bowl_Fill[2]->isVisible()) {
        Push_Dish(Bowl_Front[2], Eggcusted_View::createScene(), &PuppyEating_View::Custard_Returned);
    }
}

void PuppyEating_View::After_Pick() { Hide_Arrow(); }

// ---- Eating ------------------------------------------------------------------------------------

void PuppyEating_View::FoodEat_Action() { Eat(false); }

void PuppyEating_View::FoodEat_Action1() { Eat(true); }

bool PuppyEating_View::Eat(bool sandwich) {
    const Rect box = Carried_Box();
    // A release counts when this 20 by 50 box around the food's middle meets the mouth. kMouth
    // spans 191 to 321 across and 537 to 667 up, so the middle may lie between 181 and 331 across
    // and between 512 and 692 up. On a miss nothing has been changed yet, and the food can still
    // go home.
    const Rect food(box.getMidX() - 10, box.getMidY() - 25, 20, 50);
    if (!food.intersectsRect(kMouth) || Eating_State != -1) return false;
    // Locks the food picks until the swallow's callback sets it back to -1. That takes 1.6 s for a
    // ready food (0.1 + 1.5) and 2.1 s for the sandwich (0.1 + 2.0), as a Spawn lasts as long as
    // its longest part.
    Eating_State = 1;
    // Marked at the start of the bite, so Tool_Indication already skips this plate. The sandwich's
    // plate has its tag from Push_Dish.
    if (!sandwich) Food_Plate[Picked_Food]->setTag(1);
    Reset_Began();
    PlayEat2_Animation();
    // The drop test is the same for all puppies; the chosen character only changes the point to
    // which the food is moved.
    const Vec2 mouth = SELECT_CHARACTER < 2 ? kMouthPuppy1 : kMouthOthers;
    FiniteTimeAction* swallow =
        sandwich ? Spawn::create(ScaleTo::create(1.5f, 0), MoveBy::create(2.0f, Vec2(0, 30)), nullptr)
                 : Spawn::create(ScaleTo::create(1.5f, 0), MoveBy::create(1.5f, Vec2(0, 40)), nullptr);
    // The callback at the end is what frees the lock. Stopping these actions early would leave
    // Eating_State at 1, and the remaining foods could not be picked.
    Carry_Sprite->runAction(Sequence::create(
        MoveTo::create(0.1f, mouth), Sound_Call("Character_Normal_Eat.mp3"), swallow,
        CallFunc::create([this, sandwich] { sandwich ? Sandwich_Eaten() : Food_Eaten(); }), nullptr));
    return true;
}

void PuppyEating_View::Food_Eaten() {
    Appriciation();
    Particle(this, kFoodBurst, 0, false, 1);
    Eating_State = -1;
    for (int i = 1; i <= kReadyFoods; ++i) {
        if (Food_Plate[i]->getTag() != 1) {
            After(1.0f, Key_Tool_Indication, &Level_View::Tool_Indication);
            return;
        }
    }
    // From Step_Foods the counter would go on to 2, and Step_Script does nothing when Step_Foods
    // ends. Set to Step_Plates_Out, it makes the script shrink the plates and then moves on to
    // Step_Sandwich. The jump also shuts the food picks during the 1 s wait.
    Step_CNT = Step_Plates_Out;
    Next_Step(1.0f);
}

void PuppyEating_View::Sandwich_Eaten() {
    Appriciation();
    Particle(this, kSandwichBurst, 0, false, 1);
    Eating_State = -1;
    Next_Step(0.2f);
}

// ---- Sub-games ---------------------------------------------------------------------------------

void PuppyEating_View::Push_Dish(Sprite* holder, Scene* subGame, void (PuppyEating_View::*result)()) {
    Hide_Arrow();
    Tap_Sound();
    holder->setTag(1);
    Push_Sub_Game(subGame);
    // This layer stands still while the sub-game covers it, so the dish shows about 1 s after the
    // sub-game has popped, never while it is on screen.
    runAction(Sequence::create(DelayTime::create(1.5f), CallFunc::create([this, result] { (this->*result)(); }),
                               nullptr));
}

// The counter is still on the tap step here. For the sandwich Next_Step just moves it on to
// Step_Eat_Sandwich; for the bowls Step_Script answers with Bring_Bowl.
void PuppyEating_View::Dish_Shown(Sprite* holder) {
    Appriciation();
    Particle(this, holder->getPosition(), 0, false, 1);
    Next_Step(0.2f);
}

void PuppyEating_View::Sandwich_Returned() {
    Plate_Food[6]->setVisible(true);
    Dish_Shown(Food_Plate[6]);
}

void PuppyEating_View::Soup_Returned() {
    Bowl_Fill[1]->setVisible(true);
    Dish_Shown(Bowl_Front[1]);
}

void PuppyEating_View::Custard_Returned() {
    Bowl_Fill[2]->setVisible(true);
    Dish_Shown(Bowl_Front[2]);
}

// ---- The puppy ---------------------------------------------------------------------------------

void PuppyEating_View::PlayEat2_Animation() {
    AudioPlayer::shared().playEffect("Character_Eating.mp3");
    Play_Once("Eating");
}

void PuppyEating_View::PlayEat1_Animation() {
    // The loop does not end by itself, so its id is kept for Random_Animation and View_Done to
    // stop it.
    Loop_Sound_ID = AudioPlayer::shared().playEffect("Drink_SFX.mp3", true);
    Play_Once("Drinking");
}

void PuppyEating_View::Play_Once(const char* animation) {
    // A pending idle pick would otherwise cut into this animation and, while drinking, silence the
    // loop.
    Cancel(Key_Random_Animation);
    Puppy_Skeleton->stopAllActions();
    TrackEntry* entry = Puppy_Skeleton->setAnimation(0, animation, false);
    // The idle takes over when the animation has run its length. With no track entry the delay is
    // 0 and the idle returns right away.
    After(entry ? static_cast<float>(entry->getAnimationEnd()) : 0.0f, Key_Random_Animation,
          &PuppyEating_View::Random_Animation);
}

void PuppyEating_View::Random_Animation() {
    // The next pick ends the drinking sound.
    AudioPlayer::shared().stopEffect(Loop_Sound_ID);
    Loop_Sound_ID = 0;
    // A plain 15 s delay on Background serves as the cooldown. With picks at 0, 6, 12 and 18 s a
    // sound plays at 0 and at 18 s, unless Reset_Began cleared the delay in between.
    if (Background->getNumberOfRunningActions() == 0) {
        Background->runAction(DelayTime::create(kDogSoundCooldown));
        AudioPlayer::shared().playEffect(Image_Name("DogSound_%d.mp3", randomInt(1, 3)));
    }
    const Idle_Pick pick = Play_Random_Idle(Puppy_Skeleton);
    // Each pick books the next one for the time its idle ends, so the chain keeps itself going.
    // Play_Once breaks it through the key and starts it again.
    After(static_cast<float>(pick.seconds), Key_Random_Animation, &PuppyEating_View::Random_Animation);
}

// ---- Hints -------------------------------------------------------------------------------------

void PuppyEating_View::Hide_Arrow() {
    // Without the stop, an arrow still in its delay would show itself later.
    Hint_Arrow->stopAllActions();
    Hint_Arrow->setPosition(kArrowParked);
    Hint_Arrow->setVisible(false);
}

void PuppyEating_View::Arrow_Indication(Vec2 at, float delay, float scale, float rotation, int count, bool sway) {
    Hint_Arrow->setScale(scale);
    Hint_Arrow->setPosition(at);
    Hint_Arrow->setRotation(rotation);
    Hint_Arrow->stopAllActions();
    // Both motions take 0.4 s and end where they began, so repeating them does not make the arrow
    // drift. A count of 3 keeps it up for 1.2 s after the delay.
    FiniteTimeAction* once = sway ? static_cast<FiniteTimeAction*>(Sequence::create(
                                        MoveBy::create(0.2f, Vec2(10, 0)), MoveBy::create(0.2f, Vec2(-10, 0)), nullptr))
                                  : JumpBy::create(0.4f, Vec2(0, 0), 10, 1);
    if (count < 0) {
        Hint_Arrow->runAction(Sequence::create(DelayTime::create(delay), Show::create(),
                                               RepeatForever::create(once), nullptr));
        return;
    }
    Hint_Arrow->runAction(Sequence::create(DelayTime::create(delay), Show::create(), Repeat::create(once, count),
                                           Hide::create(), MoveTo::create(0, kArrowGone), nullptr));
}

void PuppyEating_View::Tool_Indication() {
    Hide_Arrow();
    Sprite* target = nullptr;
    switch (Step_CNT) {
        case Step_Foods:
            // Counting down lets the last match win. With plates 1 and 3 eaten, the target goes
            // from 5 to 4 to 2 and stays at 2.
            for (int i = kReadyFoods; i >= 1; --i) {
                if (Food_Plate[i]->getTag() == -1) target = Food_Plate[i];  // the lowest untouched
            }
            break;
        case Step_Sandwich:
        case Step_Eat_Sandwich: target = Food_Plate[6]; break;
        case Step_Soup: target = Bowl_Front[1]; break;
        case Step_Custard: target = Bowl_Front[2]; break;
        default: break;
    }
    if (target) Arrow_Indication(target->getPosition() + kArrowAbove, 0.1f, 0.7f, 180, -1, false);
    // In a step without a target the arrow is still at kArrowParked, so making it visible shows
    // nothing on screen.
    Hint_Arrow->setVisible(true);
}

void PuppyEating_View::Tap_Indication() {
    if (Step_CNT == Step_Foods) Arrow_Indication(kMouthHintFood, 0.1f, 0.7f, 180, -1, false);
    if (Step_CNT == Step_Eat_Sandwich) Arrow_Indication(kMouthHintSandwich, 0.1f, 0.7f, 180, -1, false);
}

void PuppyEating_View::Reset_Began() {
    Hide_Arrow();
    // Also ends a running dog-sound cooldown.
    Background->stopAllActions();
    Level_View::Reset_Began();
}

void PuppyEating_View::View_Done() {
    // The drinking loop ends with the next idle pick, which may still be pending.
    AudioPlayer::shared().stopEffect(Loop_Sound_ID);
    Loop_Sound_ID = 0;
    Level_View::View_Done();
}
