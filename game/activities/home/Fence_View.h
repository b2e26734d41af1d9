// The fence repair the yard opens over itself when the player taps its broken fence: tap the four
// broken pieces away, put the two new boards into their places, set four screws into their holes
// and hammer each one in; then the scene pops back to the yard, which shows the mended fence.
//
// The tools wait 1000 units left of their places and slide in on a hand tray. Boards, screws and
// the hammer are tested when the finger is lifted.
#pragma once

#include <array>

#include "game/activities/common/Level_View.h"

class Fence_View : public Level_View {
public:
    enum Step : int {
        Step_Start = -1,
        Step_Pieces = 0,  // tap the four broken pieces away
        Step_Boards = 1,  // two new boards into their places
        Step_Screws = 2,  // four screws into their holes
        Step_Hammer = 3,  // hammer each screw in
        Step_End = 4,
    };

    static snug::Scene* createScene() { return Create_Level_Scene<Fence_View>(); }
    Fence_View();

    void Tool_Indication() override;
    void Tap_Indication() override;
    void Reset_Began() override;
    void View_Done() override;

    // The drop tests of steps 1 to 3 and the end of the screw step.
    void Fence_Action();
    void Screw_Action();
    void Complete_Check();
    void Hammer_Action();
    // The band above a screw that the hammer must meet: from the slot box's top-left corner, 30
    // high, and as wide as the box's right-edge coordinate (so it reaches well right of the screw).
    static snug::Rect Hammer_Band(const snug::Rect& slotBox);

    snug::Sprite* Background = nullptr;
    std::array<snug::Sprite*, 3> New_Board{};      // 1-based
    std::array<snug::Sprite*, 5> Screw_Slot{};     // 1-based; tag -1 empty, 1 screwed, 2 hammered
    std::array<snug::Sprite*, 5> Broken_Piece{};   // 1-based; tag 1 once tapped
    std::array<snug::Sprite*, 5> Screw_Tool{};     // 1-based
    snug::Sprite* Hand_Panel = nullptr;
    std::array<snug::Sprite*, 3> Board_Tool{};     // 1-based; opacity 0 once used
    snug::Sprite* Hammer = nullptr;

    int Board_Index = 1;
    int Screw_Index = 1;
    int Piece_Count = 0;
    int Board_Count = 0;
    int Screw_Count = 0;
    int Hammer_Count = 0;

    static constexpr const char* Key_Tool_End = "Tool_End";

protected:
    void Build_Nodes() override;
    void Build_After_Carry() override;
    std::vector<std::string> Scene_Sounds() const override;
    std::vector<std::string> Scene_Images() const override;
    void Step_Script(int old) override;
    Step_Tool Current_Tool() override;
    void Touch_Began_Tests() override;

private:
    snug::Sprite* Picked_Board() { return Board_Tool[Board_Index]; }
    snug::Sprite* Picked_Screw() { return Screw_Tool[Screw_Index]; }
    void Tap_Piece(int k);
    void Stop_Board_Blink();
    void Tray_Out();
    void Hammer_Slot(int k);
};
