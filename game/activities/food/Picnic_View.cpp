/*
 * Plays the picnic's first half as a chain of steps: blow the leaves away, lay the carpet, choose
 * its design, fill the basket, put out the toys, then bring in the puppies and hand over to the
 * duel scene. The nodes are built at the start, most of them hidden or parked off screen, and
 * Step_Script, given the step that has just ended, moves them in and out for the next one.
 * Step_CNT decides which touches count, which row of Current_Tool applies and where the hints
 * point. Tools, fruits and toys are dragged through the one shared Carry_Sprite, so After_Pick
 * resets its blower parts at each pick. Leaf_Count, Held_Fruit, Fruit_Count and Toy_Index keep the
 * progress within a step.
 */
#include "game/activities/food/Picnic_View.h"

#include <algorithm>

#include "engine/action.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/event.h"
#include "engine/log.h"
#include "engine/particle.h"
#include "engine/random.h"
#include "engine/skeleton/skeleton_node.h"
#include "engine/sprite.h"
#include "game/activities/food/Picnic_Food_View.h"
#include "game/panel/Effect_Helpers.h"
#include "game/panel/Setting_Panel.h"
#include "game/shell/GameState.h"

using namespace snug;

const Vec2 Picnic_View::kCarpetCircle(311, 473);
// Where the tray rests while in use. It is built one travel to the left of this point, so a move
// by the same travel to the right brings it exactly here.
const Vec2 Picnic_View::kTrayHome(160, 158);
// Indexed by puppy from 1; entry 0 is a filler. The start is worked out backwards from these
// places, so changing one moves both ends of that puppy's walk.
const std::array<Vec2, 5> Picnic_View::kWalkInEnd = {
    {{0, 0}, {243, 572}, {97, 542}, {385, 530}, {529, 542}}};

namespace {

// Where each leaf lands after the storm (k = 1 to 45): 29 at x 230 or more (three of them at 560
// or more), 16 left of 230 (six of them at 80 or less).
const Vec2 kLeafTarget[Picnic_View::kLeaves + 1] = {
    {0, 0},     {40, 633},  {60, 538},  {43, 440},  {62, 354},  {159, 307}, {140, 431}, {151, 538},
    {190, 618}, {300, 497}, {316, 368}, {340, 156}, {125, 147}, {60, 236},  {300, 434}, {305, 253},
    {437, 458}, {441, 331}, {553, 453}, {384, 570}, {503, 542}, {576, 317}, {556, 196}, {406, 225},
    {354, 300}, {332, 628}, {497, 108}, {367, 81},  {160, 62},  {87, 59},   {34, 139},  {578, 69},
    {493, 248}, {496, 401}, {361, 446}, {593, 561}, {330, 334}, {426, 430}, {393, 469}, {390, 418},
    {330, 354}, {290, 376}, {171, 331}, {187, 292}, {360, 197}, {170, 235}};

// Plate-local places of the fruits to pick.
const Vec2 kPlateFruit[Picnic_View::kFruits + 1] = {
    {0, 0},         {146.5f, 289.83f}, {256.5f, 293.16f}, {438.17f, 309.83f}, {506.5f, 264.83f}, {368.17f, 223.16f},
    {134.83f, 178.16f}, {269.83f, 171.5f}, {418.17f, 124.83f}, {544.83f, 138.16f}, {168.17f, 106.5f}};

const Vec2 kBasketMiddle(202.5f, 307.83f);

// The toys' places on the ground, their scales there, and the carried scales (each toy looks as
// big in the hand as on the ground).
const Vec2 kToyPlace[Picnic_View::kToys + 1] = {{0, 0}, {82, 423}, {376, 407}, {240, 355}, {260, 518}};
const float kToyCarried[Picnic_View::kToys + 1] = {0, 0.47f, 0.65f, 0.8f, 0.65f};

// The puppies: off-screen starts (the walk-in distance back from where they end), z-orders.
const int kWalkInDX[5] = {0, 500, 500, -500, -500};
// Puppy 1 is in front and puppy 4 at the back. The carpet, tray, plate and basket have z-order 2,
// so puppies 1 and 2 stand over them and puppy 4 behind them.
const int kPuppyZ[5] = {0, 4, 3, 2, 1};
constexpr float kPuppyScale = 0.31f;

// The blower in the hand, and its 200x120 pushing strips beside the nozzle.
constexpr float kBlowerScale = 0.45f;
constexpr float kStripWidthRight = 200;
// Ten wider than the right strip because the left one also runs 10 into the blower's box, while
// the right one gets that overlap by starting 10 early.
constexpr float kStripWidthLeft = 210;
constexpr float kStripHeight = 120;
constexpr float kLeafPush = 10;
constexpr float kLeafClearMove = 150;

// How far the tray, the plate, the basket and the carpet panel travel (grown by the edge gap).
constexpr float kTravel = 500;

// The hint pointer's path along the leaves while the blower is held.
const Vec2 kBlowPath[] = {{72, 593}, {524, 517}, {105, 334}, {566, 187}, {72, 593}};

// Used twice: in the level's configuration and in Tool_Done_Particle, which keeps its own pause on
// Cooldown_Node.
constexpr float kPraiseCooldown = 2.0f;

const char* const kSounds[] = {"DogSound_1.mp3", "DogSound_2.mp3", "DogSound_3.mp3", "Tool_Particel_Call.mp3",
                               "Put_Sfx.mp3",    "Object_Throw.mp3", "hair_dryer.mp3", "Strom_Sfx.mp3"};

void Play(const char* file) { AudioPlayer::shared().playEffect(file); }

// The level's fixed settings, handed to the Level_View base by the constructor before any node
// exists. Times are in seconds and the Z fields are z-orders.
Level_Config Picnic_Config() {
    Level_Config c;
    c.direction = 1;
    c.isPrint = true;
    c.loadingHigh = false;
    c.handZ = 10;
    c.panelZ = 10;
    c.carryZ = 2;
    c.preloadDelay = 0.3f;
    c.enterLong = 2.5f;
    c.enterShort = 0.5f;
    c.firstStepLong = 4.0f;
    c.firstStepShort = 3.0f;
    c.flyBackMinimum = 0.2f;
    c.praiseZ = 4;
    c.cooldownSeconds = kPraiseCooldown;
    return c;
}

}  // namespace

// A one-second blink between two greys, used to mark a drop place. It never returns to full white,
// so stopping it leaves the sprite at the grey it had reached.
FiniteTimeAction* Picnic_View::Endless_Tint() {
    return RepeatForever::create(
        Sequence::create(TintTo::create(0.5f, 100, 100, 100), TintTo::create(0.5f, 200, 200, 200), nullptr));
}

// A full pulse takes twice the given seconds, since each of the two scalings lasts that long; the
// Done button's 1.0 gives a two-second cycle between 0.9 and 1.
FiniteTimeAction* Picnic_View::Endless_Pulse(float seconds, float first, float second) {
    return RepeatForever::create(
        Sequence::create(ScaleTo::create(seconds, first), ScaleTo::create(seconds, second), nullptr));
}

Scene* Picnic_View::createScene() { return Create_Level_Scene<Picnic_View>(); }

Picnic_View::Picnic_View() : Level_View(Picnic_Config()) {}

// ---- Building ------------------------------------------------------------------------------------

void Picnic_View::Build_Nodes() {
    // The order of these calls matters: the carpet, toys, tray, plate, basket and panel share
    // z-order 2, so what is added later lies over what was added before. The scenery goes first,
    // as the backdrop.
    Build_Scenery();
    Carpet = Add_Sprite(this, "PV_Carpet_1.png", {325, 388}, Item_Scale, 2);
    Carpet->setVisible(false);
    Carpet->setOpacity(180);
    Build_Puppies();
    for (int k = 1; k <= kToys; ++k) {
        Toy[k] = Add_Sprite(this, Image_Name("PV_Toy_Thumb_%d.png", k), kToyPlace[k], Picnic_View::kToyScale[k], 2);
        // The toys on the ground start as hidden, half-clear ghosts. Touch_Began_Tests shows the
        // ghost of the current toy when its tray copy is picked up, to mark the place to drop it.
        Toy[k]->setVisible(false);
        Toy[k]->setOpacity(180);
    }
    Build_Tray_Plate_Basket();
    Carpet_Panel_Create();
}

void Picnic_View::Build_Scenery() {
    Sky = Add_Sprite(this, "PV_Sky.png", {320, 568});
    Cloud = Add_Drifting_Clouds(this);
    Yellow_Tree = Add_Sprite(this, "PV_Yellow_Tree.png", {0, 649});
    // Anchored at the foot, as the green tree is below, so that the storm's rotation swings the
    // crown and not the trunk's base.
    Yellow_Tree->setAnchorPoint(Vec2(0.5f, 0));
    Grass = Add_Sprite(this, "PV_Grass.png", {360, 662});
    Top_Bg = Add_Sprite(this, "PV_Top_Bg.png", {320, 568});
    Green_Tree = Add_Sprite(this, "PV_Green_Tree.png", {627, 652});
    Green_Tree->setAnchorPoint(Vec2(0.5f, 0));
    // Ten pictures serve the leaves in turn: leaf 10 uses picture 10, leaf 11 picture 1 again and
    // leaf 45 picture 5. The tag is left at its default of -1, which the blower code reads as
    // "still lying"; a cleared leaf gets 1.
    for (int k = 1; k <= kLeaves; ++k) {
        // Above the top edge until the storm brings it down.
        Leaf[k] = Add_Sprite(this, Image_Name("PV_Leaf_%d.png", (k - 1) % 10 + 1),
                             {kLeafTarget[k].x, 1300 + Max_Gap_HEIGHT}, 0.7f);
    }
}

void Picnic_View::Build_Puppies() {
    for (int i = 1; i <= 4; ++i) {
        Puppy[i] = Create_Picnic_Puppy(i);
        Puppy[i]->setScale(kPuppyScale);
        addChild(Puppy[i], kPuppyZ[i]);
        Charcter_Random_Animation(Puppy[i]);
        // Off screen by the walk-in distance, whatever the window's width.
        Puppy[i]->setPosition(kWalkInEnd[i] - Off_Screen(Vec2(static_cast<float>(kWalkInDX[i]), 0)));
    }
}

void Picnic_View::Build_Tray_Plate_Basket() {
    Tray = Add_Sprite(this, "PV_Tray.png", kTrayHome + Off_Screen(Vec2(-kTravel, 0)), Item_Scale, 2);
    const Size tray = Tray->getContentSize();
    const Vec2 trayCentre(tray.width / 2, tray.height / 2);
    // Created without a picture. Step_Script gives it the current toy's thumb when the fruit step
    // ends, before the tray comes back in.
    Tray_Toy = Sprite::create();
    Tray_Toy->setPosition(trayCentre + Vec2(150, -55));
    Tray_Toy->setAnchorPoint(Vec2(0.5f, 0));
    Tray->addChild(Tray_Toy, 2);
    Tray_Tool = Add_Sprite(Tray, "PV_Blower_Thumb.png", trayCentre + Vec2(-35, 70), 1, 2);
    // The anchor is the blower's left end. Blower_Fly_Back depends on this when it mirrors the
    // tool, since a negative X scale flips the picture around the anchor.
    Tray_Tool->setAnchorPoint(Vec2(0, 0.5f));

    Plate = Add_Sprite(this, "PV_Plate_Back.png", Vec2(205, 130) + Off_Screen(Vec2(-kTravel, 0)), Item_Scale, 2);
    Plate->setVisible(false);
    // The fruits are children of the plate, so their boxes are in plate coordinates and must be
    // tested against Plate_Touch, not against the layer position. The front piece is added after
    // them so that it overlaps them.
    for (int i = 1; i <= kFruits; ++i) Plate_Fruit[i] = Add_Sprite(Plate, Image_Name("PV_Fruit_%d.png", i), kPlateFruit[i]);
    const Size plate = Plate->getContentSize();
    Plate_Front = Add_Sprite(Plate, "PV_Plate_Front.png", {plate.width / 2, plate.height / 2});

    Basket = Add_Sprite(this, "PV_Basket_Back.png", Vec2(456, 416) + Off_Screen(Vec2(kTravel, 0)), Item_Scale, 2);
    Basket->setVisible(false);
    for (int i = 1; i <= kFruits; ++i) {
        // The basket's fruits wait hidden, stacked on its middle point. The rim and handle are
        // added afterwards so that they cover the fruits, which then look as if they lie inside.
        Basket_Fruit[i] = Add_Sprite(Basket, Image_Name("PV_Fruit_%d.png", i), kBasketMiddle, 0.8f);
        Basket_Fruit[i]->setVisible(false);
    }
    const Size basket = Basket->getContentSize();
    Basket_Up = Add_Sprite(Basket, "PV_Basket_Up.png", {basket.width / 2, basket.height / 2});
    Basket_Handle = Add_Sprite(Basket, "PV_Basket_Handle.png", kBasketMiddle);
}

void Picnic_View::Carpet_Panel_Create() {
    // Lowered by the height gap so that it sits at the real bottom edge of a tall window. It
    // starts hidden and fully transparent.
    Carpet_Panel = Add_Sprite(this, "PV_Panel.png", {320, 80 - Max_Gap_HEIGHT}, Item_Scale, 2);
    Carpet_Panel->setVisible(false);
    Carpet_Panel->setOpacity(0);
    const float h = Carpet_Panel->getContentSize().height;
    // The icons stand 250 apart, at x 135, 385, 635 and 885, with the Done button to their right
    // at 960.
    for (int i = 1; i <= 4; ++i) {
        Carpet_Icon[i] = Add_Sprite(Carpet_Panel, Image_Name("PV_Carpet_NS_Icon_%d.png", i),
                                    {135.0f + 250.0f * static_cast<float>(i - 1), h / 2 - 300});
    }
    Done_Button = Add_Sprite(Carpet_Panel, "BT_Done.png", {960, 280});
    Done_Button->runAction(Endless_Pulse(1.0f, 0.9f, 1.0f));
}

void Picnic_View::Build_After_Carry() {
    // Needs Carry_Sprite to exist already. As its children, the fan, the top and the particles
    // follow the hand and flip along when Face_Blower mirrors the sprite.
    Blower_Fan = Add_Sprite(Carry_Sprite, "PV_Blower_Fan.png", {194, 111});
    Blower_Fan->setVisible(false);
    // One turn in 0.4 s, running even while the fan is hidden, so After_Pick has only to change
    // its visibility.
    Blower_Fan->runAction(RepeatForever::create(RotateBy::create(0.4f, 360)));
    Blower_Top = Add_Sprite(Carry_Sprite, "PV_Blower_Top.png", {268, 157.5f});
    Blower_Top->setVisible(false);
    Blower_Particle = Add_Particles(Carry_Sprite, "Blower_Particle.plist", {525, 140}, -1, 1, true);
    Build_Hint();
}

void Picnic_View::Build_Hint() {
    Hint_Skeleton = SkeletonNode::createWithFile("Common_Indication.json", "Common_Indication.atlas", 1.0f);
    if (!Hint_Skeleton) {
        // The hints then point nowhere; the play goes on.
        log("picnic: no hint pointer \"Common_Indication\", hints are invisible");
        // An empty skeleton keeps Hint_Skeleton non-null, so the hint methods can use it without
        // testing it.
        Hint_Skeleton = SkeletonNode::createEmpty();
    }
    // Parked far outside the window until Show_Hint gives it a real place.
    Hint_Skeleton->setPosition(100000000, 100000000);
    Hint_Skeleton->setScale(0.25f);
    addChild(Hint_Skeleton, 7);
}

std::vector<std::string> Picnic_View::Scene_Sounds() const { return {std::begin(kSounds), std::end(kSounds)}; }

// Pictures that Build_Nodes does not load but that play swaps in later, named here so that they
// can be loaded ahead. A new picture set during play belongs in this list.
std::vector<std::string> Picnic_View::Scene_Images() const {
    std::vector<std::string> images = {"PV_Blower_Use.png", "PV_Carpet_Use.png", "PV_Carpet_Thumb.png"};
    for (int i = 1; i <= 4; ++i) {
        images.push_back(Image_Name("PV_Carpet_%d.png", i));
        images.push_back(Image_Name("PV_Carpet_Icon_%d.png", i));
        images.push_back(Image_Name("PV_Toy_Use_%d.png", i));
    }
    return images;
}

// The leading :: picks the free function shared with the duel. Without it the name would resolve
// to this method, which would then call itself without end.
void Picnic_View::Hide_Slot(SkeletonNode* puppy) { ::Hide_Slot(puppy); }

void Picnic_View::Charcter_Random_Animation(SkeletonNode* puppy) { ::Charcter_Random_Animation(puppy, Idle_Entry); }

// ---- The storm -----------------------------------------------------------------------------------

void Picnic_View::Enter_Effect() {
    Play("Strom_Sfx.mp3");
    // Builds one back-and-forth swing of 0.18 s, repeated. Each swing undoes itself, so a tree
    // ends at its starting angle; 17 swings last about 3.06 s, and the layer's own 20 shakes last
    // 3.6 s.
    auto shake = [](float first, int times) {
        return Repeat::create(
            Sequence::create(RotateBy::create(0.09f, first), RotateBy::create(0.09f, -first), nullptr), times);
    };
    Green_Tree->runAction(shake(5, 17));
    Yellow_Tree->runAction(shake(-5, 17));
    // While the layer shakes every touch is swallowed (the layer is a gate node).
    runAction(Repeat::create(
        Sequence::create(MoveBy::create(0.09f, Vec2(5, -5)), MoveBy::create(0.09f, Vec2(-5, 5)), nullptr), 20));
    for (int k = 1; k <= kLeaves; ++k) {
        // Dividing by the largest 32-bit value gives 0 to 1, so a leaf waits 0.2 to 2.0 s and then
        // falls for 2 s: the last one is down 4 s after the storm starts at the latest.
        const double u = arc4Random() / 4294967295.0;
        // Random pauses of 3 to 7 whole seconds for the sway, drawn per leaf so that the leaves
        // don't rock in step.
        const float a = static_cast<float>(arc4Random() % 5 + 3);
        const float b = static_cast<float>(arc4Random() % 5 + 3);
        Leaf[k]->runAction(Sequence::create(
            DelayTime::create(static_cast<float>(0.2 + 1.8 * u)),
            Spawn::create(RotateBy::create(2.0f, 720), MoveTo::create(2.0f, kLeafTarget[k]), nullptr),
            RepeatForever::create(Sequence::create(RotateBy::create(0.5f, 7), DelayTime::create(a),
                                                   RotateBy::create(0.5f, -7), DelayTime::create(b), nullptr)),
            nullptr));
    }
}

// ---- The step driver -----------------------------------------------------------------------------

void Picnic_View::Step_Script(int old) {
    // One travel each way, the same lengths used to place the nodes off screen. Moves made with
    // these are relative, so each entry must be matched by one exit or the node drifts from its
    // place.
    const Vec2 left = Off_Screen(Vec2(-kTravel, 0));
    const Vec2 right = Off_Screen(Vec2(kTravel, 0));
    // Negative means that the coming step gets no pointer; the cases below set a delay that lets
    // their panels arrive first.
    float hint = -1;
    switch (old) {
        case Step_Start:
            Tray->runAction(Sequence::create(Sound_Call("PanelIn.mp3"), Show::create(), MoveBy::create(0.5f, right),
                                             nullptr));
            hint = 1.5f;
            break;
        case Step_Blower:
            Play("Tool_Exit.mp3");
            // The tray leaves, changes its load out of sight, and returns. The exit takes 0.5 s
            // and the swap comes 0.3 s later.
            Tray->runAction(Sequence::create(Show::create(), MoveBy::create(0.5f, left), DelayTime::create(0.3f),
                                             CallFunc::create([this] {
                                                 Play("Tool_Exit.mp3");
                                                 // Besides the picture, the swap must undo what the
                                                 // blower left behind: its left-end anchor, its
                                                 // position, and the mirrored X scale that
                                                 // Blower_Fly_Back may have set.
                                                 Tray_Tool->setTexture("PV_Carpet_Thumb.png");
                                                 Tray_Tool->setPosition(640, 110);
                                                 Tray_Tool->setAnchorPoint(Vec2(0.5f, 0));
                                                 Tray_Tool->setScale(1);
                                                 Tray_Tool->setVisible(true);
                                             }),
                                             MoveTo::create(0.5f, kTrayHome), nullptr));
            hint = 2;
            break;
        case Step_Carpet:
            Tray->runAction(Sequence::create(Sound_Call("PanelOut.mp3"), MoveBy::create(0.5f, left), Hide::create(),
                                             nullptr));
            // Half a second after the tray has finished sliding out, so the two don't cross.
            After(1.0f, "Carpet_Panel_Enter", &Picnic_View::Carpet_Panel_Enter);
            hint = 3;
            break;
        case Step_Design:
            Carpet_Panel->runAction(Sequence::create(DelayTime::create(0.2f), Sound_Call("PanelOut.mp3"),
                                                     MoveBy::create(1.0f, Off_Screen(Vec2(0, -kTravel))),
                                                     Hide::create(), nullptr));
            // The plate slides in from 1 to 2 s and the basket from 2 to 3 s, from opposite sides,
            // so the hint at 4 s finds both in place.
            Plate->runAction(Sequence::create(DelayTime::create(1.0f), Sound_Call("PanelIn.mp3"), Show::create(),
                                              Move_By(1.0f, right, Ease::Back_Out), nullptr));
            Basket->runAction(Sequence::create(DelayTime::create(2.0f), Sound_Call("PanelIn.mp3"), Show::create(),
                                               Move_By(1.0f, left, Ease::Back_Out), nullptr));
            hint = 4;
            break;
        case Step_Fruits:
            Plate->runAction(Sequence::create(DelayTime::create(1.0f), Sound_Call("PanelOut.mp3"),
                                              Move_By(1.0f, left, Ease::Back_Out), Hide::create(), nullptr));
            // The basket stays in the scene as decoration: once the plate is out it shrinks to 0.4
            // and moves up and to the right, which clears room for the toys. The tray follows at 3
            // s.
            Basket->runAction(Sequence::create(
                DelayTime::create(2.0f), Sound_Call("PanelIn.mp3"),
                Spawn::create(ScaleTo::create(0.5f, 0.4f), MoveBy::create(0.5f, Vec2(80, 80)), nullptr), nullptr));
            // Advanced before the picture is set, because the tray thumb, the carried picture and
            // the ghost on the ground are all looked up by this number.
            ++Toy_Index;
            Tray_Toy->setTexture(Image_Name("PV_Toy_Thumb_%d.png", Toy_Index));
            Tray->runAction(Sequence::create(DelayTime::create(3.0f), Sound_Call("PanelIn.mp3"), Show::create(),
                                             MoveBy::create(0.5f, right), nullptr));
            hint = 4;
            break;
        case Step_Toys:
            Walk_In();
            After(3.0f, Key_View_Done, &Picnic_View::View_Done);
            break;
        default:
            break;
    }
    if (hint >= 0) After(hint, Key_Tool_Indication, &Level_View::Tool_Indication);
}

// Sends the tray away and starts the puppies' entrance. The walk uses the same Off_Screen distance
// that Build_Puppies subtracted, which is how it ends at kWalkInEnd.
void Picnic_View::Walk_In() {
    Tray->runAction(Sequence::create(Sound_Call("PanelOut.mp3"), MoveBy::create(0.5f, Off_Screen(Vec2(-kTravel, 0))),
                                     Hide::create(), nullptr));
    for (int i = 1; i <= 4; ++i) {
        FiniteTimeAction* bark = nullptr;
        if (i == 1) {
            bark = CallFunc::create([] { AudioPlayer::shared().playEffect(Image_Name("DogSound_%d.mp3", arc4Random() % 3 + 1)); });
        }
        // The idle chain runs on as an action of the puppy beside the walk.
        Puppy[i]->runAction(Sequence::create(
            DelayTime::create(0.3f * static_cast<float>(i)), bark,
            MoveBy::create(0.7f, Off_Screen(Vec2(static_cast<float>(kWalkInDX[i]), 0))), nullptr));
    }
}

// Runs once the toys are done. It clears the panel's icon and buttons, sets off a closing particle
// effect and leaves it 3 s to play before the scene changes.
void Picnic_View::View_Done() {
    if (STN) STN->Icon_Hide();
    Particle(this, {320, 568}, 0.2f, true, 15);
    if (STN) STN->Hide_All_Btn();
    After(3.0f, "Hand_Over", &Picnic_View::Hand_Over);
}

// Fades to the duel over one second. createScene gives an empty scene, not null, when the duel
// cannot be built, so replaceScene still gets a scene.
void Picnic_View::Hand_Over() {
    // The duel ends the level; Selected_Level stays 11 throughout.
    Director::getInstance()->replaceScene(TransitionFade::create(1.0f, Picnic_Food_View::createScene()));
}

// ---- Touches ---------------------------------------------------------------------------------------

bool Picnic_View::onTouchesBegan(Touch* touch, Event* event) {
    // Converts the touch into the space of each panel, since a child's bounding box is given in
    // its parent's coordinates. This must come before the base handler, so that whatever it calls
    // tests this touch and not the previous one.
    const Vec2 world = touch->getLocation();
    Panel_Touch = Carpet_Panel->convertToNodeSpace(world);
    Plate_Touch = Plate->convertToNodeSpace(world);
    Tray_Touch = Tray->convertToNodeSpace(world);
    return Level_View::onTouchesBegan(touch, event);
}

std::vector<Node*> Picnic_View::Gate_Nodes() const {
    // A touch is refused while one of these runs an action, which keeps the player from grabbing
    // something that is sliding. The decorations with endless actions, such as the leaves and the
    // pulsing Done button, are left out because they would block touches for good. The cast is
    // needed because the method is const.
    return {Carry_Sprite, Tray, const_cast<Picnic_View*>(this), Carpet_Panel, Plate};
}

Step_Tool Picnic_View::Current_Tool() {
    // One row per step in which something is dragged; the design step has none because it works by
    // taps. The fruit and toy rows name no picture, as it changes with the number and is passed by
    // Touch_Began_Tests instead. The fruit row also asks a function for its sprite, since ten
    // different ones can be held.
    static const Tool_Row<Picnic_View> rows[] = {
        {.step = Step_Blower,
         .tool = &Picnic_View::Tray_Tool,
         .image = "PV_Blower_Use.png",
         .anchor = {0, 0.5f},
         .scale = kBlowerScale,
         .canPick = &Picnic_View::Tray_Tool_Idle,
         .afterPick = &Picnic_View::Blower_Picked,
         .onMove = &Picnic_View::Blower_Action,
         .onFlyBack = &Picnic_View::Blower_Fly_Back},
        {.step = Step_Carpet,
         .tool = &Picnic_View::Tray_Tool,
         .image = "PV_Carpet_Use.png",
         .anchor = {0.5f, 0.5f},
         .canPick = &Picnic_View::Tray_Tool_Idle,
         .afterPick = &Picnic_View::Carpet_Picked,
         .onRelease = &Picnic_View::Carpet_Action,
         .onFlyBack = &Picnic_View::Carpet_Fly_Back},
        {.step = Step_Fruits,
         .current = &Picnic_View::Held_Fruit_Sprite,
         .anchor = {0.5f, 0.5f},
         .offset = {0, 50},
         .onRelease = &Picnic_View::Palte_Object_To_Basket},
        {.step = Step_Toys,
         .tool = &Picnic_View::Tray_Toy,
         .anchor = {0.5f, 0.5f},
         .offset = {0, 50},
         .onRelease = &Picnic_View::Tray_Toy_To_Floor,
         .onFlyBack = &Picnic_View::Toy_Fly_Back},
    };
    return Row_For_Step(rows);
}

bool Picnic_View::Tray_Tool_Idle() const { return Tray_Tool->getNumberOfRunningActions() == 0; }

// Held_Fruit indexes the plate's fruits from 1, so anything outside 1 to kFruits, such as 0, gives
// null and not a stray array element.
Sprite* Picnic_View::Held_Fruit_Sprite() { return Held_Fruit >= 1 && Held_Fruit <= kFruits ? Plate_Fruit[Held_Fruit] : nullptr; }

void Picnic_View::Touch_Began_Tests() {
    switch (Step_CNT) {
        case Step_Design:
            Carpet_Thumb_Click();
            break;
        case Step_Fruits:
            for (int i = 1; i <= kFruits; ++i) {
                Sprite* fruit = Plate_Fruit[i];
                // A hidden fruit has already left the plate, and one with a running action is
                // still moving, so neither can be picked.
                if (!fruit->getBoundingBox().containsPoint(Plate_Touch) || fruit->getNumberOfRunningActions() > 0 ||
                    !fruit->isVisible())
                    continue;
                // Set before the pick starts, so that Held_Fruit_Sprite already returns this fruit
                // during that call. The break below then keeps an overlapping fruit from being
                // picked by the same touch.
                Held_Fruit = i;
                Click_Common_Action(fruit, Image_Name("PV_Fruit_%d.png", i), Touch_Pos + Vec2(0, 50));
                break;
            }
            break;
        case Step_Toys:
            if (Tray_Toy->getBoundingBox().containsPoint(Tray_Touch) && Tray_Toy->getNumberOfRunningActions() == 0 &&
                Tray_Toy->isVisible()) {
                Click_Common_Action(Tray_Toy, Image_Name("PV_Toy_Use_%d.png", Toy_Index), Touch_Pos + Vec2(0, 50));
                // Shows the blinking ghost of the same number as the picked toy, which tells the
                // player where it goes.
                Toy[Toy_Index]->setVisible(true);
                Toy[Toy_Index]->runAction(Endless_Tint());
            }
            break;
        default:
            break;
    }
}

// The carried sprite is shared, so the fan and top are first hidden for whatever was picked and
// shown again only in the blower step. The clamp keeps the scale lookup inside the table. A blower
// picked up again after the turn must face left at once, unless that side is already empty.
void Picnic_View::After_Pick() {
    Blower_Fan->setVisible(false);
    Blower_Top->setVisible(false);
    if (Step_CNT == Step_Toys) Carry_Sprite->setScale(kToyCarried[std::clamp(Toy_Index, 1, kToys)]);
    if (Step_CNT != Step_Blower) return;
    Blower_Fan->setVisible(true);
    Blower_Top->setVisible(true);
    Face_Blower(Leaf_Count >= kTurnCount);
    Keep_Blower_Useful();
}

// ---- Step 0: the blower --------------------------------------------------------------------------

void Picnic_View::Blower_Picked() {
    // A tremble of 7 units to and fro, five times a second, that makes the blower look switched
    // on.
    Carry_Sprite->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(0.1f, Vec2(7, 0)), MoveBy::create(0.1f, Vec2(-7, 0)), nullptr)));
    if (Blower_Particle) Blower_Particle->resetSystem();
    // The looping sound doesn't end by itself, so its id is kept for stopping it later.
    Loop_Sound_ID = AudioPlayer::shared().playEffect("hair_dryer.mp3", true);
    // Clears the tray out of the way while leaves are blown; Blower_Fly_Back puts it back.
    Tray->runAction(MoveBy::create(0.5f, Off_Screen(Vec2(-kTravel, 0))));
}

void Picnic_View::Face_Blower(bool left) {
    blowerLeft_ = left;
    // Only X changes sign, so the size stays the same while the sprite and its attached parts are
    // mirrored.
    Carry_Sprite->setScaleX(left ? -kBlowerScale : kBlowerScale);
}

bool Picnic_View::Leaf_Lies_Where(bool rightOfSplit) const {
    for (int k = 1; k <= kLeaves; ++k) {
        // Cleared leaves are still in the array while they fade, so the tag and not the position
        // tells whether one counts.
        if (Leaf[k]->getTag() != -1) continue;
        if ((Leaf[k]->getPositionX() >= kLeafSplitX) == rightOfSplit) return true;
    }
    return false;
}

void Picnic_View::Keep_Blower_Useful() {
    // The blower pushes only leaves on the side it faces, so with none left there it would be
    // stuck; it then turns to the other side. The else limits this to one turn per call.
    if (blowerLeft_ && !Leaf_Lies_Where(false)) {
        Face_Blower(false);
    } else if (!blowerLeft_ && !Leaf_Lies_Where(true)) {
        Face_Blower(true);
    }
}

void Picnic_View::Clear_Leaf(Sprite* leaf, float dx) {
    // Stops the sway and any push still under way, so that they don't mix with the exit. Setting
    // the tag at once keeps the next move from counting this leaf again during its half second of
    // flight.
    leaf->stopAllActions();
    leaf->setTag(1);
    leaf->runAction(Spawn::create(MoveBy::create(0.5f, Vec2(dx, 0)), FadeOut::create(0.2f), nullptr));
    // Tested right after the increase, so the halfway praise comes exactly once, on the leaf that
    // reaches kTurnCount.
    if (++Leaf_Count == kTurnCount) Appriciation();
}

void Picnic_View::Blower_Action() {
    // A count above kLeaves marks the step as finished, so moves that still arrive before the
    // blower flies home do nothing.
    if (Leaf_Count > kLeaves) return;
    const Rect box = Carried_Box();
    // The strips are centred on the height of the carried sprite's box. For a box from x 200 to
    // 400, the right strip covers 390 to 590 and the left one 0 to 210.
    const Rect rightStrip(box.getMaxX() - 10, box.getMidY() - kStripHeight / 2, kStripWidthRight, kStripHeight);
    const Rect leftStrip(box.getMinX() - kStripWidthRight, box.getMidY() - kStripHeight / 2, kStripWidthLeft,
                         kStripHeight);
    for (int k = 1; k <= kLeaves; ++k) {
        Sprite* leaf = Leaf[k];
        const Rect leafBox = leaf->getBoundingBox();
        const bool hit = blowerLeft_ ? leftStrip.intersectsRect(leafBox) : rightStrip.intersectsRect(leafBox);
        if (!hit || leaf->getTag() != -1) continue;
        Hint_Skeleton->setVisible(false);
        const float x = leaf->getPositionX();
        // A leaf is pushed only outward, away from the split line, so blowing can't carry it
        // across to the other half. One on the wrong side is not pushed, though it is still
        // cleared if it lies beyond an edge.
        const bool pushes = blowerLeft_ ? x < kLeafSplitX : x >= kLeafSplitX;
        if (pushes) {
            // A small step of 10 for each move that hits the leaf, so it takes several moves to
            // bring one to the edge. The push takes 0.05 s, so the edge tests below use the
            // position from before it.
            leaf->runAction(Spawn::create(MoveBy::create(0.05f, Vec2(blowerLeft_ ? -kLeafPush : kLeafPush, 0)),
                                          RotateBy::create(0.05f, 180), nullptr));
        }
        if (x >= kRightEdgeX) {
            Clear_Leaf(leaf, kLeafClearMove);
        } else if (x <= kLeftEdgeX) {
            Clear_Leaf(leaf, -kLeafClearMove);
        }
    }
    // Turns to the left half at the halfway count. Keep_Blower_Useful runs after it, and turns the
    // blower back if no leaf lies there.
    if (Leaf_Count == kTurnCount) Face_Blower(true);
    Keep_Blower_Useful();
    if (Leaf_Count == kLeaves) {
        // One past the total, 46 for 45 leaves, so that the finish below runs once even if the
        // finger keeps moving.
        Leaf_Count = kLeaves + 1;
        Hide_Hints();
        Reset_Began();
        Tool_Done_Particle(0.2f, {320, 568});
        // The blower goes home at 0.5 s and the next step begins at 1 s; Step_Script then finds
        // the tray at home before it slides it out.
        After(0.5f, "Blower_Home", [this] { Tool_End(); });
        // Until the next step the blower, home again, cannot be picked.
        Next_Step(1.0f);
    }
}

void Picnic_View::Blower_Fly_Back() {
    if (Blower_Particle) Blower_Particle->stopSystem();
    if (Leaf_Count >= kTurnCount) {
        const Size tray = Tray->getContentSize();
        // Mirrored around its left-end anchor, the blower now extends to the left of its position,
        // so the position moves from 35 left of the tray's centre to 370 right of it.
        Tray_Tool->setScaleX(-1);
        Tray_Tool->setPosition(Vec2(tray.width / 2, tray.height / 2) + Vec2(370, 70));
    }
    // If the blower is dropped within half a second, the tray is still sliding out; without the
    // stop that move would go on and carry it away from home again.
    Tray->stopAllActions();
    Tray->setPosition(kTrayHome);
}

// ---- Hints ---------------------------------------------------------------------------------------

void Picnic_View::Hide_Hints() {
    Hide_Hand_Pieces();
    // Ends the path that Tap_Indication may have started; otherwise the pointer would wander off
    // from the next place it is shown at.
    Hint_Skeleton->stopAllActions();
    Hint_Skeleton->setVisible(false);
}

// Leaves running actions alone, which lets Tap_Indication start the pointer's path first and then
// show it. The other callers rely on Hide_Hints having stopped them.
void Picnic_View::Show_Hint(Vec2 at, const char* animation) {
    Hint_Skeleton->setPosition(at);
    Hint_Skeleton->setVisible(true);
    Hint_Skeleton->setAnimation(0, animation, true);
}

void Picnic_View::Tool_Indication() {
    Hide_Hints();
    switch (Step_CNT) {
        case Step_Blower:
            // Two leaves before the blower turns the hint already points the other way.
            Show_Hint(Layer_Position(Tray_Tool) + (Leaf_Count >= 27 ? Vec2(-70, 50) : Vec2(50, 50)), "Animation_2");
            break;
        case Step_Carpet:
            Show_Hint(Layer_Position(Tray_Tool) + Vec2(50, 50), "Animation_2");
            break;
        case Step_Design:
            Show_Hint(Layer_Position(Carpet_Icon[2]), "Animation_2");
            break;
        case Step_Fruits:
            if (Sprite* fruit = First_Where(Plate_Fruit, [](Sprite* f) { return f->isVisible(); }))
                Show_Hint(Layer_Position(fruit), "Animation_2");
            break;
        case Step_Toys:
            Show_Hint(Layer_Position(Tray_Toy) + Vec2(0, 70), "Animation_2");
            break;
        default:
            break;
    }
}

// Hints at what to do with the thing in hand, where Tool_Indication points at what to pick up. The
// carpet and toy steps show nothing here.
void Picnic_View::Tap_Indication() {
    Hide_Hints();
    if (Step_CNT == Step_Blower) {
        Hint_Skeleton->setPosition(kBlowPath[0]);
        std::vector<FiniteTimeAction*> path;
        // Starts at the second point because the pointer is already on the first. The last point
        // repeats the first, so the four legs of 2 s form an 8 s loop without a jump.
        for (size_t i = 1; i < std::size(kBlowPath); ++i) path.push_back(MoveTo::create(2.0f, kBlowPath[i]));
        Hint_Skeleton->runAction(RepeatForever::create(Sequence::createWithVector(path)));
        Show_Hint(kBlowPath[0], "Animation_4");
    } else if (Step_CNT == Step_Fruits) {
        Show_Hint(Basket->getPosition(), "Animation_2");
    }
}

// ---- Praise ----------------------------------------------------------------------------------------

void Picnic_View::Tool_Done_Particle(float delay, Vec2 at) {
    ParticleSystem* burst = Add_Particles(this, "Complete_Shine_Particle.plist", at, 4, 1, true);
    // Without its particle file there is no node to run the sequence on, so the sound and the
    // praise are dropped too.
    if (!burst) return;
    burst->runAction(Sequence::create(
        DelayTime::create(delay), CallFunc::create([burst] {
            burst->resetSystem();
            Play("Tool_Particel_Call.mp3");
        }),
        DelayTime::create(0.3f), CallFunc::create([this] {
            // The node serves as a clock: while its delay is running, a further success still gets
            // its burst and sound but no praise, so the praises don't pile up.
            if (Cooldown_Node->getNumberOfRunningActions() > 0) return;
            // Single fruits get no praise, only the tenth.
            if (!(Step_CNT == Step_Fruits && Fruit_Count != kFruits)) Appriciation();
            Cooldown_Node->runAction(DelayTime::create(kPraiseCooldown));
        }),
        nullptr));
}
