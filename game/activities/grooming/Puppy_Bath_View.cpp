/*
 * Runs the steps of a puppy bathing level: it builds the scene, hands out one tool per step and
 * turns touches into uses of that tool. Step_CNT picks nearly everything: the picture on the
 * plate, the row in Tool_Table whose callbacks handle a carried tool, and the hint to show. A
 * touch goes through Touch_Began_Tests, which starts a carry, the shower drag, the foam rub or the
 * last tap; the move and release overrides serve the drag and the rub, which are not table
 * carries. When a step ends, Step_Script closes the progress frame and brings the next tool in.
 * Plate_Tool's tag and opacity are shared state as well: tag -1 means not yet picked in this step,
 * and opacity 254 marks the rubbing half of the shampoo step.
 */
#include "game/activities/grooming/Puppy_Bath_View.h"

#include <cstdio>

#include "engine/action.h"
#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/particle.h"
#include "engine/progress.h"
#include "engine/random.h"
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

// Far outside any screen. The cool-down sprites live here, and the rubbing hand is put here when
// the finger lifts.
constexpr Vec2 kParked{100000000, 100000000};

Level_Config Bath_Config() {
    Level_Config c;
    c.startStep = Puppy_Bath_View::Step_Start;
    c.handZ = 10;
    c.panelZ = 10;
    c.carryZ = 2;
    c.hasProgress = true;
    c.progressSounds = false;  // the bath's frame comes and goes silently
    c.progressZ = 5;
    c.enterLong = 1.5f;
    c.enterShort = 0.5f;
    c.firstStepLong = 2.0f;
    c.firstStepShort = 1.0f;
    return c;
}

// Positions on the puppy, in the skeleton node's space.
const Vec2 kDirt[12] = {{-301.06f, 479.29f}, {-89.76f, 660.1f},   {165.02f, 542.07f}, {67.5f, 281.41f},
                        {-45.75f, 243.84f},  {-30.98f, 548.93f},  {-133.22f, 112.35f}, {-155.65f, 641.83f},
                        {143.95f, 177.13f},  {154.47f, 383.94f},  {-257.02f, 602.68f}, {41.73f, 625.42f}};
const Vec2 kBugs[4] = {{98.4f, 123.5f}, {-247.61f, 574.44f}, {-58.07f, 657.09f}, {-89.2f, 220.99f}};
// Centres of the invisible hit areas laid over the four tufts, in the same index order as
// Hair_Zone minus one.
const Vec2 kHairZones[4] = {{-76.66f, 601.52f}, {47.27f, 247.24f}, {-304.42f, 496.91f}, {202.02f, 486.71f}};
// Places inside the net, in the carried sprite's space rather than the puppy's.
const Vec2 kNetBugs[4] = {{97, 293.02f}, {153.89f, 182.31f}, {225, 256.12f}, {161, 247.6f}};

// Indexed by step number, so slot 0 is null and loops over this table and kHandImages must start
// at 1.
const char* const kPlateImages[11] = {nullptr,          "PBV_Net.png",     "PBV_Brush.png",  "PBV_Foam.png",
                                      "PBV_Shower.png", "PBV_Dryer.png",   "PBV_Scissor.png", "PBV_Trimmer.png",
                                      "PBV_Comb.png",   "PBV_Tattoo.png",  "PBV_Spray.png"};
const char* const kHandImages[11] = {nullptr,
                                     "PBV_Bug_Catch_Net_Up.png",
                                     "PBV_Brush.png",
                                     "PBV_Foam_Use.png",
                                     "PBV_Shower_Use.png",
                                     "PBV_Dryer_Use.png",
                                     "PBV_Scissor.png",
                                     "PBV_Trimmer_Use_1.png",
                                     "PBV_Comb.png",
                                     "PBV_Tattoo_Sticker.png",
                                     "PBV_Spray_Use.png"};

const Vec2 kShowerHome{322.56f, 958.02f};
const Vec2 kPraiseAt{311.47f, 585.88f};

FrameAnimation* Two_Frames(const char* pattern) {
    return FrameAnimation::createWithNumberedFiles(pattern, 1, 2, 0.1f);
}

}  // namespace

// The plate tools: all picked from Plate_Tool by the scene (the plate carries it in its own
// space), so the rows give only the grip and the use tests.
std::span<const Tool_Row<Puppy_Bath_View>> Puppy_Bath_View::Tool_Table() {
    using V = Puppy_Bath_View;
    // Static, because the returned span only points at the rows. The start, shower, peel and done
    // steps have no row: the shower and the peel are handled directly in the touch methods.
    static const Tool_Row<V> rows[] = {
        {.step = Step_Net, .tool = &V::Plate_Tool, .anchor = {1.0f, 0.85f}, .scale = Item_Scale - 0.15f,
         .afterPick = &V::Hold_Net, .onMove = &V::Net_Action},
        {.step = Step_Brush, .tool = &V::Plate_Tool, .anchor = {0.5f, 1.0f}, .onMove = &V::Brush_Action},
        {.step = Step_Shampoo, .tool = &V::Plate_Tool, .onRelease = &V::Pour_Release},
        {.step = Step_Dryer, .tool = &V::Plate_Tool, .afterPick = &V::Start_Dryer, .onMove = &V::Dryer_Action},
        {.step = Step_Scissors, .tool = &V::Plate_Tool, .onMove = &V::Scissor_Action},
        {.step = Step_Trimmer, .tool = &V::Plate_Tool, .afterPick = &V::Start_Trimmer, .onMove = &V::Trimmer_Action},
        {.step = Step_Comb, .tool = &V::Plate_Tool, .onMove = &V::Comb_Action},
        {.step = Step_Sticker, .tool = &V::Plate_Tool, .onRelease = &V::Sticker_Action},
        {.step = Step_Spray, .tool = &V::Plate_Tool, .onRelease = &V::Spray_Action},
    };
    return rows;
}

Step_Tool Puppy_Bath_View::Current_Tool() { return Row_For_Step(Tool_Table()); }

Scene* Puppy_Bath_View::createScene() { return Create_Level_Scene<Puppy_Bath_View>(); }

Puppy_Bath_View::Puppy_Bath_View() : Level_View(Bath_Config()) {
    for (int i = 1; i <= 10; ++i) {
        // Plate pictures take indices 1 to 10 and in-hand pictures 16 to 25, so a step's hand
        // picture is at Step_CNT + 15: the net, step 1, uses 1 and 16. Starting at 1 also keeps
        // the null entry 0 out of std::string, where assigning it would be undefined.
        Tool_Image[i] = kPlateImages[i];
        Tool_Image[i + 15] = kHandImages[i];
    }
}

std::vector<std::string> Puppy_Bath_View::Scene_Sounds() const {
    return {"BrushClean.mp3",  "Net_Pick.mp3",  "Shampoo_Drop.mp3", "soap_rubbing.mp3",
            "snd_scissor_cut.mp3", "Hair_comb.mp3", "snd_spray.mp3",   "hair_dryer.mp3",
            "Trimmer_sfx.mp3", "DogSound_1.mp3", "DogSound_2.mp3",   "DogSound_3.mp3"};
}

std::vector<std::string> Puppy_Bath_View::Scene_Images() const {
    // Each step swaps its tool's pictures in, on the plate and in hand, and some of them animate.
    std::vector<std::string> images{"Rub_Hand.png"};
    for (int i = 1; i <= 10; ++i) {
        images.push_back(kPlateImages[i]);
        images.push_back(kHandImages[i]);
    }
    for (const char* pattern : {"PBV_Scissor_Use_%d.png", "PBV_Trimmer_Use_%d.png"})
        for (int n = 1; n <= 2; ++n) images.push_back(Image_Name(pattern, n));
    return images;
}

// Puppy 1 has its own spot; every other number shares the second one. Both places are in the
// skeleton node's space.
Vec2 Puppy_Bath_View::Sticker_Place(int puppy) { return puppy == 1 ? Vec2(82.1f, 612.63f) : Vec2(-32.63f, 650.52f); }
Vec2 Puppy_Bath_View::Spray_Place(int puppy) { return puppy == 1 ? Vec2(310, 550) : Vec2(230, 600); }

// ---- Construction ------------------------------------------------------------------------------

void Puppy_Bath_View::Build_Nodes() {
    BG_Sprite = Add_Sprite(this, "PBV_BG.png", {320, 568});
    Bath_Bg_Sprite = Add_Sprite(this, "PBV_Bath_Bg.png", {320, 568});
    Bath_Bg_Sprite->setOpacity(0);
    // Two parked copies of the background whose delays are the cool-downs.
    Sprite* dogCooldown = Add_Sprite(this, "PBV_BG.png", kParked);
    dogCooldown->setVisible(false);
    Cooldown_Node = dogCooldown;
    Praise_Cooldown_Node = Add_Sprite(this, "PBV_BG.png", kParked);
    Praise_Cooldown_Node->setVisible(false);

    Puppy_Skeleton = Create_Puppy_Skeleton();
    Puppy_Skeleton->setScale(0.95f);
    Puppy_Skeleton->setPosition(346, 230);
    addChild(Puppy_Skeleton, 0);
    // Needs Puppy_Skeleton, since every mark is added as its child and so sways and scales with
    // it.
    Build_Puppy_Marks();

    Tool_Plate = Add_Sprite(this, "PBV_Plate.png", Park_Left({-320, 111.55f}), Item_Scale);
    Tool_Plate->setVisible(false);
    Plate_Tool = Sprite::create();
    Plate_Tool->setPosition(633.25f, 205);
    Plate_Tool->setTag(-1);
    // As a child of the plate, the tool slides in and out with it, and its position is in plate
    // space.
    Tool_Plate->addChild(Plate_Tool);

    Shower_Head = Add_Sprite(this, "PBV_Shower_Use.png", {kShowerHome.x, kShowerHome.y + 500 + Max_Gap_HEIGHT},
                             Item_Scale);
    // Anchored at the bottom centre, so the head's position, and the lower limit applied while
    // dragging, refer to its bottom edge.
    Shower_Head->setAnchorPoint({0.5f, 0});
    Shower_Head->setVisible(false);
    Shower_Head->setTag(-1);
    Shower_Particle = Add_Particles(Shower_Head, "PBV_Shower_Particle.plist", {165, 50}, 0, 1.3f);
}

// Creates all that sits on the puppy. The sprites must exist before Start_Drops and Bug_Action
// run, because both start actions on them without a null test.
void Puppy_Bath_View::Build_Puppy_Marks() {
    char name[40];
    for (int i = 1; i <= 12; ++i) {
        // Eight pictures cover twelve spots by wrapping round: spot 8 uses picture 8, spot 9 uses
        // picture 1 and spot 12 uses picture 4.
        std::snprintf(name, sizeof name, "PBV_Body_Dirt_%d.png", (i - 1) % 8 + 1);
        Dirt_Sprite[i] = Add_Sprite(Puppy_Skeleton, name, kDirt[i - 1], 0.85f, 1);
        Dirt_Sprite[i]->setTag(-1);
    }
    for (int i = 1; i <= 4; ++i) {
        Bug_Sprite[i] = Add_Sprite(Puppy_Skeleton, "PBV_Bug_1.png", kBugs[i - 1], 0.75f, 2);
        if (i == 2) Bug_Sprite[i]->setRotation(90);
        if (i == 3) Bug_Sprite[i]->setRotation(180);
        const Size& size = Bug_Sprite[i]->getContentSize();
        // The ring is a child of the bug, centred on it, so it follows the patrol without actions
        // of its own.
        Bug_Ring[i] = Add_Sprite(Bug_Sprite[i], "Round_Indication.png", {size.width / 2, size.height / 2}, 1.0f, 2);
        Bug_Ring[i]->setVisible(false);
    }
    for (int i = 1; i <= 12; ++i) {
        Drop_Sprite[i] = Add_Sprite(Puppy_Skeleton, "PBV_Drop.png", kDirt[i - 1], 0.0f, 1);
        Drop_Sprite[i]->setOpacity(0);
    }
    for (int i = 1; i <= 4; ++i) {
        Hair_Zone[i] = Add_Sprite(Puppy_Skeleton, "BT_CLOSE.png", kHairZones[i - 1], Item_Scale, 1);
        // Fully transparent but still laid out, so the zone has a bounding box to test against.
        // Tag -1 marks a tuft still to be cut, which is how Tap_Indication finds the next one.
        Hair_Zone[i]->setOpacity(0);
        Hair_Zone[i]->setTag(-1);
    }
    Start_Drops();
    Bug_Action();
    Shampoo_Liquid = Add_Sprite(Puppy_Skeleton, "PBV_Liquid.png", {-66.29f, 557.22f}, 0.0f, 1);
    Foam_Image = Add_Sprite(Puppy_Skeleton, "PBV_Foam_Image.png", {-119.45f, 447.71f}, 1.4f, 1);
    Foam_Image->setVisible(false);
    Foam_Image->setOpacity(0);
    Sticker_Sprite = Add_Sprite(Puppy_Skeleton, "PBV_Tattoo_Sticker.png", Sticker_Place(Current_Puppy()), 0.65f, 0);
    Sticker_Sprite->setOpacity(0);
}

// Each drop drips from its dirt spot's place forever; it shows only once its opacity is raised.
void Puppy_Bath_View::Start_Drops() {
    for (int i = 1; i <= 12; ++i) {
        // Separate random factors for the fall and the shrink keep the twelve drops out of step.
        // With r1 = 0.4 the fall lasts 1.2 s. The closing 50-unit jump back up happens while the
        // drop is hidden and cancels the fall, so the loop does not drift.
        const float r1 = static_cast<float>(randomReal());
        const float r2 = static_cast<float>(randomReal());
        Drop_Sprite[i]->runAction(RepeatForever::create(Sequence::create(
            Show::create(), ScaleTo::create(0, Item_Scale),
            Spawn::create(MoveBy::create(1 + r1 * 0.5f, {0, -50}), ScaleTo::create(1 + r2 * 0.3f, 0.11f), nullptr),
            Hide::create(), MoveBy::create(0, {0, 50}), nullptr)));
    }
}

// Gives each bug a two-frame crawl and a closed patrol, both endless. Each lap must end at the
// starting place and heading. Bug 1 goes up 200 and down 200; the others return with MoveTo to
// their kBugs entry, so bug 2 runs from x -247.61 to 152.39 and back. Bugs 3 and 4 turn by 180
// twice, a full circle per lap.
void Puppy_Bath_View::Bug_Action() {
    struct Patrol {
        FiniteTimeAction* a;
        FiniteTimeAction* b;
        FiniteTimeAction* c;
        FiniteTimeAction* d;
    };
    const Patrol patrols[4] = {
        {MoveBy::create(2, {0, 200}), RotateTo::create(0.2f, 180), MoveBy::create(2, {0, -200}),
         RotateTo::create(0.2f, 0)},
        {MoveBy::create(4.5f, {400, 0}), RotateTo::create(0.2f, -90), MoveTo::create(3, kBugs[1]),
         RotateTo::create(0.2f, 90)},
        {MoveBy::create(5, {0, -400}), RotateBy::create(0.2f, 180), MoveTo::create(3, kBugs[2]),
         RotateBy::create(0.2f, 180)},
        {MoveBy::create(4, {0, 400}), RotateBy::create(0.2f, 180), MoveTo::create(3, kBugs[3]),
         RotateBy::create(0.2f, 180)},
    };
    for (int i = 1; i <= 4; ++i) {
        const Patrol& p = patrols[i - 1];
        Bug_Sprite[i]->runAction(RepeatForever::create(Animate::create(Two_Frames("PBV_Bug_%d.png"))));
        Bug_Sprite[i]->runAction(RepeatForever::create(Sequence::create(p.a, p.b, p.c, p.d, nullptr)));
    }
}

// Adds what hangs on the carried sprite, so Carry_Sprite must exist by now. The net's back at z -2
// and the caught bugs at -1 lie behind the carried picture, which makes the bugs appear inside the
// net.
void Puppy_Bath_View::Build_After_Carry() {
    Net_Back = Add_Sprite(Carry_Sprite, "PBV_Bug_Catch_Net_Back.png", {}, 1.0f, -2);
    Net_Back->setVisible(false);
    for (int i = 1; i <= 4; ++i) {
        Net_Bug[i] = Add_Sprite(Carry_Sprite, "PBV_Bug_1.png", kNetBugs[i - 1], 1.0f, -1);
        Net_Bug[i]->setVisible(false);
    }
    Dust_Particle = Add_Particles(Carry_Sprite, "PBV_Brush_Dust.plist", {155, 70}, -1);
    Bubble_Particle = Add_Particles(Carry_Sprite, "PBV_Bubble_Particle.plist", {130, 70}, -1);
    Dryer_Particle = Add_Particles(Carry_Sprite, "PBV_Dryer_Particle.plist", {25, 160});
    Scissor_Particle = Add_Particles(Carry_Sprite, "PBV_Scissor_Particle.plist", {55, 70});
    Trimmer_Particle = Add_Particles(Carry_Sprite, "PBV_Trimmer_Particle.plist", {10, 260});
    Comb_Particle = Add_Particles(Carry_Sprite, "PBV_Comb_Particle.plist", {110, 50}, -1);
    Spray_Particle = Add_Particles(Carry_Sprite, "PBV_Spray_Particle.plist", {90, 405.35f});

    // The rest of the start, after the touch listener and the layer scale of the base.
    Enter_All_Slot_Maintain();
    No_Breathing_Animation();
}

// Sets the hair alphas back to full, then calls the free function of the same name. The leading ::
// is required there: without it the name would resolve to this member, which takes no arguments.
void Puppy_Bath_View::Enter_All_Slot_Maintain() {
    for (float& alpha : Hair_Alpha) alpha = 1.0f;
    ::Enter_All_Slot_Maintain(Puppy_Skeleton, Bath_Optional_Slots());
}

// A missing skeleton or an unknown slot name is ignored, so callers need not check which slots a
// puppy has.
void Puppy_Bath_View::Set_Slot_Alpha(const char* slot, float alpha) {
    if (!Puppy_Skeleton) return;
    if (SkeletonSlot* s = Puppy_Skeleton->findSlot(slot)) s->setAlpha(alpha);
}

// ---- The puppy's idle loops --------------------------------------------------------------------

namespace {
// Plays one of three barks unless the node still has an action running; the delay put on the node
// is the cool-down. The length is set by the call that barked: after a bark with 15 s, calls in
// the next 15 s stay silent whatever seconds they pass.
void Dog_Sound(Node* coolDown, float seconds) {
    if (!coolDown || coolDown->getNumberOfRunningActions() > 0) return;
    coolDown->runAction(DelayTime::create(seconds));
    char file[32];
    std::snprintf(file, sizeof file, "DogSound_%d.mp3", randomInt(1, 3));
    AudioPlayer::shared().playEffect(file);
}
// Length to wait before the idle loop runs again; a null entry gives 0.
float Track_End(SkeletonNode* puppy, TrackEntry* entry) {
    (void)puppy;
    return entry ? static_cast<float>(entry->getAnimationEnd()) : 0.0f;
}
}  // namespace

// One of two idle loops that reschedule themselves when their animation ends. Each cancels the
// other's pending call first, so the two never alternate by accident. Despite the name, this one
// adds a slow breathing sway on the node while the skeleton plays its static idle.
void Puppy_Bath_View::No_Breathing_Animation() {
    Cancel(Key_Random_Animation);
    Dog_Sound(Cooldown_Node, 7);
    if (!Puppy_Skeleton) return;
    // This method runs again after every animation, so the sway starts only when none is running;
    // otherwise copies would pile up. From scale 0.95 it goes to 0.96 with a 1.2 degree turn in 2
    // s, then back in 2 s.
    if (Puppy_Skeleton->getNumberOfRunningActions() == 0) {
        const float s = Puppy_Skeleton->getScaleX();
        Puppy_Skeleton->runAction(RepeatForever::create(Sequence::create(
            Spawn::create(ScaleTo::create(2, s + 0.01f), RotateBy::create(2, 1.2f), nullptr),
            Spawn::create(ScaleTo::create(2, s), RotateBy::create(2, -1.2f), nullptr), nullptr)));
    }
    TrackEntry* entry = Puppy_Skeleton->setAnimation(0, "Idle_Static", false);
    After(Track_End(Puppy_Skeleton, entry), Key_No_Breathing, &Puppy_Bath_View::No_Breathing_Animation);
}

void Puppy_Bath_View::Random_Animation() {
    Cancel(Key_No_Breathing);
    if (!Puppy_Skeleton) return;
    if (Puppy_Skeleton->getNumberOfRunningActions() > 0) {
        // The sway can be cut off anywhere in its 4 s cycle, for instance at scale 0.96 and 1.2
        // degrees, so the resting scale and rotation are put back by hand.
        Puppy_Skeleton->stopAllActions();
        Puppy_Skeleton->setScale(0.95f);
        Puppy_Skeleton->setRotation(0);
    }
    Dog_Sound(Cooldown_Node, 15);
    const char* animation = randomInt(2, 3) == 2 ? "Happy_Static" : "Idle_Static";
    TrackEntry* entry = Puppy_Skeleton->setAnimation(0, animation, false);
    After(Track_End(Puppy_Skeleton, entry), Key_Random_Animation, &Puppy_Bath_View::Random_Animation);
}

// ---- Step driver and the tool change -----------------------------------------------------------

void Puppy_Bath_View::Plate_In() {
    Tool_Plate->runAction(Sequence::create(DelayTime::create(0.5f), Sound_Call("Tool_Exit.mp3"), Show::create(),
                                           Move_By(0.7f, {Off_Screen(500.0f), 0}, Ease::Back_Out), nullptr));
    After(1.5f, Key_Tool_Indication, &Level_View::Tool_Indication);
}

// Runs once the step has moved on: old is the finished step, while Step_CNT already names the new
// one. After the start and after the shower the plate is off screen, so the new tool is put on it
// at once; after the other plate steps the swap waits for Change_Tools.
void Puppy_Bath_View::Step_Script(int old) {
    // Progress_Entry_Exit is used both to open the frame on a first pick and to close it here, so
    // it must be called here only while the frame is open. The net, sticker and spray steps never
    // open it.
    const bool frameOpen = Progress_Back && Progress_Back->getName() != "CLOSE";
    switch (old) {
        case Step_Start:
        case Step_Shower:
            Plate_Tool->setAnchorPoint(old == Step_Start ? Vec2(1, 0.85f) : Vec2(0.5f, 0.5f));
            Plate_Tool->setPosition(old == Step_Start ? Vec2(860, 305) : Vec2(610.13f, 175.99f));
            Plate_Tool->setTexture(Tool_Image[Step_CNT]);
            Plate_Tool->setVisible(true);
            Plate_In();
            break;
        case Step_Shampoo:
            // Re-arms the first-pick test for the next plate tool. The shower does not use
            // Plate_Tool, so this -1 lasts until the dryer.
            Plate_Tool->setTag(-1);
            if (frameOpen) Progress_Entry_Exit();
            Commom_Tool_Done(Tool_Plate, Shower_Head);
            break;
        case Step_Net:
        case Step_Brush:
        case Step_Dryer:
        case Step_Scissors:
        case Step_Trimmer:
        case Step_Comb:
        case Step_Sticker:
            Plate_Tool->setTag(-1);
            if (frameOpen) Progress_Entry_Exit();
            // The carried sprite is shared by all the tools, so the caught bugs must vanish before
            // the brush is picked up.
            for (int i = 1; i <= 4; ++i) Net_Bug[i]->setOpacity(0);
            Commom_Tool_Done(Tool_Plate, Tool_Plate);
            break;
        case Step_Spray:
            if (frameOpen) Progress_Entry_Exit();
            Tool_Plate->runAction(Sequence::create(DelayTime::create(0.5f), Sound_Call("Tool_Exit.mp3"),
                                                   Move_By(0.7f, {Off_Screen(-500.0f), 0}, Ease::Back_Out),
                                                   Hide::create(), nullptr));
            After(1.5f, Key_Tap_Indication, &Level_View::Tap_Indication);
            break;
        default:
            break;
    }
}

// The plate's new tool: its place on the plate, its image, shown with the plate's sound.
void Puppy_Bath_View::Plate_Tool_Set_Up() {
    // Back to the centre, because the net step hangs the tool by another anchor and the positions
    // below are centres.
    Plate_Tool->setAnchorPoint({0.5f, 0.5f});
    if (Step_CNT == Step_Shampoo || Step_CNT == Step_Spray) {
        Plate_Tool->setPosition(633.25f, 270);
    } else if (Step_CNT == Step_Dryer) {
        Plate_Tool->setPosition(610.13f, 175.99f);
    } else {
        Plate_Tool->setPosition(633.25f, 205);
    }
    if (Step_CNT >= 1 && Step_CNT <= 10) Plate_Tool->setTexture(Tool_Image[Step_CNT]);
    AudioPlayer::shared().playEffect("Tool_Exit.mp3");
    Plate_Tool->setVisible(true);
}

// The carried sprite leaves up at the shower and left otherwise; the done plate leaves left; the
// next tool comes down (the shower head) or in from the left on the plate, set up for the new
// step as it arrives, and its hint shows as soon as it has arrived.
void Puppy_Bath_View::Change_Tools(Sprite* done, Sprite* next, const Tool_Change&) {
    const bool shower = Step_CNT == Step_Shower;
    Slide_Node(Carry_Sprite, {0.5f, Off_Screen(shower ? Vec2(0, 500) : Vec2(-500, 0)), 0.5f, Ease::Back_In, true});
    Slide_Node(done, {1.0f, Off_Screen(Vec2(-500, 0)), 0.7f, Ease::Back_In, false, false, true});
    if (!next) return;
    // The set-up call sits inside the delayed sequence on purpose. The same plate can be both done
    // and next, and changing its picture earlier would show the new tool on the plate while it is
    // still leaving.
    FiniteTimeAction* arrive = shower
                                   ? Sequence::create(Sound_Call("Tool_Exit.mp3"),
                                                      Move_By(0.7f, Off_Screen(Vec2(0, -500)), Ease::Back_Out), nullptr)
                                   : Sequence::create(CallFunc::create([this] { Plate_Tool_Set_Up(); }),
                                                      Move_By(0.7f, Off_Screen(Vec2(500, 0)), Ease::Back_Out), nullptr);
    next->runAction(Sequence::create(DelayTime::create(2.3f), Show::create(), arrive,
                                     CallFunc::create([this] { Tool_Indication(); }), nullptr));
}

// Shower_Head is not in this list; Touch_Began_Tests checks for itself that the head has no
// running action.
std::vector<Node*> Puppy_Bath_View::Gate_Nodes() const {
    return {Carry_Sprite, Progress_Bar, Progress_Back, Plate_Tool, Tool_Plate};
}

// ---- Ending a carry ----------------------------------------------------------------------------

void Puppy_Bath_View::Tool_End() {
    if (Step_CNT <= 0) return;
    if (Step_CNT == Step_Net) {
        for (int i = 1; i <= 4; ++i) Bug_Ring[i]->setVisible(false);
    }
    Level_View::Tool_End();  // every row's tool is Plate_Tool; it ends with Reset_Began
}

void Puppy_Bath_View::Reset_Began() {
    for (ParticleSystem* p : {Dust_Particle, Bubble_Particle, Shower_Particle, Dryer_Particle, Scissor_Particle,
                              Trimmer_Particle, Comb_Particle, Spray_Particle}) {
        // The shower's particles come from Build_Nodes and the others from Build_After_Carry, so
        // the test allows a reset between the two.
        if (p) p->stopSystem();
    }
    BG_Sprite->stopAllActions();
    Level_View::Reset_Began();
}

// ---- Touches -----------------------------------------------------------------------------------

bool Puppy_Bath_View::Touch_In_Plate_Tool() const {
    const Vec2 inPlate = Tool_Plate->convertToNodeSpace(convertToWorldSpace(Touch_Pos));
    return Plate_Tool->getBoundingBox().containsPoint(inPlate);
}

bool Puppy_Bath_View::Touch_On_Puppy_Node(const Sprite* node) const {
    const Vec2 onPuppy = Puppy_Skeleton->convertToNodeSpace(convertToWorldSpace(Touch_Pos));
    return node->getBoundingBox().containsPoint(onPuppy);
}

bool Puppy_Bath_View::onTouchesBegan(Touch* touch, Event* event) {
    const bool handled = Level_View::onTouchesBegan(touch, event);
    Began_Pos = Touch_Pos;
    return handled;
}

// The pick ladder, once the shared gate is open.
void Puppy_Bath_View::Touch_Began_Tests() {
    // Opacity must be exactly 255. At 254 the tool looks the same, but the touch falls through to
    // the rubbing branch at the end.
    if (Touch_In_Plate_Tool() && Plate_Tool->getOpacity() == 255 && Plate_Tool->isVisible() && Step_CNT >= 1 &&
        Step_CNT <= 10) {
        // The frame opens on the first pick of the step; tag 1 stops a second pick after a drop
        // from toggling it shut.
        if (Step_CNT >= Step_Brush && Step_CNT <= Step_Comb && Plate_Tool->getTag() == -1) {
            Progress_Entry_Exit();
            Plate_Tool->setTag(1);
        }
        // Hidden on every pick, as it hangs on the sprite that all tools share; the row's
        // afterPick runs later, once the new tool is in hand.
        if (Net_Back) Net_Back->setVisible(false);
        Click_Common_Action(Plate_Tool, Tool_Image[Step_CNT + 15], Touch_Pos);
        const Step_Tool row = Current_Tool();
        if (row.afterPick) row.afterPick();
        return;
    }
    if (Step_CNT == Step_Peel && Sticker_Sprite && Touch_On_Puppy_Node(Sticker_Sprite) &&
        Sticker_Sprite->getNumberOfRunningActions() == 0) {
        Last_Tap();
        return;
    }
    // The head is a direct child of the layer, so Touch_Pos needs no conversion. Requiring no
    // running action blocks a grab while it is still coming down or gliding home.
    if (Step_CNT == Step_Shower && Shower_Head->getBoundingBox().containsPoint(Touch_Pos) && Shower_Head->isVisible() &&
        Shower_Head->getNumberOfRunningActions() == 0) {
        Tap_Sound();
        Shower_On = true;
        Reset_Particle(Shower_Particle);
        Loop_Sound_ID = AudioPlayer::shared().playEffect("snd_Shower.mp3", true);
        if (Shower_Head->getTag() == -1) {
            Shower_Head->setTag(1);
            Progress_Entry_Exit();
        }
        return;
    }
    if (Step_CNT == Step_Shampoo && Plate_Tool->getOpacity() == 254) {
        Click_Common_Action(Plate_Tool, "Rub_Hand.png", Touch_Pos);
        // The hand is not a table carry. With the flag false, the move and release overrides below
        // go on to their shampoo branch instead of returning early.
        IS_Tool_Hold = false;
        Hide_Hand_Pieces();
        Plate_Tool->setVisible(true);
    }
}

void Puppy_Bath_View::onTouchesMoved(Touch* touch, Event* event) {
    // Read before the base call updates Touch_Pos, so that the difference gives the distance of
    // this one move.
    const Vec2 before = Touch_Pos;
    Level_View::onTouchesMoved(touch, event);
    if (IS_Tool_Hold) return;
    // Until the pick action has finished, the hand neither follows the finger nor rubs.
    if (Step_CNT == Step_Shampoo && Plate_Tool->getOpacity() == 254 && Carry_Sprite->getNumberOfRunningActions() == 0) {
        Carry_Sprite->setPosition(Touch_Pos);
        Shampoo_Action();
    } else if (Step_CNT == Step_Shower && Shower_On) {
        // The head moves by the finger's step and does not jump to the finger, so it can be held
        // anywhere. The limit keeps it in the upper part: with Max_Gap_HEIGHT at 0, a move from y
        // 700 by -80 stops at 650, not 620.
        Vec2 at = Shower_Head->getPosition() + (Touch_Pos - before);
        at.y = std::max(at.y, Max_Gap_HEIGHT + 650);
        Shower_Head->setPosition(at);
        Shower_Action();
    }
}

void Puppy_Bath_View::onTouchesEnded(Touch* touch, Event* event) {
    // Saved first because the base call may end the hold. Without it, letting go of the shampoo
    // bottle could go on into the rubbing branch.
    const bool held = IS_Tool_Hold;
    Level_View::onTouchesEnded(touch, event);
    if (held) return;
    if (Step_CNT == Step_Shampoo && Plate_Tool->getOpacity() == 254 && Carry_Sprite->getNumberOfRunningActions() == 0) {
        Carry_Sprite->setPosition(kParked);
    } else if (Step_CNT == Step_Shower && Shower_On) {
        AudioPlayer::shared().stopEffect(Loop_Sound_ID);
        if (Shower_Particle) Shower_Particle->stopSystem();
        // The glide home is a running action, so the head cannot be grabbed again for 0.2 s. The
        // hint comes back after 1 s.
        Shower_Head->runAction(MoveTo::create(0.2f, kShowerHome));
        Shower_On = false;
        After(1.0f, Key_Tool_Indication, &Level_View::Tool_Indication);
    }
}

void Puppy_Bath_View::Last_Tap() {
    Tap_Sound();
    // Set before anything else can react: the peel test needs Step_Peel, so a second tap on the
    // falling sticker does nothing.
    Step_CNT = Step_Done;
    AudioPlayer::shared().playEffect("Tool_Exit.mp3");
    Sticker_Sprite->runAction(Sequence::create(
        Spawn::create(MoveBy::create(1, {0, -1500}), RotateBy::create(1, 360), nullptr), Hide::create(), nullptr));
    // Uses the sticker's place at the tap, as the fall just started has not moved it yet.
    Praise(Layer_Position(Sticker_Sprite));
    Random_Animation();
    After(2.0f, Key_View_Done, &Level_View::View_Done);
}

// ---- Hints -------------------------------------------------------------------------------------

void Puppy_Bath_View::Tool_Indication() {
    Hide_Hand_Pieces();
    // The steps without a tool to fetch, namely start, peel and done, only have their old hint
    // cleared.
    if (!Hand || Step_CNT < Step_Net || Step_CNT > Step_Spray) return;
    if (Step_CNT == Step_Shower) {
        Hand->Arrow1Indi({385, 1076}, 0.1f, 0.5f, -90, -1, true);
        return;
    }
    const Vec2 p = Layer_Position(Plate_Tool) + (Step_CNT == Step_Net ? Vec2(-80, 30) : Vec2(0, 100));
    Hand->Arrow1Indi(p, 0.1f, 0.5f, 180, -1, false);
}

// Shows where to use the tool, and is worked out from the marks as they stand now, so a repeated
// hint skips finished ones. Caught bugs get no ring, the brush arrow goes to the first spot with
// opacity left, and the scissors arrow to the highest-numbered uncut tuft.
void Puppy_Bath_View::Tap_Indication() {
    Hide_Hand_Pieces();
    if (!Hand) return;
    auto arrow = [this](Vec2 at) { Hand->Arrow1Indi(at, 0.1f, 0.5f, 180, -1, false); };
    auto fourMove = [this] {
        Hand->FourMove({133.12f, 774.08f}, {503.47f, 613.13f}, {250.03f, 454.74f}, {456.53f, 354.25f}, 0, 0.1f, 0.6f,
                       -1);
    };
    switch (Step_CNT) {
        case Step_Net:
            for (int i = 1; i <= 4; ++i) Bug_Ring[i]->setVisible(Bug_Sprite[i]->isVisible());
            break;
        case Step_Brush:
            if (Sprite* dirt = First_Where(Dirt_Sprite, [](Sprite* d) { return d->getOpacity() != 0; }))
                arrow(Layer_Position(dirt) + Vec2(0, 70));
            break;
        case Step_Shampoo:
            // The same split as in the touch code: below full opacity the shampoo is already
            // poured and the hint is a rubbing motion; before that an arrow shows where to pour.
            if (Plate_Tool->getOpacity() == 254) {
                fourMove();
            } else {
                arrow({290.99f, 807.29f});
            }
            break;
        case Step_Shower:
        case Step_Dryer:
        case Step_Trimmer:
        case Step_Comb:
            fourMove();
            break;
        case Step_Scissors:
            for (int i = 4; i >= 1; --i) {
                if (Hair_Zone[i]->getTag() == -1) {
                    arrow(Layer_Position(Hair_Zone[i]) + Vec2(0, 50));
                    break;
                }
            }
            break;
        case Step_Sticker:
        case Step_Spray:
        case Step_Peel:
            arrow(Layer_Position(Sticker_Sprite) + Vec2(0, 110));
            break;
        default:
            break;
    }
}
