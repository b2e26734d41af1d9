/*
 * Builds sprites and titles straight into a parent the caller passes in, and makes the timed exit
 * action, which does nothing until it is run on a node.
 */
#include "game/colouring/page/ColorPage_Screen_Nodes.h"

#include "engine/action.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/sprite.h"
#include "game/shell/BridgeClass.h"

using namespace snug;

Sprite* CP_Add_Sprite(Node* parent, const char* image, Vec2 at, float scale, int z) {
    Sprite* sprite = Sprite::createOrNull(image);
    if (!sprite) return nullptr;
    sprite->setPosition(at);
    sprite->setScale(scale);
    parent->addChild(sprite, z);
    return sprite;
}

void CP_Add_Title(Node* panel, const char* text) {
    const Size size = panel->getContentSize();
    Label* title = Label::createWithTTF(text, "Apple Days.ttf", 60);
    title->setAlignment(TextAlign::Center);
    title->setTextColor(Color4B(255, 255, 255, 255));
    title->setAnchorPoint(Vec2(0, 0.5f));
    // A panel 530 wide and 200 high gives x = 100 and y = 85: the title's left edge and its
    // vertical middle.
    title->setPosition(size.width / 5.3f, size.height / 2 - 15);
    panel->addChild(title);
}

// The pop takes whichever scene is on top when it fires, so run this once per screen.
FiniteTimeAction* CP_Banner_Then_Pop() {
    return Sequence::create(DelayTime::create(0.1f), CallFunc::create([] { BridgeClass::Show_Top_Banner_Ad(); }),
                            DelayTime::create(0.12f), CallFunc::create([] { Director::getInstance()->popScene(); }),
                            nullptr);
}
