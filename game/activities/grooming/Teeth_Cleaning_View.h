// The teeth care, level 4: the chosen puppy's face close up. The player taps the mouth open,
// sprays it, squeezes toothpaste onto a brush and brushes, scrapes off five black spots and five
// insect-dirt marks, catches six insects walking inside a magnifying glass and drops them on a
// plate, scrapes the tongue, cleans five dust marks off the teeth, gives an injection, swaps the
// dirty teeth for a clean set, sprays mouth freshener and wipes the splash off the screen.
//
// The face is a picture per puppy, not a skeleton. Every tool rides in on a plate from the left;
// the rub tests of seven steps are one table (Rub_Table) walked by one method (Rub_Test).
#pragma once

#include <span>

#include "game/activities/common/Level_View.h"

namespace snug {
class ParticleSystem;
}  // namespace snug

class Teeth_Cleaning_View : public Level_View {
public:
    // Step_CNT values, as the script numbers them.
    enum Step : int {
        Step_Start = -3,
        Step_Mouth = -2,     // tap the mouth open
        Step_Spray = -1,
        Step_Brush = 0,      // tap the tube, tap the paste, then brush
        Step_Spots = 1,
        Step_Insect_Dirt = 2,
        Step_Insects = 3,    // six insects from the glass onto the plate
        Step_Tongue = 4,
        Step_Dust = 5,
        Step_Injection = 6,
        Step_Teeth_Out = 7,
        Step_Teeth_In = 8,
        Step_Freshener = 9,
        Step_Towel = 10,
        Step_Done = 11,
    };

    static snug::Scene* createScene() { return Create_Level_Scene<Teeth_Cleaning_View>(); }
    Teeth_Cleaning_View();

    void Tool_Indication() override;
    void Tap_Indication() override;
    void Reset_Began() override;

    // ---- Tools (use tests) --------------------------------------------------------------------
    void Spray_Action();
    void Brush_Action();
    void BlackSpot_Removal_Action();
    void Insect_Removal_Action();
    void Dust_Removal_Action();
    void Towel_Action();
    void Tounge_Cleaner_Action();
    void Plucker_Action();
    void Plate_In_Out();
    void Insect_Action();
    void Injection_Action();
    void Teeth_Action();
    void MouthFreshner_Action();

    // ---- State --------------------------------------------------------------------------------
    bool Fly_Held = false;
    int Fly_Index = 0;  // 1..6 while an insect hangs in the plucker; 0: none yet
    int Fly_CNT = 0;
    snug::Vec2 Injection_Point{243.2f, 480.0f};

    // ---- Nodes (1-based arrays leave element 0 empty) -----------------------------------------
    snug::Sprite* BG_Sprite = nullptr;
    snug::Sprite* Face_Sprite = nullptr;
    snug::Sprite* Open_Mouth = nullptr;
    snug::Sprite* Water_In_Mouth = nullptr;
    snug::Sprite* White_Teeth = nullptr;
    snug::Sprite* Yellow_Teeth = nullptr;
    snug::Sprite* Mouth_Teeth = nullptr;
    snug::Sprite* Dirty_Teeth = nullptr;
    snug::Sprite* Dust_Teeth[6] = {};
    snug::Sprite* Black_Dust[6] = {};
    snug::Sprite* Insect_Dirt[6] = {};
    snug::Sprite* Tongue_Dirt = nullptr;
    snug::Sprite* Water_Splash = nullptr;

    snug::Sprite* Spray_Plate = nullptr;
    snug::Sprite* Tube_Plate = nullptr;
    snug::Sprite* Spot_Plate = nullptr;
    snug::Sprite* Insect_Plate = nullptr;
    snug::Sprite* Plucker_Plate = nullptr;
    snug::Sprite* Fly_Plate = nullptr;
    snug::Sprite* Tongue_Plate = nullptr;
    snug::Sprite* Cleaner_Plate = nullptr;
    snug::Sprite* Injection_Plate = nullptr;
    snug::Sprite* Teeth_Plate = nullptr;
    snug::Sprite* Freshner_Plate = nullptr;

    snug::Sprite* Spray_Tool = nullptr;
    snug::Sprite* Tube_Tool = nullptr;
    snug::Sprite* Spot_Tool = nullptr;
    snug::Sprite* Insect_Tool = nullptr;
    snug::Sprite* Plucker_Tool = nullptr;
    snug::Sprite* Tongue_Tool = nullptr;
    snug::Sprite* Cleaner_Tool = nullptr;
    snug::Sprite* Injection_Tool = nullptr;
    snug::Sprite* Plate_Teeth = nullptr;
    snug::Sprite* Freshner_Tool = nullptr;
    snug::Sprite* Plate_Fly[7] = {};

    snug::Sprite* Brush_Sprite = nullptr;
    snug::Sprite* Tube_Cream = nullptr;
    snug::Sprite* Tube_Frame = nullptr;
    snug::Sprite* Magnify_Glass = nullptr;
    snug::Sprite* Magnify_Back = nullptr;
    snug::Sprite* Glass_Fly[7] = {};
    snug::Sprite* Towel_Sprite = nullptr;
    snug::Sprite* Cleaner_Spin = nullptr;

    snug::ParticleSystem* Brush_Emitter = nullptr;
    snug::ParticleSystem* Spot_Emitter = nullptr;
    snug::ParticleSystem* Insect_Emitter = nullptr;
    snug::ParticleSystem* Freshner_Emitter = nullptr;
    snug::ParticleSystem* Spray_Emitter = nullptr;
    snug::ParticleSystem* Tongue_Emitter = nullptr;
    snug::ParticleSystem* Dust_Emitter = nullptr;
    snug::ParticleSystem* Towel_Emitter = nullptr;

    // The hit rectangles of the marks or insects on the last move (entries 0..5).
    snug::Rect Hit_Rect[34] = {};

    // The rectangle a mouth tap must land in (layer space, edges included).
    static constexpr float Mouth_Tap_Rect[4] = {215, 472, 241, 150};

    // One rub test's constants: the tool's working box, its target, sound, emitter, fades, bar.
    struct Rub_Row;

protected:
    void Build_Nodes() override;
    void Build_After_Carry() override;
    std::vector<std::string> Scene_Sounds() const override;
    void Step_Script(int old) override;
    Step_Tool Current_Tool() override;
    void Touch_Began_Tests() override;
    void Change_Tools(snug::Sprite* done, snug::Sprite* next, const Tool_Change& change) override;
    std::vector<snug::Node*> Gate_Nodes() const override;

    void onTouchesMoved(snug::Touch* touch, snug::Event* event) override;
    void onTouchesEnded(snug::Touch* touch, snug::Event* event) override;

private:
    static std::span<const Tool_Row<Teeth_Cleaning_View>> Tool_Table();
    static std::span<const Rub_Row> Rub_Table();
    // The rub test of the current step's row.
    void Rub_Test(const Rub_Row& row);
    void Rub_Step();
    bool Paste_On() const;
    bool Holding_Fly() const { return Fly_Held; }
    // The plucker catches on a move while empty and drops on a release while it holds an insect.
    void Plucker_Catch() {
        if (!Fly_Held) Plucker_Action();
    }
    void Plucker_Drop() {
        if (Fly_Held) Plucker_Action();
    }
    void Spray_Loop();
    void Shake(snug::Vec2 by);
    void Shake_Spot() { Shake({5, 0}); }
    void Shake_Insect() { Shake({0, 7}); }
    void Spin_Cleaner();
    void Stop_Cleaner();
    void Stop_Emitters();
    void Mouth_Tap();
    bool Tube_Tests();
    void Face_Blink();
    void Praise_And_Next(snug::Vec2 at, float seconds);
    // The first mark of `marks` not yet wiped, or null.
    snug::Sprite* First_Mark(snug::Sprite* const (&marks)[6]) const;
    snug::Sprite* Add_Plate(snug::Sprite*& tool, const char* image, snug::Vec2 at, bool shown);
};
