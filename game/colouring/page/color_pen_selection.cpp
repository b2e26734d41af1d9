/*
 * Builds the row of pens and carries a tap through to the chosen pen and back out of the scene. A
 * tap on a free pen goes straight to apply_pen(); a tap on a locked pen or its mark goes through
 * Start_Unlock(), whose reward callback calls apply_pen() a moment later. Pending_Pen carries the
 * choice between these steps, and Tap_Lock, once set, lets neither a second choice nor a second
 * way out begin. Selected_pen and unlock_pen_store outlive the layer, so init() rebuilds colours
 * and marks from them.
 */
#include "game/colouring/page/color_pen_selection.h"

#include "engine/action.h"
#include "engine/audio.h"
#include "engine/button.h"
#include "engine/director.h"
#include "engine/event.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/menu.h"
#include "engine/particle.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "game/colouring/page/ColorPage_Screen_Nodes.h"
#include "game/shell/BridgeClass.h"
#include "game/shell/GameState.h"

using namespace snug;

namespace {

constexpr float kPenY = 500;
constexpr float kMarkRise = 280;
constexpr const char* kParticle = "Level_Click_Particle.plist";
const Color3B kLockedTint(100, 100, 100);
const Color3B kWhite(255, 255, 255);

// What the first frame shows but the pens' thumbnails (added by imagesAhead).
const std::vector<std::string> kShownImages{"color_pen_bg.png", "colorpage_Level_panel.png", "colorpage_pen_panel.png",
                                            "colorpage_selected_pen.png", "colorpage_AD_Button.png", "CPG_back.png"};

// Pens count from 1, so pens 1 to 5 stand at x = 80, 202, 324, 446 and 568.
float Pen_X(int pen) { return 80.0f + 122.0f * static_cast<float>(pen - 1); }

// Press feedback: down by 0.1 and back to the common scale.
FiniteTimeAction* Press(float seconds = 0.1f) {
    // Both targets are absolute, so a press begun while another is running still ends at
    // Item_Scale instead of drifting.
    return Sequence::create(ScaleTo::create(seconds, Item_Scale - 0.1f), ScaleTo::create(seconds, Item_Scale), nullptr);
}

}  // namespace

Scene* color_pen_selection::createScene() {
    Scene* scene = Scene::create();
    if (auto* layer = create()) scene->addChild(layer);
    else log("pen choice: the layer could not be built");
    return scene;
}

color_pen_selection* color_pen_selection::create() { return createNode<color_pen_selection>(); }

std::vector<std::string> color_pen_selection::imagesAhead() {
    std::vector<std::string> names = kShownImages;
    // The same name pattern as the buttons in init(); if the two part, the images held ahead are
    // not the ones shown.
    for (int i = 1; i <= kPens; ++i) names.push_back(formatText("colorpage_pen_thumb_%d.png", i));
    return names;
}

bool color_pen_selection::init() {
    if (!Layer::init()) return false;
    Tap_Lock = false;
    // Must come before the loop below, which reads the store to decide which pens are white and
    // which keep their mark.
    unlock_pen_store[1] = true;
    BridgeClass::Hide_Banner_Ad();

    Background = CP_Add_Sprite(this, "color_pen_bg.png", Vec2(320, 568), 1);
    if (Sprite* panel = CP_Add_Sprite(this, "colorpage_Level_panel.png", Vec2(320, 1000), Item_Scale, 2))
        CP_Add_Title(panel, "Choose your  \n marker");
    CP_Add_Sprite(this, "colorpage_pen_panel.png", Vec2(320, 488), Item_Scale);

    for (int i = 1; i <= kPens; ++i) {
        Button* pen = Button::create(formatText("colorpage_pen_thumb_%d.png", i));
        // The button's own press zoom is off, so only Press() changes its scale.
        pen->setZoomScale(0);
        pen->setPressedActionEnabled(false);
        pen->setPosition(Pen_X(i), kPenY);
        pen->setScale(Item_Scale);
        // The tag is how Pen_ThumbClick() learns which pen was tapped.
        pen->setTag(i);
        pen->setColor(kLockedTint);
        pen->addTouchEventListener(
            [this](Ref* sender, Widget::TouchEventType type) { Pen_ThumbClick(sender, static_cast<int>(type)); });
        addChild(pen);
        Pen_Button[i] = pen;
        // Both marks share one spot at y = 500 + 280 = 780; apply_pen() hides one and shows the
        // other.
        const Vec2 mark_at(Pen_X(i), kPenY + kMarkRise);
        Pen_Selected_Mark[i] = CP_Add_Sprite(this, "colorpage_selected_pen.png", mark_at, 1, 2);
        if (Pen_Selected_Mark[i]) Pen_Selected_Mark[i]->setVisible(false);
        Pen_Ad_Mark[i] = CP_Add_Sprite(this, "colorpage_AD_Button.png", mark_at, 1, 2);
        if (unlock_pen_store[i]) {
            pen->setColor(kWhite);
            if (Pen_Ad_Mark[i]) Pen_Ad_Mark[i]->setVisible(false);
        }
        if (i == Selected_pen && Pen_Selected_Mark[i]) Pen_Selected_Mark[i]->setVisible(true);
    }

    Back_Button = MenuItemImage::create("CPG_back.png", "CPG_back.png", [this](Ref* sender) { Back_Button_Click(sender); });
    Back_Button->setScale(Item_Scale);
    Menu* menu = Menu::create(Back_Button, nullptr);
    menu->setPosition(50 - Max_Gap_WIDTH, 1090);
    addChild(menu, 4);

    // The burst is optional: without the file Click_Particle stays null, and apply_pen() checks
    // for that. It is stopped here so that it first plays when a pen is chosen.
    if (fileExists(kParticle)) {
        Click_Particle = ParticleSystem::create(kParticle);
        if (Click_Particle) {
            Click_Particle->stopSystem();
            addChild(Click_Particle, 4);
        }
    }

    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    listener->onTouchMoved = [this](Touch* touch, Event*) { Touch_Point = touch->getLocation(); };
    listener->onTouchEnded = [this](Touch* touch, Event*) { Touch_Point = touch->getLocation(); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    setScale(Max_ScaleX, Max_ScaleY);
    // Comes after the sprites and buttons are made from these images; letting go sooner could mean
    // loading them again.
    TextureCache::instance().letGo(kImagesOwner);
    return true;
}

bool color_pen_selection::Taps_Blocked() const { return Tap_Lock || PopupOpen || Reward_Pending; }

// Lets a touch on the advertisement mark itself start the unlock, as the mark is a plain sprite
// with no click of its own. The touch is converted to the layer's space because the marks' boxes
// are in that space and the layer is scaled. A mark still playing its press is passed over, so
// quick taps don't start it twice.
bool color_pen_selection::onTouchBegan(Touch* touch, Event*) {
    Touch_Point = touch->getLocation();
    const Vec2 at = convertToNodeSpace(Touch_Point);
    for (int i = 1; i <= kPens; ++i) {
        Sprite* mark = Pen_Ad_Mark[i];
        if (mark && mark->getNumberOfRunningActions() == 0 && mark->isVisible() &&
            mark->getBoundingBox().containsPoint(at)) {
            Reward_button_click(i);
            break;
        }
    }
    return true;
}

void color_pen_selection::Pen_ThumbClick(Ref* sender, int event) {
    if (event != static_cast<int>(Widget::TouchEventType::ENDED) || Taps_Blocked()) return;
    auto* pen = dynamic_cast<Button*>(sender);
    if (!pen || !valid(pen->getTag())) return;
    const int i = pen->getTag();
    // Locked is judged by the mark being visible, so hiding the mark in apply_pen() is what makes
    // the pen free to tap.
    if (Pen_Ad_Mark[i] && Pen_Ad_Mark[i]->isVisible()) {
        Start_Unlock(i, pen);
        return;
    }
    Pending_Pen = i;
    audio().playEffect("Tool_Enable_SFX.mp3");
    apply_pen();
}

void color_pen_selection::Reward_button_click(int pen) {
    if (Taps_Blocked() || !valid(pen)) return;
    Start_Unlock(pen, Pen_Ad_Mark[pen]);
}

// The rewarded unlock of a locked pen: a later locked tap re-targets it until the reward arrives.
void color_pen_selection::Start_Unlock(int pen, Node* pressed) {
    audio().playEffect("Button_Press.mp3");
    // Set before the offer starts, since the callback takes no pen with it and apply_pen() reads
    // this field when it runs.
    Pending_Pen = pen;
    IS_AppOpen_Show = false;
    if (pressed) pressed->runAction(Press());
    Reward_Offer_Def def;
    def.askConnectivity = false;
    def.clearUnlockItem = true;
    def.skipEmptyRead = true;
    def.pollSeconds = 0.1f;
    offer_.Start(def, [this] {
        Reward_Pending = true;
        // The pen is applied 0.2 s after the reward; Reward_Pending blocks pen taps for that time
        // and is cleared just before apply_pen() sets Tap_Lock.
        scheduleOnce([this](float) {
            Reward_Pending = false;
            apply_pen();
        }, 0.2f, "pen_apply");
        Unlock_Item = false;
        IS_AppOpen_Show = true;
    });
}

// Runs once per visit: Tap_Lock is set here and not cleared again, so a second call returns at
// once. A Pending_Pen outside 1 to 5 falls back to pen 1, which keeps the array accesses below in
// range.
void color_pen_selection::apply_pen() {
    if (Tap_Lock) return;
    Tap_Lock = true;
    const int p = valid(Pending_Pen) ? Pending_Pen : 1;
    Selected_pen = p;
    for (int i = 1; i <= kPens; ++i) {
        Pen_Button[i]->setEnabled(false);
        // Set after disabling, so the pens keep their normal look while they no longer take taps.
        Pen_Button[i]->setBright(true);
        if (Pen_Selected_Mark[i]) Pen_Selected_Mark[i]->setVisible(false);
    }
    unlock_pen_store[p] = true;
    if (Click_Particle) {
        Click_Particle->setPosition(Pen_Button[p]->getPosition());
        Click_Particle->resetSystem();
    }
    Pen_Button[p]->setColor(kWhite);
    if (Pen_Ad_Mark[p]) Pen_Ad_Mark[p]->setVisible(false);
    if (Pen_Selected_Mark[p]) Pen_Selected_Mark[p]->setVisible(true);
    // The press takes 0.1 + 0.1 s and the wait 1 s, so the burst and the new mark show for about
    // 1.2 s before leaving.
    Pen_Button[p]->runAction(Sequence::create(Press(), DelayTime::create(1.0f),
                                              CallFunc::create([this] { Replace_Scene(); }), nullptr));
}

void color_pen_selection::Back_Button_Click(Ref*) {
    if (Tap_Lock || PopupOpen || Back_Button->getNumberOfRunningActions() > 0) return;
    Tap_Lock = true;
    audio().playEffect("Button_Press.mp3");
    // The scene is left after 0.4 s. The closing 5 s delay keeps an action running on the button,
    // so the check above goes on refusing taps meanwhile.
    Back_Button->runAction(Sequence::create(Press(), DelayTime::create(0.2f), CallFunc::create([this] { Replace_Scene(); }),
                                            DelayTime::create(5.0f), nullptr));
}

void color_pen_selection::Replace_Scene() {
    runAction(CP_Banner_Then_Pop());
}
