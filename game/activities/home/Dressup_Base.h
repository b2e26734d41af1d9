// The dress-up base shared by both dress-up activities: the puppy on a skeleton of its own, a bar of
// category thumbs along the bottom, a side panel that slides in from the right with the chosen
// category's items, a Done button that drops on a rope once every category was used, and the end
// through the shared panel. It keeps no step counter, carried tool or hint hand.
//
// A scene derives from Dressup_Base, hands it a Dressup_Def (its images, places, counts, timing and
// easing) and fills in what differs: its optional slots, how its list is laid out, how an item is
// put on, and the extra nodes and touch tests it has (the bowl, toy and rewarded offer of the first
// dress-up; the bars' toggle of the second).
//
// Touch began, in order (each gate swallows the touch and does nothing else):
//   PopupOpen, Side_Panel or Bottom_Panel moving, [the scene's gate]   -> ignored
//   Done visible and untapped under the finger                         -> the end (and go on)
//   the first category thumb under the finger that runs no action      -> that category
//   Last_Touch_Test (the watch-ad cue, the toggle)
// A category's thumb pulses while it is the current one, so it cannot be chosen twice.
//
// Item taps (the list's buttons, on ended only) are ignored while the side panel slides: the old
// list is still live then and a tap would apply an item number to the category coming in.
#pragma once

#include <string>
#include <vector>

#include "engine/button.h"
#include "engine/math.h"
#include "engine/node.h"
#include "engine/texture.h"

namespace snug {
class Event;
class EventListenerTouchOneByOne;
class FiniteTimeAction;
class ScrollView;
class SkeletonNode;
class Sprite;
class Touch;
class TrackEntry;
}  // namespace snug
class Setting_Panel;

// Categories and item buttons a dress-up can have (arrays are 1-based).
inline constexpr int Dressup_Max_Categories = 6;
inline constexpr int Dressup_Max_Buttons = 18;

// What one dress-up scene is made of (design units, seconds).
struct Dressup_Def {
    int categories = 6;
    int buttons = 18;                       // item buttons in the list
    const char* background = "";
    const char* bottomPanel = "";
    const char* categoryThumb = "";         // "%d": the category
    const char* sidePanel = "";
    const char* itemThumb = "";             // "%d_%d": category, item
    const char* skeleton = "";              // "%d": the number below; ".json" / ".atlas" are added
    snug::Vec2 puppyAt;
    snug::Vec2 bottomPanelAt;               // Max_Gap_HEIGHT is subtracted from y
    snug::Vec2 sidePanelAt;
    float thumbX0 = 0;                      // category thumb c at (thumbX0 + thumbStep (c - 1), 120)
    float thumbStep = 0;
    float thumbScale = 1;                   // rest scale of a category thumb
    float thumbPulse = 0.9f;                // its low scale while it is the current one
    float buttonY0 = 0;                     // item button i starts at (120, buttonY0 - 178 (i - 1))
    int firstListCategory = 1;              // whose item images the buttons are built with
    // Opening: the bar rises, then the thumbs pop in one after another.
    float barRiseSeconds = 0.5f;
    float thumbGapSeconds = 0.24f;
    float thumbPopSeconds = 0.5f;
    bool eased = true;                      // back-out / back-in easing on the bar, thumbs and panel
    bool ignoreTouchesAfterDone = false;    // every touch is ignored once Done was tapped
    int itemTotal[Dressup_Max_Categories + 1] = {};
    snug::Vec2 praisePoint[Dressup_Max_Categories + 1];
    snug::TrackEntry** idleEntries[3] = {};  // where the idle loop keeps its last entries
};

class Dressup_Base : public snug::Layer {
public:
    ~Dressup_Base() override;

    // Builds the scene; false when the layer or the puppy skeleton cannot be built.
    bool init() override;
    // Enables the list exactly while no popup is open; slides the list out once leaving was chosen.
    void update(float dt) override;

    // ---- The dress-up's operations ------------------------------------------------------------
    // Hides the scene's optional slots on the puppy (missing slots are skipped).
    virtual void Enter_All_Slot_Maintain() = 0;
    // The idle loop: a random animation (1..11), a dog sound under a 7 s cool-down, next call at
    // the entry's end time (0 when the skeleton lacks the animation).
    void Random_Animation();
    void Preload_Sound();
    // The bar rises and its thumbs pop in.
    void Enter_Effect();
    // Opens the side panel on the category's list, or swaps the list behind a slide out and in.
    void Side_Panel_Effect(int category);
    // Lays the current category's items out in the list.
    virtual void Panel_Thumb_Inner_Contant() = 0;
    // An item button's touch: only a finished tap counts.
    void Side_Panel_Thumb_Click(snug::Ref* sender, snug::Widget::TouchEventType type);
    // Puts item n of the current category on (the scene's own part), then praise and the Done check.
    virtual void Apply_Action(int n) = 0;
    // Shows item n's slots after hiding the whole category (the scene's own slot names).
    virtual void Selected_Item_Show(const std::string& prefix, int n) = 0;
    // The end: input on, the panel's icon hidden, the level-complete popup through the panel.
    void View_Done();

    bool onTouchesBegan(snug::Touch* touch, snug::Event* event);
    void onTouchesMoved(snug::Touch* touch, snug::Event* event);
    void onTouchesEnded(snug::Touch* touch, snug::Event* event);

    const Dressup_Def& Def() const { return def_; }

    // ---- Members ------------------------------------------------------------------------------
    int Current_Category = 0;
    bool Category_Used[Dressup_Max_Categories + 1] = {};
    bool Done_Shown = false;
    int Item_Total[Dressup_Max_Categories + 1] = {};
    snug::Vec2 Praise_Point[Dressup_Max_Categories + 1];
    snug::Vec2 Touch_Pos;
    snug::SkeletonNode* Puppy_Skeleton = nullptr;
    // Its tag is the side panel's state (-1 closed, 1 open); it also carries the praise cool-down.
    snug::Sprite* Background = nullptr;
    snug::Sprite* Done_Rope = nullptr;
    snug::Sprite* Done_Button = nullptr;  // tag -1 until tapped, then 1
    snug::Sprite* Bottom_Panel = nullptr;
    snug::Sprite* Main_Thumb[Dressup_Max_Categories + 1] = {};
    snug::Sprite* Thumb_Mark[Dressup_Max_Categories + 1] = {};
    snug::Sprite* Side_Panel = nullptr;
    snug::ScrollView* Item_Scroll = nullptr;
    snug::Button* Item_Button[Dressup_Max_Buttons + 1] = {};
    Setting_Panel* STN = nullptr;

    // Timer keys.
    static constexpr const char* Key_Random_Animation = "Random_Animation";
    static constexpr const char* Key_Preload_Sound = "Preload_Sound";
    static constexpr const char* Key_Enter_Effect = "Enter_Effect";
    static constexpr const char* Key_View_Done = "View_Done";

protected:
    explicit Dressup_Base(const Dressup_Def& def);

    // ---- Hooks --------------------------------------------------------------------------------
    // Before the panel is built (globals the panel reads).
    virtual void Before_Panel() {}
    // Right after Background (the second dress-up's toggle).
    virtual void Build_After_Background() {}
    // Right after the puppy (the first dress-up's bowl and toy).
    virtual void Build_After_Puppy() {}
    // Children of one new item button (the first dress-up's glow).
    virtual void Build_Item_Extras(snug::Button* button) { (void)button; }
    // After the list (the first dress-up's rewarded offer).
    virtual void Build_After_List() {}
    // Images the scene shows only later (other categories' lists, props, language images): loaded
    // with the scene so that none is read while it runs.
    virtual std::vector<std::string> Later_Images() const { return {}; }
    // The skeleton number of "%d" in Def().skeleton.
    virtual int Skeleton_Number() const = 0;
    // A chosen category, before its panel moves (glows, the offer).
    virtual void Category_Chosen(int category) { (void)category; }
    // The scene's extra gate of touch began and of item taps.
    virtual bool Touch_Blocked() const { return false; }
    virtual bool Item_Tap_Blocked() const { return false; }
    // The last test of touch began, with the layer-space point.
    virtual void Last_Touch_Test(snug::Vec2 point) { (void)point; }
    // What else leaves at the end, beside the bars, the list and the corner buttons.
    virtual void End_Extras() {}

    // ---- Helpers for the scenes ---------------------------------------------------------------
    // Hide every item button (and stop its actions).
    void Hide_All_Items();
    // Set button i's images to the category's item thumb and place it.
    void Show_Item(int i, int category, snug::Vec2 at);
    // The tail of every Apply_Action: the category's mark goes, praise, the Done check.
    void Item_Praise();
    // A move by `by` in t seconds, with back-out (in) or back-in (out) easing when the scene eases.
    snug::FiniteTimeAction* Slide(float t, snug::Vec2 by, bool comingIn) const;
    static snug::FiniteTimeAction* Sound_Call(const std::string& file);
    // Show or hide the named slot (colour alpha 1 or 0); missing slots are skipped.
    void Slot_Alpha(const std::string& name, float alpha);
    // Drops the Done rope once every category was used (only the first time).
    void Done_Check();

private:
    bool Build_Puppy();
    void Build_Bars();
    void Build_List();
    void Register_Touches();
    void Choose_Category(int category);
    void Done_End();

    Dressup_Def def_;
    snug::EventListenerTouchOneByOne* listener_ = nullptr;
    snug::HeldImages later_;  // Later_Images(), held while the scene lives
};
