// The soup sub-game that the feeding hub pushes over itself: on a stove the player sets a pan,
// turns the fire on, pours water, adds tomato, onion, garlic and basil, salt and black pepper,
// drops a spoon in and stirs, turns the fire off and pours the soup into a bowl; then the scene
// pops itself. Its own driver, Enter_Tool_Effect, advances the step and slides the next tool in;
// every drop is tested on release against a circle around the drop point.
#pragma once

#include <array>

#include "game/activities/common/Level_View.h"

namespace snug {
class ParticleSystem;
}

class Soup_View : public Level_View {
public:
    // Step_CNT values: 1 to 13 name the step being played.
    enum Step : int {
        Step_Start = 0,
        Step_Pan = 1,
        Step_Fire_On = 2,
        Step_Water = 3,
        Step_Tomato = 4,
        Step_Onion = 5,
        Step_Garlic = 6,
        Step_Basil = 7,
        Step_Salt = 8,
        Step_Pepper = 9,
        Step_Spoon = 10,
        Step_Stir = 11,
        Step_Fire_Off = 12,
        Step_Serve = 13,
    };
    // Where a carried tool is dropped.
    enum Drop_Target : int { Target_Pan = 1, Target_Bowl = 2 };

    static snug::Scene* createScene() { return Create_Level_Scene<Soup_View>(); }
    Soup_View();

    bool init() override;
    // The step driver: the counter goes on by one and the next tool slides in.
    void Enter_Tool_Effect();
    // The hint of the step, and the hint at the drop point once a tool is held.
    void Indication_Show();
    void Tap_Indication_Show();
    void Tool_Indication() override { Indication_Show(); }
    void Tap_Indication() override { Tap_Indication_Show(); }
    void Frame_Animation();
    void Jug_Frame_Animation();
    void View_Done() override;
    void Reset_Began() override;

    void onTouchesMoved(snug::Touch* touch, snug::Event* event) override;

    // The drop of every carried tool: a hit when the carried box meets the drop circle.
    void Drop_Action();
    bool Drop_Hit() const;
    // Picks of the vegetable bowl wait until it stands still.
    bool Veg_Bowl_Still() const;
    void Target_Pan_Pick() { Drop_Target_Kind = Target_Pan; }
    void Target_Bowl_Pick() { Drop_Target_Kind = Target_Bowl; }
    void Hint_After_Fly_Back();

    snug::Sprite* Background = nullptr;
    snug::Sprite* Stove = nullptr;
    snug::Sprite* Stove_Flame = nullptr;
    snug::Sprite* Stove_Knob = nullptr;
    snug::Sprite* Pan = nullptr;
    snug::Sprite* Pan_Water = nullptr;
    snug::Sprite* Pan_Mixture = nullptr;
    std::array<snug::Sprite*, 4> Pan_Slice{};  // tomato, onion, garlic, basil
    snug::Sprite* Pan_Salt = nullptr;
    snug::Sprite* Pan_Pepper = nullptr;
    snug::Sprite* Pan_Spoon = nullptr;
    snug::Sprite* Pan_Front = nullptr;
    snug::Sprite* Pan_Thumb = nullptr;
    snug::Sprite* Jug = nullptr;
    snug::Sprite* Veg_Bowl = nullptr;
    snug::Sprite* Salt_Shaker = nullptr;
    snug::Sprite* Pepper_Shaker = nullptr;
    snug::Sprite* Spoon = nullptr;
    snug::Sprite* Soup_Bowl = nullptr;
    snug::Sprite* Bowl_Soup = nullptr;
    snug::Sprite* Bowl_Front = nullptr;
    // Each only when its file loads.
    snug::ParticleSystem* Splash_Particle = nullptr;
    snug::ParticleSystem* Salt_Particle = nullptr;
    snug::ParticleSystem* Pepper_Particle = nullptr;
    snug::ParticleSystem* Pour_Particle = nullptr;

    snug::Vec2 Drop_Point;
    int Drop_Target_Kind = Target_Pan;
    int Stir_Count = 1;
    unsigned int Fire_Sound_ID = 0;
    // Where the four slices settle in the pan.
    static constexpr std::array<snug::Vec2, 4> Slice_Target = {
        snug::Vec2{360.96f, 194.24f}, snug::Vec2{215.89f, 173.76f}, snug::Vec2{290.13f, 125.12f},
        snug::Vec2{283.31f, 235.2f}};
    static constexpr float Drop_Radius = 55;

    static constexpr const char* Key_Enter_Tool_Effect = "Enter_Tool_Effect";

protected:
    void Build_Nodes() override;
    void Build_After_Carry() override;
    std::vector<std::string> Scene_Sounds() const override;
    std::vector<std::string> Scene_Images() const override;
    Step_Tool Current_Tool() override;
    void Touch_Began_Tests() override;

private:
    void Soup_Praise(float delay);
    void Next_Tool_In(float enterAfter, float hintAfter);
    void Fire_On();
    void Fire_Off();
    void Pour_Jug();
    void Shake();
    void Pour_Soup();
    void Stir(snug::Vec2 delta);
};
