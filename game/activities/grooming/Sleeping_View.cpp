/*
 * Builds the bedroom and leads the player through a fixed chain of steps counted in Step_CNT. A
 * touch either lifts something listed in Tool_Table, whose handlers run during the drag or at
 * release, or is a plain tap judged in Touch_Began_Tests. Once a step is finished, Step_Script
 * receives its number, moves the props for the next one and schedules a hint; several hints also
 * switch touches back on. Progress is kept in node tags, where -1 means untouched and 1 means
 * done, so hints, hit tests and tool handlers all depend on them.
 */
#include "game/activities/grooming/Sleeping_View.h"

#include <cstdio>

#include "engine/action.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/particle.h"
#include "engine/random.h"
#include "engine/skeleton/skeleton_node.h"
#include "engine/sprite.h"
#include "game/panel/Effect_Helpers.h"
#include "game/panel/Hand_Indication.h"
#include "game/shell/GameState.h"
#include "game/shell/PuppySkeleton.h"
#include "game/shell/PuppySlots.h"

using namespace snug;

namespace {

Level_Config Sleeping_Config() {
    Level_Config c;
    c.direction = 2;
    c.handZ = 3;
    c.panelZ = 6;
    c.carryZ = 12;
    c.preloadDelay = 1.0f;
    c.hasProgress = true;
    c.progressZ = 5;
    c.flyBackRotates = false;
    c.praiseZ = 15;
    // The carried sprite leaves to the left; the done tool follows it, the next comes in from the left.
    c.toolChange.carry = {0.0f, {-640, 0}, 0.7f, Ease::Back_In, true, false, false};
    // The slides follow one another: the carried sprite is gone at 0.7 s, the done tool moves from
    // 0.7 to 1.4, the next tool from 2.0 to 2.7. reArm at 3.0 lies after the last of them, so a
    // longer slide needs a later reArm.
    c.toolChange.out = {0.7f, {-500, 0}, 0.7f, Ease::Back_In, false, false, true};
    c.toolChange.in = {2.0f, {500, 0}, 0.7f, Ease::Back_Out, true, true, false};
    c.toolChange.panel = false;
    c.toolChange.reArm = 3.0f;
    // The tools are parked beyond the edges by the gap already: they travel 500 units at any aspect.
    c.toolChange.toolsGrow = false;
    return c;
}

// ---- Node tables (design units, layer space) ----------------------------------------------------

const Vec2 kStains[] = {{210.77f, 608.87f}, {494.08f, 594.4f}, {449.71f, 671.89f}};
// Piece n starts at kThumbs[n - 1] and belongs at kPlaces[n - 1], so both tables have to keep the
// same order.
const Vec2 kThumbs[] = {{514.56f, 367.88f}, {349.87f, 717.02f}, {326.21f, 653.79f}, {51.2f, 496.47f}, {352.43f, 132.84f}};
const Vec2 kPlaces[] = {{553.81f, 958.02f}, {512, 960.57f}, {455.68f, 937.58f}, {398.51f, 948.65f}, {127.15f, 757.05f}};
const Vec2 kPoo[] = {{136.53f, 612.28f}, {218.45f, 597.8f}, {255.41f, 650.08f}, {387.41f, 601.21f}};
const Vec2 kTrash[] = {{512, 708.07f},    {346.45f, 399.39f}, {590.51f, 100},     {473.6f, 436.86f},
                       {163.84f, 431.75f}, {85.33f, 565.44f},  {593.07f, 539.64f}, {308.05f, 606.73f}};
const Vec2 kMosquitoes[] = {{200, 730}, {488, 630}, {150, 500}, {450, 330}};

// The wobble of a stain: four moves that end where they began.
const Vec2 kStainWobble[] = {{5, -5}, {-5, 5}, {-7, 5}, {7, -5}};

constexpr Vec2 kCentre{0.5f, 0.5f};
// The largest 32-bit count. At 0.4 s a round it lasts for more than fifty years.
constexpr uint32_t kForEver = 4294967295u;

}  // namespace

// One row per step with a tool: what is picked, how it is held, and its use tests.
std::span<const Tool_Row<Sleeping_View>> Sleeping_View::Tool_Table() {
    // Static, because the returned span points into the array and must stay valid after the call.
    // Rows with onMove do their work during the drag; rows with onRelease are judged by where the
    // piece is let go.
    static const Tool_Row<Sleeping_View> rows[] = {
        // The trash and the furniture are picked by the scene (one of several); they ride 50 above
        // the finger.
        {.step = Step_Trash, .current = &Sleeping_View::Picked_Trash, .anchor = kCentre, .scale = 0.8f,
         .offset = {0, 50}, .fresh = false, .onRelease = &Sleeping_View::Dustbin_Action},
        {.step = Step_Rake, .tool = &Sleeping_View::Leaf_Tool, .image = "HM_LeafTool.png", .anchor = {0.7f, 0.7f},
         .fresh = false, .afterPick = &Sleeping_View::Start_Wobble, .onMove = &Sleeping_View::LeafTool_Action},
        {.step = Step_Pan, .tool = &Sleeping_View::Leaf_Pan, .image = "HM_LeafPan.png", .anchor = {0.88f, 0.8f},
         .fresh = false, .onRelease = &Sleeping_View::Leaf_Put},
        {.step = Step_Empty_Pan, .tool = &Sleeping_View::Leaf_Pan, .image = "SL_PooPan2.png", .anchor = {0.88f, 0.8f},
         .fresh = false, .onRelease = &Sleeping_View::Leaf_Put_Dustbin},
        {.step = Step_Mop, .tool = &Sleeping_View::Mop_Tool, .image = "SL_Mop.png", .anchor = {0.5f, 0.65f},
         .fresh = false, .progress = true, .afterPick = &Sleeping_View::Start_Wobble,
         .onMove = &Sleeping_View::Mob_Action},
        {.step = Step_Freshener, .tool = &Sleeping_View::Freshener_Tool, .image = "SL_RoomFreshner.png",
         .anchor = {0.55f, 0.5f}, .fresh = false, .progress = true, .onMove = &Sleeping_View::Freshner_Action},
        {.step = Step_Furniture, .current = &Sleeping_View::Picked_Part, .anchor = kCentre, .scale = 1.0f,
         .offset = {0, 50}, .fresh = false, .onRelease = &Sleeping_View::SetObject_Action},
        {.step = Step_Sheet, .tool = &Sleeping_View::Sheet_Tool, .image = "SL_BedSheet_1.png", .anchor = {0.75f, 0.35f},
         .fresh = false, .onRelease = &Sleeping_View::BedSet_Action},
    };
    return rows;
}

Step_Tool Sleeping_View::Current_Tool() { return Row_For_Step(Tool_Table()); }

// Trash_Index is 0 until a piece has been touched, and element 0 of the array is empty, so the
// range test turns "nothing picked" into null.
Sprite* Sleeping_View::Picked_Trash() { return Trash_Index >= 1 && Trash_Index <= 8 ? Floor_Trash[Trash_Index] : nullptr; }

// Null until a piece of furniture has been touched. Tap_Indication relies on this before it uses
// Part_Index to look up a place.
Sprite* Sleeping_View::Picked_Part() { return Part_Index >= 1 && Part_Index <= 5 ? Thumb_Part[Part_Index] : nullptr; }

Scene* Sleeping_View::createScene() { return Create_Level_Scene<Sleeping_View>(); }

Sleeping_View* Sleeping_View::create() { return createNode<Sleeping_View>(); }

Sleeping_View::Sleeping_View() : Level_View(Sleeping_Config()) {}

// The carried images, frames and swapped-in textures that no node shows at the start.
std::vector<std::string> Sleeping_View::Scene_Images() const {
    std::vector<std::string> images = {"SL_PooPan2.png", "SL_Mosquito_2.png", "SL_BedSheetTool.png"};
    for (int n = 1; n <= 8; ++n) images.push_back(Image_Name("HM_Trash_%d.png", n));
    // Starts at 2 because Bed_Sheet is built with picture 1. Bed_Tap puts on picture 2 and the
    // three blanket taps put on 3, 4 and 5.
    for (int n = 2; n <= 5; ++n) images.push_back(Image_Name("SL_BedSheet_%d.png", n));
    return images;
}

std::vector<std::string> Sleeping_View::Scene_Sounds() const {
    return {"Trash_Object.mp3", "DogSound_2.mp3", "Mask.mp3",  "WaterClean.mp3",
            "Spray.mp3",        "MosquitoFly.mp3", "Radio.mp3", "InsectCaught.wav"};
}

// The rake wipes it left and right while it is carried (the repeat outlasts any carry).
void Sleeping_View::Start_Wobble() {
    // An endless action on the carried sprite: Tool_End has to stop it, or the swing would go on
    // during the flight back.
    Carry_Sprite->runAction(
        Repeat::create(Sequence::create(RotateTo::create(0.2f, -5), RotateTo::create(0.2f, 5), nullptr), kForEver));
}

// ---- Construction ------------------------------------------------------------------------------

void Sleeping_View::Build_Nodes() {
    BG_Sprite = Add_Sprite(this, "BG_SLV.png", {320, 568});
    Night_Overlay = Add_Sprite(this, "BG_SLV_Black.png", {320, 568}, 1.0f, 4);
    // Hidden and fully transparent as well, so that Lamp_Tap can show it first and then fade it in
    // from nothing without a flash. Its order of 4 lies above the bed and the puppy, which end up
    // at 3 and 2.
    Night_Overlay->setVisible(false);
    Night_Overlay->setOpacity(0);
    Dog_Frame = Add_Sprite(this, "SL_DogFrame.png", {402.77f, 1057.65f}, Item_Scale);
    Radio_Sprite = Add_Sprite(this, "SLV_Radio.png", {169.81f, 833.69f}, Item_Scale);
    Lamp_Sprite_2 = Add_Sprite(this, "SLV_Lamp_2.png", {562.35f, 764.71f}, Item_Scale);
    Lamp_Sprite_1 = Add_Sprite(this, "SLV_Lamp_1.png", {588.8f, 704.25f}, Item_Scale);
    Lamp_Sprite_3 = Add_Sprite(this, "SLV_Lamp_3.png", {579.41f, 793.66f}, Item_Scale);
    // Doubles as the record that the lamp has been tapped: Touch_Began_Tests accepts the lamp
    // while this sprite is still hidden.
    Lamp_Sprite_3->setVisible(false);
    Bed_Back = Add_Sprite(this, "SL_Bed_1.png", {354.99f, 359.36f}, Item_Scale);
    Build_Puppy();
    Bed_Sheet = Add_Sprite(this, "SL_BedSheet_1.png", {419.84f, 380.57f}, Item_Scale);
    Bed_Sheet->setVisible(false);
    Bed_Front = Add_Sprite(this, "SL_Bed_2.png", {354.99f, 359.36f}, Item_Scale);
    Build_Room_Items();
    Build_Bin();
    Build_Tools();
}

void Sleeping_View::Build_Puppy() {
    // A number out of range is logged and the build goes on; nothing here corrects
    // SELECT_CHARACTER itself.
    if (SELECT_CHARACTER < 1 || SELECT_CHARACTER > 4) {
        log("bedtime: puppy %d is not one of 1 to 4, showing puppy 1", SELECT_CHARACTER);
    }
    Puppy_Skeleton = Create_Puppy_Skeleton();
    Puppy_Skeleton->setScale(0.5f);
    // Waits beyond the right edge of the 640 wide layout. After the sheet is laid, Step_Script
    // moves it by -500, so it stops at x = 420 beside the bed.
    Puppy_Skeleton->setPosition(920, -20);
    // Order 10 keeps the puppy in front of the bed until Bed_Tap lowers it to 2 in the middle of
    // getting in.
    addChild(Puppy_Skeleton, 10);
    Puppy_Skeleton->setVisible(false);
    Puppy_Skeleton->setAnimation(0, "Idle", true);
    Enter_All_Slot_Maintain(Puppy_Skeleton);
}

// Stains, thumbnails, places, heaps and floor trash, interleaved as the room has always been built.
void Sleeping_View::Build_Room_Items() {
    // One loop serves tables of different lengths: pass 4, for example, adds a thumbnail, a place,
    // a heap and a piece of trash but no stain. The arrays count from 1 and the position tables
    // from 0, hence n - 1 throughout.
    for (int n = 1; n <= 8; ++n) {
        if (n <= 3) {
            Water_Stain[n] = Add_Sprite(this, Image_Name("SL_Water_%d.png", n), kStains[n - 1], Item_Scale);
            std::vector<FiniteTimeAction*> wobble;
            for (const Vec2& by : kStainWobble) {
                // The remainder is 0 to 2, so each move takes 1 to 3 whole seconds. Drawing it
                // anew for every move keeps the three puddles from drifting in step.
                const float seconds = static_cast<float>(1 + arc4Random() % 3);
                wobble.push_back(MoveBy::create(seconds, by));
            }
            Water_Stain[n]->runAction(RepeatForever::create(Sequence::createWithVector(wobble)));
        }
        if (n <= 5) {
            Thumb_Part[n] = Add_Sprite(this, Image_Name("SL_ThumbPart_%d.png", n), kThumbs[n - 1], 0.8f);
            Thumb_Part[n]->setTag(n);
            Set_Part[n] = Add_Sprite(this, Image_Name("SL_SetPart_%d.png", n), kPlaces[n - 1], Item_Scale);
            // A place stays hidden until its piece is carried; then Pulse_Tint shows it as a dark
            // outline to aim at.
            Set_Part[n]->setVisible(false);
        }
        if (n <= 4) Poo_Sprite[n] = Add_Sprite(this, "SLPoo.png", kPoo[n - 1], Item_Scale);
        Floor_Trash[n] = Add_Sprite(this, Image_Name("HM_STrash_%d.png", n), kTrash[n - 1], 0.8f);
    }
}

void Sleeping_View::Build_Bin() {
    // Starts off screen at x = -370. The first slide of 500 brings it to x = 130, and the drop
    // areas trashBin and panBin in the tools' values are laid around that spot.
    Bin_Back = Add_Sprite(this, "HM_TrashBack.png", {-370, 155}, Item_Scale);
    Bin_Back->setVisible(false);
    for (int n = 1; n <= 8; ++n) {
        // Children of the bin, so they travel with it when it leaves. Adding them between the back
        // and the front lets thrown pieces sink behind the front wall.
        Bin_Trash[n] = Add_Sprite(Bin_Back, Image_Name("HM_Trash_%d.png", n), {210, 480});
        Bin_Trash[n]->setVisible(false);
    }
    const Size& size = Bin_Back->getContentSize();
    Bin_Front = Add_Sprite(Bin_Back, "HM_TrashFront.png", {size.width / 2, size.height / 2});
}

void Sleeping_View::Build_Tools() {
    auto hidden = [this](const char* image, Vec2 at, float scale) {
        Sprite* s = Add_Sprite(this, image, at, scale, 2);
        s->setVisible(false);
        return s;
    };
    // Each tool is parked 500 units from its working place, to match the slides: the mop goes from
    // -400 to 100, the rake from 1060 to 560. Changing one of these positions shifts where the
    // tool comes to rest.
    Mop_Tool = hidden("SL_Mop.png", Park_Left({-400, 210}), Item_Scale);
    Leaf_Tool = hidden("HM_LeafTool.png", Park_Right({1060, 270}), Item_Scale);
    // The same anchor as in the rake's table row, so that the picture doesn't jump when the
    // carried sprite takes its place. The dustpan below follows the same rule.
    Leaf_Tool->setAnchorPoint(Vec2(0.7f, 0.7f));
    Leaf_Pan = hidden("HM_LeafPan.png", Park_Right({1060, 130}), Item_Scale);
    Leaf_Pan->setAnchorPoint(Vec2(0.88f, 0.8f));
    // Serves as both target and meter for the freshener: Freshner_Action tests against its box and
    // counts its opacity down to 0.
    Fresh_Bg = Add_Sprite(this, "SL_FreshBg.png", {320, 745}, Item_Scale, -1);
    Freshener_Tool = hidden("SL_RoomFreshner.png", Park_Left({-400, 175}), Item_Scale - 0.1f);
    Sheet_Tool = hidden("SL_BedSheetTool.png", Park_Left({-350, 80}), Item_Scale - 0.1f);
    Sheet_Tool->setRotation(20);
    for (int n = 1; n <= 4; ++n) {
        Mosquito_Sprite[n] = Add_Sprite(this, "SL_Mosquito_1.png", kMosquitoes[n - 1], Item_Scale, 5);
        Mosquito_Sprite[n]->setVisible(false);
    }
}

void Sleeping_View::Build_After_Carry() {
    // The carried tools hang from their bottom centre.
    Carry_Sprite->setAnchorPoint(Vec2(0.5f, 0.0f));
    // An unseen touch target for the bed and the blanket. The hints move it onto the spot to be
    // tapped, and parking it at Far_Away makes every tap miss.
    Tap_Area = Add_Sprite(this, "HM_TrashFront.png", {Far_Away, Far_Away}, Item_Scale, 10);
    Tap_Area->setVisible(false);
    // The two emitters on Carry_Sprite follow the finger, which is why they are added here, once
    // that sprite exists. The music and the fragrance belong to the room and stay where they are.
    Bucket_Particle = Add_Particles(Carry_Sprite, "Bucket_Water_Particle.plist", {70, 80}, -1);
    // An emitter can be null, so each use in this class tests for it or hands the pointer to a
    // helper.
    if (Bucket_Particle) Bucket_Particle->setScale(0.7f, 1.0f);
    Spray_Particle = Add_Particles(Carry_Sprite, "RV_roomfreshner_particl.plist", {100, 545}, 1);
    Music_Particle = Add_Particles(this, "BBV_music_node.plist", {157.01f, 857.53f}, 0, Item_Scale, true);
    Fragrance_Particle = Add_Particles(this, "fregnace_particls.plist", {320, 568}, 1, Item_Scale, true);
}

// ---- Step driver -------------------------------------------------------------------------------

// The rake leaves to the right and the dustpan comes in from there; every other change goes left.
Tool_Change Sleeping_View::Step_Tool_Change() const {
    Tool_Change c = Config().toolChange;
    // Step_CNT has already moved on when the change is played: Step_Pan here means that the rake
    // has just been finished and the dustpan is due.
    if (Step_CNT != Step_Pan) return c;
    Tool_Change mirrored = c.Mirrored();
    // Mirroring turns every slide round, the carried sprite's included, so its own slide to the
    // left is put back afterwards.
    mirrored.carry = c.carry;
    return mirrored;
}

void Sleeping_View::Put_Carry_Away() {
    AudioPlayer::shared().playEffect("Tool_Exit.mp3");
    Carry_Sprite->runAction(Move_By(0.7f, {Off_Screen(-640.0f), 0}, Ease::Back_In));
}

// The argument is the step just finished, while Step_CNT already names the new one. Each case
// prepares the next step and ends in a hint or a follow-up, without which the chain would stop.
void Sleeping_View::Step_Script(int old) {
    switch (old) {
        case Step_Start:
            Touch_Disable();
            // The pulses start 0.24 s apart, so the eighth piece begins at 1.92 s and the wave
            // runs across the floor.
            for (int n = 1; n <= 8; ++n) Scale_In_out(Floor_Trash[n], 0.24f * n, -1);
            Slide_Node(Bin_Back, {0, {500, 0}, 0.7f, Ease::Back_Out, true, true});
            After(1, Key_Tool_Indication, &Level_View::Tool_Indication);
            break;
        case Step_Trash:
            Slide_Node(Leaf_Tool, {0, {-500, 0}, 0.7f, Ease::Back_Out, true, true});
            After(1, Key_Tool_Indication, &Level_View::Tool_Indication);
            break;
        case Step_Rake:
            Commom_Tool_Done(Leaf_Tool, Leaf_Pan);
            break;
        case Step_Pan:
            // The loaded pan stays where the scoop left it.
            After(1, Key_Tool_Indication, &Level_View::Tool_Indication);
            break;
        case Step_Empty_Pan:
            // The bin plays the part of the finished tool here: nothing more goes into it, so it
            // slides out as the mop comes in.
            Commom_Tool_Done(Bin_Back, Mop_Tool);
            break;
        case Step_Mop:
            Progress_Entry_Exit();
            Commom_Tool_Done(Mop_Tool, Freshener_Tool);
            break;
        case Step_Freshener:
            Progress_Entry_Exit();
            // No next tool comes in, as the furniture is picked from the thumbnails. The common
            // tool change doesn't fit, so the carried sprite and the freshener are sent off one by
            // one.
            Put_Carry_Away();
            Slide_Node(Freshener_Tool, {0, {-500, 0}, 1.0f, Ease::Back_In, false, false, true});
            for (int n = 1; n <= 5; ++n) Scale_In_out(Thumb_Part[n], 0.24f * n, -1);
            After(1.5f, Key_Tool_Indication, &Level_View::Tool_Indication);
            break;
        case Step_Furniture:
            Slide_Node(Sheet_Tool, {0, {500, 0}, 0.7f, Ease::Back_Out, true, true});
            After(1, Key_Tool_Indication, &Level_View::Tool_Indication);
            break;
        case Step_Sheet:
            Puppy_Skeleton->setVisible(true);
            Puppy_Skeleton->runAction(Sequence::create(EaseOut::create(MoveBy::create(2, Vec2(-500, 0)), 2),
                                                       Sound_Call("DogSound_2.mp3"), nullptr));
            // Just after the 2 s walk, because the hint is placed from the puppy's position and
            // would point at the wrong spot while it is still moving.
            After(2.2f, Key_Tool_Indication, &Level_View::Tool_Indication);
            break;
        case Step_Bed_Tap:
            MosquitoFlying();
            break;
        case Step_Mosquitoes:
            After(1, Key_Tap_Indication, &Level_View::Tap_Indication);
            break;
        case Step_Radio:
            After(2, Key_Tap_Indication, &Level_View::Tap_Indication);
            break;
        case Step_Lamp:
            After(3, Key_View_Done, &Level_View::View_Done);
            break;
        // The three fold steps end up here on purpose: Blanket_Tap raises Step_CNT and schedules
        // the next hint by itself.
        default:
            break;
    }
}

// ---- Hints -------------------------------------------------------------------------------------

void Sleeping_View::Point(Vec2 at, float rotation, bool sway) {
    // Hand may be null, in which case the step simply goes on without an arrow.
    if (Hand) Hand->Arrow1Indi(at, 0.2f, Item_Scale, rotation, -1, sway);
}

// Shows what to pick up next and gives touches back, so a step that begins with touches off stays
// locked until this has run.
void Sleeping_View::Tool_Indication() {
    Touch_Enable();
    // The test uses its sprite without a null check although element 0 of these arrays is empty,
    // so First_Where has to pass over that element.
    auto first_visible = [](auto& items) { return First_Where(items, [](Sprite* s) { return s->isVisible(); }); };
    switch (Step_CNT) {
        case Step_Trash:
            if (Sprite* t = first_visible(Floor_Trash)) Point(t->getPosition() + Vec2(0, 90), 180, false);
            break;
        case Step_Rake: Point(Leaf_Tool->getPosition() + Vec2(60, 0), -90, true); break;
        case Step_Pan:
        case Step_Empty_Pan: Point(Leaf_Pan->getPosition() + Vec2(0, 90), 180, false); break;
        case Step_Mop: Point(Mop_Tool->getPosition() + Vec2(60, 50), -90, true); break;
        case Step_Freshener: Point(Freshener_Tool->getPosition() + Vec2(0, 190), 180, false); break;
        case Step_Furniture:
            if (Sprite* t = first_visible(Thumb_Part)) Point(t->getPosition() + Vec2(0, 100), 180, false);
            break;
        case Step_Sheet: Point(Sheet_Tool->getPosition() + Vec2(0, 100), 180, false); break;
        case Step_Bed_Tap:
            // This is what makes the puppy tappable: until now Tap_Area was at Far_Away and no
            // touch could reach it.
            Tap_Area->setPosition(378, 205);
            Point(Puppy_Skeleton->getPosition() + Vec2(-50, 420), 180, false);
            break;
        default: break;
    }
}

// Swings the place between two dark greys, 20 and 150, as a shadow of the missing piece. Stopping
// it leaves whatever grey it had reached, so whoever ends it must also set the colour back to
// white.
void Sleeping_View::Pulse_Tint(Sprite* place) {
    if (!place) return;
    place->setVisible(true);
    place->runAction(Repeat::create(
        Sequence::create(TintTo::create(0.2f, 20, 20, 20), TintTo::create(0.2f, 150, 150, 150), nullptr), kForEver));
}

// Shows where the thing in hand should go, or what to tap. Mob_Action calls it again after each
// cleaned puddle, which moves the arrow to the first one still tagged -1; after the last there is
// none and no arrow is set.
void Sleeping_View::Tap_Indication() {
    auto fresh = [](auto& items) { return First_Where(items, [](Sprite* s) { return s->getTag() == -1; }); };
    switch (Step_CNT) {
        case Step_Trash:
        case Step_Empty_Pan: Point(Bin_Back->getPosition() + Vec2(0, 160), 180, false); break;
        case Step_Rake:
            if (Sprite* p = fresh(Poo_Sprite)) Point(p->getPosition() + Vec2(0, 90), 180, false);
            break;
        // By now all four heaps lie together, and heap 1 stands for the whole pile here and in
        // Leaf_Put.
        case Step_Pan: Point(Poo_Sprite[1]->getPosition() + Vec2(10, 100), 180, false); break;
        case Step_Mop:
            if (Sprite* s = fresh(Water_Stain)) Point(s->getPosition() + Vec2(0, 80), 180, false);
            break;
        case Step_Freshener: Point(Fresh_Bg->getPosition() + Vec2(0, -100), 180, false); break;
        case Step_Furniture: Pulse_Tint(Picked_Part() ? Set_Part[Part_Index] : nullptr); break;
        case Step_Sheet: Pulse_Tint(Bed_Sheet); break;
        case Step_Fold_1:
            // The mosquito step ended with touches off, so they come back here. The later folds
            // need no such call, since Blanket_Tap pauses touches for just a moment. The lamp step
            // does need one, because Radio_Tap switches them off.
            Touch_Enable();
            Tap_Area->setRotation(90);
            // The sprite is never shown; its new picture and the quarter turn change the size and
            // shape of the area that takes the tap.
            Tap_Area->setTexture("SL_BedSheetTool.png");
            Tap_Area->setPosition(500, 400);
            Point(Bed_Sheet->getPosition() + Vec2(-25, 25), 90, true);
            break;
        // The arrow moves further left with each fold, from -25 to -65 to -120, as does the tap
        // area set by Blanket_Tap.
        case Step_Fold_2: Point(Bed_Sheet->getPosition() + Vec2(-65, 25), 90, true); break;
        case Step_Fold_3: Point(Bed_Sheet->getPosition() + Vec2(-120, 25), 90, true); break;
        case Step_Radio: Point(Radio_Sprite->getPosition() + Vec2(0, 100), 180, false); break;
        case Step_Lamp:
            Touch_Enable();
            Point(Lamp_Sprite_3->getPosition() + Vec2(0, 100), 180, false);
            break;
        default: break;
    }
}

// ---- Fly-back ----------------------------------------------------------------------------------

void Sleeping_View::Tool_End() {
    // Has to come before the base call at the end: run afterwards, it would also cancel whatever
    // movement the base has just started on this sprite.
    Carry_Sprite->stopAllActions();
    for (ParticleSystem* p : {Bucket_Particle, Spray_Particle, Fragrance_Particle}) {
        if (p) p->stopSystem();
    }
    auto untint = [](Sprite* s) {
        s->stopAllActions();
        s->setVisible(false);
        s->setColor(Color3B::WHITE);
    };
    if (Step_CNT == Step_Furniture) {
        for (int n = 1; n <= 5; ++n) {
            // Places already filled carry tag 1 and must stay visible; the others go back to being
            // hidden and white until the next pick.
            if (Set_Part[n]->getTag() != 1) untint(Set_Part[n]);
        }
    } else if (Step_CNT == Step_Sheet) {
        untint(Bed_Sheet);
    }
    Level_View::Tool_End();
}

void Sleeping_View::Reset_Began() {
    Level_View::Reset_Began();
    // BG_Sprite's one action is the pause between tool sounds. Ending it here lets the next tool
    // be heard at once instead of waiting out the last one's delay.
    BG_Sprite->stopAllActions();
}

// ---- Touches -----------------------------------------------------------------------------------

void Sleeping_View::Touch_Began_Tests() {
    auto hit = [this](Sprite* s) { return Tool_Hit(s, true, false); };
    switch (Step_CNT) {
        case Step_Trash:
            for (int n = 1; n <= 8; ++n) {
                if (!hit(Floor_Trash[n])) continue;
                // Remembered for the release: Dustbin_Action uses it to find the matching copy in
                // the bin. Where pieces overlap, the lowest number wins, because the search ends
                // at the first hit.
                Trash_Index = n;
                Click_Common_Action(Floor_Trash[n], Image_Name("HM_Trash_%d.png", n), Touch_Pos);
                return;
            }
            break;
        case Step_Furniture:
            for (int n = 1; n <= 5; ++n) {
                if (!hit(Thumb_Part[n])) continue;
                Part_Index = n;
                Click_Common_Action(Thumb_Part[n], Image_Name("SL_SetPart_%d.png", n), Touch_Pos);
                return;
            }
            break;
        case Step_Mosquitoes:
            // A caught mosquito (tag 1) falls for half a second; it cannot be caught again meanwhile.
            if (Sprite* m = First_Where(Mosquito_Sprite, [&](Sprite* s) { return hit(s) && s->getTag() != 1; })) {
                Catch_Mosquito(m);
            }
            break;
        case Step_Bed_Tap:
            // The area takes taps while it is invisible, the reverse of an ordinary sprite, so
            // making it visible would switch the tap off.
            if (Tool_Hit(Tap_Area, false, false) && !Tap_Area->isVisible()) Bed_Tap();
            break;
        case Step_Fold_1:
        case Step_Fold_2:
        case Step_Fold_3:
            if (Tool_Hit(Tap_Area, false, false) && !Tap_Area->isVisible()) Blanket_Tap();
            break;
        case Step_Radio:
            if (hit(Radio_Sprite)) Radio_Tap();
            break;
        case Step_Lamp:
            if (Tool_Hit(Lamp_Sprite_1, false, false) && !Lamp_Sprite_3->isVisible()) Lamp_Tap();
            break;
        default: break;
    }
}
