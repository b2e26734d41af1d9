// The rescue, level 1: a bucket covers the puppy's head and trash lies around it; the player taps
// the bucket away, throws seven pieces of trash into a bin, sprays the room, washes the dirt off,
// creams and wipes three wounds, bandages four hurt places, waits for a clock and takes the
// bandages off, clips, files and trims the nails of two paws in a paw popup, catches two bugs in an
// ear popup and gives ear drops, wipes the nose, takes the temperature, feeds the puppy, gives it
// water and cuts a tuft of hair off its tail.
//
// The steps are named in Rescue_View::Step; the player acts at the tool and tap steps, the others
// pass by themselves. The second paw goes back to the first paw's steps (9 to 12).
#pragma once

#include "game/activities/common/Level_View.h"
#include "game/activities/common/Waiting_Clock.h"

namespace snug {
class Label;
class ParticleSystem;
}  // namespace snug

class Rescue_View : public Level_View {
public:
    // The thermometer's reading.
    static constexpr Label_Face kTemperatureFace{"digital-7 (italic).ttf", 30, true};
    // Step_CNT values, as the script numbers them.
    enum Step : int {
        Step_Start = -1,
        Step_Bucket = 0,         // tap the bucket away
        Step_Trash = 1,          // seven pieces into the bin
        Step_Bin_Leaves = 2,
        Step_Freshener = 3,
        Step_Sponge = 4,
        Step_Cream = 5,
        Step_Cotton = 6,
        Step_Bandages = 7,       // then the clock, then Step_Bandage_Removal
        Step_Bandages_Off = 8,
        Step_Paw = 9,            // tap a paw to open its popup
        Step_Clipper = 10,
        Step_File = 11,
        Step_Skin_Cutter = 12,
        Step_Paw_Tools_Leave = 13,
        Step_Paw_Closed = 14,
        Step_Second_Paw = 15,    // tap the other paw (back to Step_Paw)
        Step_Ear = 16,           // tap the ear to open its popup
        Step_Tweezers = 17,
        Step_Bugs_Out = 18,
        Step_Ear_Drop = 19,
        Step_Ear_Drop_Given = 20,
        Step_Ear_Closed = 21,
        Step_Tissue = 22,
        Step_Thermometer = 23,
        Step_Food = 24,
        Step_Eating = 25,
        Step_Water = 26,
        Step_Drinking = 27,
        Step_Scissors = 28,
        Step_End = 29,
        Step_Complete = 30,
        Step_Bandage_Removal = 31,
    };

    // A new scene holding a new rescue layer.
    static snug::Scene* createScene();
    Rescue_View();

    // Hides the puppy's optional slots: the long nails stay, the trimmed ones and both ears go.
    void Enter_All_Slot_Maintain();

    void Tool_Indication() override;
    void Tap_Indication() override;

    // The puppy's reactions; all three leave it in "Happy_Static", the last two with a dog sound.
    void Play_Sad_Animation();
    void Play_Happy_Animation();
    void Play_Normal_Animation();

    // ---- Tools: use tests on a move, release tests on a release --------------------------------
    void Dustbin_Action();
    void RoomFreshner_Action();
    void Sponge_Action();
    void Cream_Action();
    void Cotton_Action();
    void Bandage_Action();
    void NailCut_Action();
    void NailTrim_Action();
    void CutSkin_Action();
    void Bug_Action();
    void EarDrop_Action();
    void Tissue_Action();
    void Thrmometer_Action();
    void Food_Action();
    void Food_Eat_Action();
    void WatreJug_Action();
    void WaterDrink_Action();
    void Scissor_Action();

    // ---- Popups -------------------------------------------------------------------------------
    void Create_NailPopup();
    void Open_NailPopup();
    void Close_NailPopup();
    void Create_EarPopup();
    void Open_EarPopup();
    void Close_EarPopup();
    void Create_ClockPopup();
    void Open_ClockPopup();
    void Close_ClockPopup();

    // ---- State --------------------------------------------------------------------------------
    int Trash_Index = 0;
    int Trash_CNT = 0;
    int Bandage_CNT = 0;
    int Paw1_State = -1;
    int Paw2_State = -1;
    int Ear_State = -1;
    int Bug_Held = 0;
    int Bug_CNT = 0;
    int Cream_CNT = 0;
    int Temp_Value = 94;

    // ---- Nodes (1-based arrays leave element 0 empty) -----------------------------------------
    snug::Sprite* BG_Sprite = nullptr;
    snug::Sprite* Tail_Hair = nullptr;
    snug::Sprite* Wound_Sprite[4] = {};
    snug::Sprite* Cream_Drop[4] = {};
    snug::Sprite* Nose_Drip = nullptr;
    snug::Sprite* Injury_Sprite[5] = {};
    snug::Sprite* Bandage_Sprite[5] = {};
    snug::Sprite* Dirt_Patch = nullptr;
    snug::Sprite* Bucket_Sprite = nullptr;
    snug::Sprite* Trash_Sprite[8] = {};
    snug::Sprite* Bin_Back = nullptr;
    snug::Sprite* Bin_Trash[8] = {};
    snug::Sprite* Bin_Front = nullptr;
    snug::Sprite* Food_Bowl = nullptr;
    snug::Sprite* Bowl_Food = nullptr;
    snug::Sprite* Water_Bowl = nullptr;
    snug::Sprite* Bowl_Water = nullptr;

    snug::Sprite* Freshener_Tool = nullptr;
    snug::Sprite* Sponge_Tool = nullptr;
    snug::Sprite* Cream_Tool = nullptr;
    snug::Sprite* Cotton_Tool = nullptr;
    snug::Sprite* Bandage_Tool = nullptr;
    snug::Sprite* Cutter_Tool = nullptr;
    snug::Sprite* File_Tool = nullptr;
    snug::Sprite* Skin_Tool = nullptr;
    snug::Sprite* Bug_Tool = nullptr;
    snug::Sprite* Ear_Drop_Tool = nullptr;
    snug::Sprite* Tissue_Tool = nullptr;
    snug::Sprite* Thermometer_Tool = nullptr;
    snug::Sprite* Food_Tool = nullptr;
    snug::Sprite* Jug_Tool = nullptr;
    snug::Sprite* Scissor_Tool = nullptr;
    snug::Sprite* Panel_Bug[3] = {};

    snug::Label* Temp_Label = nullptr;
    snug::ParticleSystem* Fragrance_Particle = nullptr;
    snug::ParticleSystem* Dust_Particle = nullptr;
    snug::ParticleSystem* Spray_Particle = nullptr;
    snug::ParticleSystem* Scissor_Particle = nullptr;
    snug::ParticleSystem* Food_Particle = nullptr;
    snug::Sprite* Jug_Water = nullptr;

    // Paw popup
    snug::Sprite* Nail_Popup = nullptr;
    snug::Sprite* Nail_Piece[4] = {};
    snug::Sprite* Popup_Nail[4] = {};
    snug::Sprite* Filed_Nail[4] = {};
    snug::Sprite* Popup_Skin[4] = {};
    snug::Sprite* Skin_Piece[4] = {};
    // Ear popup
    snug::Sprite* Ear_Popup = nullptr;
    snug::Sprite* Ear_Bug[3] = {};
    snug::Sprite* Ear_Drop_Sprite = nullptr;
    Waiting_Clock Clock;

    static constexpr const char* Key_Food_Eat = "Food_Eat_Action";
    static constexpr const char* Key_Water_Drink = "WaterDrink_Action";
    static constexpr const char* Key_Open_Clock = "Open_ClockPopup";
    static constexpr const char* Key_Close_Clock = "Close_ClockPopup";

protected:
    void Build_Nodes() override;
    void Build_After_Carry() override;
    std::vector<std::string> Scene_Sounds() const override;
    std::vector<std::string> Scene_Images() const override;
    void Step_Script(int old) override;
    void Touch_Began_Tests() override;
    Step_Tool Current_Tool() override;
    void After_Pick() override;

private:
    // One row per step with a tool.
    static std::span<const Tool_Row<Rescue_View>> Tool_Table();
    // Pick hooks of the table.
    void Start_Spray();
    void Stop_Spray();
    void Start_Sponge();
    void Stop_Dust();
    void Start_Cotton();
    void Start_File();
    void Open_Tissue();
    void Start_Tissue_Rub();
    void Zoom_On_Tail();
    bool Bandage_Left() const;
    bool Bug_In_Tweezers() const;
    snug::Sprite* Picked_Trash();

    void Build_Puppy();
    void Build_Marks();
    void Build_Trash_And_Bin();
    void Build_Bowls();
    void Build_Tools();
    bool Bucket_Test();
    bool Trash_Test();
    bool Popup_Tap_Test();
    void Bandage_Removal_Test();
    void Prepare_Second_Paw();
    void Show_Ears_And_Marks();
    void Put_Puppy_Back();
    void Slide_In(snug::Sprite* tool, float delay);
    void Slide_Out(snug::Sprite* tool, float delay);
    void Panel_In(float delay);
    void Panel_Out(float delay);
    void Set_Slot_Alpha(const char* slot, float alpha);
};
