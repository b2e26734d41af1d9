// The sandwich, pushed by the feeding hub: the player drags four fillings from four side plates
// onto the sandwich plate, squeezes the sauce bottle over it twice and finishes with the top slice;
// the scene then pops itself and the hub goes on with the made sandwich.
//
// Drops are tested on release; the carried items keep scale 1. Two drops rewrite the counter
// before the step driver advances it, so the script plays the counter values 1, 2, 3, 4, 6, 7
// and then 5 (the top slice, drawn over the sauce).
#pragma once

#include "game/activities/common/Level_View.h"

class SandwichMaking_View : public Level_View {
public:
    enum Step : int {
        Step_Start = 0,
        Step_Filling_1 = 1,
        Step_Filling_2 = 2,
        Step_Filling_3 = 3,
        Step_Filling_4 = 4,   // also the value the second squeeze sets, so that the bottle leaves
        Step_Top_Slice = 5,
        Step_Squeeze_1 = 6,
        Step_Squeeze_2 = 7,   // also the value the top slice sets, so that the end follows
        Step_Done = 8,
    };
    // The bottle's tag: may be picked, the second squeeze done, the top slice may be picked.
    static constexpr int Bottle_Free = -1;
    static constexpr int Bottle_Squeezed = 1;
    static constexpr int Bottle_Gone = 2;

    static snug::Scene* createScene();
    SandwichMaking_View();

    void Tool_Indication() override;
    // Only ever cancelled: it hides the hints.
    void Tap_Indication() override;
    void Reset_Began() override;
    void View_Done() override;

    // The release test and its effects.
    void Sandwich_Action();

    // Set by a squeeze, cleared by the step driver that follows it: between the bottle's fly-back
    // and that driver the bottle rests visible and untagged, and must not be picked again.
    bool Squeeze_Busy = false;

    // ---- Nodes (1-based arrays leave element 0 empty) -----------------------------------------
    snug::Sprite* Background = nullptr;
    snug::Sprite* Sandwich_Plate = nullptr;
    snug::Sprite* Sandwich_Layer[8] = {};  // 1-4 fillings, 5 the top slice, 6 and 7 the sauce
    snug::Sprite* Item_Plate[5] = {};
    snug::Sprite* Plate_Item[5] = {};
    snug::Sprite* Top_Slice = nullptr;
    snug::Sprite* Plate_Extra = nullptr;
    snug::Sprite* Sauce_Bottle = nullptr;

    static constexpr const char* Key_Tool_End = "Tool_End";

protected:
    void Build_Nodes() override;
    std::vector<std::string> Scene_Sounds() const override;
    std::vector<std::string> Scene_Images() const override;
    void Step_Script(int old) override;
    void Touch_Began_Tests() override;
    Step_Tool Current_Tool() override;

private:
    static std::span<const Tool_Row<SandwichMaking_View>> Tool_Table();
    // Where the carried item flies back to at the current counter, or null.
    snug::Sprite* Home_Node();
    // The blinking layer of the step stops and hides before a fly-back (a squeezed one stays).
    void Stop_Step_Layer();
    snug::Sprite* Step_Layer() const;
    void Pick(snug::Sprite* item, const std::string& image);
    void Squeeze(snug::Sprite* layer);
    void Praise_At_Plate();
};
