/*
 * Runs the custard making as a chain of steps in which Step_CNT decides what a touch may do.
 * Carried tools go from their row in Current_Tool to a drop handler, the oven and the fan answer
 * taps in Touch_Began_Tests, and the stirring follows finger moves. Each finished step calls
 * Next_Step, mostly from the last callback of its animation, and Step_Script then moves the props
 * according to the step just left. Sprite tags start at -1 and change on use, so that a second
 * touch during an animation cannot advance the steps twice.
 */
#include "game/activities/food/Eggcusted_View.h"

#include <algorithm>

#include "engine/action.h"
#include "engine/audio.h"
#include "engine/event.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/particle.h"
#include "engine/progress.h"
#include "engine/sprite.h"
#include "game/activities/food/Food_Kit.h"
#include "game/panel/Effect_Helpers.h"
#include "game/panel/Setting_Panel.h"
#include "game/shell/GameState.h"

using namespace snug;

namespace {

using V = Eggcusted_View;

const Vec2 kBowlPraise(192, 488);
const Vec2 kOvenPraise(187, 604);
const Vec2 kBowlAside(468, 276);  // the bowl's place while the oven stands open
const Vec2 kBowlHome(200, 430);
constexpr float kSlide = 1000;    // tools wait this far off screen
// Step_Script waits 0.51 s for a single slide, just past this length, and up to 1.51 s for chained
// ones. A longer slide needs longer waits there.
constexpr float kSlideSeconds = 0.5f;
constexpr float kStepGap = 0.2f;  // from a finished step to the next
constexpr int kStirMoves = 6;     // counted stir moves that finish the custard
constexpr float kStirSpacing = 0.2f;
// Opacity taken from the egg and the salt by one melting move. Cut to whole numbers it runs 255,
// 191, 127, 63, 0, so four moves clear them before any move is counted.
constexpr float kClearPerMove = 63.75f;
constexpr float kFanSeconds = 3.0f;
// Covers x 222 to 510 and y 200 to 390 in Mix_Bowl's space. The spoon's first place (398.33,
// 342.5) lies inside, so the first move does not make it jump.
const Rect kSpoonRoom(222, 200, 288, 190);  // where the stirring spoon may go, in the bowl

Level_Config Custard_Config() {
    Level_Config c;
    c.loadingHigh = true;
    c.handZ = 3;
    c.panelZ = 3;
    c.carryZ = 2;
    c.hasProgress = true;  // built hidden, never shown
    c.missHintSeconds = 0.2f;
    return c;
}

}  // namespace

Eggcusted_View::Eggcusted_View() : Level_View(Custard_Config()) {}

std::vector<std::string> Eggcusted_View::Scene_Sounds() const {
    return {"add_water.mp3", "shake_salt.mp3", "item_back_to_place.mp3", "ovan_running.mp3", "oven_ready.mp3",
            "Fan_sfx.mp3",   "Button_Scale.mp3", "DogSound_1.mp3", "DogSound_2.mp3", "DogSound_3.mp3"};
}

// Lists the images that later steps swap in. Door frames begin at 2 and water frames stop at 3
// because Build_Nodes already puts door frame 1 and water frame 4 on sprites.
std::vector<std::string> Eggcusted_View::Scene_Images() const {
    std::vector<std::string> images = {"ECV_ovan_off.png", "ECV_Fan_on.png", "ECV_Fan_2.png", "ECV_Fan_3.png",
                                       "RV_Use_Waterjug_2.png", "RV_Use_Waterjug_3.png"};
    for (int i = 2; i <= 7; ++i) images.push_back(Image_Name("ECV_ovan_door_%d.png", i));
    for (int i = 2; i <= 4; ++i) images.push_back(Image_Name("ECV_Egg_%d.png", i));
    for (int i = 2; i <= 5; ++i) images.push_back(Image_Name("ECV_Mix_%d.png", i));
    for (int i = 1; i <= 3; ++i) images.push_back(Image_Name("RV_Use_Jug_Water_Anim_%d.png", i));
    return images;
}

// Only the background and the mixing bowl start in place. The oven waits on the left and all the
// tools and the fan on the right, each kSlide away from its working place: the oven goes from x
// -751 to 249, the fan from 1528 to 528.
void Eggcusted_View::Build_Nodes() {
    Background = Add_Sprite(this, "SV_BG.png", Vec2(320, 568));

    Oven = Add_Sprite(this, "ECV_ovan.png", Vec2(-751, 559), Item_Scale);
    const Vec2 ovenCentre(Oven->getContentSize().width / 2, Oven->getContentSize().height / 2);
    Oven_Bowl = Add_Sprite(Oven, "ECV_Ovan_Bowl.png", Vec2(246.5f, 384.16f));
    Oven_Bowl->setVisible(false);
    Oven_Switch = Add_Sprite(Oven, "ECV_ovan_on.png", ovenCentre);
    // Oven_Timer stays null without its image, so every use of it has to test for that first.
    if (fileExists("ECV_ovan_progress.png")) {
        Oven_Timer = ProgressTimer::create(Sprite::create("ECV_ovan_progress.png"));
        Oven_Timer->setType(ProgressTimer::Type::BAR);
        // The bar changes in height only, and the midpoint's y of 0 makes it fill from the bottom
        // up.
        Oven_Timer->setBarChangeRate(Vec2(0, 1));
        Oven_Timer->setMidpoint(Vec2(1, 0));
        Oven_Timer->setPercentage(0);
        Oven_Timer->setPosition(718, 399);
        Oven->addChild(Oven_Timer);
    } else {
        log("egg custard: no oven timer image, the oven fills unseen");
    }
    // Added after Oven_Bowl, so that the closed door covers the bowl inside.
    Oven_Door = Add_Sprite(Oven, "ECV_ovan_door_1.png", ovenCentre);

    Fan = Add_Sprite(this, "ECV_Fan_1.png", Vec2(1528, 598), Item_Scale);
    Fan_Switch = Add_Sprite(Fan, "ECV_Fan_off.png", Vec2(Fan->getContentSize().width / 2, Fan->getContentSize().height / 2));

    Mix_Bowl = Add_Sprite(this, "ECV_bowlback.png", kBowlHome, Item_Scale);
    Bowl_Egg = Add_Sprite(Mix_Bowl, "ECV_Egg_4.png", Vec2(276.67f, 199.16f));
    Bowl_Egg->setVisible(false);
    // Starts at scale 0, so the bowl looks empty until Waterjug_Action grows the mixture to full
    // size.
    Bowl_Mixture = Add_Sprite(Mix_Bowl, "ECV_Mix_1.png", Vec2(265, 250.83f), 0);
    Water_Stream = Add_Sprite(Mix_Bowl, "RV_Use_Jug_Water_Anim_4.png", Vec2(521.67f, 550.83f));
    Water_Stream->setVisible(false);
    Bowl_Salt = Add_Sprite(Mix_Bowl, "ECV_Bowl_Salt.png", Vec2(271.67f, 284.16f));
    Bowl_Salt->setOpacity(0);
    Bowl_Spoon = Add_Sprite(Mix_Bowl, "ECV_Spoon.png", Vec2(398.33f, 342.5f));
    Bowl_Spoon->setVisible(false);
    // Added after everything that lies in the bowl, so that the front wall is drawn over the egg,
    // the mixture and the spoon.
    Mix_Bowl_Front = Add_Sprite(Mix_Bowl, "ECV_bowltop.png",
                                Vec2(Mix_Bowl->getContentSize().width / 2, Mix_Bowl->getContentSize().height / 2));

    Egg_Tray = Add_Sprite(this, "SV_Plate.png", Vec2(1508, 282), Item_Scale);
    Egg = Add_Sprite(this, "ECV_Egg_1.png", Vec2(1497, 297), Item_Scale - 0.2f);
    Jug = Add_Sprite(this, "RV_Use_Waterjug_1.png", Vec2(1469, 269), Item_Scale);
    Salt_Shaker = Add_Sprite(this, "Soup_View_Salt.png", Vec2(1514, 316), Item_Scale);
    Spoon = Add_Sprite(this, "ECV_Spoon.png", Vec2(1494, 313), Item_Scale);
    // A tag of -1 means not used yet. The drop handlers and the tap tests check it before they
    // act, so a sprite left out here could not be used in its step.
    for (Sprite* s : {Mix_Bowl, Egg, Jug, Salt_Shaker, Spoon, Oven_Bowl, Oven_Door, Oven_Switch, Fan_Switch}) s->setTag(-1);
}

// The steam hangs on the bowl and the air on the fan, so both travel with their parents. The salt
// belongs to the scene itself, at a fixed spot above the bowl. A pointer is null when its file
// does not load, which Restart_Emitter and Stop_Emitter allow for.
void Eggcusted_View::Build_After_Carry() {
    Salt_Particle = Add_Particles(this, "Salt_particle.plist", Vec2(182, 541), 2);
    Steam_Particle = Add_Particles(Mix_Bowl, "Egg_Bowl_Particle.plist", Vec2(288, 277));
    Fan_Air_Particle = Add_Particles(Fan, "Fan_Air.plist", Vec2(89.5f, 391.83f));
}

// ---- The step script ---------------------------------------------------------------------------

void Eggcusted_View::Tool_Slide(Sprite* tool, float by, bool show, bool hide) {
    // Moves along x only. The tools wait on the right, so a negative `by` brings one in and a
    // positive one sends it away.
    Slide_Node(tool, Slide{.by = {by, 0}, .seconds = kSlideSeconds, .sound = true, .show = show, .hide = hide});
}

// Cases are named after the step that has ended, not the one that begins: Step_Salt, for example,
// brings in the spoon. Keep the waits in step with the slides they follow.
void Eggcusted_View::Step_Script(int old) {
    switch (old) {
        case Step_Start:
            Tool_Slide(Egg_Tray, -kSlide, false, false);
            Tool_Slide(Egg, -kSlide, true, false);
            // Tool_Indication reads the tool's position when it runs, so it has to wait for the
            // slide to end or the arrow would be placed beside a tool still moving.
            After(0.51f, Key_Tool_Indication, &Level_View::Tool_Indication);
            break;
        // Clears the egg and its tray away. The jug comes in from the next case, so the two slides
        // do not cross.
        case Step_Egg:
            Tool_Slide(Egg_Tray, kSlide, false, false);
            Tool_Slide(Egg, kSlide, false, false);
            After(0.51f, Key_Tool_Entry_Exit, &Level_View::Tool_Entry_Exit);
            break;
        case Step_Egg_Done:
            Tool_Slide(Jug, -kSlide, true, false);
            After(0.51f, Key_Tool_Indication, &Level_View::Tool_Indication);
            break;
        case Step_Jug:
            Tool_Slide(Jug, kSlide, false, true);
            After(0.51f, Key_Tool_Entry_Exit, &Level_View::Tool_Entry_Exit);
            break;
        case Step_Jug_Done:
            Tool_Slide(Salt_Shaker, -kSlide, true, false);
            After(0.51f, Key_Tool_Indication, &Level_View::Tool_Indication);
            break;
        // The shaker has already left as the carried sprite in Salt_Action, so the spoon can come
        // in at once without a step in between.
        case Step_Salt:
            Tool_Slide(Spoon, -kSlide, true, false);
            After(0.51f, Key_Tool_Indication, &Level_View::Tool_Indication);
            break;
        case Step_Stir:
            // The bowl makes room first: it moves for 0.5 s, the oven starts at 0.51 s and stands
            // still at 1.01 s, and the arrow follows at 1.2 s.
            Mix_Bowl->runAction(MoveTo::create(kSlideSeconds, kBowlAside));
            Oven->runAction(Sequence::create(DelayTime::create(0.51f), Move_By(kSlideSeconds, {kSlide, 0}, Ease::Back_Out),
                                             nullptr));
            After(1.2f, Key_Tool_Indication, &Level_View::Tool_Indication);
            break;
        case Step_Bowl_Out:
            // Three moves in a row, of 0.5 s each: the oven leaves, the bowl goes back to the
            // middle from 0.5 s, and the fan comes in from 1.0 s. The hint at 1.51 s follows the
            // last of them.
            Oven->runAction(Move_By(kSlideSeconds, {-kSlide, 0}, Ease::Back_Out));
            Mix_Bowl->runAction(Sequence::create(DelayTime::create(0.5f), MoveTo::create(kSlideSeconds, kBowlHome), nullptr));
            Fan->runAction(Sequence::create(DelayTime::create(1.0f), Move_By(kSlideSeconds, {-kSlide, 0}, Ease::Back_Out),
                                            nullptr));
            After(1.51f, Key_Tool_Indication, &Level_View::Tool_Indication);
            break;
        case Step_Fan_Off:
            Fan->runAction(Move_By(kSlideSeconds, {kSlide, 0}, Ease::Back_Out));
            if (STN) STN->Hide_All_Btn();
            After(0.51f, Key_View_Done, &Level_View::View_Done);
            break;
        // Steps that end with the props already in place, such as opening the oven or switching it
        // on, need only the next hint.
        default:
            Tool_Indication();
            break;
    }
}

// ---- Picks and taps ----------------------------------------------------------------------------

Step_Tool Eggcusted_View::Current_Tool() {
    // Rows name members rather than sprites, so this static table stays valid when the scene is
    // built anew. Steps without a row, such as stirring and the switches, have nothing to carry.
    static const Tool_Row<V> rows[] = {
        {.step = Step_Egg, .tool = &V::Egg, .image = "ECV_Egg_1.png", .onRelease = &V::Egg_Action},
        {.step = Step_Jug, .tool = &V::Jug, .image = "RV_Use_Waterjug_1.png", .anchor = {0.95f, 0.8f},
         .onRelease = &V::Waterjug_Action},
        {.step = Step_Salt, .tool = &V::Salt_Shaker, .image = "Soup_View_Salt.png", .anchor = {0.5f, 0.5f},
         .onRelease = &V::Salt_Action},
        {.step = Step_Spoon, .tool = &V::Spoon, .image = "ECV_Spoon.png", .anchor = {0.8f, 0.7f},
         .onRelease = &V::Spoon_Action},
        {.step = Step_Bowl_In, .tool = &V::Mix_Bowl, .image = "ECV_Ovan_Bowl.png", .scale = 0.8f,
         .onRelease = &V::Bowl_Action},
        // Picked by a tap on the oven, not on its own box (Touch_Began_Tests).
        {.step = Step_Bowl_Out, .tool = &V::Oven_Bowl, .anchor = {0.8f, 0.5f}, .onRelease = &V::Bowl_Action1},
    };
    return Row_For_Step(rows);
}

// Each branch asks for its step, its area and its tag. The tag matters because Step_CNT stays the
// same while the animation runs: the door takes over a second to open, and without the tag another
// tap would start it again and call Next_Step twice.
void Eggcusted_View::Touch_Began_Tests() {
    const bool onOven = Oven_Area.containsPoint(Touch_Pos);
    const bool onOvenSwitch = Oven_Switch_Area.containsPoint(Touch_Pos);
    const bool onFanSwitch = Fan_Switch_Area.containsPoint(Touch_Pos);
    if (Step_CNT == Step_Open_Oven && onOven && Oven_Door->isVisible() && Oven_Door->getTag() == -1) {
        Tap_Sound();
        Oven_Door->setTag(1);
        Open_Door(kOvenPraise);
    } else if (Step_CNT == Step_Oven_On && onOvenSwitch && Oven_Switch->isVisible() && Oven_Switch->getTag() == -1) {
        Tap_Sound();
        Oven_Switch->setTag(1);
        // The two switches use their image names in opposite ways: the running oven shows
        // ECV_ovan_off.png, while the running fan shows ECV_Fan_on.png.
        Oven_Switch->setTexture("ECV_ovan_off.png");
        // The sound loops, so its id is kept for the tap that switches the oven off and for
        // Stop_Loops.
        Oven_Sound_ID = AudioPlayer::shared().playEffect("ovan_running.mp3", true);
        // Exactly one of the two branches below runs this callback, so the step advances once,
        // with or without the timer.
        CallFunc* full = CallFunc::create([this] {
            AudioPlayer::shared().playEffect("oven_ready.mp3");
            Praise(this, kOvenPraise, 0.2f, 2);
            Next_Step(kStepGap);
        });
        // The oven fills for its second even when its timer cannot be shown.
        if (Oven_Timer) {
            Oven_Timer->runAction(Sequence::create(ProgressTo::create(1.0f, 100), full, nullptr));
        } else {
            Oven->runAction(Sequence::create(DelayTime::create(1.0f), full, nullptr));
        }
    } else if (Step_CNT == Step_Oven_Off && onOvenSwitch && Oven_Switch->isVisible() && Oven_Switch->getTag() == 1) {
        Tap_Sound();
        Oven_Switch->setTag(2);
        Oven_Switch->setTexture("ECV_ovan_on.png");
        AudioPlayer::shared().stopEffect(Oven_Sound_ID);
        Oven_Sound_ID = 0;
        Open_Door(kOvenPraise);
    } else if (Step_CNT == Step_Bowl_Out && onOven && Oven_Bowl->getTag() == -1) {
        // Oven_Bowl is a child of the oven and its box is in the oven's space, so the touch, which
        // is in scene space, is tested against Oven_Area instead. The image is named here because
        // the tool's row gives none.
        Click_Common_Action(Oven_Bowl, "ECV_Ovan_Bowl.png", Touch_Pos);
    } else if (Step_CNT == Step_Fan_On && onFanSwitch && Fan_Switch->getTag() == -1) {
        Tap_Sound();
        Fan_Switch->setTag(1);
        Fan_Switch->setTexture("ECV_Fan_on.png");
        Restart_Emitter(Fan_Air_Particle, "fan air");
        Fan_Sound_ID = AudioPlayer::shared().playEffect("Fan_sfx.mp3", true);
        // Runs until the fan is switched off, beside the 3 s wait below, which ends the step but
        // leaves the blades turning.
        Fan->runAction(RepeatForever::create(Frames({"ECV_Fan_2.png", "ECV_Fan_3.png", "ECV_Fan_1.png"}, 0.1f)));
        Fan->runAction(Sequence::create(DelayTime::create(kFanSeconds), CallFunc::create([this] {
                                            Stop_Emitter(Steam_Particle, "steam");
                                            Praise(this, Mix_Bowl->getPosition(), 0.2f, 2);
                                            Next_Step(kStepGap);
                                        }),
                                        nullptr));
    } else if (Step_CNT == Step_Fan_Off && onFanSwitch && Fan_Switch->getTag() == 1) {
        Tap_Sound();
        Fan_Switch->setTag(2);
        Stop_Emitter(Fan_Air_Particle, "fan air");
        Fan_Switch->setTexture("ECV_Fan_off.png");
        Fan->stopAllActions();
        AudioPlayer::shared().stopEffect(Fan_Sound_ID);
        Fan_Sound_ID = 0;
        // Has to come after stopAllActions, which would otherwise remove this callback too and
        // leave the game in this step.
        Fan->runAction(CallFunc::create([this] {
            Praise(this, Mix_Bowl->getPosition(), 0.2f, 2);
            Next_Step(kStepGap);
        }));
    }
}

// Six frames of 0.2 s, so the praise and the next step come after 1.2 s. Used both for the first
// opening and after the oven is switched off.
void Eggcusted_View::Open_Door(Vec2 praiseAt) {
    Oven_Door->runAction(Sequence::create(Numbered_Frames("ECV_ovan_door_%d.png", 2, 7, 0.2f), CallFunc::create([this, praiseAt] {
                                              Praise(this, praiseAt, 0.2f, 2);
                                              Next_Step(kStepGap);
                                          }),
                                          nullptr));
}

// Plays frames 6 down to 1 after a pause of 0.2 s, so the step goes on after 1.4 s with the door
// shut. The caller picks the place of the praise: the oven for the bowl going in, the mixing bowl
// for its return.
void Eggcusted_View::Shut_Door(Vec2 praiseAt) {
    Oven_Door->runAction(Sequence::create(DelayTime::create(0.2f), Numbered_Frames("ECV_ovan_door_%d.png", 6, 1, 0.2f),
                                          CallFunc::create([this, praiseAt] {
                                              Praise(this, praiseAt, 0.5f, 2);
                                              Next_Step(kStepGap);
                                          }),
                                          nullptr));
}

// ---- Stirring ----------------------------------------------------------------------------------

void Eggcusted_View::onTouchesMoved(Touch* touch, Event* event) {
    Level_View::onTouchesMoved(touch, event);
    // Stir_Step sets the spoon's opacity to 254 at the end. Without that test, moves made during
    // the short gap before the next step would go on counting.
    if (!IS_Tool_Hold && Step_CNT == Step_Stir && Bowl_Spoon->getOpacity() == 255) Stir(touch->getDelta());
}

// One call handles one finger move. Four moves melt the egg and the salt, then six counted moves
// at least 0.2 s apart finish the custard.
void Eggcusted_View::Stir(Vec2 delta) {
    const Stirring bowl{.spoon = Bowl_Spoon, .mixture = Bowl_Mixture, .room = kSpoonRoom,
                        .framePattern = "ECV_Mix_%d.png", .end = kStirMoves, .spacing = kStirSpacing};
    // The first moves only stir the egg and the salt in.
    auto melt = [this] {
        // The egg's opacity stands for both sprites. The move that brings it to 0 still returns
        // true, so counting starts with the move after it.
        if (Bowl_Egg->getOpacity() == 0) return false;
        for (Sprite* s : {Bowl_Egg, Bowl_Salt}) {
            s->setOpacity(static_cast<int>(std::max(0.0f, s->getOpacity() - kClearPerMove)));
        }
        return true;
    };
    // Melted, waited and merely counted moves leave the step as it is; Ended comes once, because
    // the spoon's opacity then shuts the stirring off.
    if (Stir_Step(bowl, Stir_Count, delta, melt) != Stir_Move::Ended) return;
    Praise(this, kBowlPraise, 0, 1);
    Next_Step(kStepGap);
}

// ---- Drops -------------------------------------------------------------------------------------

Rect Eggcusted_View::Drop_Box() const { return Working_Strip(70, Strip_End::Right_Edge); }

// Takes a band 50 high from the bottom of the carried bowl, so its base and not its rim has to
// reach the target's height.
Rect Eggcusted_View::Bowl_Drop_Box() const {
    const Rect box = Carried_Box();
    return Rect(box.getMinX(), box.getMinY(), box.getMidY(), 50);
}

// Claims a tool for its one successful drop. The handlers call it after their box test, so a miss
// changes nothing and the tool can be dropped again; a tool already claimed gives false.
bool Eggcusted_View::Hit_Reset(Sprite* tool) {
    if (tool->getTag() != -1) return false;
    Reset_Began();
    tool->setTag(1);
    return true;
}

void Eggcusted_View::Egg_Action() {
    // The target spans x 54 to 344 and y 490 to 540, just above the bowl's centre at (200, 430).
    // The shaker and the spoon use the same one.
    if (!Drop_Box().intersectsRect(Rect(54, 490, 290, 50)) || !Hit_Reset(Egg)) return;
    const Vec2 over(196, 516);
    Carry_Sprite->setPosition(over);
    Carry_Sprite->runAction(Sequence::create(JumpTo::create(0.5f, over, 15, 2), CallFunc::create([this] {
                                                 Carry_Sprite->setTexture("ECV_Egg_2.png");
                                             }),
                                             nullptr));
    // Starts at 0.51 s, after the 0.5 s of shaking, so the two sequences never move the egg at the
    // same time. It rises by 80 and falls by 150, from y 516 to 446, and is over at about 1.6 s.
    Carry_Sprite->runAction(Sequence::create(
        DelayTime::create(0.51f), MoveBy::create(0.5f, Vec2(0, 80)),
        CallFunc::create([this] { Carry_Sprite->setTexture("ECV_Egg_3.png"); }), DelayTime::create(0.1f),
        CallFunc::create([this] { Carry_Sprite->setTexture("ECV_Egg_4.png"); }), MoveBy::create(0.5f, Vec2(0, -150)),
        CallFunc::create([this] {
            // Bowl_Egg shows the same image as the carried sprite does by now, so the change from
            // one to the other is hard to notice.
            Bowl_Egg->setVisible(true);
            Carry_Sprite->setVisible(false);
            Praise(this, kBowlPraise, 0.2f, 2);
            Next_Step(kStepGap);
        }),
        nullptr));
}

// Three sequences run side by side and fit by their times alone: the pouring starts at 0.5 s, the
// stream dwindles from 2.5 s to 3.3 s, and the jug then tips back and is gone at 4.2 s. Change one
// delay and the others must follow.
void Eggcusted_View::Waterjug_Action() {
    if (!Carried_Box().intersectsRect(Rect(90, 460, 290, 70)) || !Hit_Reset(Jug)) return;
    Carry_Sprite->runAction(MoveTo::create(0.1f, Vec2(500, 793)));
    Carry_Sprite->runAction(Sequence::create(
        DelayTime::create(0.1f), Frames({"RV_Use_Waterjug_2.png", "RV_Use_Waterjug_3.png"}, 0.2f),
        CallFunc::create([this] {
            Loop_Sound_ID = AudioPlayer::shared().playEffect("add_water.mp3");
            Water_Stream->setVisible(true);
            Water_Stream->runAction(Numbered_Frames("RV_Use_Jug_Water_Anim_%d.png", 1, 4, 0.2f));
            // Grows from 1.1 s to 3.1 s after the drop, so the bowl is full before the stream has
            // gone.
            Bowl_Mixture->runAction(Sequence::create(DelayTime::create(0.6f), ScaleTo::create(2.0f, 1), nullptr));
        }),
        nullptr));
    // Runs on the stream from the moment of the drop, not from the callback that shows it, so its
    // 2.5 s include the 0.5 s before any water appears.
    Water_Stream->runAction(Sequence::create(DelayTime::create(2.5f), Numbered_Frames("RV_Use_Jug_Water_Anim_%d.png", 4, 1, 0.2f),
                                             Hide::create(), nullptr));
    Carry_Sprite->runAction(Sequence::create(
        DelayTime::create(3.3f), Frames({"RV_Use_Waterjug_2.png", "RV_Use_Waterjug_1.png"}, 0.2f),
        MoveBy::create(0.5f, Vec2(500, 0)), CallFunc::create([this] {
            // Gone past the edge of a wide window as well.
            Carry_Sprite->setVisible(false);
            Praise(this, kBowlPraise, 0.2f, 2);
            Next_Step(0.21f);
        }),
        nullptr));
}

void Eggcusted_View::Salt_Action() {
    if (!Drop_Box().intersectsRect(Rect(54, 490, 290, 50)) || !Hit_Reset(Salt_Shaker)) return;
    // One shake takes 0.4 s and its two moves cancel out, so five of them leave the shaker where
    // it was.
    FiniteTimeAction* shake = Sequence::create(MoveBy::create(0.2f, Vec2(-20, -10)), CallFunc::create([this] {
                                                   AudioPlayer::shared().playEffect("shake_salt.mp3");
                                                   Restart_Emitter(Salt_Particle, "salt");
                                                   Bowl_Salt->runAction(FadeIn::create(2.0f));
                                               }),
                                               MoveBy::create(0.2f, Vec2(20, 10)), nullptr);
    // Arriving, tipping, five shakes, tipping back and leaving take 3.4 s. The praise comes then,
    // and the sprite is hidden a second later, at 4.4 s.
    Carry_Sprite->runAction(Sequence::create(
        Show::create(), MoveTo::create(0.3f, Vec2(240, 595)), RotateBy::create(0.3f, -130), Repeat::create(shake, 5),
        RotateBy::create(0.3f, 130), MoveBy::create(0.5f, Vec2(500, 0)),
        CallFunc::create([this] { Praise(this, kBowlPraise, 0.5f, 2); }), DelayTime::create(1.0f), Hide::create(), nullptr));
    // Timed from the drop, not called from the sequence. It has to stay longer than the 4.4 s
    // above, by which time the salt's last fade has ended as well; a longer shake needs a longer
    // wait here.
    Next_Step(5.0f);
}

void Eggcusted_View::Spoon_Action() {
    if (!Drop_Box().intersectsRect(Rect(54, 490, 290, 50)) || !Hit_Reset(Spoon)) return;
    AudioPlayer::shared().playEffect("item_back_to_place.mp3");
    // The spoon in the bowl takes over from the carried one; from here on it is moved by Stir.
    Bowl_Spoon->setVisible(true);
    Carry_Sprite->setVisible(false);
    Praise(this, kBowlPraise, 0.5f, 2);
    Next_Step(kStepGap);
}

// Leaves Mix_Bowl with tag 1, which Bowl_Action1 later takes as the sign that the bowl has been in
// the oven.
void Eggcusted_View::Bowl_Action() {
    if (!Bowl_Drop_Box().intersectsRect(Oven_Area) || !Hit_Reset(Mix_Bowl)) return;
    Oven_Bowl->setVisible(true);
    Carry_Sprite->setVisible(false);
    AudioPlayer::shared().playEffect("item_back_to_place.mp3");
    Shut_Door(kOvenPraise);
}

void Eggcusted_View::Bowl_Action1() {
    // Hit_Reset does not fit here: it wants a tag of -1, while this drop needs the 1 left by
    // Bowl_Action and has two sprites to mark.
    if (!Bowl_Drop_Box().intersectsRect(Mix_Bowl->getBoundingBox()) || Mix_Bowl->getTag() != 1) return;
    Reset_Began();
    Mix_Bowl->setTag(2);
    Oven_Bowl->setTag(1);
    // The steam goes on through the slide to the fan and is stopped when the fan has run for 3 s.
    Restart_Emitter(Steam_Particle, "steam");
    Carry_Sprite->setVisible(false);
    Mix_Bowl->setVisible(true);
    AudioPlayer::shared().playEffect("item_back_to_place.mp3");
    Shut_Door(Mix_Bowl->getPosition());
}

// ---- Hints and the end -------------------------------------------------------------------------

void Eggcusted_View::Tool_Indication() {
    // Old pieces go first, so a step without a place below, such as the stirring, ends up with no
    // arrow at all.
    Hide_Hand_Pieces();
    Vec2 at;
    switch (Step_CNT) {
        case Step_Egg: at = Egg->getPosition() + Vec2(0, 125); break;
        case Step_Jug: at = Jug->getPosition() + Vec2(50, 230); break;
        case Step_Salt: at = Salt_Shaker->getPosition() + Vec2(0, 135); break;
        case Step_Spoon: at = Vec2(561, 410); break;
        case Step_Open_Oven: at = Vec2(200, 630); break;
        case Step_Bowl_In: at = Mix_Bowl->getPosition() + Vec2(0, 150); break;
        case Step_Oven_On:
        case Step_Oven_Off: at = Vec2(422, 780); break;
        case Step_Bowl_Out: at = Vec2(169, 620); break;
        case Step_Fan_On:
        case Step_Fan_Off: at = Vec2(475, 560); break;
        default: return;
    }
    Arrow_At(at, 0.1f, 0.7f);
}

// Points to where the tool belongs rather than to the tool. The bowl's position is read afresh,
// since it stands at kBowlAside while the oven is open.
void Eggcusted_View::Tap_Indication() {
    Hide_Hand_Pieces();
    switch (Step_CNT) {
        case Step_Egg:
        case Step_Jug:
        case Step_Salt:
        case Step_Spoon:
        case Step_Bowl_Out: Arrow_At(Mix_Bowl->getPosition() + Vec2(0, 150), 0.1f, 0.7f); break;
        case Step_Bowl_In: Arrow_At(Vec2(169, 620), 0.1f, 0.7f); break;
        default: break;
    }
}

// Sets each id to 0 after stopping it, so that an old id is not used again for a later sound.
void Eggcusted_View::Stop_Loops() {
    AudioPlayer& audio = AudioPlayer::shared();
    for (unsigned int* id : {&Loop_Sound_ID, &Fan_Sound_ID, &Oven_Sound_ID}) {
        audio.stopEffect(*id);
        *id = 0;
    }
}

// Cancels the waiting hints before hiding the hand, or one of them could bring the arrow back
// during the closing 1.3 s.
void Eggcusted_View::View_Done() {
    Cancel(Key_Tool_Indication);
    Cancel(Key_Tap_Indication);
    Hide_Hand_Pieces();
    Stop_Loops();
    Sub_Game_Done(1.3f);
}
