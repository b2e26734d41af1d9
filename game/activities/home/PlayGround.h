// The yard, level 10: the player mows four patches of long grass while the bar fills, blows thirty
// leaves and clumps off the lawn, taps the broken fence to mend it in the fence sub-game, drags
// the four fountain parts onto the fountain one at a time, and taps the fountain to join its pipes
// in the pipe sub-game; the fountain then runs and the level ends through the panel.
//
// The steps are named in PlayGround::Step. PlayGround.cpp holds the set-up, the step driver, the
// taps that open the two sub-games and the hints; PlayGround_Tools.cpp the use tests.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "game/activities/common/Level_View.h"

namespace snug {
class ParticleSystem;
}  // namespace snug

class PlayGround : public Level_View {
public:
    // Step_CNT values.
    enum Step : int {
        Step_Start = -1,
        Step_Mow = 0,       // four patches, with the bar
        Step_Blow = 1,      // thirty leaves
        Step_Fence = 2,     // tap the fence: the fence sub-game
        Step_Part_1 = 3,    // the bottom bowl
        Step_Part_2 = 4,    // the middle column
        Step_Part_3 = 5,    // the top bowl
        Step_Part_4 = 6,    // the nozzle
        Step_Fountain = 7,  // tap the fountain: the pipe sub-game, then the water
        Step_End = 8,
    };
    static constexpr int Patch_Count = 4;
    static constexpr int Leaf_Count = 30;
    static constexpr int Part_Count = 4;
    // One cut: the patch loses this much opacity and the bar gains this share.
    static constexpr int Cut_Opacity = 15;
    static constexpr double Cut_Percent = 1.47;
    static constexpr float Bar_Done = 99.0f;
    // The fountain parts count as placed within this box around the two mid-points.
    static constexpr float Part_Box = 60;

    static snug::Scene* createScene() { return Create_Level_Scene<PlayGround>(); }
    PlayGround();

    void Enter_Effect() override;
    void Tool_Indication() override;
    void Tap_Indication() override;
    void Tool_End() override;
    void Reset_Began() override;

    void Cloud1_Run();
    void Cloud2_Run();
    void Cloud3_Run();

    // ---- Use tests ----------------------------------------------------------------------------
    void Mob_Action();
    void Blower_Action();
    void Leaf_Collected();
    void Home_1Set_Action();
    void Home_2Set_Action();
    void Home_3Set_Action();
    void Home_4Set_Action();
    // The fountain runs: the six water sprites loop their frames, the nozzle's column turns wet.
    void Water_On();

    // The working boxes (layer space), from the carried box.
    snug::Rect Mowing_Box() const;   // 100 x 50, 25 right of and above its lower-left corner
    snug::Rect Blowing_Box() const;  // the 45 x 7 strip left of its top
    // The drop-tested target of step 3 to 6 and the second sprite of its pair (null elsewhere).
    snug::Sprite* Pair_Target(int step) const;
    snug::Sprite* Pair_Second(int step) const;

    // ---- State --------------------------------------------------------------------------------
    int Picked_Part = 0;
    int Cloud_First_Run[4] = {};

    // ---- Nodes (1-based arrays leave element 0 empty) -----------------------------------------
    snug::Sprite* Background = nullptr;
    snug::Sprite* Fence_Tap_Area = nullptr;
    snug::Sprite* Part_Panel = nullptr;
    snug::Sprite* Cloud[4] = {};
    snug::Sprite* Mower = nullptr;
    snug::Sprite* Grass_Patch[Patch_Count + 1] = {};
    snug::Sprite* Leaf[Leaf_Count + 1] = {};
    snug::Sprite* Fence_Board[3] = {};
    snug::Sprite* Blower = nullptr;
    snug::Sprite* Carry_Fan = nullptr;
    snug::Sprite* Carry_Fan_Cover = nullptr;
    snug::Sprite* Bottom_Back = nullptr;
    snug::Sprite* Bottom_Up = nullptr;
    snug::Sprite* Fountain_Shadow = nullptr;
    snug::Sprite* Bottom_Up_Water = nullptr;
    snug::Sprite* Bottom_Water_Effect = nullptr;
    snug::Sprite* Bottom_Water_Run = nullptr;
    snug::Sprite* Middle_1 = nullptr;
    snug::Sprite* Middle_2 = nullptr;
    snug::Sprite* Top_Back = nullptr;
    snug::Sprite* Top_Up = nullptr;
    snug::Sprite* Top_Up_Water = nullptr;
    snug::Sprite* Top_Water_Run = nullptr;
    snug::Sprite* Middle_3 = nullptr;
    snug::Sprite* Middle_4 = nullptr;
    snug::Sprite* Top_Nozzle = nullptr;
    snug::Sprite* Top_Water_Effect = nullptr;
    snug::Sprite* Fountain_Part[Part_Count + 1] = {};
    snug::ParticleSystem* Mower_Particle = nullptr;
    snug::ParticleSystem* Blower_Particle = nullptr;

    static constexpr const char* Key_Tool_End = "Tool_End";

protected:
    void Build_Nodes() override;
    void Build_After_Carry() override;
    std::vector<std::string> Scene_Sounds() const override;
    std::vector<std::string> Scene_Images() const override;
    void Step_Script(int old) override;
    void Touch_Began_Tests() override;
    Step_Tool Current_Tool() override { return Row_For_Step(Tool_Table()); }

private:
    static std::span<const Tool_Row<PlayGround>> Tool_Table();
    void Build_Lawn();
    void Build_Tools();
    void Build_Fountain();
    snug::Sprite* Picked_Fountain_Part();
    void Start_Mower();
    void Start_Blower();
    void Stop_Fans();
    void Unhint_Pair();
    // The looped tool sound and the tool's particle start together when the particle is idle.
    void Start_Tool_Loop(snug::ParticleSystem* particle, const char* sound);
    // The drop test of steps 3 to 6 for the carried part.
    void Fountain_Drop();
    void Fence_Tap();
    void Fountain_Tap();
    // sequence(delay 0.1, push the sub-game with a 0.5 s fade, delay 0.5, then): the yard's own
    // clock runs the chain, so `then` comes as the sub-game shows.
    void Open_Sub_Game(snug::Scene* (*create)(), std::function<void()> then);
};
