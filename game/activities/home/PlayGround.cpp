/*
 * Runs a yard activity as a chain of steps: mow the patches, blow the leaves, tap the fence, place
 * four fountain parts and tap the finished fountain. The build methods create the scenery in
 * advance, with tools and fountain hidden, and Step_Script, given the step just finished, brings
 * in what the next one needs. Tool_Table ties each carried-tool step to its handlers, while
 * Touch_Began_Tests picks the fountain parts and handles the two taps. Those taps push the fence
 * and pipe scenes through Open_Sub_Game. Step_CNT is the shared state that hints, picks and
 * blinking targets go by.
 */
#include "game/activities/home/PlayGround.h"

#include <cstdint>

#include "engine/action.h"
#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/particle.h"
#include "engine/sprite.h"
#include "game/activities/home/Fence_View.h"
#include "game/activities/home/Pipe_Join_View.h"
#include "game/panel/Effect_Helpers.h"
#include "game/panel/Hand_Indication.h"
#include "game/shell/GameState.h"

using namespace snug;

namespace {

Level_Config Yard_Config() {
    Level_Config c;
    c.direction = 1;
    c.isPrint = true;
    c.loadingHigh = false;
    c.handZ = 17;
    c.panelZ = 18;
    c.carryZ = 12;
    c.preloadDelay = 0.5f;
    c.hasProgress = true;
    c.praiseZ = 15;
    // The mower leaves to the left and the blower comes in from the right, both by 500 units from
    // places that already hold the edge gap; the carried sprite goes off to the left at once.
    c.toolChange.carry = {0, {-1200, 0}, 0.5f, Ease::Back_In, true, false, false};
    c.toolChange.out = {0.2f, {-500, 0}, 0.5f, Ease::Back_In, false, false, true};
    c.toolChange.in = {0.7f, {-500, 0}, 0.5f, Ease::Back_Out, true, true, false};
    c.toolChange.panel = false;
    // The blower starts in at 0.7 s and moves for 0.5 s, so it stands still at 1.2 s and the 1.21
    // here falls just after. If either of those grows, this has to grow with it.
    c.toolChange.reArm = 1.21f;
    c.toolChange.toolsGrow = false;
    return c;
}

// ---- Node tables (design units, layer space) ----------------------------------------------------

const Vec2 kPatches[] = {{172.37f, 510.94f}, {164.69f, 235.03f}, {432.64f, 510.94f}, {432.64f, 235.03f}};

struct Leaf_Row {
    int image;  // "PG_Grass_%d.png"
    Vec2 at;
};
const Leaf_Row kLeaves[] = {
    {4, {165.36f, 586.73f}}, {5, {95.95f, 527.97f}},  {7, {110.12f, 460.71f}}, {4, {150.51f, 390.36f}},
    {2, {78.04f, 325.30f}},  {4, {129.71f, 251.21f}}, {7, {102.40f, 154.98f}}, {6, {202.24f, 515.20f}},
    {5, {215.04f, 317.63f}}, {5, {218.45f, 195.01f}}, {1, {193.71f, 104.74f}}, {2, {238.93f, 422.38f}},
    {3, {267.09f, 252.92f}}, {4, {312.32f, 137.95f}}, {5, {259.41f, 596.95f}}, {1, {312.32f, 344.89f}},
    {2, {372.05f, 211.19f}}, {3, {296.96f, 500.72f}}, {4, {348.16f, 425.78f}}, {5, {397.65f, 286.13f}},
    {4, {378.88f, 619.94f}}, {5, {395.95f, 545.86f}}, {6, {433.49f, 471.77f}}, {7, {424.11f, 377.24f}},
    {5, {478.72f, 233.33f}}, {2, {482.13f, 594.40f}}, {3, {518.83f, 511.79f}}, {4, {541.01f, 414.71f}},
    {5, {555.52f, 323.60f}}, {6, {507.73f, 146.47f}},
};

// The fountain and its water, in the order they are built.
struct Fountain_Row {
    Sprite* PlayGround::*node;
    const char* image;
    Vec2 at;
    int z;
};
const Fountain_Row kFountain[] = {
    {&PlayGround::Fountain_Shadow, "PG_Shadow.png", {323.41f, 314.23f}, 0},
    {&PlayGround::Bottom_Back, "PB_BottomBack.png", {320, 385}, 1},
    {&PlayGround::Bottom_Up, "PB_BottomUp.png", {320, 385}, 3},
    {&PlayGround::Middle_1, "PG_Middle_1.png", {320, 475}, 4},
    {&PlayGround::Bottom_Up_Water, "PG_BtnUpWater_1.png", {320, 421.53f}, 5},
    {&PlayGround::Middle_2, "PG_Middle_2.png", {320, 475}, 6},
    {&PlayGround::Bottom_Water_Effect, "PG_BtmWtrEffect_1.png", {320.85f, 408.6f}, 13},
    {&PlayGround::Bottom_Water_Run, "PG_BottomWaterRun_2.png", {321.71f, 510.09f}, 12},
    {&PlayGround::Top_Back, "PB_TopBack.png", {320.59f, 642.94f}, 8},
    {&PlayGround::Top_Up, "PB_TopUp.png", {320.59f, 642.94f}, 10},
    {&PlayGround::Top_Up_Water, "PG_TopUpWtr_1.png", {321.71f, 656.56f}, 11},
    {&PlayGround::Middle_3, "PG_Middle_3.png", {320.29f, 655.71f}, 12},
    {&PlayGround::Middle_4, "PG_Middle_4.png", {320.29f, 655.71f}, 13},
    {&PlayGround::Top_Nozzle, "PG_Top_Nozzle.png", {320.29f, 655.71f}, 13},
    {&PlayGround::Top_Water_Run, "PG_TopWaterRun_1.png", {320, 737.46f}, 14},
    {&PlayGround::Top_Water_Effect, "PG_TopWtrEffect_1.png", {320.41f, 663.37f}, 15},
};

// The fountain parts wait 500 units left of their rest at x 300 - gapW, each at its own y and scale
// (parts 1 and 3 are shown smaller on the tray than in the hand).
struct Part_Row {
    float y;
    float scaleLess;  // below Item_Scale
};
// Row k - 1 belongs to part k, since Fountain_Part counts from 1. Part 1 thus waits at y 160,
// drawn 0.3 below Item_Scale.
const Part_Row kParts[] = {{160, 0.3f}, {180, 0}, {160, 0.25f}, {160, 0}};

// The water: each sprite loops its own frames.
struct Water_Row {
    Sprite* PlayGround::*node;
    const char* frames;
    int count;
};
// Scene_Images and Water_On both walk this table, so a count changed here alters the preloaded
// frames and the loop together. Frames are numbered from 1 up to the count.
const Water_Row kWater[] = {
    {&PlayGround::Bottom_Up_Water, "PG_BtnUpWater_%d.png", 6},
    {&PlayGround::Bottom_Water_Effect, "PG_BtmWtrEffect_%d.png", 4},
    {&PlayGround::Bottom_Water_Run, "PG_BottomWaterRun_%d.png", 3},
    {&PlayGround::Top_Up_Water, "PG_TopUpWtr_%d.png", 6},
    {&PlayGround::Top_Water_Effect, "PG_TopWtrEffect_%d.png", 4},
    {&PlayGround::Top_Water_Run, "PG_TopWaterRun_%d.png", 3},
};

// The tool arrows: the tool of the step and the arrow's height above it.
struct Tool_Hint {
    int step;
    Sprite* PlayGround::*node;
    float height;
};
// The four part steps have no row, because Tool_Indication finds their part by index and uses a
// height of 100. A step in neither group, such as Step_Fence, gets no tool arrow.
const Tool_Hint kTool_Hints[] = {
    {PlayGround::Step_Mow, &PlayGround::Mower, 80},
    {PlayGround::Step_Blow, &PlayGround::Blower, 150},
    {PlayGround::Step_Fountain, &PlayGround::Top_Up, 150},
};

const char* const kBlower_Image = "PG_Blower.png";
const char* const kFan_Image = "PG_Blower_2.png";
const char* const kFan_Cover_Image = "PG_Blower_1.png";
// The parked blower and the carried sprite both place their fan and cover here, so the fan keeps
// its spot on the image when one takes over from the other.
const Vec2 kFan_At(401, 764);  // in the blower's pixels

}  // namespace

// One row per step with a carried tool. The mower and the blower keep the place the pick gave
// them and follow the finger's own movement; the fountain parts are picked by number.
constexpr Vec2 kCentre{0.5f, 0.5f};
std::span<const Tool_Row<PlayGround>> PlayGround::Tool_Table() {
    // The array is static because the returned span merely points at it; a local one would be gone
    // on return. The part rows name no image and no fixed tool: Picked_Fountain_Part supplies the
    // sprite and Touch_Began_Tests the image, as both depend on which part was hit.
    static const Tool_Row<PlayGround> rows[] = {
        {.step = Step_Mow, .tool = &PlayGround::Mower, .image = "PG_CutMachine.png", .anchor = kCentre,
         .byDelta = true, .fresh = false, .progress = true, .afterPick = &PlayGround::Start_Mower,
         .onMove = &PlayGround::Mob_Action},
        {.step = Step_Blow, .tool = &PlayGround::Blower, .image = kBlower_Image, .anchor = {0.1f, 0.9f},
         .byDelta = true, .fresh = false, .afterPick = &PlayGround::Start_Blower,
         .onMove = &PlayGround::Blower_Action, .onFlyBack = &PlayGround::Stop_Fans},
        {.step = Step_Part_1, .current = &PlayGround::Picked_Fountain_Part, .anchor = kCentre,
         .onRelease = &PlayGround::Home_1Set_Action, .onFlyBack = &PlayGround::Unhint_Pair},
        {.step = Step_Part_2, .current = &PlayGround::Picked_Fountain_Part, .anchor = kCentre,
         .onRelease = &PlayGround::Home_2Set_Action, .onFlyBack = &PlayGround::Unhint_Pair},
        {.step = Step_Part_3, .current = &PlayGround::Picked_Fountain_Part, .anchor = kCentre,
         .onRelease = &PlayGround::Home_3Set_Action, .onFlyBack = &PlayGround::Unhint_Pair},
        {.step = Step_Part_4, .current = &PlayGround::Picked_Fountain_Part, .anchor = kCentre,
         .onRelease = &PlayGround::Home_4Set_Action, .onFlyBack = &PlayGround::Unhint_Pair},
    };
    return rows;
}

PlayGround::PlayGround() : Level_View(Yard_Config()) {}

std::vector<std::string> PlayGround::Scene_Sounds() const {
    return {"Trash_Object.mp3", "Vaccume_Sfx.mp3"};
}

// The carried and swapped-in images and the water frames that no node shows at the start.
std::vector<std::string> PlayGround::Scene_Images() const {
    std::vector<std::string> images = {"PG_Fence_2.png"};
    for (int k = 1; k <= Part_Count; ++k) images.push_back(Image_Name("PB_FountnPart_%d.png", k));
    for (const Water_Row& w : kWater) {
        for (int n = 1; n <= w.count; ++n) images.push_back(Image_Name(w.frames, n));
    }
    return images;
}

// ---- Construction ------------------------------------------------------------------------------

void PlayGround::Build_Nodes() {
    Background = Add_Sprite(this, "BG_PlayGround.png", {320, 568});
    // Only its box is used: it is the fence's tap area and never shows.
    Fence_Tap_Area = Add_Sprite(this, "BT_SETTING.png", {244.91f, 687.22f}, Item_Scale);
    // It has to stay hidden for the tap to work as well: Touch_Began_Tests accepts a touch on the
    // fence only while this sprite is not visible.
    Fence_Tap_Area->setVisible(false);
    Build_Sky_Clouds(this, Cloud);
    Fence_Board[1] = Add_Sprite(this, "PG_Fence_1.png", {232.11f, 694.03f}, Item_Scale);
    Fence_Board[2] = Add_Sprite(this, "PG_Fence_1.png", {258.56f, 694.03f}, Item_Scale);
    Build_Lawn();
    Build_Tools();
    Build_Fountain();
}

// One loop of thirty passes: patch i (while there are patches) and then leaf i, so each patch
// draws under the leaf made after it.
void PlayGround::Build_Lawn() {
    for (int i = 1; i <= Leaf_Count; ++i) {
        if (i <= Patch_Count) {
            Grass_Patch[i] = Add_Sprite(this, "PG_Grass.png", kPatches[i - 1], Item_Scale);
            // Tag -1 marks a patch as still to be mown, and Tap_Indication points its arrow at the
            // first one that has it. The leaves use the same mark.
            Grass_Patch[i]->setTag(-1);
        }
        Leaf[i] = Add_Sprite(this, Image_Name("PG_Grass_%d.png", kLeaves[i - 1].image), kLeaves[i - 1].at, Item_Scale);
        // The anchor is the middle of the right edge, so the places in kLeaves are right edges,
        // and a turn or a change of scale pivots there.
        Leaf[i]->setAnchorPoint(Vec2(1, 0.5f));
        Leaf[i]->setTag(-1);
    }
}

void PlayGround::Build_Tools() {
    // Leaving the edge gap aside, the mower slides from -330 by 500 to 170, and the tool change
    // takes it back by 500. The blower goes from 912 to 412 and returns after its step. New start
    // places have to fit these 500-unit trips.
    Mower = Add_Sprite(this, "PG_CutMachine.png", Park_Left({-330, 150}), Item_Scale, 2);
    Mower->setTag(-1);
    Mower->setVisible(false);
    Blower = Add_Sprite(this, kBlower_Image, Park_Right({912, 68}), Item_Scale, 2);
    Blower->setAnchorPoint(Vec2(0.15f, 0.8f));
    Blower->setVisible(false);
    Add_Sprite(Blower, kFan_Image, kFan_At, 1, 1);
    Add_Sprite(Blower, kFan_Cover_Image, kFan_At, 1, 2);
}

void PlayGround::Build_Fountain() {
    for (const Fountain_Row& row : kFountain) {
        Sprite* s = Add_Sprite(this, row.image, row.at, Item_Scale, row.z);
        s->setVisible(false);
        this->*row.node = s;
    }
    // The tray shares z 12 with the parts, so it has to be made first for them to draw over it. It
    // slides 500 to the right, from -300 to 200 before the gap.
    Part_Panel = Add_Sprite(this, "HM_Hand_Panel.png", Park_Left({-300, 120}), Item_Scale, 12);
    Part_Panel->setVisible(false);
    for (int k = 1; k <= Part_Count; ++k) {
        const Part_Row& row = kParts[k - 1];
        Fountain_Part[k] = Add_Sprite(this, Image_Name("PB_FountnPart_%d.png", k), Park_Left({-200, row.y}),
                                      Item_Scale - row.scaleLess, 12);
        Fountain_Part[k]->setVisible(false);
    }
}

void PlayGround::Build_After_Carry() {
    // The carried sprite waits bottom-centred; every pick sets the step's own grip.
    Carry_Sprite->setAnchorPoint(Vec2(0.5f, 0));
    // One carried sprite serves all the tools, so the fan and its cover are built hidden;
    // Start_Blower shows them and Stop_Fans hides them again. The cover's z of 2 keeps it over the
    // fan at 1.
    Carry_Fan = Add_Sprite(Carry_Sprite, kFan_Image, kFan_At, 1, 1);
    Carry_Fan->setVisible(false);
    Carry_Fan_Cover = Add_Sprite(Carry_Sprite, kFan_Cover_Image, kFan_At, 1, 2);
    Carry_Fan_Cover->setVisible(false);
    Mower_Particle = Add_Particles(Carry_Sprite, "PG_CutterMachine_Particle.plist", {160, 0}, -1);
    if (Mower_Particle) Mower_Particle->setScale(0.7f, 1.0f);
    Blower_Particle = Add_Particles(Carry_Sprite, "PG_Blower_Particle.plist", {22, 855}, -1);
}

// ---- Opening scenery ---------------------------------------------------------------------------

void PlayGround::Enter_Effect() {
    Sky_Clouds_In(Cloud, Cloud_First_Run);
    Cloud1_Run();
    Cloud2_Run();
    Cloud3_Run();
}

// Each cloud passes its own method as the callback, so a finished run starts the next one and the
// three loop independently.
void PlayGround::Cloud1_Run() { Sky_Cloud_Run(Cloud, Cloud_First_Run, 1, [this] { Cloud1_Run(); }); }
void PlayGround::Cloud2_Run() { Sky_Cloud_Run(Cloud, Cloud_First_Run, 2, [this] { Cloud2_Run(); }); }
void PlayGround::Cloud3_Run() { Sky_Cloud_Run(Cloud, Cloud_First_Run, 3, [this] { Cloud3_Run(); }); }

// ---- Step driver -------------------------------------------------------------------------------

void PlayGround::Step_Script(int old) {
    // The value of old is the step just left, so each case prepares the one after it: Step_Start
    // brings in the mower for Step_Mow.
    switch (old) {
        case Step_Start:
            Slide_Node(Mower, {0.5f, {500, 0}, 0.7f, Ease::Back_Out, true, true});
            // The slide ends at 0.5 + 0.7 = 1.2 s. The hint waits until 1.5 s because its arrow is
            // placed from the tool's current position and input opens with it; any earlier, it
            // would mark a tool still moving.
            After(1.5f, Key_Tool_Indication, &Level_View::Tool_Indication);
            break;
        case Step_Mow:
            Progress_Entry_Exit();
            Commom_Tool_Done(Mower, Blower);
            break;
        case Step_Blow:
            Slide_Node(Carry_Sprite, {0.5f, {-500, 0}, 0.7f, Ease::Back_In, true});
            Slide_Node(Blower, {0.5f, {500, 0}, 0.7f, Ease::Back_In, false, false, true});
            // The fence needs no tool, so the tap hint follows here instead, and it is the one
            // that turns input on for Step_Fence.
            After(1.5f, Key_Tap_Indication, &Level_View::Tap_Indication);
            break;
        case Step_Fence:
        case Step_Part_1:
        case Step_Part_2:
        case Step_Part_3: {
            // The tray and the next part come in together; the tray is quicker before the top bowl.
            const float tray = old == Step_Part_2 ? 0.5f : 0.7f;
            Slide_Node(Part_Panel, {0.5f, {500, 0}, tray, Ease::Back_Out, false, true});
            // The index relies on the step numbers: Step_Fence has to be 2, so that leaving it
            // brings in part 1, and leaving Step_Part_3, which is then 5, brings in part 4.
            Slide_Node(Fountain_Part[old - 1], {0.5f, {500, 0}, 0.7f, Ease::Back_Out, true, true});
            After(1.5f, Key_Tool_Indication, &Level_View::Tool_Indication);
            break;
        }
        case Step_Part_4:
            After(0.5f, Key_Tool_Indication, &Level_View::Tool_Indication);
            break;
        case Step_Fountain:
            After(1.0f, Key_View_Done, &Level_View::View_Done);
            break;
        default:
            break;
    }
}

// ---- Picking and the two taps ------------------------------------------------------------------

Sprite* PlayGround::Picked_Fountain_Part() {
    return Picked_Part >= 1 && Picked_Part <= Part_Count ? Fountain_Part[Picked_Part] : nullptr;
}

void PlayGround::Touch_Began_Tests() {
    if (Step_CNT >= Step_Part_1 && Step_CNT <= Step_Part_4) {
        // A placed part stays hidden at opacity 0, so it cannot be picked again.
        for (int k = 1; k <= Part_Count; ++k) {
            Sprite* part = Fountain_Part[k];
            if (!Tool_Hit(part, true, false) || part->getOpacity() != 255) continue;
            // Set before the pick starts, so that Picked_Fountain_Part already gives this part
            // when the step's tool row is consulted.
            Picked_Part = k;
            Click_Common_Action(part, Image_Name("PB_FountnPart_%d.png", k), Touch_Pos);
            return;
        }
        return;
    }
    if (Step_CNT == Step_Fence && !Fence_Tap_Area->isVisible() && Tool_Hit(Fence_Tap_Area, false, false)) {
        Fence_Tap();
    } else if (Step_CNT == Step_Fountain && Tool_Hit(Top_Up, true, false)) {
        Fountain_Tap();
    }
}

void PlayGround::Start_Mower() {
    // The mower starts where it rests, not under the finger, and shakes up and down while held.
    Carry_Sprite->setPosition(Mower->getPosition());
    // Up 7 and down 7 cancel out, so the shake itself adds no drift. The repeat count is finite,
    // but 4,294,967,295 rounds of 0.3 s last about forty years.
    Carry_Sprite->runAction(Repeat::create(
        Sequence::create(MoveBy::create(0.15f, Vec2(0, 7)), MoveBy::create(0.15f, Vec2(0, -7)), nullptr),
        0xFFFFFFFFu));
}

void PlayGround::Start_Blower() {
    Carry_Fan_Cover->setVisible(true);
    Carry_Fan->setVisible(true);
    Carry_Fan->runAction(RepeatForever::create(RotateBy::create(1, 360)));
    Carry_Sprite->runAction(Repeat::create(
        Sequence::create(MoveBy::create(0.15f, Vec2(7, 0)), MoveBy::create(0.15f, Vec2(-7, 0)), nullptr),
        0xFFFFFFFFu));
}

void PlayGround::Stop_Fans() {
    // The spin is stopped first; doing this after the loop would also cancel the fan's delayed
    // hide and leave it on screen.
    Carry_Fan->stopAllActions();
    for (Sprite* fan : {Carry_Fan, Carry_Fan_Cover}) {
        fan->runAction(Sequence::create(DelayTime::create(0.2f), Hide::create(), nullptr));
    }
}

void PlayGround::Open_Sub_Game(Scene* (*create)(), std::function<void()> then) {
    // The sub-game's scene is made when the first call fires at 0.1 s, not at the moment of the
    // tap. The callback follows 0.5 s later in the yard's own action sequence and shows the result
    // of the sub-game.
    runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([create] { Push_Sub_Game(create()); }),
                               DelayTime::create(0.5f), CallFunc::create(std::move(then)), nullptr));
}

void PlayGround::Fence_Tap() {
    // Moving the area far away keeps later touches from hitting it, so the fence cannot open its
    // sub-game a second time.
    Fence_Tap_Area->setPosition(100000000, 100000000);
    Tap_Sound();
    Touch_Disable();
    Reset_Began();
    Open_Sub_Game(&Fence_View::createScene, [this] {
        for (int i = 1; i <= 2; ++i) Fence_Board[i]->setTexture("PG_Fence_2.png");
        Appriciation();
        Particle(this, Fence_Board[2]->getPosition(), 0.1f, false, 15);
    });
    // The 3 s reach well beyond the 0.1 + 0.5 = 0.6 s at which the callback swaps the boards, so
    // the mended fence is seen before the fountain tray comes in.
    Next_Step(3);
}

// Input stays off after the pipe sub-game until the end turns it on.
void PlayGround::Fountain_Tap() {
    Tap_Sound();
    Touch_Disable();
    Reset_Began();
    Open_Sub_Game(&Pipe_Join_View::createScene, [this] {
        Water_On();
        Appriciation();
        Particle(this, Top_Up->getPosition(), 0.1f, false, 15);
    });
    Next_Step(5);
}

void PlayGround::Water_On() {
    for (Sprite* s : {Bottom_Up_Water, Bottom_Water_Effect, Bottom_Water_Run, Top_Up_Water, Top_Water_Effect,
                      Top_Water_Run, Middle_4}) {
        s->setVisible(true);
    }
    // Middle_4 takes over from Middle_3 on the same spot, so one is hidden as the other appears.
    Middle_3->setVisible(false);
    for (const Water_Row& w : kWater) {
        FrameAnimation* frames = FrameAnimation::createWithNumberedFiles(w.frames, 1, w.count, 0.2f);
        // At 0.2 s a frame, six frames played twice make a pass of 2.4 s. RepeatForever strings
        // the passes together, so the water runs until the node's actions are stopped.
        frames->setLoops(2);
        (this->*w.node)->runAction(RepeatForever::create(Animate::create(frames)));
    }
}

// ---- Hints -------------------------------------------------------------------------------------

void PlayGround::Tool_Indication() {
    Hide_Hand_Pieces();
    Sprite* tool = nullptr;
    float height = 0;
    if (Step_CNT >= Step_Part_1 && Step_CNT <= Step_Part_4) {
        tool = Fountain_Part[Step_CNT - Step_Part_1 + 1];
        height = 100;
    }
    for (const Tool_Hint& hint : kTool_Hints) {
        if (hint.step == Step_CNT) {
            tool = this->*hint.node;
            height = hint.height;
        }
    }
    // A step without a tool leaves before Touch_Enable, so input stays as it was.
    if (!tool) return;
    Touch_Enable();
    Arrow_At(tool->getPosition() + Vec2(0, height));
}

void PlayGround::Tap_Indication() {
    Hide_Hand_Pieces();
    auto lying = [](Sprite* s) { return s->getTag() == -1; };
    switch (Step_CNT) {
        case Step_Mow:
            if (Sprite* patch = First_Where(Grass_Patch, lying)) Arrow_At(patch->getPosition() + Vec2(0, 70));
            return;
        case Step_Blow:
            if (Sprite* leaf = First_Where(Leaf, lying)) Arrow_At(leaf->getPosition() + Vec2(0, 70));
            return;
        case Step_Fence:
            Touch_Enable();
            Arrow_At(Fence_Board[1]->getPosition() + Vec2(10, 75));
            return;
        default:
            break;
    }
    // Where the carried part belongs, its pair blinks dark and light.
    for (Sprite* s : {Pair_Target(Step_CNT), Pair_Second(Step_CNT)}) {
        if (!s) continue;
        // Show comes first because a target may still be hidden from Build_Fountain. One blink
        // takes 0.4 s, and the repeat count is so high that Unhint_Pair has to end it.
        s->runAction(Sequence::create(
            Show::create(),
            Repeat::create(Sequence::create(TintTo::create(0.2f, 20, 20, 20), TintTo::create(0.2f, 150, 150, 150),
                                            nullptr),
                           0xFFFFFFFFu),
            nullptr));
    }
}

// ---- Fly-back ----------------------------------------------------------------------------------

void PlayGround::Tool_End() {
    // Both systems are stopped whichever tool is flying back, since they sit on the one shared
    // carried sprite.
    if (Mower_Particle) Mower_Particle->stopSystem();
    if (Blower_Particle) Blower_Particle->stopSystem();
    Level_View::Tool_End();
}

// Nothing runs actions on the background; the reset stops them all the same.
void PlayGround::Reset_Began() {
    Background->stopAllActions();
    Level_View::Reset_Began();
}

void PlayGround::Unhint_Pair() {
    // Step_CNT has to be the same as when the blinking began, or other sprites would be reset. The
    // actions stop before the colour is set, since a running tint would darken it again; white
    // restores the image's own colours.
    for (Sprite* s : {Pair_Target(Step_CNT), Pair_Second(Step_CNT)}) {
        if (!s) continue;
        s->stopAllActions();
        s->setVisible(false);
        s->setColor(Color3B(255, 255, 255));
    }
}
