/*
 * Plays the soup-cooking scene as one counter, Step_CNT, that runs from setting the pan to pouring
 * the soup. Enter_Tool_Effect raises the counter and slides in the step's tool; Current_Tool names
 * what may be picked at that step, and a release runs Drop_Action, which starts the step's
 * animation and schedules the next driver run and hint. The pan and spoon drops raise the counter
 * themselves, because a knob tap or a stir follows and needs no tool. Knob taps and stirring come
 * in through the touch handlers and lead back to the same driver. The delays are tuned to each
 * other, so a changed animation length usually means changed timers too.
 */
#include "game/activities/food/Soup_View.h"

#include <algorithm>

#include "engine/action.h"
#include "engine/audio.h"
#include "engine/event.h"
#include "engine/log.h"
#include "engine/particle.h"
#include "engine/sprite.h"
#include "game/activities/common/Activity_Frame.h"
#include "game/activities/food/Food_Kit.h"
#include "game/panel/Effect_Helpers.h"
#include "game/panel/Hand_Indication.h"
#include "game/panel/Setting_Panel.h"
#include "game/shell/GameState.h"

using namespace snug;

namespace {

using V = Soup_View;

const Vec2 kOffScreen(100000000, 100000000);
const Vec2 kPraiseAt(184, 525);
const Vec2 kPourAt(310, 660);      // where the jug and the shakers work over the pan
const Vec2 kPanDropOffset(-70, -20);
const Vec2 kBowlDropOffset(0, 50);
// The tools are parked this far to the right of their working place. The value must mirror the
// +500 that sends the vegetable bowl out in Drop_Action, or the bowl would drift with each
// vegetable.
constexpr float kSlideIn = -500;
// At 5 a move the soup goes from opacity 0 to 255 in 51 moves, while an ingredient at 255 reaches
// 0 in the same 51.
constexpr int kFadeStep = 5;       // opacity a stir move adds to the soup and takes from the rest
constexpr int kStirEnd = 10;
constexpr float kStirSpacing = 0.2f;
const Rect kSpoonRoom(222, 200, 288, 190);  // where the stirring spoon may go, in the pan

Level_Config Soup_Config() {
    Level_Config c;
    c.loadingHigh = true;
    c.startStep = Soup_View::Step_Start;
    c.handZ = 1;
    c.panelZ = 1;
    c.carryZ = 0;
    c.startTimers = false;    // the soup's own driver starts it
    c.missHintSeconds = -1;   // the hint follows the fly-back (Hint_After_Fly_Back)
    return c;
}

// The order follows the steps tomato to basil, since Step_CNT - Step_Tomato indexes Pan_Slice,
// Slice_Target and the bowl images alike; garlic, for example, is 6 - 4 = 2.
const char* const kSliceImages[4] = {"Soup_View_Tomato_Slice.png", "Soup_View_Onion_Slice.png",
                                     "Soup_View_Garlic_Slice.png", "Soup_View_Basil_Leaves.png"};

}  // namespace

Soup_View::Soup_View() : Level_View(Soup_Config()) {}

bool Soup_View::init() {
    Stir_Count = 1;
    Drop_Target_Kind = Target_Pan;
    if (!Level_View::init()) return false;
    const bool longStart = Activity_Long_Start();
    // The counter is still at Step_Start, so this first run moves it to Step_Pan. The hint reads
    // the tool's position and so has to wait for the 0.5 s slide: 0.3 + 0.5 = 0.8 before 1.0, or
    // 2.3 + 0.5 = 2.8 before 3.0 on a long start.
    After(longStart ? 2.3f : 0.3f, Key_Enter_Tool_Effect, &Soup_View::Enter_Tool_Effect);
    After(longStart ? 3.0f : 1.0f, Key_Tool_Indication, &Soup_View::Indication_Show);
    return true;
}

std::vector<std::string> Soup_View::Scene_Sounds() const {
    return {"Fire.mp3", "shake_salt.mp3", "pour_liquid.mp3", "Button_Scale.mp3",
            "DogSound_1.mp3", "DogSound_2.mp3", "DogSound_3.mp3"};
}

// Names the images that are first put on during play; those that Build_Nodes sets are left out,
// which is why the mixture frames start at 2. A new texture swap or animation frame belongs here
// too.
std::vector<std::string> Soup_View::Scene_Images() const {
    std::vector<std::string> images = {"Soup_View_On.png", "Soup_View_Onion_Bowl.png", "Soup_View_Garlic_Bowl.png",
                                       "Soup_View_Basil_Bowl.png", "Soup_View_Jug_WO_Shadow.png", "Soup_View_Pan_Move.png"};
    for (int i = 1; i <= 3; ++i) images.push_back(Image_Name("Soup_View_Flame_%d.png", i));
    for (int i = 2; i <= 9; ++i) images.push_back(Image_Name("MEV_Pan_Mixture_%d.png", i));
    for (int i = 1; i <= 4; ++i) images.push_back(Image_Name("MEV_WaterJug_%d.png", i));
    for (int i = 1; i <= 4; ++i) images.push_back(Image_Name("Bowl_Soup%d.png", i));
    return images;
}

void Soup_View::Build_Nodes() {
    Background = Add_Sprite(this, "SV_BG.png", Vec2(320, 568));
    Stove = Add_Sprite(this, "Soup_View_Stove.png", Vec2(193.71f, 417.81f), Item_Scale * 0.8f);
    Stove_Flame = Sprite::create();
    Stove_Flame->setPosition(401.92f, 343.57f);
    Stove->addChild(Stove_Flame);
    Stove_Knob = Add_Sprite(Stove, "Soup_View_Off.png", Vec2(285.01f, 190.82f));

    Pan = Add_Sprite(this, "Soup_View_Pan_Back.png", Vec2(266.24f, 521.92f), Item_Scale * 0.8f);
    // Hidden until the pan is dropped on the stove. The contents are built as its children now and
    // move, scale and hide with it.
    Pan->setVisible(false);
    // Starts at scale 0 with its anchor at the bottom centre, so that scaling to 1 in Pour_Jug
    // makes the water rise from the pan's base instead of growing from its middle.
    Pan_Water = Add_Sprite(Pan, "Soup_View_Pan_Water.png", Vec2(285.01f, 30), 0, 1);
    Pan_Water->setAnchorPoint(Vec2(0.5f, 0));
    Pan_Mixture = Add_Sprite(Pan, "MEV_Pan_Mixture_1.png", Vec2(285.01f, 30), 1, 1);
    Pan_Mixture->setAnchorPoint(Vec2(0.5f, 0));
    // The mixture lies in the pan unseen from the start; stirring raises its opacity while the
    // ingredients lose theirs.
    Pan_Mixture->setOpacity(0);
    for (int i = 0; i < 4; ++i) {
        Pan_Slice[i] = Sprite::create();
        Pan_Slice[i]->setTexture(kSliceImages[i]);
        Pan_Slice[i]->setPosition(290, 275);
        Pan_Slice[i]->setScale(1.3f);
        Pan_Slice[i]->setVisible(false);
        Pan->addChild(Pan_Slice[i], 1);
    }
    Pan_Salt = Add_Sprite(Pan, "Soup_Pan_Salt.png", Vec2(293.55f, 200), 1, 1);
    Pan_Salt->setOpacity(0);
    Pan_Pepper = Add_Sprite(Pan, "Soup_Pan_BlackPaper.png", Vec2(290.99f, 159.25f), 1, 1);
    Pan_Pepper->setOpacity(0);
    Splash_Particle = Add_Particles(Pan, "Soup_Water_Splash.plist", Vec2(344.75f, 124.26f));
    Pan_Spoon = Add_Sprite(Pan, "Soup_Spoon.png", Vec2(536.75f, 287.25f), 1, 1);
    Pan_Spoon->setVisible(false);
    // Added after the pan's contents and at the same z, so that it is drawn in front of them and
    // they seem to lie inside the pan.
    Pan_Front = Add_Sprite(Pan, "Soup_View_Pan_Up.png", Vec2(Pan->getContentSize().width / 2, Pan->getContentSize().height / 2),
                           1, 1);

    // From here on the tools wait off the right edge: the background is centred at x 320, and
    // these stand at x 1000 or more. The driver brings each one in by 500, the salt from 1050 to
    // 550, for example.
    Pan_Thumb = Add_Sprite(this, "Soup_View_Pan_Thumb.png", Vec2(1032.48f, 400), Item_Scale * 0.9f);
    Jug = Add_Sprite(this, "Soup_View_Jug.png", Vec2(1044.43f, 435.73f), Item_Scale);
    Veg_Bowl = Add_Sprite(this, "Soup_View_Tometo_Bowl.png", Vec2(1023.95f, 431.46f), Item_Scale);
    Salt_Shaker = Add_Sprite(this, "Soup_View_Salt.png", Vec2(1050, 400), Item_Scale);
    Pepper_Shaker = Add_Sprite(this, "Soup_View_Black_Paper.png", Vec2(1050, 400), Item_Scale);
    Spoon = Add_Sprite(this, "Soup_Spoon.png", Vec2(1050, 400), Item_Scale);
    Soup_Bowl = Add_Sprite(this, "Soup_Bowl_Back.png", Vec2(1000, 431.46f), Item_Scale);
    const Vec2 bowlCentre(Soup_Bowl->getContentSize().width / 2, Soup_Bowl->getContentSize().height / 2);
    Bowl_Soup = Sprite::create();
    Bowl_Soup->setPosition(bowlCentre);
    Soup_Bowl->addChild(Bowl_Soup);
    Bowl_Front = Add_Sprite(Soup_Bowl, "Soup_Bowl_Front.png", bowlCentre);
}

// These emitters are layered against the carry sprite: it has z 0 from the config, while salt and
// pepper get z 1 and fall in front of the shaker.
void Soup_View::Build_After_Carry() {
    Carry_Sprite->setPosition(kOffScreen);
    Salt_Particle = Add_Particles(this, "Salt_particle.plist", Vec2(237.23f, 602.98f), 1);
    Pepper_Particle = Add_Particles(this, "Blackpaper_particle.plist", Vec2(237.23f, 602.98f), 1);
    Pour_Particle = Add_Particles(this, "Pan_Liquid_Flow.plist", Vec2(495.79f, 574.82f));
}

// ---- The driver and the hints ------------------------------------------------------------------

void Soup_View::Enter_Tool_Effect() {
    AudioPlayer::shared().playEffect("PanelIn.mp3");
    // Each run moves on by exactly one step, so a finished step must schedule it once; a second
    // run would skip a step. Step_Fire_Off also arrives through here but has no case below, so
    // nothing slides in for it.
    ++Step_CNT;
    Sprite* tool = nullptr;
    switch (Step_CNT) {
        case Step_Pan: tool = Pan_Thumb; break;
        case Step_Water: tool = Jug; break;
        case Step_Tomato:
        case Step_Onion:
        case Step_Garlic:
        case Step_Basil: {
            static const char* const bowls[] = {"Soup_View_Tometo_Bowl.png", "Soup_View_Onion_Bowl.png",
                                                "Soup_View_Garlic_Bowl.png", "Soup_View_Basil_Bowl.png"};
            // One bowl serves all four vegetables. It is given its new picture after its 0.5 s
            // slide out, while it is off screen, because Drop_Action schedules this run 0.5 s
            // after the drop.
            Veg_Bowl->setTexture(bowls[Step_CNT - Step_Tomato]);
            tool = Veg_Bowl;
            break;
        }
        case Step_Salt: tool = Salt_Shaker; break;
        case Step_Pepper: tool = Pepper_Shaker; break;
        case Step_Spoon: tool = Spoon; break;
        case Step_Serve: tool = Soup_Bowl; break;
        default: break;
    }
    if (tool) tool->runAction(Move_By(0.5f, {kSlideIn, 0}, Ease::Back_Out));
}

void Soup_View::Indication_Show() {
    if (!Hand) return;
    Hide_Hand_Pieces();
    auto tap = [this](Vec2 at, float delay) { Hand->TapEffect(at, delay, 0.5f, -1, -150); };
    switch (Step_CNT) {
        case Step_Pan: tap(Pan_Thumb->getPosition(), 0); break;
        case Step_Fire_On:
        // A fixed point in the layer: the knob is a child of the stove, so its own position is in
        // the stove's space and can't be used here.
        case Step_Fire_Off: tap(Vec2(160, 357), 0); break;
        case Step_Water: tap(Jug->getPosition(), 0); break;
        case Step_Tomato:
        case Step_Onion:
        case Step_Garlic:
        case Step_Basil: tap(Veg_Bowl->getPosition() + Vec2(25, 0), 0); break;
        case Step_Salt: tap(Salt_Shaker->getPosition() + Vec2(15, 50), 0); break;
        case Step_Pepper: tap(Pepper_Shaker->getPosition() + Vec2(15, 50), 0); break;
        case Step_Spoon: tap(Spoon->getPosition() + Vec2(40, 20), 0); break;
        case Step_Stir: Hand->TowWayMove(Vec2(279.04f, 583.36f), Vec2(108.37f, 558.61f), -150, 0.3f, 0.5f, -1); break;
        // Points at the pan, which is the thing to pick up now, and not at the bowl that has just
        // slid in.
        case Step_Serve: tap(Pan->getPosition() + kPanDropOffset, 0.3f); break;
        default: break;
    }
}

void Soup_View::Tap_Indication_Show() {
    if (!Hand) return;
    Hide_Hand_Pieces();
    Sprite* target = Drop_Target_Kind == Target_Pan ? Pan : Drop_Target_Kind == Target_Bowl ? Soup_Bowl : nullptr;
    if (!target) return;
    // More than a hint: this sets the centre of the circle that Drop_Hit tests, so it must have
    // run before a release can count. With the pan at (266.24, 521.92) the point is (196.24,
    // 501.92); with the bowl slid in to (500, 431.46) it is (500, 481.46).
    Drop_Point = target->getPosition() + (Drop_Target_Kind == Target_Pan ? kPanDropOffset : kBowlDropOffset);
    Hand->TapEffect(Drop_Point, 0.3f, 0.5f, -1, -150);
}

// ---- Picks -------------------------------------------------------------------------------------

// Every tool drops on release and a miss flies it back; `shown`: it must be visible to be picked.
constexpr Tool_Row<V> Soup_Row(int step, Sprite* V::*tool, const char* image, bool shown) {
    return {.step = step, .tool = tool, .image = image, .anchor = {0.5f, 0.5f}, .visible = shown, .fresh = false,
            .onRelease = &V::Drop_Action, .onFlyBack = &V::Hint_After_Fly_Back};
}
// A vegetable's slice rides at scale 1 and leaves its bowl in place, which must stand still.
constexpr Tool_Row<V> Slice_Row(int step, const char* image) {
    Tool_Row<V> row = Soup_Row(step, &V::Veg_Bowl, image, false);
    row.scale = 1;
    row.inPlace = true;
    row.canPick = &V::Veg_Bowl_Still;
    return row;
}

// Looks up the row of the current step. Lighting the fire, stirring and putting the fire out have
// no row, as nothing is carried in them; Hint_After_Fly_Back therefore checks for an empty tool.
Step_Tool Soup_View::Current_Tool() {
    static constexpr Tool_Row<V> rows[] = {
        Soup_Row(Step_Pan, &V::Pan_Thumb, "Soup_View_Pan_Thumb.png", false),
        Soup_Row(Step_Water, &V::Jug, "Soup_View_Jug_WO_Shadow.png", false),
        Slice_Row(Step_Tomato, "Soup_View_Tomato_Slice.png"),
        Slice_Row(Step_Onion, "Soup_View_Onion_Slice.png"),
        Slice_Row(Step_Garlic, "Soup_View_Garlic_Slice.png"),
        Slice_Row(Step_Basil, "Soup_View_Basil_Leaves.png"),
        Soup_Row(Step_Salt, &V::Salt_Shaker, "Soup_View_Salt.png", true),
        Soup_Row(Step_Pepper, &V::Pepper_Shaker, "Soup_View_Black_Paper.png", true),
        Soup_Row(Step_Spoon, &V::Spoon, "Soup_Spoon.png", true),
        // The pan is carried to the soup bowl.
        [] {
            Tool_Row<V> row = Soup_Row(Step_Serve, &V::Pan, "Soup_View_Pan_Move.png", false);
            // The other rows keep the pan target that init sets; this last carry is the one that
            // switches it to the bowl.
            row.onPick = &V::Target_Bowl_Pick;
            return row;
        }(),
    };
    return Row_For_Step(rows);
}

// A bowl sliding out after its slice, or back in with the next one, cannot be picked: picked while
// it leaves, a second slice would send it out twice and leave it off screen for good.
bool Soup_View::Veg_Bowl_Still() const { return Veg_Bowl->getNumberOfRunningActions() == 0; }

void Soup_View::Touch_Began_Tests() {
    // The same knob lights or puts out the fire depending on the step, and a tap on it at another
    // step does nothing.
    if ((Step_CNT == Step_Fire_On || Step_CNT == Step_Fire_Off) && Tool_Hit(Stove_Knob, false, false)) {
        if (Step_CNT == Step_Fire_On) {
            Fire_On();
        } else {
            Fire_Off();
        }
    }
}

void Soup_View::Fire_On() {
    Tap_Sound();
    // The id is kept because the fire sound loops until Fire_Off or View_Done stops it. The
    // counter stays at Step_Fire_On until the driver runs 0.3 s later; a second call in that gap
    // would overwrite the id and leave the first loop with nothing to stop it by.
    Fire_Sound_ID = AudioPlayer::shared().playEffect("Fire.mp3", true);
    Stove_Knob->setTexture("Soup_View_On.png");
    Frame_Animation();
    Touch_Duration(0.5f);
    After(0.3f, Key_Enter_Tool_Effect, &Soup_View::Enter_Tool_Effect);
    After(1.0f, Key_Tool_Indication, &Soup_View::Indication_Show);
}

void Soup_View::Fire_Off() {
    Tap_Sound();
    AudioPlayer::shared().stopEffect(Fire_Sound_ID);
    Fire_Sound_ID = 0;
    Stove_Knob->setTexture("Soup_View_Off.png");
    // The flame frames repeat forever, so the animation is stopped as well as hidden.
    Stove_Flame->stopAllActions();
    Stove_Flame->setVisible(false);
    Touch_Duration(0.9f);
    After(0.3f, Key_Enter_Tool_Effect, &Soup_View::Enter_Tool_Effect);
    After(0.8f, Key_Tool_Indication, &Soup_View::Indication_Show);
}

void Soup_View::Frame_Animation() {
    Stove_Flame->runAction(
        RepeatForever::create(Frames({"Soup_View_Flame_1.png", "Soup_View_Flame_2.png", "Soup_View_Flame_3.png"}, 0.2f)));
}

// ---- Drops -------------------------------------------------------------------------------------

bool Soup_View::Drop_Hit() const { return Carried_Box().intersectsCircle(Drop_Point, Drop_Radius); }

void Soup_View::Soup_Praise(float delay) { Praise(this, kPraiseAt, delay, 1); }

// The hint must not come before the tool has finished its 0.5 s slide, so hintAfter should be at
// least enterAfter + 0.5. The calls here keep to that: 5.0 and 5.6, 0.5 and 1.0.
void Soup_View::Next_Tool_In(float enterAfter, float hintAfter) {
    After(enterAfter, Key_Enter_Tool_Effect, &Soup_View::Enter_Tool_Effect);
    After(hintAfter, Key_Tool_Indication, &Soup_View::Indication_Show);
}

// Runs on release. Returning early leaves IS_Tool_Hold set, which is how the base knows to fly the
// tool back; a hit clears it at the end.
void Soup_View::Drop_Action() {
    if (!Drop_Hit()) return;  // still held: the base flies it back
    switch (Step_CNT) {
        case Step_Pan:
            Pan->setVisible(true);
            Soup_Praise(0);
            // Raised here and not by the driver: lighting the fire needs no tool to slide in, so a
            // hint is all that has to follow.
            ++Step_CNT;
            After(0.2f, Key_Tool_Indication, &Soup_View::Indication_Show);
            break;
        case Step_Water:
            Pour_Jug();
            Next_Tool_In(5.0f, 5.6f);
            break;
        case Step_Tomato:
        case Step_Onion:
        case Step_Garlic:
        case Step_Basil: {
            const int n = Step_CNT - Step_Tomato;
            Pan_Slice[n]->setVisible(true);
            Pan_Slice[n]->runAction(MoveTo::create(0.15f, Slice_Target[n]));
            Soup_Praise(0);
            AudioPlayer::shared().playEffect("PanelIn.mp3");
            // Undoes the slide in, so that the next vegetable starts from the same parking place.
            // The counter still names this vegetable while the bowl leaves, and Veg_Bowl_Still
            // keeps it from being picked again.
            Veg_Bowl->runAction(Move_By(0.5f, {500, 0}, Ease::Back_Out));
            Next_Tool_In(0.5f, 1.0f);
            break;
        }
        case Step_Salt:
        case Step_Pepper:
            Shake();
            Next_Tool_In(5.0f, 5.6f);
            break;
        case Step_Spoon:
            Pan_Spoon->setVisible(true);
            Soup_Praise(0);
            Pan_Mixture->runAction(DelayTime::create(5.0f));
            // As with the pan, the counter goes straight on, here to stirring, without a driver
            // run.
            ++Step_CNT;
            After(0.2f, Key_Tool_Indication, &Soup_View::Indication_Show);
            break;
        case Step_Serve: Pour_Soup(); break;
        default: return;
    }
    // The corner buttons stay hidden from the pour into the bowl to the pop.
    if (Step_CNT != Step_Serve && STN) STN->Show_All_Btn();
    if (Hand) Hide_Hand_Pieces();
    // This also hides the jug or shaker whose animation was started above; those sequences open
    // with Show, which brings the sprite back when they begin to play.
    Carry_Sprite->setVisible(false);
    IS_Tool_Hold = false;
}

// A miss leaves the tap hint at the drop point on until the step's hint replaces it.
void Soup_View::Reset_Began() {
    if (STN) STN->Show_All_Btn();
    IS_Tool_Hold = false;
}

void Soup_View::Hint_After_Fly_Back() {
    const Step_Tool row = Current_Tool();
    if (!row.tool) return;
    // The step's hint waits for as long as the tool needs to fly from the release point to its
    // home, so that it points at a tool that is back in place.
    After(Fly_Back_Time(Touch_Pos, Layer_Position(row.tool)), Key_Tool_Indication, &Soup_View::Indication_Show);
}

// The carry sprite itself plays the pouring jug. The water rises for 3.0 s, the same time the
// sequence waits before it turns the jug and moves it off. The whole takes 0.3 + 3.0 + 0.3 + 0.5 +
// 1.0 = 5.1 s; the driver comes at 5.0 and the hint at 5.6, so lengthening a part means raising
// those delays in Drop_Action.
void Soup_View::Pour_Jug() {
    Carry_Sprite->runAction(Sequence::create(
        Show::create(), MoveTo::create(0.3f, kPourAt), CallFunc::create([this] {
            Restart_Emitter(Splash_Particle, "splash");
            Jug_Frame_Animation();
            Pan_Water->runAction(ScaleTo::create(3.0f, 1));
        }),
        DelayTime::create(3.0f), RotateBy::create(0.3f, 90), MoveBy::create(0.5f, Vec2(500, 0)),
        CallFunc::create([this] { Soup_Praise(0.5f); }), DelayTime::create(1.0f), Hide::create(), nullptr));
}

void Soup_View::Jug_Frame_Animation() {
    // The looping sound ends with the last jug frame; its id is kept in a member so that View_Done
    // can stop it as well.
    Loop_Sound_ID = AudioPlayer::shared().playEffect("pour_liquid.mp3", true);
    Carry_Sprite->runAction(Sequence::create(Numbered_Frames("MEV_WaterJug_%d.png", 1, 4, 1.0f), CallFunc::create([this] {
                                                 AudioPlayer::shared().stopEffect(Loop_Sound_ID);
                                                 Loop_Sound_ID = 0;
                                             }),
                                             nullptr));
}

void Soup_View::Shake() {
    // Settled once at the drop, so all five shakes use the same emitter and the same layer in the
    // pan.
    const bool salt = Step_CNT == Step_Salt;
    // The two moves cancel out, so after five shakes the shaker is back at kPourAt, and the turns
    // of -130 and 130 cancel as well.
    FiniteTimeAction* shake = Sequence::create(MoveBy::create(0.2f, Vec2(-20, -10)), CallFunc::create([this, salt] {
                                                   AudioPlayer::shared().playEffect("shake_salt.mp3");
                                                   Restart_Emitter(salt ? Salt_Particle : Pepper_Particle, salt ? "salt" : "pepper");
                                                   (salt ? Pan_Salt : Pan_Pepper)->runAction(FadeIn::create(2.0f));
                                               }),
                                               MoveBy::create(0.2f, Vec2(20, 10)), nullptr);
    // Takes 0.3 + 0.3 + 5 x 0.4 + 0.3 + 0.5 + 1.0 = 4.4 s, which ends before the driver changes
    // the step at 5.0. The last shake starts its 2 s fade at 2.4 s, so that too is over by 4.4.
    Carry_Sprite->runAction(Sequence::create(Show::create(), MoveTo::create(0.3f, kPourAt), RotateBy::create(0.3f, -130),
                                             Repeat::create(shake, 5), RotateBy::create(0.3f, 130),
                                             MoveBy::create(0.5f, Vec2(500, 0)),
                                             CallFunc::create([this] { Soup_Praise(0.5f); }), DelayTime::create(1.0f),
                                             Hide::create(), nullptr));
}

// ---- Stirring ----------------------------------------------------------------------------------

void Soup_View::onTouchesMoved(Touch* touch, Event* event) {
    Level_View::onTouchesMoved(touch, event);
    // A move while a tool is held belongs to the base's carrying; a free finger stirs, and only at
    // the stirring step with the spoon fully opaque.
    if (!IS_Tool_Hold && Step_CNT == Step_Stir && Pan_Spoon->getOpacity() == 255) Stir(touch->getDelta());
}

void Soup_View::Stir(Vec2 delta) {
    if (Hand) Hide_Hand_Pieces();
    const Stirring pan{.spoon = Pan_Spoon, .mixture = Pan_Mixture, .room = kSpoonRoom,
                       .framePattern = "MEV_Pan_Mixture_%d.png", .end = kStirEnd, .spacing = kStirSpacing};
    // The ingredients melt into the soup, one step a move, whatever the spoon's place.
    auto melt = [this] {
        // Returns false once the soup is fully opaque, which tells Stir_Step that nothing is left
        // to melt.
        if (Pan_Mixture->getOpacity() >= 255) return false;
        Pan_Mixture->setOpacity(std::min(255, Pan_Mixture->getOpacity() + kFadeStep));
        for (Sprite* s : {Pan_Water, Pan_Slice[0], Pan_Slice[1], Pan_Slice[2], Pan_Slice[3], Pan_Salt, Pan_Pepper}) {
            // Both opacities are clamped, so a sprite that starts below full opacity stops at 0
            // instead of going negative.
            s->setOpacity(std::max(0, s->getOpacity() - kFadeStep));
        }
        return true;
    };
    // Until the stir has ended, each move stops here; the step's praise and the driver run follow
    // on the move that reports the end.
    if (Stir_Step(pan, Stir_Count, delta, melt) != Stir_Move::Ended) return;
    Praise(this, kPraiseAt, 0, 1);
    After(0.2f, Key_Enter_Tool_Effect, &Soup_View::Enter_Tool_Effect);
    After(0.5f, Key_Tool_Indication, &Soup_View::Indication_Show);
}

// ---- Serving and the end -----------------------------------------------------------------------

void Soup_View::Pour_Soup() {
    Pan->setPosition(580, 660);
    Pan->setScale(Item_Scale * 0.5f);
    Pan->setVisible(true);
    CallFunc* pour = CallFunc::create([this] {
        Restart_Emitter(Pour_Particle, "pour");
        // The soup shrinks and drifts inside the pan for 2.8 s, which fits in the 3.0 s the pan
        // stays tipped; a longer pour would still be running when the pan turns back.
        Pan_Mixture->runAction(Spawn::create(ScaleTo::create(2.8f, 0), MoveBy::create(2.8f, Vec2(-250, 185)), nullptr));
        Bowl_Soup->runAction(Frames({"Bowl_Soup1.png", "Bowl_Soup2.png", "Bowl_Soup3.png", "Bowl_Soup4.png"}, 0.7f));
    });
    Pan->runAction(Sequence::create(RotateBy::create(0.5f, -45), pour, DelayTime::create(3.0f), RotateBy::create(0.5f, 45),
                                    CallFunc::create([] { Appriciation(); }), MoveBy::create(0.5f, Vec2(500, 0)),
                                    DelayTime::create(1.0f), nullptr));
    Carry_Sprite->runAction(DelayTime::create(5.0f));  // nothing more is picked
    Particle(this, Soup_Bowl->getPosition(), 5.0f, false, 1);
    if (STN) STN->Hide_All_Btn();
    // The pan's sequence takes 0.5 + 3.0 + 0.5 + 0.5 + 1.0 = 5.5 s, so the scene ends half a
    // second after it is over.
    After(6.0f, Key_View_Done, &Level_View::View_Done);
}

void Soup_View::View_Done() {
    // Pending hints are cancelled before the hand is hidden, or a late timer could show it again
    // while the scene closes.
    Cancel(Key_Tool_Indication);
    Cancel(Key_Tap_Indication);
    if (Hand) Hide_Hand_Pieces();
    // A looping sound is stopped by its id, so both ids are stopped here and then cleared, leaving
    // no stale id behind.
    for (unsigned int* id : {&Loop_Sound_ID, &Fire_Sound_ID}) {
        AudioPlayer::shared().stopEffect(*id);
        *id = 0;
    }
    Sub_Game_Done(1.3f);
}
