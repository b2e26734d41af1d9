/*
 * Builds a scene with one layer that carries the background, the name as text and a touch
 * listener; the caller pushes the scene, and the listener's callback asks the director to pop it.
 */
#include "game/colouring/page/ColorPage_Push_Placeholder.h"

#include <string>

#include "engine/director.h"
#include "engine/event.h"
#include "engine/label.h"
#include "engine/sprite.h"
#include "game/shell/GameState.h"

using namespace snug;

Scene* Create_Colouring_Push_Placeholder(const char* name) {
    auto* scene = Scene::create();
    scene->setTraceName(std::string("Placeholder_") + name);
    auto* layer = Layer::create();
    auto* background = Sprite::create("LS_BG.png");
    background->setPosition(320, 568);
    layer->addChild(background);
    auto* label = Label::createWithTTF(std::string(name) + "\n\ntap to go back", "Apple Days.ttf", 44);
    label->setTextColor(Color4B(255, 255, 255, 255));
    label->enableOutline(Color4B(60, 60, 60, 255), 3);
    label->setPosition(320, 640);
    layer->addChild(label, 1);
    auto* listener = EventListenerTouchOneByOne::create();
    // Copies of the callback share this flag through the pointer, so a second touch that arrives
    // before the scene is gone can't pop the page beneath as well.
    auto popped = std::make_shared<bool>(false);
    listener->onTouchBegan = [popped](Touch*, Event*) {
        if (!*popped) Director::getInstance()->popScene();
        *popped = true;
        return true;
    };
    layer->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
    layer->setScale(Max_ScaleX, Max_ScaleY);
    scene->addChild(layer);
    return scene;
}
