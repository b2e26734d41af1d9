// The pipe puzzle the yard opens over itself once the fountain stands: a board of pipes leads from
// a water tap to an outflow, nine of them turned the wrong way. Each tap turns a piece a quarter
// turn; once all nine sit right the player opens the tap, the water runs out and the scene pops
// back to the yard.
#pragma once

#include "game/activities/common/Level_View.h"

class Pipe_Join_View : public Level_View {
public:
    static snug::Scene* createScene() { return Create_Level_Scene<Pipe_Join_View>(); }
    Pipe_Join_View();

    void Tool_Indication() override {}
    void Tap_Indication() override {}

    snug::Sprite* Background = nullptr;

protected:
    void Build_Nodes() override;
    void Touch_Began_Tests() override;
};
