// The more-apps strip of the main and character screens: icons chosen from four remote values,
// each handing its link to the host.
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "engine/action.h"
#include "engine/audio.h"
#include "engine/button.h"
#include "engine/files.h"
#include "engine/scrollview.h"
#include "engine/sprite.h"
#include "game/panel/Panel_Common.h"
#include "game/panel/Setting_Panel.h"
#include "game/shell/BridgeClass.h"
#include "game/shell/GameState.h"
#include "game/shell/Settings.h"

using namespace snug;

namespace {

constexpr int kEntries = 99;      // entries kept per remote list
// Entries 91 to 99 are split and stored but get no icon.
constexpr int kEntriesShown = 90;  // entries considered for an icon
constexpr int kFirstRemote = 6;    // remote values 6 to 9: numbers, packages, links, flags

// The leading decimal integer of a text, as a standard string-to-integer conversion reads it
// (leading blanks, a sign, digits); false when there is none or it does not fit an int.
bool Leading_Int(const std::string& text, int& out) {
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(begin, &end, 10);
    // strtol reports overflow through errno and does not reset it on success, hence the zero
    // above. The int limits matter where long is wider than int. Text after the digits is ignored,
    // so "12abc" gives 12.
    if (end == begin || errno == ERANGE || value < INT_MIN || value > INT_MAX) return false;
    out = static_cast<int>(value);
    return true;
}

}  // namespace

// Numbers the comma-separated entries from 1, so one index picks the matching number, package,
// link and flag. An empty field keeps its place: "5,,7" gives 5, nothing and 7 as entries 1, 2 and
// 3. Clearing first removes leftovers of a longer earlier value, and text past entry 99 is
// dropped.
void Setting_Panel::Split_Icon_Value() {
    std::string* lists[4] = {More_Numbers, More_Packages, More_Links, More_Flags};
    for (int l = 0; l < 4; ++l) {
        for (int e = 0; e < 100; ++e) lists[l][e].clear();
        int e = 1;
        for (char ch : More_Texts[l]) {
            if (ch == ',') {
                ++e;
            } else if (e <= kEntries) {
                lists[l][e] += ch;
            }
        }
    }
}

void Setting_Panel::More_App_Panel_Create() {
    More_Strip = Sprite::create("More_Panel_Horizontal.png");
    More_Strip->setScale(Item_Scale);
    More_Strip->setPosition(Panel_Parked);
    Button_Layer->addChild(More_Strip);
    More_Panel_Show(1.2f);
    // The slide may already be set up, but the strip stays unseen until a later More_Panel_Show
    // makes it visible.
    More_Strip->setVisible(false);

    More_Label = Sprite::create("More_AD.png");
    More_Label->setPosition(50, 350);
    More_Strip->addChild(More_Label);

    const Size strip = More_Strip->getContentSize();
    More_Scroll = ScrollView::create();
    More_Scroll->setDirection(ScrollView::Direction::HORIZONTAL);
    More_Scroll->setContentSize(Size(0.95f * strip.width, strip.height));
    More_Scroll->setPosition(20, 0);
    More_Strip->addChild(More_Scroll);

    for (int l = 0; l < 4; ++l) More_Texts[l] = BridgeClass::Show_Level_No(kFirstRemote + l);
    Own_Package = Own_Package_Name;
    Split_Icon_Value();

    More_Placed = 0;
    for (int i = 1; i <= kEntriesShown; ++i) {
        if (More_Numbers[i].empty()) More_Numbers[i] = "0";
        if (More_Packages[i].empty()) More_Packages[i] = "NO_GAME_HERE";
        // A missing flag counts as false, so an entry needs a flag of its own to get an icon.
        if (More_Flags[i].empty()) More_Flags[i] = "false";
        int n = 0;
        if (!Leading_Int(More_Numbers[i], n)) continue;
        // The cheap tests first: most of the entries are unused, and those need no file look-up.
        if (More_Packages[i] == Own_Package || More_Flags[i] == "false") continue;
        const std::string image = Panel_Format("More_Icon_Thumb_%d.png", n);
        if (!fileExists(image)) continue;

        Button* icon = Button::create(image);
        // The tag keeps the entry number, not the place in the row, because Icon_Thumb_Click uses
        // it to find the link. Places count only accepted entries, so icons stand at 130, 360, 590
        // without gaps; three of them make the inner width 700.
        icon->setTag(i);
        icon->setPosition(130.0f + 230.0f * static_cast<float>(More_Placed), 210.0f);
        icon->addTouchEventListener([this](Ref* sender, Widget::TouchEventType type) {
            Icon_Thumb_Click(sender, type == Widget::TouchEventType::ENDED);
        });
        More_Scroll->addChild(icon);
        More_Buttons[i] = icon;
        ++More_Placed;
    }
    More_Scroll->setInnerContainerSize(Size(static_cast<float>(More_Placed) * 230.0f + 10.0f, strip.height));
    More_Scroll->jumpToTop();
}

void Setting_Panel::More_Panel_Show(float delay) {
    if (Selected_Level != -1 && Selected_Level != -2) return;
    More_Strip->setVisible(true);
    // Dropping the earlier slide and going back to the start lets this be called repeatedly: two
    // MoveBy actions together would lift the strip 1000 instead of 500. It comes to rest at y 80 -
    // Max_Gap_HEIGHT.
    More_Strip->stopAllActions();
    More_Strip->setPosition(320, -420 - Max_Gap_HEIGHT);
    More_Strip->runAction(Sequence::create(DelayTime::create(delay), MoveBy::create(0.5f, {0, 500}), nullptr));
}

void Setting_Panel::hide_more_App() {
    // A slide still running would carry the strip away from its parked position.
    More_Strip->stopAllActions();
    More_Strip->setPosition(Panel_Parked);
    More_Strip->setVisible(false);
}

void Setting_Panel::Park_More_Strip() { More_Strip->setPosition(Panel_Parked); }

void Setting_Panel::Icon_Thumb_Click(Ref* sender, bool ended) {
    // Only level -1 tests PopupOpen; on the character screen Open_Rwd_Popup hides the strip, so
    // the visibility test covers it.
    if (!More_Strip->isVisible() || (Selected_Level == -1 && PopupOpen)) return;
    if (Panel_Busy(this)) return;
    if (!ended) return;
    auto* icon = dynamic_cast<Node*>(sender);
    if (!icon) return;
    audio().playEffect("Button_Press.mp3");
    const int entry = icon->getTag();
    if (entry >= 1 && entry <= kEntries && !More_Links[entry].empty()) {
        BridgeClass::More_App_Icon_Open_Link(More_Links[entry]);
    }
    // This action only waits: it keeps the panel occupied for 2 seconds for the Panel_Busy test
    // above, so that a quick second tap is dropped.
    runAction(DelayTime::create(2.0f));
}
