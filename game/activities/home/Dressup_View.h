// The dress-up, level 3: the chosen puppy on its own dress-up skeleton ("Dressup_Anim_%d"), six
// categories (outfit, bowl, necklace, goggles, cap, toy). Four dress the puppy's slots; the bowl and
// the toy change two props beside it. Each category lists its items up to a free limit
// (Max_Side_Thumb, process-wide, reset at launch); the next item is offered for a rewarded
// advertisement in the lower right corner.
//
// The rewarded offer, frame by frame:
//   cue or circle tapped           -> popup opens (its own PopupOpen entry; No_box_ad 1)
//   NO                             -> popup closes
//   YES offline / no helper        -> nothing; both buttons stay live
//   YES online                     -> the popup's entry closes (the popup stays drawn, inert), the
//                                     host shows the advertisement, the reward text is polled
//                                     every frame (an empty first read ends that frame's poll)
//   reward text non-zero           -> popup closes; the current category's limit goes up by one
//                                     and its new item is put on; with the current category full,
//                                     the category offered at YES gets it instead
//   Done while waiting             -> the poll stops and the popup closes
// YES and NO answer only while the popup's own entry is open, so a drawn but inert popup cannot
// close another popup's state.
#pragma once

#include "game/activities/home/Dressup_Base.h"
#include "game/shell/Reward_Offer.h"

namespace snug {
class Layer;
class MenuItemImage;
}  // namespace snug

// The idle loop's last track entries (one for a single animation, three for a chain).
extern snug::TrackEntry* DV_sp1;
extern snug::TrackEntry* DV_sp2;
extern snug::TrackEntry* DV_sp3;

class Dressup_View : public Dressup_Base {
public:
    // A new scene with a new dress-up layer (none when the layer cannot be built).
    static snug::Scene* createScene();
    // A new layer, or nullptr when its set-up fails (no puppy skeleton).
    static Dressup_View* create();
    Dressup_View();
    // The stems of the skeletons the scene may stand on, one per puppy, for reading ahead.
    static std::vector<std::string> skeletonsAhead();

    void Enter_All_Slot_Maintain() override;
    void Panel_Thumb_Inner_Contant() override;
    void Apply_Action(int n) override;
    void Selected_Item_Show(const std::string& prefix, int n) override;

    // ---- The rewarded offer -------------------------------------------------------------------
    // Shows the next locked item of category c in the corner, or nothing when none is left.
    void Offer_Refresh(int category);
    // Builds the closed popup.
    void Reward_Popup();
    void Open_Rwd_Popup();
    void Close_Rwd_Popup();
    void Rwd_YesClick(snug::Ref* sender);
    void Rwd_NoClick(snug::Ref* sender);
    // True while the popup's own PopupOpen entry is open.
    bool Reward_Popup_Open() const;
    bool Is_Polling() const { return offer_.Is_Polling(); }

    // Items never listed in a category: they are below the lowest listed number.
    static int Never_Listed(int category);

    snug::Sprite* Bowl_Sprite = nullptr;
    snug::Sprite* Toy_Sprite = nullptr;
    snug::Button* Item_Glow[Dressup_Max_Buttons + 1] = {};
    snug::Sprite* Watch_Ad_Circle = nullptr;
    snug::Sprite* Watch_Ad_Thumb = nullptr;
    snug::Sprite* Watch_Ad_Cue = nullptr;
    snug::Sprite* Watch_Ad_Label = nullptr;
    snug::Layer* Reward_Layer = nullptr;
    snug::Sprite* Reward_Shade = nullptr;
    snug::Sprite* Reward_Frame = nullptr;
    snug::Sprite* Reward_Title = nullptr;
    snug::Sprite* Reward_Body = nullptr;
    snug::MenuItemImage* Reward_Yes = nullptr;
    snug::MenuItemImage* Reward_No = nullptr;
    // The category current when YES was tapped: where a reward goes when the current one is full.
    int Offered_Category = 0;

protected:
    int Skeleton_Number() const override;
    std::vector<std::string> Later_Images() const override;
    void Build_After_Puppy() override;
    void Build_Item_Extras(snug::Button* button) override;
    void Build_After_List() override;
    void Category_Chosen(int category) override;
    bool Item_Tap_Blocked() const override;
    void Last_Touch_Test(snug::Vec2 point) override;
    void End_Extras() override;

private:
    void Build_Offer();
    void Hide_All_Glows();
    void Show_Glow(int n);
    void Reward_Granted();
    void Close_Reward_Now();

    Node_Poll_Timer pollTimer_{this};
    Reward_Offer offer_{pollTimer_};
};
