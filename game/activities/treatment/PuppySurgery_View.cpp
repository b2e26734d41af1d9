// The surgery scene: construction, the step driver, the touch handlers and the hints. The use
// tests of the tools are in PuppySurgery_Tools.cpp, the two popups in PuppySurgery_Popups.cpp.
#include "game/activities/treatment/PuppySurgery_View.h"

#include <cmath>
#include <cstdio>

#include "engine/action.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/event.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/particle.h"
#include "engine/progress.h"
#include "engine/random.h"
#include "engine/skeleton/skeleton_node.h"
#include "engine/sprite.h"
#include "game/activities/treatment/PuppySurgery_Data.h"
#include "game/panel/Effect_Helpers.h"
#include "game/panel/Hand_Indication.h"
#include "game/panel/Setting_Panel.h"
#include "game/shell/GameState.h"
#include "game/shell/PuppySkeleton.h"

using namespace snug;
using namespace surgery;

// ---------------------------------------------------------------------------------------------
// Scene
// ---------------------------------------------------------------------------------------------

namespace {

// Fixed points for the tool hint at the steps without a tool to point at.
struct Hint_Point {
    // Compared with Step_CNT in Tool_Indication. A step that has neither a row here nor a tool
    // gets no arrow.
    int step;
    // In the same space as the tools' own positions, because Tool_Indication hands either one to
    // Arrow_Near. The points are fixed, so they fit the machines only where the slides leave them,
    // not while they are parked.
    Vec2 at;
};
constexpr Hint_Point kToolHints[] = {
    {PuppySurgery_View::Step_Monitor, {472, 170}},
    {PuppySurgery_View::Step_Monitor_Switch, {413, 180}},
    {PuppySurgery_View::Step_Xray_Light, {195, 421}},
    {PuppySurgery_View::Step_Xray_Screen, {331, 464}},
    {PuppySurgery_View::Step_Bone_Pieces, {343, 873}},
    {PuppySurgery_View::Step_Xray_Check, {195, 421}},
};

}  // namespace

Scene* PuppySurgery_View::createScene() { return Create_Level_Scene<PuppySurgery_View>(); }

// One row per step with a tool: what is picked, how it is held, and its use tests.
constexpr Vec2 kCentre{0.5f, 0.5f};
// The rows are static and hold pointers to members, so one table serves every instance and the
// returned span stays valid. A row names its tool with .tool, or with .current when the node
// depends on what was picked, as for the screws. Current_Tool finds the row of the step from this
// table.
std::span<const Tool_Row<PuppySurgery_View>> PuppySurgery_View::Tool_Table() {
    static const Tool_Row<PuppySurgery_View> rows[] = {
        {.step = Step_Stethoscope, .tool = &PuppySurgery_View::Heartbeat_Tool, .image = "PSV_Use_heartbeat.png",
         .anchor = {0.05f, 0.5f}, .onMove = &PuppySurgery_View::Keep_Stethoscope_Clear,
         .onRelease = &PuppySurgery_View::Heartbeat_Action},
        // The tweezers holding a splinter stay where the finger left them, still held, so the next
        // drag carries them on.
        {.step = Step_Tweezers, .tool = &PuppySurgery_View::Tweezers_Tool, .image = "PSV_Use_Plukar1.png",
         .anchor = {0.75f, 0.9f}, .canPick = &PuppySurgery_View::Tweezers_Empty,
         .keepHeld = &PuppySurgery_View::Splinter_In_Tweezers, .onMove = &PuppySurgery_View::WoodStuck_Action},
        {.step = Step_Cream, .tool = &PuppySurgery_View::Cream_Tool, .image = "PSV_Use_cream.png", .anchor = {0.5f, 0.1f},
         .visible = false, .onRelease = &PuppySurgery_View::Cream_Action},
        {.step = Step_Bandages, .tool = &PuppySurgery_View::Bandage_Tool, .image = "PSV_Use_bandage.png", .scale = 1.0f,
         .offset = {0, kRideAbove}, .onRelease = &PuppySurgery_View::Bandage_Action},
        // The ice cube's slot keeps showing the cube while the carried one rubs, and the puppy and the
        // room zoom in on the swelling.
        {.step = Step_Ice, .tool = &PuppySurgery_View::Ice_Tool, .image = "PSV_Use_icecube.png", .anchor = kCentre,
         .fresh = false, .inPlace = true, .progress = true, .canPick = &PuppySurgery_View::Swelling_Left,
         .afterPick = &PuppySurgery_View::Start_Ice, .onMove = &PuppySurgery_View::Icecube_Action,
         .onFlyBack = &PuppySurgery_View::Stop_Ice},
        {.step = Step_Injection, .tool = &PuppySurgery_View::Injection_Tool, .image = "PSV_Use_Injection_1_1.png",
         .anchor = {0.5f, 0.4f}, .onRelease = &PuppySurgery_View::Injection_Action},
        {.step = Step_Bone, .tool = &PuppySurgery_View::Bone_Tool, .image = "PSV_XP_Move_Bone1.png", .anchor = kCentre,
         .onRelease = &PuppySurgery_View::Bone_Action},
        {.step = Step_Plate, .tool = &PuppySurgery_View::BonePlate_Tool, .image = "PSV_XP_Plate.png", .anchor = kCentre,
         .onRelease = &PuppySurgery_View::Plate_Action},
        // Any of the four screws; the one picked is Screw_Index.
        {.step = Step_Screws, .current = &PuppySurgery_View::Picked_Screw, .offset = {0, kRideAbove},
         .onRelease = &PuppySurgery_View::Screw_Action},
        {.step = Step_Screwdriver, .tool = &PuppySurgery_View::Screwdriver_Tool, .image = "PSV_XP_Screwdriver_1.png",
         .anchor = {0.9f, 0.2f}, .onRelease = &PuppySurgery_View::Screwdriver_Action},
        {.step = Step_Cloth, .tool = &PuppySurgery_View::Cloth_Tool, .image = "PSV_SerCloth_1.png", .anchor = {0.5f, 0.3f},
         .onRelease = &PuppySurgery_View::SCloth_Action},
    };
    return rows;
}

// The surgery's values for the shared machinery; what it does not name keeps the defaults.
static Level_Config Surgery_Config() {
    Level_Config c;
    c.preloadDelay = kPreloadDelay;
    c.hasProgress = true;
    c.progressOffset = {kProgressBackX, kProgressBackY};
    c.progressZ = 0;
    c.flyBackMinimum = kFlyBackMinimum;
    // Everything leaves with back-in easing and arrives with back-out easing, a second sooner
    // than in the default change.
    Tool_Change& t = c.toolChange;
    // With the 0.7 s slide, the old tool leaves from 0.5 to 1.2 s, the new one arrives from 1.5 to
    // 2.2 s, and reArm follows at 2.5 s. Keep these in that order when changing one: Step_Script
    // uses the same 0.5, 1.5 and 2.5 s for the changes it writes out by hand.
    t.carry = {0.5f, {1200, 0}, kSlideSeconds, Ease::Back_In, true, false, false};
    t.out = {0.5f, {kSlide, 0}, kSlideSeconds, Ease::Back_In, false, false, true};
    t.in = {1.5f, {-kSlide, 0}, kSlideSeconds, Ease::Back_Out, true, true, false};
    t.reArm = 2.5f;
    return c;
}

PuppySurgery_View::PuppySurgery_View() : Level_View(Surgery_Config()) {}

PuppySurgery_View::~PuppySurgery_View() = default;

void PuppySurgery_View::Build_Nodes() {
    // Start_Ice zooms and shifts the room, and Stop_Ice brings it back to this point and to scale
    // 1, written there again as plain numbers. Move the room in both places together.
    BG_Sprite = Add_Sprite(this, "PSV_BG.png", {320, 568});

    Puppy_Skeleton = Create_Puppy_Skeleton();
    Puppy_Skeleton->setScale(kPuppyScale);
    Puppy_Skeleton->setPosition(kPuppyAt);
    addChild(Puppy_Skeleton);
    Puppy_Skeleton->setAnimation(0, "Sad_Static", true);
    Enter_All_Slot_Maintain();
    // A child of the puppy, so it follows the zoom of the ice step. Its position is therefore in
    // the puppy's space, and Tap_Indication has to convert it with Layer_Position. Its tag stays
    // -1 while there is swelling left to treat.
    Swelling_Sprite = Add_Sprite(Puppy_Skeleton, "PSV_Char_swelling.png", kSwellingAt);

    // The numbered items are filled and read from 1; slot 0 of these arrays is not touched here.
    for (int k = 1; k <= 3; ++k) {
        Wound_Sprite[k] = Add_Sprite(this, "PSV_Wounds.png", kWoundAt[k], Item_Scale);
        Splinter_Sprite[k] = Add_Sprite(this, "PSV_WoodStucks.png", kSplinterAt[k], Item_Scale);
    }
    for (int k = 1; k <= 3; ++k) {
        // The drops start at scale 0, so they cannot be seen. The anchor at the top middle makes a
        // drop that is scaled up grow downwards from its point instead of in all directions.
        Cream_Drop[k] = Add_Sprite(this, "PSV_Char_Cream.png", kCreamDropAt[k], 0.0f);
        Cream_Drop[k]->setAnchorPoint({0.5f, 1.0f});
    }
    for (int k = 1; k <= 3; ++k) {
        Bandage_Sprite[k] = Add_Sprite(this, "PSV_Use_bandage.png", kBandageAt[k], 0.55f);
        // Hidden means not yet put on: at Step_Bandages, Tap_Indication points at the first
        // bandage that is not visible. Taking them off later goes by the tag instead, where 1 is
        // on and 2 is removed.
        Bandage_Sprite[k]->setVisible(false);
    }
    // Created without an image, so it shows nothing until it is given one.
    Cloth_Anim = Sprite::create();
    Cloth_Anim->setPosition(364, 364);
    Cloth_Anim->setScale(Item_Scale);
    addChild(Cloth_Anim);

    Monitor_Sprite = Add_Sprite(this, "PSV_Machine_1.png", Park_Right({881, 240}), Item_Scale);
    // The switch and the beep label are children of the monitor, with positions in its own space,
    // so sliding the monitor carries them along.
    Monitor_Switch = Add_Sprite(Monitor_Sprite, "PSV_Machine_on.png", {290.67f, 67.16f});
    Beep_Label = Label::createWithTTF("00", kBeepFace.font, kBeepFace.size);
    if (kBeepFace.bold) Beep_Label->enableBold();
    Beep_Label->setTextColor({255, 255, 255, 255});
    Beep_Label->setPosition(247.33f, 145.5f);
    Beep_Label->setRotation(-15);
    Monitor_Sprite->addChild(Beep_Label);

    Xray_Machine = Add_Sprite(this, "PSV_Xray_Machine.png", Park_Left(kXrayMachineAt), Item_Scale);
    Xray_Image = Add_Sprite(Xray_Machine, "PSV_Xray_bone1.png", {282.5f, 367.83f});
    // Transparent until the lamp is tapped: Began_Group1 fades it in for the first picture, and
    // Began_Group4 for the second.
    Xray_Image->setOpacity(0);
    Xray_Light = Add_Sprite(Xray_Machine, "PSV_Xray_red.png", {62.5f, 359.5f});

    Create_XrayPopup();
    Create_ClockPopup();

    // Among siblings of equal z the one added later is drawn on top, so the panel is added before
    // the tools that lie on it.
    Side_Panel = Add_Sprite(this, "RV_Side_Panel.png", Park_Right({968, 99}), Item_Scale);
    Heartbeat_Tool = Add_Sprite(this, "PSV_heartbeat_Thumb.png", Park_Right({866, 136}), Item_Scale);
    Tweezers_Tool = Add_Sprite(this, "RV_bugstool_Thumb.png", Park_Right({882, 119}), Item_Scale);
    for (int k = 1; k <= 3; ++k) {
        Tray_Splinter[k] = Add_Sprite(this, "PSV_WoodStucks.png", Park_Right(kTraySplinterAt[k]), Item_Scale);
        // These are slid to the tray while still hidden. Step_Script passes false for showing
        // them, so the slide alone does not reveal a splinter.
        Tray_Splinter[k]->setVisible(false);
    }
    Cream_Tool = Add_Sprite(this, "PSV_cream_Thumb.png", Park_Right({873, 131}), Item_Scale);
    Bandage_Tool = Add_Sprite(this, "PSV_bandage_Thumb.png", Park_Right({872, 113}), Item_Scale);
    Ice_Tool = Add_Sprite(this, "PSV_Icecube_Thumb.png", Park_Right({866, 144}), Item_Scale);
    Injection_Tool = Add_Sprite(this, "PSV_injection_Thumb.png", Park_Right({878, 99}), Item_Scale);
    Bone_Tool = Add_Sprite(this, "PSV_Bone_Thumb.png", Park_Right({883, 113}), Item_Scale);
    BonePlate_Tool = Add_Sprite(this, "PSV_Plate_Thumb.png", Park_Right({877, 124}), Item_Scale);
    for (int k = 1; k <= 4; ++k) Screw_Tool[k] = Add_Sprite(this, "PSV_XP_Screw_Thumb.png", Park_Right(kScrewToolAt[k]), 0.55f);
    Screwdriver_Tool = Add_Sprite(this, "PSV_Screwdriver_Thumb.png", Park_Right({872, 112}), Item_Scale);
    Cloth_Tool = Add_Sprite(this, "PSV_SerCloth_1.png", Park_Right({890, 77}), Item_Scale);
    Cloth_Tool->setRotation(95);
}

// Needs Carry_Sprite to exist already. As its child the particle effect follows the carried tool,
// and z -1 puts it behind the sprite. Start_Ice and Stop_Ice switch it on and off.
void PuppySurgery_View::Build_After_Carry() {
    Ice_Particle = Add_Particles(Carry_Sprite, "Ice_Cube_Particle.plist", kIceParticleAt, -1);
}

std::vector<std::string> PuppySurgery_View::Scene_Sounds() const {
    return {std::begin(kSceneSounds), std::end(kSceneSounds)};
}

// The numbered pattern starts at 2 because picture 1 of the injection is already in the tool table
// as that row's image.
std::vector<std::string> PuppySurgery_View::Scene_Images() const {
    // The tools as carried, and everything a step swaps in.
    return Carried_Images(Tool_Table(),
                          {"PSV_Use_Plukar2.png", "PSV_Xray_red.png", "PSV_Xray_green.png", "PSV_Xray_bone2.png",
                           "PSV_Machine_2.png", "PSV_Machine_on.png", "PSV_Machine_off.png", "PSV_Machine_1.png"},
                          "PSV_Use_Injection_1_%d.png", 2, 5);
}

// Scene_Sounds and this method read the same kSceneSounds, so a sound added to that list is
// covered by both.
void PuppySurgery_View::Unload_Sound() {
    for (const char* s : Shared_Sounds()) audio().unloadEffect(s);
    for (const char* s : kSceneSounds) audio().unloadEffect(s);
}

// The leading :: is needed: without it the name finds this member, which takes no argument, and
// the call does not compile.
void PuppySurgery_View::Enter_All_Slot_Maintain() { ::Enter_All_Slot_Maintain(Puppy_Skeleton); }

// ---------------------------------------------------------------------------------------------
// Step driver
// ---------------------------------------------------------------------------------------------

// A tool slides in: after `delay`, optionally "Tool_Exit.mp3" and show, then a 0.7 s back-out move.
void PuppySurgery_View::Slide_In(Node* node, float delay, float dx, bool callAndShow) {
    // A negative dx brings in a node parked on the right, a positive one a node parked on the
    // left, such as the x-ray machine. Where several nodes slide together, callAndShow is false
    // for all but one, so that the sound plays once.
    Slide_Node(node, {delay, {Off_Screen(dx), 0}, kSlideSeconds, Ease::Back_Out, callAndShow, callAndShow});
}

// A tool slides out: after `delay`, optionally "Tool_Exit.mp3", optionally show, then a back-in move.
void PuppySurgery_View::Slide_Out(Node* node, float delay, float dx, bool sound, bool show) {
    // Sound and show are separate here, unlike in Slide_In, so a node can leave with the sound and
    // without being made visible first.
    Slide_Node(node, {delay, {Off_Screen(dx), 0}, kSlideSeconds, Ease::Back_In, sound, show});
}

// `old` is the step that has just been finished, so each case clears away that step's things and
// brings in those of the next. The delays form a chain: a slide out at 0.5 s ends at 1.2 s, a
// slide in at 1.5 s ends at 2.2 s, and the hint comes at 2.5 s, when the tool is at rest and its
// position can be read.
void PuppySurgery_View::Step_Script(int old) {
    switch (old) {
        case Step_Start:
            Slide_In(Monitor_Sprite, 0, -kSlide);
            After(1.0f, Key_Tool_Indication, &PuppySurgery_View::Tool_Indication);
            break;
        case Step_Monitor:
            After(0.5f, Key_Tool_Indication, &PuppySurgery_View::Tool_Indication);
            break;
        case Step_Monitor_Switch:
            Play_Sad_Animation();
            Slide_Out(Monitor_Sprite, 0.5f, kSlide, true, true);
            // The next step is just the monitor leaving, with nothing to tap, so the driver is
            // scheduled from here. The slide ends at 0.5 + 0.7 = 1.2 s, before the 1.5 s.
            After(1.5f, Key_Tool_Entry_Exit, &PuppySurgery_View::Tool_Entry_Exit);
            break;
        case Step_Monitor_Leaves:
            Slide_In(Side_Panel, 0.5f, -kSlide, false);
            Slide_In(Heartbeat_Tool, 0.5f, -kSlide);
            After(1.5f, Key_Tool_Indication, &PuppySurgery_View::Tool_Indication);
            break;
        case Step_Stethoscope:
            Play_Sad_Animation();
            for (int k = 1; k <= 3; ++k) Slide_In(Tray_Splinter[k], 0.7f, -kSlide, false);
            Commom_Tool_Done(Heartbeat_Tool, Tweezers_Tool);
            break;
        case Step_Tweezers:
            Play_Sad_Animation();
            for (int k = 1; k <= 3; ++k) Slide_Out(Tray_Splinter[k], 0.5f, kSlide, false, false);
            Commom_Tool_Done(Tweezers_Tool, Cream_Tool);
            break;
        case Step_Cream:
            Play_Sad_Animation();
            Commom_Tool_Done(Cream_Tool, Bandage_Tool);
            break;
        case Step_Bandages:
            // Began_Bandage_Removal sets Step_CNT to Step_Bandages before it schedules
            // Tool_Entry_Exit, which leads to this case once the bandages are off. The panel comes
            // in together with the ice cube, as there is no tool on it to exchange.
            Slide_In(Side_Panel, 0.5f, -kSlide);
            Slide_In(Ice_Tool, 0.5f, -kSlide);
            After(1.5f, Key_Tool_Indication, &PuppySurgery_View::Tool_Indication);
            break;
        case Step_Ice:
            Play_Sad_Animation();
            Progress_Entry_Exit();
            Commom_Tool_Done(Ice_Tool, Injection_Tool);
            break;
        case Step_Injection:
            Slide_Out(Side_Panel, 0.5f, kSlide, false, false);
            Slide_Out(Injection_Tool, 0.5f, kSlide, true, true);
            // The machine is parked on the left, hence the positive distance. It starts at 1.5 s,
            // after the panel and the injection have left at 1.2 s.
            Slide_In(Xray_Machine, 1.5f, kSlide);
            After(2.5f, Key_Tool_Indication, &PuppySurgery_View::Tool_Indication);
            break;
        case Step_Xray_Light:
            After(0.5f, Key_Tool_Indication, &PuppySurgery_View::Tool_Indication);
            break;
        case Step_Xray_Screen:
            for (int k = 1; k <= 3; ++k) {
                // Each piece pulses in a 0.8 s cycle with no end of its own. Began_Group2 stops it
                // when the piece is tapped.
                Bone_Piece[k]->runAction(RepeatForever::create(
                    Sequence::create(ScaleTo::create(0.4f, 0.9f), ScaleTo::create(0.4f, 1.0f), nullptr)));
            }
            After(0.5f, Key_Tool_Indication, &PuppySurgery_View::Tool_Indication);
            break;
        case Step_Bone_Pieces:
            Slide_In(Side_Panel, 0.5f, -kSlide);
            Slide_In(Bone_Tool, 0.5f, -kSlide);
            After(1.5f, Key_Tool_Indication, &PuppySurgery_View::Tool_Indication);
            break;
        case Step_Bone:
            Commom_Tool_Done(Bone_Tool, BonePlate_Tool);
            break;
        case Step_Plate:
            Slide_Out(Side_Panel, 0.5f, kSlide, false, false);
            Slide_Out(BonePlate_Tool, 0.5f, kSlide, true, false);
            for (int k = 1; k <= 4; ++k) Slide_In(Screw_Tool[k], 1.5f, -kSlide, false);
            // The panel's second slide. It undoes the distance of the first one and must start
            // after that has ended: 0.5 + 0.7 = 1.2 s against 1.5 s. If the two overlapped, both
            // would move the panel at once.
            Slide_In(Side_Panel, 1.5f, -kSlide);
            After(2.5f, Key_Tool_Indication, &PuppySurgery_View::Tool_Indication);
            break;
        case Step_Screws:
            for (int k = 1; k <= 4; ++k) Slide_Out(Screw_Tool[k], 0.5f, kSlide, false, false);
            Slide_Out(Side_Panel, 0.5f, kSlide, true, false);
            Slide_In(Side_Panel, 1.5f, -kSlide);
            Slide_In(Screwdriver_Tool, 1.5f, -kSlide);
            After(2.5f, Key_Tool_Indication, &PuppySurgery_View::Tool_Indication);
            break;
        case Step_Screwdriver:
            // The machine is made ready for the check picture before the popup closes at 1.5 s:
            // red lamp, second bone picture still transparent, and the machine back at its parked
            // place, from where the next case slides it in. The lamp's tag is left at 1, which
            // Began_Group4 asks for.
            Xray_Light->setTexture("PSV_Xray_red.png");
            Xray_Image->setTexture("PSV_Xray_bone2.png");
            Xray_Image->setOpacity(0);
            Xray_Machine->setPosition(Park_Left(kXrayMachineAt));
            Slide_Out(Side_Panel, 0.5f, kSlide, false, false);
            Slide_Out(Screwdriver_Tool, 0.5f, kSlide, true, false);
            After(1.5f, "Close_XrayPopup", &PuppySurgery_View::Close_XrayPopup);
            break;
        case Step_Xray_Closed:
            Slide_In(Xray_Machine, 0.5f, kSlide);
            After(1.5f, Key_Tool_Indication, &PuppySurgery_View::Tool_Indication);
            break;
        case Step_Xray_Check:
            Slide_Out(Xray_Machine, 0.5f, -kSlide, true, true);
            Slide_In(Side_Panel, 1.5f, -kSlide);
            Slide_In(Cloth_Tool, 1.5f, -kSlide);
            After(2.5f, Key_Tool_Indication, &PuppySurgery_View::Tool_Indication);
            break;
        case Step_Cloth:
            Slide_Out(Side_Panel, 0.5f, kSlide, false, false);
            Slide_Out(Cloth_Tool, 0.5f, kSlide, true, false);
            After(1.5f, Key_View_Done, &PuppySurgery_View::View_Done);
            break;
        case Step_Clock_Over:
            After(0.5f, Key_Tap_Indication, &PuppySurgery_View::Tap_Indication);
            break;
        default:
            break;
    }
}

// ---------------------------------------------------------------------------------------------
// Touches
// ---------------------------------------------------------------------------------------------

// The same touch is also taken into the x-ray popup's and the x-ray machine's own spaces; a popup
// closed at scale 0 gives no point there, so nothing inside it can be hit.
void PuppySurgery_View::Touch_Began_Tests() {
    const Vec2 world = convertToWorldSpace(Touch_Pos);
    const Vec2 popupPoint = Xray_Popup->convertToNodeSpace(world);
    const Vec2 machinePoint = Xray_Machine->convertToNodeSpace(world);
    Began_Group1(machinePoint);
    Began_Group2(popupPoint);
    Began_Screws();
    Began_Group4(machinePoint);
    // Last on purpose: of the code in these five groups, this is the one that assigns Step_CNT.
    // Earlier in the order, the new step could let a later group react to the same touch.
    Began_Bandage_Removal();
}

// Step_CNT keeps its value until the delayed Tool_Entry_Exit runs, so the step test alone would
// accept a second tap. The tag closes that gap: it is -1 before the tap and is set to 1 at once.
void PuppySurgery_View::Began_Group1(Vec2 machinePoint) {
    if (Monitor_Sprite->getBoundingBox().containsPoint(Touch_Pos) && Step_CNT == Step_Monitor && Monitor_Sprite->getTag() == -1) {
        Tap_Sound();
        Monitor_Sprite->setTag(1);
        Monitor_Sprite->setTexture("PSV_Machine_2.png");
        Appriciation();
        Particle(this, {359, 358}, 0.2f, false, 2);
        After(1.0f, Key_Tool_Entry_Exit, &PuppySurgery_View::Tool_Entry_Exit);
    } else if (kMonitorSwitchRect.containsPoint(Touch_Pos) && Step_CNT == Step_Monitor_Switch && Monitor_Switch->getTag() == -1) {
        // Monitor_Switch's own box is in the monitor's space, while Touch_Pos is not, so the hit
        // test uses a fixed rectangle instead. It matches the monitor in its slid-in place; if
        // that place changes, the rectangle must too.
        Tap_Sound();
        Monitor_Switch->setTag(1);
        Monitor_Switch->setTexture("PSV_Machine_off.png");
        // Six rounds of 0.3 s take 1.8 s and raise Beep_Number by 6, one beep each. The praise
        // below waits 1.9 s so that it follows the last beep, and the step ends at 2.5 s. Changing
        // the number of rounds means moving both of these times.
        Beep_Label->runAction(Repeat::create(Sequence::create(CallFunc::create([this] {
                                                                  ++Beep_Number;
                                                                  audio().playEffect("beep_01.mp3");
                                                                  Beep_Label->setString(std::to_string(Beep_Number));
                                                              }),
                                                              DelayTime::create(0.3f), nullptr),
                                             6));
        Monitor_Sprite->runAction(Sequence::create(DelayTime::create(1.9f), CallFunc::create([this] {
                                                       Appriciation();
                                                       Play_Happy_Animation();
                                                       Particle(this, {359, 358}, 0.2f, false, 2);
                                                       Monitor_Switch->setTexture("PSV_Machine_on.png");
                                                       Monitor_Sprite->setTexture("PSV_Machine_1.png");
                                                   }),
                                                   nullptr));
        After(2.5f, Key_Tool_Entry_Exit, &PuppySurgery_View::Tool_Entry_Exit);
    } else if (Xray_Light->getBoundingBox().containsPoint(machinePoint) && Step_CNT == Step_Xray_Light && Xray_Light->getTag() == -1) {
        Tap_Sound();
        audio().playEffect("x-ray.mp3");
        Xray_Light->setTag(1);
        Xray_Light->setTexture("PSV_Xray_green.png");
        // The fade takes 2.0 s, and the step ends at 2.2 s, just after the picture is complete.
        // The lamp is a child of the machine, so its box is tested with machinePoint and not with
        // Touch_Pos.
        Xray_Image->runAction(Sequence::create(FadeIn::create(2.0f), CallFunc::create([this] {
                                                   Particle(this, {330, 369}, 0.2f, false, 2);
                                               }),
                                               nullptr));
        After(2.2f, Key_Tool_Entry_Exit, &PuppySurgery_View::Tool_Entry_Exit);
    } else if (kXrayScreenRect.containsPoint(Touch_Pos) && Step_CNT == Step_Xray_Screen) {
        if (Xray_Machine->getTag() == -1) {
            Tap_Sound();
            Xray_Machine->setTag(1);
            Open_XrayPopup();
        }
    }
}

void PuppySurgery_View::Began_Group2(Vec2 popupPoint) {
    if (Step_CNT != Step_Bone_Pieces) return;
    for (int k = 1; k <= 3; ++k) {
        Sprite* piece = Bone_Piece[k];
        // A hidden piece still has a bounding box, so visibility is tested as well; otherwise a
        // piece already knocked off could be hit again.
        if (!piece->getBoundingBox().containsPoint(popupPoint) || !piece->isVisible()) continue;
        Tap_Sound();
        audio().playEffect("CrackSound.mp3");
        // Ends the endless pulse that Step_Script started. The piece itself is then hidden, and
        // its Falling_Piece twin drops 1000 down with one full turn in 0.7 s.
        piece->stopAllActions();
        piece->setVisible(false);
        Falling_Piece[k]->setVisible(true);
        Falling_Piece[k]->runAction(Sequence::create(
            Spawn::create(MoveBy::create(0.7f, {0, -1000}), RotateBy::create(0.7f, 360), nullptr), Hide::create(), nullptr));
        Touch_Duration(0.5f);
        // The tapped piece was hidden above, so it counts here. For example, with pieces 1 and 3
        // gone, tapping 2 finishes the step.
        if (!Bone_Piece[1]->isVisible() && !Bone_Piece[2]->isVisible() && !Bone_Piece[3]->isVisible()) {
            Appriciation();
            Particle(this, {316, 732}, 0.2f, false, 2);
            After(1.0f, Key_Tool_Entry_Exit, &PuppySurgery_View::Tool_Entry_Exit);
        }
        // One piece for each touch, even where the boxes overlap. Bandages are handled
        // differently.
        return;
    }
}

void PuppySurgery_View::Began_Screws() {
    if (Step_CNT != Step_Screws) return;
    for (int k = 1; k <= 4; ++k) {
        if (!Tool_Hit(Screw_Tool[k])) continue;
        // Set before the pick-up, because Picked_Screw uses this index to tell the tool table
        // which screw is the current tool.
        Screw_Index = k;
        Click_Common_Action(Screw_Tool[k], "PSV_XP_Screw_Thumb.png", Touch_Pos);
        return;
    }
}

void PuppySurgery_View::Began_Group4(Vec2 machinePoint) {
    // The lamp's tag runs through both x-rays: -1 at first, 1 after the tap in Began_Group1, and 2
    // after this one. Asking for 1 accepts the lamp once more at Step_Xray_Check and refuses a
    // further tap during the 2.2 s wait.
    if (Xray_Light->getBoundingBox().containsPoint(machinePoint) && Step_CNT == Step_Xray_Check && Xray_Light->getTag() == 1) {
        Tap_Sound();
        Xray_Light->setTag(2);
        Xray_Light->setTexture("PSV_Xray_green.png");
        Xray_Image->runAction(Sequence::create(FadeIn::create(2.0f), CallFunc::create([this] {
                                                   Play_Normal_Animation();
                                                   Appriciation();
                                                   Particle(this, {330, 369}, 0.2f, false, 2);
                                               }),
                                               nullptr));
        After(2.2f, Key_Tool_Entry_Exit, &PuppySurgery_View::Tool_Entry_Exit);
    }
}

// Every bandage under the finger comes off, not only the first: overlapping ones go together.
void PuppySurgery_View::Began_Bandage_Removal() {
    for (int k = 1; k <= 3; ++k) {
        Sprite* b = Bandage_Sprite[k];
        if (!b->getBoundingBox().containsPoint(Touch_Pos) || Step_CNT != Step_Bandage_Removal || b->getTag() != 1) continue;
        Tap_Sound();
        // Marked before the test of all three below, so that the bandage just tapped counts. With
        // tags 2, 1, 2, a tap on the second gives 2, 2, 2 and ends the removal.
        b->setTag(2);
        Appriciation();
        Particle(this, b->getPosition(), 0.2f, false, 2);
        b->runAction(Sequence::create(MoveBy::create(1.0f, {0, -1000}), Hide::create(), nullptr));
        Touch_Duration(0.5f);
        if (Bandage_Sprite[1]->getTag() == 2 && Bandage_Sprite[2]->getTag() == 2 && Bandage_Sprite[3]->getTag() == 2) {
            Play_Happy_Animation();
            // The step goes back to the bandages so that the driver carries on with the ice. It
            // also makes the step test in this loop fail from here on.
            Step_CNT = Step_Bandages;
            After(1.0f, Key_Tool_Entry_Exit, &PuppySurgery_View::Tool_Entry_Exit);
        } else {
            After(1.0f, Key_Tap_Indication, &PuppySurgery_View::Tap_Indication);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Hooks of the tool table
// ---------------------------------------------------------------------------------------------

// The stethoscope is not dragged further left than the monitor's edge.
void PuppySurgery_View::Keep_Stethoscope_Clear() {
    // Only x is limited, so the stethoscope can still be moved up and down along the edge.
    if (Carry_Sprite->getPositionX() <= kStethoscopeMinX) Carry_Sprite->setPositionX(kStethoscopeMinX);
}

// While a splinter is held a new pick-up is refused, since the carried tweezers are still in use
// through Splinter_In_Tweezers.
bool PuppySurgery_View::Tweezers_Empty() const { return Splinter_Held == 0; }

bool PuppySurgery_View::Splinter_In_Tweezers() const { return Splinter_Held == 1; }

// Once the swelling's tag is no longer -1, the ice cube cannot be picked up again.
bool PuppySurgery_View::Swelling_Left() const { return Swelling_Sprite->getTag() == -1; }

void PuppySurgery_View::Start_Ice() {
    if (Ice_Particle) Ice_Particle->resetSystem();
    // The sound loops until it is stopped, so its id has to be kept.
    Loop_Sound_ID = audio().playEffect("spongerub.mp3", true);
    // Ends a return begun by Stop_Ice that may still be running; otherwise two scale and move
    // actions would pull at the puppy together.
    Puppy_Skeleton->stopAllActions();
    Puppy_Skeleton->runAction(Spawn::create(ScaleTo::create(0.2f, 1.3f), MoveBy::create(0.2f, {0, -300}), nullptr));
    BG_Sprite->stopAllActions();
    BG_Sprite->runAction(Spawn::create(ScaleTo::create(0.2f, 1.3f), MoveBy::create(0.2f, {0, -240}), nullptr));
}

// The ice cube's fly-back first puts the zoomed puppy and room back.
void PuppySurgery_View::Stop_Ice() {
    if (Ice_Particle) Ice_Particle->stopSystem();
    Puppy_Skeleton->stopAllActions();
    // MoveTo and ScaleTo name the end state itself, whereas Start_Ice moves by a distance. So the
    // puppy comes home exactly, even if the zoom was broken off halfway or began from a shifted
    // place.
    Puppy_Skeleton->runAction(
        Spawn::create(ScaleTo::create(0.2f, kPuppyScale), MoveTo::create(0.2f, kPuppyAt), nullptr));
    BG_Sprite->stopAllActions();
    BG_Sprite->runAction(Spawn::create(ScaleTo::create(0.2f, 1.0f), MoveTo::create(0.2f, {320, 568}), nullptr));
}

// The range test keeps an index outside 1 to 4 from reading past the screws; such an index means
// no tool, given as null.
Sprite* PuppySurgery_View::Picked_Screw() { return Screw_Index >= 1 && Screw_Index <= 4 ? Screw_Tool[Screw_Index] : nullptr; }

Step_Tool PuppySurgery_View::Current_Tool() { return Row_For_Step(Tool_Table()); }

// ---------------------------------------------------------------------------------------------
// Puppy animations
// ---------------------------------------------------------------------------------------------

void PuppySurgery_View::Play_Sad_Animation() { Play_Puppy_Loop("Sad_Static", false); }

// Step_CNT is read at the moment of the call, so call this before the step moves on: at Step_Cloth
// it plays "Happy", at other steps "Happy_Static".
void PuppySurgery_View::Play_Happy_Animation() { Play_Puppy_Loop(Step_CNT == Step_Cloth ? "Happy" : "Happy_Static", true); }

void PuppySurgery_View::Play_Normal_Animation() { Play_Puppy_Loop("Happy", true); }

// ---------------------------------------------------------------------------------------------
// Hints
// ---------------------------------------------------------------------------------------------

// Most of the surgery's arrows come quicker and smaller than the usual one.
void PuppySurgery_View::Arrow_Near(Vec2 at) { Arrow_At(at, 0.1f, 0.7f); }

void PuppySurgery_View::Tool_Indication() {
    // Comes first so that an old hint is gone even when the step has no point to show and the
    // method returns early.
    Hide_Hand_Pieces();
    Vec2 at;
    // Tested ahead of Current_Tool, whose screw depends on the last pick and may be null before
    // there was one.
    if (Step_CNT == Step_Screws) {
        // Always the first screw's slot, even once that screw is used.
        at = Screw_Tool[1]->getPosition() + Vec2(0, 100);
    } else if (const Sprite* tool = Current_Tool().tool) {
        at = tool->getPosition() + Vec2(0, 100);
    } else {
        const Hint_Point* row = nullptr;
        for (const Hint_Point& hint : kToolHints) {
            if (hint.step == Step_CNT) row = &hint;
        }
        // A step without a tool or a fixed point shows no arrow.
        if (!row) return;
        at = row->at;
    }
    Arrow_Near(at);
}

// Points at where the tool is to be used, while Tool_Indication points at the tool to pick up.
// Steps with several targets show the lowest-numbered unfinished one, and no arrow if none is
// left. What counts as unfinished differs by step: visibility for some, the tag for others.
void PuppySurgery_View::Tap_Indication() {
    Hide_Hand_Pieces();
    switch (Step_CNT) {
        case Step_Stethoscope: Arrow_Near({413, 506}); break;
        case Step_Tweezers:
            // With a splinter held, the next target is the tray, so the arrow goes over the place
            // of the tweezers there. Otherwise it goes to the first splinter that can still be
            // seen.
            if (Splinter_Held) {
                Arrow_Near(Tweezers_Tool->getPosition() + Vec2(0, 100));
            } else {
                for (int k = 1; k <= 3; ++k) {
                    if (!Splinter_Sprite[k]->isVisible()) continue;
                    Arrow_At(Splinter_Sprite[k]->getPosition() + Vec2(0, 70));
                    break;
                }
            }
            break;
        case Step_Cream:
            for (int k = 1; k <= 3; ++k) {
                // A wound keeps tag -1 until it has been treated.
                if (Wound_Sprite[k]->getTag() != -1) continue;
                Arrow_At(Wound_Sprite[k]->getPosition() + Vec2(0, 70));
                break;
            }
            break;
        case Step_Bandages:
            for (int k = 1; k <= 3; ++k) {
                if (Bandage_Sprite[k]->isVisible()) continue;
                Arrow_At(Bandage_Sprite[k]->getPosition() + Vec2(0, 70));
                break;
            }
            break;
        // The swelling is a child of the puppy, so its position must be converted to the layer's
        // space before the arrow can use it; the screw holes below need the same.
        case Step_Ice: Arrow_Near(Layer_Position(Swelling_Sprite) + Vec2(0, 100)); break;
        case Step_Injection: Arrow_Near({384, 451}); break;
        case Step_Bone:
        case Step_Plate: Arrow_Near({326, 760}); break;
        case Step_Screws:
            for (int k = 1; k <= 4; ++k) {
                // A visible hole is already filled: with 1 and 2 visible, the arrow goes to 3.
                if (Screw_Hole[k]->isVisible()) continue;
                Arrow_Near(Layer_Position(Screw_Hole[k]) + Vec2(0, 100));
                break;
            }
            break;
        case Step_Screwdriver:
            for (int k = 1; k <= 4; ++k) {
                // Here all the holes may be visible, so the tag decides: the arrow goes to the
                // first one still at 1.
                if (Screw_Hole[k]->getTag() != 1) continue;
                Arrow_Near(Layer_Position(Screw_Hole[k]) + Vec2(0, 100));
                break;
            }
            break;
        case Step_Cloth: Arrow_Near({368, 411}); break;
        case Step_Bandage_Removal:
            for (int k = 1; k <= 3; ++k) {
                // A removed bandage has tag 2 at once, though it stays visible for the second it
                // takes to fall, so visibility would be the wrong test here.
                if (Bandage_Sprite[k]->getTag() != 1) continue;
                Arrow_At(Bandage_Sprite[k]->getPosition() + Vec2(0, 70));
                break;
            }
            break;
        default: break;
    }
}
