// The fence repair the yard opens over itself when the player taps its broken fence: tap four
// broken pieces away, put two new boards in, set four screws into their holes and hammer each one
// in; then the scene pops back to the yard, which shows the mended fence.
#pragma once

#include "game/activities/common/Level_View.h"

class Fence_View : public Level_View {
public:
    static snug::Scene* createScene() { return Create_Level_Scene<Fence_View>(); }
    Fence_View();

    void Tool_Indication() override {}
    void Tap_Indication() override {}

    snug::Sprite* Background = nullptr;

protected:
    void Build_Nodes() override;
    void Touch_Began_Tests() override;
};
