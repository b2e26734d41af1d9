/*
 * Lays out the level thumbnails, pops them in and turns a tap into a scene change. Each level gets
 * a button, hidden at scale 0; those listed in Show_Lvl_Thumb are moved to grid slots, and a timer
 * then grows them in turn before they sway. Input stays locked from init until Touch_Enable runs.
 * A tap stores its level in the global Selected_Level, which blocks further taps and the back key,
 * and after a short animation Open_Level_View reads it to choose the next scene. Buttons and
 * positions are indexed by level number, Show_Lvl_Thumb by display position.
 */
#include "game/screens/LevelScreen.h"

#include "engine/action.h"
#include "engine/audio.h"
#include "engine/button.h"
#include "engine/director.h"
#include "engine/event.h"
#include "engine/log.h"
#include "engine/menu.h"
#include "engine/particle.h"
#include "engine/sprite.h"
#include "engine/store.h"
#include "engine/texture.h"
#include "game/colouring/ColorPage_Order.h"
#include "game/panel/Setting_Panel.h"
#include "game/screens/Character_Selection.h"
#include "game/shell/BridgeClass.h"
#include "game/shell/GameState.h"
#include "game/shell/Scene_Catalogue.h"
#include "game/shell/Timer_Keys.h"

using namespace snug;

namespace {

// The images the screen shows whatever the language and the player's picks: its construction takes
// them from here, and the loading screen has them decoded ahead, so the two name the same files.
enum ShownImage { kBackground, kBack };
// Indexed by ShownImage, so the names must stay in the order of the enum.
const std::vector<std::string> kShownImages{"LS_BG.png", "BT_Previous.png"};

constexpr int kSlots = 12;
constexpr std::array<float, 3> kColumnX = {105.81f, 324.27f, 538.45f};
constexpr std::array<double, 4> kRowBaseY = {1010, 740, 470, 200};
constexpr float kThumbScale = 0.5f;
// Both the length of one pop and the gap between starts, so each thumbnail begins as the one
// before it ends.
constexpr float kPopStep = 0.24f;
constexpr float kSwayDegrees = 3.0f;
constexpr float kSwaySeconds = 2.0f;
// Counted from init. Thumbnail i is full size at about 1.0 + 0.24 * i seconds, so the ninth
// finishes at 3.16 s, just as this lock ends.
constexpr float kEntryInputLock = 3.16f;
constexpr float kFadeSeconds = 1.0f;
constexpr float kMusicVolumeOn = 0.05f;
const Vec2 kParked{100000000, 100000000};

}  // namespace

Scene* LevelScreen::createScene() {
    auto* scene = Scene::create();
    if (auto* layer = LevelScreen::create()) scene->addChild(layer);
    return scene;
}

LevelScreen* LevelScreen::create() { return createNode<LevelScreen>(); }

// Slots run left to right, then down. For k = 5 the column is 4 % 3 = 1 and the row 4 / 3 = 1,
// giving x 324.27 and y 740 less half the gap. The indexes are not checked, so k must be 1 to 12.
Vec2 LevelScreen::Slot_Position(int k) {
    const int column = (k - 1) % 3;
    const int row = (k - 1) / 3;
    // The rows follow the top edge: half the vertical gap, taken in double and then rounded.
    const float y = static_cast<float>(kRowBaseY[row] - static_cast<double>(Max_Gap_HEIGHT) / 2);
    return Vec2(kColumnX[column], y);
}

bool LevelScreen::init() {
    if (!Layer::init()) return false;
    audio().setMusicVolume(Store::shared().getBool(Key_MusicOn) ? kMusicVolumeOn : 0.0f);
    BridgeClass::Hide_Box_Ad();
    BridgeClass::Hide_Banner_Ad();
    BridgeClass::Hide_Box_Complete_Ad();
    PopupOpen = false;
    // Zero means nothing is chosen yet; thumbnail taps and the back key are accepted only in that
    // state.
    Selected_Level = 0;

    panel_ = Setting_Panel::create();
    if (panel_) {
        addChild(panel_, 10);
        panel_->Hide_All_Btn();
    }

    background_ = Sprite::create(kShownImages[kBackground]);
    background_->setPosition(320, 568);
    addChild(background_);

    buildLevelButtons();

    backButton_ = MenuItemImage::create(kShownImages[kBack], kShownImages[kBack],
                                        [this](Ref* sender) { Back_Button_Click(sender); });
    backButton_->setScale(Item_Scale);
    backButton_->setPosition(50 - Max_Gap_WIDTH, 1090);
    backMenu_ = Menu::create(backButton_, nullptr);
    backMenu_->setPosition(0, 0);
    addChild(backMenu_);

    tapParticles_ = ParticleSystem::create("Level_Click_Particle.plist");
    if (tapParticles_) {
        // Kept silent until Level_ThumbClick moves it to the tapped thumbnail and restarts it.
        tapParticles_->setScale(Item_Scale);
        tapParticles_->stopSystem();
        addChild(tapParticles_, 1);
    }

    // Cuts off sounds carried over from the previous screen. It must come before the first pop at
    // 1.0 s, or it would silence the pop sounds as well.
    scheduleOnce([](float) { audio().stopAllEffects(); }, 0.15f, "Stop_Effects");
    scheduleOnce(&LevelScreen::Level_Start_Effect, 1.0f);

    auto* touch = EventListenerTouchOneByOne::create();
    touch->onTouchBegan = [](Touch*, Event*) { return true; };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, this);
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](int code, Event* e) { onKeyReleased(code, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);

    // Has to follow the creation of backMenu_, which inputOff dereferences.
    inputOff();
    scheduleOnce([this](float) { Touch_Enable(); }, kEntryInputLock, Key_Touch_Enable);

    setAnchorPoint(Vec2(0.5f, 0.5f));
    setScale(Max_ScaleX, Max_ScaleY);
    scheduleUpdate();
    // The background and back button sprites exist by now, so the images held for them can be
    // released.
    TextureCache::instance().letGo(kImagesOwner);
    return true;
}

std::vector<std::string> LevelScreen::imagesAhead() { return kShownImages; }

// Builds in two passes: first a hidden button for each level, then a slot for each level on
// display. Both member arrays have 13 entries with index 0 unused, so Total_Level must not exceed
// 12.
void LevelScreen::buildLevelButtons() {
    for (int n = 1; n <= Total_Level; ++n) {
        auto* button = Button::create(formatText("LS_Level_Thumb_%d_%d.png", SELECT_CHARACTER, n));
        button->setEnabled(false);
        button->setVisible(false);
        button->setScale(0);
        // The tag carries the level number to Level_ThumbClick, which has only the sender to go
        // by.
        button->setTag(n);
        // Hung from the top centre: slot positions give the top edge, and the sway turns about
        // that point.
        button->setAnchorPoint(Vec2(0.5f, 1.0f));
        button->setZoomScale(0);
        button->setPosition(kParked);
        addChild(button);
        button->addTouchEventListener([this](Ref* s, Widget::TouchEventType t) { Level_ThumbClick(s, t); });
        auto* text = Sprite::create(formatText("LS_Level_Text_%d_%d.png", n, Selected_Language));
        text->setPosition(183, 348);
        button->addChild(text);
        buttons_[n] = button;
    }
    // A level listed twice keeps its later position: with level 5 at positions 1 and 3, its one
    // button ends in slot 3 and slot 1 stays empty.
    for (int i = 1; i <= Total_Show_Lvl && i <= kSlots; ++i) {
        const int n = Show_Lvl_Thumb[i];
        if (n < 1 || n > Total_Level) {
            log("level screen: display position %d holds no level (%d)", i, n);
            continue;
        }
        positions_[n] = i;
        buttons_[n]->setVisible(true);
        buttons_[n]->setEnabled(true);
        buttons_[n]->setPosition(Slot_Position(i));
    }
}

Button* LevelScreen::levelButton(int n) const { return n >= 1 && n <= Total_Level ? buttons_[n] : nullptr; }

int LevelScreen::displayPosition(int n) const { return n >= 1 && n <= Total_Level ? positions_[n] : 0; }

void LevelScreen::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    // The fade switches input on when it ends; the entry lock is ours to lift.
    if (!touchReleased_) inputOff();
}

// The dispatcher is shared, so this silences more than this layer. After a tap it stays off until
// the fade to the next scene switches it on again.
void LevelScreen::inputOff() {
    getEventDispatcher()->setEnabled(false);
    backMenu_->setEnabled(false);
}

void LevelScreen::Touch_Enable() {
    touchReleased_ = true;
    getEventDispatcher()->setEnabled(true);
    backMenu_->setEnabled(true);
}

// Delays are counted from this call: the third thumbnail waits 0.48 s and is full size at 0.72 s.
// Entries that name no level are passed over but still use up their turn.
void LevelScreen::Level_Start_Effect(float) {
    const int shown = std::min(Total_Show_Lvl, kSlots);
    for (int i = 1; i <= shown; ++i) {
        Button* button = levelButton(Show_Lvl_Thumb[i]);
        if (!button) continue;
        auto* pop = Sequence::create(DelayTime::create((i - 1) * kPopStep),
                                     CallFunc::create([] { audio().playEffect("Button_Scale.mp3"); }),
                                     EaseBackOut::create(ScaleTo::create(kPopStep, kThumbScale)), nullptr);
        if (i < shown) {
            button->runAction(pop);
            continue;
        }
        // Only the last thumbnail carries the follow-up step, so all of them start swaying at the
        // same moment, after the final pop.
        button->runAction(Sequence::create(pop, CallFunc::create([this, shown] {
                                               for (int j = 1; j <= shown; ++j) {
                                                   Button* b = levelButton(Show_Lvl_Thumb[j]);
                                                   if (!b) continue;
                                                   // Odd positions lean to -3 degrees first and even
                                                   // ones to +3. With three columns, neighbours both
                                                   // across and down therefore swing in opposite
                                                   // directions.
                                                   const float first = j % 2 == 1 ? -kSwayDegrees : kSwayDegrees;
                                                   b->runAction(RepeatForever::create(Sequence::create(
                                                       RotateTo::create(kSwaySeconds, first),
                                                       RotateTo::create(kSwaySeconds, -first), nullptr)));
                                               }
                                           }),
                                           nullptr));
    }
}

void LevelScreen::Level_ThumbClick(Ref* sender, Widget::TouchEventType type) {
    if (PopupOpen) return;
    if (type != Widget::TouchEventType::ENDED || Selected_Level != 0) return;
    auto* button = dynamic_cast<Button*>(sender);
    if (!button) return;
    // Ends the sway and any pop still waiting, so that no older action competes with the press
    // animation for the button's scale.
    for (int n = 1; n <= Total_Level; ++n) buttons_[n]->stopAllActions();
    inputOff();
    Selected_Level = button->getTag();
    // Position, not level: tapping level 7 shown in slot 2 gives Selected_Level 7 and Click_LVL 2.
    Click_LVL = displayPosition(Selected_Level);
    audio().playEffect("Sparkle.mp3");
    if (tapParticles_) {
        tapParticles_->setPosition(button->getPosition() - Vec2(0, 200));
        tapParticles_->resetSystem();
    }
    const float scale = button->getScaleX();
    // The press dips by 0.1 and returns, then waits a second for sound and particles, so the level
    // opens about 1.2 s after the tap.
    button->runAction(Sequence::create(ScaleTo::create(0.1f, scale - 0.1f), ScaleTo::create(0.1f, scale),
                                       DelayTime::create(1), CallFunc::create([] {
                                           if (Selected_Level >= 0 && Selected_Level < 50)
                                               Enter_In_Level[Selected_Level] = true;
                                           Open_Level_View();
                                       }),
                                       nullptr));
}

// Works from the global Selected_Level alone and needs no LevelScreen instance. A level outside 1
// to 12, or a factory that returns null, leaves the running scene in place.
void LevelScreen::Open_Level_View() {
    auto* director = Director::getInstance();
    if (Selected_Level == 12) {
        const int pos = CP_CompletedPos();
        if (pos >= Total_colorpage_Level) {
            // Pushed rather than replaced, so the current scene stays on the stack beneath the
            // grid.
            if (auto* grid = Create_Colorpage_Level_Screen())
                director->pushScene(TransitionFade::create(kFadeSeconds, grid));
            return;
        }
        // With 3 positions completed, the page at position 4 is selected and opened below like any
        // other level.
        Selected_color_Level = CP_LevelAtPos(pos + 1);
    }
    if (Selected_Level < 1 || Selected_Level > 12) return;
    if (auto* scene = Create_Scene_For_Level(Selected_Level)) {
        director->replaceScene(TransitionFade::create(kFadeSeconds, scene));
    }
}

void LevelScreen::Back_Button_Click(Ref*) {
    if (PopupOpen) return;
    inputOff();
    audio().playEffect("Tap_Button.mp3");
    backButton_->runAction(Sequence::create(
        ScaleTo::create(0.1f, Item_Scale - 0.1f), ScaleTo::create(0.1f, Item_Scale), DelayTime::create(0.2f),
        CallFunc::create([] {
            Director::getInstance()->replaceScene(
                TransitionFade::create(kFadeSeconds, Character_Selection::createScene()));
        }),
        nullptr));
}

void LevelScreen::onKeyReleased(int keyCode, Event*) {
    if (PopupOpen) return;
    log("Key with keycode %d released", keyCode);
    // Once a level is chosen its own scene change is on the way, and a back key must not start a
    // second one.
    if (keyCode != kKeyBack || Selected_Level != 0) return;
    audio().stopAllEffects();
    Director::getInstance()->replaceScene(TransitionFade::create(kFadeSeconds, Character_Selection::createScene()));
}

void LevelScreen::update(float dt) {
    Full_Ad_CNT += dt;
    // Nothing here clears the flag or the counter, so after the delay is reached the flag is set
    // again on each frame.
    if (Full_AD_Delay <= Full_Ad_CNT) IS_FULL_AD = true;
}
