// The surgery activity, level 5: the hurt puppy on the table. The child switches on a heart monitor,
// listens with a stethoscope, pulls three splinters, creams and bandages three wounds, waits on a
// clock, takes the bandages off, cools a swelling with ice, gives an injection, x-rays the broken
// bone, sets it with a plate and four screws inside an x-ray popup, and covers the puppy with a cloth.
//
// The scene runs on the shared activity machinery (step counter, one carried sprite, fly-back,
// hints); this class holds only its own nodes, its step script and its use tests.
#pragma once

#include <array>

#include "engine/math.h"
#include "engine/node.h"

namespace snug {
class Scene;
class Sprite;
class Label;
class ParticleSystem;
class ProgressTimer;
class Touch;
class Event;
class SkeletonNode;
}  // namespace snug

class Hand_Indication;
class Setting_Panel;

class PuppySurgery_View : public snug::Layer {
public:
    // A new scene holding one surgery layer (built inline: the class has no create()).
    static snug::Scene* createScene();

    ~PuppySurgery_View() override;
    bool init() override;
    void update(float dt) override;

    bool onTouchesBegan(snug::Touch* touch, snug::Event* event);
    void onTouchesMoved(snug::Touch* touch, snug::Event* event);
    void onTouchesEnded(snug::Touch* touch, snug::Event* event);

    // Pattern methods.
    void Preload_Sound();
    void Unload_Sound();
    void Enter_Effect();
    void Tool_Entry_Exit();
    void Commom_Tool_Done(snug::Sprite* done, snug::Sprite* next);
    void Click_Common_Action(snug::Sprite* tool, const char* image, snug::Vec2 touch);
    void Tool_End();
    void Reset_Began();
    void Tool_Indication();
    void Tap_Indication();
    void Tool_Done_Particle(snug::Vec2 p);
    void Progress_Entry_Exit();
    void View_Done();
    void Touch_Enable();
    void Touch_Disable();
    void Touch_Duration(float t);
    void Tap_Sound();
    void Play_Sad_Animation();
    void Play_Happy_Animation();
    void Play_Normal_Animation();
    void Enter_All_Slot_Maintain();

    // Use tests: on a move (tweezers, ice) and on release (the others).
    void Heartbeat_Action();
    void WoodStuck_Action();
    void Cream_Action();
    void Cream_Complete();
    void Bandage_Action();
    void Bndg_Complete();
    void Icecube_Action();
    void Injection_Action();
    void Bone_Action();
    void Plate_Action();
    void Screw_Action();
    void Screw_Complete();
    void Screwdriver_Action();
    void ScrewDriver_Complete();
    void SCloth_Action();

    // The two popups.
    void Create_XrayPopup();
    void Open_XrayPopup();
    void Close_XrayPopup();
    void Create_ClockPopup();
    void Open_ClockPopup();
    void Close_ClockPopup();

    // Pattern state.
    int Step_CNT = -1;
    int Touch_End_CNT = 1;
    bool IS_Tool_Hold = false;
    snug::Vec2 Touch_Pos;
    unsigned int Loop_Sound_ID = 0;
    snug::Sprite* Carry_Sprite = nullptr;
    snug::ParticleSystem* Ice_Particle = nullptr;
    snug::Sprite* Progress_Back = nullptr;
    snug::ProgressTimer* Progress_Bar = nullptr;
    Hand_Indication* Hand = nullptr;
    Setting_Panel* STN = nullptr;
    snug::SkeletonNode* Puppy_Skeleton = nullptr;

    // Own state.
    int Beep_Number = 91;
    int Splinter_Held = 0;
    int Splinter_CNT = 0;
    int Screw_Index = 0;
    snug::Vec2 Spot_Pos;
    snug::Rect Swelling_Rect;
    std::array<snug::Rect, 5> Hole_Rect{};  // 1..4 used

    // Scene nodes (arrays are indexed 1..n; slot 0 stays empty).
    snug::Sprite* BG_Sprite = nullptr;
    snug::Sprite* Swelling_Sprite = nullptr;
    std::array<snug::Sprite*, 4> Wound_Sprite{};
    std::array<snug::Sprite*, 4> Splinter_Sprite{};
    std::array<snug::Sprite*, 4> Cream_Drop{};
    std::array<snug::Sprite*, 4> Bandage_Sprite{};
    snug::Sprite* Cloth_Anim = nullptr;
    snug::Sprite* Monitor_Sprite = nullptr;
    snug::Sprite* Monitor_Switch = nullptr;
    snug::Label* Beep_Label = nullptr;
    snug::Sprite* Xray_Machine = nullptr;
    snug::Sprite* Xray_Image = nullptr;
    snug::Sprite* Xray_Light = nullptr;
    snug::Sprite* Side_Panel = nullptr;
    snug::Sprite* Heartbeat_Tool = nullptr;
    snug::Sprite* Tweezers_Tool = nullptr;
    std::array<snug::Sprite*, 4> Tray_Splinter{};
    snug::Sprite* Cream_Tool = nullptr;
    snug::Sprite* Bandage_Tool = nullptr;
    snug::Sprite* Ice_Tool = nullptr;
    snug::Sprite* Injection_Tool = nullptr;
    snug::Sprite* Bone_Tool = nullptr;
    snug::Sprite* BonePlate_Tool = nullptr;
    std::array<snug::Sprite*, 5> Screw_Tool{};
    snug::Sprite* Screwdriver_Tool = nullptr;
    snug::Sprite* Cloth_Tool = nullptr;

    // X-ray popup.
    snug::Sprite* Xray_Popup = nullptr;
    snug::Sprite* Popup_Bone = nullptr;
    snug::Sprite* Popup_Fixed_Bone = nullptr;
    std::array<snug::Sprite*, 4> Bone_Piece{};
    std::array<snug::Sprite*, 4> Falling_Piece{};
    snug::Sprite* Popup_Plate = nullptr;
    std::array<snug::Sprite*, 5> Screw_Hole{};

    // Waiting clock.
    snug::Sprite* Clock_Black = nullptr;
    snug::Sprite* Clock_Watch = nullptr;
    snug::Sprite* Clock_Hand1 = nullptr;
    snug::Sprite* Clock_Hand2 = nullptr;
    snug::Sprite* Clock_Middle = nullptr;

private:
    void Build_Scene();
    void Slide_In(snug::Node* node, float delay, float dx, bool callAndShow = true);
    void Slide_Out(snug::Node* node, float delay, float dx, bool sound, bool show);
    // Call `method` once after `delay` seconds; a pending call with the same key is replaced.
    void Schedule(void (PuppySurgery_View::*method)(), float delay, const char* key);
    bool Gate_Busy() const;
    bool Tool_Hit(const snug::Sprite* tool, int step, bool needVisible) const;
    void Began_Group1(snug::Vec2 machinePoint);
    void Began_Group2(snug::Vec2 popupPoint);
    void Began_Group3();
    void Began_Group4(snug::Vec2 machinePoint);
    void Began_Bandage_Removal();
    void Pick_Ice();
    // The tool of the current step (what a fly-back returns to), or nullptr.
    snug::Sprite* Step_Tool() const;
    static float Fly_Back_Seconds(snug::Vec2 from, snug::Vec2 to);
    void Reset_Tail();
    void Hide_Hand();
    void Play_Loop(const char* animation);
    void Play_Dog_Sound();
    void Arrow_Near(snug::Vec2 at);
    void Arrow_Wide(snug::Vec2 at);
    // A node's position in this layer's space, whatever its parent.
    snug::Vec2 Layer_Position(const snug::Node* node) const;
    snug::Rect Carry_Box() const;
    snug::Rect Spot_Rect(const snug::Node* node);
    void Accept();
    void Miss(float hintDelay);
    void Next_Step_In(float seconds);
    void Place_In_Popup(snug::Sprite* tool, snug::Sprite* shown);
    bool All_Holes_At(int tag) const;
};
