// The dot-to-dot dream: a faint picture with numbered dots; the finger draws from dot to dot in
// number order and back to dot 1, then the picture shows in full, is praised, and the scene pops
// back to the dream. The picture comes from Dot_Connect_Seq.
#pragma once

#include <array>

#include "game/activities/common/Level_View.h"

namespace snug {
class DrawNode;
}

class Dot_Connect : public Level_View {
public:
    static snug::Scene* createScene() { return Create_Level_Scene<Dot_Connect>(); }
    Dot_Connect();

    bool init() override;
    void Dot_Position();
    void Enable_Object();
    void View_Done() override;
    void Tool_Indication() override {}
    void Tap_Indication() override {}

    bool onTouchesBegan(snug::Touch* touch, snug::Event* event) override;
    void onTouchesMoved(snug::Touch* touch, snug::Event* event) override;
    void onTouchesEnded(snug::Touch* touch, snug::Event* event) override;

    static constexpr int Max_Dots = 36;
    static constexpr std::array<int, 4> Dot_Count = {11, 14, 29, 26};
    // The place of dot `dot` (1-based) of picture `picture` (1..4); off screen past its count.
    static snug::Vec2 Dot_Place(int picture, int dot);

    int Picture_No = 1;
    snug::Sprite* BG_Sprite = nullptr;
    std::array<snug::Sprite*, 4> Object_Image{};
    std::array<snug::Sprite*, Max_Dots> Dot_Sprite{};
    snug::DrawNode* Rubber_Line = nullptr;
    snug::DrawNode* Fixed_Lines = nullptr;
    bool IS_Drawing = false;
    int Current_Dot = 0;

    static constexpr const char* Key_Enable_Object = "Enable_Object";

protected:
    void Loading_Prologue() override;
    void Build_Nodes() override;
    std::vector<std::string> Scene_Sounds() const override;

private:
    int Count() const { return Dot_Count[Picture_No - 1]; }
    bool On_Dot(int dot) const;
    void Rubber_To(snug::Vec2 to);
};
