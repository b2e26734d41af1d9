/*
 * Creation and initialisation of the configuration node; neither step reads remote values.
 */
#include "game/shell/FIR_CONFIG.h"

FIR_CONFIG* FIR_CONFIG::create() { return snug::createNode<FIR_CONFIG>(); }

bool FIR_CONFIG::init() {
    return snug::Layer::init();
}
