/*
 * Fills in Dressup_Base for a dress-up of six categories, with a bowl and a toy beside the puppy.
 * Its descriptor feeds the base constructor, and its overrides lay out the list and put items on.
 * Four categories show an item through skeleton slots, while categories 2 and 6 change the texture
 * of a sprite. The global Max_Side_Thumb sets how far each list reaches, and the table in
 * Dressup_Data.h says which low numbers are left out. Glows are cleared whenever a category is
 * chosen or listed, and the next item tap lights one.
 */
#include "game/activities/home/Dressup_View.h"

#include <algorithm>

#include "engine/action.h"
#include "engine/log.h"
#include "engine/scrollview.h"
#include "engine/skeleton/skeleton_node.h"
#include "engine/sprite.h"
#include "game/activities/common/Level_View.h"
#include "game/activities/home/Dressup_Data.h"
#include "game/panel/Effect_Helpers.h"
#include "game/shell/GameState.h"
#include "game/shell/PuppySkeleton.h"

using namespace snug;

// Random_Animation writes the entries of its latest pick here through the descriptor's
// idleEntries. A pick with fewer than three entries leaves the remaining pointers at their older
// values.
snug::TrackEntry* DV_sp1 = nullptr;
snug::TrackEntry* DV_sp2 = nullptr;
snug::TrackEntry* DV_sp3 = nullptr;

namespace {

Dressup_Def Dressup_View_Def() {
    Dressup_Def d;
    d.categories = 6;
    d.buttons = Dressup_Max_Buttons;
    d.background = "DV_BG.png";
    d.bottomPanel = "DV_Bottom_Panel.png";
    d.categoryThumb = "DV_Main_Panel_Thumb_%d.png";
    d.sidePanel = "DV_Side_Panel.png";
    d.itemThumb = "DV_Side_Panel_Thumb_%d_%d.png";
    d.skeleton = "Dressup_Anim_%d";
    d.puppyAt = Vec2(315.73f, 190);
    // Below the screen at first: with Max_Gap_HEIGHT 0, the rise of 500 brings it from -424.21 to
    // 75.79.
    d.bottomPanelAt = Vec2(366.08f, -424.21f);
    // Opening moves the panel 500 to the left, from x 1100 to 600.
    d.sidePanelAt = Vec2(1100, 617.39f);
    d.thumbX0 = 163;
    d.thumbStep = 178;
    d.thumbScale = 0.81f;
    d.thumbPulse = 0.71f;
    d.buttonY0 = 3189;
    d.firstListCategory = 5;
    d.barRiseSeconds = 0.5f;
    d.thumbGapSeconds = 0.24f;
    d.thumbPopSeconds = 0.5f;
    d.eased = true;
    d.ignoreTouchesAfterDone = false;
    // Rows are stored by their own number, so their order in the table does not matter, but each
    // number must lie within 1 to 6.
    for (const Dressup_Category& row : kDressupCategories) {
        d.itemTotal[row.number] = row.itemTotal;
        d.praisePoint[row.number] = row.praisePoint;
    }
    d.idleEntries[0] = &DV_sp1;
    d.idleEntries[1] = &DV_sp2;
    d.idleEntries[2] = &DV_sp3;
    return d;
}

// The list steps 0.8 item heights per item and leaves 90 units under the last one.
constexpr float kListStep = 0.8f;
constexpr float kListBottom = 90;

}  // namespace

Scene* Dressup_View::createScene() { return Scene_With_Layer(create(), "Dressup_View"); }

Dressup_View* Dressup_View::create() { return createNode<Dressup_View>(); }

Dressup_View::Dressup_View() : Dressup_Base(Dressup_View_Def()) {}

int Dressup_View::Skeleton_Number() const { return Current_Puppy(); }

// Lists the stem for every puppy, not just the current one, for example "Dressup_Anim_2", without
// extension. It needs only the descriptor, no built scene.
std::vector<std::string> Dressup_View::skeletonsAhead() {
    std::vector<std::string> stems;
    const Dressup_Def def = Dressup_View_Def();
    for (int n = 1; n <= Puppy_Skeleton_Count; ++n) stems.push_back(formatText(def.skeleton, n));
    return stems;
}

std::vector<std::string> Dressup_View::Later_Images() const {
    std::vector<std::string> images;
    for (const Dressup_Category& row : kDressupCategories) {
        const int c = row.number;
        // The hidden buttons of the never-listed items hold their images too.
        for (int i = 1; i <= row.itemTotal; ++i) images.push_back(formatText("DV_Side_Panel_Thumb_%d_%d.png", c, i));
        // Prop images are needed only for items that can be listed: bowls 8 to 14 and toys 4 to 9.
        for (int i = row.neverListed + 1; i <= row.itemTotal; ++i) {
            if (c == 2) images.push_back(formatText("DV_Bowl_Use_%d.png", i));
            if (c == 6) images.push_back(formatText("DV_Toy_Use_%d.png", i));
        }
        // Items past the current limit have an offer image: with a limit of 12 out of 14 these are
        // 13 and 14.
        for (int i = Max_Side_Thumb[c] + 1; i <= row.itemTotal; ++i)
            images.push_back(formatText("DV_Watch_Ad_Thumb_%d_%d.png", c, i));
    }
    for (const char* format : {"Ads_RewardTitle_%d.png", "Ads_RewardBody_%d.png", "BT_YES_%d.png", "BT_NO_%d.png"})
        images.push_back(formatText(format, Selected_Language));
    return images;
}

// The 7 is only a fallback for a number without a row. Panel_Thumb_Inner_Contant checks the
// category first, so it does not reach it.
int Dressup_View::Never_Listed(int category) {
    for (const Dressup_Category& row : kDressupCategories) {
        if (row.number == category) return row.neverListed;
    }
    return 7;
}

// The leading :: picks the global function; without it the name would resolve to this member,
// which takes no argument.
void Dressup_View::Enter_All_Slot_Maintain() { ::Enter_All_Slot_Maintain(Puppy_Skeleton); }

// Both sprites start without an image and get one at the first tap in their category. They must
// exist before any item tap, since Item_Tap_Blocked reads them unchecked.
void Dressup_View::Build_After_Puppy() {
    Bowl_Sprite = Sprite::create();
    Bowl_Sprite->setPosition(115, 210);
    Bowl_Sprite->setScale(Item_Scale);
    addChild(Bowl_Sprite);
    Toy_Sprite = Sprite::create();
    Toy_Sprite->setPosition(380.53f, 228.22f);
    Toy_Sprite->setScale(Item_Scale);
    addChild(Toy_Sprite);
}

void Dressup_View::Build_Item_Extras(Button* button) {
    Button* glow = Button::create("DV_Side_Panel_Glow.png");
    const Size& size = button->getContentSize();
    glow->setPosition(size.width / 2, size.height / 2);
    glow->setTag(1);
    glow->setVisible(false);
    // The glow only marks the item on; touches belong to its button.
    glow->setTouchEnabled(false);
    // Order -1 draws the glow behind its button, and as a child it follows the button's place and
    // press scale.
    button->addChild(glow, -1);
    Item_Glow[button->getTag()] = glow;
}

void Dressup_View::Build_After_List() {
    Build_Offer();
    Reward_Popup();
}

// ---- The list ----------------------------------------------------------------------------------

void Dressup_View::Hide_All_Glows() {
    // No null check is needed: the descriptor asks for Dressup_Max_Buttons buttons and each got a
    // glow in Build_Item_Extras. It must not run before the list is built.
    for (int i = 1; i <= Dressup_Max_Buttons; ++i) Item_Glow[i]->setVisible(false);
}

void Dressup_View::Show_Glow(int n) {
    if (n >= 1 && n <= Dressup_Max_Buttons) Item_Glow[n]->setVisible(true);
}

// Stacks the items upward from the last one. For caps with a limit of 16, last is 16 and hidden is
// 11: item 16 sits at y 90, item 12 four steps higher, and the inner height is five steps. Without
// a valid category or limit the list stays empty.
void Dressup_View::Panel_Thumb_Inner_Contant() {
    Hide_All_Glows();
    Hide_All_Items();
    const int c = Current_Category;
    if (c < 1 || c > Def().categories) return;
    const int limit = Max_Side_Thumb[c];
    if (limit < 1) return;
    // A limit past the category's last item (or past the buttons) lists only what exists.
    const int last = std::min({limit, Item_Total[c], Dressup_Max_Buttons});
    const int hidden = Never_Listed(c);
    const float h = Item_Button[1]->getContentSize().height;
    for (int i = 1; i <= last; ++i) {
        Show_Item(i, c, Vec2(120, kListBottom + kListStep * h * (last - i)));
        // Show_Item has just made the button visible, so the never-listed ones are hidden again
        // after it.
        if (i <= hidden) Item_Button[i]->setVisible(false);
    }
    Item_Scroll->setInnerContainerSize(
        Size(Side_Panel->getContentSize().width, kListStep * h * static_cast<float>(last - hidden)));
}

// ---- Items -------------------------------------------------------------------------------------

void Dressup_View::Apply_Action(int n) {
    switch (Current_Category) {
        case 1: Selected_Item_Show("Dress_", n); break;
        case 3: Selected_Item_Show("Necklace_", n); break;
        case 4: Selected_Item_Show("Goggles_", n); break;
        case 5: Selected_Item_Show("Cap_", n); break;
        case 2:
            // The two prop categories have no slots to switch, so they handle the glow here
            // themselves instead of through Selected_Item_Show.
            Jelly_effect(Bowl_Sprite, 0, 1);
            Bowl_Sprite->setTexture(formatText("DV_Bowl_Use_%d.png", n));
            Hide_All_Glows();
            Show_Glow(n);
            break;
        case 6:
            // A jump with no displacement: the toy hops 70 units and lands where it stood. Item
            // taps are blocked for that 0.5 s, so hops cannot pile up and shift it.
            Toy_Sprite->runAction(JumpBy::create(0.5f, Vec2(0, 0), 70, 1));
            Toy_Sprite->setTexture(formatText("DV_Toy_Use_%d.png", n));
            Hide_All_Glows();
            Show_Glow(n);
            break;
        // An unknown category leaves before the praise and the Done check.
        default: return;
    }
    Item_Praise();
}

void Dressup_View::Selected_Item_Show(const std::string& prefix, int n) {
    const int c = Current_Category;
    Hide_All_Glows();
    if (c == 1) {
        // Clears the whole outfit group first, so two outfits never show together. Sleeve slots
        // are cleared only for the numbers used here: back sleeves 1 and 7 to 14, front sleeves 7
        // to 14, plus three slots with names of their own.
        for (int v = 1; v <= 14; ++v) {
            Slot_Alpha(formatText("Dress_%d", v), 0);
            if (v == 1 || v >= 7) Slot_Alpha(formatText("R_Back_Sleeve_%d", v), 0);
            if (v >= 7) Slot_Alpha(formatText("R_Front_Sleeve_%d", v), 0);
        }
        for (const char* extra : {"R_Front_Sleeve_1_New", "Dress_4_Ribbon", "Dress_5_Coller"}) Slot_Alpha(extra, 0);
    } else {
        // These are slot counts, not list lengths: necklaces clear 9 slots though their table row
        // ends at 7. Slots the skeleton lacks are skipped.
        const int groupSize = c == 3 ? 9 : c == 4 ? 14 : 18;
        for (int v = 1; v <= groupSize; ++v) Slot_Alpha(formatText("%s%d", prefix.c_str(), v), 0);
    }
    Show_Glow(n);
    if (c == 1) {
        // Every outfit that can be listed (8 to 14) has both sleeves.
        for (const char* group : {"Dress_", "R_Back_Sleeve_", "R_Front_Sleeve_"})
            Slot_Alpha(formatText("%s%d", group, n), 1);
    } else {
        // Prefix "Cap_" with item 12 shows the slot "Cap_12".
        Slot_Alpha(formatText("%s%d", prefix.c_str(), n), 1);
    }
}

// ---- Touches and the end -----------------------------------------------------------------------

void Dressup_View::Category_Chosen(int category) {
    // The old list stays in view while it slides out, so its glow goes at once instead of waiting
    // for the refill.
    Hide_All_Glows();
    Offer_Refresh(category);
}

bool Dressup_View::Item_Tap_Blocked() const {
    return Toy_Sprite->getNumberOfRunningActions() > 0 || Bowl_Sprite->getNumberOfRunningActions() > 0;
}

// Called from Done_End. The offer's cue and circle vanish at once, while the bars and the rope
// slide away.
void Dressup_View::End_Extras() {
    Watch_Ad_Cue->setVisible(false);
    Watch_Ad_Circle->setVisible(false);
    Close_Reward_Now();
}
