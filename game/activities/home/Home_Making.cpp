/*
 * Builds the yard scene, parks its tools hidden beyond the screen edges and leads the level from
 * step to step by sliding them in and out. A touch is answered through the row for the current
 * step in Tool_Table or, for trash and thumbs, by number in Touch_Began_Tests; the row names the
 * member functions that judge a move or a release. After a finished step, Step_Script brings on
 * the next tool and schedules Tool_Indication, which unlocks input and points at what to pick.
 * Progress lives largely in sprite tags (-1 still to do, 1 done) and in the opacity of the thumbs,
 * so the use tests and the hints read the same state.
 */
#include "game/activities/home/Home_Making.h"

#include <cstdint>
#include <cstdio>

#include "engine/action.h"
#include "engine/audio.h"
#include "engine/particle.h"
#include "engine/progress.h"
#include "engine/skeleton/skeleton_node.h"
#include "engine/sprite.h"
#include "game/panel/Effect_Helpers.h"
#include "game/panel/Hand_Indication.h"
#include "game/panel/Setting_Panel.h"
#include "game/shell/GameState.h"
#include "game/shell/PuppySkeleton.h"
#include "game/shell/PuppySlots.h"

using namespace snug;

namespace {

// A repeat count of -1 read unsigned: as good as endless.
constexpr uint32_t kEndless = 0xFFFFFFFFu;

// The z-orders stack the carried sprite (12), hand (13), panel (14) and praise (15) above the
// yard, whose parts end at 8 and whose puppy and bowl front stand at 10.
Level_Config Home_Config() {
    Level_Config c;
    c.direction = 1;
    c.isPrint = true;
    c.loadingHigh = false;
    c.handZ = 13;
    c.panelZ = 14;
    c.carryZ = 12;
    c.preloadDelay = 1.0f;
    c.enterLong = 0.5f;
    c.enterShort = 0.5f;
    c.firstStepLong = 3.0f;
    c.firstStepShort = 2.0f;
    c.hasProgress = true;
    c.praiseZ = 15;
    // The carried sprite leaves to the left; the done tool and the next one move 1000 units, not
    // eased. The directions of the two tools are set per step (Step_Tool_Change).
    c.toolChange.carry = {0.3f, {-1200, 0}, 0.7f, Ease::None, true, false, false};
    // The delays chain the three slides: the done tool starts at 0.5 s and needs 0.7 s, so it is
    // gone at 1.2 s, just when the next one sets off. That one arrives at 1.9 s, and the arrow
    // follows at 2.2 s. A longer slide needs a later reArm, or the arrow points at a tool still
    // moving.
    c.toolChange.out = {0.5f, {1000, 0}, 0.7f, Ease::None, false, false, true};
    c.toolChange.in = {1.2f, {-1000, 0}, 0.7f, Ease::None, true, true, false};
    c.toolChange.panel = false;
    c.toolChange.reArm = 2.2f;
    return c;
}

// ---- Node tables (design units, layer space) ----------------------------------------------------

const Vec2 kFloor_Dirt[] = {{429.23f, 556.08f}, {214.09f, 523.72f}, {418.99f, 412.16f}};
// The tables count from 0 and the sprite arrays from 1, so row i - 1 places sprite i and also
// belongs to the image numbered i.
const Vec2 kSmall_Trash[] = {{434.35f, 573.96f}, {424.11f, 147.32f}, {290.13f, 507.54f}, {465.07f, 335.52f},
                             {565.76f, 232.48f}, {81.92f, 493.06f},  {591.36f, 459.85f}, {181.76f, 580.77f}};
const Vec2 kLeaves[] = {{201.39f, 469.21f}, {290.13f, 328.71f}, {351.57f, 238.44f}, {409.6f, 430.04f},
                        {317.44f, 564.59f}, {312.32f, 434.3f},  {407.89f, 377.24f}, {448, 504.13f},
                        {104.11f, 425.78f}, {201.39f, 359.36f}, {486.4f, 433.45f},  {124.59f, 540.75f}};

// A furnishing part's resting place and its final z-order; the place is also the centre of the
// drop test when the sprite keeps a centred anchor.
struct Part_Row {
    Vec2 at;
    int z;
};
// Row k - 1 is part k, and parts are offered in this order. Rows 21 and 22 repeat the positions
// that Build_Nodes gives Bowl_Up and Flower_Target, so moving one of these parts means moving its
// partner too.
const Part_Row kParts[] = {
    {{125.44f, 602.91f}, 2}, {{512.85f, 602.91f}, 2}, {{84.63f, 476.03f}, 2},  {{553.81f, 476.03f}, 2},
    {{104.96f, 768.97f}, 2}, {{535.04f, 771.52f}, 2}, {{320, 832.84f}, 1},     {{321.71f, 703.4f}, 2},
    {{482.99f, 488.8f}, 4},  {{158.57f, 487.1f}, 4},  {{335.36f, 866.05f}, 5}, {{317.44f, 570.55f}, 1},
    {{327.68f, 659.97f}, 6}, {{323.41f, 327}, 2},     {{314.03f, 509.24f}, 3}, {{326.83f, 734.05f}, 7},
    {{194.56f, 874.56f}, 7}, {{512, 798.77f}, 7},     {{331.09f, 338.92f}, 2}, {{557.23f, 149.02f}, 8},
    {{311.09f, 291.95f}, 8}, {{115.2f, 358.51f}, 8},
};
// The parts' own z-orders are set after they are all built, in this order: of two parts that end
// on the same z, the one set later draws over the other.
const int kPart_Z_Order[] = {7, 12, 19, 15, 9, 10, 11, 13, 16, 17, 18, 20, 21, 22};

// The walk in Puppy_Walk_In is a relative move of -1000, so the puppy ends at x 360; a change here
// shifts where it stands for the meals.
const Vec2 kPuppy_Start(1360, 270);
constexpr float kPuppy_Scale = 0.56f;

// The tool hints: the arrow over the tool to pick.
struct Tool_Hint {
    // Compared with Step_CNT; a step that has no row in the table gets no arrow from it.
    int step;
    // A pointer to member rather than a sprite, so the table can be constant and the arrow follows
    // wherever the sprite stands when the hint is shown.
    Sprite* Home_Making::*node;
    Vec2 offset;
    float rotation;
    bool sway;
};
// The pan has two rows because the same sprite is picked twice, first empty and then full. Trash
// and furnishing have none: their target changes with progress, so Tool_Indication searches for
// it.
const Tool_Hint kTool_Hints[] = {
    {Home_Making::Step_Rake, &Home_Making::Leaf_Tool, {60, 0}, -90, true},
    {Home_Making::Step_Pan, &Home_Making::Leaf_Pan, {0, 90}, 180, false},
    {Home_Making::Step_Empty_Pan, &Home_Making::Leaf_Pan, {0, 90}, 180, false},
    {Home_Making::Step_Mop, &Home_Making::Mob_Tool, {60, 10}, -90, true},
    {Home_Making::Step_Water, &Home_Making::Flower_Jug, {50, 160}, 180, false},
    {Home_Making::Step_Food, &Home_Making::Food_Tool, {-5, 150}, 180, false},
    {Home_Making::Step_Drink, &Home_Making::Food_Water, {-5, 150}, 180, false},
};

// The drop hints at fixed targets.
const Tool_Hint kDrop_Hints[] = {
    {Home_Making::Step_Trash, &Home_Making::Trash_Back, {0, 160}, 180, false},
    {Home_Making::Step_Empty_Pan, &Home_Making::Trash_Back, {0, 160}, 180, false},
    {Home_Making::Step_Water, &Home_Making::Flower_Target, {90, 10}, -90, true},
    {Home_Making::Step_Food, &Home_Making::Bowl_Up, {0, 250}, 180, false},
    {Home_Making::Step_Drink, &Home_Making::Bowl_Up, {0, 250}, 180, false},
};

}  // namespace

// Spans x 20 to 250 and y 200 to 300, round the place where the bin stands after sliding from x
// -870 to 130. It does not follow the bin sprite, so a new bin position needs new rectangles.
const Rect Home_Making::Trash_Mouth(20, 200, 230, 100);
const Rect Home_Making::Pan_Mouth(20, 230, 200, 70);
// Lies about 150 units above the centre of the bowl at (311, 292): the food and the water count
// when they are held over the bowl, ready to pour.
const Rect Home_Making::Bowl_Rect(260, 445, 50, 50);

// One row per step with a tool: how it is held and its use tests. The trash and the thumbs are
// picked by number in Touch_Began_Tests; they ride 30 units above the finger.
constexpr Vec2 kCentre{0.5f, 0.5f};
// Rake, mop and jug work while they move (onMove); the other rows are judged when the finger lifts
// (onRelease). Rows with .current instead of .tool ask a function for the sprite, since the piece
// differs from pick to pick.
std::span<const Tool_Row<Home_Making>> Home_Making::Tool_Table() {
    // Static, so the span handed out still points at live rows after the return.
    static const Tool_Row<Home_Making> rows[] = {
        {.step = Step_Trash, .current = &Home_Making::Picked_Trash, .anchor = kCentre, .scale = 1.0f,
         .offset = {0, 30}, .onRelease = &Home_Making::Dustbin_Action},
        {.step = Step_Rake, .tool = &Home_Making::Leaf_Tool, .image = "HM_LeafTool.png", .anchor = {0.7f, 0.7f},
         .fresh = false, .afterPick = &Home_Making::Wobble, .onMove = &Home_Making::LeafTool_Action},
        {.step = Step_Pan, .tool = &Home_Making::Leaf_Pan, .image = "HM_LeafPan.png", .anchor = {0.88f, 0.8f},
         .fresh = false, .onRelease = &Home_Making::Leaf_Put},
        {.step = Step_Empty_Pan, .tool = &Home_Making::Leaf_Pan, .image = "HM_LeafPan2.png", .anchor = {0.88f, 0.8f},
         .fresh = false, .onRelease = &Home_Making::Leaf_Put_Dustbin},
        {.step = Step_Mop, .tool = &Home_Making::Mob_Tool, .image = "HM_Mob_1.png", .anchor = {0.25f, 0.65f},
         .fresh = false, .progress = true, .afterPick = &Home_Making::Start_Mop, .onMove = &Home_Making::Mob_Action,
         .onFlyBack = &Home_Making::Stop_Dust},
        {.step = Step_Furnish, .current = &Home_Making::Offered_Thumb, .anchor = kCentre, .offset = {0, 30},
         .onRelease = &Home_Making::Home_Set_Action, .onFlyBack = &Home_Making::Hide_Unplaced_Parts},
        {.step = Step_Water, .tool = &Home_Making::Flower_Jug, .image = "HM_FlowerJug.png", .anchor = {0.65f, 0.85f},
         .fresh = false, .progress = true, .onMove = &Home_Making::Flower_Jug_Action,
         .onFlyBack = &Home_Making::Stop_Jug_Water},
        {.step = Step_Food, .tool = &Home_Making::Food_Tool, .image = "HM_FoodTool2.png", .anchor = kCentre,
         .fresh = false, .onPick = &Home_Making::Show_Bowl, .onRelease = &Home_Making::FoodTool_Action},
        {.step = Step_Drink, .tool = &Home_Making::Food_Water, .image = "HM_Food_Water.png", .anchor = kCentre,
         .fresh = false, .onRelease = &Home_Making::FoodWater_Action},
    };
    return rows;
}

Step_Tool Home_Making::Current_Tool() { return Row_For_Step(Tool_Table()); }

Scene* Home_Making::createScene() { return Scene_With_Layer(create(), "Home_Making"); }

Home_Making* Home_Making::create() { return createNode<Home_Making>(); }

Home_Making::Home_Making() : Level_View(Home_Config()) {}

bool Home_Making::init() {
    Current_Part = 1;
    return Level_View::init();
}

std::vector<std::string> Home_Making::Scene_Sounds() const {
    return {"Trash_Object.mp3", "Mask.mp3", "DogSound_2.mp3", "add_powder.mp3", "DropItem.mp3", "WaterClean.mp3"};
}

// The carried images and frames that no node shows at the start.
std::vector<std::string> Home_Making::Scene_Images() const {
    std::vector<std::string> images = {"HM_LeafPan2.png", "HM_Mob_2.png", "HM_FoodTool2.png"};
    // The two patterns differ by one underscore: HM_FoodWater_n is the water in the bowl,
    // HM_Food_Water_n the tool that pours it. The first list starts at 2 because Bowl_Water
    // already shows image 1.
    for (int n = 2; n <= 6; ++n) images.push_back(Image_Name("HM_FoodWater_%d.png", n));
    for (int n = 1; n <= 7; ++n) images.push_back(Image_Name("HM_Food_Water_%d.png", n));
    return images;
}

// Side 1 is the left, any other value the right. A slide of 1000 units inwards brings the panels
// to x 200 - Max_Gap_WIDTH or 440 + Max_Gap_WIDTH.
Vec2 Home_Making::Panel_Start(int side) {
    return side == 1 ? Vec2(-800 - Max_Gap_WIDTH, 120) : Vec2(1440 + Max_Gap_WIDTH, 120);
}

// 100 units further in than the panel of that side and 40 higher. Panel and thumb slide by the
// same distance, so this offset is what keeps the thumb in place on its panel.
Vec2 Home_Making::Thumb_Start(int side) {
    return side == 1 ? Vec2(-700 - Max_Gap_WIDTH, 160) : Vec2(1340 + Max_Gap_WIDTH, 160);
}

// ---- Construction ------------------------------------------------------------------------------

void Home_Making::Build_Nodes() {
    Background = Add_Sprite(this, "BG_HomeMaking.png", {320, 568});
    // The tool sounds cool down on the background's running delay.
    Cooldown_Node = Background;
    Build_Sky_Clouds(this, Cloud);
    Tree = Add_Sprite(this, "HM_Tree.png", {700, 630});
    // The anchor is at the foot of the picture, so the endless sway turns the crown and leaves the
    // base standing.
    Tree->setAnchorPoint(Vec2(0.8f, 0));

    // One loop fills three arrays of 3, 8 and 12 sprites. They share a z-order, so the order of
    // adding decides what covers what: leaf 1 lies under dirt 2, for instance.
    for (int i = 1; i <= 12; ++i) {
        if (i <= 3) {
            Floor_Dirt[i] = Add_Sprite(this, Image_Name("HM_FloorDirt_%d.png", i), kFloor_Dirt[i - 1], Item_Scale);
            Floor_Dirt[i]->setTag(-1);
        }
        if (i <= 8) Small_Trash[i] = Add_Sprite(this, Image_Name("HM_STrash_%d.png", i), kSmall_Trash[i - 1], 0.8f);
        Leaf[i] = Add_Sprite(this, Image_Name("HM_Leaf_%d.png", i), kLeaves[i - 1], Item_Scale);
        // A leaf's tag goes from -1 (lying about) to 1 (raked); leaf 1 alone goes on to 2 when the
        // pile is swept up.
        Leaf[i]->setTag(-1);
    }

    Trash_Back = Add_Sprite(this, "HM_TrashBack.png", {-870, 155}, Item_Scale);
    Trash_Back->setVisible(false);
    for (int i = 1; i <= 8; ++i) {
        // The pieces are children of the bin: they travel with it, and their position is in the
        // bin's own space. Their tag, not that of the small trash, records what has been thrown
        // in.
        Bin_Trash[i] = Add_Sprite(Trash_Back, Image_Name("HM_Trash_%d.png", i), {210, 480});
        Bin_Trash[i]->setTag(-1);
        Bin_Trash[i]->setVisible(false);
    }
    const Size& bin = Trash_Back->getContentSize();
    // Added after the pieces so that it draws over them and they seem to drop behind the bin's
    // front wall.
    Trash_Front = Add_Sprite(Trash_Back, "HM_TrashFront.png", {bin.width / 2, bin.height / 2});

    Mob_Tool = Add_Sprite(this, "HM_Mob_1.png", {-930 - Max_Gap_WIDTH, 270}, Item_Scale, 2);
    // The same grip as in the mop's row of Tool_Table. A sprite is placed by its anchor, so the
    // standing and the carried picture line up only while both values agree; this holds for the
    // rake and the pan as well.
    Mob_Tool->setAnchorPoint(Vec2(0.25f, 0.65f));
    Mob_Tool->setTag(-1);
    Mob_Tool->setVisible(false);
    Leaf_Tool = Add_Sprite(this, "HM_LeafTool.png", {1575 + Max_Gap_WIDTH, 270}, Item_Scale, 2);
    Leaf_Tool->setAnchorPoint(Vec2(0.7f, 0.7f));
    Leaf_Tool->setVisible(false);
    Leaf_Pan = Add_Sprite(this, "HM_LeafPan.png", {1560 + Max_Gap_WIDTH, 130}, Item_Scale, 2);
    Leaf_Pan->setAnchorPoint(Vec2(0.88f, 0.8f));
    Leaf_Pan->setVisible(false);

    // The panels share z 12 with the thumbs built further down, and being added first they stay
    // behind them.
    Hand_Panel_Left = Add_Sprite(this, "HM_Hand_Panel.png", Panel_Start(1), Item_Scale, 12);
    Hand_Panel_Left->setVisible(false);
    Hand_Panel_Right = Add_Sprite(this, "HM_Hand_Panel.png", Panel_Start(2), Item_Scale, 12);
    Hand_Panel_Right->setFlippedX(true);
    Hand_Panel_Right->setVisible(false);

    // The food pieces start all but invisible: Item_Scale - 0.6 in double precision.
    const float food_scale = static_cast<float>(static_cast<double>(Item_Scale) - 0.6);
    for (int k = 1; k <= Part_Count; ++k) {
        // Each thumb waits on the left. Offer_Next_Part moves it to the drawn side before sliding
        // it, but the first thumb and the puppy's thumb slide from here without being placed
        // again.
        Part_Thumb[k] = Add_Sprite(this, Image_Name("HM_Thumb_%d.png", k), Thumb_Start(1), Item_Scale, 12);
        Part_Thumb[k]->setTag(k);
        Part_Thumb[k]->setVisible(false);
        // The part already stands, hidden, at its final place. Placing it merely shows it and sets
        // its tag to 1, and the hint pulses this same sprite.
        Set_Part[k] = Add_Sprite(this, Image_Name("HM_SetPart_%d.png", k), kParts[k - 1].at, Item_Scale, 2);
        Set_Part[k]->setTag(-1);
        Set_Part[k]->setVisible(false);
        if (k <= 8) {
            // The pieces start above the bowl, at y 463, and fall to between 313 and 338 in
            // FoodTool_Action.
            Food_Piece[k] = Add_Sprite(this, "HM_Foods.png", {307.2f, 462.71f}, food_scale, 9);
            Food_Piece[k]->setVisible(false);
        }
    }
    // Parts 1 to 6, 8 and 14 are not listed, as they keep the 2 they were built with. Part 19 also
    // has 2 but is listed: setting it again puts it over those eight.
    for (int k : kPart_Z_Order) Set_Part[k]->setLocalZOrder(kParts[k - 1].z);

    Build_Puppy();

    Flower_Target = Add_Sprite(this, "HM_SetPart_22.png", {115.2f, 358.51f}, Item_Scale, -10);
    Flower_Target->setTag(-1);
    // At 10 it covers the food and the water at 9, which in turn cover part 21 at 8, so the meal
    // appears to lie inside the bowl.
    Bowl_Up = Add_Sprite(this, "HM_Bowl_Up.png", {311.09f, 291.95f}, Item_Scale, 10);
    Bowl_Up->setVisible(false);
    Flower_Jug = Add_Sprite(this, "HM_FlowerJug.png", {-825 - Max_Gap_WIDTH, 125}, Item_Scale, 12);
    Flower_Jug->setTag(-1);
    Flower_Jug->setVisible(false);
    Food_Tool = Add_Sprite(this, "HM_FoodTool.png", {-825 - Max_Gap_WIDTH, 100}, Item_Scale, 12);
    Food_Tool->setTag(-1);
    Food_Tool->setVisible(false);
    Bowl_Water = Add_Sprite(this, "HM_FoodWater_1.png", {311.47f, 310.28f}, Item_Scale, 9);
    Bowl_Water->setVisible(false);
    Food_Water = Add_Sprite(this, "HM_Food_Water.png", {-825 - Max_Gap_WIDTH, 110}, Item_Scale, 12);
    Food_Water->setTag(-1);
    Food_Water->setVisible(false);
}

// A puppy whose data did not load is the shell's empty node: it walks, changes z and "drinks"
// harmlessly and draws nothing.
void Home_Making::Build_Puppy() {
    Current_Puppy();
    Puppy_Skeleton = Create_Puppy_Skeleton();
    Puppy_Skeleton->setPosition(kPuppy_Start);
    Puppy_Skeleton->setScale(kPuppy_Scale);
    // At 10 the puppy passes in front of the furniture on its way in; at the end of the walk it
    // drops to 3, behind the parts with a higher z.
    addChild(Puppy_Skeleton, 10);
    Enter_All_Slot_Maintain();
    Puppy_Skeleton->setAnimation(0, "Idle", true);
    Puppy_Skeleton->setVisible(false);
}

// The leading :: is needed: without it the name would find this member, which takes no arguments,
// and not the free function.
void Home_Making::Enter_All_Slot_Maintain() { ::Enter_All_Slot_Maintain(Puppy_Skeleton, Puppy_Optional_Slots()); }

void Home_Making::Build_After_Carry() {
    // The carried sprite waits bottom-centred; every pick sets the step's own grip.
    Carry_Sprite->setAnchorPoint(Vec2(0.5f, 0));
    // Both emitters are children of the carried sprite, so they move and turn with it. A pointer
    // may be null, so every use in this class tests it first.
    Mob_Dust = Add_Particles(Carry_Sprite, "MOB_DUST_Particle.plist", {140, 40}, -1, 1.0f, true);
    if (Mob_Dust) Mob_Dust->setScale(0.7f, 1.0f);
    Jug_Water = Add_Particles(Carry_Sprite, "WaterJug_Particle.plist", {61, 315}, 1, 1.0f, true);
}

// ---- Opening scenery ---------------------------------------------------------------------------

void Home_Making::Enter_Effect() {
    Tree->runAction(RepeatForever::create(
        Sequence::create(RotateTo::create(2, -1), RotateTo::create(2, 1), nullptr)));
    // Cloud_First_Run is shared by this entrance and the three runs below, so the entrance comes
    // before them.
    Sky_Clouds_In(Cloud, Cloud_First_Run);
    Cloud1_Run();
    Cloud2_Run();
    Cloud3_Run();
}

// Each run hands itself over as the callback, so a cloud can set off again on its own, without
// waiting for the other two.
void Home_Making::Cloud1_Run() { Sky_Cloud_Run(Cloud, Cloud_First_Run, 1, [this] { Cloud1_Run(); }); }
void Home_Making::Cloud2_Run() { Sky_Cloud_Run(Cloud, Cloud_First_Run, 2, [this] { Cloud2_Run(); }); }
void Home_Making::Cloud3_Run() { Sky_Cloud_Run(Cloud, Cloud_First_Run, 3, [this] { Cloud3_Run(); }); }

// ---- Step driver -------------------------------------------------------------------------------

void Home_Making::Step_Script(int old) {
    // A tool slides in after 1 s, with "Tool_Exit.mp3", not eased.
    auto slide_in = [](Sprite* tool, float dx) { Slide_Node(tool, {1, {dx, 0}, 0.7f, Ease::None, true, true}); };
    // `old` is the step just left. Step_CNT already holds the new one, which Step_Tool_Change
    // relies on when Commom_Tool_Done is called from here.
    switch (old) {
        case Step_Start:
            // Input stays off until the Tool_Indication scheduled below turns it on again after 1
            // s.
            Touch_Disable();
            for (int k = 1; k <= 8; ++k) Scale_In_out(Small_Trash[k], 0.24f * k, -1);
            Slide_Node(Trash_Back, {0, {1000, 0}, 0.7f, Ease::None, true, true});
            After(1, Key_Tool_Indication, &Level_View::Tool_Indication);
            break;
        case Step_Trash:
            slide_in(Leaf_Tool, -1000);
            After(2, Key_Tool_Indication, &Level_View::Tool_Indication);
            break;
        case Step_Rake:
            Commom_Tool_Done(Leaf_Tool, Leaf_Pan);
            break;
        case Step_Pan:
            // Nothing slides: Leaf_Put left the full pan standing by the pile, and the same sprite
            // is picked up next.
            After(1, Key_Tool_Indication, &Level_View::Tool_Indication);
            break;
        case Step_Empty_Pan:
            // The bin takes the role of the done tool, as it is not needed after the pan has been
            // emptied.
            Commom_Tool_Done(Trash_Back, Mob_Tool);
            break;
        case Step_Mop:
            Progress_Entry_Exit();
            // The first thumb comes in as if it were a tool. Its panel slides separately, with the
            // same 1.2 s delay and 1000 units, so that both arrive together.
            Commom_Tool_Done(Mob_Tool, Part_Thumb[1]);
            Slide_Node(Hand_Panel_Left, {1.2f, {1000, 0}, 0.7f, Ease::None, false, true});
            break;
        case Step_Furnish:
            slide_in(Flower_Jug, 1000);
            After(2, Key_Tool_Indication, &Level_View::Tool_Indication);
            break;
        case Step_Water:
            Progress_Entry_Exit();
            Commom_Tool_Done(Flower_Jug, Food_Tool);
            break;
        case Step_Food:
            // There is no done tool to send off: FoodTool_Action has already moved the carried one
            // out to the left.
            slide_in(Food_Water, 1000);
            After(1.5f, Key_Tool_Indication, &Level_View::Tool_Indication);
            break;
        case Step_Drink:
            // Step_CNT is Step_End by now, so this call reaches View_Done 2 s later and shows no
            // arrow.
            After(2, Key_Tool_Indication, &Level_View::Tool_Indication);
            break;
        default:
            break;
    }
}

// Only the pan's arrival comes from the right (the rake leaves that way); every other change
// sends the done tool off to the left and brings the next one from there.
Tool_Change Home_Making::Step_Tool_Change() const {
    // A copy, so flipping the signs below leaves the configuration as it was. With Step_Mop, for
    // example, the bin goes by -1000 and the mop comes in by +1000.
    Tool_Change change = Config().toolChange;
    if (Step_CNT != Step_Pan) {
        change.out.by.x = -change.out.by.x;
        change.in.by.x = -change.in.by.x;
    }
    return change;
}

// The tools wait at places that already hold the edge gap, so the distances stay as they are.
void Home_Making::Change_Tools(Sprite* done, Sprite* next, const Tool_Change& change) {
    Slide_Node(Carry_Sprite, change.carry);
    Slide_Node(done, change.out);
    Slide_Node(next, change.in);
    After(change.reArm, Key_Tool_Indication, &Level_View::Tool_Indication);
}

// ---- Picking -----------------------------------------------------------------------------------

Sprite* Home_Making::Picked_Trash() { return Trash_Index >= 1 && Trash_Index <= 8 ? Small_Trash[Trash_Index] : nullptr; }

// Null outside 1 to Part_Count. Parts are placed in order, so the thumb on offer is the one
// numbered Current_Part.
Sprite* Home_Making::Offered_Thumb() {
    return Current_Part >= 1 && Current_Part <= Part_Count ? Part_Thumb[Current_Part] : nullptr;
}

void Home_Making::Touch_Began_Tests() {
    if (Step_CNT == Step_Trash) {
        for (int i = 1; i <= 8; ++i) {
            if (!Tool_Hit(Small_Trash[i], true, false)) continue;
            // Kept for the release: Dustbin_Action and Picked_Trash find the piece by this number.
            // The first hit wins, so one touch lifts one piece even where several overlap.
            Trash_Index = i;
            Click_Common_Action(Small_Trash[i], Image_Name("HM_Trash_%d.png", i), Touch_Pos);
            return;
        }
    } else if (Step_CNT == Step_Furnish) {
        for (int k = 1; k <= Part_Count; ++k) {
            // Opacity marks the thumbs: Home_Set_Action sets a placed one to 0, so anything but
            // 255 can no longer be picked.
            if (!Tool_Hit(Part_Thumb[k], true, false) || Part_Thumb[k]->getOpacity() != 255) continue;
            Selected_Part = k;
            // The finger carries the picture of the part itself, not of the thumb, so it matches
            // what will appear in the home.
            Click_Common_Action(Part_Thumb[k], Image_Name("HM_SetPart_%d.png", k), Touch_Pos);
            return;
        }
    }
}

// Swings between -5 and 5 degrees, 0.4 s a round. The repeat does not run out in practice (about
// 54 years), so it lasts until the actions of the carried sprite are stopped.
void Home_Making::Wobble() {
    Carry_Sprite->runAction(
        Repeat::create(Sequence::create(RotateTo::create(0.2f, -5), RotateTo::create(0.2f, 5), nullptr), kEndless));
}

// The frame change and the swing run side by side on the same sprite; one alters the image, the
// other the rotation.
void Home_Making::Start_Mop() {
    Tool_Action();
    Wobble();
}

void Home_Making::Stop_Dust() {
    // Stops new particles; those already in the air live out their time.
    if (Mob_Dust) Mob_Dust->stopSystem();
}

void Home_Making::Stop_Jug_Water() {
    if (Jug_Water) Jug_Water->stopSystem();
}

void Home_Making::Show_Bowl() { Bowl_Up->setVisible(true); }

// A missed part ends its silhouette: every part not yet placed is hidden and white again.
void Home_Making::Hide_Unplaced_Parts() {
    for (int k = 1; k <= Part_Count; ++k) {
        Sprite* part = Set_Part[k];
        if (part->getTag() == 1) continue;
        // The pulse must stop before the colour is restored, or its next tint would darken the
        // part again.
        part->stopAllActions();
        part->setVisible(false);
        part->setColor(Color3B(255, 255, 255));
    }
}

// The reset also ends the tool sound's cooldown.
void Home_Making::Reset_Began() {
    Background->stopAllActions();
    Level_View::Reset_Began();
}

// A call during the cooldown is dropped, not queued. With 0.25 s, hits at 0, 0.1 and 0.3 s sound
// at 0 and at 0.3. The previous sound is stopped first, so the effect does not overlap itself.
void Home_Making::Tool_Sound(const char* file, float cooldown) {
    if (Background->getNumberOfRunningActions() > 0) return;
    AudioPlayer& audio = AudioPlayer::shared();
    audio.stopEffect(Loop_Sound_ID);
    Loop_Sound_ID = audio.playEffect(file);
    Background->runAction(DelayTime::create(cooldown));
}

// ---- Hints -------------------------------------------------------------------------------------

void Home_Making::Arrow(Vec2 at, float rotation, bool sway) {
    if (Hand) Hand->Arrow1Indi(at, 0.2f, Item_Scale, rotation, -1, sway);
}

// Every call turns input back on, whether an arrow shows or not: it ends the locks of the
// completed uses.
void Home_Making::Tool_Indication() {
    Hide_Hand_Pieces();
    Touch_Enable();
    switch (Step_CNT) {
        case Step_Trash:
            if (Sprite* trash = First_Where(Small_Trash, [](Sprite* s) { return s->isVisible(); }))
                Arrow(trash->getPosition() + Vec2(0, 100), 180, false);
            return;
        case Step_Furnish:
            // Thumbs not yet offered are opaque too, but parts are placed in order, so the first
            // match is the one on the panel.
            if (Sprite* thumb = First_Where(Part_Thumb, [](Sprite* s) { return s->getOpacity() == 255; }))
                Arrow(thumb->getPosition() + Vec2(0, 100), 180, false);
            return;
        case Step_End:
            View_Done();
            return;
        default:
            break;
    }
    for (const Tool_Hint& hint : kTool_Hints) {
        if (hint.step == Step_CNT) Arrow((this->*hint.node)->getPosition() + hint.offset, hint.rotation, hint.sway);
    }
}

// Points at where the held tool is to be used, while Tool_Indication points at what to pick. It
// leaves input as it is, so it can be called in the middle of a drag.
void Home_Making::Tap_Indication() {
    Hide_Hand_Pieces();
    switch (Step_CNT) {
        case Step_Rake:
            if (Sprite* leaf = First_Where(Leaf, [](Sprite* s) { return s->getTag() == -1; }))
                Arrow(leaf->getPosition() + Vec2(0, 70), 180, false);
            return;
        case Step_Pan:
            // Leaf 1 stands for the whole pile: it lies at about (320, 438) once raked, which puts
            // the arrow at (330, 538). Leaf_Put tests the same leaf.
            Arrow(Leaf[1]->getPosition() + Vec2(10, 100), 180, false);
            return;
        case Step_Mop:
            if (Sprite* dirt = First_Where(Floor_Dirt, [](Sprite* s) { return s->getTag() == -1; }))
                Arrow(dirt->getPosition() + Vec2(0, 70), 180, false);
            return;
        case Step_Furnish: {
            // The part's dark pulsing silhouette where it belongs, in place of an arrow.
            if (Current_Part < 1 || Current_Part > Part_Count) return;
            Sprite* part = Set_Part[Current_Part];
            // The pulse swings between grey 20 and 150 and does not end by itself.
            // Hide_Unplaced_Parts ends it after a miss, Home_Set_Action after a hit.
            part->runAction(Sequence::create(
                Show::create(),
                Repeat::create(Sequence::create(TintTo::create(0.2f, 20, 20, 20), TintTo::create(0.2f, 150, 150, 150),
                                                nullptr),
                               kEndless),
                nullptr));
            return;
        }
        default:
            break;
    }
    for (const Tool_Hint& hint : kDrop_Hints) {
        if (hint.step == Step_CNT) Arrow((this->*hint.node)->getPosition() + hint.offset, hint.rotation, hint.sway);
    }
}
