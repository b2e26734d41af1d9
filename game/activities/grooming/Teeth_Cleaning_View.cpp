// The teeth care's scene: its nodes, the step script, the tool change, the picks and the hints.
// The tools' use tests are in Teeth_Cleaning_Tools.cpp.
#include "game/activities/grooming/Teeth_Cleaning_View.h"

#include <cstdio>
#include <string>

#include "engine/action.h"
#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/particle.h"
#include "engine/progress.h"
#include "engine/sprite.h"
#include "game/panel/Effect_Helpers.h"
#include "game/panel/Hand_Indication.h"
#include "game/panel/Setting_Panel.h"
#include "game/shell/GameState.h"

using namespace snug;

namespace {

// Gathers the constants that the constructor hands to Level_View. It is a free function because it
// runs before the view's own members exist, so it must not depend on them.
Level_Config Teeth_Config() {
    Level_Config c;
    c.startStep = Teeth_Cleaning_View::Step_Start;
    c.handZ = 3;
    c.panelZ = 3;
    c.carryZ = 2;
    c.hasProgress = true;
    // The done tool leaves to the left while the carried sprite follows it; the next one comes in
    // from the left once the done one is gone.
    c.toolChange.carry = Slide{0.0f, {-1200, 0}, 0.5f, Ease::Back_In, true, false, false};
    c.toolChange.out = Slide{0.2f, {-1000, 0}, 0.5f, Ease::Back_In, false, false, true};
    // Starts at 0.7 s, exactly when the outgoing slide ends (0.2 + 0.5), and runs until 1.2 s.
    // Change_Tools also reads this delay to time the swap of the teeth picture, so a change here
    // moves that swap as well.
    c.toolChange.in = Slide{0.7f, {1000, 0}, 0.5f, Ease::Back_Out, true, true, false};
    c.toolChange.panel = false;
    // Falls 0.01 s after the last slide ends (0.7 + 0.5 = 1.2 s). If a delay or length above
    // grows, this has to grow with it to stay behind the slides.
    c.toolChange.reArm = 1.21f;
    return c;
}

// Plates wait off screen to the left and stand at (151.04, 120.07) once in.
const Vec2 kPlate_Parked(-848.96f, 120.07f);
// Added to the parked place this gives the standing place: -848.96 + 1000 = 151.04, with y
// unchanged. The parked point goes through Park_Left and this move through Off_Screen, so change
// the two constants together.
const Vec2 kPlate_In_By(1000, 0);

const Vec2 kMouth_Burst(307.2f, 563.74f);

// Tool_Indication: an arrow per step (delay, rotation, sway).
struct Tool_Hint {
    int step;
    Vec2 at;
    float delay;
    float rotation;
    bool sway;
};
// Tool_Indication takes the first row whose step equals Step_CNT. A step without a row gets no
// arrow from here; the towel is such a step and has its own branch, which reads the towel's
// position.
const Tool_Hint kToolHints[] = {
    {Teeth_Cleaning_View::Step_Mouth, {308.91f, 691.48f}, 0.1f, 180, false},
    {Teeth_Cleaning_View::Step_Spray, {244.05f, 354.25f}, 0.1f, 180, false},
    {Teeth_Cleaning_View::Step_Brush, {240.64f, 250}, 0.1f, 180, false},
    {Teeth_Cleaning_View::Step_Spots, {228.69f, 228.22f}, 0.1f, 180, false},
    {Teeth_Cleaning_View::Step_Insect_Dirt, {233.81f, 225.67f}, 0.1f, 180, false},
    {Teeth_Cleaning_View::Step_Insects, {233.81f, 225.67f}, 0.0f, 180, false},
    {Teeth_Cleaning_View::Step_Tongue, {233.81f, 225.67f}, 0.1f, 180, false},
    {Teeth_Cleaning_View::Step_Dust, {233.81f, 225.67f}, 0.1f, 180, false},
    {Teeth_Cleaning_View::Step_Injection, {233.81f, 235}, 0.1f, 180, false},
    {Teeth_Cleaning_View::Step_Teeth_Out, {210.77f, 494.76f}, 0.1f, 180, false},
    {Teeth_Cleaning_View::Step_Teeth_In, {235, 225}, 0.1f, 180, false},
    {Teeth_Cleaning_View::Step_Freshener, {340.48f, 169.46f}, 0.1f, -90, true},
};
constexpr float kHintScale = 0.7f;

// The four-point hints of Tap_Indication.
const Vec2 kSpray_Path[4] = {{187.73f, 527.97f}, {338.77f, 604.61f}, {379.73f, 462.4f}, {517.97f, 573.11f}};
const Vec2 kBrush_Path[4] = {{142.51f, 545.86f}, {503.47f, 549.26f}, {525.65f, 399.39f}, {103.25f, 421.53f}};
const Vec2 kTowel_Path[4] = {{325.97f, 1067.02f}, {64, 745.98f}, {569.17f, 464.96f}, {126.29f, 123.48f}};

// Where the marks sit in the open mouth's space (1-based).
const Vec2 kDust_At[6] = {{}, {557.53f, 80.45f}, {684.11f, 97.48f}, {675.58f, 494.88f}, {416.73f, 511.91f}, {190.6f, 467.91f}};
const Vec2 kBlack_At[6] = {{}, {200.53f, 167.76f}, {430.08f, 107.3f}, {558.93f, 474.32f}, {290.99f, 467.51f}, {786.51f, 168.45f}};
const Vec2 kInsect_Dirt_At[6] = {{}, {344.2f, 479.27f}, {618.69f, 475.01f}, {487.84f, 108.84f}, {823.49f, 431.01f}, {145.09f, 419.66f}};
// The insects in the glass's space and their places on the fly plate (1-based).
const Vec2 kGlass_Fly_At[7] = {{},          {302.85f, 1410.82f}, {752.28f, 1399.47f}, {826.23f, 1013.42f},
                               {234.59f, 1080.13f}, {501.97f, 894.2f},    {523.3f, 1129.8f}};
const Vec2 kPlate_Fly_At[7] = {{},         {496.72f, 210},     {614.77f, 259.67f}, {653.17f, 211.42f},
                               {766.94f, 224.19f}, {601.97f, 166}, {712.9f, 150.39f}};

// The emitters riding on the carried sprite.
struct Emitter_Row {
    ParticleSystem* Teeth_Cleaning_View::*emitter;
    const char* file;
    Vec2 at;
    float rotation;
    int z;
};
// One table both creates the emitters (Build_After_Carry) and stops them (Stop_Emitters). A new
// emitter needs its member and a row here, and is then covered by both. The positions are in the
// carried sprite's space, so the emitters travel with it.
const Emitter_Row kEmitters[] = {
    {&Teeth_Cleaning_View::Brush_Emitter, "Tooth_Brush_Particle.plist", {125, 430}, 30, -1},
    {&Teeth_Cleaning_View::Spot_Emitter, "Black_Spot_Removal_Particle.plist", {25, 740}, 0, -1},
    {&Teeth_Cleaning_View::Insect_Emitter, "Insect_Removal_Particle.plist", {30, 280}, -25, -1},
    {&Teeth_Cleaning_View::Freshner_Emitter, "MouthFreshner_Particle.plist", {97, 403}, 0, -1},
    {&Teeth_Cleaning_View::Spray_Emitter, "Spray_Tool_Particle.plist", {195, 410}, 0, -1},
    {&Teeth_Cleaning_View::Tongue_Emitter, "Tounge_Clean_Particle.plist", {105, 335}, 0, -1},
    {&Teeth_Cleaning_View::Dust_Emitter, "dust_remove_particls.plist", {75.5f, 500}, 0, -2},
    {&Teeth_Cleaning_View::Towel_Emitter, "Towel_Particles.plist", {110, 246}, 0, -1},
};

// Reads SELECT_CHARACTER at the time of the call: puppy 3 with frame 2 gives
// "TCV_Character_3_2.png". Build_Nodes brings the number into 1 to 4 before the first call, so
// that the name matches a puppy's picture.
std::string Face_Image(int frame) {
    char name[40];
    std::snprintf(name, sizeof name, "TCV_Character_%d_%d.png", SELECT_CHARACTER, frame);
    return name;
}

// The pattern must hold exactly one %d, since k is the only argument passed. A name longer than 47
// characters would be cut off by snprintf without an error.
std::string Numbered(const char* pattern, int k) {
    char name[48];
    std::snprintf(name, sizeof name, pattern, k);
    return name;
}

}  // namespace

Teeth_Cleaning_View::Teeth_Cleaning_View() : Level_View(Teeth_Config()) {}

// ---- Nodes -------------------------------------------------------------------------------------

Sprite* Teeth_Cleaning_View::Add_Plate(Sprite*& tool, const char* image, Vec2 at, bool shown) {
    // The tool becomes a child of the plate, so `at` is in the plate's space and sliding the plate
    // moves the tool too. The caller's member is filled through the reference, while the plate
    // itself is returned.
    Sprite* plate = Add_Sprite(this, "PBV_Plate.png", Park_Left(kPlate_Parked), Item_Scale);
    tool = Add_Sprite(plate, image, at);
    tool->setVisible(shown);
    return plate;
}

void Teeth_Cleaning_View::Build_Nodes() {
    // This check has to come before the first Face_Image call below. It corrects the shared
    // SELECT_CHARACTER itself rather than a local copy, so later readers also see puppy 1.
    if (SELECT_CHARACTER < 1 || SELECT_CHARACTER > 4) {
        log("teeth: puppy %d is not one of 1 to 4; showing puppy 1", SELECT_CHARACTER);
        SELECT_CHARACTER = 1;
    }
    BG_Sprite = Add_Sprite(this, "TCV_Bg.png", {320, 568});
    Face_Sprite = Add_Sprite(this, Face_Image(1), {401.92f, 560.33f});
    Face_Blink();

    Open_Mouth = Add_Sprite(this, "TCV_Open_Mouth.png", {322.56f, 505.83f});
    // The mouth starts flat, with full width and no height, and Mouth_Tap scales it up to
    // Item_Scale. Its visible flag also serves as state: Touch_Began_Tests accepts the opening tap
    // only while the mouth is hidden.
    Open_Mouth->setScale(Item_Scale, 0);
    Open_Mouth->setVisible(false);
    const Size mouth = Open_Mouth->getContentSize();
    const Vec2 centre(mouth.width / 2, mouth.height / 2);
    Water_In_Mouth = Add_Sprite(Open_Mouth, "TCV_Water_In_Mouth.png", {493.23f, 96.23f});
    Water_In_Mouth->setScale(Item_Scale, 0);
    // With the anchor at the bottom middle and a y scale of 0, scaling the water up in y raises
    // its surface while its lower edge stays in place.
    Water_In_Mouth->setAnchorPoint({0.5f, 0});
    White_Teeth = Add_Sprite(Open_Mouth, "TCV_White_Teeth.png", centre);
    Yellow_Teeth = Add_Sprite(Open_Mouth, "TCV_Yellow_Teeth.png", centre);
    Mouth_Teeth = Add_Sprite(Open_Mouth, "TCV_Dirty_Teeth_1.png", {295.25f, 120.92f});
    Dirty_Teeth = Add_Sprite(Open_Mouth, "TCV_Dirty_Teeth.png", {297.27f, 124.45f});
    // Element 0 stays null, so index k matches both the position tables and the number in the
    // picture's name. The insect dirt uses one picture for all five marks.
    for (int k = 1; k <= 5; ++k) {
        Dust_Teeth[k] = Add_Sprite(Open_Mouth, Numbered("TCV_Dust_teeth_%d.png", k), kDust_At[k]);
        Black_Dust[k] = Add_Sprite(Open_Mouth, Numbered("TCV_Black_Dust_%d.png", k), kBlack_At[k]);
        Insect_Dirt[k] = Add_Sprite(Open_Mouth, "TCV_Insect_Dirt.png", kInsect_Dirt_At[k]);
    }
    Tongue_Dirt = Add_Sprite(Open_Mouth, "TCV_Tongue_Dirt.png", {477.01f, 202.67f});
    Water_Splash = Add_Sprite(this, "TCV_Water_Splash.png", {320, 568});
    // Hidden by opacity, not by the visible flag, so the splash has to be brought in by raising
    // its opacity.
    Water_Splash->setOpacity(0);
}

// Runs once Carry_Sprite exists, because the spinning head and the emitters are added to it as
// children. The plates start parked off screen, and the nodes placed straight on the scene below
// start hidden.
void Teeth_Cleaning_View::Build_After_Carry() {
    // The plates come after the progress frame; the fly and plucker plates after the glass.
    Tube_Plate = Add_Plate(Tube_Tool, "TCV_Tube.png", {656.01f, 225.61f}, true);
    Spot_Plate = Add_Plate(Spot_Tool, "TCV_Black_Spot_Removal.png", {631.83f, 201.48f}, true);
    Insect_Plate = Add_Plate(Insect_Tool, "TCV_Insect_Removal.png", {663.12f, 204.32f}, true);
    Cleaner_Plate = Add_Plate(Cleaner_Tool, "TCV_Dirt_Cleaner.png", {651.74f, 207.16f}, true);
    Injection_Plate = Add_Plate(Injection_Tool, "TCV_Injection.png", {663.12f, 204.32f}, true);
    Tongue_Plate = Add_Plate(Tongue_Tool, "TCV_Tounge_Cleaner.png", {650, 204.32f}, true);
    // The teeth on this plate start hidden, so the plate comes in empty for the step that takes
    // the dirty teeth out of the mouth.
    Teeth_Plate = Add_Plate(Plate_Teeth, "TCV_Dirty_Teeth_1.png", {634.68f, 197.22f}, false);
    Spray_Plate = Add_Plate(Spray_Tool, "TCV_Spray.png", {663.12f, 300}, true);
    Freshner_Plate = Add_Plate(Freshner_Tool, "TCV_MouthFreshner.png", {663.12f, 300}, true);

    // Brush and tube wait below the screen until Tube_Tests lifts both by 700: the brush from
    // -506.69 to 193.31, the tube from -459.86 to 240.14. Changing a start height here moves the
    // resting place by the same amount.
    Brush_Sprite = Add_Sprite(this, "TCV_Brush_1.png", {292.69f, -506.69f}, Item_Scale);
    Brush_Sprite->setVisible(false);
    Tube_Cream = Add_Sprite(Brush_Sprite, "TCV_Tube_Cream.png", {85.33f, 90});
    Tube_Cream->setVisible(false);
    Tube_Frame = Add_Sprite(this, "TCV_Tube_Frame_1.png", {266.24f, -459.86f}, Item_Scale);
    Tube_Frame->setVisible(false);

    Magnify_Glass = Add_Sprite(this, "TCV_Magnify_Glass_Up.png", {460.8f, 399.39f}, 0.4f);
    Magnify_Glass->setVisible(false);
    Magnify_Back = Add_Sprite(Magnify_Glass, "TCV_Magnify_Glass_Back.png", {765.08f, 871.49f});
    Fly_Plate = Add_Sprite(this, "PBV_Plate.png", Park_Left(kPlate_Parked), Item_Scale);
    // Each insect exists twice with the same picture: Glass_Fly[k] in the glass and a hidden
    // Plate_Fly[k] on the plate. The shared index is what pairs them, so both position tables must
    // keep the same order.
    for (int k = 1; k <= 6; ++k) {
        Glass_Fly[k] = Add_Sprite(Magnify_Glass, Numbered("TCV_Insect_%d.png", k), kGlass_Fly_At[k], 0.85f);
        Plate_Fly[k] = Add_Sprite(Fly_Plate, Numbered("TCV_Insect_%d.png", k), kPlate_Fly_At[k], 0.6f);
        Plate_Fly[k]->setVisible(false);
    }
    Plucker_Plate = Add_Plate(Plucker_Tool, "TCV_Plucker.png", {663.12f, 170}, true);
    Towel_Sprite = Add_Sprite(this, "TCV_Towel.png", Park_Left({-900, 240.14f}), Item_Scale);
    Towel_Sprite->setVisible(false);

    Carry_Sprite->setAnchorPoint({0.5f, 0});
    Cleaner_Spin = Add_Sprite(Carry_Sprite, "TCV_Dirt_Cleaner_Use_2.png", {75.5f, 500}, 1.0f, -1);
    Cleaner_Spin->setVisible(false);
    for (const Emitter_Row& row : kEmitters) {
        ParticleSystem* p = Add_Particles(Carry_Sprite, row.file, row.at, row.z);
        // Add_Particles can give null, and the null is stored as it is. Code that uses an emitter
        // member therefore has to test it first, as Stop_Emitters and onTouchesEnded do.
        if (p) p->setRotation(row.rotation);
        this->*row.emitter = p;
    }

    // Everything shown later by a re-texture or a frame animation.
    std::vector<std::string> later = {Face_Image(2), "TCV_Clean_Teeth.png", "TCV_Teeth.png", "TCV_Brush_2.png",
                                      "TCV_Plucker_Move.png"};
    // Taking the names from the tool table means a new row's picture is loaded without further
    // work. The frames of animations are not in the table and must be listed by hand, as the loops
    // below do; tube frame 1 is left out because Tube_Frame was created with it.
    for (const Tool_Row<Teeth_Cleaning_View>& row : Tool_Table()) later.push_back(row.image);
    for (int k = 2; k <= 6; ++k) later.push_back(Numbered("TCV_Tube_Frame_%d.png", k));
    for (int k = 1; k <= 5; ++k) later.push_back(Numbered("TCV_Injection_Frame_%d.png", k));
    for (int k = 1; k <= 6; ++k) later.push_back(Numbered("TCV_Insect_In_Plucker_%d.png", k));
    Load_Images(later);
}

std::vector<std::string> Teeth_Cleaning_View::Scene_Sounds() const {
    return {"Brush_Particle.mp3", "Scretch_remove_Machine.mp3", "Dust_Remove.mp3", "item_pick_up.mp3",
            "kill_fly3.mp3",      "tOUNGE_cLEAN.mp3",           "steam machine.mp3", "injection.mp3",
            "snd_spray.mp3",      "splat.mp3",                  "Towel_RUB.mp3",  "NEW_CreamSFX.mp3"};
}

void Teeth_Cleaning_View::Face_Blink() {
    // Read the puppy at each change, so the face follows a change of puppy.
    auto show = [this](int frame) { return CallFunc::create([this, frame] { Face_Sprite->setTexture(Face_Image(frame)); }); };
    Face_Sprite->runAction(Sequence::create(
        DelayTime::create(0.5f),
        RepeatForever::create(Sequence::create(show(2), DelayTime::create(0.5f), show(1), DelayTime::create(1.0f), nullptr)),
        nullptr));
}

// ---- The tool table ----------------------------------------------------------------------------

std::span<const Tool_Row<Teeth_Cleaning_View>> Teeth_Cleaning_View::Tool_Table() {
    using T = Teeth_Cleaning_View;
    // Static because the returned span only points at the rows; a local array would be gone when
    // the function returns. Rows are looked up by step, so their order carries no meaning. The
    // mouth step has no row, as it is a plain tap handled in Touch_Began_Tests.
    static const Tool_Row<T> rows[] = {
        {.step = Step_Spray, .tool = &T::Spray_Tool, .image = "TCV_Spray_Use_1.png", .fresh = false, .progress = true,
         .afterPick = &T::Spray_Loop, .onMove = &T::Spray_Action},
        // The brush works only with paste on it: the paste tap sets the frame's tag.
        {.step = Step_Brush, .tool = &T::Brush_Sprite, .image = "TCV_Brush_2.png", .fresh = false, .progress = true,
         .canPick = &T::Paste_On, .onMove = &T::Brush_Action},
        {.step = Step_Spots, .tool = &T::Spot_Tool, .image = "TCV_Black_Spot_Removal_Use.png", .anchor = {0.5f, 0.5f},
         .fresh = false, .progress = true, .afterPick = &T::Shake_Spot, .onMove = &T::BlackSpot_Removal_Action},
        {.step = Step_Insect_Dirt, .tool = &T::Insect_Tool, .image = "TCV_Insect_Removal_Use.png", .fresh = false,
         .progress = true, .afterPick = &T::Shake_Insect, .onMove = &T::Insect_Removal_Action},
        {.step = Step_Insects, .tool = &T::Plucker_Tool, .image = "TCV_Plucker_Move.png", .fresh = false,
         .keepHeld = &T::Holding_Fly, .onMove = &T::Plucker_Catch, .onRelease = &T::Plucker_Drop},
        {.step = Step_Tongue, .tool = &T::Tongue_Tool, .image = "TCV_Tounge_Cleaner_uSE.png",
         .onRelease = &T::Tounge_Cleaner_Action},
        {.step = Step_Dust, .tool = &T::Cleaner_Tool, .image = "TCV_Dirt_Cleaner_Use_1.png", .anchor = {0.5f, 0.5f},
         .fresh = false, .progress = true, .afterPick = &T::Spin_Cleaner, .onMove = &T::Dust_Removal_Action,
         .onFlyBack = &T::Stop_Cleaner},
        {.step = Step_Injection, .tool = &T::Injection_Tool, .image = "TCV_Injection_Frame_1.png",
         .anchor = {0.5f, 0.5f}, .onRelease = &T::Injection_Action},
        {.step = Step_Teeth_Out, .tool = &T::Mouth_Teeth, .image = "TCV_Dirty_Teeth_1.png", .fresh = false,
         .onRelease = &T::Teeth_Action},
        {.step = Step_Teeth_In, .tool = &T::Plate_Teeth, .image = "TCV_Clean_Teeth.png", .fresh = false,
         .onRelease = &T::Teeth_Action},
        {.step = Step_Freshener, .tool = &T::Freshner_Tool, .image = "TCV_MouthFreshner_Use.png",
         .onRelease = &T::MouthFreshner_Action},
        {.step = Step_Towel, .tool = &T::Towel_Sprite, .image = "TCV_Towel.png", .fresh = false, .progress = true,
         .onMove = &T::Towel_Action},
    };
    return rows;
}

Step_Tool Teeth_Cleaning_View::Current_Tool() { return Row_For_Step(Tool_Table()); }

// The tag changes at the paste tap itself, before the squeeze has played. This test therefore says
// nothing about the animation still running; for that, Tube_Frame is listed in Gate_Nodes.
bool Teeth_Cleaning_View::Paste_On() const { return Tube_Frame && Tube_Frame->getTag() == 1; }

void Teeth_Cleaning_View::Spray_Loop() {
    // A looping sound does not end by itself. The ID is kept because it is the handle for stopping
    // this one sound; overwriting it while the loop plays would lose that handle.
    Loop_Sound_ID = AudioPlayer::shared().playEffect("snd_spray.mp3", true);
}

// Swings the carried sprite out and back without end, with no net shift per 0.2 s cycle: {5, 0}
// goes 5 right in 0.1 s and 5 left in the next. Stopping it in mid-swing leaves the sprite off by
// up to `by`.
void Teeth_Cleaning_View::Shake(Vec2 by) {
    Carry_Sprite->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(0.1f, by), MoveBy::create(0.1f, Vec2(-by.x, -by.y)), nullptr)));
}

// Turns the head twice a second, one full turn per 0.5 s. The head is a child of the carried
// sprite, which other tools also use, so it has to be put away by Stop_Cleaner when this tool
// goes.
void Teeth_Cleaning_View::Spin_Cleaner() {
    Cleaner_Spin->setVisible(true);
    Cleaner_Spin->runAction(RepeatForever::create(RotateBy::create(0.5f, 360)));
}

void Teeth_Cleaning_View::Stop_Cleaner() {
    // Hiding alone would leave the endless rotation running, and the next pick would start a
    // second one on top of it.
    Cleaner_Spin->stopAllActions();
    Cleaner_Spin->setVisible(false);
}

// ---- Steps -------------------------------------------------------------------------------------

void Teeth_Cleaning_View::Step_Script(int old) {
    // `old` is the step being left. A case sends its tool away and brings the one for the step
    // after it: leaving Step_Spray (-1) retires Spray_Plate and fetches Tube_Plate for Step_Brush
    // (0). The case order must therefore agree with the Step numbers.
    switch (old) {
        case Step_Start:
            Tool_Indication();
            break;
        case Step_Mouth:
            // No tool came before the spray, so there is nothing to retire and the plate is slid
            // in directly. The slide takes 0.5 s and the hint follows at 0.51 s, when the plate
            // stands still.
            Slide_Node(Spray_Plate, {0, Off_Screen(kPlate_In_By), 0.5f, Ease::Back_Out, true, true, false});
            After(0.51f, Key_Tool_Indication, &Level_View::Tool_Indication);
            break;
        case Step_Spray:
            Progress_Entry_Exit();
            Commom_Tool_Done(Spray_Plate, Tube_Plate);
            break;
        case Step_Brush:
            Progress_Entry_Exit();
            Commom_Tool_Done(Brush_Sprite, Spot_Plate);
            break;
        case Step_Spots:
            Progress_Entry_Exit();
            Commom_Tool_Done(Spot_Plate, Insect_Plate);
            break;
        case Step_Insect_Dirt:
            Progress_Entry_Exit();
            Commom_Tool_Done(Insect_Plate, Plucker_Plate);
            // The glass appears after 0.4 s, grows for 0.5 s, and Insect_Action starts at 0.9 s,
            // so it begins with the glass at its full size.
            Magnify_Glass->runAction(Sequence::create(
                DelayTime::create(0.4f), Show::create(), ScaleTo::create(0.5f, Item_Scale),
                CallFunc::create([this] { Insect_Action(); }), nullptr));
            break;
        case Step_Insects:
            Magnify_Glass->runAction(Sequence::create(MoveBy::create(0.5f, Off_Screen(Vec2(1000, 0))), Hide::create(), nullptr));
            // The node retired here is the insects' plate, not the plucker's, so the carried
            // sprite is hidden separately and at once.
            Carry_Sprite->setVisible(false);
            Commom_Tool_Done(Fly_Plate, Tongue_Plate);
            break;
        case Step_Tongue:
            Progress_Entry_Exit();
            Commom_Tool_Done(Tongue_Plate, Cleaner_Plate);
            break;
        case Step_Dust:
            Progress_Entry_Exit();
            Commom_Tool_Done(Cleaner_Plate, Injection_Plate);
            break;
        case Step_Injection:
            Commom_Tool_Done(Injection_Plate, Teeth_Plate);
            break;
        case Step_Teeth_Out:
            // The same plate goes out and comes back with the new teeth.
            Commom_Tool_Done(Teeth_Plate, Teeth_Plate);
            break;
        case Step_Teeth_In:
            Commom_Tool_Done(Teeth_Plate, Freshner_Plate);
            break;
        case Step_Freshener:
            Commom_Tool_Done(Freshner_Plate, Towel_Sprite);
            break;
        case Step_Towel:
            Progress_Entry_Exit();
            Towel_Sprite->runAction(Sequence::create(
                Sound_Call("Tool_Exit.mp3"), Move_By(0.5f, Off_Screen(Vec2(-1000, 0)), Ease::Back_In), Hide::create(),
                CallFunc::create([this] {
                    Open_Mouth->runAction(
                        Sequence::create(ScaleTo::create(0.2f, Item_Scale - 0.2f, 0), Hide::create(), nullptr));
                }),
                nullptr));
            // The towel needs 0.5 s to leave and the mouth then 0.2 s to close, so the scene is
            // finished at about 0.7 s and stands for some 1.3 s before View_Done.
            After(2.0f, Key_View_Done, &Level_View::View_Done);
            break;
        default:
            break;
    }
}

void Teeth_Cleaning_View::Change_Tools(Sprite* done, Sprite* next, const Tool_Change& change) {
    Level_View::Change_Tools(done, next, change);
    // The teeth plate comes back from its swap with the new set on it.
    if (Step_CNT == Step_Teeth_In) {
        // By now Step_CNT is already the new step, so this runs for the change that brings the
        // plate back. With the configured delay of 0.7 s the outgoing slide (0.2 + 0.5) has just
        // ended, and the picture changes while the plate is off screen.
        Plate_Teeth->runAction(Sequence::create(DelayTime::create(change.in.delay),
                                                CallFunc::create([this] { Plate_Teeth->setTexture("TCV_Teeth.png"); }),
                                                nullptr));
    }
}

std::vector<Node*> Teeth_Cleaning_View::Gate_Nodes() const {
    std::vector<Node*> nodes = Level_View::Gate_Nodes();
    nodes.push_back(Tube_Frame);  // the tube squeezing its paste
    return nodes;
}

// ---- Touches -----------------------------------------------------------------------------------

void Teeth_Cleaning_View::Touch_Began_Tests() {
    if (Step_CNT == Step_Mouth) {
        const Rect tap(Mouth_Tap_Rect[0], Mouth_Tap_Rect[1], Mouth_Tap_Rect[2], Mouth_Tap_Rect[3]);
        // The visibility test blocks a second tap. Mouth_Tap shows the mouth at once, but the step
        // changes only 0.15 s later, and a quick double tap in that gap would otherwise open the
        // mouth and advance the step twice.
        if (tap.containsPoint(Touch_Pos) && !Open_Mouth->isVisible()) Mouth_Tap();
        return;
    }
    if (Step_CNT == Step_Brush) {
        Tube_Tests();
        return;
    }
    // The second stage of the injection. Releasing the held tool reaches Injection_Action through
    // the table's onRelease; once the tool's tag is 1, a tap on the carried sprite calls it from
    // here.
    if (Step_CNT == Step_Injection && Injection_Tool->getTag() == 1 && Carry_Sprite->isVisible() &&
        Carried_Box().containsPoint(Touch_Pos)) {
        Injection_Action();
    }
}

void Teeth_Cleaning_View::Mouth_Tap() {
    Tap_Sound();
    AudioPlayer::shared().playEffect("PanelIn.mp3");
    Open_Mouth->runAction(EaseBounceOut::create(ScaleTo::create(0.35f, Item_Scale)));
    Open_Mouth->setVisible(true);
    Tool_Done_Particle(kMouth_Burst);
    Next_Step(0.15f);
}

// Handles two taps in order: the tube on its plate, then the large tube that rises with the brush.
// Tags record the progress: Tube_Tool's 1 allows the second tap, and Tube_Frame's 1 lets the brush
// be picked up. Returns true when a tap was used.
bool Teeth_Cleaning_View::Tube_Tests() {
    if (Tool_Hit(Tube_Tool, false, true)) {
        Tap_Sound();
        Tube_Tool->setTag(1);
        Tube_Plate->runAction(Sequence::create(Sound_Call("Tool_Exit.mp3"),
                                               Move_By(0.5f, Off_Screen(Vec2(-1000, 0)), Ease::Back_In),
                                               Hide::create(), nullptr));
        for (Sprite* s : {Brush_Sprite, Tube_Frame}) {
            // The 0.5 s wait lets the plate leave first. With the 0.3 s rise, brush and tube are
            // in place at 0.8 s, which is when the hint below is due.
            s->runAction(Sequence::create(DelayTime::create(0.5f), Show::create(), MoveBy::create(0.3f, Vec2(0, 700)),
                                          nullptr));
        }
        After(0.8f, Key_Tap_Indication, &Level_View::Tap_Indication);
        return true;
    }
    if (Tool_Hit(Tube_Frame, false, true) && Tube_Tool->getTag() == 1) {
        Tap_Sound();
        Tube_Frame->setTag(1);
        AudioPlayer::shared().playEffect("NEW_CreamSFX.mp3");
        FrameAnimation* squeeze = FrameAnimation::create();
        for (int k = 2; k <= 6; ++k) squeeze->addSpriteFrameWithFile(Numbered("TCV_Tube_Frame_%d.png", k));
        squeeze->addSpriteFrameWithFile("TCV_Tube_Frame_1.png");
        squeeze->setDelayPerUnit(0.2f);
        Tube_Frame->runAction(Sequence::create(Animate::create(squeeze), MoveBy::create(0.5f, Vec2(0, -700)),
                                               Hide::create(), nullptr));
        // Five frames of 0.2 s have played after 1.0 s, so the paste appears on the brush as the
        // tube returns to its first picture. The animation ends at 1.2 s, the tube is gone at 1.7
        // s, and the hint comes at 1.8 s.
        Tube_Cream->runAction(Sequence::create(DelayTime::create(1.0f), Show::create(), nullptr));
        After(1.8f, Key_Tap_Indication, &Level_View::Tap_Indication);
        return true;
    }
    return false;
}

void Teeth_Cleaning_View::onTouchesMoved(Touch* touch, Event* event) {
    Level_View::onTouchesMoved(touch, event);
    // The cleaner lying on the tongue follows the finger up and down only.
    if (!IS_Tool_Hold && Step_CNT == Step_Tongue && Tongue_Tool->getTag() == 1) {
        float y = Touch_Pos.y;
        // Keeps the cleaner between y 170 and 320: a finger at 400 leaves it at 320, one at 100 at
        // 170. The x position is not touched.
        if (y >= 320) y = 320;
        if (y <= 170) y = 170;
        Carry_Sprite->setPositionY(y);
        // The same method is also the row's onRelease. It is called there when the held tool is
        // let go, and here on each move once the tool has been laid down with tag 1.
        Tounge_Cleaner_Action();
    }
}

void Teeth_Cleaning_View::onTouchesEnded(Touch* touch, Event*) {
    Touch_Pos = Layer_Point(touch);
    // Tested apart from IS_Tool_Hold because the tongue is scraped while no tool counts as held;
    // inside the block below, the emitter would keep running after the finger lifts.
    if (Tongue_Emitter && Tongue_Emitter->isActive()) Tongue_Emitter->stopSystem();
    if (IS_Tool_Hold) {
        const Step_Tool row = Current_Tool();
        if (row.onRelease) row.onRelease();
    }
    // Asked again on purpose: onRelease may have used the tool and cleared the flag. Only a tool
    // still held after that goes to Tool_End and gets its hint again.
    if (IS_Tool_Hold) {
        Tool_End();
        // The brush's row in kToolHints belongs to the tube on its plate, which is gone by the
        // time the brush can be held. Tap_Indication instead picks its arrow from the state of the
        // tube and the brush.
        if (Step_CNT == Step_Brush) {
            After(0.2f, Key_Tap_Indication, &Level_View::Tap_Indication);
        } else {
            After(0.2f, Key_Tool_Indication, &Level_View::Tool_Indication);
        }
    }
    ++Touch_End_CNT;
}

// ---- Fly-back and reset ------------------------------------------------------------------------

void Teeth_Cleaning_View::Stop_Emitters() {
    // Goes through the table, so emitters that could not be created are skipped. stopSystem ends
    // the emission of new particles; those already in the air live out their time.
    for (const Emitter_Row& row : kEmitters) {
        if (ParticleSystem* p = this->*row.emitter) p->stopSystem();
    }
}

void Teeth_Cleaning_View::Reset_Began() {
    Stop_Emitters();
    BG_Sprite->stopAllActions();  // the rub sounds' cool-down
    Level_View::Reset_Began();
}

// ---- Hints -------------------------------------------------------------------------------------

void Teeth_Cleaning_View::Tool_Indication() {
    Hide_Hand_Pieces();
    if (!Hand) return;
    if (Step_CNT == Step_Towel) {
        // The towel has no plate and is the sliding node itself, so the arrow is placed from its
        // current position, 100 to the right.
        Hand->Arrow1Indi(Towel_Sprite->getPosition() + Vec2(100, 0), 0.1f, kHintScale, -90, -1, true);
        return;
    }
    for (const Tool_Hint& hint : kToolHints) {
        if (hint.step == Step_CNT) {
            Hand->Arrow1Indi(hint.at, hint.delay, kHintScale, hint.rotation, -1, hint.sway);
            return;
        }
    }
}

Sprite* Teeth_Cleaning_View::First_Mark(Sprite* const (&marks)[6]) const {
    // A mark counts as wiped only at opacity 0; a half-faded one is still returned. With marks 1
    // and 2 gone, the hint moves on to mark 3. The test reads through the pointer, so the null
    // element 0 must not reach it.
    return First_Where(marks, [](Sprite* s) { return s->getOpacity() != 0; });
}

void Teeth_Cleaning_View::Tap_Indication() {
    Hide_Hand_Pieces();
    if (!Hand) return;
    auto arrow = [this](Vec2 at) { Hand->Arrow1Indi(at, 0.1f, kHintScale, 180, -1, false); };
    auto four = [this](const Vec2 (&p)[4]) { Hand->FourMove(p[0], p[1], p[2], p[3], 0, 0.1f, 0.55f, -1); };
    auto mark = [this](Sprite* const (&marks)[6]) {
        // The marks are children of the mouth, so their place is converted to the layer before the
        // arrow is set 70 above it. When every mark is wiped, First_Mark gives null and no arrow
        // is shown.
        if (Sprite* s = First_Mark(marks)) Hand->Arrow1Indi(Layer_Position(s) + Vec2(0, 70), 0.1f, 0.5f, 180, -1, false);
    };
    switch (Step_CNT) {
        case Step_Spray:
            four(kSpray_Path);
            break;
        case Step_Brush:
            // Three stages: a tag of -1 means the paste has not been squeezed, so point at the
            // tube; after that a visible brush is still waiting to be picked up; a hidden one is
            // in the hand, so show the brushing path.
            if (Tube_Frame->getTag() == -1) {
                arrow({275.64f, 427});
            } else if (Brush_Sprite->isVisible()) {
                arrow({294.4f, 167.76f});
            } else {
                four(kBrush_Path);
            }
            break;
        case Step_Spots:
            mark(Black_Dust);
            break;
        case Step_Insect_Dirt:
            mark(Insect_Dirt);
            break;
        case Step_Insects:
            Hand->Arrow1Indi({233.81f, 225.67f}, 1.0f, kHintScale, 180, -1, false);
            break;
        case Step_Tongue:
            if (Tongue_Tool->getTag() == -1) {
                arrow({317.44f, 515.2f});
            } else {
                Hand->TowWayMove({325.12f, 447.93f}, {321.71f, 306.56f}, 0, 0.1f, 0.6f, -1);
            }
            break;
        case Step_Dust:
            mark(Dust_Teeth);
            break;
        case Step_Injection:
            if (Injection_Tool->getTag() == -1) {
                // This hint also writes state: Injection_Point is a member, and it starts with
                // this same value. Once the tool's tag is no longer -1 the other branch moves it
                // to (451.41, 230.77), so the arrow and the stored point stay equal.
                Injection_Point = {243.2f, 480};
                arrow(Injection_Point);
            } else {
                Injection_Point = {451.41f, 230.77f};
                Hand->Arrow1Indi(Injection_Point, 0.1f, kHintScale, -90, -1, true);
            }
            break;
        case Step_Teeth_Out:
            arrow({234.67f, 200.12f});
            break;
        case Step_Teeth_In:
            arrow({215.04f, 495.61f});
            break;
        case Step_Freshener:
            arrow({403.63f, 578.22f});
            break;
        case Step_Towel:
            four(kTowel_Path);
            break;
        default:
            break;
    }
}
