// The interstitial timer, the two-second loading overlay at an activity's entry, and the periodic
// request that keeps the host's advertising boxes hidden. No advertisement is ever shown.
#include "engine/action.h"
#include "engine/progress.h"
#include "engine/sprite.h"
#include "game/panel/Panel_Common.h"
#include "game/panel/Setting_Panel.h"
#include "game/shell/BridgeClass.h"
#include "game/shell/GameState.h"

using namespace snug;

// This raises IS_FULL_AD but does not lower it, and reaching the delay in mid-play shows nothing
// at once: Loading_AD_Screen_Show reads the flag at an activity's entry.
void Setting_Panel::update(float dt) {
    Full_Ad_CNT += dt;
    if (Full_Ad_CNT >= Full_AD_Delay) IS_FULL_AD = true;
}

void Setting_Panel::Loading_AD_Screen_Create() {
    Loading_Bg = Sprite::create("AdsLoadingBg.png");
    Loading_Bg->setPosition(320, 568);
    Loading_Bg->setVisible(false);
    Button_Layer->addChild(Loading_Bg);

    Loading_Char = Sprite::create("AdsLoadingCh.png");
    Loading_Char->setPosition(320, 600);
    Loading_Char->setScale(Item_Scale);
    Loading_Char->setAnchorPoint({0.5f, 0.0f});
    Loading_Char->setVisible(false);
    Button_Layer->addChild(Loading_Char);

    Loading_Blink = Sprite::create("AdsLoadingChBlink.png");
    const Size charSize = Loading_Char->getContentSize();
    Loading_Blink->setPosition(charSize.width / 2.0f, charSize.height / 2.0f);
    // The blink frame is a child of the character, as the bar is of its back plate, so showing or
    // hiding three nodes covers all five.
    Loading_Char->addChild(Loading_Blink);
    // One cycle lasts 0.85 s: hidden for 0.7 s, then shown for 0.15 s. It starts here, while the
    // overlay is still hidden.
    Loading_Blink->runAction(RepeatForever::create(Sequence::create(
        Hide::create(), DelayTime::create(0.7f), Show::create(), DelayTime::create(0.15f), nullptr)));

    Loading_Back = Sprite::create("LD_Progress_Back.png");
    Loading_Back->setPosition(320, 500);
    Loading_Back->setScale(Item_Scale);
    Loading_Back->setVisible(false);
    Button_Layer->addChild(Loading_Back);

    Loading_Bar = ProgressTimer::create(Sprite::create("LD_Progress_Up.png"));
    Loading_Bar->setType(ProgressTimer::Type::BAR);
    // The rate (1, 0) lets only the width change and the midpoint's x of 0 pins the left edge, so
    // the bar fills from left to right.
    Loading_Bar->setBarChangeRate({1.0f, 0.0f});
    Loading_Bar->setMidpoint({0.0f, 1.0f});
    const Size backSize = Loading_Back->getContentSize();
    Loading_Bar->setPosition(backSize.width / 2.0f, backSize.height / 2.0f);
    Loading_Bar->setPercentage(0.0f);
    Loading_Back->addChild(Loading_Bar);
}

void Setting_Panel::Loading_AD_Screen_Show(bool) {
    if (!IS_FULL_AD) {
        Progress_Done_VAL = false;
        // Clearing the entry here keeps PopupOpen from being held by an overlay that is not shown.
        Popup_Closed(Popup_Loading);
        return;
    }
    Progress_Done_VAL = true;
    Popup_Opened(Popup_Loading);
    for (Sprite* s : {Loading_Bg, Loading_Back, Loading_Char}) s->setVisible(true);

    Loading_Bar->setPercentage(0.0f);
    unschedule(Panel_Key_Ads_Duration);
    BridgeClass::Hide_Banner_Ad();
    BridgeClass::Hide_Box_Ad();
    Loading_Bar->runAction(ProgressTo::create(2.0f, 100.0f));
    // The bar's run and this timer both take 2.0 s, so the overlay goes as the bar reaches 100.
    scheduleOnce([this](float) { Loading_AD_Screen_Hide(); }, 2.0f, Panel_Key_Loading_Hide);
}

void Setting_Panel::Loading_AD_Screen_Hide() {
    // The entry is cleared at once but the nodes hide 0.1 s later, so PopupOpen can be false while
    // the overlay is still drawn.
    Popup_Closed(Popup_Loading);
    BridgeClass::Hide_Box_Ad();
    IS_AppOpen_Show = false;
    runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([] {
                                   BridgeClass::Show_Top_Banner_Ad();
                                   IS_AppOpen_Show = true;
                               }),
                               nullptr));
    for (Sprite* s : {Loading_Bg, Loading_Back, Loading_Char}) {
        s->runAction(Sequence::create(DelayTime::create(0.1f), Hide::create(), nullptr));
    }
}

void Setting_Panel::Ads_Duration() {
    // Activities are numbered from 1; the level (0), main (-1) and character (-2) screens take the
    // other branch.
    if (Selected_Level >= 1) {
        BridgeClass::Show_Top_Banner_Ad();
    } else {
        BridgeClass::Hide_Banner_Ad();
        BridgeClass::Hide_Box_Ad();
    }
}
