// Home making, level 2: the player tidies the yard in front of the puppy's home (eight bits of
// trash into the dustbin, twelve leaves raked into a pile, the pile swept into a pan and emptied
// into the bin, three dirt patches mopped while the bar fills), furnishes the home with 22 parts
// offered one at a time on side panels (the puppy walks in after the nineteenth), waters the
// flowers, and pours food and then water into the bowl; the puppy eats and drinks and the level
// ends through the panel.
//
// The steps are named in Home_Making::Step. Home_Making.cpp holds the set-up, the step driver and
// the hints; Home_Making_Steps.cpp the use tests of every step.
#pragma once

#include <string>

#include "game/activities/common/Level_View.h"

namespace snug {
class ParticleSystem;
}  // namespace snug

class Home_Making : public Level_View {
public:
    // Step_CNT values.
    enum Step : int {
        Step_Start = -1,
        Step_Trash = 0,      // eight pieces into the dustbin
        Step_Rake = 1,       // twelve leaves into a pile
        Step_Pan = 2,        // the pile into the pan
        Step_Empty_Pan = 3,  // the full pan into the dustbin
        Step_Mop = 4,        // three patches, with the bar
        Step_Furnish = 5,    // 22 parts
        Step_Water = 6,      // the flowers, with the bar
        Step_Food = 7,
        Step_Drink = 8,
        Step_End = 9,
    };
    static constexpr int Part_Count = 22;
    static constexpr int Puppy_Part = 20;  // offered once 19 parts are placed: the puppy walks in

    static snug::Scene* createScene();
    // A new layer, or null when its set-up fails.
    static Home_Making* create();
    Home_Making();
    bool init() override;

    void Enter_Effect() override;
    void Tool_Indication() override;
    void Tap_Indication() override;
    void Reset_Began() override;
    // Hides every optional slot of the puppy.
    void Enter_All_Slot_Maintain();

    void Cloud1_Run();
    void Cloud2_Run();
    void Cloud3_Run();

    // ---- Use tests ----------------------------------------------------------------------------
    void Dustbin_Action();
    void LeafTool_Action();
    void Leaf_Collected();
    void Leaf_Put();
    void Leaf_Put_Dustbin();
    void Mob_Action();
    void Tool_Action();
    void Home_Set_Action();
    void Flower_Jug_Action();
    void FoodTool_Action();
    void FoodWater_Action();
    void Food_Eating();

    // ---- State --------------------------------------------------------------------------------
    int Trash_Index = 0;
    int Trash_Count = 0;
    int Selected_Part = 0;
    int Placed_Count = 0;
    int Current_Part = 1;
    int Cloud_First_Run[4] = {};

    // ---- Nodes (1-based arrays leave element 0 empty) -----------------------------------------
    snug::Sprite* Background = nullptr;
    snug::Sprite* Cloud[4] = {};
    snug::Sprite* Tree = nullptr;
    snug::Sprite* Floor_Dirt[4] = {};
    snug::Sprite* Small_Trash[9] = {};
    snug::Sprite* Leaf[13] = {};
    snug::Sprite* Trash_Back = nullptr;
    snug::Sprite* Bin_Trash[9] = {};
    snug::Sprite* Trash_Front = nullptr;
    snug::Sprite* Mob_Tool = nullptr;
    snug::Sprite* Leaf_Tool = nullptr;
    snug::Sprite* Leaf_Pan = nullptr;
    snug::Sprite* Hand_Panel_Left = nullptr;
    snug::Sprite* Hand_Panel_Right = nullptr;
    snug::Sprite* Part_Thumb[Part_Count + 1] = {};
    snug::Sprite* Set_Part[Part_Count + 1] = {};
    snug::Sprite* Food_Piece[9] = {};
    snug::Sprite* Flower_Target = nullptr;
    snug::Sprite* Bowl_Up = nullptr;
    snug::Sprite* Flower_Jug = nullptr;
    snug::Sprite* Food_Tool = nullptr;
    snug::Sprite* Bowl_Water = nullptr;
    snug::Sprite* Food_Water = nullptr;
    snug::ParticleSystem* Mob_Dust = nullptr;
    snug::ParticleSystem* Jug_Water = nullptr;

    // The rake and the mop restart their sound at most every 0.25 s, the jug every 2 s.
    static constexpr float Rake_Sound_Cooldown = 0.25f;
    static constexpr float Jug_Sound_Cooldown = 2.0f;
    // The bar's share of one accepted mop or jug move: 51 moves fill it.
    static constexpr double Bar_Step = 1.9607843137;
    static constexpr float Bar_Full = 99.99f;

    static constexpr const char* Key_Food_Eating = "Food_Eating";

    // The fixed drop rectangles (layer space) and the furnishing's mid-point box.
    static const snug::Rect Trash_Mouth;
    static const snug::Rect Pan_Mouth;
    static const snug::Rect Bowl_Rect;
    static constexpr float Part_Box = 60;
    // The working boxes of the tools, from the carried box.
    snug::Rect Rake_Box() const;   // 50 x 100 at its lower-left corner (rake and pan)
    snug::Rect Mop_Box() const;    // 100 x 50, 25 right of and above that corner (mop and jug)
    // Whether the 60 x 60 boxes centred on the two boxes' mid-points meet.
    static bool Mid_Points_Meet(const snug::Rect& a, const snug::Rect& b);

    // Where the panels and the thumbs wait and rest (gapW included).
    static snug::Vec2 Panel_Start(int side);
    static snug::Vec2 Thumb_Start(int side);

protected:
    void Build_Nodes() override;
    void Build_After_Carry() override;
    std::vector<std::string> Scene_Sounds() const override;
    std::vector<std::string> Scene_Images() const override;
    void Step_Script(int old) override;
    void Touch_Began_Tests() override;
    Step_Tool Current_Tool() override;
    Tool_Change Step_Tool_Change() const override;
    void Change_Tools(snug::Sprite* done, snug::Sprite* next, const Tool_Change& change) override;

private:
    static std::span<const Tool_Row<Home_Making>> Tool_Table();
    snug::Sprite* Picked_Trash();
    snug::Sprite* Offered_Thumb();
    void Wobble();
    void Start_Mop();
    void Stop_Dust();
    void Stop_Jug_Water();
    void Show_Bowl();
    void Hide_Unplaced_Parts();
    // The tool sound: restarted only when Background runs no delay, which then starts.
    void Tool_Sound(const char* file, float cooldown);
    // A miss: the tool flies back and its arrow returns after `rearm` seconds.
    void Fly_Back(float rearm);
    // The bar is full: input off, the tool flies back, the next step after 0.21 s.
    void End_Bar_Step(bool praise);
    void Offer_Next_Part();
    void Puppy_Walk_In(snug::Sprite* thumb);
    void Build_Puppy();
    void Arrow(snug::Vec2 at, float rotation, bool sway);
};
