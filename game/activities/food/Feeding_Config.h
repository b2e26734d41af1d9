// What the feeding hub and its sandwich share in the activity machinery: a progress frame built
// hidden that only gates the picks, the hint back 0.2 s after a miss, and the carried sprite
// leaving to the left when a holder changes, with no side panel riding along.
#pragma once

#include "game/activities/common/Level_View.h"

Level_Config Feeding_Config(int startStep);
