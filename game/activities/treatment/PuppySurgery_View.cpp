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

namespace {

Sprite* makeSprite(Node* parent, const char* image, Vec2 at, float scale = 1.0f, int z = 0) {
    Sprite* s = Sprite::create(image);
    s->setPosition(at);
    s->setScale(scale);
    parent->addChild(s, z);
    return s;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Scene
// ---------------------------------------------------------------------------------------------

Scene* PuppySurgery_View::createScene() {
    Scene* scene = Scene::create();
    auto* layer = createNode<PuppySurgery_View>();
    if (!layer) {
        log("surgery: the layer could not be set up");
        return scene;
    }
    scene->addChild(layer);
    return scene;
}

// The surgery's values for the shared machinery; what it does not name keeps the defaults.
static Level_Config Surgery_Config() {
    Level_Config c;
    c.preloadDelay = kPreloadDelay;
    c.hasProgress = true;
    c.progressOffset = {kProgressBackX, kProgressBackY};
    c.progressZ = 0;
    c.flyBackMinimum = kFlyBackMinimum;
    Tool_Change& t = c.toolChange;
    t.carryDelay = 0.5f;
    t.carryMove = {1200, 0};
    t.carryTime = kSlideSeconds;
    t.carryEased = true;
    t.outDelay = 0.5f;
    t.outMove = {kSlide, 0};
    t.outTime = kSlideSeconds;
    t.outEased = true;
    t.inDelay = 1.5f;
    t.inMove = {-kSlide, 0};
    t.inTime = kSlideSeconds;
    t.inEased = true;
    t.reArm = 2.5f;
    return c;
}

PuppySurgery_View::PuppySurgery_View() : Level_View(Surgery_Config()) {}

PuppySurgery_View::~PuppySurgery_View() = default;

void PuppySurgery_View::Build_Nodes() {
    BG_Sprite = makeSprite(this, "PSV_BG.png", {320, 568});

    Puppy_Skeleton = Create_Puppy_Skeleton();
    Puppy_Skeleton->setScale(kPuppyScale);
    Puppy_Skeleton->setPosition(kPuppyAt);
    addChild(Puppy_Skeleton);
    Puppy_Skeleton->setAnimation(0, "Sad_Static", true);
    Enter_All_Slot_Maintain();
    Swelling_Sprite = makeSprite(Puppy_Skeleton, "PSV_Char_swelling.png", kSwellingAt);

    for (int k = 1; k <= 3; ++k) {
        Wound_Sprite[k] = makeSprite(this, "PSV_Wounds.png", kWoundAt[k], Item_Scale);
        Splinter_Sprite[k] = makeSprite(this, "PSV_WoodStucks.png", kSplinterAt[k], Item_Scale);
    }
    for (int k = 1; k <= 3; ++k) {
        Cream_Drop[k] = makeSprite(this, "PSV_Char_Cream.png", kCreamDropAt[k], 0.0f);
        Cream_Drop[k]->setAnchorPoint({0.5f, 1.0f});
    }
    for (int k = 1; k <= 3; ++k) {
        Bandage_Sprite[k] = makeSprite(this, "PSV_Use_bandage.png", kBandageAt[k], 0.55f);
        Bandage_Sprite[k]->setVisible(false);
    }
    Cloth_Anim = Sprite::create();
    Cloth_Anim->setPosition(364, 364);
    Cloth_Anim->setScale(Item_Scale);
    addChild(Cloth_Anim);

    Monitor_Sprite = makeSprite(this, "PSV_Machine_1.png", {881, 240}, Item_Scale);
    Monitor_Switch = makeSprite(Monitor_Sprite, "PSV_Machine_on.png", {290.67f, 67.16f});
    Beep_Label = Label::createWithTTF("00", "digital-7 (italic).ttf", 60);
    Beep_Label->enableBold();
    Beep_Label->setTextColor({255, 255, 255, 255});
    Beep_Label->setPosition(247.33f, 145.5f);
    Beep_Label->setRotation(-15);
    Monitor_Sprite->addChild(Beep_Label);

    Xray_Machine = makeSprite(this, "PSV_Xray_Machine.png", kXrayMachineAt, Item_Scale);
    Xray_Image = makeSprite(Xray_Machine, "PSV_Xray_bone1.png", {282.5f, 367.83f});
    Xray_Image->setOpacity(0);
    Xray_Light = makeSprite(Xray_Machine, "PSV_Xray_red.png", {62.5f, 359.5f});

    Create_XrayPopup();
    Create_ClockPopup();

    Side_Panel = makeSprite(this, "RV_Side_Panel.png", {968, 99}, Item_Scale);
    Heartbeat_Tool = makeSprite(this, "PSV_heartbeat_Thumb.png", {866, 136}, Item_Scale);
    Tweezers_Tool = makeSprite(this, "RV_bugstool_Thumb.png", {882, 119}, Item_Scale);
    for (int k = 1; k <= 3; ++k) {
        Tray_Splinter[k] = makeSprite(this, "PSV_WoodStucks.png", kTraySplinterAt[k], Item_Scale);
        Tray_Splinter[k]->setVisible(false);
    }
    Cream_Tool = makeSprite(this, "PSV_cream_Thumb.png", {873, 131}, Item_Scale);
    Bandage_Tool = makeSprite(this, "PSV_bandage_Thumb.png", {872, 113}, Item_Scale);
    Ice_Tool = makeSprite(this, "PSV_Icecube_Thumb.png", {866, 144}, Item_Scale);
    Injection_Tool = makeSprite(this, "PSV_injection_Thumb.png", {878, 99}, Item_Scale);
    Bone_Tool = makeSprite(this, "PSV_Bone_Thumb.png", {883, 113}, Item_Scale);
    BonePlate_Tool = makeSprite(this, "PSV_Plate_Thumb.png", {877, 124}, Item_Scale);
    for (int k = 1; k <= 4; ++k) Screw_Tool[k] = makeSprite(this, "PSV_XP_Screw_Thumb.png", kScrewToolAt[k], 0.55f);
    Screwdriver_Tool = makeSprite(this, "PSV_Screwdriver_Thumb.png", {872, 112}, Item_Scale);
    Cloth_Tool = makeSprite(this, "PSV_SerCloth_1.png", {890, 77}, Item_Scale);
    Cloth_Tool->setRotation(95);
}

void PuppySurgery_View::Build_After_Carry() {
    Ice_Particle = ParticleSystem::create("Ice_Cube_Particle.plist");
    if (!Ice_Particle) return;
    Ice_Particle->setPosition(kIceParticleAt);
    Carry_Sprite->addChild(Ice_Particle, -1);
    Ice_Particle->stopSystem();
}

std::vector<std::string> PuppySurgery_View::Scene_Sounds() const {
    return {std::begin(kSceneSounds), std::end(kSceneSounds)};
}

void PuppySurgery_View::Unload_Sound() {
    for (const char* s : kPatternSounds) audio().unloadEffect(s);
    for (const char* s : kSceneSounds) audio().unloadEffect(s);
}

void PuppySurgery_View::Enter_All_Slot_Maintain() { ::Enter_All_Slot_Maintain(Puppy_Skeleton); }

// ---------------------------------------------------------------------------------------------
// Step driver
// ---------------------------------------------------------------------------------------------

// A tool slides in: after `delay`, optionally "Tool_Exit.mp3" and show, then a 0.7 s back-out move.
void PuppySurgery_View::Slide_In(Node* node, float delay, float dx, bool callAndShow) {
    if (!node) return;
    node->runAction(Sequence::create(
        DelayTime::create(delay),
        callAndShow ? CallFunc::create([] { audio().playEffect("Tool_Exit.mp3"); }) : nullptr,
        callAndShow ? Show::create() : nullptr, EaseBackOut::create(MoveBy::create(kSlideSeconds, {dx, 0})), nullptr));
}

// A tool slides out: after `delay`, optionally "Tool_Exit.mp3", optionally show, then a back-in move.
void PuppySurgery_View::Slide_Out(Node* node, float delay, float dx, bool sound, bool show) {
    if (!node) return;
    node->runAction(Sequence::create(DelayTime::create(delay),
                                     sound ? CallFunc::create([] { audio().playEffect("Tool_Exit.mp3"); }) : nullptr,
                                     show ? Show::create() : nullptr,
                                     EaseBackIn::create(MoveBy::create(kSlideSeconds, {dx, 0})), nullptr));
}

void PuppySurgery_View::Schedule(void (PuppySurgery_View::*method)(), float delay, const std::string& key) {
    After(delay, key, static_cast<void (Level_View::*)()>(method));
}

void PuppySurgery_View::Tool_Entry_Exit() {
    const int old = Step_CNT;
    Step_CNT = old + 1;
    switch (old) {
        case -1:
            Slide_In(Monitor_Sprite, 0, -kSlide);
            Schedule(&PuppySurgery_View::Tool_Indication, 1.0f, Key_Tool_Indication);
            break;
        case 0:
            Schedule(&PuppySurgery_View::Tool_Indication, 0.5f, Key_Tool_Indication);
            break;
        case 1:
            Play_Sad_Animation();
            Slide_Out(Monitor_Sprite, 0.5f, kSlide, true, true);
            Schedule(&PuppySurgery_View::Tool_Entry_Exit, 1.5f, Key_Tool_Entry_Exit);
            break;
        case 2:
            Slide_In(Side_Panel, 0.5f, -kSlide, false);
            Slide_In(Heartbeat_Tool, 0.5f, -kSlide);
            Schedule(&PuppySurgery_View::Tool_Indication, 1.5f, Key_Tool_Indication);
            break;
        case 3:
            Play_Sad_Animation();
            for (int k = 1; k <= 3; ++k) Slide_In(Tray_Splinter[k], 0.7f, -kSlide, false);
            Commom_Tool_Done(Heartbeat_Tool, Tweezers_Tool);
            break;
        case 4:
            Play_Sad_Animation();
            for (int k = 1; k <= 3; ++k) Slide_Out(Tray_Splinter[k], 0.5f, kSlide, false, false);
            Commom_Tool_Done(Tweezers_Tool, Cream_Tool);
            break;
        case 5:
            Play_Sad_Animation();
            Commom_Tool_Done(Cream_Tool, Bandage_Tool);
            break;
        case 6:
            Slide_In(Side_Panel, 0.5f, -kSlide);
            Slide_In(Ice_Tool, 0.5f, -kSlide);
            Schedule(&PuppySurgery_View::Tool_Indication, 1.5f, Key_Tool_Indication);
            break;
        case 7:
            Play_Sad_Animation();
            Progress_Entry_Exit();
            Commom_Tool_Done(Ice_Tool, Injection_Tool);
            break;
        case 8:
            Slide_Out(Side_Panel, 0.5f, kSlide, false, false);
            Slide_Out(Injection_Tool, 0.5f, kSlide, true, true);
            Slide_In(Xray_Machine, 1.5f, kSlide);
            Schedule(&PuppySurgery_View::Tool_Indication, 2.5f, Key_Tool_Indication);
            break;
        case 9:
            Schedule(&PuppySurgery_View::Tool_Indication, 0.5f, Key_Tool_Indication);
            break;
        case 10:
            for (int k = 1; k <= 3; ++k) {
                Bone_Piece[k]->runAction(RepeatForever::create(
                    Sequence::create(ScaleTo::create(0.4f, 0.9f), ScaleTo::create(0.4f, 1.0f), nullptr)));
            }
            Schedule(&PuppySurgery_View::Tool_Indication, 0.5f, Key_Tool_Indication);
            break;
        case 11:
            Slide_In(Side_Panel, 0.5f, -kSlide);
            Slide_In(Bone_Tool, 0.5f, -kSlide);
            Schedule(&PuppySurgery_View::Tool_Indication, 1.5f, Key_Tool_Indication);
            break;
        case 12:
            Commom_Tool_Done(Bone_Tool, BonePlate_Tool);
            break;
        case 13:
            Slide_Out(Side_Panel, 0.5f, kSlide, false, false);
            Slide_Out(BonePlate_Tool, 0.5f, kSlide, true, false);
            for (int k = 1; k <= 4; ++k) Slide_In(Screw_Tool[k], 1.5f, -kSlide, false);
            Slide_In(Side_Panel, 1.5f, -kSlide);
            Schedule(&PuppySurgery_View::Tool_Indication, 2.5f, Key_Tool_Indication);
            break;
        case 14:
            for (int k = 1; k <= 4; ++k) Slide_Out(Screw_Tool[k], 0.5f, kSlide, false, false);
            Slide_Out(Side_Panel, 0.5f, kSlide, true, false);
            Slide_In(Side_Panel, 1.5f, -kSlide);
            Slide_In(Screwdriver_Tool, 1.5f, -kSlide);
            Schedule(&PuppySurgery_View::Tool_Indication, 2.5f, Key_Tool_Indication);
            break;
        case 15:
            Xray_Light->setTexture("PSV_Xray_red.png");
            Xray_Image->setTexture("PSV_Xray_bone2.png");
            Xray_Image->setOpacity(0);
            Xray_Machine->setPosition(kXrayMachineAt);
            Slide_Out(Side_Panel, 0.5f, kSlide, false, false);
            Slide_Out(Screwdriver_Tool, 0.5f, kSlide, true, false);
            Schedule(&PuppySurgery_View::Close_XrayPopup, 1.5f, "Close_XrayPopup");
            break;
        case 16:
            Slide_In(Xray_Machine, 0.5f, kSlide);
            Schedule(&PuppySurgery_View::Tool_Indication, 1.5f, Key_Tool_Indication);
            break;
        case 17:
            Slide_Out(Xray_Machine, 0.5f, -kSlide, true, true);
            Slide_In(Side_Panel, 1.5f, -kSlide);
            Slide_In(Cloth_Tool, 1.5f, -kSlide);
            Schedule(&PuppySurgery_View::Tool_Indication, 2.5f, Key_Tool_Indication);
            break;
        case 18:
            Slide_Out(Side_Panel, 0.5f, kSlide, false, false);
            Slide_Out(Cloth_Tool, 0.5f, kSlide, true, false);
            Schedule(&PuppySurgery_View::View_Done, 1.5f, Key_View_Done);
            break;
        case 19:
            Schedule(&PuppySurgery_View::Tap_Indication, 0.5f, Key_Tap_Indication);
            break;
        default:
            break;
    }
}

// ---------------------------------------------------------------------------------------------
// Touches
// ---------------------------------------------------------------------------------------------

// A tool of the ladder: inside its box (layer space), at its step, untouched and, where asked, visible.
bool PuppySurgery_View::Tool_Hit(const Sprite* tool, int step, bool needVisible) const {
    return tool && tool->getBoundingBox().containsPoint(Touch_Pos) && Step_CNT == step && tool->getTag() == -1 &&
           (!needVisible || tool->isVisible());
}

// The same touch is also taken into the x-ray popup's and the x-ray machine's own spaces; a popup
// closed at scale 0 gives no point there, so nothing inside it can be hit.
void PuppySurgery_View::Touch_Began_Tests() {
    const Vec2 world = convertToWorldSpace(Touch_Pos);
    const Vec2 popupPoint = Xray_Popup->convertToNodeSpace(world);
    const Vec2 machinePoint = Xray_Machine->convertToNodeSpace(world);
    Began_Group1(machinePoint);
    Began_Group2(popupPoint);
    Began_Group3();
    Began_Group4(machinePoint);
    Began_Bandage_Removal();
}

void PuppySurgery_View::Began_Group1(Vec2 machinePoint) {
    if (Monitor_Sprite->getBoundingBox().containsPoint(Touch_Pos) && Step_CNT == 0 && Monitor_Sprite->getTag() == -1) {
        Tap_Sound();
        Monitor_Sprite->setTag(1);
        Monitor_Sprite->setTexture("PSV_Machine_2.png");
        Appriciation();
        Particle(this, {359, 358}, 0.2f, false, 2);
        Schedule(&PuppySurgery_View::Tool_Entry_Exit, 1.0f, Key_Tool_Entry_Exit);
    } else if (kMonitorSwitchRect.containsPoint(Touch_Pos) && Step_CNT == 1 && Monitor_Switch->getTag() == -1) {
        Tap_Sound();
        Monitor_Switch->setTag(1);
        Monitor_Switch->setTexture("PSV_Machine_off.png");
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
        Schedule(&PuppySurgery_View::Tool_Entry_Exit, 2.5f, Key_Tool_Entry_Exit);
    } else if (Tool_Hit(Heartbeat_Tool, 3, true)) {
        Click_Common_Action(Heartbeat_Tool, "PSV_Use_heartbeat.png", Touch_Pos);
    } else if (Tool_Hit(Tweezers_Tool, 4, true) && Splinter_Held == 0) {
        Click_Common_Action(Tweezers_Tool, "PSV_Use_Plukar1.png", Touch_Pos);
    } else if (Tool_Hit(Cream_Tool, 5, false)) {
        Click_Common_Action(Cream_Tool, "PSV_Use_cream.png", Touch_Pos);
    } else if (Tool_Hit(Bandage_Tool, 6, true)) {
        Click_Common_Action(Bandage_Tool, "PSV_Use_bandage.png", Touch_Pos);
    } else if (Ice_Tool->getBoundingBox().containsPoint(Touch_Pos) && Step_CNT == 7 && Ice_Tool->isVisible() &&
               Swelling_Sprite->getTag() == -1) {
        Pick_Ice();
    } else if (Tool_Hit(Injection_Tool, 8, true)) {
        Click_Common_Action(Injection_Tool, "PSV_Use_Injection_1_1.png", Touch_Pos);
    } else if (Xray_Light->getBoundingBox().containsPoint(machinePoint) && Step_CNT == 9 && Xray_Light->getTag() == -1) {
        Tap_Sound();
        audio().playEffect("x-ray.mp3");
        Xray_Light->setTag(1);
        Xray_Light->setTexture("PSV_Xray_green.png");
        Xray_Image->runAction(Sequence::create(FadeIn::create(2.0f), CallFunc::create([this] {
                                                   Particle(this, {330, 369}, 0.2f, false, 2);
                                               }),
                                               nullptr));
        Schedule(&PuppySurgery_View::Tool_Entry_Exit, 2.2f, Key_Tool_Entry_Exit);
    } else if (kXrayScreenRect.containsPoint(Touch_Pos) && Step_CNT == 10) {
        if (Xray_Machine->getTag() == -1) {
            Tap_Sound();
            Xray_Machine->setTag(1);
            Open_XrayPopup();
        }
    }
}

// The ice cube is picked in place: its slot keeps showing the cube while the carried one rubs, and
// the puppy and the room zoom in on the swelling.
void PuppySurgery_View::Pick_Ice() {
    if (Ice_Tool->getTag() == -1) {
        Ice_Tool->setTag(1);
        Progress_Entry_Exit();
    }
    Tap_Sound();
    IS_Tool_Hold = true;
    Carry_Sprite->setRotation(0);
    Carry_Sprite->setOpacity(255);
    Carry_Sprite->setTexture("PSV_Use_icecube.png");
    Carry_Sprite->setVisible(true);
    Carry_Sprite->setScale(Item_Scale);
    Carry_Sprite->setAnchorPoint({0.5f, 0.5f});
    Carry_Sprite->setPosition(Touch_Pos);
    Carry_Sprite->setFlippedX(false);
    Tap_Indication();
    if (STN) STN->Hide_All_Btn();
    if (Ice_Particle) Ice_Particle->resetSystem();
    Loop_Sound_ID = audio().playEffect("spongerub.mp3", true);
    Puppy_Skeleton->stopAllActions();
    Puppy_Skeleton->runAction(
        Spawn::create(ScaleTo::create(0.2f, 1.3f), MoveBy::create(0.2f, {0, -300}), nullptr));
    BG_Sprite->stopAllActions();
    BG_Sprite->runAction(Spawn::create(ScaleTo::create(0.2f, 1.3f), MoveBy::create(0.2f, {0, -240}), nullptr));
}

void PuppySurgery_View::Began_Group2(Vec2 popupPoint) {
    if (Step_CNT != 11) return;
    for (int k = 1; k <= 3; ++k) {
        Sprite* piece = Bone_Piece[k];
        if (!piece->getBoundingBox().containsPoint(popupPoint) || !piece->isVisible()) continue;
        Tap_Sound();
        audio().playEffect("CrackSound.mp3");
        piece->stopAllActions();
        piece->setVisible(false);
        Falling_Piece[k]->setVisible(true);
        Falling_Piece[k]->runAction(Sequence::create(
            Spawn::create(MoveBy::create(0.7f, {0, -1000}), RotateBy::create(0.7f, 360), nullptr), Hide::create(), nullptr));
        Touch_Duration(0.5f);
        if (!Bone_Piece[1]->isVisible() && !Bone_Piece[2]->isVisible() && !Bone_Piece[3]->isVisible()) {
            Appriciation();
            Particle(this, {316, 732}, 0.2f, false, 2);
            Schedule(&PuppySurgery_View::Tool_Entry_Exit, 1.0f, Key_Tool_Entry_Exit);
        }
        return;
    }
}

void PuppySurgery_View::Began_Group3() {
    if (Tool_Hit(Bone_Tool, 12, true)) {
        Click_Common_Action(Bone_Tool, "PSV_XP_Move_Bone1.png", Touch_Pos);
    } else if (Tool_Hit(BonePlate_Tool, 13, true)) {
        Click_Common_Action(BonePlate_Tool, "PSV_XP_Plate.png", Touch_Pos);
    }
    for (int k = 1; k <= 4; ++k) {
        if (!Tool_Hit(Screw_Tool[k], 14, true)) continue;
        Screw_Index = k;
        Click_Common_Action(Screw_Tool[k], "PSV_XP_Screw_Thumb.png", Touch_Pos);
        return;
    }
}

void PuppySurgery_View::Began_Group4(Vec2 machinePoint) {
    if (Tool_Hit(Screwdriver_Tool, 15, true)) {
        Click_Common_Action(Screwdriver_Tool, "PSV_XP_Screwdriver_1.png", Touch_Pos);
    } else if (Xray_Light->getBoundingBox().containsPoint(machinePoint) && Step_CNT == 17 && Xray_Light->getTag() == 1) {
        Tap_Sound();
        Xray_Light->setTag(2);
        Xray_Light->setTexture("PSV_Xray_green.png");
        Xray_Image->runAction(Sequence::create(FadeIn::create(2.0f), CallFunc::create([this] {
                                                   Play_Normal_Animation();
                                                   Appriciation();
                                                   Particle(this, {330, 369}, 0.2f, false, 2);
                                               }),
                                               nullptr));
        Schedule(&PuppySurgery_View::Tool_Entry_Exit, 2.2f, Key_Tool_Entry_Exit);
    } else if (Tool_Hit(Cloth_Tool, 18, true)) {
        Click_Common_Action(Cloth_Tool, "PSV_SerCloth_1.png", Touch_Pos);
    }
}

// Every bandage under the finger comes off, not only the first: overlapping ones go together.
void PuppySurgery_View::Began_Bandage_Removal() {
    for (int k = 1; k <= 3; ++k) {
        Sprite* b = Bandage_Sprite[k];
        if (!b->getBoundingBox().containsPoint(Touch_Pos) || Step_CNT != 20 || b->getTag() != 1) continue;
        Tap_Sound();
        b->setTag(2);
        Appriciation();
        Particle(this, b->getPosition(), 0.2f, false, 2);
        b->runAction(Sequence::create(MoveBy::create(1.0f, {0, -1000}), Hide::create(), nullptr));
        Touch_Duration(0.5f);
        if (Bandage_Sprite[1]->getTag() == 2 && Bandage_Sprite[2]->getTag() == 2 && Bandage_Sprite[3]->getTag() == 2) {
            Play_Happy_Animation();
            Step_CNT = 6;
            Schedule(&PuppySurgery_View::Tool_Entry_Exit, 1.0f, Key_Tool_Entry_Exit);
        } else {
            Schedule(&PuppySurgery_View::Tap_Indication, 1.0f, Key_Tap_Indication);
        }
    }
}

Vec2 PuppySurgery_View::Carry_Offset() const {
    return Step_CNT == 6 || Step_CNT == 14 ? Vec2(0, kRideAbove) : Vec2(0, 0);
}

// The tweezers and the ice cube work while they move; the stethoscope only keeps clear of the edge.
void PuppySurgery_View::Use_Test() {
    if (Step_CNT == 7) Icecube_Action();
    if (Step_CNT == 4) WoodStuck_Action();
    if (Step_CNT == 3 && Carry_Sprite->getPositionX() <= kStethoscopeMinX) Carry_Sprite->setPositionX(kStethoscopeMinX);
}

void PuppySurgery_View::Release_Test() {
    switch (Step_CNT) {
        case 3: Heartbeat_Action(); break;
        case 5: Cream_Action(); break;
        case 6: Bandage_Action(); break;
        case 8: Injection_Action(); break;
        case 12: Bone_Action(); break;
        case 13: Plate_Action(); break;
        case 14: Screw_Action(); break;
        case 15: Screwdriver_Action(); break;
        case 18: SCloth_Action(); break;
        default: break;
    }
}

// ---------------------------------------------------------------------------------------------
// Picking and flying back
// ---------------------------------------------------------------------------------------------

void PuppySurgery_View::After_Pick() {
    const Carry_Row* row = Carry_Row_For_Step(Step_CNT);
    if (!row) return;
    Carry_Sprite->setAnchorPoint(row->anchor);
    Carry_Sprite->setScale(row->itemScale ? Item_Scale : row->scale);
}

Sprite* PuppySurgery_View::Step_Tool() {
    switch (Step_CNT) {
        case 3: return Heartbeat_Tool;
        case 4: return Tweezers_Tool;
        case 5: return Cream_Tool;
        case 6: return Bandage_Tool;
        case 7: return Ice_Tool;
        case 8: return Injection_Tool;
        case 12: return Bone_Tool;
        case 13: return BonePlate_Tool;
        case 14: return Screw_Index >= 1 && Screw_Index <= 4 ? Screw_Tool[Screw_Index] : nullptr;
        case 15: return Screwdriver_Tool;
        case 18: return Cloth_Tool;
        default: return nullptr;
    }
}

// The tweezers holding a splinter stay where the finger left them, still held, so the next drag
// carries them on. The ice cube first puts the zoomed puppy and room back.
bool PuppySurgery_View::Before_Fly_Back() {
    if (Step_CNT == 4 && Splinter_Held == 1) return false;
    if (Step_CNT == 7) {
        if (Ice_Particle) Ice_Particle->stopSystem();
        Puppy_Skeleton->stopAllActions();
        Puppy_Skeleton->runAction(
            Spawn::create(ScaleTo::create(0.2f, kPuppyScale), MoveTo::create(0.2f, kPuppyAt), nullptr));
        BG_Sprite->stopAllActions();
        BG_Sprite->runAction(Spawn::create(ScaleTo::create(0.2f, 1.0f), MoveTo::create(0.2f, {320, 568}), nullptr));
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Puppy animations
// ---------------------------------------------------------------------------------------------

void PuppySurgery_View::Play_Sad_Animation() { Play_Puppy_Loop("Sad_Static", false); }

void PuppySurgery_View::Play_Happy_Animation() { Play_Puppy_Loop(Step_CNT == 18 ? "Happy" : "Happy_Static", true); }

void PuppySurgery_View::Play_Normal_Animation() { Play_Puppy_Loop("Happy", true); }

// ---------------------------------------------------------------------------------------------
// Hints
// ---------------------------------------------------------------------------------------------

void PuppySurgery_View::Arrow_Near(Vec2 at) {
    if (Hand) Hand->Arrow1Indi(at, 0.1f, 0.7f, 180, -1, false);
}

void PuppySurgery_View::Arrow_Wide(Vec2 at) {
    if (Hand) Hand->Arrow1Indi(at, 0.2f, Item_Scale, 180, -1, false);
}

void PuppySurgery_View::Tool_Indication() {
    Hide_Hand_Pieces();
    Vec2 at;
    if (Step_CNT == 14) {
        // Always the first screw's slot, even once that screw is used.
        at = Screw_Tool[1]->getPosition() + Vec2(0, 100);
    } else if (const Sprite* tool = Step_Tool()) {
        at = tool->getPosition() + Vec2(0, 100);
    } else if (const Hint_Point* row = Tool_Hint_For_Step(Step_CNT)) {
        at = row->at;
    } else {
        return;
    }
    Arrow_Near(at);
}

void PuppySurgery_View::Tap_Indication() {
    Hide_Hand_Pieces();
    switch (Step_CNT) {
        case 3: Arrow_Near({413, 506}); break;
        case 4:
            if (Splinter_Held) {
                Arrow_Near(Tweezers_Tool->getPosition() + Vec2(0, 100));
            } else {
                for (int k = 1; k <= 3; ++k) {
                    if (!Splinter_Sprite[k]->isVisible()) continue;
                    Arrow_Wide(Splinter_Sprite[k]->getPosition() + Vec2(0, 70));
                    break;
                }
            }
            break;
        case 5:
            for (int k = 1; k <= 3; ++k) {
                if (Wound_Sprite[k]->getTag() != -1) continue;
                Arrow_Wide(Wound_Sprite[k]->getPosition() + Vec2(0, 70));
                break;
            }
            break;
        case 6:
            for (int k = 1; k <= 3; ++k) {
                if (Bandage_Sprite[k]->isVisible()) continue;
                Arrow_Wide(Bandage_Sprite[k]->getPosition() + Vec2(0, 70));
                break;
            }
            break;
        case 7: Arrow_Near(Layer_Position(Swelling_Sprite) + Vec2(0, 100)); break;
        case 8: Arrow_Near({384, 451}); break;
        case 12:
        case 13: Arrow_Near({326, 760}); break;
        case 14:
            for (int k = 1; k <= 4; ++k) {
                if (Screw_Hole[k]->isVisible()) continue;
                Arrow_Near(Layer_Position(Screw_Hole[k]) + Vec2(0, 100));
                break;
            }
            break;
        case 15:
            for (int k = 1; k <= 4; ++k) {
                if (Screw_Hole[k]->getTag() != 1) continue;
                Arrow_Near(Layer_Position(Screw_Hole[k]) + Vec2(0, 100));
                break;
            }
            break;
        case 18: Arrow_Near({368, 411}); break;
        case 20:
            for (int k = 1; k <= 3; ++k) {
                if (Bandage_Sprite[k]->getTag() != 1) continue;
                Arrow_Wide(Bandage_Sprite[k]->getPosition() + Vec2(0, 70));
                break;
            }
            break;
        default: break;
    }
}
