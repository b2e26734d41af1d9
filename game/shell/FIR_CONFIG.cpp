#include "game/shell/FIR_CONFIG.h"

bool FIR_CONFIG::init() {
    return snug::Layer::init();
}
