/*
 * Builds a scene around one layer that shows a level number and offers two ways out. init lays out
 * the picture, the text and the back button, then addPanel puts the hand and the panel on top.
 * Taps arrive in onTouchBegan: one on the text goes to the panel's level-complete call, one on the
 * back button fades to the scene of level 0. The first accepted exit sets leaving_, which blocks
 * the other.
 */
#include "game/screens/Placeholder_View.h"

#include "engine/action.h"
#include "engine/director.h"
#include "engine/event.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/sprite.h"
#include "game/panel/Hand_Indication.h"
#include "game/panel/Setting_Panel.h"
#include "game/shell/GameState.h"
#include "game/shell/Scene_Catalogue.h"

using namespace snug;

namespace {
constexpr float kFadeSeconds = 1.0f;
}

Scene* Placeholder_View::createScene(int level) {
    auto* scene = Scene::create();
    scene->setTraceName(formatText("Placeholder_View_%d", level));
    if (auto* layer = Placeholder_View::create(level)) scene->addChild(layer);
    return scene;
}

Placeholder_View* Placeholder_View::create(int level) { return createNode<Placeholder_View>(level); }

bool Placeholder_View::init() {
    if (!Layer::init()) return false;
    // This flag is a global that outlives the scene; left true by an earlier screen, it would make
    // onTouchBegan ignore taps here.
    PopupOpen = false;
    auto* background = Sprite::create("LS_BG.png");
    background->setPosition(320, 568);
    addChild(background);

    std::string text = formatText("Level %d", level_);
    if (const Scene_Entry* entry = Scene_Entry_For_Level(level_)) text += formatText("\n%s", entry->name);
    if (level_ == 12) text += formatText("\npage %d", Selected_color_Level);
    text += "\n\ntap here to finish";
    auto* label = Label::createWithTTF(text, "Apple Days.ttf", 56);
    label->setTextColor(Color4B(255, 255, 255, 255));
    label->enableOutline(Color4B(60, 60, 60, 255), 3);
    label->setPosition(320, 640);
    addChild(label, 1);
    label_ = label;

    back_ = Sprite::create("BT_Previous.png");
    back_->setPosition(320, 300);
    back_->setScale(Item_Scale);
    addChild(back_, 1);

    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

    addPanel();
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // The layer is stretched about its middle, so the fixed positions above spread evenly to both
    // sides.
    setScale(Max_ScaleX, Max_ScaleY);
    return true;
}

// Like an activity: the tutorial hand and the shared panel on top, and the panel's popups and
// navigation at the end.
void Placeholder_View::addPanel() {
    Direction = 1;
    IS_Print = true;
    hand_ = createNode<Hand_Indication>();
    if (hand_) addChild(hand_, 9);
    panel_ = Setting_Panel::create();
    // Without a panel the flags below keep their values and a tap on the text does nothing, but
    // the back button still works.
    if (!panel_) return;
    addChild(panel_, 10);
    // Undoes the layer's own stretch: with Max_ScaleX at 1.25 the panel gets 0.8, and 1.25 * 0.8 =
    // 1.
    panel_->setScale(1.0f / Max_ScaleX, 1.0f / Max_ScaleY);
    // A stand-in has no start delays to lengthen, so it skips the loading overlay: its way back
    // answers at once.
    FIRST_SESSION = false;
    Progress_Done_VAL = false;
}

// Touch points are converted into the layer's space because the bounding boxes are in that space
// and the layer is scaled.
bool Placeholder_View::onTouchBegan(Touch* touch, Event*) {
    if (leaving_ || PopupOpen) return true;
    if (panel_ && label_->getBoundingBox().containsPoint(convertToNodeSpace(touch->getLocation()))) {
        leaving_ = true;
        panel_->Hide_All_Btn();
        panel_->Level_Complete_Call();
        return true;
    }
    if (!back_->getBoundingBox().containsPoint(convertToNodeSpace(touch->getLocation()))) return true;
    leaving_ = true;
    // Input stays off when this function returns; this class does not turn it on again.
    getEventDispatcher()->setEnabled(false);
    back_->runAction(Sequence::create(ScaleTo::create(0.15f, Item_Scale - 0.1f), ScaleTo::create(0.15f, Item_Scale),
                                      CallFunc::create([] {
                                          // Runs after 0.15 + 0.15 = 0.3 s. It captures nothing,
                                          // so it does not depend on this layer's members. If no
                                          // scene comes back, the current one stays.
                                          Selected_Level = 0;
                                          if (auto* scene = Create_Scene_For_Level(0))
                                              Director::getInstance()->replaceScene(
                                                  TransitionFade::create(kFadeSeconds, scene));
                                      }),
                                      nullptr));
    return true;
}
