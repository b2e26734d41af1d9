// The second dress-up, level 13 (the deep-link popup's play and the level-complete replay): one
// fixed puppy skeleton ("New_Dressup_Anim_1") whatever puppy was chosen, four free categories
// (outfit, head accessory, necklace, shoes) and a toggle in the top-left corner that moves the bars
// (and the open side panel) out of sight and zooms the puppy, then brings them back.
//
// Toggle, tag odd = bars in, even = bars out:
//   odd  -> puppy to 1.1 at (345.73, 85), bars out by 500, image "New_DV_Panel_Hide.png"
//   even -> puppy to 0.9 at (305.73, 110), bars back, image "New_DV_Panel_Show.png"
// With the bars out no category thumb is on screen, but a dropped Done still works.
#pragma once

#include "game/activities/home/Dressup_Base.h"

extern snug::TrackEntry* New_DV_sp1;
extern snug::TrackEntry* New_DV_sp2;
extern snug::TrackEntry* New_DV_sp3;

class New_Dressup_View : public Dressup_Base {
public:
    // A new scene with a new layer (none when the layer cannot be built).
    static snug::Scene* createScene();
    static New_Dressup_View* create();
    New_Dressup_View();
    // The stem of the skeleton the scene stands on, for reading ahead.
    static std::vector<std::string> skeletonsAhead();

    void Enter_All_Slot_Maintain() override;
    void Panel_Thumb_Inner_Contant() override;
    void Apply_Action(int n) override;
    void Selected_Item_Show(const std::string& prefix, int n) override;

    snug::Sprite* Panel_Toggle = nullptr;  // tag: 1 + the number of taps

protected:
    int Skeleton_Number() const override { return 1; }
    std::vector<std::string> Later_Images() const override;
    void Before_Panel() override;
    void Build_After_Background() override;
    bool Item_Tap_Blocked() const override;
    void Last_Touch_Test(snug::Vec2 point) override;
    void End_Extras() override;

private:
    // Shows or hides item v of category c (every slot of it).
    void Item_Slots(int category, int v, float alpha);
};
