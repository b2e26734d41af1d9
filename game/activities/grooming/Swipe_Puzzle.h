// The sliding-picture dream: a picture cut into a 3 x 3 grid with one empty cell; a swipe on a
// tile next to the empty cell slides it in; when every tile is home the picture shows in full and
// the scene pops back to the dream. A skip button pops back at once. The picture set comes from
// Swipe_Seq. The start is fixed (no shuffle) and solvable.
#pragma once

#include <array>

#include "game/activities/common/Level_View.h"

class Swipe_Puzzle : public Level_View {
public:
    static snug::Scene* createScene();
    // The layer, built and initialised; null when init fails.
    static Swipe_Puzzle* create();
    Swipe_Puzzle();

    bool init() override;
    void update(float dt) override;
    void Common_Tool_Move(snug::Sprite* target);
    void Enable_Object();
    void View_Done() override;
    void Tap_Sound();
    void Tool_Indication() override {}
    void Tap_Indication() override {}

    bool onTouchesBegan(snug::Touch* touch, snug::Event* event) override;
    void onTouchesMoved(snug::Touch* touch, snug::Event* event) override;
    void onTouchesEnded(snug::Touch* touch, snug::Event* event) override;

    // Cell n's centre (1..9, row by row from the top left), and the cell tile n starts in.
    static const std::array<snug::Vec2, 9> Cell_Pos;
    static const std::array<int, 9> Start_Cell;
    // A swipe must go further than this (design units) to count.
    static constexpr float Swipe_Length = 130.0f;

    int Picture_No = 1;
    snug::Sprite* BG_Sprite = nullptr;
    snug::Sprite* Skip_Btn = nullptr;
    snug::Sprite* Hint_Image = nullptr;
    snug::Sprite* Object_Image = nullptr;
    snug::Sprite* Board_Sprite = nullptr;
    std::array<std::array<snug::Sprite*, 3>, 3> Tile_Sprite{};
    std::array<std::array<snug::Sprite*, 3>, 3> Cell_Marker{};
    int Tile_Row = 0, Tile_Col = 0;
    int Cell_Row = 0, Cell_Col = 0;
    snug::Vec2 Swipe_Start;
    bool IS_Dragging = false;
    bool IS_Solved = false;

protected:
    void Loading_Prologue() override;
    void Build_Nodes() override;
    std::vector<std::string> Scene_Sounds() const override;
};
