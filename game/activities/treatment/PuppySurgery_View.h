// The surgery activity, level 5: the hurt puppy on the table. The child switches on a heart monitor,
// listens with a stethoscope, pulls three splinters, creams and bandages three wounds, waits on a
// clock, takes the bandages off, cools a swelling with ice, gives an injection, x-rays the broken
// bone, sets it with a plate and four screws inside an x-ray popup, and covers the puppy with a cloth.
//
// The scene runs on the shared activity machinery (Level_View: step counter, one carried sprite,
// fly-back, tool change, hints); this class holds its own nodes, its step script, its use tests
// and its two popups, and gives the machinery its values through the configuration and hooks.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/math.h"
#include "game/activities/common/Level_View.h"
#include "game/activities/common/Waiting_Clock.h"

namespace snug {
class Scene;
class Sprite;
class Label;
class ParticleSystem;
}  // namespace snug

class PuppySurgery_View : public Level_View {
public:
    // The heart monitor's beat count.
    static constexpr Label_Face kBeepFace{"digital-7 (italic).ttf", 60, true};
    // Step_CNT values, as the script numbers them.
    enum Step : int {
        Step_Start = -1,
        Step_Monitor = 0,         // tap the monitor
        Step_Monitor_Switch = 1,  // tap its switch
        Step_Monitor_Leaves = 2,
        Step_Stethoscope = 3,
        Step_Tweezers = 4,
        Step_Cream = 5,
        Step_Bandages = 6,        // then the clock, then Step_Bandage_Removal
        Step_Ice = 7,
        Step_Injection = 8,
        Step_Xray_Light = 9,
        Step_Xray_Screen = 10,    // tap the screen to open the x-ray popup
        Step_Bone_Pieces = 11,    // tap the three loose pieces away
        Step_Bone = 12,
        Step_Plate = 13,
        Step_Screws = 14,
        Step_Screwdriver = 15,
        Step_Xray_Closed = 16,
        Step_Xray_Check = 17,
        Step_Cloth = 18,
        Step_Clock_Over = 19,     // also where the script rests after the cloth
        Step_Bandage_Removal = 20,
    };

    // A new scene holding one surgery layer.
    static snug::Scene* createScene();

    PuppySurgery_View();
    ~PuppySurgery_View() override;

    void Tool_Indication() override;
    void Tap_Indication() override;
    // Unloads what Preload_Sound loaded.
    void Unload_Sound();
    void Play_Sad_Animation();
    // The random dog sound, then "Happy" at the cloth step and "Happy_Static" otherwise.
    void Play_Happy_Animation();
    // The random dog sound, then "Happy".
    void Play_Normal_Animation();
    // Hides the puppy's optional slots (the canonical list).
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

    // Own state.
    int Beep_Number = 91;
    int Splinter_Held = 0;
    int Splinter_CNT = 0;
    int Screw_Index = 0;
    snug::Vec2 Spot_Pos;
    snug::Rect Swelling_Rect;
    std::array<snug::Rect, 5> Hole_Rect{};  // 1..4 used

    // Scene nodes (arrays are indexed 1..n; slot 0 stays empty). Side_Panel is the machinery's.
    snug::ParticleSystem* Ice_Particle = nullptr;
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

    Waiting_Clock Clock;

protected:
    // ---- Hooks of the shared machinery ----
    void Build_Nodes() override;
    void Build_After_Carry() override;
    std::vector<std::string> Scene_Sounds() const override;
    std::vector<std::string> Scene_Images() const override;
    // The surgery's script, steps -1 to 19 (19 and 20 also carry the bandage removal).
    void Step_Script(int old) override;
    void Touch_Began_Tests() override;
    Step_Tool Current_Tool() override;

private:
    // One row per step with a tool.
    static std::span<const Tool_Row<PuppySurgery_View>> Tool_Table();
    // Hooks of the tool table.
    void Keep_Stethoscope_Clear();
    bool Tweezers_Empty() const;
    bool Splinter_In_Tweezers() const;
    bool Swelling_Left() const;
    void Start_Ice();
    void Stop_Ice();
    snug::Sprite* Picked_Screw();

    void Slide_In(snug::Node* node, float delay, float dx, bool callAndShow = true);
    void Slide_Out(snug::Node* node, float delay, float dx, bool sound, bool show);
    void Began_Group1(snug::Vec2 machinePoint);
    void Began_Group2(snug::Vec2 popupPoint);
    void Began_Screws();
    void Began_Group4(snug::Vec2 machinePoint);
    void Began_Bandage_Removal();
    void Arrow_Near(snug::Vec2 at);
    snug::Rect Spot_Rect(const snug::Node* node);
    void Miss(float hintDelay);
    void Place_In_Popup(snug::Sprite* tool, snug::Sprite* shown);
    bool All_Holes_At(int tag) const;
};
