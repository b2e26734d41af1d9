#include "game/activities/home/Pipe_Join_View.h"

#include "engine/sprite.h"

using namespace snug;

namespace {

Level_Config Pipe_Config() {
    Level_Config c;
    c.direction = 4;
    c.isPrint = false;
    c.loadingHigh = true;
    return c;
}

}  // namespace

Pipe_Join_View::Pipe_Join_View() : Level_View(Pipe_Config()) {}

void Pipe_Join_View::Build_Nodes() { Background = Add_Sprite(this, "BG_PGPJV.png", Vec2(320, 568)); }

void Pipe_Join_View::Touch_Began_Tests() {
    if (Step_CNT < 0) return;
    Touch_Disable();
    Sub_Game_Done(4.0f);
}
