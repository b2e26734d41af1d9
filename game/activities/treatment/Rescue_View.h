// The rescue, level 1: a bucket covers the puppy's head and trash lies around it; the player taps
// the bucket away, throws seven pieces of trash into a bin, sprays the room, washes the dirt off,
// creams and wipes three wounds, bandages four hurt places, waits for a clock and takes the
// bandages off, clips, files and trims the nails of two paws in a paw popup, catches two bugs in an
// ear popup and gives ear drops, wipes the nose, takes the temperature, feeds the puppy, gives it
// water and cuts a tuft of hair off its tail.
//
// Steps (Step_CNT while the player acts): 0 bucket, 1 trash, 3 freshener, 4 sponge, 5 cream,
// 6 cotton, 7 bandages, (clock) 31 bandage removal, 9 first paw, 10 clipper, 11 file, 12 skin
// cutter, 15 second paw (back to 9..12), 16 ear, 17 tweezers, 19 ear drop, 22 tissue,
// 23 thermometer, 24 food, 26 water, 28 scissors. The others pass by themselves.
#pragma once

#include "game/activities/treatment/Level_View.h"

namespace snug {
class Label;
class ParticleSystem;
}  // namespace snug

class Rescue_View : public Level_View {
public:
    // A new scene holding a new rescue layer.
    static snug::Scene* createScene();
    Rescue_View();

    // Hides the puppy's optional slots: the long nails stay, the trimmed ones and both ears go.
    void Enter_All_Slot_Maintain();

    void Tool_Entry_Exit() override;
    void Tool_Indication() override;
    void Tap_Indication() override;
    void Tool_End() override;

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
    // Waiting clock
    snug::Sprite* Clock_Black = nullptr;
    snug::Sprite* Clock_Watch = nullptr;
    snug::Sprite* Clock_Hand1 = nullptr;
    snug::Sprite* Clock_Hand2 = nullptr;
    snug::Sprite* Clock_Middle = nullptr;

    static constexpr const char* Key_Food_Eat = "Food_Eat_Action";
    static constexpr const char* Key_Water_Drink = "WaterDrink_Action";
    static constexpr const char* Key_Open_Clock = "Open_ClockPopup";
    static constexpr const char* Key_Close_Clock = "Close_ClockPopup";

protected:
    void Build_Nodes() override;
    void Build_After_Carry() override;
    std::vector<std::string> Scene_Sounds() const override;
    void Touch_Began_Tests() override;
    void Use_Test() override;
    void Release_Test() override;
    snug::Vec2 Carry_Offset() const override;
    void After_Pick() override;
    float Pick_Hint_Delay() const override;
    snug::Sprite* Step_Tool() override;
    bool Before_Fly_Back() override;

private:
    void Build_Puppy();
    void Build_Marks();
    void Build_Trash_And_Bin();
    void Build_Bowls();
    void Build_Tools();
    bool Bucket_Test();
    bool Trash_Test();
    bool Tool_Test();
    void Bandage_Removal_Test();
    void Prepare_Second_Paw();
    void Show_Ears_And_Marks();
    void Put_Puppy_Back();
    void Slide_In(snug::Sprite* tool, float delay);
    void Slide_Out(snug::Sprite* tool, float delay);
    void Panel_In(float delay);
    void Panel_Out(float delay);
    void Arrow_At(snug::Vec2 at);
    void Set_Slot_Alpha(const char* slot, float alpha);
    // The popup rectangle of a node inside a popup: its layer position as the centre of a
    // rectangle of its unscaled content size.
    snug::Rect Popup_Rect(const snug::Node* node) const;
    // The carried box and the 70-unit working strip along its bottom.
    snug::Rect Carried_Box() const;
    snug::Rect Working_Strip() const;
    // Adds `by` to the bar in `seconds`.
    void Bar_Add(double by, float seconds);
    bool Bar_Busy() const;
    float Bar_Percent() const;
};
