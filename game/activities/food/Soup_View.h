// The soup sub-game: a pan on the stove, water, four vegetables, salt, pepper, stirring, then the soup poured into a bowl; it pops back to the feeding hub.
#pragma once

#include "game/activities/common/Level_View.h"

class Soup_View : public Level_View {
public:
    static snug::Scene* createScene() { return Create_Level_Scene<Soup_View>(); }
    Soup_View();

    void Tool_Indication() override {}
    void Tap_Indication() override {}
    void View_Done() override;

    snug::Sprite* Background = nullptr;

protected:
    void Build_Nodes() override;
    void Touch_Began_Tests() override;
};
