/*
 * Plays a duel in which two puppies jump for the food under a cap, one on the player's touch and
 * one after a random delay. Enter_Effect brings up the rules, Hint_OK_Click starts the first
 * round, and Food_Cap_Action_Call and Food_Cap_Action_Stop then call each other in turn until a
 * score reaches Winning_Score. Jump and Grab serve both sides through a Contestant. Cap_Open, the
 * food's visibility and the tags of the food and the puppies decide who may act; a puppy's tag is
 * -1 when it is free and 1 while it is busy.
 */
#include "game/activities/food/Picnic_Food_View.h"

#include <algorithm>

#include "engine/action.h"
#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/event.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/particle.h"
#include "engine/random.h"
#include "engine/skeleton/skeleton_node.h"
#include "engine/sprite.h"
#include "game/activities/common/Activity_Frame.h"
#include "game/activities/common/Level_View.h"
#include "game/activities/food/Picnic_View_Shared.h"
#include "game/panel/Effect_Helpers.h"
#include "game/panel/Hand_Indication.h"
#include "game/panel/Setting_Panel.h"
#include "game/shell/GameState.h"

using namespace snug;

namespace {

constexpr int kFoods = 8;
constexpr int kSmokeFrames = 10;
// Ten frames of 0.09 s make 0.9 s, so the smoke is gone before the round is closed 1 s after a
// grab.
constexpr float kSmokeFrameSeconds = 0.09f;
constexpr float kJumpSeconds = 0.25f;
constexpr float kJumpHeight = 180.0f;
constexpr float kCapLiftSeconds = 0.2f;
// Counted from the moment the cap is up. With the 0.2 s lift, touches are refused from 4.0 s into
// a round.
constexpr float kCapOpenSeconds = 3.8f;
const Vec2 kCapDown{324, 361};
const Vec2 kCapUp{324, 530};
const Vec2 kCentre{320, 568};

// Foods 1..8; index 0 stands for anything outside.
const Duel_Food kFoodTable[kFoods + 1] = {
    {"good", 1, "Eating", "Character_Normal_Eat.mp3"},
    {"good", 1, "Eating", "Character_Normal_Eat.mp3"},
    {"good", 1, "Eating", "Character_Normal_Eat.mp3"},
    {"good", 1, "Eating", "Character_Normal_Eat.mp3"},
    {"bad", -1, "Bad_Food_Face", "Character_Bad_Eat.mp3"},
    {"bad", -1, "Bad_Food_Face", "Character_Bad_Eat.mp3"},
    {"bad", -1, "Bad_Food_Face", "Character_Bad_Eat.mp3"},
    {"spicy", -1, "Spicy_Face", "Character_Spicy_Sfx.mp3"},
    {"sour", -1, "Sour_Face", "Character_Sad_Sfx.mp3"},
};

const char* const kSounds[] = {
    "Tap_Button.mp3",          "Tool_Exit.mp3",           "PanelIn.mp3",           "PanelOut.mp3",
    "DogSound_1.mp3",          "DogSound_2.mp3",          "DogSound_3.mp3",        "CCV_Scale_Item.mp3",
    "random_effect_sparkle.mp3", "Puzzle_Swipe_3.mp3",    "Character_Spicy_Sfx.mp3", "Character_Sad_Sfx.mp3",
    "Character_Bad_Eat.mp3",   "Character_Normal_Eat.mp3", "Character_Eating.mp3",
};

// The seconds a track entry's animation lasts; a puppy without animations gives none.
float End_Time(const TrackEntry* entry) { return entry ? static_cast<float>(entry->getAnimationEnd()) : 0.0f; }

// The callers pass an anchor of {0.5, 0}, so the position is the middle of the lower edge, and
// scaling makes the image grow upwards from there.
Sprite* Add_Anchored(Node* parent, const std::string& image, Vec2 at, Vec2 anchor, float scale, int z) {
    Sprite* s = Level_View::Add_Sprite(parent, image, at, scale, z);
    s->setAnchorPoint(anchor);
    return s;
}

}  // namespace

// Holds pointers to members, so one static record fits every instance of the scene. `timer` is
// merely a node to run the wait for the end of a reaction; the sky does that for the computer.
// `facing` gives the sign of the x scale and the direction of the jump.
const Picnic_Food_View::Contestant Picnic_Food_View::Computer_Side = {
    .score = &Picnic_Food_View::Computer_Score, .label = &Picnic_Food_View::Opponent_Label,
    .hearts = &Picnic_Food_View::Opponent_Hearts, .pips = &Picnic_Food_View::Opponent_Pip,
    .reaction = &Picnic_Food_View::Computer_Reaction, .timer = &Picnic_Food_View::Sky,
    .home = {523, 0}, .facing = 1.0f, .player = false};
const Picnic_Food_View::Contestant Picnic_Food_View::User_Side = {
    .score = &Picnic_Food_View::User_Score, .label = &Picnic_Food_View::You_Label,
    .hearts = &Picnic_Food_View::You_Hearts, .pips = &Picnic_Food_View::You_Pip,
    .reaction = &Picnic_Food_View::User_Reaction, .timer = &Picnic_Food_View::User_Timer,
    .home = {130, 0}, .facing = -1.0f, .player = true};

// ---- Data ---------------------------------------------------------------------------------------

int Picnic_Food_View::Food_For_Round(int n, uint32_t r) {
    // Rounds divisible by 5 or 7 may bring any food. Otherwise odd rounds give foods 4 to 8, which
    // all cost a point, and even rounds foods 1 to 3, which all give one. Round 1 with r = 7 gives
    // 7 % 5 + 4 = 6, a bad one.
    if (n % 5 == 0 || n % 7 == 0) return static_cast<int>(r & 7u) + 1;
    if (n % 2 != 0) return static_cast<int>(r % 5u) + 4;
    return static_cast<int>(r % 3u) + 1;
}

const Duel_Food& Picnic_Food_View::Food_Of(int food) {
    return kFoodTable[(food >= 1 && food <= kFoods) ? food : 0];
}

// Spreads the draw evenly from 0.1 s to 2.5 s. Even the shortest wait plus the 0.25 s jump reaches
// the food at 0.35 s, when the cap is already up at 0.2 s.
float Picnic_Food_View::Computer_Delay(uint32_t r) {
    // The draw goes through single precision, so the largest values round up to 1.
    const float u = static_cast<float>(r) / 4294967295.0f;
    return 0.1f + 2.4f * u;
}

// ---- Set-up ---------------------------------------------------------------------------------------

Scene* Picnic_Food_View::createScene() { return Scene_With_Layer(create(), "Picnic_Food_View"); }

Picnic_Food_View* Picnic_Food_View::create() { return createNode<Picnic_Food_View>(); }

Picnic_Food_View::~Picnic_Food_View() {
    // Gives up the reference that the scene holds; the test covers a scene whose init ended before
    // the listener was made.
    if (listener_) listener_->release();
}

bool Picnic_Food_View::init() {
    if (!Layer::init()) return false;
    Touch_End_CNT = 1;
    Direction = 1;
    IS_Print = false;
    IS_WINNER = false;

    Hand = createNode<Hand_Indication>();
    if (Hand) addChild(Hand, 10);
    STN = Activity_Panel(this, 10, false);

    // The order of these calls matters for nodes that share a z, since later ones are drawn on
    // top: the cap made in Build_Puppies has to cover the food made in Build_Dish.
    Build_Scenery();
    Build_Panels();
    Build_Dish();
    Build_Puppies();
    Build_Rules_Popup();
    You_Hearts = Level_View::Add_Particles(this, "PFV_Heart_Particle.plist", {160, 632});
    Opponent_Hearts = Level_View::Add_Particles(this, "PFV_Heart_Particle.plist", {480, 632});

    // Everything a round swaps in is read now, so that no frame of the play waits for a file.
    std::vector<std::string> later{"PFV_Cap_2.png"};
    for (int f = 1; f <= kFoods; ++f) later.push_back(Level_View::Image_Name("PFV_Food_%d.png", f));
    for (int f = 1; f <= kSmokeFrames; ++f) later.push_back(Level_View::Image_Name("Common_Smoke_Frame_%d.png", f));
    later_.load(later);

    listener_ = Activity_Touches(
        this, [this](Touch* t, Event* e) { return onTouchesBegan(t, e); },
        [this](Touch* t, Event* e) { onTouchesMoved(t, e); }, [this](Touch* t, Event* e) { onTouchesEnded(t, e); });

    Activity_Fit(this, STN);
    scheduleUpdate();
    // The opening waits for the fade alone: this scene always follows the picnic, never the
    // loading overlay, so the long-start flag is not consulted (and left as it is).
    scheduleOnce([this](float) { Enter_Effect(); }, 1.0f, Key_Enter_Effect);
    scheduleOnce([this](float) { Preload_Sound(); }, 0.3f, Key_Preload_Sound);
    return true;
}

void Picnic_Food_View::update(float) {}

void Picnic_Food_View::Build_Scenery() {
    // Has no image and is never seen. It is there to run the player's wait in Grab, as the sky
    // does for the computer.
    User_Timer = Sprite::create();
    User_Timer->setPosition(kCentre);
    addChild(User_Timer);
    Sky = Level_View::Add_Sprite(this, "PV_Sky.png", kCentre);
    const auto clouds = Add_Drifting_Clouds(this);
    std::copy(clouds.begin(), clouds.end(), Cloud);
    Grass = Level_View::Add_Sprite(this, "PFV_Grass.png", {360, 662});
    Top_Bg = Level_View::Add_Sprite(this, "PV_Top_Bg.png", kCentre);
    Green_Tree = Add_Anchored(this, "PFV_Green_Tree.png", {36, 637}, {0.5f, 0}, 1.0f, 0);
    Bench = Add_Anchored(this, "PFV_Wood_Bench.png", {328, 615}, {0.5f, 0}, Item_Scale, 0);
}

void Picnic_Food_View::Build_Panels() {
    const float y = 815 + 0.35f * Max_Gap_HEIGHT;
    // Starts 500 to the left of its place and slides from x -379 to 121 in Enter_Effect; the
    // opponent's panel comes from 1019 to 519.
    You_Panel = Level_View::Add_Sprite(this, Level_View::Image_Name("PFV_You_%d.png", Selected_Language),
                                       {-379, y}, Item_Scale, 1);
    // Pips are numbered from 1 so that pip k lights at score k. The player's row runs to the left
    // from x 234 in steps of 46, so the third sits at 142; the opponent's runs to the right from
    // 148, with the third at 240.
    for (int i = 1; i <= Winning_Score; ++i) {
        You_Pip[i] = Level_View::Add_Sprite(You_Panel, "PFV_Progress_Fill.png", {234.0f - 46 * (i - 1), 75});
        You_Pip[i]->setVisible(false);
    }
    You_Face = Level_View::Add_Sprite(You_Panel, Level_View::Image_Name("PFV_Characater_%d.png", 4), {319, 76});
    Opponent_Panel = Level_View::Add_Sprite(
        this, Level_View::Image_Name("PFV_Opponant_%d.png", Selected_Language), {1019, y}, Item_Scale, 1);
    for (int i = 1; i <= Winning_Score; ++i) {
        Opponent_Pip[i] = Level_View::Add_Sprite(Opponent_Panel, "PFV_Progress_Fill.png", {148.0f + 46 * (i - 1), 75});
        Opponent_Pip[i]->setVisible(false);
    }
    Opponent_Face =
        Level_View::Add_Sprite(Opponent_Panel, Level_View::Image_Name("PFV_Characater_%d.png", 3), {65, 75});
}

void Picnic_Food_View::Build_Dish() {
    Table = Add_Anchored(this, "PFV_Table.png", {320, 160}, {0.5f, 0}, Item_Scale, 0);
    Plate = Add_Anchored(this, "PFV_Plate.png", {325, 335}, {0.5f, 0}, Item_Scale, 0);
    Food_Rays = Add_Anchored(this, "PFV_Rays.png", {325, 444}, {0.5f, 0}, 1.0f, 0);
    // Flat but at full width, so that the first round makes the rays rise from the plate.
    Food_Rays->setScale(1.0f, 0.0f);
    Food_Rays->setOpacity(0);
    Food_Sprite = Add_Anchored(this, "PFV_Food_1.png", {329, 367}, {0.5f, 0}, Item_Scale, 0);
    // A tag of -1 means that the food may be jumped for. It becomes 1 when a round runs out, and
    // the next round sets it back.
    Food_Sprite->setTag(-1);
    Food_Sprite->runAction(
        RepeatForever::create(Sequence::create(ScaleTo::create(0.5f, 0.65f), ScaleTo::create(0.5f, 0.6f), nullptr)));
    // Gets its images from the animation in Smoke_Frame_Action. At z 2 it is drawn over the
    // puppies, which stand at 1.
    Smoke = Sprite::create();
    Smoke->setPosition(329, 430);
    Smoke->setScale(0.55f);
    addChild(Smoke, 2);
}

void Picnic_Food_View::Build_Puppies() {
    struct Place {
        Vec2 at;
        float scale;
    };
    // Slot 0 is left empty so that the index matches the puppy's number. Puppies 1 and 2 stay
    // small at the back, where the score labels appear; 3 and 4 are the contestants and have scale
    // 0 until Enter_Effect.
    const Place places[5] = {{}, {{240, 639}, 0.27f}, {{432, 639}, 0.27f}, {{523, 0}, 0.0f}, {{130, 0}, 0.0f}};
    for (int n = 1; n <= 4; ++n) {
        SkeletonNode* puppy = Create_Picnic_Puppy(n);
        Puppy[n] = puppy;
        puppy->setPosition(places[n].at);
        puppy->setScale(places[n].scale);
        puppy->setTag(-1);
        addChild(puppy, 1);
        Charcter_Random_Animation(puppy, Idle_Entry);
        if (n == 1) You_Label = Add_Score_Label({160, 632});
        if (n == 2) Opponent_Label = Add_Score_Label({480, 632});
    }
    Food_Cap = Add_Anchored(this, "PFV_Cap_1.png", kCapDown, {0.5f, 0}, Item_Scale, 0);
    VS_Panel = Level_View::Add_Sprite(this, "PFV_VS_Panel.png", {327, 819 + 0.35f * Max_Gap_HEIGHT}, 0.0f);
    You_Caption = Level_View::Add_Sprite(this, "PFV_You.png", {-374, 50}, 0.2f, 1);
    You_Caption->setTexture(Level_View::Image_Name("PFV_Ch_You_%d.png", Selected_Language));
    Opponent_Caption = Level_View::Add_Sprite(this, "PFV_Opponent.png", {1020, 50}, 0.3f, 1);
    Opponent_Caption->setTexture(Level_View::Image_Name("PFV_Ch_Opponent_%d.png", Selected_Language));
}

// Made once for each side and kept unseen at opacity 0; Grab changes the text and lets it fade in
// and out.
Label* Picnic_Food_View::Add_Score_Label(Vec2 at) {
    Label* label = Label::createWithTTF("+1", "ARLRDBD_0.TTF", 50);
    label->setTextColor(Color4B(255, 255, 255, 255));
    label->enableBold();
    label->enableOutline(Color4B(90, 50, 20, 255), 3);
    label->setPosition(at);
    label->setOpacity(0);
    addChild(label);
    return label;
}

void Picnic_Food_View::Build_Rules_Popup() {
    Hint_Shade = Level_View::Add_Sprite(this, "FULL_Black_Screen.png", kCentre, 2.0f, 2);
    Hint_Shade->setOpacity(0);
    // Scale 0 keeps it out of sight, yet it counts as visible. onTouchesBegan relies on this: no
    // jump is possible until the OK button has hidden the popup.
    Hint_Popup = Level_View::Add_Sprite(this, Level_View::Image_Name("PFV_Hint_Popup_%d.png", Selected_Language),
                                        kCentre, 0.0f, 2);
    OK_Button = Level_View::Add_Sprite(this, Level_View::Image_Name("PFV_OK_Button_%d.png", Selected_Language),
                                       {320, 270}, 0.0f, 2);
    OK_Button->setTag(-1);
}

void Picnic_Food_View::Preload_Sound() {
    for (const char* file : kSounds) audio().preloadEffect(file);
}

// ---- The opening and the rules ----------------------------------------------------------------

void Picnic_Food_View::Enter_Effect() {
    audio().playEffect(Level_View::Image_Name("DogSound_%d.mp3", randomInt(1, 3)));
    Puppy[3]->runAction(ScaleTo::create(0.5f, 0.4f));
    // The negative x scale mirrors puppy 4, so that the two contestants face opposite ways. Jump
    // keeps the sign by multiplying with `facing`.
    Puppy[4]->runAction(ScaleTo::create(0.5f, -0.4f, 0.4f));
    You_Caption->runAction(EaseBackOut::create(MoveBy::create(1.0f, Vec2(500, 0))));
    Opponent_Caption->runAction(EaseBackOut::create(MoveBy::create(1.0f, Vec2(-500, 0))));
    // Both panels move together, so the sound is played from this sequence alone.
    You_Panel->runAction(Sequence::create(DelayTime::create(0.5f), Level_View::Sound_Call("PanelIn.mp3"),
                                          EaseBackOut::create(MoveBy::create(1.0f, Vec2(500, 0))), nullptr));
    Opponent_Panel->runAction(
        Sequence::create(DelayTime::create(0.5f), EaseBackOut::create(MoveBy::create(1.0f, Vec2(-500, 0))), nullptr));
    VS_Panel->runAction(Sequence::create(
        DelayTime::create(1.0f), Level_View::Sound_Call("CCV_Scale_Item.mp3"), ScaleTo::create(0.5f, 1.0f),
        ScaleTo::create(0.5f, Item_Scale),
        RepeatForever::create(
            Sequence::create(ScaleTo::create(0.6f, 0.75f, 0.65f), ScaleTo::create(0.6f, 0.65f, 0.75f), nullptr)),
        nullptr));
    Hint_Shade->runAction(Sequence::create(DelayTime::create(3.0f), FadeIn::create(0.5f), nullptr));
    Hint_Popup->runAction(Sequence::create(DelayTime::create(3.0f), Level_View::Sound_Call("random_effect_sparkle.mp3"),
                                           ScaleTo::create(0.25f, Item_Scale), nullptr));
    OK_Button->runAction(Sequence::create(DelayTime::create(3.25f), Level_View::Sound_Call("Puzzle_Swipe_3.mp3"),
                                          EaseBackOut::create(ScaleTo::create(0.25f, Item_Scale)), nullptr));
}

// Called for every touch while the duel is undecided, so it has to find out by itself whether the
// button was meant. The check for running actions refuses presses while the button is still
// arriving, and the tag lets it work only once.
void Picnic_Food_View::Hint_OK_Click() {
    if (!OK_Button->getBoundingBox().containsPoint(Touch_Pos) || !OK_Button->isVisible() ||
        OK_Button->getNumberOfRunningActions() != 0 || OK_Button->getTag() != -1)
        return;
    if (Hand) {
        Hand->HideHand();
        Hand->HideRound1();
        Hand->HideRound2();
        Hand->HideArrow1();
    }
    audio().playEffect("Tap_Button.mp3");
    OK_Button->setTag(1);
    OK_Button->runAction(Sequence::create(ScaleTo::create(0.15f, 0.2f), Hide::create(), nullptr));
    // The shade and the popup are gone 0.6 s after the press, well before the first round at 2.0
    // s.
    Hint_Shade->runAction(Sequence::create(DelayTime::create(0.5f), FadeOut::create(0.1f), nullptr));
    Hint_Popup->runAction(
        Sequence::create(DelayTime::create(0.5f), Level_View::Sound_Call("Tool_Exit.mp3"), Hide::create(), nullptr));
    for (Sprite* caption : {You_Caption, Opponent_Caption})
        caption->runAction(Sequence::create(DelayTime::create(3.0f), FadeOut::create(1.0f), nullptr));
    scheduleOnce([this](float) { Food_Cap_Action_Call(); }, 2.0f, Key_Round);
}

// ---- Rounds ---------------------------------------------------------------------------------------

bool Picnic_Food_View::Over() const { return User_Score == Winning_Score || Computer_Score == Winning_Score; }

// Starts a round. It is called first by the OK button and after that from the end of
// Food_Cap_Action_Stop.
void Picnic_Food_View::Food_Cap_Action_Call() {
    // The chain of rounds ends here: once a side has won, nothing schedules another one.
    if (Over()) return;
    // Counted up before use, so the first round is number 1.
    const int n = ++Round_CNT;
    Food_Type = Food_For_Round(n, arc4Random());
    Food_Sprite->setVisible(true);
    Food_Sprite->setTag(-1);
    Food_Sprite->setTexture(Level_View::Image_Name("PFV_Food_%d.png", Food_Type));

    Food_Rays->setOpacity(255);
    // This course would take 5.43 s, longer than the 4.2 s a round can last, so
    // Food_Cap_Action_Stop is what ends it.
    Food_Rays->runAction(Sequence::create(ScaleTo::create(0.25f, 1.0f), DelayTime::create(5.0f),
                                          ScaleTo::create(0.18f, 0.0f), nullptr));
    // The clock of a round: the cap is up at 0.2 s, touches are refused from 4.0 s, and at 4.2 s
    // the round closes if no grab has closed it earlier. The last 0.2 s give a late jump most of
    // its 0.25 s to arrive.
    Food_Cap->runAction(Sequence::create(
        MoveTo::create(kCapLiftSeconds, kCapUp), CallFunc::create([this] {
            Food_Cap->setTexture("PFV_Cap_2.png");
            Cap_Open = true;
        }),
        DelayTime::create(kCapOpenSeconds), CallFunc::create([this] { Cap_Open = false; }),
        DelayTime::create(0.2f), CallFunc::create([this] {
            Food_Sprite->setTag(1);
            Food_Cap_Action_Stop();
        }),
        nullptr));

    // A computer puppy still busy with its last reaction gets no turn at all in this round, since
    // the delay is set up only here.
    if (Puppy[3]->getTag() == -1 && Food_Sprite->isVisible())
        scheduleOnce([this](float) { Computer_Character_Action(); }, Computer_Delay(arc4Random()), Key_Computer);
}

// Closes a round, either when the time is up or 1 s after a grab. Both can happen in one round, so
// the method has to bear a second call.
void Picnic_Food_View::Food_Cap_Action_Stop() {
    // Drops the rest of the round's clock, and on a second call also the pause begun by the first.
    // That way only one next round is ever waiting.
    Food_Cap->stopAllActions();
    unschedule(Key_Computer);
    // After a late grab the clock gets here first. Left in place, the grab's own call would come
    // afterwards and start the pause over again.
    unschedule(Key_Round_Stop);
    Cap_Open = false;
    Food_Rays->stopAllActions();
    Food_Rays->runAction(ScaleTo::create(0.2f, 0.0f));
    // The food is hidden and the closed image set only when the cap is down, so that neither
    // change is seen early. The next round begins 1.2 s after this call.
    Food_Cap->runAction(Sequence::create(MoveTo::create(0.2f, kCapDown), CallFunc::create([this] {
                                             Food_Sprite->setVisible(false);
                                             Food_Rays->setOpacity(0);
                                             Food_Cap->setTexture("PFV_Cap_1.png");
                                         }),
                                         DelayTime::create(1.0f),
                                         CallFunc::create([this] { Food_Cap_Action_Call(); }), nullptr));
}

// ---- Jumps and grabs ----------------------------------------------------------------------------

void Picnic_Food_View::Computer_Character_Action() {
    // Tested again because up to 2.5 s have passed since the round began and the player may have
    // taken the food.
    if (Puppy[3]->getTag() != -1 || !Food_Sprite->isVisible()) return;
    Jump(Computer_Side);
}

void Picnic_Food_View::User_Character_Action() {
    // Further taps during a jump or a reaction do nothing, as the tag stays 1 until Grab or its
    // timer frees the puppy.
    if (Puppy[4]->getTag() != -1) return;
    Jump(User_Side);
}

// Takes 0.25 s up, 1 s at the food and 0.25 s back. Scale and direction are multiplied by
// `facing`, so the player goes from x 130 to 180 and the computer from 523 to 473, both towards
// the food.
void Picnic_Food_View::Jump(const Contestant& c) {
    SkeletonNode* puppy = c.player ? Puppy[4] : Puppy[3];
    // A puppy that found no food is free again at once, while still in the air. Stopping it and
    // putting it back home makes the next jump start from the right place.
    puppy->stopAllActions();
    puppy->setPosition(c.home);
    puppy->setTag(1);
    const float f = c.facing;
    // The callback keeps a reference to `c` and runs 0.25 s later, so `c` has to be one of the two
    // static sides and not a local copy.
    puppy->runAction(Sequence::create(
        Spawn::create(ScaleTo::create(kJumpSeconds, 0.44f * f, 0.44f),
                      JumpBy::create(kJumpSeconds, Vec2(-50 * f, 330), kJumpHeight, 1), nullptr),
        CallFunc::create([this, &c] { Grab(c); }), DelayTime::create(1.0f),
        Spawn::create(ScaleTo::create(kJumpSeconds, 0.4f * f, 0.4f), JumpTo::create(kJumpSeconds, c.home, kJumpHeight, 1),
                      nullptr),
        nullptr));
}

// Runs at the top of a jump and settles who was first: hiding the food is what shuts the other
// side out. It then scores, starts the reaction and sees to the end of the round.
void Picnic_Food_View::Grab(const Contestant& c) {
    SkeletonNode* puppy = c.player ? Puppy[4] : Puppy[3];
    // The other side was faster, or the round closed during the jump. The puppy is freed straight
    // away, without a score or a reaction.
    if (!Food_Sprite->isVisible()) {
        puppy->setTag(-1);
        Charcter_Random_Animation(puppy, Idle_Entry);
        return;
    }
    Food_Sprite->setVisible(false);
    Food_Rays->setOpacity(0);
    Smoke_Frame_Action();
    audio().playEffect("Character_Eating.mp3");

    const Duel_Food& food = Food_Of(Food_Type);
    int& score = this->*c.score;
    Label* label = this->*c.label;
    // Holds the score between 0 and Winning_Score, so bad food at 0 costs nothing, though the
    // label still shows -1. Over can therefore test for equality.
    score = std::clamp(score + food.points, 0, Winning_Score);
    label->setString(food.points > 0 ? "+1" : "-1");
    if (food.points > 0 && this->*c.hearts) (this->*c.hearts)->resetSystem();
    TrackEntry* reaction = puppy->setAnimation(0, food.reaction, false);
    this->*c.reaction = reaction;
    scheduleOnce([this](float) { Food_Sound(); }, 1.0f, Key_Food_Sound);
    // Sets every pip afresh, so a lost point puts its pip out again.
    for (int k = 1; k <= Winning_Score; ++k) (this->*c.pips)[k]->setVisible(score >= k);

    // The length of the reaction decides how long the puppy stays busy; without an animation it is
    // 0 and the puppy is free almost at once.
    const float busy = End_Time(reaction);
    (this->*c.timer)->runAction(Sequence::create(DelayTime::create(busy), CallFunc::create([this, puppy] {
                                                     puppy->setTag(-1);
                                                     Charcter_Random_Animation(puppy, Idle_Entry);
                                                 }),
                                                 nullptr));
    // The label is invisible again when it goes back to its place.
    const Vec2 labelHome = label->getPosition();
    label->runAction(Sequence::create(DelayTime::create(1.0f), FadeIn::create(0.09f),
                                      Spawn::create(MoveBy::create(1.0f, Vec2(0, 60)), FadeOut::create(1.0f), nullptr),
                                      Place::create(labelHome), nullptr));
    // Ends the round early instead of leaving the cap open for the rest of its time.
    scheduleOnce([this](float) { Food_Cap_Action_Stop(); }, 1.0f, Key_Round_Stop);

    // Reached once at most: the food is hidden now, so no other grab can score, and
    // Food_Cap_Action_Call starts no further round.
    if (score == Winning_Score) {
        IS_WINNER = c.player;
        // The level-complete popup shows the win or the loss on a board of its own: read it now,
        // seconds before the popup opens, so that its first frame does not wait for it.
        later_.load({Level_View::Image_Name(c.player ? "You_Won_%d.png" : "LC_Loser_%d.png", Selected_Language)});
        // Leaves time for the winning reaction to play out and 2 s more before the end.
        scheduleOnce([this](float) { View_Done(); }, busy + 2.0f, Key_View_Done);
    }
}

// Reads Food_Type a second after the grab, which is still the same food: a jump begun at 4.0 s
// grabs at 4.25 s and sounds at 5.25 s, while the next round draws its food at 5.4 s at the
// earliest.
void Picnic_Food_View::Food_Sound() { audio().playEffect(Food_Of(Food_Type).sound); }

void Picnic_Food_View::Smoke_Frame_Action() {
    FrameAnimation* frames =
        FrameAnimation::createWithNumberedFiles("Common_Smoke_Frame_%d.png", 1, kSmokeFrames, kSmokeFrameSeconds);
    // Show and Hide frame the animation, so the last smoke image does not stay on the screen.
    Smoke->runAction(Sequence::create(Show::create(), Animate::create(frames), Hide::create(), nullptr));
}

void Picnic_Food_View::View_Done() {
    Particle(this, kCentre, 0.2f, true, 15);
    Activity_End(STN);
}

// ---- Touches --------------------------------------------------------------------------------------

bool Picnic_Food_View::onTouchesBegan(Touch* touch, Event*) {
    // Converted first because Hint_OK_Click tests the button against Touch_Pos.
    Touch_Pos = convertToNodeSpace(touch->getLocation());
    // Each path returns true, also when the touch has no effect, so the move and end handlers go
    // on receiving it.
    if (PopupOpen || Over()) return true;
    Hint_OK_Click();
    // The popup is hidden only 0.5 s after the press on OK, so the touch that closes the rules
    // cannot also start a jump.
    if (Hint_Popup->isVisible() || !Cap_Open) return true;
    if (Touch_Pos.y > 780 + Max_Gap_HEIGHT) return true;
    // Tag 1 means that the round has run out, and an invisible food that somebody has taken it;
    // neither is worth a jump.
    if (Food_Sprite->getTag() != -1 || !Food_Sprite->isVisible()) return true;
    audio().playEffect("Tool_Exit.mp3");
    User_Character_Action();
    return true;
}

void Picnic_Food_View::onTouchesMoved(Touch* touch, Event*) { Touch_Pos = convertToNodeSpace(touch->getLocation()); }

void Picnic_Food_View::onTouchesEnded(Touch* touch, Event*) {
    Touch_Pos = convertToNodeSpace(touch->getLocation());
    ++Touch_End_CNT;
}
