// The bedtime, level 8: the player tidies the puppy's bedroom and puts it to bed. Eight pieces of
// trash go into a bin, a rake sweeps four heaps together, a dustpan scoops them and is emptied
// into the bin, a mop wipes three puddles, a freshener sprays a smell away, five pieces of
// furniture are dragged onto their places and a sheet is laid on the bed. Then the puppy walks in
// and jumps into bed at a tap, four mosquitoes are tapped away, three taps fold the blanket, and
// the radio goes on and the lamp off.
#pragma once

#include "game/activities/common/Level_View.h"

namespace snug {
class ParticleSystem;
}  // namespace snug

class Sleeping_View : public Level_View {
public:
    // Step_CNT values, as the script numbers them.
    enum Step : int {
        Step_Start = -1,
        Step_Trash = 0,       // eight pieces into the bin
        Step_Rake = 1,        // four heaps onto the pile
        Step_Pan = 2,         // scoop the pile
        Step_Empty_Pan = 3,   // empty the pan into the bin
        Step_Mop = 4,
        Step_Freshener = 5,
        Step_Furniture = 6,   // five pieces onto their places
        Step_Sheet = 7,
        Step_Bed_Tap = 8,     // the puppy jumps into bed
        Step_Mosquitoes = 9,
        Step_Fold_1 = 10,     // three blanket taps, each advancing the step itself
        Step_Fold_2 = 11,
        Step_Fold_3 = 12,
        Step_Radio = 13,
        Step_Lamp = 14,
        Step_Done = 15,
    };

    static snug::Scene* createScene();
    static Sleeping_View* create();
    Sleeping_View();

    void Tool_Indication() override;
    void Tap_Indication() override;
    void Tool_End() override;
    void Reset_Began() override;

    // ---- Tools --------------------------------------------------------------------------------
    void Dustbin_Action();
    void LeafTool_Action();
    void Leaf_Collected();
    void Leaf_Put();
    void Leaf_Put_Dustbin();
    void Mob_Action();
    void Freshner_Action();
    void SetObject_Action();
    void BedSet_Action();
    void MosquitoFlying();
    void MosqutiAnim();

    // ---- State --------------------------------------------------------------------------------
    int Trash_Index = 0;
    int Trash_CNT = 0;
    int Part_Index = 0;
    int Part_CNT = 0;
    int Mosquito_CNT = 0;

    // ---- Nodes (1-based arrays leave element 0 empty) -----------------------------------------
    snug::Sprite* BG_Sprite = nullptr;
    snug::Sprite* Night_Overlay = nullptr;
    snug::Sprite* Dog_Frame = nullptr;
    snug::Sprite* Radio_Sprite = nullptr;
    snug::Sprite* Lamp_Sprite_1 = nullptr;
    snug::Sprite* Lamp_Sprite_2 = nullptr;
    snug::Sprite* Lamp_Sprite_3 = nullptr;
    snug::Sprite* Bed_Back = nullptr;
    snug::Sprite* Bed_Sheet = nullptr;
    snug::Sprite* Bed_Front = nullptr;
    snug::Sprite* Water_Stain[4] = {};
    snug::Sprite* Thumb_Part[6] = {};
    snug::Sprite* Set_Part[6] = {};
    snug::Sprite* Poo_Sprite[5] = {};
    snug::Sprite* Floor_Trash[9] = {};
    snug::Sprite* Bin_Back = nullptr;
    snug::Sprite* Bin_Trash[9] = {};
    snug::Sprite* Bin_Front = nullptr;
    snug::Sprite* Mop_Tool = nullptr;
    snug::Sprite* Leaf_Tool = nullptr;
    snug::Sprite* Leaf_Pan = nullptr;
    snug::Sprite* Fresh_Bg = nullptr;
    snug::Sprite* Freshener_Tool = nullptr;
    snug::Sprite* Sheet_Tool = nullptr;
    snug::Sprite* Mosquito_Sprite[5] = {};
    snug::Sprite* Tap_Area = nullptr;
    snug::ParticleSystem* Bucket_Particle = nullptr;
    snug::ParticleSystem* Spray_Particle = nullptr;
    snug::ParticleSystem* Music_Particle = nullptr;
    snug::ParticleSystem* Fragrance_Particle = nullptr;

    // Where Tap_Area waits while nothing is to be tapped.
    static constexpr float Far_Away = 100000000.0f;

protected:
    void Build_Nodes() override;
    void Build_After_Carry() override;
    std::vector<std::string> Scene_Sounds() const override;
    std::vector<std::string> Scene_Images() const override;
    void Step_Script(int old) override;
    void Touch_Began_Tests() override;
    Step_Tool Current_Tool() override;
    Tool_Change Step_Tool_Change() const override;

private:
    static std::span<const Tool_Row<Sleeping_View>> Tool_Table();
    snug::Sprite* Picked_Trash();
    snug::Sprite* Picked_Part();
    void Start_Wobble();
    void Build_Puppy();
    void Build_Room_Items();
    void Build_Bin();
    void Build_Tools();
    void Point(snug::Vec2 at, float rotation, bool sway);
    void Pulse_Tint(snug::Sprite* place);
    void Cool_Down_Sound(const char* file, float seconds);
    void Put_Carry_Away();
    snug::Rect Rake_End() const;
    void Put_Carry_Away_At_Once();
    // One-tap actions of the later steps.
    void Bed_Tap();
    void Catch_Mosquito(snug::Sprite* mosquito);
    void Blanket_Tap();
    void Radio_Tap();
    void Lamp_Tap();
};
