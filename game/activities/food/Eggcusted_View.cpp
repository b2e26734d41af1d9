#include "game/activities/food/Eggcusted_View.h"

#include "engine/sprite.h"

using namespace snug;

namespace {

Level_Config Eggcusted_View_Config() {
    Level_Config c;
    c.handZ = 1;
    c.panelZ = 1;
    c.carryZ = 0;
    return c;
}

}  // namespace

Eggcusted_View::Eggcusted_View() : Level_View(Eggcusted_View_Config()) {}

void Eggcusted_View::Build_Nodes() { Background = Add_Sprite(this, "SV_BG.png", Vec2(320, 568)); }

// For now a tap anywhere ends the dish.
void Eggcusted_View::Touch_Began_Tests() { View_Done(); }

void Eggcusted_View::View_Done() { Sub_Game_Done(1.3f); }
