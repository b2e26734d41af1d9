// The remote configuration as the main screen uses it: an invisible layer (it draws nothing) that
// the main screen creates at each entry, adds as a child and runs once:
//   auto* config = FIR_CONFIG::create();
//   addChild(config);
//   config->Firebase_Init();
// The reading and validation are FIR_CONFIG_Parser's (FIR_CONFIG_Parser.h).
#pragma once

#include "engine/node.h"
#include "game/shell/FIR_CONFIG_Parser.h"

class FIR_CONFIG : public snug::Layer, public FIR_CONFIG_Parser {
public:
    static FIR_CONFIG* create();
    bool init() override;
};
