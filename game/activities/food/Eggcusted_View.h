// The egg-custard sub-game that the feeding hub pushes for its third dish: the player cracks an
// egg into a mixing bowl, pours water, shakes in salt, drops a spoon in and stirs, opens the oven,
// puts the bowl in, switches the oven on until its timer is full and off again, takes the bowl
// out, cools it under a fan for 3 s and switches the fan off. Then the scene pops itself and the
// hub shows the custard. Nothing is stored; the scene is built anew on every push.
#pragma once

#include "game/activities/common/Level_View.h"

namespace snug {
class ParticleSystem;
class ProgressTimer;
}  // namespace snug

class Eggcusted_View : public Level_View {
public:
    // Step_CNT values; steps 1 and 3 last only the slide of an entry.
    enum Step : int {
        Step_Start = -1,
        Step_Egg = 0,
        Step_Egg_Done = 1,
        Step_Jug = 2,
        Step_Jug_Done = 3,
        Step_Salt = 4,
        Step_Spoon = 5,
        Step_Stir = 6,
        Step_Open_Oven = 7,
        Step_Bowl_In = 8,
        Step_Oven_On = 9,
        Step_Oven_Off = 10,
        Step_Bowl_Out = 11,
        Step_Fan_On = 12,
        Step_Fan_Off = 13,
        Step_End = 14,
    };

    static snug::Scene* createScene() { return Create_Level_Scene<Eggcusted_View>(); }
    Eggcusted_View();

    void Tool_Indication() override;
    void Tap_Indication() override;
    void View_Done() override;

    void onTouchesMoved(snug::Touch* touch, snug::Event* event) override;

    // The drops, one per carried tool (a drop off its target leaves the tool held: a miss).
    void Egg_Action();
    void Waterjug_Action();
    void Salt_Action();
    void Spoon_Action();
    void Bowl_Action();   // the bowl into the oven
    void Bowl_Action1();  // the baked bowl back to its place

    // The drop box of the egg, the shaker and the spoon, and the one of a carried bowl, from the
    // carried sprite's box: each starts at its lower-left corner; the first is as wide as the
    // box's right edge is far from x 0, the second as wide as its vertical centre is from y 0.
    snug::Rect Drop_Box() const;
    snug::Rect Bowl_Drop_Box() const;

    snug::Sprite* Background = nullptr;
    snug::Sprite* Mix_Bowl = nullptr;  // tag -1, 1 once in the oven, 2 once back
    snug::Sprite* Bowl_Egg = nullptr;
    snug::Sprite* Bowl_Mixture = nullptr;
    snug::Sprite* Bowl_Salt = nullptr;
    snug::Sprite* Bowl_Spoon = nullptr;
    snug::Sprite* Mix_Bowl_Front = nullptr;
    snug::Sprite* Water_Stream = nullptr;
    snug::Sprite* Egg_Tray = nullptr;
    snug::Sprite* Egg = nullptr;
    snug::Sprite* Jug = nullptr;
    snug::Sprite* Salt_Shaker = nullptr;
    snug::Sprite* Spoon = nullptr;
    snug::Sprite* Oven = nullptr;
    snug::Sprite* Oven_Bowl = nullptr;
    snug::ProgressTimer* Oven_Timer = nullptr;  // only when its image exists
    snug::Sprite* Oven_Door = nullptr;
    snug::Sprite* Oven_Switch = nullptr;        // tag -1, 1 on, 2 off
    snug::Sprite* Fan = nullptr;
    snug::Sprite* Fan_Switch = nullptr;         // tag -1, 1 on, 2 off
    // Each only when its file loads.
    snug::ParticleSystem* Salt_Particle = nullptr;
    snug::ParticleSystem* Steam_Particle = nullptr;
    snug::ParticleSystem* Fan_Air_Particle = nullptr;

    unsigned int Fan_Sound_ID = 0;
    unsigned int Oven_Sound_ID = 0;
    int Stir_Count = 0;

    // The oven's and the fan's tap rectangles, and the bowl's place while the oven is open.
    static constexpr snug::Rect Oven_Area{32, 448, 339, 295};
    static constexpr snug::Rect Oven_Switch_Area{404, 663, 50, 80};
    static constexpr snug::Rect Fan_Switch_Area{460, 471, 50, 30};

protected:
    void Build_Nodes() override;
    void Build_After_Carry() override;
    std::vector<std::string> Scene_Sounds() const override;
    std::vector<std::string> Scene_Images() const override;
    void Step_Script(int old) override;
    Step_Tool Current_Tool() override;
    void Touch_Began_Tests() override;

private:
    void Stir(snug::Vec2 delta);
    void Open_Door(snug::Vec2 praiseAt);
    void Shut_Door(snug::Vec2 praiseAt);
    void Stop_Loops();
    bool Hit_Reset(snug::Sprite* tool);
    void Tool_Slide(snug::Sprite* tool, float by, bool show, bool hide);
};
