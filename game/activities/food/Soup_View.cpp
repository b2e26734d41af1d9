#include "game/activities/food/Soup_View.h"

#include "engine/sprite.h"

using namespace snug;

namespace {

Level_Config Soup_View_Config() {
    Level_Config c;
    c.handZ = 1;
    c.panelZ = 1;
    c.carryZ = 0;
    return c;
}

}  // namespace

Soup_View::Soup_View() : Level_View(Soup_View_Config()) {}

void Soup_View::Build_Nodes() { Background = Add_Sprite(this, "SV_BG.png", Vec2(320, 568)); }

// For now a tap anywhere ends the dish.
void Soup_View::Touch_Began_Tests() { View_Done(); }

void Soup_View::View_Done() { Sub_Game_Done(1.3f); }
