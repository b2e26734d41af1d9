/*
 * Runs a scene in which a puppy is freed from a bucket, the room is tidied, and the puppy is
 * treated, groomed and fed step by step. Construction fills the layer from position tables, with
 * tools and panel parked off the right edge. After that Step_CNT is the shared state: touch tests,
 * table rows and hints all look at it to see what applies. When a step is finished,
 * Tool_Entry_Exit leads to Step_Script, which brings in what the next step needs and then shows a
 * hint or moves on again. Sprite tags record how far each wound, nail, bandage or tool has got.
 */
#include "game/activities/treatment/Rescue_View.h"

#include <cstdio>

#include "engine/action.h"
#include "engine/audio.h"
#include "engine/label.h"
#include "engine/log.h"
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

// Fills one %d in a file name pattern. The buffer holds 95 characters and the closing zero;
// snprintf cuts a longer name short instead of writing past the end, so the file would then simply
// not match.
std::string Format(const char* pattern, int value) {
    char text[96];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// The z values order the shared nodes against this scene's own: the carried sprite at 2 lies over
// the marks and tools added at the default z, and the hand and the panel at 3 lie over the carried
// sprite.
Level_Config Rescue_Config() {
    Level_Config c;
    c.hasProgress = true;
    c.progressSounds = false;
    c.handZ = 3;
    c.panelZ = 3;
    c.carryZ = 2;
    c.progressZ = 5;
    return c;
}

// ---- Node tables (design units, layer space) ----------------------------------------------------

struct Placed {
    Vec2 at;
    float scaleOffset;  // added to Item_Scale
    float rotation;
};
// Each row also gives its rotation to the cream drop of the same index, so the second wound and
// its drop are both turned by 45 degrees. Rows are read as [i - 1], because the sprite arrays
// count from 1.
constexpr Placed kWounds[] = {{{457, 723}, 0.0f, 0}, {{525, 645}, -0.1f, 45}, {{354, 358}, -0.2f, 10}};
const Vec2 kCreamDrops[] = {{458, 695}, {510, 620}, {353, 331}};
const Vec2 kInjuries[] = {{303, 789}, {504, 674}, {135, 700}, {456, 399}};
// Row for row the partner of kInjuries, a few units off at most: the first hurt place is at (303,
// 789) and its bandage at (301, 793). Move the two together, or a bandage no longer covers its
// place.
const Vec2 kBandages[] = {{301, 793}, {508, 679}, {135, 709}, {454, 403}};
const Vec2 kTrash[] = {{340, 100}, {451, 185}, {578, 162}, {536, 46}, {602, 406}, {610, 488}, {49, 367}};

// The tools at rest on the side panel, right of the screen until they slide in.
struct Tool_Place {
    // Pointer to the Rescue_View field that receives the built sprite; null marks the row where
    // the two panel bugs are built instead.
    Sprite* Rescue_View::*member;
    const char* image;
    Vec2 place;
};
// Row order is also draw order, since the tools are added one after another at the same z. The
// places are the parked ones: a tool at x 875 comes to 375 once it has slid 500 units to the left.
const Tool_Place kTools[] = {
    {&Rescue_View::Freshener_Tool, "RV_Roomfrshner_Thumb.png", {875, 226}},
    {&Rescue_View::Sponge_Tool, "RV_spounge_Thumb.png", {870, 123}},
    {&Rescue_View::Cream_Tool, "RCV_antisepticcream_Thumb.png", {874, 133}},
    {&Rescue_View::Cotton_Tool, "RCV_cotton_Thumb.png", {867, 118}},
    {&Rescue_View::Bandage_Tool, "RCV_bandage_Thumb.png", {866, 117}},
    {&Rescue_View::Cutter_Tool, "RV_cutnail_Thumb.png", {876, 120}},
    {&Rescue_View::File_Tool, "RV_trimnail_Thumb.png", {875, 119}},
    {&Rescue_View::Skin_Tool, "RV_cutskin_Thumb.png", {862, 113}},
    {&Rescue_View::Bug_Tool, "RV_bugstool_Thumb.png", {875, 114}},
    // The panel's two empty bug places are built here, between the tweezers and the ear drop.
    {nullptr, nullptr, {}},
    {&Rescue_View::Ear_Drop_Tool, "RV_eardrop_Thumb.png", {866, 179}},
    {&Rescue_View::Tissue_Tool, "RV_tissue_Thumb.png", {876, 127}},
    {&Rescue_View::Thermometer_Tool, "RV_temprature_Thumb.png", {863, 113}},
    {&Rescue_View::Food_Tool, "RV_food_Thumb.png", {869, 164}},
    {&Rescue_View::Jug_Tool, "RV_waterjug_Thumb.png", {881, 186}},
    {&Rescue_View::Scissor_Tool, "RV_scissor_Thumb.png", {860, 113}},
};
// Parked like the tools, 500 units right of where they are seen, so x 859 and 920 become 359 and
// 420 when the panel is in.
const Vec2 kPanelBugs[] = {{859, 83}, {920, 97}};

// Tool hints at fixed points (the paws and the ear).
struct Point_Hint {
    int step;
    Vec2 at;
};
// These steps wait for a tap on the puppy and not on a tool, so there is no sprite to take the
// arrow's place from. The paw points lie just above their tap rectangles: the first rectangle ends
// at y 295 and its arrow is at 338.
constexpr Point_Hint kToolPointHints[] = {
    {Rescue_View::Step_Paw, {340, 338}}, {Rescue_View::Step_Second_Paw, {439, 346}}, {Rescue_View::Step_Ear, {524, 617}}};

// Rectangles tapped to open the popups.
const Rect kPaw1_Rect(299, 195, 84, 100);
// Starts at x 404, clear of the first paw's rectangle, which ends at 299 + 84 = 383.
// Popup_Tap_Test also checks the step, so a tap on the wrong paw does nothing.
const Rect kPaw2_Rect(404, 195, 84, 100);
const Rect kEar_Rect(440, 490, 110, 250);

const Vec2 kBucket_Hint(315, 690);

}  // namespace

// One row per step with a tool: what is picked, how it is held, and its use tests.
constexpr Vec2 kCentre{0.5f, 0.5f};
// The rows are static, so the returned span stays valid after the call and the table is built
// once. The trash row has no fixed tool and names Picked_Trash instead, because the sprite in hand
// depends on which piece was touched. A row with progress set needs a matching Progress_Entry_Exit
// call in its Step_Script case.
std::span<const Tool_Row<Rescue_View>> Rescue_View::Tool_Table() {
    static const Tool_Row<Rescue_View> rows[] = {
        {.step = Step_Trash, .current = &Rescue_View::Picked_Trash, .scale = 0.8f,
         .onRelease = &Rescue_View::Dustbin_Action},
        {.step = Step_Freshener, .tool = &Rescue_View::Freshener_Tool, .image = "RV_Use_roomfrshner.png", .anchor = kCentre,
         .fresh = false, .progress = true, .onPick = &Rescue_View::Start_Spray, .onMove = &Rescue_View::RoomFreshner_Action,
         .onFlyBack = &Rescue_View::Stop_Spray},
        {.step = Step_Sponge, .tool = &Rescue_View::Sponge_Tool, .image = "RV_Use_sponge.png", .anchor = kCentre,
         .fresh = false, .progress = true, .onPick = &Rescue_View::Start_Sponge, .onMove = &Rescue_View::Sponge_Action,
         .onFlyBack = &Rescue_View::Stop_Dust},
        // The cream is picked again for every wound.
        {.step = Step_Cream, .tool = &Rescue_View::Cream_Tool, .image = "RCV_Use_antisepticcream.png", .anchor = kCentre,
         .fresh = false, .onRelease = &Rescue_View::Cream_Action},
        {.step = Step_Cotton, .tool = &Rescue_View::Cotton_Tool, .image = "RCV_Use_cotton.png", .anchor = kCentre,
         .fresh = false, .progress = true, .onPick = &Rescue_View::Start_Cotton, .onMove = &Rescue_View::Cotton_Action},
        // The roll stays on the panel; a bandage rides 35 units above the finger.
        {.step = Step_Bandages, .tool = &Rescue_View::Bandage_Tool, .image = "RCV_Use_bandage.png", .scale = 0.8f,
         .offset = {0, 35}, .visible = false, .fresh = false, .inPlace = true, .canPick = &Rescue_View::Bandage_Left,
         .onRelease = &Rescue_View::Bandage_Action},
        {.step = Step_Clipper, .tool = &Rescue_View::Cutter_Tool, .image = "RV_Use_Nail_Cutter1.png", .anchor = {0.7f, 0.5f},
         .onMove = &Rescue_View::NailCut_Action},
        {.step = Step_File, .tool = &Rescue_View::File_Tool, .image = "RV_Use_trimnail.png", .anchor = {0.5f, 0.3f},
         .fresh = false, .progress = true, .onPick = &Rescue_View::Start_File, .onMove = &Rescue_View::NailTrim_Action},
        {.step = Step_Skin_Cutter, .tool = &Rescue_View::Skin_Tool, .image = "RV_Use_Cutskin1.png", .anchor = kCentre,
         .onMove = &Rescue_View::CutSkin_Action},
        // Tweezers holding a bug stay where the finger left them, still held.
        {.step = Step_Tweezers, .tool = &Rescue_View::Bug_Tool, .image = "RV_Use_Pluker1.png", .anchor = {0.7f, 0.7f},
         .keepHeld = &Rescue_View::Bug_In_Tweezers, .onMove = &Rescue_View::Bug_Action},
        {.step = Step_Ear_Drop, .tool = &Rescue_View::Ear_Drop_Tool, .image = "RV_Use_Ear_drop1.png", .anchor = kCentre,
         .onRelease = &Rescue_View::EarDrop_Action},
        // The tissue stays on the panel; its picture rides centred under the finger, with no tap hint.
        {.step = Step_Tissue, .tool = &Rescue_View::Tissue_Tool, .image = "RV_Use_tissue.png", .anchor = kCentre,
         .hintDelay = -1, .fresh = false, .inPlace = true, .progress = true, .onPick = &Rescue_View::Open_Tissue,
         .afterPick = &Rescue_View::Start_Tissue_Rub, .onMove = &Rescue_View::Tissue_Action},
        {.step = Step_Thermometer, .tool = &Rescue_View::Thermometer_Tool, .image = "RV_Use_thrmometer.png",
         .anchor = {0.8f, 0.5f}, .onRelease = &Rescue_View::Thrmometer_Action},
        {.step = Step_Food, .tool = &Rescue_View::Food_Tool, .image = "RV_Use_DogFood.png", .anchor = kCentre,
         .onRelease = &Rescue_View::Food_Action},
        {.step = Step_Water, .tool = &Rescue_View::Jug_Tool, .image = "RV_Use_Waterjug_1.png", .anchor = {0.95f, 0.8f},
         .onRelease = &Rescue_View::WatreJug_Action},
        // The room zooms on the tail while the scissors are held; the tap hint waits for the zoom.
        {.step = Step_Scissors, .tool = &Rescue_View::Scissor_Tool, .image = "RV_Use_Scissor_1.png", .anchor = kCentre,
         .hintDelay = 0.3f, .afterPick = &Rescue_View::Zoom_On_Tail, .onRelease = &Rescue_View::Scissor_Action,
         .onFlyBack = &Rescue_View::Put_Puppy_Back},
    };
    return rows;
}

Scene* Rescue_View::createScene() { return Create_Level_Scene<Rescue_View>(); }

Rescue_View::Rescue_View() : Level_View(Rescue_Config()) {}

std::vector<std::string> Rescue_View::Scene_Sounds() const {
    return {"DogSound_1.mp3",      "DogSound_2.mp3",         "DogSound_3.mp3",       "ClockSound.mp3",
            "Trash_Object.mp3",    "NEW_CreamSFX.mp3",       "item_back_to_place.mp3", "nail_clipper.mp3",
            "Germ_kill_4.mp3",     "beep_01.mp3",            "add_water.mp3",        "scissor cut.mp3",
            "Frame_Move.mp3",      "Spray.mp3",              "towel_face_clean.mp3", "cotton_rub.mp3",
            "Nail_Filer.mp3",      "cotton_rub.mp3",         "Character_Eating.mp3", "Drink_SFX.mp3"};
}

// Pictures that are swapped in during a step appear in no table row, so they have to be named here
// by hand. A new swapped picture needs an entry too.
std::vector<std::string> Rescue_View::Scene_Images() const {
    // The tools as carried, and the pictures their steps swap in.
    return Carried_Images(Tool_Table(),
                          {"RV_Use_Nail_Cutter2.png", "RV_Use_Cutskin2.png", "RV_Use_Pluker2.png", "RV_Use_Waterjug_2.png",
                           "RV_Use_Waterjug_3.png", "RV_Use_Scissor_2.png", "RV_Food_Anim_2.png", "RV_Food_Anim_3.png"},
                          "RV_Use_Jug_Water_Anim_%d.png", 1, 4);
}

// ---- Construction ------------------------------------------------------------------------------

void Rescue_View::Build_Nodes() {
    // Children of equal z draw in the order they are added, so the order of these calls matters:
    // the background first, then the puppy, the marks on it, the trash and bowls, and the tools
    // last.
    BG_Sprite = Sprite::create("RV_BG.png");
    BG_Sprite->setPosition(320, 568);
    addChild(BG_Sprite);
    Build_Puppy();
    Build_Marks();
    Build_Trash_And_Bin();
    Build_Bowls();
    Create_NailPopup();
    Create_EarPopup();
    Create_ClockPopup();
    Build_Tools();
}

void Rescue_View::Build_Puppy() {
    Puppy_Skeleton = Create_Puppy_Skeleton();
    Puppy_Skeleton->setScale(0.95f);
    Puppy_Skeleton->setPosition(365, 180);
    addChild(Puppy_Skeleton, 0);
    // Needs the skeleton made above, as it works on Puppy_Skeleton's slots.
    Enter_All_Slot_Maintain();
    Puppy_Skeleton->setAnimation(0, "Idle_Static", true);

    // The tuft lies in the skeleton node's own space, where the generated tail ends.
    Tail_Hair = Sprite::create(Format("Char_Tail_Hair_%d.png", Current_Puppy()));
    // Being a child of the skeleton, the tuft follows the puppy when Zoom_On_Tail moves and
    // enlarges it. Its position is therefore not a layer position, and Tap_Indication has to
    // convert it with Layer_Position.
    Tail_Hair->setPosition(417, 269);
    Tail_Hair->setOpacity(0);
    Puppy_Skeleton->addChild(Tail_Hair);
}

// The leading :: is needed: without it the name would find this method again, which takes no
// arguments, and not the shared function.
void Rescue_View::Enter_All_Slot_Maintain() { ::Enter_All_Slot_Maintain(Puppy_Skeleton, Rescue_Optional_Slots()); }

// No tags are set on the marks here, while the hints look for -1 on wounds and bandages and
// Bucket_Test looks for -1 on the bucket. The code thus counts on -1 being the tag of a fresh
// sprite.
void Rescue_View::Build_Marks() {
    // Each cream drop is added right after its wound and each bandage after its hurt place, so it
    // draws over it.
    for (int i = 1; i <= 3; ++i) {
        const Placed& w = kWounds[i - 1];
        Wound_Sprite[i] = Sprite::create("RV_Char_wound.png");
        Wound_Sprite[i]->setPosition(w.at);
        // The offset is added and not multiplied: the third wound, with -0.2, is drawn at
        // Item_Scale - 0.2.
        Wound_Sprite[i]->setScale(Item_Scale + w.scaleOffset);
        Wound_Sprite[i]->setRotation(w.rotation);
        addChild(Wound_Sprite[i]);
        Cream_Drop[i] = Sprite::create("RCV_Cream_Drop.png");
        Cream_Drop[i]->setPosition(kCreamDrops[i - 1]);
        // Scale 0 keeps the drop out of sight without hiding it. With the anchor set below to the
        // middle of the lower edge, scaling it up makes it grow away from that point and not from
        // its centre.
        Cream_Drop[i]->setScale(0);
        Cream_Drop[i]->setAnchorPoint(Vec2(0.5f, 0));
        Cream_Drop[i]->setRotation(w.rotation);
        addChild(Cream_Drop[i]);
    }
    Nose_Drip = Sprite::create("RV_Char_nosedrop.png");
    Nose_Drip->setPosition(290, 554);
    Nose_Drip->setScale(Item_Scale);
    addChild(Nose_Drip);
    for (int i = 1; i <= 4; ++i) {
        Injury_Sprite[i] = Sprite::create("RV_Char_injury.png");
        Injury_Sprite[i]->setPosition(kInjuries[i - 1]);
        Injury_Sprite[i]->setScale(Item_Scale);
        addChild(Injury_Sprite[i]);
        Bandage_Sprite[i] = Sprite::create("RCV_Use_bandage.png");
        Bandage_Sprite[i]->setPosition(kBandages[i - 1]);
        Bandage_Sprite[i]->setScale(Item_Scale);
        // Built in place but hidden. The bandage carried under the finger is another sprite, so
        // these four can stay at their final spots from the start.
        Bandage_Sprite[i]->setVisible(false);
        addChild(Bandage_Sprite[i]);
    }
    Dirt_Patch = Sprite::create("RCV_Char_Dirt.png");
    Dirt_Patch->setPosition(312, 581);
    Dirt_Patch->setScale(Item_Scale);
    addChild(Dirt_Patch);
    // Added after the puppy and its marks so that it draws over them until it is lifted.
    Bucket_Sprite = Sprite::create("RV_dog_bucket.png");
    Bucket_Sprite->setPosition(300, 658);
    Bucket_Sprite->setScale(0.69f);
    addChild(Bucket_Sprite);
}

void Rescue_View::Build_Trash_And_Bin() {
    for (int i = 1; i <= 7; ++i) {
        Trash_Sprite[i] = Sprite::create(Format("RV_Trash_Obj_%d.png", i));
        Trash_Sprite[i]->setPosition(kTrash[i - 1]);
        Trash_Sprite[i]->setScale(0.7f);
        addChild(Trash_Sprite[i]);
    }
    // The bin is a sandwich: the back is the parent, the seven pieces are its first children and
    // the front its last. Pieces therefore draw inside the bin, and all of it moves when Bin_Back
    // slides. It is parked at x -368, and the 500 unit slide after the bucket step brings it to
    // 132.
    Bin_Back = Sprite::create("RV_Dustbin_Back.png");
    Bin_Back->setPosition(Park_Left({-368, 155}));
    Bin_Back->setScale(Item_Scale);
    addChild(Bin_Back);
    for (int i = 1; i <= 7; ++i) {
        Bin_Trash[i] = Sprite::create(Format("RV_Trash_Obj_%d.png", i));
        // All seven share one place in the bin's own space, not the layer's. They stay hidden at
        // first, as the pieces on the floor are separate sprites.
        Bin_Trash[i]->setPosition(204.33f, 468);
        Bin_Trash[i]->setVisible(false);
        Bin_Back->addChild(Bin_Trash[i]);
    }
    Bin_Front = Sprite::create("RV_Dustbin_Front.png");
    const Size& size = Bin_Back->getContentSize();
    // A child's position counts from the lower left corner of its parent, so half the content size
    // centres the front on the back.
    Bin_Front->setPosition(size.width / 2, size.height / 2);
    Bin_Back->addChild(Bin_Front);
}

void Rescue_View::Build_Bowls() {
    Food_Bowl = Sprite::create("RV_Use_Food_bowl.png");
    Food_Bowl->setPosition(Park_Left({-312, 196}));
    Food_Bowl->setScale(Item_Scale);
    addChild(Food_Bowl);
    Bowl_Food = Sprite::create("RV_Food_Anim_1.png");
    Bowl_Food->setPosition(233, 206.66f);
    Bowl_Food->setVisible(false);
    Food_Bowl->addChild(Bowl_Food);

    // Parked at the same spot as the food bowl. The two do not come in together: the food bowl
    // slides in after the thermometer, the water bowl after the puppy has eaten.
    Water_Bowl = Sprite::create("RV_Use_Food_bowl.png");
    Water_Bowl->setPosition(Park_Left({-312, 196}));
    Water_Bowl->setScale(Item_Scale);
    addChild(Water_Bowl);
    // Made without a picture, so a texture must be set before it is shown. Jug_Water in
    // Build_After_Carry is made the same way.
    Bowl_Water = Sprite::create();
    Bowl_Water->setPosition(234.67f, 196.66f);
    Bowl_Water->setVisible(false);
    Water_Bowl->addChild(Bowl_Water);
}

void Rescue_View::Build_Tools() {
    Side_Panel = Sprite::create("RV_Side_Panel.png");
    // The panel is added before the tools so that they draw on top of it.
    Side_Panel->setPosition(Park_Right({968, 99}));
    Side_Panel->setScale(Item_Scale);
    addChild(Side_Panel);
    for (const Tool_Place& row : kTools) {
        // This test must come before the row is used: a null member pointer cannot be followed in
        // the assignment at the end of the loop. The bugs are built at this point so that they
        // draw over the tweezers' picture and under the later tools.
        if (!row.member) {
            for (int i = 1; i <= 2; ++i) {
                Panel_Bug[i] = Sprite::create("RV_EP_Bug_1.png");
                Panel_Bug[i]->setPosition(Park_Right(kPanelBugs[i - 1]));
                Panel_Bug[i]->setScale(Item_Scale - 0.3f);
                Panel_Bug[i]->setVisible(false);
                addChild(Panel_Bug[i]);
            }
            continue;
        }
        Sprite* tool = Sprite::create(row.image);
        tool->setPosition(Park_Right(row.place));
        tool->setScale(Item_Scale);
        // -1 means not yet used. Start_Sponge, Start_Cotton and Open_Tissue read it to act
        // differently on the first pick, and Prepare_Second_Paw puts it back on the three nail
        // tools.
        tool->setTag(-1);
        addChild(tool);
        this->*row.member = tool;
    }
}

// Runs once the carried sprite exists, since the label and two of the emitters become its children
// and travel with it.
void Rescue_View::Build_After_Carry() {
    Temp_Label = Label::createWithTTF("00", kTemperatureFace.font, kTemperatureFace.size);
    if (kTemperatureFace.bold) Temp_Label->enableBold();
    Temp_Label->setTextColor(Color4B(0, 0, 0, 255));
    Temp_Label->setPosition(306, 44.5f);
    // Every tool is carried by the same sprite, so the reading has to stay hidden except with the
    // thermometer; After_Pick hides it again.
    Temp_Label->setVisible(false);
    Carry_Sprite->addChild(Temp_Label);

    Fragrance_Particle = Add_Particles(this, "fregnace_particls.plist", Vec2(320, 568), 2, Item_Scale, true);
    // This emitter and the spray below are placed in the carried sprite's own space, so they keep
    // their spot on the tool as the finger moves. The other three belong to the layer and stay at
    // fixed points in the room.
    Dust_Particle = Add_Particles(Carry_Sprite, "RV_Brush_Dust.plist", Vec2(207.83f, 76.5f), -1, 1.0f, true);
    Spray_Particle = Add_Particles(Carry_Sprite, "RV_roomfreshner_particl.plist", Vec2(92.5f, 551.33f), 0, 1.0f, true);
    Scissor_Particle = Add_Particles(this, "Rv_scissor_prtcl.plist", Vec2(543, 349), 2, Item_Scale, true);
    Food_Particle = Add_Particles(this, "RV_dogfood_prtcl.plist", Vec2(195, 333), 2, Item_Scale, true);

    Jug_Water = Sprite::create();
    Jug_Water->setPosition(334, 426);
    Jug_Water->setScale(Item_Scale);
    Jug_Water->setVisible(false);
    addChild(Jug_Water, 2);
}

// ---- Puppy -------------------------------------------------------------------------------------

void Rescue_View::Play_Sad_Animation() { Play_Puppy_Loop("Happy_Static", false); }
// Happy and normal ask for the same loop with the same flag, so here the two calls are
// interchangeable. The sad call uses the same loop with the flag off.
void Rescue_View::Play_Happy_Animation() { Play_Puppy_Loop("Happy_Static", true); }
void Rescue_View::Play_Normal_Animation() { Play_Puppy_Loop("Happy_Static", true); }

// Does nothing when there is no skeleton or when it has no slot of that name, so callers need not
// check whether a puppy has the slot.
void Rescue_View::Set_Slot_Alpha(const char* slot, float alpha) {
    if (!Puppy_Skeleton) return;
    if (SkeletonSlot* s = Puppy_Skeleton->findSlot(slot)) s->setAlpha(alpha);
}

// Called by Bucket_Test 0.7 s after the tap. The bucket bounces for 0.4 s and then rises 1000
// units in 2 s, so at this moment it is about 150 units up and the ears appear as it clears the
// head.
void Rescue_View::Show_Ears_And_Marks() {
    Set_Slot_Alpha("L_Ear", 1);
    Set_Slot_Alpha("R_Ear", 1);
    Puppy_Skeleton->setVisible(true);
    Dirt_Patch->setVisible(true);
    for (int i = 1; i <= 3; ++i) Wound_Sprite[i]->setVisible(true);
    for (int i = 1; i <= 4; ++i) Injury_Sprite[i]->setVisible(true);
}

// The zoom on the tail is undone to (350, 220), not to the puppy's starting place: the scene
// has always ended its tail cut there.
void Rescue_View::Put_Puppy_Back() {
    // Ends a zoom that may still be running, which would otherwise pull against the move back. The
    // targets are absolute, so puppy and background end at the same place however far the zoom had
    // got.
    Puppy_Skeleton->stopAllActions();
    Puppy_Skeleton->runAction(
        Spawn::create(ScaleTo::create(0.2f, 0.95f), MoveTo::create(0.2f, Vec2(350, 220)), nullptr));
    BG_Sprite->stopAllActions();
    BG_Sprite->runAction(Spawn::create(ScaleTo::create(0.2f, 1.0f), MoveTo::create(0.2f, Vec2(320, 568)), nullptr));
}

// ---- Step driver -------------------------------------------------------------------------------

// Tools and the side panel move 500 units in 0.7 s with back-out easing both ways; a tool plays
// "Tool_Exit.mp3" and shows as it starts.
void Rescue_View::Slide_In(Sprite* tool, float delay) { Slide_Node(tool, {delay, Off_Screen({-500, 0}), 0.7f, Ease::Back_Out, true, true}); }

// The move is relative, so each slide out has to undo one slide in: a tool parked at 875 goes to
// 375 and back to 875. A missed or doubled call leaves it 500 units off, which matters for the
// nail tools, as they come in once for each paw.
void Rescue_View::Slide_Out(Sprite* tool, float delay) { Slide_Node(tool, {delay, Off_Screen({500, 0}), 0.7f, Ease::Back_Out, true, true}); }

// Relative like the tool slides, so calls to Panel_In and Panel_Out must alternate. Between steps
// that go straight from one tool to the next, the script calls neither.
void Rescue_View::Panel_In(float delay) { Slide_Node(Side_Panel, {delay, Off_Screen({-500, 0}), 0.7f, Ease::Back_Out}); }

void Rescue_View::Panel_Out(float delay) { Slide_Node(Side_Panel, {delay, Off_Screen({500, 0}), 0.7f, Ease::Back_Out}); }

// Puts the one nail popup back to its untouched state so that the second paw can use the same
// nodes. It runs after the popup has closed on the first paw; the hints for clipper, file and skin
// cutter depend on the tags and opacity restored here.
void Rescue_View::Prepare_Second_Paw() {
    static const Vec2 kNailPieces[] = {{238, 468}, {332, 459}, {435, 455}};
    static const Vec2 kSkinPieces[] = {{269, 504}, {365, 497}, {466, 491}};
    Cutter_Tool->setTag(-1);
    File_Tool->setTag(-1);
    Skin_Tool->setTag(-1);
    for (int i = 1; i <= 3; ++i) {
        Popup_Nail[i]->setTexture("RV_Cut_Nail_1.png");
        // Opacity 255 is what the file step's hint takes as a nail still to be filed, and the
        // filed picture is set to 0 below to match.
        Popup_Nail[i]->setOpacity(255);
        Popup_Nail[i]->setTag(-1);
        // The stop comes before the piece is placed again: an action still running would carry it
        // away from its new position.
        Nail_Piece[i]->stopAllActions();
        Nail_Piece[i]->setVisible(false);
        Popup_Skin[i]->setVisible(true);
        Popup_Skin[i]->setTag(-1);
        Filed_Nail[i]->setOpacity(0);
        Skin_Piece[i]->stopAllActions();
        Skin_Piece[i]->setVisible(false);
        Skin_Piece[i]->setPosition(kSkinPieces[i - 1]);
        Nail_Piece[i]->setPosition(kNailPieces[i - 1]);
    }
}

// The argument is the step just finished, so each case clears that step away and sets out the
// next. A case that ends in Tool_Indication then waits for the child; one that ends in
// Tool_Entry_Exit goes on by itself. The delays are chosen to outlast the slides started in the
// same case.
void Rescue_View::Step_Script(int old) {
    switch (old) {
        case Step_Start:
            After(0.1f, Key_Tool_Indication, &Level_View::Tool_Indication);
            break;
        case Step_Bucket:
            // Each piece gets its own time, from 0.24 s for the first to 1.68 s for the seventh,
            // so they do not all pulse in step.
            for (int i = 1; i <= 7; ++i) Scale_In_out(Trash_Sprite[i], 0.24f * i, -1);
            Slide_Node(Bin_Back, {0, Off_Screen({500, 0}), 0.5f, Ease::Back_Out, true, true});
            After(1, Key_Tool_Indication, &Level_View::Tool_Indication);
            break;
        case Step_Trash:
            Slide_Node(Bin_Back, {1, Off_Screen({-500, 0}), 0.8f, Ease::None, true, false, true});
            // The bin starts to leave after 1 s and takes 0.8 s, so it is gone at 1.8 s, just
            // before the next step begins.
            After(2, Key_Tool_Entry_Exit, &Level_View::Tool_Entry_Exit);
            break;
        case Step_Bin_Leaves:
            Panel_In(1);
            Slide_In(Freshener_Tool, 1);
            // Tool_Indication takes the arrow's place from the tool's current position. The slide
            // ends at 1 + 0.7 = 1.7 s; a hint before that would point at a spot the tool is only
            // passing.
            After(2, Key_Tool_Indication, &Level_View::Tool_Indication);
            break;
        case Step_Freshener:
            // Closes the bar that belongs to this step. The sponge, cotton, file and tissue cases
            // do the same, and these five are the rows with progress set in Tool_Table.
            Progress_Entry_Exit();
            Commom_Tool_Done(Freshener_Tool, Sponge_Tool);
            break;
        case Step_Sponge:
            Progress_Entry_Exit();
            Play_Sad_Animation();
            Commom_Tool_Done(Sponge_Tool, Cream_Tool);
            break;
        case Step_Cream:
            Commom_Tool_Done(Cream_Tool, Cotton_Tool);
            break;
        case Step_Cotton:
            Progress_Entry_Exit();
            Commom_Tool_Done(Cotton_Tool, Bandage_Tool);
            break;
        case Step_Bandages:
            Slide_Node(Side_Panel, {0, Off_Screen({500, 0}), 0.7f, Ease::None});
            Slide_Node(Bandage_Tool, {0, Off_Screen({500, 0}), 0.7f, Ease::None, true, true});
            // The slides take 0.7 s from now, so the clock opens just after the panel and the roll
            // have gone.
            After(0.71f, Key_Open_Clock, &Rescue_View::Open_ClockPopup);
            break;
        case Step_Bandages_Off:
            After(0, Key_Tool_Indication, &Level_View::Tool_Indication);
            break;
        case Step_Paw:
            Panel_In(0);
            Slide_In(Cutter_Tool, 0);
            After(0.71f, Key_Tool_Indication, &Level_View::Tool_Indication);
            break;
        case Step_Clipper:
            Commom_Tool_Done(Cutter_Tool, File_Tool);
            break;
        case Step_File:
            Progress_Entry_Exit();
            Commom_Tool_Done(File_Tool, Skin_Tool);
            break;
        case Step_Skin_Cutter:
            // Played here at once, while the slide below starts 0.3 s later with its own sound
            // switched off, so the sound is heard once.
            AudioPlayer::shared().playEffect("Tool_Exit.mp3");
            Panel_Out(0.3f);
            Slide_Node(Skin_Tool, {0.3f, Off_Screen({500, 0}), 0.7f, Ease::Back_Out, false, true});
            After(1, Key_Tool_Entry_Exit, &Level_View::Tool_Entry_Exit);
            break;
        case Step_Paw_Tools_Leave:
            // Reached 1 s after the skin cutter step ended, which is when the 0.3 s wait and 0.7 s
            // slide of its tools are over.
            Close_NailPopup();
            break;
        case Step_Paw_Closed:
            // The paw steps run twice. After the first paw the states are 1 and -1, so the popup
            // is reset and the hint asks for the second paw. That tap sets Paw2_State to 1 and
            // Step_CNT back to Step_Paw. The next time round both states are 1, and the else
            // branch goes on towards the ear.
            if (Paw1_State == 1 && Paw2_State == -1) {
                Prepare_Second_Paw();
                After(0.5f, Key_Tool_Indication, &Level_View::Tool_Indication);
            } else {
                After(0.5f, Key_Tool_Entry_Exit, &Level_View::Tool_Entry_Exit);
            }
            break;
        case Step_Second_Paw:
            After(0.5f, Key_Tool_Indication, &Level_View::Tool_Indication);
            break;
        case Step_Ear:
            Panel_In(0.3f);
            // Same delay, distance, time and easing as the panel, so the bugs look fixed to it.
            // The tweezers case sends them out in the same way; change one slide and the others
            // must follow.
            for (int i = 1; i <= 2; ++i) Slide_Node(Panel_Bug[i], {0.3f, Off_Screen({-500, 0}), 0.7f, Ease::Back_Out});
            Slide_In(Bug_Tool, 0.3f);
            After(1.5f, Key_Tool_Indication, &Level_View::Tool_Indication);
            break;
        case Step_Tweezers:
            Panel_Out(0.3f);
            for (int i = 1; i <= 2; ++i) Slide_Node(Panel_Bug[i], {0.3f, Off_Screen({500, 0}), 0.7f, Ease::Back_Out});
            Slide_Out(Bug_Tool, 0.3f);
            After(1.5f, Key_Tool_Entry_Exit, &Level_View::Tool_Entry_Exit);
            break;
        case Step_Bugs_Out:
            Panel_In(0.3f);
            Slide_In(Ear_Drop_Tool, 0.3f);
            After(1.5f, Key_Tool_Indication, &Level_View::Tool_Indication);
            break;
        case Step_Ear_Drop:
            Panel_Out(0.3f);
            Slide_Out(Ear_Drop_Tool, 0.3f);
            After(1.5f, Key_Tool_Entry_Exit, &Level_View::Tool_Entry_Exit);
            break;
        case Step_Ear_Drop_Given:
            Close_EarPopup();
            break;
        case Step_Ear_Closed:
            Panel_In(0.3f);
            Slide_In(Tissue_Tool, 0.3f);
            After(1.5f, Key_Tool_Indication, &Level_View::Tool_Indication);
            break;
        case Step_Tissue:
            Progress_Entry_Exit();
            Play_Happy_Animation();
            Commom_Tool_Done(Tissue_Tool, Thermometer_Tool);
            break;
        case Step_Thermometer:
            Slide_Node(Food_Bowl, {1.3f, Off_Screen({500, 0}), 0.7f, Ease::Back_Out});
            Commom_Tool_Done(Thermometer_Tool, Food_Tool);
            break;
        case Step_Food:
            Panel_Out(0.3f);
            Slide_Out(Food_Tool, 0.3f);
            // The panel and the food are off the screen at 1 s, so eating starts with a clear
            // view. The water case below waits the same way before drinking.
            After(1.5f, Key_Food_Eat, &Rescue_View::Food_Eat_Action);
            break;
        case Step_Eating:
            Slide_Node(Water_Bowl, {1.3f, Off_Screen({500, 0}), 0.7f, Ease::Back_Out});
            Panel_In(0);
            Slide_In(Jug_Tool, 0);
            After(1.5f, Key_Tool_Indication, &Level_View::Tool_Indication);
            break;
        case Step_Water:
            // An absolute move, so the bowl reaches (235, 259) from wherever its slide in left it.
            // It takes 0.7 s, well before drinking starts at 1.5 s.
            Water_Bowl->runAction(MoveTo::create(0.7f, Vec2(235, 259)));
            Panel_Out(0.3f);
            Slide_Out(Jug_Tool, 0.3f);
            After(1.5f, Key_Water_Drink, &Rescue_View::WaterDrink_Action);
            break;
        case Step_Drinking:
            Panel_In(0.3f);
            Slide_In(Scissor_Tool, 0.3f);
            After(1.5f, Key_Tool_Indication, &Level_View::Tool_Indication);
            Play_Sad_Animation();
            break;
        case Step_Scissors:
            Panel_Out(0.3f);
            Slide_Out(Scissor_Tool, 0.3f);
            After(1.5f, Key_Tool_Entry_Exit, &Level_View::Tool_Entry_Exit);
            break;
        case Step_End:
            View_Done();
            break;
        case Step_Complete:
            After(0, Key_Tap_Indication, &Level_View::Tap_Indication);
            break;
        // Step_Bandage_Removal has no case: Bandage_Removal_Test moves the counter to
        // Step_Bandages_Off before it asks for the next step.
        default:
            break;
    }
}

// ---- Touches -----------------------------------------------------------------------------------

bool Rescue_View::Bucket_Test() {
    // The tag makes the tap count once. Step_CNT stays on Step_Bucket for the 3 s until the step
    // changes, so without the tag a second tap would start the lift again.
    if (Step_CNT != Step_Bucket || Bucket_Sprite->getTag() != -1) return false;
    if (!Bucket_Sprite->getBoundingBox().containsPoint(Touch_Pos)) return false;
    Bucket_Sprite->setTag(1);
    Tap_Sound();
    Loop_Sound_ID = AudioPlayer::shared().playEffect("Frame_Move.mp3");
    runAction(Sequence::create(DelayTime::create(0.7f), CallFunc::create([this] { Show_Ears_And_Marks(); }),
                               nullptr));
    // The small hop up and down takes 0.4 s and the rise 2 s, so the praise comes at 2.4 s, when
    // the bucket is hidden, and before the step changes at 3 s.
    Bucket_Sprite->runAction(Sequence::create(MoveBy::create(0.2f, Vec2(0, 20)), MoveBy::create(0.2f, Vec2(0, -20)),
                                              MoveBy::create(2, Vec2(0, 1000)), Hide::create(),
                                              CallFunc::create([this] {
                                                  Appriciation();
                                                  Particle(this, Vec2(296, 706), 0.2f, false, 2);
                                                  Play_Happy_Animation();
                                              }),
                                              nullptr));
    After(3, Key_Tool_Entry_Exit, &Level_View::Tool_Entry_Exit);
    return true;
}

// Takes the first visible piece in index order, so where two overlap the lower number wins,
// although the higher one draws on top. Hidden pieces are passed over.
bool Rescue_View::Trash_Test() {
    if (Step_CNT != Step_Trash) return false;
    for (int i = 1; i <= 7; ++i) {
        Sprite* trash = Trash_Sprite[i];
        if (trash->isVisible() && trash->getBoundingBox().containsPoint(Touch_Pos)) {
            // Set before the pick starts, because Picked_Trash uses it to tell the shared
            // machinery which sprite belongs to the trash row.
            Trash_Index = i;
            Click_Common_Action(trash, Format("RV_Trash_Obj_%d.png", i), Touch_Pos);
            return true;
        }
    }
    return false;
}

// The taps that open the paw and ear popups.
bool Rescue_View::Popup_Tap_Test() {
    // The state fields are -1 until their popup has been opened and 1 from then on, so a second
    // tap on the same spot is refused.
    switch (Step_CNT) {
        case Step_Paw:
            if (!kPaw1_Rect.containsPoint(Touch_Pos) || Paw1_State != -1) return false;
            Tap_Sound();
            Paw1_State = 1;
            Open_NailPopup();
            return true;
        case Step_Second_Paw:
            if (!kPaw2_Rect.containsPoint(Touch_Pos) || Paw2_State != -1) return false;
            Paw2_State = 1;
            Tap_Sound();
            // Sends the counter back so that the second paw goes through the same clipper, file
            // and skin cutter steps. Step_Script's paw closed case then sees both states at 1 and
            // does not come round again.
            Step_CNT = Step_Paw;
            Open_NailPopup();
            return true;
        case Step_Ear:
            if (!kEar_Rect.containsPoint(Touch_Pos) || Ear_State != -1) return false;
            Tap_Sound();
            Ear_State = 1;
            Open_EarPopup();
            return true;
        default:
            return false;
    }
}

// ---- Pick hooks of the table -------------------------------------------------------------------

void Rescue_View::Start_Spray() {
    // The id is kept because the sound loops until it is stopped. Loop_Sound_ID holds one id only,
    // so starting a second loop would lose hold of the first.
    Loop_Sound_ID = AudioPlayer::shared().playEffect("Spray.mp3", true);
    if (!Spray_Particle) return;
    ParticleSystem* spray = Spray_Particle;
    // Restarts the emitter every 0.15 s for as long as the can is held. The action has no end of
    // its own; Stop_Spray has to remove it when the can flies back.
    Spray_Particle->runAction(RepeatForever::create(
        Sequence::create(CallFunc::create([spray] { spray->resetSystem(); }), DelayTime::create(0.15f), nullptr)));
}

// The two emitters stop in different ways: the fragrance is told to stop, while the spray only
// loses the action that keeps restarting it.
void Rescue_View::Stop_Spray() {
    if (Fragrance_Particle) Fragrance_Particle->stopSystem();
    if (Spray_Particle) Spray_Particle->stopAllActions();
}

// The puppy looks sad when a rubbing tool first comes out (its bar not yet opened).
void Rescue_View::Start_Sponge() {
    Loop_Sound_ID = AudioPlayer::shared().playEffect("towel_face_clean.mp3", true);
    if (Sponge_Tool->getTag() == -1) Play_Sad_Animation();
}

void Rescue_View::Stop_Dust() {
    if (Dust_Particle) Dust_Particle->stopSystem();
}

void Rescue_View::Start_Cotton() {
    if (Cotton_Tool->getTag() == -1) Play_Sad_Animation();
    Loop_Sound_ID = AudioPlayer::shared().playEffect("cotton_rub.mp3", true);
}

void Rescue_View::Start_File() { Loop_Sound_ID = AudioPlayer::shared().playEffect("Nail_Filer.mp3", true); }

void Rescue_View::Open_Tissue() {
    if (Tissue_Tool->getTag() == -1) Play_Sad_Animation();
}

void Rescue_View::Start_Tissue_Rub() { Loop_Sound_ID = AudioPlayer::shared().playEffect("cotton_rub.mp3", true); }

void Rescue_View::Zoom_On_Tail() {
    // Clears a Put_Puppy_Back that is still running before the zoom starts.
    Puppy_Skeleton->stopAllActions();
    // The move is relative, so it depends on where the puppy stands: the first pick takes it from
    // (365, 180) to (265, 280), a pick after a finished put-back from (350, 220) to (250, 320).
    // The 0.2 s zoom is over before the row's hint delay of 0.3 s.
    Puppy_Skeleton->runAction(
        Spawn::create(ScaleTo::create(0.2f, 1.33f), MoveBy::create(0.2f, Vec2(-100, 100)), nullptr));
    BG_Sprite->stopAllActions();
    BG_Sprite->runAction(Spawn::create(ScaleTo::create(0.2f, 1.3f), MoveBy::create(0.2f, Vec2(-100, 160)), nullptr));
}

// There are four hurt places, so once four bandages have been counted the roll can no longer be
// picked.
bool Rescue_View::Bandage_Left() const { return Bandage_CNT != 4; }

// Zero stands for empty tweezers. While a bug is held, the table row keeps the tool where the
// finger let go.
bool Rescue_View::Bug_In_Tweezers() const { return Bug_Held != 0; }

// The range check covers the time before the first pick and keeps the index inside slots 1 to 7.
// Null means that no piece is in hand.
Sprite* Rescue_View::Picked_Trash() {
    return (Trash_Index >= 1 && Trash_Index <= 7) ? Trash_Sprite[Trash_Index] : nullptr;
}

Step_Tool Rescue_View::Current_Tool() { return Row_For_Step(Tool_Table()); }

void Rescue_View::Bandage_Removal_Test() {
    if (Step_CNT != Step_Bandage_Removal) return;
    for (int i = 1; i <= 4; ++i) {
        Sprite* bandage = Bandage_Sprite[i];
        // Tag 1 is a bandage still on the puppy and 2 one already taken off. A falling bandage is
        // visible for another second, and its tag keeps it from being tapped twice.
        if (bandage->getTag() != 1 || !bandage->getBoundingBox().containsPoint(Touch_Pos)) continue;
        Tap_Sound();
        Appriciation();
        Particle(this, bandage->getPosition(), 0.2f, false, 2);
        // Must be set before the loop below counts, or the last bandage would never be seen as
        // removed. With tags 2, 2, 2, 1 a tap on the fourth makes all four 2, and the step ends.
        bandage->setTag(2);
        bandage->runAction(Sequence::create(
            Spawn::create(MoveBy::create(1, Vec2(0, -1000)), RotateBy::create(1, 360), nullptr), Hide::create(),
            nullptr));
        Touch_Duration(0.5f);
        bool all = true;
        for (int k = 1; k <= 4; ++k) all = all && Bandage_Sprite[k]->getTag() == 2;
        if (all) {
            Step_CNT = Step_Bandages_Off;
            // One second is how long the bandage falls, so the next step begins when it has left
            // the screen.
            After(1, Key_Tool_Entry_Exit, &Level_View::Tool_Entry_Exit);
        } else {
            After(1, Key_Tap_Indication, &Level_View::Tap_Indication);
        }
        // One tap removes one bandage, even where two boxes overlap.
        return;
    }
}

// All four tests run on each touch, and each checks Step_CNT before it acts. Popup_Tap_Test can
// change the counter, but only to Step_Paw, which the test after it ignores. A new test that moves
// the counter must not set a step that is checked further down, or one tap would count twice.
void Rescue_View::Touch_Began_Tests() {
    Bucket_Test();
    Trash_Test();
    Popup_Tap_Test();
    Bandage_Removal_Test();
}

void Rescue_View::After_Pick() {
    if (Temp_Label) Temp_Label->setVisible(false);
}

// ---- Hints -------------------------------------------------------------------------------------

void Rescue_View::Tool_Indication() {
    // Done before anything else, so an old hint is cleared even when the current step has none to
    // show.
    Hide_Hand_Pieces();
    if (!Hand) return;
    if (Step_CNT == Step_Bucket) {
        Hand->TapEffect(kBucket_Hint, 0.2f, Item_Scale, -1, 0);
        return;
    }
    // Has to come before the table lookup: the trash row takes its sprite from Picked_Trash, which
    // knows no piece until one has been touched. The arrow goes over the first piece still on the
    // floor.
    if (Step_CNT == Step_Trash) {
        if (Sprite* trash = First_Where(Trash_Sprite, [](Sprite* s) { return s->isVisible(); }))
            Arrow_At(trash->getPosition() + Vec2(0, 100));
        return;
    }
    for (const Point_Hint& hint : kToolPointHints) {
        if (hint.step == Step_CNT) {
            Arrow_At(hint.at);
            return;
        }
    }
    // Last resort for steps whose tool lies on the panel. Steps without a table row give no tool
    // here and so no arrow.
    if (Sprite* tool = Current_Tool().tool) Arrow_At(tool->getPosition() + Vec2(0, 100));
}

// Shows where the tool in hand is to be used, while Tool_Indication shows what to pick. Targets
// come from the same tags the work leaves behind, so the arrow moves on to the next unfinished
// place.
void Rescue_View::Tap_Indication() {
    Hide_Hand_Pieces();
    if (!Hand) return;
    // A null sprite means that nothing is left to point at, and the hand stays hidden. layerSpace
    // is set for nails and skin, whose own positions are in the popup's space and would put the
    // arrow in the wrong place.
    auto arrow_over = [this](Sprite* s, Vec2 offset, bool layerSpace) {
        if (s) Arrow_At((layerSpace ? Layer_Position(s) : s->getPosition()) + offset);
    };
    switch (Step_CNT) {
        case Step_Trash:
            Arrow_At(Bin_Back->getPosition() + Vec2(0, 170));
            break;
        case Step_Freshener:
            Hand->FourMove(Vec2(85, 828), Vec2(560, 885), Vec2(100, 445), Vec2(558, 335), 0, 0.2f, Item_Scale, -1);
            break;
        case Step_Sponge:
            Hand->OneWayMove(Vec2(115, 572), Vec2(514, 572), 0, 0.2f, Item_Scale, -1);
            break;
        case Step_Cream:
            arrow_over(First_Where(Wound_Sprite, [](Sprite* s) { return s->getTag() == -1; }), Vec2(0, 100), false);
            break;
        case Step_Cotton:
            // Tag 1 is a wound that has its cream and waits for the cotton; -1, used in the cream
            // case above, is one without cream.
            arrow_over(First_Where(Wound_Sprite, [](Sprite* s) { return s->getTag() == 1; }), Vec2(0, 100), false);
            break;
        case Step_Bandages:
            arrow_over(First_Where(Bandage_Sprite, [](Sprite* s) { return s->getTag() == -1; }), Vec2(0, 100), false);
            break;
        case Step_Clipper:
            arrow_over(First_Where(Popup_Nail, [](Sprite* s) { return s->getTag() == -1; }), Vec2(0, 100), true);
            break;
        case Step_File:
            arrow_over(First_Where(Popup_Nail, [](Sprite* s) { return s->getOpacity() == 255; }), Vec2(0, 100), true);
            break;
        case Step_Skin_Cutter:
            arrow_over(First_Where(Popup_Skin, [](Sprite* s) { return s->getTag() == -1; }), Vec2(0, 100), true);
            break;
        case Step_Ear_Drop:
            Arrow_At(Vec2(373, 659));
            break;
        case Step_Thermometer:
            Arrow_At(SELECT_CHARACTER < 2 ? Vec2(315, 528) : Vec2(300, 550));
            break;
        case Step_Food:
            Arrow_At(Food_Bowl->getPosition() + Vec2(0, 120));
            break;
        case Step_Water:
            Arrow_At(Water_Bowl->getPosition() + Vec2(0, 120));
            break;
        case Step_Scissors:
            // Converted on each call, since the tuft's place on the layer depends on the puppy's
            // zoom and on where it stood when the scissors were picked.
            Arrow_At(Layer_Position(Tail_Hair) + Vec2(30, 120));
            break;
        case Step_Bandage_Removal:
            arrow_over(First_Where(Bandage_Sprite, [](Sprite* s) { return s->getTag() == 1; }), Vec2(0, 70), false);
            break;
        // The tissue has no case, in line with the -1 hint delay in its row. The tweezers have
        // none either, so there too the call only clears the hand.
        default:
            break;
    }
}
