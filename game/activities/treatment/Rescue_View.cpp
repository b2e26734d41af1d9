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

std::string Format(const char* pattern, int value) {
    char text[96];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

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
constexpr Placed kWounds[] = {{{457, 723}, 0.0f, 0}, {{525, 645}, -0.1f, 45}, {{354, 358}, -0.2f, 10}};
const Vec2 kCreamDrops[] = {{458, 695}, {510, 620}, {353, 331}};
const Vec2 kInjuries[] = {{303, 789}, {504, 674}, {135, 700}, {456, 399}};
const Vec2 kBandages[] = {{301, 793}, {508, 679}, {135, 709}, {454, 403}};
const Vec2 kTrash[] = {{340, 100}, {451, 185}, {578, 162}, {536, 46}, {602, 406}, {610, 488}, {49, 367}};

// The tools at rest on the side panel, right of the screen until they slide in.
struct Tool_Row {
    Sprite* Rescue_View::*member;
    const char* image;
    Vec2 place;
};
const Tool_Row kTools[] = {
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
const Vec2 kPanelBugs[] = {{859, 83}, {920, 97}};

// Which tool flies back at which step (the trash is chosen by Trash_Index).
struct Step_Tool_Row {
    int step;
    Sprite* Rescue_View::*tool;
};
constexpr Step_Tool_Row kStepTools[] = {
    {3, &Rescue_View::Freshener_Tool}, {4, &Rescue_View::Sponge_Tool},      {5, &Rescue_View::Cream_Tool},
    {6, &Rescue_View::Cotton_Tool},    {7, &Rescue_View::Bandage_Tool},     {10, &Rescue_View::Cutter_Tool},
    {11, &Rescue_View::File_Tool},     {12, &Rescue_View::Skin_Tool},       {17, &Rescue_View::Bug_Tool},
    {19, &Rescue_View::Ear_Drop_Tool}, {22, &Rescue_View::Tissue_Tool},     {23, &Rescue_View::Thermometer_Tool},
    {24, &Rescue_View::Food_Tool},     {26, &Rescue_View::Jug_Tool},        {28, &Rescue_View::Scissor_Tool},
};

// Plain picks: the tool of the step, visible and untouched (tag -1), carried as `image`.
struct Pick_Row {
    int step;
    Sprite* Rescue_View::*tool;
    const char* image;
    bool needsFreshTag;  // the cream may be picked again after each wound
};
constexpr Pick_Row kPicks[] = {
    {5, &Rescue_View::Cream_Tool, "RCV_Use_antisepticcream.png", false},
    {10, &Rescue_View::Cutter_Tool, "RV_Use_Nail_Cutter1.png", true},
    {12, &Rescue_View::Skin_Tool, "RV_Use_Cutskin1.png", true},
    {17, &Rescue_View::Bug_Tool, "RV_Use_Pluker1.png", true},
    {19, &Rescue_View::Ear_Drop_Tool, "RV_Use_Ear_drop1.png", true},
    {23, &Rescue_View::Thermometer_Tool, "RV_Use_thrmometer.png", true},
    {24, &Rescue_View::Food_Tool, "RV_Use_DogFood.png", true},
    {26, &Rescue_View::Jug_Tool, "RV_Use_Waterjug_1.png", true},
    {28, &Rescue_View::Scissor_Tool, "RV_Use_Scissor_1.png", true},
};

// The carried sprite's anchor by step once picked; the others keep the bottom centre.
struct Anchor_Row {
    int step;
    Vec2 anchor;
};
constexpr Anchor_Row kPickAnchors[] = {
    {3, {0.5f, 0.5f}},  {4, {0.5f, 0.5f}},  {5, {0.5f, 0.5f}},  {6, {0.5f, 0.5f}},  {7, {0.5f, 0.5f}},
    {12, {0.5f, 0.5f}}, {19, {0.5f, 0.5f}}, {24, {0.5f, 0.5f}}, {28, {0.5f, 0.5f}}, {10, {0.7f, 0.5f}},
    {11, {0.5f, 0.3f}}, {17, {0.7f, 0.7f}}, {23, {0.8f, 0.5f}}, {26, {0.95f, 0.8f}},
};

// Tool hints at fixed points (the paws and the ear).
struct Point_Hint {
    int step;
    Vec2 at;
};
constexpr Point_Hint kToolPointHints[] = {{9, {340, 338}}, {15, {439, 346}}, {16, {524, 617}}};

// Rectangles tapped to open the popups.
const Rect kPaw1_Rect(299, 195, 84, 100);
const Rect kPaw2_Rect(404, 195, 84, 100);
const Rect kEar_Rect(440, 490, 110, 250);

const Vec2 kBucket_Hint(315, 690);

ParticleSystem* Make_Particles(Node* parent, const char* file, Vec2 at, int z, float scale) {
    ParticleSystem* p = ParticleSystem::create(file);
    if (!p) return nullptr;
    p->setPositionType(ParticlePositionType::Grouped);
    p->setPosition(at);
    p->setScale(scale);
    parent->addChild(p, z);
    p->stopSystem();
    return p;
}

}  // namespace

Scene* Rescue_View::createScene() {
    Scene* scene = Scene::create();
    auto* layer = createNode<Rescue_View>();
    if (!layer) {
        log("rescue: the layer could not be built");
        return scene;
    }
    scene->addChild(layer);
    return scene;
}

Rescue_View::Rescue_View() : Level_View(Rescue_Config()) {}

std::vector<std::string> Rescue_View::Scene_Sounds() const {
    return {"DogSound_1.mp3",      "DogSound_2.mp3",         "DogSound_3.mp3",       "ClockSound.mp3",
            "Trash_Object.mp3",    "NEW_CreamSFX.mp3",       "item_back_to_place.mp3", "nail_clipper.mp3",
            "Germ_kill_4.mp3",     "beep_01.mp3",            "add_water.mp3",        "scissor cut.mp3",
            "Frame_Move.mp3",      "Spray.mp3",              "towel_face_clean.mp3", "cotton_rub.mp3",
            "Nail_Filer.mp3",      "cotton_rub.mp3",         "Character_Eating.mp3", "Drink_SFX.mp3"};
}

// ---- Construction ------------------------------------------------------------------------------

void Rescue_View::Build_Nodes() {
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
    Enter_All_Slot_Maintain();
    Puppy_Skeleton->setAnimation(0, "Idle_Static", true);

    // The tuft lies in the skeleton node's own space, where the generated tail ends.
    Tail_Hair = Sprite::create(Format("Char_Tail_Hair_%d.png", Current_Puppy()));
    Tail_Hair->setPosition(417, 269);
    Tail_Hair->setOpacity(0);
    Puppy_Skeleton->addChild(Tail_Hair);
}

void Rescue_View::Enter_All_Slot_Maintain() { ::Enter_All_Slot_Maintain(Puppy_Skeleton, Rescue_Optional_Slots()); }

void Rescue_View::Build_Marks() {
    // Each cream drop is added right after its wound and each bandage after its hurt place, so it
    // draws over it.
    for (int i = 1; i <= 3; ++i) {
        const Placed& w = kWounds[i - 1];
        Wound_Sprite[i] = Sprite::create("RV_Char_wound.png");
        Wound_Sprite[i]->setPosition(w.at);
        Wound_Sprite[i]->setScale(Item_Scale + w.scaleOffset);
        Wound_Sprite[i]->setRotation(w.rotation);
        addChild(Wound_Sprite[i]);
        Cream_Drop[i] = Sprite::create("RCV_Cream_Drop.png");
        Cream_Drop[i]->setPosition(kCreamDrops[i - 1]);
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
        Bandage_Sprite[i]->setVisible(false);
        addChild(Bandage_Sprite[i]);
    }
    Dirt_Patch = Sprite::create("RCV_Char_Dirt.png");
    Dirt_Patch->setPosition(312, 581);
    Dirt_Patch->setScale(Item_Scale);
    addChild(Dirt_Patch);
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
    Bin_Back = Sprite::create("RV_Dustbin_Back.png");
    Bin_Back->setPosition(-368, 155);
    Bin_Back->setScale(Item_Scale);
    addChild(Bin_Back);
    for (int i = 1; i <= 7; ++i) {
        Bin_Trash[i] = Sprite::create(Format("RV_Trash_Obj_%d.png", i));
        Bin_Trash[i]->setPosition(204.33f, 468);
        Bin_Trash[i]->setVisible(false);
        Bin_Back->addChild(Bin_Trash[i]);
    }
    Bin_Front = Sprite::create("RV_Dustbin_Front.png");
    const Size& size = Bin_Back->getContentSize();
    Bin_Front->setPosition(size.width / 2, size.height / 2);
    Bin_Back->addChild(Bin_Front);
}

void Rescue_View::Build_Bowls() {
    Food_Bowl = Sprite::create("RV_Use_Food_bowl.png");
    Food_Bowl->setPosition(-312, 196);
    Food_Bowl->setScale(Item_Scale);
    addChild(Food_Bowl);
    Bowl_Food = Sprite::create("RV_Food_Anim_1.png");
    Bowl_Food->setPosition(233, 206.66f);
    Bowl_Food->setVisible(false);
    Food_Bowl->addChild(Bowl_Food);

    Water_Bowl = Sprite::create("RV_Use_Food_bowl.png");
    Water_Bowl->setPosition(-312, 196);
    Water_Bowl->setScale(Item_Scale);
    addChild(Water_Bowl);
    Bowl_Water = Sprite::create();
    Bowl_Water->setPosition(234.67f, 196.66f);
    Bowl_Water->setVisible(false);
    Water_Bowl->addChild(Bowl_Water);
}

void Rescue_View::Build_Tools() {
    Side_Panel = Sprite::create("RV_Side_Panel.png");
    Side_Panel->setPosition(968, 99);
    Side_Panel->setScale(Item_Scale);
    addChild(Side_Panel);
    for (const Tool_Row& row : kTools) {
        if (!row.member) {
            for (int i = 1; i <= 2; ++i) {
                Panel_Bug[i] = Sprite::create("RV_EP_Bug_1.png");
                Panel_Bug[i]->setPosition(kPanelBugs[i - 1]);
                Panel_Bug[i]->setScale(Item_Scale - 0.3f);
                Panel_Bug[i]->setVisible(false);
                addChild(Panel_Bug[i]);
            }
            continue;
        }
        Sprite* tool = Sprite::create(row.image);
        tool->setPosition(row.place);
        tool->setScale(Item_Scale);
        tool->setTag(-1);
        addChild(tool);
        this->*row.member = tool;
    }
}

void Rescue_View::Build_After_Carry() {
    Temp_Label = Label::createWithTTF("00", "digital-7 (italic).ttf", 30);
    Temp_Label->enableBold();
    Temp_Label->setTextColor(Color4B(0, 0, 0, 255));
    Temp_Label->setPosition(306, 44.5f);
    Temp_Label->setVisible(false);
    Carry_Sprite->addChild(Temp_Label);

    Fragrance_Particle = Make_Particles(this, "fregnace_particls.plist", Vec2(320, 568), 2, Item_Scale);
    Dust_Particle = Make_Particles(Carry_Sprite, "RV_Brush_Dust.plist", Vec2(207.83f, 76.5f), -1, 1.0f);
    Spray_Particle = Make_Particles(Carry_Sprite, "RV_roomfreshner_particl.plist", Vec2(92.5f, 551.33f), 0, 1.0f);
    Scissor_Particle = Make_Particles(this, "Rv_scissor_prtcl.plist", Vec2(543, 349), 2, Item_Scale);
    Food_Particle = Make_Particles(this, "RV_dogfood_prtcl.plist", Vec2(195, 333), 2, Item_Scale);

    Jug_Water = Sprite::create();
    Jug_Water->setPosition(334, 426);
    Jug_Water->setScale(Item_Scale);
    Jug_Water->setVisible(false);
    addChild(Jug_Water, 2);
}

// ---- Puppy -------------------------------------------------------------------------------------

void Rescue_View::Play_Sad_Animation() { Play_Puppy_Loop("Happy_Static", false); }
void Rescue_View::Play_Happy_Animation() { Play_Puppy_Loop("Happy_Static", true); }
void Rescue_View::Play_Normal_Animation() { Play_Puppy_Loop("Happy_Static", true); }

void Rescue_View::Set_Slot_Alpha(const char* slot, float alpha) {
    if (!Puppy_Skeleton) return;
    if (SkeletonSlot* s = Puppy_Skeleton->findSlot(slot)) s->setAlpha(alpha);
}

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
    Puppy_Skeleton->stopAllActions();
    Puppy_Skeleton->runAction(
        Spawn::create(ScaleTo::create(0.2f, 0.95f), MoveTo::create(0.2f, Vec2(350, 220)), nullptr));
    BG_Sprite->stopAllActions();
    BG_Sprite->runAction(Spawn::create(ScaleTo::create(0.2f, 1.0f), MoveTo::create(0.2f, Vec2(320, 568)), nullptr));
}

// ---- Step driver -------------------------------------------------------------------------------

void Rescue_View::Slide_In(Sprite* tool, float delay) {
    tool->runAction(Sequence::create(DelayTime::create(delay), Sound_Call("Tool_Exit.mp3"), Show::create(),
                                     Move_Ease_Out(0.7f, Vec2(-500, 0)), nullptr));
}

void Rescue_View::Slide_Out(Sprite* tool, float delay) {
    tool->runAction(Sequence::create(DelayTime::create(delay), Sound_Call("Tool_Exit.mp3"), Show::create(),
                                     Move_Ease_Out(0.7f, Vec2(500, 0)), nullptr));
}

void Rescue_View::Panel_In(float delay) {
    Side_Panel->runAction(Sequence::create(DelayTime::create(delay), Move_Ease_Out(0.7f, Vec2(-500, 0)), nullptr));
}

void Rescue_View::Panel_Out(float delay) {
    Side_Panel->runAction(Sequence::create(DelayTime::create(delay), Move_Ease_Out(0.7f, Vec2(500, 0)), nullptr));
}

void Rescue_View::Prepare_Second_Paw() {
    static const Vec2 kNailPieces[] = {{238, 468}, {332, 459}, {435, 455}};
    static const Vec2 kSkinPieces[] = {{269, 504}, {365, 497}, {466, 491}};
    Cutter_Tool->setTag(-1);
    File_Tool->setTag(-1);
    Skin_Tool->setTag(-1);
    for (int i = 1; i <= 3; ++i) {
        Popup_Nail[i]->setTexture("RV_Cut_Nail_1.png");
        Popup_Nail[i]->setOpacity(255);
        Popup_Nail[i]->setTag(-1);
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

void Rescue_View::Tool_Entry_Exit() {
    const int old = Step_CNT;
    Step_CNT = old + 1;
    auto later = [this](float t, const char* key, void (Level_View::*m)()) { After(t, key, m); };
    switch (old) {
        case -1:
            later(0.1f, Key_Tool_Indication, &Level_View::Tool_Indication);
            break;
        case 0:
            for (int i = 1; i <= 7; ++i) Scale_In_out(Trash_Sprite[i], 0.24f * i, -1);
            Bin_Back->runAction(Sequence::create(Sound_Call("Tool_Exit.mp3"), Show::create(),
                                                 Move_Ease_Out(0.5f, Vec2(500, 0)), nullptr));
            later(1, Key_Tool_Indication, &Level_View::Tool_Indication);
            break;
        case 1:
            Bin_Back->runAction(Sequence::create(DelayTime::create(1), Sound_Call("Tool_Exit.mp3"),
                                                 MoveBy::create(0.8f, Vec2(-500, 0)), Hide::create(), nullptr));
            later(2, Key_Tool_Entry_Exit, &Level_View::Tool_Entry_Exit);
            break;
        case 2:
            Side_Panel->runAction(Sequence::create(DelayTime::create(1), CallFunc::create([] {}),
                                                   Move_Ease_Out(0.7f, Vec2(-500, 0)), nullptr));
            Slide_In(Freshener_Tool, 1);
            later(2, Key_Tool_Indication, &Level_View::Tool_Indication);
            break;
        case 3:
            Progress_Entry_Exit();
            Commom_Tool_Done(Freshener_Tool, Sponge_Tool);
            break;
        case 4:
            Progress_Entry_Exit();
            Play_Sad_Animation();
            Commom_Tool_Done(Sponge_Tool, Cream_Tool);
            break;
        case 5:
            Commom_Tool_Done(Cream_Tool, Cotton_Tool);
            break;
        case 6:
            Progress_Entry_Exit();
            Commom_Tool_Done(Cotton_Tool, Bandage_Tool);
            break;
        case 7:
            Side_Panel->runAction(MoveBy::create(0.7f, Vec2(500, 0)));
            Bandage_Tool->runAction(Sequence::create(Sound_Call("Tool_Exit.mp3"), Show::create(),
                                                     MoveBy::create(0.7f, Vec2(500, 0)), nullptr));
            After(0.71f, Key_Open_Clock, static_cast<void (Level_View::*)()>(&Rescue_View::Open_ClockPopup));
            break;
        case 8:
            later(0, Key_Tool_Indication, &Level_View::Tool_Indication);
            break;
        case 9:
            Panel_In(0);
            Slide_In(Cutter_Tool, 0);
            later(0.71f, Key_Tool_Indication, &Level_View::Tool_Indication);
            break;
        case 10:
            Commom_Tool_Done(Cutter_Tool, File_Tool);
            break;
        case 11:
            Progress_Entry_Exit();
            Commom_Tool_Done(File_Tool, Skin_Tool);
            break;
        case 12:
            AudioPlayer::shared().playEffect("Tool_Exit.mp3");
            Panel_Out(0.3f);
            Skin_Tool->runAction(Sequence::create(DelayTime::create(0.3f), CallFunc::create([] {}), Show::create(),
                                                  Move_Ease_Out(0.7f, Vec2(500, 0)), nullptr));
            later(1, Key_Tool_Entry_Exit, &Level_View::Tool_Entry_Exit);
            break;
        case 13:
            Close_NailPopup();
            break;
        case 14:
            if (Paw1_State == 1 && Paw2_State == -1) {
                Prepare_Second_Paw();
                later(0.5f, Key_Tool_Indication, &Level_View::Tool_Indication);
            } else {
                later(0.5f, Key_Tool_Entry_Exit, &Level_View::Tool_Entry_Exit);
            }
            break;
        case 15:
            later(0.5f, Key_Tool_Indication, &Level_View::Tool_Indication);
            break;
        case 16:
            Panel_In(0.3f);
            for (int i = 1; i <= 2; ++i) {
                Panel_Bug[i]->runAction(
                    Sequence::create(DelayTime::create(0.3f), Move_Ease_Out(0.7f, Vec2(-500, 0)), nullptr));
            }
            Slide_In(Bug_Tool, 0.3f);
            later(1.5f, Key_Tool_Indication, &Level_View::Tool_Indication);
            break;
        case 17:
            Panel_Out(0.3f);
            for (int i = 1; i <= 2; ++i) {
                Panel_Bug[i]->runAction(
                    Sequence::create(DelayTime::create(0.3f), Move_Ease_Out(0.7f, Vec2(500, 0)), nullptr));
            }
            Slide_Out(Bug_Tool, 0.3f);
            later(1.5f, Key_Tool_Entry_Exit, &Level_View::Tool_Entry_Exit);
            break;
        case 18:
            Panel_In(0.3f);
            Slide_In(Ear_Drop_Tool, 0.3f);
            later(1.5f, Key_Tool_Indication, &Level_View::Tool_Indication);
            break;
        case 19:
            Panel_Out(0.3f);
            Slide_Out(Ear_Drop_Tool, 0.3f);
            later(1.5f, Key_Tool_Entry_Exit, &Level_View::Tool_Entry_Exit);
            break;
        case 20:
            Close_EarPopup();
            break;
        case 21:
            Panel_In(0.3f);
            Slide_In(Tissue_Tool, 0.3f);
            later(1.5f, Key_Tool_Indication, &Level_View::Tool_Indication);
            break;
        case 22:
            Progress_Entry_Exit();
            Play_Happy_Animation();
            Commom_Tool_Done(Tissue_Tool, Thermometer_Tool);
            break;
        case 23:
            Food_Bowl->runAction(Sequence::create(DelayTime::create(1.3f), Move_Ease_Out(0.7f, Vec2(500, 0)), nullptr));
            Commom_Tool_Done(Thermometer_Tool, Food_Tool);
            break;
        case 24:
            Panel_Out(0.3f);
            Slide_Out(Food_Tool, 0.3f);
            After(1.5f, Key_Food_Eat, static_cast<void (Level_View::*)()>(&Rescue_View::Food_Eat_Action));
            break;
        case 25:
            Water_Bowl->runAction(Sequence::create(DelayTime::create(1.3f), Move_Ease_Out(0.7f, Vec2(500, 0)), nullptr));
            Panel_In(0);
            Slide_In(Jug_Tool, 0);
            later(1.5f, Key_Tool_Indication, &Level_View::Tool_Indication);
            break;
        case 26:
            Water_Bowl->runAction(MoveTo::create(0.7f, Vec2(235, 259)));
            Panel_Out(0.3f);
            Slide_Out(Jug_Tool, 0.3f);
            After(1.5f, Key_Water_Drink, static_cast<void (Level_View::*)()>(&Rescue_View::WaterDrink_Action));
            break;
        case 27:
            Panel_In(0.3f);
            Slide_In(Scissor_Tool, 0.3f);
            later(1.5f, Key_Tool_Indication, &Level_View::Tool_Indication);
            Play_Sad_Animation();
            break;
        case 28:
            Panel_Out(0.3f);
            Slide_Out(Scissor_Tool, 0.3f);
            later(1.5f, Key_Tool_Entry_Exit, &Level_View::Tool_Entry_Exit);
            break;
        case 29:
            View_Done();
            break;
        case 30:
            later(0, Key_Tap_Indication, &Level_View::Tap_Indication);
            break;
        default:
            break;
    }
}

// ---- Touches -----------------------------------------------------------------------------------

bool Rescue_View::Bucket_Test() {
    if (Step_CNT != 0 || Bucket_Sprite->getTag() != -1) return false;
    if (!Bucket_Sprite->getBoundingBox().containsPoint(Touch_Pos)) return false;
    Bucket_Sprite->setTag(1);
    Tap_Sound();
    Loop_Sound_ID = AudioPlayer::shared().playEffect("Frame_Move.mp3");
    runAction(Sequence::create(DelayTime::create(0.7f), CallFunc::create([this] { Show_Ears_And_Marks(); }),
                               nullptr));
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

bool Rescue_View::Trash_Test() {
    if (Step_CNT != 1) return false;
    for (int i = 1; i <= 7; ++i) {
        Sprite* trash = Trash_Sprite[i];
        if (trash->isVisible() && trash->getBoundingBox().containsPoint(Touch_Pos)) {
            Trash_Index = i;
            Click_Common_Action(trash, Format("RV_Trash_Obj_%d.png", i), Touch_Pos);
            return true;
        }
    }
    return false;
}

bool Rescue_View::Tool_Test() {
    auto hit = [this](Sprite* tool) {
        return tool && tool->isVisible() && tool->getBoundingBox().containsPoint(Touch_Pos);
    };
    auto open_bar = [this](Sprite* tool, bool sad) {
        if (tool->getTag() != -1) return;
        if (sad) Play_Sad_Animation();
        tool->setTag(1);
        Progress_Entry_Exit();
    };
    AudioPlayer& audio = AudioPlayer::shared();
    switch (Step_CNT) {
        case 3:
            if (!hit(Freshener_Tool) || Freshener_Tool->getTag() == 2) return false;
            open_bar(Freshener_Tool, false);
            Loop_Sound_ID = audio.playEffect("Spray.mp3", true);
            if (Spray_Particle) {
                ParticleSystem* spray = Spray_Particle;
                Spray_Particle->runAction(RepeatForever::create(Sequence::create(
                    CallFunc::create([spray] { spray->resetSystem(); }), DelayTime::create(0.15f), nullptr)));
            }
            Click_Common_Action(Freshener_Tool, "RV_Use_roomfrshner.png", Touch_Pos);
            return true;
        case 4:
            // A finished sponge (tag 2) stays put until it leaves, so the step cannot end twice.
            if (!hit(Sponge_Tool) || Sponge_Tool->getTag() == 2) return false;
            Loop_Sound_ID = audio.playEffect("towel_face_clean.mp3", true);
            open_bar(Sponge_Tool, true);
            Click_Common_Action(Sponge_Tool, "RV_Use_sponge.png", Touch_Pos);
            return true;
        case 6:
            if (!hit(Cotton_Tool) || Cotton_Tool->getTag() == 2) return false;
            open_bar(Cotton_Tool, true);
            Loop_Sound_ID = audio.playEffect("cotton_rub.mp3", true);
            Click_Common_Action(Cotton_Tool, "RCV_Use_cotton.png", Touch_Pos);
            return true;
        case 7:
            if (Bandage_CNT == 4 || !Bandage_Tool->getBoundingBox().containsPoint(Touch_Pos)) return false;
            // The roll stays on the panel; a bandage rides 35 units above the finger.
            Tap_Sound();
            if (STN) STN->Hide_All_Btn();
            IS_Tool_Hold = true;
            Carry_Sprite->setRotation(0);
            Carry_Sprite->setOpacity(255);
            Carry_Sprite->setTexture("RCV_Use_bandage.png");
            Carry_Sprite->setVisible(true);
            Carry_Sprite->setScale(0.8f);
            Carry_Sprite->setAnchorPoint(Vec2(0.5f, 0));
            Carry_Sprite->setPosition(Touch_Pos + Vec2(0, 35));
            Carry_Sprite->setFlippedX(false);
            Tap_Indication();
            return true;
        case 9:
            if (!kPaw1_Rect.containsPoint(Touch_Pos) || Paw1_State != -1) return false;
            Tap_Sound();
            Paw1_State = 1;
            Open_NailPopup();
            return true;
        case 11:
            if (!hit(File_Tool) || File_Tool->getTag() == 2) return false;
            open_bar(File_Tool, false);
            Loop_Sound_ID = audio.playEffect("Nail_Filer.mp3", true);
            Click_Common_Action(File_Tool, "RV_Use_trimnail.png", Touch_Pos);
            return true;
        case 15:
            if (!kPaw2_Rect.containsPoint(Touch_Pos) || Paw2_State != -1) return false;
            Paw2_State = 1;
            Tap_Sound();
            Step_CNT = 9;
            Open_NailPopup();
            return true;
        case 16:
            if (!kEar_Rect.containsPoint(Touch_Pos) || Ear_State != -1) return false;
            Tap_Sound();
            Ear_State = 1;
            Open_EarPopup();
            return true;
        case 22:
            if (!hit(Tissue_Tool) || Tissue_Tool->getTag() == 2) return false;
            open_bar(Tissue_Tool, true);
            // The tissue stays on the panel; its picture rides centred under the finger.
            Tap_Sound();
            if (STN) STN->Hide_All_Btn();
            IS_Tool_Hold = true;
            Carry_Sprite->setRotation(0);
            Carry_Sprite->setOpacity(255);
            Carry_Sprite->setTexture("RV_Use_tissue.png");
            Carry_Sprite->setVisible(true);
            Carry_Sprite->setScale(Item_Scale);
            Carry_Sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
            Carry_Sprite->setPosition(Touch_Pos);
            Carry_Sprite->setFlippedX(false);
            Loop_Sound_ID = audio.playEffect("cotton_rub.mp3", true);
            return true;
        default:
            break;
    }
    for (const Pick_Row& row : kPicks) {
        if (row.step != Step_CNT) continue;
        Sprite* tool = this->*row.tool;
        if (!hit(tool) || (row.needsFreshTag && tool->getTag() != -1)) return false;
        Click_Common_Action(tool, row.image, Touch_Pos);
        if (Step_CNT == 28) {
            Puppy_Skeleton->stopAllActions();
            Puppy_Skeleton->runAction(
                Spawn::create(ScaleTo::create(0.2f, 1.33f), MoveBy::create(0.2f, Vec2(-100, 100)), nullptr));
            BG_Sprite->stopAllActions();
            BG_Sprite->runAction(
                Spawn::create(ScaleTo::create(0.2f, 1.3f), MoveBy::create(0.2f, Vec2(-100, 160)), nullptr));
        }
        return true;
    }
    return false;
}

void Rescue_View::Bandage_Removal_Test() {
    if (Step_CNT != 31) return;
    for (int i = 1; i <= 4; ++i) {
        Sprite* bandage = Bandage_Sprite[i];
        if (bandage->getTag() != 1 || !bandage->getBoundingBox().containsPoint(Touch_Pos)) continue;
        Tap_Sound();
        Appriciation();
        Particle(this, bandage->getPosition(), 0.2f, false, 2);
        bandage->setTag(2);
        bandage->runAction(Sequence::create(
            Spawn::create(MoveBy::create(1, Vec2(0, -1000)), RotateBy::create(1, 360), nullptr), Hide::create(),
            nullptr));
        Touch_Duration(0.5f);
        bool all = true;
        for (int k = 1; k <= 4; ++k) all = all && Bandage_Sprite[k]->getTag() == 2;
        if (all) {
            Step_CNT = 8;
            After(1, Key_Tool_Entry_Exit, &Level_View::Tool_Entry_Exit);
        } else {
            After(1, Key_Tap_Indication, &Level_View::Tap_Indication);
        }
        return;
    }
}

void Rescue_View::Touch_Began_Tests() {
    Bucket_Test();
    Trash_Test();
    Tool_Test();
    Bandage_Removal_Test();
}

Vec2 Rescue_View::Carry_Offset() const { return Step_CNT == 7 ? Vec2(0, 35) : Vec2(0, 0); }

void Rescue_View::Use_Test() {
    switch (Step_CNT) {
        case 3: RoomFreshner_Action(); break;
        case 4: Sponge_Action(); break;
        case 6: Cotton_Action(); break;
        case 10: NailCut_Action(); break;
        case 11: NailTrim_Action(); break;
        case 12: CutSkin_Action(); break;
        case 17: Bug_Action(); break;
        case 22: Tissue_Action(); break;
        default: break;
    }
}

void Rescue_View::Release_Test() {
    switch (Step_CNT) {
        case 1: Dustbin_Action(); break;
        case 5: Cream_Action(); break;
        case 7: Bandage_Action(); break;
        case 19: EarDrop_Action(); break;
        case 23: Thrmometer_Action(); break;
        case 24: Food_Action(); break;
        case 26: WatreJug_Action(); break;
        case 28: Scissor_Action(); break;
        default: break;
    }
}

void Rescue_View::After_Pick() {
    Carry_Sprite->setScale(Step_CNT == 1 ? 0.8f : Item_Scale);
    if (Temp_Label) Temp_Label->setVisible(false);
    for (const Anchor_Row& row : kPickAnchors) {
        if (row.step == Step_CNT) Carry_Sprite->setAnchorPoint(row.anchor);
    }
}

float Rescue_View::Pick_Hint_Delay() const { return Step_CNT == 28 ? 0.3f : 0.0f; }

Sprite* Rescue_View::Step_Tool() {
    if (Step_CNT == 1) return (Trash_Index >= 1 && Trash_Index <= 7) ? Trash_Sprite[Trash_Index] : nullptr;
    for (const Step_Tool_Row& row : kStepTools) {
        if (row.step == Step_CNT) return this->*row.tool;
    }
    return nullptr;
}

void Rescue_View::Tool_End() {
    // The tweezers keep their bug: they stay under the last finger position.
    if (Step_CNT == 17 && Bug_Held) return;
    Level_View::Tool_End();
}

bool Rescue_View::Before_Fly_Back() {
    switch (Step_CNT) {
        case 3:
            if (Fragrance_Particle) Fragrance_Particle->stopSystem();
            if (Spray_Particle) Spray_Particle->stopAllActions();
            break;
        case 4:
            if (Dust_Particle) Dust_Particle->stopSystem();
            break;
        case 28:
            Put_Puppy_Back();
            break;
        default:
            break;
    }
    return true;
}

// ---- Hints -------------------------------------------------------------------------------------

void Rescue_View::Arrow_At(Vec2 at) {
    if (Hand) Hand->Arrow1Indi(at, 0.2f, Item_Scale, 180, -1, false);
}

void Rescue_View::Tool_Indication() {
    Hide_Hand_Pieces();
    if (!Hand) return;
    if (Step_CNT == 0) {
        Hand->TapEffect(kBucket_Hint, 0.2f, Item_Scale, -1, 0);
        return;
    }
    if (Step_CNT == 1) {
        for (int i = 1; i <= 7; ++i) {
            if (Trash_Sprite[i]->isVisible()) {
                Arrow_At(Trash_Sprite[i]->getPosition() + Vec2(0, 100));
                return;
            }
        }
        return;
    }
    for (const Point_Hint& hint : kToolPointHints) {
        if (hint.step == Step_CNT) {
            Arrow_At(hint.at);
            return;
        }
    }
    for (const Step_Tool_Row& row : kStepTools) {
        if (row.step == Step_CNT) {
            Arrow_At((this->*row.tool)->getPosition() + Vec2(0, 100));
            return;
        }
    }
}

void Rescue_View::Tap_Indication() {
    Hide_Hand_Pieces();
    if (!Hand) return;
    auto first = [](Sprite* const* items, int count, auto test) -> Sprite* {
        for (int i = 1; i <= count; ++i) {
            if (test(items[i])) return items[i];
        }
        return nullptr;
    };
    auto arrow_over = [this](Sprite* s, Vec2 offset, bool layerSpace) {
        if (s) Arrow_At((layerSpace ? Layer_Position(s) : s->getPosition()) + offset);
    };
    switch (Step_CNT) {
        case 1:
            Arrow_At(Bin_Back->getPosition() + Vec2(0, 170));
            break;
        case 3:
            Hand->FourMove(Vec2(85, 828), Vec2(560, 885), Vec2(100, 445), Vec2(558, 335), 0, 0.2f, Item_Scale, -1);
            break;
        case 4:
            Hand->OneWayMove(Vec2(115, 572), Vec2(514, 572), 0, 0.2f, Item_Scale, -1);
            break;
        case 5:
            arrow_over(first(Wound_Sprite, 3, [](Sprite* s) { return s->getTag() == -1; }), Vec2(0, 100), false);
            break;
        case 6:
            arrow_over(first(Wound_Sprite, 3, [](Sprite* s) { return s->getTag() == 1; }), Vec2(0, 100), false);
            break;
        case 7:
            arrow_over(first(Bandage_Sprite, 4, [](Sprite* s) { return s->getTag() == -1; }), Vec2(0, 100), false);
            break;
        case 10:
            arrow_over(first(Popup_Nail, 3, [](Sprite* s) { return s->getTag() == -1; }), Vec2(0, 100), true);
            break;
        case 11:
            arrow_over(first(Popup_Nail, 3, [](Sprite* s) { return s->getOpacity() == 255; }), Vec2(0, 100), true);
            break;
        case 12:
            arrow_over(first(Popup_Skin, 3, [](Sprite* s) { return s->getTag() == -1; }), Vec2(0, 100), true);
            break;
        case 19:
            Arrow_At(Vec2(373, 659));
            break;
        case 23:
            Arrow_At(SELECT_CHARACTER < 2 ? Vec2(315, 528) : Vec2(300, 550));
            break;
        case 24:
            Arrow_At(Food_Bowl->getPosition() + Vec2(0, 120));
            break;
        case 26:
            Arrow_At(Water_Bowl->getPosition() + Vec2(0, 120));
            break;
        case 28:
            Arrow_At(Layer_Position(Tail_Hair) + Vec2(30, 120));
            break;
        case 31:
            arrow_over(first(Bandage_Sprite, 4, [](Sprite* s) { return s->getTag() == 1; }), Vec2(0, 70), false);
            break;
        default:
            break;
    }
}
