/*
 * Creates the offer's nodes once and afterwards only swaps their images. Build has to run before
 * Show_Language, which uses the node pointers unchecked. The nodes hang in the scene graph below
 * the given parent, so the pointers are of use only while that tree lives.
 */
#include "game/panel/Reward_Board.h"

#include <string>
#include <utility>

#include "engine/log.h"
#include "engine/node.h"
#include "engine/sprite.h"

using namespace snug;

void Reward_Board::Build(Node* parent, MenuCallback onYes, MenuCallback onNo) {
    Shade = Sprite::create("Black_Screen.png");
    Shade->setPosition(320, 568);
    Shade->setScale(2);
    Shade->setOpacity(0);
    parent->addChild(Shade);

    Frame = Sprite::create("BT_EXIT_POPUP.png");
    Frame->setPosition(320, 550);
    // Title, body and menu are children of this node, so scaling it alone hides or shows them all.
    Frame->setScale(0);
    parent->addChild(Frame);

    Title = Sprite::create("Ads_RewardTitle_1.png");
    Title->setPosition(463, 792);
    Frame->addChild(Title);
    Body = Sprite::create("Ads_RewardBody_1.png");
    Body->setPosition(463, 453);
    Frame->addChild(Body);

    Yes = MenuItemImage::create("BT_YES_1.png", "BT_YES_1.png", std::move(onYes));
    Yes->setPosition(290, 150);
    No = MenuItemImage::create("BT_NO_1.png", "BT_NO_1.png", std::move(onNo));
    No->setPosition(635, 150);
    Menu* menu = Menu::create(Yes, No);
    menu->setPosition(0, 0);
    Frame->addChild(menu);
}

void Reward_Board::Show_Language(int language) {
    Title->setTexture(formatText("Ads_RewardTitle_%d.png", language));
    Body->setTexture(formatText("Ads_RewardBody_%d.png", language));
    // Normal and selected state share one image; language 3 gives "BT_YES_3.png" for both.
    const std::string yes = formatText("BT_YES_%d.png", language);
    const std::string no = formatText("BT_NO_%d.png", language);
    Yes->setNormalImage(yes);
    Yes->setSelectedImage(yes);
    No->setNormalImage(no);
    No->setSelectedImage(no);
}
