/*
 * Shows the title scene with its play, privacy and language buttons, and runs the language popup.
 * The buttons are plain sprites: one touch listener tests the touch point against their boxes and
 * calls the matching press method. Several locks work together: the shared dispatcher is switched
 * off for timed spells, a running action on a sprite marks it as busy, and tags and popup flags
 * rule out the rest. Init builds everything at rest, Enter_Effect brings the title and play button
 * in half a second later, and pressing play fades to the character selection.
 */
#include "game/screens/MainScreen.h"

#include <charconv>
#include <cmath>
#include <string>

#include "engine/action.h"
#include "engine/app.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/event.h"
#include "engine/log.h"
#include "engine/particle.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "engine/store.h"
#include "engine/texture.h"
#include "game/panel/Popup_Kit.h"
#include "game/panel/Setting_Panel.h"
#include "game/screens/Character_Selection.h"
#include "game/shell/BridgeClass.h"
#include "game/shell/Connectivity.h"
#include "game/shell/FIR_CONFIG.h"
#include "game/shell/GameState.h"
#include "game/shell/Language.h"
#include "game/shell/Settings.h"
#include "game/shell/Timer_Keys.h"

using namespace snug;

namespace {

// The images the screen shows whatever the language and the player's picks: its construction takes
// them from here, and the loading screen has them decoded ahead, so the two name the same files.
enum ShownImage { kBackground, kCloud1, kCloud2, kPuppy, kPuppyBlink, kPlay };
// The order must match ShownImage. The two clouds must also stay adjacent, because buildScenery
// reaches the second by adding to kCloud1.
const std::vector<std::string> kShownImages{"MS_BG.png",        "MS_Cloud_1.png",         "MS_Cloud_2.png",
                                             "MS_Character.png", "MS_Character_Blink.png", "MS_Play.png"};

constexpr float kEnterDelay = 0.5f;
// Counted from init, it outlasts the entrance: the play button starts growing at 1.5 s and is full
// size at about 2.0 s.
constexpr float kEntryInputLock = 3.0f;
constexpr float kButtonInputLock = 1.0f;
constexpr float kFadeSeconds = 1.0f;
constexpr float kMusicVolumeOn = 0.05f;

// Rows of the language popup, in the popup's own space; row k is language k.
constexpr float kRowX = 725;
constexpr float kRowTopY = 1130;
constexpr float kRowStep = 140;
const Vec2 kRowMarkPosition{78, 63};

// The system's major version; text that is not a number counts as 0.
int systemMajorVersion() {
    const std::string text = BridgeClass::Android_Version_Get();
    int value = 0;
    // Reads leading digits only: "6.0.1" gives 6, while empty text, a leading letter or space, or
    // a number too large for int gives 0.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end == text.data()) return 0;
    return value;
}

// One cycle of 2 * each seconds that ends at high. A node resting at high can therefore repeat it
// without a jump.
Sequence* pulse(float low, float high, float each) {
    return Sequence::create(ScaleTo::create(each, low), ScaleTo::create(each, high), nullptr);
}

// A bounding box lies in the space of the node's parent, so layer children need the layer point
// and popup children the popup point. Visibility is not tested; callers must check that the popup
// is open.
bool hit(Node* node, Vec2 pointInParent) { return node->getBoundingBox().containsPoint(pointInParent); }

}  // namespace

Scene* MainScreen::createScene() {
    auto* scene = Scene::create();
    if (auto* layer = MainScreen::create()) scene->addChild(layer);
    return scene;
}

MainScreen* MainScreen::create() { return createNode<MainScreen>(); }

// The panel has to come before buildButtons, which takes the height of its settings button, and
// the sprites before the touch listener's first use of them.
bool MainScreen::init() {
    if (!Layer::init()) return false;
    audio().stopAllEffects();
    Direction = 1;
    Selected_Level = -1;
    BridgeClass::Hide_Box_Ad();
    BridgeClass::Hide_Banner_Ad();

    remoteConfig_ = FIR_CONFIG::create();
    if (remoteConfig_) {
        addChild(remoteConfig_, 0);
        remoteConfig_->Firebase_Init();
    }

    IS_Print = false;
    panel_ = Setting_Panel::create();
    if (panel_) {
        // Cancels the layer's own scale set further down: 1 / Max_ScaleX times Max_ScaleX leaves
        // the panel at its natural size.
        panel_->setScale(1.0f / Max_ScaleX, 1.0f / Max_ScaleY);
        addChild(panel_, 3);
    }

    audio().setMusicVolume(Store::shared().getBool(Key_MusicOn) ? kMusicVolumeOn : 0.0f);

    buildScenery();
    buildButtons();
    Create_Language_Popup();

    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchesBegan(t, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

    setAnchorPoint(Vec2(0.5f, 0.5f));
    setScale(Max_ScaleX, Max_ScaleY);
    scheduleUpdate();
    scheduleOnce(&MainScreen::Enter_Effect, kEnterDelay);
    // Shares its timer key with later button locks, so a press can restart the wait.
    Touch_Duration(kEntryInputLock);
    TextureCache::instance().letGo(kImagesOwner);
    return true;
}

std::vector<std::string> MainScreen::imagesAhead() {
    // Its popups too: the language popup and the deep-link offer open within a second of the
    // screen's start, too soon for their images to decode and go up after it is built.
    std::vector<std::string> images = kShownImages;
    for (const char* name : {"Black_Screen.png", "BT_Language_POPUP.png", "BT_CLOSE.png", "BT_Language_Box.png",
                             "BT_Language_Mark.png", "Setting_Backbg.png", "ST_Deeplink_Close.png"})
        images.emplace_back(name);
    // The names use Selected_Language as it is at the time of the call, so the language must be
    // set before the images are requested.
    for (const char* pattern : {"BT_Language_Title_%d.png", "ST_Deeplink_%d.png", "ST_Deeplink_Play_%d.png"})
        images.push_back(formatText(pattern, Selected_Language));
    return images;
}

void MainScreen::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    // The fade switches input on when it ends; the entry lock is ours to lift.
    if (!touchReleased_) getEventDispatcher()->setEnabled(false);
}

void MainScreen::buildScenery() {
    background_ = Sprite::create(kShownImages[kBackground]);
    background_->setPosition(320, 568);
    addChild(background_, 0);

    for (int k = 1; k <= 2; ++k) {
        auto* cloud = Sprite::create(kShownImages[kCloud1 + k - 1]);
        // Starts beyond the left edge. This height serves the first crossing; the separate random
        // value passed to startCloud serves all later ones.
        cloud->setPosition(-100, static_cast<float>(randomInt(1000, 1100)));
        cloud->setScale(Item_Scale);
        cloud->setOpacity(180);
        addChild(cloud, 0);
        // The second cloud sets off 15 s after the first, which keeps them apart.
        startCloud(cloud, k == 1 ? 0.0f : 15.0f, randomInt(1000, 1100));
    }

    puppy_ = Sprite::create(kShownImages[kPuppy]);
    puppy_->setPosition(250, 526.5f);
    puppy_->setScale(Item_Scale);
    addChild(puppy_, 0);
    // The two moves cancel out, so the puppy bobs without drifting.
    puppy_->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(2, Vec2(4, -7)), MoveBy::create(2, Vec2(-4, 7)), nullptr)));

    blink_ = Sprite::create(kShownImages[kPuppyBlink]);
    const Size puppySize = puppy_->getContentSize();
    blink_->setPosition(puppySize.width / 2, puppySize.height / 2);
    // As a child placed at the puppy's centre, the blink image follows the bobbing without an
    // action of its own.
    puppy_->addChild(blink_);
    // After the first half second the closed eyes are hidden for 1 s and shown for 0.15 s, over
    // and over. An endless repeat does not finish, so it has to be the last step of a sequence.
    blink_->runAction(Sequence::create(
        DelayTime::create(0.5f),
        RepeatForever::create(Sequence::create(Hide::create(), DelayTime::create(1), Show::create(),
                                               DelayTime::create(0.15f), nullptr)),
        nullptr));

    title_ = Sprite::create("MS_Title_1.png");
    // Waits far above the view until Enter_Effect drops it into place.
    title_->setPosition(180, 2000);
    title_->setScale(Item_Scale);
    addChild(title_, 0);
    title_->setTexture(formatText("MS_Title_%d.png", Selected_Language));
}

// Covers 1200 units in 50 s, from x = -100 to 1100, then jumps back to the left at returnY and
// repeats.
void MainScreen::startCloud(Sprite* cloud, float startDelay, int returnY) {
    cloud->runAction(Sequence::create(
        DelayTime::create(startDelay),
        RepeatForever::create(Sequence::create(MoveBy::create(50, Vec2(1200, 0)),
                                               Place::create(Vec2(-100, static_cast<float>(returnY))), nullptr)),
        nullptr));
}

void MainScreen::buildButtons() {
    playButton_ = Sprite::create(kShownImages[kPlay]);
    playButton_->setPosition(125, 280);
    playButton_->setScale(0);
    // A tag of -1 means not yet pressed. pressPlay sets it to 1, so the button works once per
    // screen.
    playButton_->setTag(-1);
    addChild(playButton_, 0);

    playParticles_ = ParticleSystem::create("PlayParticle.plist");
    if (playParticles_) {
        playParticles_->setPosition(playButton_->getPosition());
        playParticles_->setScale(Item_Scale);
        playParticles_->stopSystem();
        addChild(playParticles_, 1);
    }

    // The buttons hang below the panel's settings button.
    const float settingY = panel_ && panel_->Setting_Btn ? panel_->Setting_Btn->getPositionY()
                                                         : std::trunc(930.0 + Max_Gap_HEIGHT * 0.5);
    // An unreadable version counts as 0 and so takes the shorter drop. With the settings button at
    // 930, the privacy button sits at 765 for versions up to 6 and at 665 above that.
    const float privacyDrop = systemMajorVersion() <= 6 ? 165.0f : 265.0f;
    privacyButton_ = Sprite::create("BT_Language_Privacy.png");
    privacyButton_->setPosition(543 + Max_Gap_WIDTH, settingY - privacyDrop);
    privacyButton_->setScale(Item_Scale);
    addChild(privacyButton_, 1);
    privacyCaption_ = Sprite::create("BT_privacy_policy_1.png");
    privacyCaption_->setPosition(213, 66);
    privacyButton_->addChild(privacyCaption_);
    privacyCaption_->setTexture(formatText("BT_privacy_policy_%d.png", Selected_Language));

    languageButton_ = Sprite::create("BT_Language_Button.png");
    languageButton_->setPosition(590 + Max_Gap_WIDTH, settingY - 90);
    languageButton_->setScale(Item_Scale);
    languageButton_->setTag(-1);
    addChild(languageButton_, 1);
}

// The popup is built once and reused. Its sprites are placed in the board's own space, so they
// move and scale with it.
void MainScreen::Create_Language_Popup() {
    const Popup_Nodes popup = Build_Popup(this, "Black_Screen.png", "BT_Language_POPUP.png", Vec2(320, 568), 6);
    dimmer_ = popup.black;
    popup_ = popup.board;

    closeButton_ = Sprite::create("BT_CLOSE.png");
    closeButton_->setPosition(910, 1358);
    popup_->addChild(closeButton_);

    popupTitle_ = Sprite::create("BT_Language_Title_1.png");
    popupTitle_->setPosition(471, 1360);
    popup_->addChild(popupTitle_);
    popupTitle_->setTexture(formatText("BT_Language_Title_%d.png", Selected_Language));

    for (int k = 1; k <= Language_Count; ++k) {
        rows_[k] = Sprite::create("BT_Language_Box.png");
        // Row 1 is at the top; row 3 lies at 1130 - 140 * 2 = 850.
        rows_[k]->setPosition(kRowX, kRowTopY - kRowStep * (k - 1));
        popup_->addChild(rows_[k]);
        marks_[k] = Sprite::create("BT_Language_Mark.png");
        marks_[k]->setPosition(kRowMarkPosition);
        marks_[k]->setVisible(false);
        rows_[k]->addChild(marks_[k]);
    }
}

void MainScreen::Enter_Effect(float) {
    audio().playEffect("PanelIn.mp3");

    // Drops in over 1 s with a slight overshoot, then loops: two hops on the spot, and three
    // rounds of tilting that take 2.5 s each. With the pauses, one loop lasts 10.5 s.
    title_->runAction(Sequence::create(
        EaseBackOut::create(MoveTo::create(1, Vec2(180, 950 + Max_Gap_WIDTH))),
        RepeatForever::create(Sequence::create(
            DelayTime::create(1), JumpBy::create(1, Vec2(0, 0), 50, 2), DelayTime::create(1),
            Repeat::create(Sequence::create(RotateTo::create(1, -6), RotateTo::create(1, 6),
                                            RotateTo::create(0.5f, 0), nullptr),
                           3),
            nullptr)),
        nullptr));

    playButton_->runAction(Sequence::create(
        DelayTime::create(1), CallFunc::create([] { audio().playEffect("Button_Scale.mp3"); }),
        EaseBackOut::create(ScaleTo::create(0.5f, Item_Scale)),
        RepeatForever::create(pulse(Item_Scale - 0.1f, Item_Scale, 1)), nullptr));

    // A deep link takes precedence and is offered once. Returning here leaves First_Time_Enter
    // untouched, so the language popup can still open on a later visit.
    if (IS_Deeplink) {
        if (panel_) panel_->Open_Deeplink_Popup();
        IS_Deeplink = false;
        return;
    }

    const std::optional<bool> online = Connectivity_Query();
    // No answer is treated like being offline: nothing is marked as done, and the next visit asks
    // again.
    if (!online) return;
    if (!*online || First_Time_Enter) return;

    auto& store = Store::shared();
    if (store.getBool(Key_First_Time_Open)) {
        // Saved before the popup opens, so closing the app while it is up does not bring it back
        // on the next run.
        store.setBool(Key_First_Time_Open, false);
        store.flush();
        scheduleOnce([this](float) { Open_Language_Popup(); }, 0.1f, "Open_Language_Popup");
        // This action changes nothing on screen; it is a marker. onTouchesBegan ignores touches
        // while the background has an action running, which holds them back for 3 s even if the
        // popup's ready callback switches input on sooner.
        background_->runAction(DelayTime::create(3));
    }
    First_Time_Enter = true;
}

void MainScreen::update(float) {
    // More_Panel_Show is put off to the first frame and called there once; later frames do
    // nothing.
    if (firstFrameDone_) return;
    firstFrameDone_ = true;
    if (panel_) panel_->More_Panel_Show(0.1f);
}

void MainScreen::Open_Language_Popup() {
    // The board is still moving from an earlier open or close, and a second animation must not
    // start on top of it.
    if (popup_->getNumberOfRunningActions() > 0) return;
    No_box_ad = 1;
    // Two flags with different lifetimes: the global PopupOpen holds until the closing animation
    // has ended, while popupOpen_ drops as soon as closing starts. In between, the rows no longer
    // react and the buttons behind stay blocked.
    PopupOpen = true;
    getEventDispatcher()->setEnabled(false);
    popupOpen_ = true;

    for (int k = 1; k <= Language_Count; ++k) marks_[k]->setVisible(false);
    if (panel_) panel_->hide_more_App();
    // A language outside the list simply leaves every row unmarked.
    if (Selected_Language >= 1 && Selected_Language <= Language_Count) marks_[Selected_Language]->setVisible(true);
    popupTitle_->setTexture(formatText("BT_Language_Title_%d.png", Selected_Language));

    audio().playEffect("PanelIn.mp3");
    Popup_Open open;
    open.boardScale = Item_Scale;
    open.ready = [this] { Touch_Enable(); };
    Open_Popup({dimmer_, popup_}, open);
}

void MainScreen::Close_Language_Popup() {
    if (popup_->getNumberOfRunningActions() > 0) return;
    No_box_ad = 0;
    audio().playEffect("Tap_Button.mp3");
    popupOpen_ = false;
    audio().playEffect("PanelOut.mp3");
    Popup_Close close;
    close.closed = [] { PopupOpen = false; };
    Close_Popup({dimmer_, popup_}, close);
    if (panel_) panel_->More_Panel_Show(0.1f);
}

void MainScreen::Language_Btn_Click() {
    audio().playEffect("Tap_Button.mp3");
    Touch_Duration(kButtonInputLock);
    languageButton_->stopAllActions();
    // Stopping the actions may have left the button partway through a press, so its scale is reset
    // before the new one starts.
    languageButton_->setScale(0.55f);
    languageButton_->runAction(Sequence::create(ScaleTo::create(0.15f, 0.45f), ScaleTo::create(0.15f, 0.55f),
                                                CallFunc::create([this] { Open_Language_Popup(); }), nullptr));
}

void MainScreen::Touch_Enable() {
    // Reached from the timer or from the popup's ready callback. Either way the entry lock counts
    // as lifted, and the end of the fade no longer switches input off.
    touchReleased_ = true;
    getEventDispatcher()->setEnabled(true);
}

void MainScreen::Touch_Duration(float t) {
    // Drops the pending timer so that it cannot end the new lock early. The latest call decides,
    // even when it is shorter: a 1 s lock set with 2 s remaining ends after 1 s.
    unschedule(Key_Touch_Enable);
    getEventDispatcher()->setEnabled(false);
    enableTouchLater(t);
}

void MainScreen::enableTouchLater(float t) {
    scheduleOnce([this](float) { Touch_Enable(); }, t, Key_Touch_Enable);
}

void MainScreen::chooseLanguage(int language) {
    audio().playEffect("Tap_Button.mp3");
    // Also serves as the row's lock: onTouchesBegan skips a row with a running action, so it
    // cannot be chosen again for 0.3 s.
    rows_[language]->runAction(pulse(0.9f, 1.0f, 0.15f));
    for (int k = 1; k <= Language_Count; ++k) marks_[k]->setVisible(false);
    auto& store = Store::shared();
    store.setInt(Key_Language_Code, language);
    store.flush();
    // Must follow the store write, and comes before each use of Selected_Language below. The mark
    // and images follow that value, not the tapped row.
    Multi_Language_Call();
    log("Language===%d", Selected_Language);
    marks_[Selected_Language]->setVisible(true);
    retextureLanguageImages();
}

// Sprites of this screen that carry text in the chosen language are switched here. A new one must
// be added, or it keeps the old language until the screen is rebuilt.
void MainScreen::retextureLanguageImages() {
    popupTitle_->setTexture(formatText("BT_Language_Title_%d.png", Selected_Language));
    title_->setTexture(formatText("MS_Title_%d.png", Selected_Language));
    privacyCaption_->setTexture(formatText("BT_privacy_policy_%d.png", Selected_Language));
}

void MainScreen::pressPlay() {
    blink_->stopAllActions();
    // Comes before the sparkle sound, which it would otherwise cut off.
    audio().stopAllEffects();
    playButton_->setTag(1);
    audio().playEffect("Sparkle.mp3");
    if (playParticles_) playParticles_->resetSystem();
    getEventDispatcher()->setEnabled(false);
    if (panel_) panel_->Icon_Hide();
    // The endless pulse would fight the press animation over the scale.
    playButton_->stopAllActions();
    playButton_->runAction(Sequence::create(
        ScaleTo::create(0.15f, Item_Scale - 0.1f), ScaleTo::create(0.15f, Item_Scale), DelayTime::create(1),
        CallFunc::create([] {
            Director::getInstance()->replaceSceneWithFade(Character_Selection::createScene(), kFadeSeconds);
        }),
        nullptr));
}

// The page opens after the 0.3 s press, while input stays off for a full second, so a quick second
// tap cannot open it twice.
void MainScreen::pressPrivacy() {
    audio().playEffect("Tap_Button.mp3");
    Touch_Duration(kButtonInputLock);
    privacyButton_->runAction(Sequence::create(ScaleTo::create(0.15f, Item_Scale - 0.1f),
                                               ScaleTo::create(0.15f, Item_Scale),
                                               CallFunc::create([] { app::openURL(Privacy_Policy_URL); }),
                                               nullptr));
}

// Handles the popup first, then the buttons behind it, and accepts the touch on every path.
bool MainScreen::onTouchesBegan(Touch* touch, Event*) {
    if (background_->getNumberOfRunningActions() > 0) return true;
    const Vec2 world = touch->getLocation();
    const Vec2 inLayer = convertToNodeSpace(world);
    // The close button and rows are children of the board, which has its own scale, so the layer
    // point would not fit their boxes.
    const Vec2 inPopup = popup_->convertToNodeSpace(world);

    // The close button's press lasts 0.3 s before the popup starts to close; a touch during it is
    // not taken as another press.
    if (popupOpen_ && hit(closeButton_, inPopup) && closeButton_->getNumberOfRunningActions() == 0) {
        Touch_Duration(kButtonInputLock);
        closeButton_->runAction(Sequence::create(ScaleTo::create(0.15f, 0.9f), ScaleTo::create(0.15f, 1.0f),
                                                 CallFunc::create([this] { Close_Language_Popup(); }), nullptr));
        return true;
    }
    if (popupOpen_) {
        for (int k = 1; k <= Language_Count; ++k) {
            if (hit(rows_[k], inPopup) && rows_[k]->getNumberOfRunningActions() == 0) {
                chooseLanguage(k);
                break;
            }
        }
    }
    // Stops touches from reaching the buttons behind this popup, one still closing, or another
    // that has set the global flag.
    if (popupOpen_ || PopupOpen) return true;

    if (hit(playButton_, inLayer) && playButton_->getTag() == -1) {
        pressPlay();
    } else if (hit(privacyButton_, inLayer) && privacyButton_->getNumberOfRunningActions() == 0) {
        pressPrivacy();
    }
    if (hit(languageButton_, inLayer) && languageButton_->getTag() == -1) Language_Btn_Click();
    return true;
}
