// The bath, level 7: the chosen puppy stands in the bathroom; the player catches four crawling
// bugs with a net, brushes twelve dirt spots off, pours shampoo and rubs it into foam, showers the
// foam off, dries the puppy, cuts four long tufts, trims and combs the hair, puts a tattoo sticker
// on, sprays it and taps its paper away so that the tattoo stays.
//
// The tools come in on one plate (`Tool_Plate`) that carries the step's tool (`Plate_Tool`); the
// shower head comes down from the top instead. Steps are named in Puppy_Bath_View::Step.
#pragma once

#include "game/activities/common/Level_View.h"

namespace snug {
class ParticleSystem;
}  // namespace snug

class Puppy_Bath_View : public Level_View {
public:
    enum Step : int {
        Step_Start = 0,
        Step_Net = 1,
        Step_Brush = 2,
        Step_Shampoo = 3,
        Step_Shower = 4,
        Step_Dryer = 5,
        Step_Scissors = 6,
        Step_Trimmer = 7,
        Step_Comb = 8,
        Step_Sticker = 9,
        Step_Spray = 10,
        Step_Peel = 11,
        Step_Done = 12,
    };

    static snug::Scene* createScene();
    Puppy_Bath_View();

    void Tool_Indication() override;
    void Tap_Indication() override;
    void Tool_End() override;
    void Reset_Began() override;

    // The optional-slot reset without the five hair slots, which this scene fades itself.
    void Enter_All_Slot_Maintain();
    void Bug_Action();
    void No_Breathing_Animation();
    void Random_Animation();

    // ---- Use tests ----------------------------------------------------------------------------
    void Net_Action();
    void Brush_Action();
    void Shampoo_Action();
    void Shower_Action();
    void Dryer_Action();
    void Scissor_Action();
    void Trimmer_Action();
    void Comb_Action();
    void Sticker_Action();
    void Spray_Action();

    // Where the sticker goes and where the spray is carried to, by puppy.
    static snug::Vec2 Sticker_Place(int puppy);
    static snug::Vec2 Spray_Place(int puppy);

    // ---- State (1-based arrays leave element 0 empty) -----------------------------------------
    std::string Tool_Image[30];
    float Hair_Alpha[13] = {};
    float Foam_Alpha = 0;
    float Sticker_Alpha = 0;
    bool Shower_On = false;
    int Drop_CNT = 1;
    int Cut_CNT = 0;

    snug::Sprite* BG_Sprite = nullptr;
    snug::Sprite* Bath_Bg_Sprite = nullptr;
    snug::Sprite* Praise_Cooldown_Node = nullptr;
    snug::Sprite* Tool_Plate = nullptr;
    snug::Sprite* Plate_Tool = nullptr;
    snug::Sprite* Shower_Head = nullptr;
    snug::Sprite* Dirt_Sprite[13] = {};
    snug::Sprite* Drop_Sprite[13] = {};
    snug::Sprite* Bug_Sprite[5] = {};
    snug::Sprite* Bug_Ring[5] = {};
    snug::Sprite* Net_Back = nullptr;
    snug::Sprite* Net_Bug[5] = {};
    snug::Sprite* Hair_Zone[5] = {};
    snug::Sprite* Shampoo_Liquid = nullptr;
    snug::Sprite* Foam_Image = nullptr;
    snug::Sprite* Sticker_Sprite = nullptr;
    snug::ParticleSystem* Dust_Particle = nullptr;
    snug::ParticleSystem* Bubble_Particle = nullptr;
    snug::ParticleSystem* Shower_Particle = nullptr;
    snug::ParticleSystem* Dryer_Particle = nullptr;
    snug::ParticleSystem* Scissor_Particle = nullptr;
    snug::ParticleSystem* Trimmer_Particle = nullptr;
    snug::ParticleSystem* Comb_Particle = nullptr;
    snug::ParticleSystem* Spray_Particle = nullptr;

    // The hair slots cut at the scissors step, by tuft.
    static constexpr const char* kTuftSlots[5] = {nullptr, "Face_Hair", "Body_Hair", "L_Ear_Hair", "R_Ear_Hair"};
    static constexpr const char* Key_Tool_End = "Tool_End";
    static constexpr const char* Key_Random_Animation = "Random_Animation";
    static constexpr const char* Key_No_Breathing = "No_Breathing_Animation";

    bool onTouchesBegan(snug::Touch* touch, snug::Event* event) override;
    void onTouchesMoved(snug::Touch* touch, snug::Event* event) override;
    void onTouchesEnded(snug::Touch* touch, snug::Event* event) override;

protected:
    void Build_Nodes() override;
    void Build_After_Carry() override;
    std::vector<std::string> Scene_Sounds() const override;
    std::vector<std::string> Scene_Images() const override;
    void Step_Script(int old) override;
    void Touch_Began_Tests() override;
    Step_Tool Current_Tool() override;
    void Change_Tools(snug::Sprite* done, snug::Sprite* next, const Tool_Change& change) override;
    std::vector<snug::Node*> Gate_Nodes() const override;

private:
    static std::span<const Tool_Row<Puppy_Bath_View>> Tool_Table();
    void Build_Puppy_Marks();
    void Start_Drops();
    void Plate_Tool_Set_Up();
    void Plate_In();
    void Hold_Net();
    void Start_Dryer();
    void Start_Trimmer();
    void Pour_Release();
    void Pour();
    void Rub();
    void Shampoo_End_Test();
    void Shower_Done();
    void Overlay_After_Shower();
    void Last_Tap();
    bool Touch_In_Plate_Tool() const;
    bool Touch_On_Puppy_Node(const snug::Sprite* node) const;
    // Praise voice (at most once a second) and the small burst at p, layer space.
    void Praise(snug::Vec2 p);
    // Praise, Tool_End and the next step after 1 s.
    void Finish(snug::Vec2 p);
    void Rub_Sound(const char* file, float coolDown);
    void Set_Slot_Alpha(const char* slot, float alpha);
    static void Reset_Particle(snug::ParticleSystem* p);
    bool Bar_Full(float at) const { return Bar_Percent() >= at; }
    snug::Vec2 Began_Pos;  // the last touch point, for the shower head's drag
};
