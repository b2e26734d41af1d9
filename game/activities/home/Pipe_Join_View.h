// The pipe puzzle the yard opens over itself once the fountain stands: a board of 22 pipe sprites
// leads from a water tap at the top left to an outflow at the bottom, nine of them turned the
// wrong way. Each tap turns a piece a quarter turn; once all nine sit right the player opens the
// tap, the water runs out of the outflow and the scene pops back to the yard.
//
// It keeps only part of the activity pattern: the step counter (-1 before the board opens, 0 while
// it is played, 1 once the tap may be opened), the hand, the panel, the start timers, the timed
// input lock and the pop at the end. It carries no tool.
#pragma once

#include <array>

#include "game/activities/common/Level_View.h"

class Pipe_Join_View : public Level_View {
public:
    enum Step : int { Step_Start = -1, Step_Board = 0, Step_Tap = 1 };

    static constexpr int Sprite_Count = 22;
    static constexpr int Piece_Count = 9;
    // The board sprite that turnable piece k (1..9) is, and the fixed tap and outflow.
    static constexpr std::array<int, Piece_Count + 1> Piece_Sprite = {0, 3, 4, 6, 8, 9, 11, 12, 14, 16};
    static constexpr int Tap_Sprite = 21;
    static constexpr int Outflow_Sprite = 22;

    static snug::Scene* createScene() { return Create_Level_Scene<Pipe_Join_View>(); }
    Pipe_Join_View();

    void Tool_Indication() override {}
    void Tap_Indication() override;
    void View_Done() override;

    // Whether piece k (1..9) sits right in `state` (1..4).
    static bool Piece_Right(int piece, int state);
    // The win test: every piece right; then input goes off and the tap opens 0.25 s later.
    void PipeComplete();
    bool Board_Solved() const;
    // Piece k's rotation in `state`: its start rotation plus a quarter turn a state, within 0..360.
    static float Piece_Rotation(int piece, int state);

    snug::Sprite* Background = nullptr;
    std::array<snug::Sprite*, Sprite_Count + 1> Pipe_Sprite{};  // 1-based
    std::array<int, Piece_Count + 1> Piece_State{};             // 1-based, 1..4
    snug::Sprite* Water_Tap = nullptr;
    snug::Sprite* Water_Outflow = nullptr;

    snug::Sprite* Pipe_Piece(int k) const { return Pipe_Sprite[Piece_Sprite[k]]; }

    static constexpr const char* Key_PipeComplete = "PipeComplete";

protected:
    void Build_Nodes() override;
    std::vector<std::string> Scene_Sounds() const override;
    std::vector<std::string> Scene_Images() const override;
    void Step_Script(int old) override;
    void Touch_Began_Tests() override;

private:
    void Turn_Piece(int k);
    void Open_Tap();
    void Water_On();
};
