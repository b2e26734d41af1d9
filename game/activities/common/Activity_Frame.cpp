/*
 * Brackets an activity scene between a common start and a common end, with the shared panel as the
 * link between them. Two globals steer the start: Activity_Prologue uses up FIRST_SESSION and
 * raises Progress_Done_VAL in its place, and Activity_Long_Start reads that flag and lowers it
 * again. The prologue must therefore run before the scene asks for its delays.
 */
#include "game/activities/common/Activity_Frame.h"

#include "engine/director.h"
#include "engine/event.h"
#include "engine/node.h"
#include "game/panel/Setting_Panel.h"
#include "game/shell/GameState.h"

using namespace snug;

Setting_Panel* Activity_Panel(Node* layer, int z, bool loadingHigh) {
    Setting_Panel* panel = Activity_Panel_Only(layer, z);
    Activity_Prologue(panel, loadingHigh);
    return panel;
}

Setting_Panel* Activity_Panel_Only(Node* layer, int z) {
    Setting_Panel* panel = Setting_Panel::create();
    if (panel) layer->addChild(panel, z);
    return panel;
}

void Activity_Prologue(Setting_Panel* panel, bool loadingHigh) {
    if (FIRST_SESSION) {
        FIRST_SESSION = false;
        Progress_Done_VAL = true;
    } else if (panel) {
        panel->Loading_AD_Screen_Show(loadingHigh);
    }
}

void Activity_Fit(Node* layer, Setting_Panel* panel) {
    layer->setAnchorPoint(Vec2(0.5f, 0.5f));
    // The panel is a child of the layer, so the two scales multiply: at a Max_ScaleX of 1.25 the
    // panel gets 0.8 and keeps its own size. Neither value may be zero.
    layer->setScale(Max_ScaleX, Max_ScaleY);
    if (panel) panel->setScale(1.0f / Max_ScaleX, 1.0f / Max_ScaleY);
}

bool Activity_Long_Start() {
    const bool longStart = Progress_Done_VAL;
    Progress_Done_VAL = false;
    return longStart;
}

void Activity_End(Setting_Panel* panel) {
    Director::getInstance()->getEventDispatcher()->setEnabled(true);
    if (!panel) return;
    panel->Icon_Hide();
    panel->Level_Complete_Call();
}

EventListenerTouchOneByOne* Activity_Touches(Node* layer, std::function<bool(Touch*, Event*)> began,
                                             std::function<void(Touch*, Event*)> moved,
                                             std::function<void(Touch*, Event*)> ended) {
    auto* listener = EventListenerTouchOneByOne::create();
    // This reference belongs to the caller, who has to balance it with one release.
    listener->retain();
    listener->onTouchBegan = std::move(began);
    listener->onTouchMoved = std::move(moved);
    listener->onTouchEnded = std::move(ended);
    layer->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
    return listener;
}
