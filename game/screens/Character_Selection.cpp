/*
 * Runs the puppy choice from the first touch to the change of scene. A touch is turned into a
 * point in layer space and matched to a puppy; an unlocked one goes straight to startPick, a
 * locked one opens the reward popup. YES hands over to the reward offer, which polls through
 * startPolling and stopPolling and calls Unlock_Puppy, and that saves the unlock and joins the
 * same startPick path. PopupOpen, the tag of the background (-1 free, 1 picked) and the actions
 * running on nodes serve as locks between these steps.
 */
#include "game/screens/Character_Selection.h"

#include "engine/action.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/event.h"
#include "engine/log.h"
#include "engine/menu.h"
#include "engine/particle.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "engine/store.h"
#include "engine/texture.h"
#include "game/panel/Popup_Kit.h"
#include "game/panel/Setting_Panel.h"
#include "game/screens/LevelScreen.h"
#include "game/screens/MainScreen.h"
#include "game/shell/BridgeClass.h"
#include "game/shell/Connectivity.h"
#include "game/shell/GameState.h"
#include "game/shell/Reward_Offer.h"

using namespace snug;

namespace {

// The images the screen shows whatever the language and the player's picks: its construction takes
// them from here, and the loading screen has them decoded ahead, so the two name the same files.
enum ShownImage { kBackground, kPuppy1, kEyes1 = kPuppy1 + 4, kBadge = kEyes1 + 4, kBack };
// The order must match ShownImage, whose values are indexes into this list: puppies start at 1,
// eyes at 5, the badge is 9 and the back button 10. Puppy 3 is found at 1 + 3 - 1 = 3 and its eyes
// at 5 + 3 - 1 = 7.
const std::vector<std::string> kShownImages{
    "LS_BG.png",
    "CH_Character_1.png", "CH_Character_2.png", "CH_Character_3.png", "CH_Character_4.png",
    "CH_EyeBlink_1.png",  "CH_EyeBlink_2.png",  "CH_EyeBlink_3.png",  "CH_EyeBlink_4.png",
    "CS_WatchAD.png",     "BT_Level.png"};

constexpr int kPuppies = 4;
// Entry 0 is a filler, so that puppies 1 to 4 index the table directly.
constexpr std::array<Vec2, 5> kPuppyPositions = {Vec2(0, 0), Vec2(180, 750), Vec2(460, 750), Vec2(180, 420),
                                                 Vec2(460, 420)};
// Different start delays keep the four blinks out of step.
constexpr std::array<float, 5> kBlinkStart = {0, 0, 1.5f, 1.0f, 0.5f};
const Color3B kGrey{128, 128, 128};
const Color3B kWhite{255, 255, 255};
constexpr float kPickGuardSeconds = 5.0f;
constexpr float kToLevelFade = 0.5f;
const Vec2 kParked{100000000, 100000000};
constexpr const char* kRewardPollKey = "Unlock_Item_Schedule";

// A running action doubles as a lock throughout this screen: a node that is still animating
// refuses input. The blinking runs on the eyes, not on the puppy, so it does not make a puppy
// count as busy.
bool idle(Node* n) { return n->getNumberOfRunningActions() == 0; }

}  // namespace

Scene* Character_Selection::createScene() {
    auto* scene = Scene::create();
    if (auto* layer = Character_Selection::create()) scene->addChild(layer);
    return scene;
}

Character_Selection* Character_Selection::create() { return createNode<Character_Selection>(); }

bool Character_Selection::init() {
    if (!Layer::init()) return false;
    IS_Print = false;
    PopupOpen = false;
    // Must come before the panel is asked to show its strip: More_Panel_Show does nothing unless
    // the level is -1 or -2.
    Selected_Level = -2;
    BridgeClass::Hide_Box_Ad();

    panel_ = Setting_Panel::create();
    if (panel_) {
        addChild(panel_, 10);
        panel_->Hide_All_Btn();
        panel_->More_Panel_Show(0.12f);
    }

    buildPuppies();
    buildBackButton();

    tapParticles_ = ParticleSystem::create("Level_Click_Particle.plist");
    if (tapParticles_) {
        tapParticles_->setScale(Item_Scale);
        tapParticles_->setPosition(kParked);
        tapParticles_->stopSystem();
        addChild(tapParticles_, 1);
    }
    popupLayer_ = Layer::create();
    addChild(popupLayer_);
    Reward_Popup(0);

    auto* listener = EventListenerTouchAllAtOnce::create();
    listener->onTouchesBegan = [this](const std::vector<Touch*>& t, Event* e) { onTouchesBegan(t, e); };
    // Moves and lifts only refresh the stored point; a puppy is picked when the touch begins.
    listener->onTouchesMoved = [this](const std::vector<Touch*>& t, Event*) { setTouchPoint(t); };
    listener->onTouchesEnded = [this](const std::vector<Touch*>& t, Event*) { setTouchPoint(t); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    touchListener_ = listener;

    setAnchorPoint(Vec2(0.5f, 0.5f));
    setScale(Max_ScaleX, Max_ScaleY);
    // The panel is a child of this layer and would be stretched with it; the inverse scale cancels
    // that, for example 1.25 times 0.8 gives 1.
    if (panel_) panel_->setScale(1.0f / Max_ScaleX, 1.0f / Max_ScaleY);

    scheduleUpdate();
    scheduleOnce(&Character_Selection::Preload_Sound, 0.25f);
    scheduleOnce(&Character_Selection::Start_Effect, 0.0f);
    // Comes after the puppies and the back button are built, since their sprites are created from
    // the images held under this owner.
    TextureCache::instance().letGo(kImagesOwner);
    return true;
}

std::vector<std::string> Character_Selection::imagesAhead() { return kShownImages; }

void Character_Selection::buildPuppies() {
    background_ = Sprite::create(kShownImages[kBackground]);
    background_->setPosition(320, 568);
    addChild(background_);

    auto& store = Store::shared();
    for (int k = 1; k <= kPuppies; ++k) {
        auto* puppy = Sprite::create(kShownImages[kPuppy1 + k - 1]);
        puppy->setScale(Item_Scale);
        puppy->setColor(kWhite);
        addChild(puppy);
        const Size size = puppy->getContentSize();

        auto* eyes = Sprite::create(kShownImages[kEyes1 + k - 1]);
        eyes->setPosition(size.width / 2, size.height / 2);
        eyes->setVisible(false);
        eyes->setColor(kWhite);
        puppy->addChild(eyes, 1);

        auto* badge = Sprite::create(kShownImages[kBadge]);
        badge->setPosition(size.width / 2, 5);
        badge->setVisible(false);
        puppy->addChild(badge, 1);
        auto* badgeText = Sprite::create(formatText("CS_WatchAd_%d.png", Selected_Language));
        badgeText->setPosition(134, 64);
        badge->addChild(badgeText, 1);

        // The stored flag is turned into looks here, and isLocked later reads the looks, not the
        // store. Badge and grey must therefore change together, as they do in Unlock_Puppy.
        if (!store.getBool(Unlock_Puppy_Key(k))) {
            badge->setVisible(true);
            puppy->setColor(kGrey);
            eyes->setColor(kGrey);
        }
        puppies_[k] = puppy;
        eyes_[k] = eyes;
        badges_[k] = badge;
    }
    for (int k = 1; k <= kPuppies; ++k) puppies_[k]->setPosition(kPuppyPositions[k]);
}

void Character_Selection::buildBackButton() {
    backButton_ = MenuItemImage::create(kShownImages[kBack], kShownImages[kBack],
                                        [this](Ref* sender) { Back_Button_Click(sender); });
    backButton_->setScale(Item_Scale);
    backMenu_ = Menu::create(backButton_, nullptr);
    backMenu_->setPosition(50 - Max_Gap_WIDTH, 970 + Max_Gap_HEIGHT);
    addChild(backMenu_);
}

void Character_Selection::Reward_Popup(float) {
    const Popup_Nodes popup = Build_Popup(popupLayer_, "Black_Screen.png", "BT_EXIT_POPUP.png", Vec2(320, 550));
    black_ = popup.black;
    box_ = popup.board;
    box_->setVisible(false);

    // The language 1 pictures here and below are only a start: Open_Rwd_Popup puts in those of the
    // selected language each time it opens the popup.
    popupTitle_ = Sprite::create("Ads_RewardTitle_1.png");
    popupTitle_->setPosition(463, 792);
    box_->addChild(popupTitle_);
    popupBody_ = Sprite::create("Ads_RewardBody_1.png");
    popupBody_->setPosition(463, 453);
    box_->addChild(popupBody_);

    Add_Yes_No(box_, [this](Ref* s) { Rwd_YesClick(s); }, [this](Ref* s) { Rwd_NoClick(s); }, yesButton_, noButton_);
}

void Character_Selection::Preload_Sound(float) {
    getEventDispatcher()->setEnabled(true);
    if (touchListener_) touchListener_->setEnabled(true);
    auto& a = audio();
    a.preloadEffect("Tool_Enable_SFX.mp3");
    a.preloadEffect("Tap_Button.mp3");
    for (int i = 1; i <= 3; ++i) a.preloadEffect(formatText("DogSound_%d.mp3", i));
}

void Character_Selection::Start_Effect(float) {
    for (int k = 1; k <= kPuppies; ++k) {
        // Each puppy keeps its own rhythm: the eyes show 0.2 s once every 0.2 + d seconds.
        const float r = static_cast<float>(arc4Random());
        // Maps the random 32-bit number onto 1.8 to 2.3 seconds: 0 gives 1.8 and 4294967295 gives
        // 2.3, so a full blink cycle lasts between 2.0 and 2.5 seconds.
        const double d = 1.8 + static_cast<double>(r) * (2.3 - 1.8) / 4294967295.0;
        eyes_[k]->runAction(Sequence::create(
            DelayTime::create(kBlinkStart[k]),
            RepeatForever::create(Sequence::create(DelayTime::create(0.2f), Hide::create(),
                                                   DelayTime::create(static_cast<float>(d)), Show::create(), nullptr)),
            nullptr));
    }
}

void Character_Selection::update(float dt) {
    Full_Ad_CNT += dt;
    if (Full_AD_Delay <= Full_Ad_CNT) IS_FULL_AD = true;
    // The advertisement clock above has to run on every frame, so this return comes after it. The
    // first frame starts the strip's slide afresh, replacing the one begun in init.
    if (firstFrameDone_) return;
    firstFrameDone_ = true;
    if (panel_) panel_->More_Panel_Show(0.1f);
}

void Character_Selection::setTouchPoint(const std::vector<Touch*>& touches) {
    if (touches.empty()) return;
    // The layer is scaled, so the touch is converted to its own space, the one in which the
    // puppies' bounding boxes are given. Only the first finger counts.
    point_ = convertToNodeSpace(touches.front()->getLocation());
}

void Character_Selection::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    setTouchPoint(touches);
    if (touches.empty() || PopupOpen || background_->getTag() == 1) return;
    Click_On_Character();
}

bool Character_Selection::isLocked(int k) const {
    return badges_[k]->isVisible() && puppies_[k]->getColor() == kGrey;
}

void Character_Selection::Click_On_Character() {
    int chosen = 0;
    for (int k = 1; k <= kPuppies; ++k) {
        if (puppies_[k]->getBoundingBox().containsPoint(point_) && idle(puppies_[k]) && idle(background_)) {
            chosen = k;
            break;
        }
    }
    if (chosen == 0) return;
    // Set for a locked puppy too, because Rwd_YesClick takes the puppy on offer from here.
    SELECT_CHARACTER = chosen;
    if (isLocked(chosen)) {
        Open_Rwd_Popup();
        return;
    }
    startPick(chosen);
}

void Character_Selection::startPick(int k) {
    // Set before anything else: from now on onTouchesBegan ignores touches, and a late reward sees
    // that a navigation is already under way.
    background_->setTag(1);
    audio().playEffect("Tool_Enable_SFX.mp3");
    if (tapParticles_) {
        tapParticles_->setPosition(puppies_[k]->getPosition() - Vec2(0, 50));
        tapParticles_->resetSystem();
    }
    // The bounce ends at the scale read here, so the puppy returns to its own size. It takes 0.3
    // seconds, then comes the bark, and after one more second the fade starts, 1.3 seconds after
    // the tap.
    const float scale = puppies_[k]->getScaleX();
    puppies_[k]->runAction(Sequence::create(
        ScaleTo::create(0.1f, scale - 0.1f), ScaleTo::create(0.2f, scale), CallFunc::create([] {
            audio().playEffect(formatText("DogSound_%d.mp3", static_cast<int>(arc4Random() % 3) + 1));
        }),
        DelayTime::create(1), CallFunc::create([] {
            Director::getInstance()->replaceSceneWithFade(LevelScreen::createScene(), kToLevelFade);
        }),
        nullptr));
    // An action that only waits, so that idle(background_) stays false well past the 1.3 seconds
    // before the scene change.
    background_->runAction(DelayTime::create(kPickGuardSeconds));
}

void Character_Selection::Open_Rwd_Popup() {
    if (!idle(box_)) return;
    No_box_ad = 1;
    // Raised before the animation starts, so puppies and the back button stop answering at once
    // and not only when the box has grown to full size.
    PopupOpen = true;
    audio().playEffect("PanelIn.mp3");
    popupTitle_->setTexture(formatText("Ads_RewardTitle_%d.png", Selected_Language));
    popupBody_->setTexture(formatText("Ads_RewardBody_%d.png", Selected_Language));
    Retexture_Yes_No(yesButton_, noButton_, Selected_Language);
    box_->setVisible(true);
    Open_Popup({black_, box_}, Popup_Open{});
    if (panel_) panel_->hide_more_App();
}

void Character_Selection::Close_Rwd_Popup() {
    if (!idle(box_)) return;
    No_box_ad = 0;
    audio().playEffect("PanelOut.mp3");
    Popup_Close close;
    close.hide = true;
    // PopupOpen drops only when the closing has finished, so a tap during the animation cannot
    // reach the puppies behind the popup.
    close.closed = [] { PopupOpen = false; };
    Close_Popup({black_, box_}, close);
    if (panel_) panel_->More_Panel_Show(0.12f);
}

void Character_Selection::Rwd_YesClick(Ref*) {
    if (!PopupOpen || !idle(black_)) return;
    const int offered = SELECT_CHARACTER;
    // Connectivity first: offline, or without an answer, the popup just stays open.
    if (!offer_.Start(Reward_Offer_Def{}, [this] { Unlock_Puppy(); })) return;
    // Recorded only once the offer has started, so a refused start leaves the puppy of an earlier
    // offer in place. Unlock_Puppy relies on this value because SELECT_CHARACTER changes with
    // later taps.
    rewardPuppy_ = offered;
    yesButton_->runAction(Sequence::create(ScaleTo::create(0.1f, 0.9f), ScaleTo::create(0.1f, 1.0f), nullptr));
}

void Character_Selection::startPolling(float intervalSeconds, std::function<void()> tick) {
    // The key ties this timer to stopPolling, which can remove it only by the same key.
    schedule([tick](float) { tick(); }, intervalSeconds, kRewardPollKey);
}

void Character_Selection::stopPolling() { unschedule(kRewardPollKey); }

void Character_Selection::Rwd_NoClick(Ref*) {
    if (!PopupOpen || !idle(black_)) return;
    // The close waits for the 0.2 second bounce of the button, and Close_Rwd_Popup then tests
    // again that the box is idle.
    noButton_->runAction(Sequence::create(ScaleTo::create(0.1f, 0.9f), ScaleTo::create(0.1f, 1.0f),
                                          CallFunc::create([this] { Close_Rwd_Popup(); }), nullptr));
}

void Character_Selection::Unlock_Item_Schedule(float) { offer_.Poll(); }

void Character_Selection::Unlock_Puppy() {
    // A reward may land while the popup is still scaling in; closing must not be ignored then.
    box_->stopAllActions();
    black_->stopAllActions();
    Close_Rwd_Popup();

    const int k = rewardPuppy_;
    // Zero means that no offer was started; the range test also keeps k inside the 1-based arrays.
    if (k >= 1 && k <= kPuppies) {
        badges_[k]->setVisible(false);
        puppies_[k]->setColor(kWhite);
        eyes_[k]->setColor(kWhite);
        auto& store = Store::shared();
        store.setBool(Unlock_Puppy_Key(k), true);
        store.flush();
        // Only one navigation: a puppy picked after NO is already on its way to the level screen.
        if (background_->getTag() == -1) {
            // The player may have tapped another locked puppy since YES, so the choice is set back
            // to the rewarded one before moving on.
            SELECT_CHARACTER = k;
            startPick(k);
        }
    }
    Unlock_Item = false;
}

void Character_Selection::Back_Button_Click(Ref*) {
    if (PopupOpen || backButton_->getOpacity() != 255) return;
    // The opacity serves as the pressed mark: 250 looks almost the same as 255 but fails the test
    // above, so a second press cannot start another scene change. The touch listener goes off as
    // well, so no puppy can be picked during the 0.4 seconds before the fade.
    backButton_->setOpacity(250);
    if (touchListener_) touchListener_->setEnabled(false);
    audio().playEffect("Tap_Button.mp3");
    backButton_->runAction(Sequence::create(
        ScaleTo::create(0.1f, Item_Scale - 0.1f), ScaleTo::create(0.1f, Item_Scale), DelayTime::create(0.2f),
        CallFunc::create([] {
            Director::getInstance()->replaceSceneWithFade(MainScreen::createScene(), 0.5f);
        }),
        nullptr));
}
