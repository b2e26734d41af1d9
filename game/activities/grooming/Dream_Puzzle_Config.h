// What the dream and its two puzzles share: the puzzles' pattern configuration (no step driver,
// no opening effect, the loading overlay with the high flag) and the height of the buttons that
// stand beside the panel's settings button.
#pragma once

#include "game/activities/common/Level_View.h"
#include "game/panel/Setting_Panel.h"
#include "engine/sprite.h"

inline Level_Config Dream_Puzzle_Config(bool perFrame) {
    Level_Config c;
    c.direction = 1;
    c.isPrint = false;
    c.loadingHigh = true;
    c.startTimers = false;
    c.perFrame = perFrame;
    return c;
}

// The y of the panel's settings button as the panel placed it; the top corner without a panel.
inline float Dream_Button_Y(const Setting_Panel* panel) {
    return panel && panel->Setting_Btn ? panel->Setting_Btn->getPositionY() : 930.0f;
}
