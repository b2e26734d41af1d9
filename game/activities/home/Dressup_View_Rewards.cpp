// The first dress-up's rewarded offer: the corner cue and circle, the popup and the reward poll.
#include <algorithm>

#include "engine/action.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/menu.h"
#include "engine/scrollview.h"
#include "engine/sprite.h"
#include "game/activities/home/Dressup_View.h"
#include "game/panel/Popup_Kit.h"
#include "game/panel/Setting_Panel.h"
#include "game/shell/Connectivity.h"
#include "game/shell/GameState.h"

using namespace snug;

namespace {

// Resting scale of the circle. Offer_Refresh drops the circle and the cue to 0 and grows them back
// to these two values, so a change here also changes how large an area answers a tap.
constexpr float kCircleScale = 0.82f;
constexpr float kCueScale = 0.4f;
constexpr float kFrameOpen = 0.6f;
constexpr int kShadeOpen = 200;
constexpr float kTapLock = 0.2f;  // seconds on the shade after YES or NO


// Ends at an absolute scale of 1.0, so it suits only buttons that rest at full size.
FiniteTimeAction* Bounce() {
    return Sequence::create(ScaleTo::create(0.1f, 0.9f), ScaleTo::create(0.1f, 1.0f), nullptr);
}

// A node with no running action counts as idle. The offer uses this as its lock: a delay on the
// shade holds back YES and NO, and a frame that is still moving refuses to open or close.
bool Idle(const Node* node) { return node->getNumberOfRunningActions() == 0; }

}  // namespace

// Builds the corner offer hidden. The thumb is a child of the circle and the label a child of the
// cue, so each scales and hides with its parent and Offer_Refresh handles only the two parents.
void Dressup_View::Build_Offer() {
    Watch_Ad_Circle = Sprite::create("DV_Watch_Ad_Circle.png");
    Watch_Ad_Circle->setPosition(560, 265 - Max_Gap_HEIGHT);
    Watch_Ad_Circle->setScale(kCircleScale);
    Watch_Ad_Circle->setVisible(false);
    addChild(Watch_Ad_Circle);
    Watch_Ad_Thumb = Sprite::create();
    const Size& circle = Watch_Ad_Circle->getContentSize();
    Watch_Ad_Thumb->setPosition(circle.width / 2, circle.height / 2);
    Watch_Ad_Thumb->setScale(0.75f);
    Watch_Ad_Circle->addChild(Watch_Ad_Thumb);

    Watch_Ad_Cue = Sprite::create("CS_WatchAD.png");
    Watch_Ad_Cue->setPosition(555, 180 - Max_Gap_HEIGHT);
    Watch_Ad_Cue->setScale(kCueScale);
    Watch_Ad_Cue->setVisible(false);
    addChild(Watch_Ad_Cue);
    Watch_Ad_Label = Sprite::create("CS_WatchAd_1.png");
    Watch_Ad_Label->setTexture(formatText("CS_WatchAd_%d.png", Selected_Language));
    Watch_Ad_Label->setPosition(134, 64);
    Watch_Ad_Cue->addChild(Watch_Ad_Label, 1);
}

// The title and body start with the images numbered 1; Open_Rwd_Popup sets them again at each
// opening, so a language chosen after this point still shows.
void Dressup_View::Reward_Popup() {
    Reward_Layer = Layer::create();
    addChild(Reward_Layer, 4);
    const Popup_Nodes popup = Build_Popup(Reward_Layer, "Black_Screen.png", "BT_EXIT_POPUP.png", Vec2(320, 550));
    Reward_Shade = popup.black;
    Reward_Frame = popup.board;
    Reward_Title = Sprite::create("Ads_RewardTitle_1.png");
    Reward_Title->setPosition(463, 792);
    Reward_Frame->addChild(Reward_Title);
    Reward_Body = Sprite::create("Ads_RewardBody_1.png");
    Reward_Body->setPosition(463, 453);
    Reward_Frame->addChild(Reward_Body);
    Add_Yes_No(Reward_Frame, [this](Ref* s) { Rwd_YesClick(s); }, [this](Ref* s) { Rwd_NoClick(s); }, Reward_Yes,
               Reward_No);
}

// ---- The offer ---------------------------------------------------------------------------------

void Dressup_View::Offer_Refresh(int category) {
    // Clearing comes before the test below, so an early return leaves the corner empty even when a
    // pop-in was half done.
    for (Sprite* node : {Watch_Ad_Circle, Watch_Ad_Cue}) {
        node->stopAllActions();
        node->setVisible(false);
        node->setScale(0);
    }
    // The range test comes first, so a category out of range never indexes the arrays. With a
    // limit of 4 out of 9 items, item 5 is offered; with 9 out of 9, nothing is.
    if (category < 1 || category > Def().categories || Max_Side_Thumb[category] >= Item_Total[category]) return;
    Watch_Ad_Thumb->setTexture(formatText("DV_Watch_Ad_Thumb_%d_%d.png", category, Max_Side_Thumb[category] + 1));
    Watch_Ad_Circle->setVisible(true);
    Watch_Ad_Circle->runAction(EaseBackOut::create(ScaleTo::create(0.5f, kCircleScale)));
    Watch_Ad_Cue->setVisible(true);
    Watch_Ad_Cue->runAction(EaseBackOut::create(ScaleTo::create(0.5f, kCueScale)));
}

void Dressup_View::Last_Touch_Test(Vec2 point) {
    const bool onCue = Watch_Ad_Cue->getBoundingBox().containsPoint(point);
    const bool onCircle = Watch_Ad_Circle->getBoundingBox().containsPoint(point);
    // Circle and cue are shown and hidden together, so the cue's visibility answers for both. The
    // idle test turns away taps during the half-second pop-in and during the press animation
    // below.
    if (!(onCue || onCircle) || !Watch_Ad_Cue->isVisible() || !Idle(Watch_Ad_Cue)) return;
    audio().playEffect("Tap_Button.mp3");
    // Read while the cue is idle, so this is its resting scale: the press goes from 0.4 to 0.3 and
    // back.
    const float scale = Watch_Ad_Cue->getScaleX();
    Watch_Ad_Cue->runAction(
        Sequence::create(ScaleTo::create(0.1f, scale - 0.1f), ScaleTo::create(0.1f, scale), nullptr));
    Open_Rwd_Popup();
}

// ---- The popup ---------------------------------------------------------------------------------

bool Dressup_View::Reward_Popup_Open() const { return STN ? STN->Is_Popup_Open(Popup_Reward) : PopupOpen; }

void Dressup_View::Open_Rwd_Popup() {
    if (!Idle(Reward_Frame)) return;
    No_box_ad = 1;
    if (STN) {
        STN->Popup_Opened(Popup_Reward);
    } else {
        PopupOpen = true;
    }
    audio().playEffect("PanelIn.mp3");
    Reward_Title->setTexture(formatText("Ads_RewardTitle_%d.png", Selected_Language));
    Reward_Body->setTexture(formatText("Ads_RewardBody_%d.png", Selected_Language));
    Retexture_Yes_No(Reward_Yes, Reward_No, Selected_Language);
    Popup_Open open;
    open.boardScale = kFrameOpen;
    open.dim = kShadeOpen;
    Open_Popup({Reward_Shade, Reward_Frame}, open);
}

void Dressup_View::Close_Rwd_Popup() {
    // Refuses while the frame is moving. Callers that must close whatever happens,
    // Close_Reward_Now and Reward_Granted, stop the frame's actions first.
    if (!Idle(Reward_Frame)) return;
    No_box_ad = 0;
    audio().playEffect("PanelOut.mp3");
    Popup_Close close;
    // Only this popup's entry: another popup open meanwhile keeps PopupOpen set.
    close.closed = [this] {
        if (STN) {
            STN->Popup_Closed(Popup_Reward);
        } else {
            PopupOpen = false;
        }
    };
    Close_Popup({Reward_Shade, Reward_Frame}, close);
}

void Dressup_View::Close_Reward_Now() {
    // Cancelled before the early return, so the poll ends even when the popup is already shut.
    offer_.Cancel();
    // Both tests are needed: just after opening the scale may still be 0 with the entry open, and
    // after YES the entry is closed with the frame still drawn.
    if (Reward_Frame->getScale() == 0 && !Reward_Popup_Open()) return;
    // Whatever the popup was doing (scaling in, waiting inert), it goes now.
    Reward_Frame->stopAllActions();
    Reward_Shade->stopAllActions();
    Close_Rwd_Popup();
}

void Dressup_View::Rwd_NoClick(Ref*) {
    if (!Reward_Popup_Open() || !Idle(Reward_Shade)) return;
    Reward_Shade->runAction(DelayTime::create(kTapLock));
    Reward_No->runAction(Bounce());
    Close_Rwd_Popup();
}

void Dressup_View::Rwd_YesClick(Ref*) {
    if (!Reward_Popup_Open() || !Idle(Reward_Shade)) return;
    // Asked before anything changes, so a refusal leaves no state to undo. An empty answer counts
    // as offline.
    const std::optional<bool> online = Connectivity_Query();
    if (!online || !*online) return;  // offline: the popup stays open, both buttons live
    // Closes the entry directly and not through Close_Rwd_Popup, because the frame has to stay
    // drawn while the advertisement is awaited.
    if (STN) {
        STN->Popup_Closed(Popup_Reward);
    } else {
        PopupOpen = false;
    }
    IS_AppOpen_Show = false;
    Offered_Category = Current_Category;
    Reward_Shade->runAction(DelayTime::create(kTapLock));
    Reward_Yes->runAction(Bounce());
    Reward_Offer_Def def;
    def.askConnectivity = false;  // asked above
    def.clearUnlockItem = true;
    def.skipEmptyRead = true;     // an empty first read waits for the next frame
    offer_.Start(def, [this] { Reward_Granted(); });
}

void Dressup_View::Reward_Granted() {
    // A reward may land while the popup still scales in; it must close all the same.
    Reward_Frame->stopAllActions();
    Reward_Shade->stopAllActions();
    // Closing comes before the search for a target, so the popup goes even when nothing is left to
    // give.
    Close_Rwd_Popup();
    IS_AppOpen_Show = true;
    Unlock_Item = false;

    auto hasLocked = [this](int c) { return c >= 1 && c <= Def().categories && Max_Side_Thumb[c] < Item_Total[c]; };
    const int current = Current_Category;
    int target = current;
    // Example: the current category 2 stands at 6 of 6 and category 1, offered at YES, at 4 of 7.
    // The target becomes 1 and its limit 5, and the last call below leaves the corner empty
    // because 2 is full.
    if (!hasLocked(current)) target = Offered_Category;
    if (!hasLocked(target)) {
        log("dress-up: a reward arrived with nothing left to unlock");
        return;
    }
    Category_Used[target] = true;
    // The raised limit is also the number of the new item: from 4 to 5, item 5 is the one put on.
    Max_Side_Thumb[target] += 1;
    if (target == current) {
        Apply_Action(Max_Side_Thumb[target]);
    } else {
        // The current category is full: the offered one gets the item, listed there from now on.
        Done_Check();
    }
    // The list is rebuilt after the limit rises and before the scroll; otherwise the bottom would
    // still be the old last item.
    Panel_Thumb_Inner_Contant();
    Item_Scroll->scrollToBottom(0.3f, true);
    Offer_Refresh(current);
}
