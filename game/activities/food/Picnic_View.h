// The picnic, first half of level 11: a storm blows 45 leaves over the meadow; the player blows
// them off both edges with a leaf blower, lays a carpet and picks its design on a bottom panel,
// carries ten fruits from a plate into a basket and sets out four toys a tray brings one by one;
// then the four puppies walk in and the scene hands over to the food-grab duel (it never ends the
// level itself).
//
// Departures from the usual activity shape, all through the kit's configuration and hooks: the
// hints are a pointer skeleton of the scene's own (`Hint_Skeleton`; the tutorial hand is only
// hidden), the carried blower has children (fan, top, air stream), the praise has its own delay
// and cooldown rule, and the end replaces the scene instead of opening the level-complete popup.
#pragma once

#include <array>

#include "game/activities/common/Level_View.h"
#include "game/activities/food/Picnic_View_Shared.h"

namespace snug {
class ParticleSystem;
class SkeletonNode;
}  // namespace snug

class Picnic_View : public Level_View {
public:
    enum Step : int {
        Step_Start = -1,
        Step_Blower = 0,  // blow the 45 leaves off the edges
        Step_Carpet = 1,  // lay the carpet on its circle
        Step_Design = 2,  // pick a design, then Done
        Step_Fruits = 3,  // ten fruits into the basket
        Step_Toys = 4,    // four toys onto their places
        Step_End = 5,     // the puppies walk in; the duel follows
    };

    static constexpr int kLeaves = 45;
    static constexpr int kFruits = 10;
    static constexpr int kToys = 4;
    // Leaves cleared when the blower turns to face left.
    static constexpr int kTurnCount = 29;
    // Leaves at or right of this x are pushed right; the others left.
    static constexpr float kLeafSplitX = 230;
    static constexpr float kRightEdgeX = 560;  // at or past it a hit leaf is cleared to the right
    static constexpr float kLeftEdgeX = 80;    // at or before it, to the left
    // The toys' scales on their places on the ground.
    static constexpr float kToyScale[kToys + 1] = {0, 0.5f, 0.4f, 0.4f, 0.4f};
    // The carpet's drop circle.
    static constexpr float kCarpetRadius = 25;
    static const snug::Vec2 kCarpetCircle;
    static const snug::Vec2 kTrayHome;
    // Where the puppies stand once they have walked in.
    static const std::array<snug::Vec2, 5> kWalkInEnd;

    static snug::Scene* createScene();
    Picnic_View();

    // ---- The scene's operations ---------------------------------------------------------------
    void Enter_Effect() override;
    void Tool_Indication() override;
    void Tap_Indication() override;
    void View_Done() override;
    // The small burst at `at` after `delay`, then praise unless the 2 s cooldown runs (no praise
    // for a single fruit: only the tenth).
    void Tool_Done_Particle(float delay, snug::Vec2 at);
    void Hide_Slot(snug::SkeletonNode* puppy);
    void Charcter_Random_Animation(snug::SkeletonNode* puppy);
    void Carpet_Panel_Create();
    void Carpet_Panel_Enter();
    void Blower_Action();
    void Carpet_Action();
    void Carpet_Thumb_Click();
    void Palte_Object_To_Basket();
    void Tray_Toy_To_Floor();
    void Tray_In_Out_Call();

    bool onTouchesBegan(snug::Touch* touch, snug::Event* event) override;

    // Whether the carried blower faces left (its x scale is then negative).
    bool Blower_Faces_Left() const { return blowerLeft_; }

    // ---- Nodes --------------------------------------------------------------------------------
    Idle_Entries Idle_Entry{};
    snug::Sprite* Sky = nullptr;
    snug::Sprite* Top_Bg = nullptr;
    snug::Sprite* Green_Tree = nullptr;
    snug::Sprite* Yellow_Tree = nullptr;
    snug::Sprite* Grass = nullptr;
    std::array<snug::Sprite*, 4> Cloud{};
    std::array<snug::Sprite*, kLeaves + 1> Leaf{};
    snug::Sprite* Carpet = nullptr;
    std::array<snug::Sprite*, kToys + 1> Toy{};
    snug::Sprite* Tray = nullptr;
    snug::Sprite* Tray_Tool = nullptr;
    snug::Sprite* Tray_Toy = nullptr;
    snug::Sprite* Plate = nullptr;
    snug::Sprite* Plate_Front = nullptr;
    std::array<snug::Sprite*, kFruits + 1> Plate_Fruit{};
    snug::Sprite* Basket = nullptr;
    snug::Sprite* Basket_Up = nullptr;
    snug::Sprite* Basket_Handle = nullptr;
    std::array<snug::Sprite*, kFruits + 1> Basket_Fruit{};
    snug::Sprite* Carpet_Panel = nullptr;
    std::array<snug::Sprite*, 5> Carpet_Icon{};
    snug::Sprite* Done_Button = nullptr;
    snug::Sprite* Blower_Fan = nullptr;
    snug::Sprite* Blower_Top = nullptr;
    snug::ParticleSystem* Blower_Particle = nullptr;
    std::array<snug::SkeletonNode*, 5> Puppy{};
    snug::SkeletonNode* Hint_Skeleton = nullptr;

    // ---- State --------------------------------------------------------------------------------
    snug::Vec2 Panel_Touch, Plate_Touch, Tray_Touch;  // the last touch in those nodes' spaces
    int Toy_Index = 0;
    int Fruit_Count = 0;
    int Leaf_Count = 0;
    int Held_Fruit = 0;

protected:
    void Build_Nodes() override;
    void Build_After_Carry() override;
    std::vector<std::string> Scene_Sounds() const override;
    std::vector<std::string> Scene_Images() const override;
    void Step_Script(int old) override;
    Step_Tool Current_Tool() override;
    void Touch_Began_Tests() override;
    void After_Pick() override;
    std::vector<snug::Node*> Gate_Nodes() const override;

private:
    // Tool rows' hooks.
    bool Tray_Tool_Idle() const;
    void Blower_Picked();
    void Carpet_Picked();
    void Blower_Fly_Back();
    void Carpet_Fly_Back();
    void Toy_Fly_Back();
    snug::Sprite* Held_Fruit_Sprite();

    void Build_Scenery();
    void Build_Tray_Plate_Basket();
    void Build_Puppies();
    void Build_Hint();
    void Hide_Hints();
    void Show_Hint(snug::Vec2 at, const char* animation);
    // The blower turns so that it can still push what lies: facing left with nothing left of the
    // split it turns right, facing right with nothing right of it it turns left.
    void Keep_Blower_Useful();
    void Face_Blower(bool left);
    bool Leaf_Lies_Where(bool rightOfSplit) const;
    void Clear_Leaf(snug::Sprite* leaf, float dx);
    void Walk_In();
    void Hand_Over();
    // A target's tint that pulses until it is laid (the carpet's and the toys' places).
    static snug::FiniteTimeAction* Endless_Tint();
    // Scale to `first`, then to `second`, each in `seconds`, for ever.
    static snug::FiniteTimeAction* Endless_Pulse(float seconds, float first, float second);

    bool blowerLeft_ = false;
};
