/*
 * Builds the level settings from a start step, with the hand and the panel at z 3, above the
 * carried sprite at 2.
 */
#include "game/activities/food/Feeding_Config.h"

Level_Config Feeding_Config(int startStep) {
    Level_Config c;
    c.startStep = startStep;
    c.handZ = 3;
    c.panelZ = 3;
    c.carryZ = 2;
    c.hasProgress = true;
    c.progressZ = 5;
    c.missHintSeconds = 0.2f;
    c.toolChange.carry = {0.0f, {-1200, 0}, 0.5f, Ease::Back_In, true, false, false};
    c.toolChange.panel = false;
    return c;
}
