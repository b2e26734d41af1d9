#include "game/activities/home/Fence_View.h"

#include "engine/sprite.h"

using namespace snug;

namespace {

Level_Config Fence_Config() {
    Level_Config c;
    c.direction = 1;
    c.isPrint = false;
    c.loadingHigh = false;
    c.preloadDelay = 1.0f;
    return c;
}

}  // namespace

Fence_View::Fence_View() : Level_View(Fence_Config()) {}

void Fence_View::Build_Nodes() { Background = Add_Sprite(this, "BG_PGFV.png", Vec2(320, 568)); }

void Fence_View::Touch_Began_Tests() {
    if (Step_CNT < 0) return;
    Touch_Disable();
    Sub_Game_Done(2.0f);
}
