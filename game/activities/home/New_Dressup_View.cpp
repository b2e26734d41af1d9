/*
 * Dresses a puppy skeleton by switching the alpha of its slots, and supplies the numbers that
 * Dressup_Base builds the scene from. New_Dressup_Def fills one Dressup_Def from constants and the
 * kNewDressupCategories table, and the constructor hands it to the base. A chosen item enters
 * through Apply_Action, goes on to Selected_Item_Show and ends in Item_Slots, which knows the slot
 * names of each category. Current_Category steers both this path and the layout of the side panel.
 * Last_Touch_Test works the panel toggle apart from that, with the toggle's tag recording whether
 * the bars are in.
 */
#include "game/activities/home/New_Dressup_View.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/action.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/scrollview.h"
#include "engine/skeleton/skeleton_node.h"
#include "engine/sprite.h"
#include "game/activities/common/Level_View.h"
#include "game/activities/home/Dressup_Data.h"
#include "game/panel/Setting_Panel.h"
#include "game/shell/GameState.h"

using namespace snug;

// The definition below stores the addresses of these three pointers, not their values, so an entry
// assigned after construction is still seen through it.
snug::TrackEntry* New_DV_sp1 = nullptr;
snug::TrackEntry* New_DV_sp2 = nullptr;
snug::TrackEntry* New_DV_sp3 = nullptr;

namespace {

Dressup_Def New_Dressup_Def() {
    Dressup_Def d;
    d.categories = 4;
    d.buttons = 7;
    d.background = "New_DV_BG.png";
    d.bottomPanel = "New_DV_Bottom_Panel.png";
    d.categoryThumb = "New_DV_Main_Panel_Thumb_%d.png";
    d.sidePanel = "New_DV_Side_Panel.png";
    d.itemThumb = "New_DV_Side_Panel_Thumb_%d_%d.png";
    d.skeleton = "New_Dressup_Anim_%d";
    d.puppyAt = Vec2(305.73f, 110);
    d.bottomPanelAt = Vec2(320, -424.21f);
    d.sidePanelAt = Vec2(1080, 500);
    d.thumbX0 = 200;
    d.thumbStep = 220;
    d.thumbScale = 1.0f;
    d.thumbPulse = 0.9f;
    d.buttonY0 = 1231;
    d.firstListCategory = 2;
    d.barRiseSeconds = 0.3f;
    d.thumbGapSeconds = 0.2f;
    d.thumbPopSeconds = 0.4f;
    d.eased = false;
    d.ignoreTouchesAfterDone = true;
    // Totals and praise points are stored under the row's own number, whereas Apply_Action picks
    // its row by position, c - 1. The table therefore has to stay in category order, starting at
    // 1.
    for (const Dressup_Category& row : kNewDressupCategories) {
        d.itemTotal[row.number] = row.itemTotal;
        d.praisePoint[row.number] = row.praisePoint;
    }
    d.idleEntries[0] = &New_DV_sp1;
    d.idleEntries[1] = &New_DV_sp2;
    d.idleEntries[2] = &New_DV_sp3;
    return d;
}

// Outfit slots beside "Dress_%d": what each item adds (item 1 none).
const char* const kOutfitExtras[6][2] = {
    {nullptr, nullptr},
    {nullptr, nullptr},
    {"Dress_2_back_sleeve", "Dress_2_front_sleeve"},
    {"Dress_3_back_sleeve", "Dress_3_front_sleeve"},
    {"Dress_4_back", nullptr},
    {"Dress_5_sleeve", "Dress_5_back"},
};

// The four shoe slots of item v: "Shoes_v", "Shoes_v_v", "Shoes_v_v_v", "Shoes_v_v_v_v".
std::string Shoe_Slot(int v, int parts) {
    std::string name = "Shoes_" + std::to_string(v);
    for (int k = 1; k < parts; ++k) name += "_" + std::to_string(v);
    return name;
}

const Vec2 kPuppyZoomed(345.73f, 85);
// Has to equal puppyAt in the definition, or the first round trip of the toggle would leave the
// puppy somewhere other than where it started.
const Vec2 kPuppyHome(305.73f, 110);
constexpr float kToggleSeconds = 0.3f;
constexpr float kBarTravel = 500;

}  // namespace

Scene* New_Dressup_View::createScene() { return Scene_With_Layer(create(), "New_Dressup_View"); }

New_Dressup_View* New_Dressup_View::create() { return createNode<New_Dressup_View>(); }

New_Dressup_View::New_Dressup_View() : Dressup_Base(New_Dressup_Def()) {}

std::vector<std::string> New_Dressup_View::skeletonsAhead() { return {formatText(New_Dressup_Def().skeleton, 1)}; }

void New_Dressup_View::Before_Panel() { Selected_Level = 13; }

std::vector<std::string> New_Dressup_View::Later_Images() const {
    std::vector<std::string> images = {"New_DV_Panel_Hide.png"};
    for (const Dressup_Category& row : kNewDressupCategories) {
        for (int i = 1; i <= row.itemTotal; ++i)
            images.push_back(formatText("New_DV_Side_Panel_Thumb_%d_%d.png", row.number, i));
    }
    return images;
}

void New_Dressup_View::Build_After_Background() {
    Panel_Toggle = Sprite::create("New_DV_Panel_Show.png");
    // Beside the corner buttons: the panel's icon place, at the height of its settings button.
    Vec2 at(55, std::trunc(930 + Max_Gap_HEIGHT / 2));
    if (STN && STN->Promo_Icon && STN->Setting_Btn)
        at = Vec2(STN->Promo_Icon->getPositionX() - 15, STN->Setting_Btn->getPositionY());
    Panel_Toggle->setPosition(at);
    Panel_Toggle->setScale(Item_Scale);
    Panel_Toggle->setTag(1);
    addChild(Panel_Toggle, 1);
}

void New_Dressup_View::Enter_All_Slot_Maintain() {
    for (int i = 1; i <= 7; ++i) {
        Slot_Alpha("head_accessories_" + std::to_string(i), 0);
        // Head accessories run to seven and the other lists to five, so passes 6 and 7 hide a head
        // accessory and nothing else.
        if (i > 5) continue;
        Slot_Alpha("Dress_" + std::to_string(i), 0);
        for (int parts = 1; parts <= 4; ++parts) Slot_Alpha(Shoe_Slot(i, parts), 0);
        Slot_Alpha("Necklace_" + std::to_string(i), 0);
    }
    for (const char* name : {"Sticker", "R_Back_Nail_2", "L_front_Nail_2", "L_Back_Nail_2", "R_Front_Nail_2"})
        Slot_Alpha(name, 0);
    for (const auto& extras : kOutfitExtras) {
        for (const char* name : extras)
            if (name) Slot_Alpha(name, 0);
    }
}

void New_Dressup_View::Panel_Thumb_Inner_Contant() {
    // Hiding comes before the range check, so an invalid category leaves an empty panel rather
    // than the previous category's items.
    Hide_All_Items();
    const int c = Current_Category;
    if (c < 1 || c > Def().categories) return;
    const int n = std::min(Item_Total[c], Def().buttons);
    const float h = Item_Button[1]->getContentSize().height;
    // The head accessories sit lower and size their container; the others fill the view.
    const float bottom = c == 2 ? 90.0f : 125.0f;
    // Item 1 ends up on top and item n at the bottom. With n = 7 in category 2, item 1 stands at
    // 0.9 * h * 6 + 90 and item 7 at 90.
    for (int i = 1; i <= n; ++i) Show_Item(i, c, Vec2(120, 0.9f * h * (n - i) + bottom));
    const Size& panel = Side_Panel->getContentSize();
    Item_Scroll->setInnerContainerSize(Size(panel.width, c == 2 ? 0.9f * h * 7 : 0.95f * panel.height));
}

void New_Dressup_View::Apply_Action(int n) {
    const int c = Current_Category;
    // The check covers the c - 1 lookup below and also Selected_Item_Show, which indexes
    // Item_Total without a test of its own.
    if (c < 1 || c > Def().categories) return;
    Selected_Item_Show(kNewDressupCategories[c - 1].prefix, n);
    Item_Praise();
}

void New_Dressup_View::Item_Slots(int category, int v, float alpha) {
    switch (category) {
        case 1:
            Slot_Alpha("Dress_" + std::to_string(v), alpha);
            // kOutfitExtras has rows 0 to 5, so a larger v must not reach it. Item 2 switches
            // three slots, Dress_2 and its back and front sleeves, while item 4 switches two,
            // Dress_4 and Dress_4_back.
            if (v >= 1 && v <= 5) {
                for (const char* name : kOutfitExtras[v])
                    if (name) Slot_Alpha(name, alpha);
            }
            break;
        case 2: Slot_Alpha("head_accessories_" + std::to_string(v), alpha); break;
        case 3: Slot_Alpha("Necklace_" + std::to_string(v), alpha); break;
        case 4:
            for (int parts = 1; parts <= 4; ++parts) Slot_Alpha(Shoe_Slot(v, parts), alpha);
            break;
        default: break;
    }
}

void New_Dressup_View::Selected_Item_Show(const std::string&, int n) {
    const int c = Current_Category;
    // The whole category goes to alpha 0 before item n goes to 1, so its items exclude one another
    // while the other categories keep theirs. Choosing the worn item again leaves it on. The
    // prefix is ignored, as Item_Slots derives the names from the category.
    for (int v = 1; v <= Item_Total[c]; ++v) Item_Slots(c, v, 0);
    Item_Slots(c, n, 1);
}

bool New_Dressup_View::Item_Tap_Blocked() const {
    // The toggle pulses for 0.2 s but the bar travels for 0.3 s, so both are asked and an item tap
    // waits for the longer one.
    return Panel_Toggle->getNumberOfRunningActions() > 0 || Bottom_Panel->getNumberOfRunningActions() > 0;
}

void New_Dressup_View::Last_Touch_Test(Vec2 point) {
    if (!Panel_Toggle->getBoundingBox().containsPoint(point) || !Panel_Toggle->isVisible() ||
        Panel_Toggle->getNumberOfRunningActions() > 0)
        return;
    Panel_Toggle->runAction(
        Sequence::create(ScaleTo::create(0.1f, 0.55f), ScaleTo::create(0.1f, Item_Scale), nullptr));
    AudioPlayer::shared().playEffect("CCV_Scale_Item.mp3");
    const bool barsIn = Panel_Toggle->getTag() % 2 == 1;
    // The puppy goes to an absolute scale and place, while the bars below move by a distance, so
    // each trip out has to be matched by one back.
    Puppy_Skeleton->runAction(Spawn::create(ScaleTo::create(kToggleSeconds, barsIn ? 1.1f : 0.9f),
                                            MoveTo::create(kToggleSeconds, barsIn ? kPuppyZoomed : kPuppyHome),
                                            nullptr));
    Panel_Toggle->setTexture(barsIn ? "New_DV_Panel_Hide.png" : "New_DV_Panel_Show.png");
    Bottom_Panel->runAction(Sequence::create(Sound_Call(barsIn ? "PanelOut.mp3" : "PanelIn.mp3"),
                                             MoveBy::create(kToggleSeconds, Vec2(0, barsIn ? -kBarTravel : kBarTravel)),
                                             nullptr));
    // The side panel travels along only while it is open, which tag 1 on the background marks.
    if (Background->getTag() == 1)
        Side_Panel->runAction(MoveBy::create(kToggleSeconds, Vec2(barsIn ? kBarTravel : -kBarTravel, 0)));
    Panel_Toggle->setTag(Panel_Toggle->getTag() + 1);
}

void New_Dressup_View::End_Extras() {
    if (STN && STN->Promo_Icon) STN->Promo_Icon->setVisible(false);
}
