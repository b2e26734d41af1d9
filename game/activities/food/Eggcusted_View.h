// The egg-custard sub-game: an egg, water and salt stirred in a bowl, baked in the oven and cooled under a fan; it pops back to the feeding hub.
#pragma once

#include "game/activities/common/Level_View.h"

class Eggcusted_View : public Level_View {
public:
    static snug::Scene* createScene() { return Create_Level_Scene<Eggcusted_View>(); }
    Eggcusted_View();

    void Tool_Indication() override {}
    void Tap_Indication() override {}
    void View_Done() override;

    snug::Sprite* Background = nullptr;

protected:
    void Build_Nodes() override;
    void Touch_Began_Tests() override;
};
