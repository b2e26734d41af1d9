// The feeding's test kit: the sandwich played by a finger (its own test and the hub's play it), on
// the activity fixture.
#pragma once

#include <vector>

#include "engine/sprite.h"
#include "game/activities/food/SandwichMaking_View.h"
#include "tests/game/activities/common/activity_fixture.h"

class FoodTest : public ActivityTest {
protected:
    using Sandwich = SandwichMaking_View;

    // Step the clock, noting every counter value and bottle tag the sandwich goes through.
    void Run(double seconds) {
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i) {
            engine.step();
            Note();
        }
    }
    void Note() {
        if (!sandwich) return;
        if (counters.empty() || counters.back() != sandwich->Step_CNT) counters.push_back(sandwich->Step_CNT);
        const int tag = sandwich->Sauce_Bottle->getTag();
        if (bottleTags.empty() || bottleTags.back() != tag) bottleTags.push_back(tag);
    }
    // Until the counter is `step`, its holder is in and the carried sprite rests.
    void Wait_For(int step) {
        for (int i = 0; i < 600; ++i) {
            if (sandwich->Step_CNT == step && Idle() && !sandwich->Is_Pending(Level_View::Key_Tool_Entry_Exit)) break;
            engine.step();
            Note();
        }
        Run(0.1);
        ASSERT_EQ(sandwich->Step_CNT, step);
    }
    bool Idle() const {
        for (snug::Node* n : {static_cast<snug::Node*>(sandwich->Carry_Sprite), static_cast<snug::Node*>(Holder())}) {
            if (n && n->getNumberOfRunningActions() > 0) return false;
        }
        return !sandwich->IS_Tool_Hold;
    }
    snug::Sprite* Holder() const {
        const int s = sandwich->Step_CNT;
        if (s >= Sandwich::Step_Filling_1 && s <= Sandwich::Step_Filling_4) return sandwich->Item_Plate[s];
        if (s == Sandwich::Step_Top_Slice) return sandwich->Item_Plate[1];
        return sandwich->Sauce_Bottle;
    }
    // Pick at the holder and let go with the carried box's centre on the sandwich plate.
    void Drop_On_Plate() {
        Pick(Holder());
        ASSERT_TRUE(sandwich->IS_Tool_Hold) << "step " << sandwich->Step_CNT;
        Drop_At(sandwich->Carry_Sprite, Centre(sandwich->Sandwich_Plate), Box_Centre);
        Note();
    }
    void Play_Fillings() {
        for (int s = Sandwich::Step_Filling_1; s <= Sandwich::Step_Filling_4; ++s) {
            Wait_For(s);
            Drop_On_Plate();
        }
    }
    // The fillings, both squeezes and the top slice; the end follows by itself.
    void Make_Sandwich() {
        Play_Fillings();
        Wait_For(Sandwich::Step_Squeeze_1);
        Drop_On_Plate();
        Wait_For(Sandwich::Step_Squeeze_2);
        Drop_On_Plate();
        Wait_For(Sandwich::Step_Top_Slice);
        Drop_On_Plate();
    }
    int Praise() const {
        int n = 0;
        for (const auto& e : audio->effects()) n += e.file.rfind("Appriciation_", 0) == 0;
        return n;
    }

    Sandwich* sandwich = nullptr;
    std::vector<int> counters;
    std::vector<int> bottleTags;
};
