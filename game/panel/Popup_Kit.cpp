/*
 * Builds a popup closed, then opens or closes it with two sequences that run side by side, one on
 * the board and one on the dimmer. The board's sequence carries `boardIn` and `boardOut`; the
 * dimmer's carries `dimmed`, `ready` and `closed`. A popup without a dimmer therefore gets only
 * the board's callbacks.
 */
#include "game/panel/Popup_Kit.h"

#include <cstdio>

#include "engine/action.h"
#include "engine/menu.h"
#include "engine/sprite.h"

using namespace snug;

namespace {

// An empty function gives no action, since calling one would throw.
FiniteTimeAction* Call(const std::function<void()>& f) {
    if (!f) return nullptr;
    return CallFunc::create(f);
}

std::string Language_Image(const char* pattern, int language) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, language);
    return name;
}

}  // namespace

Popup_Nodes Build_Popup(Node* parent, const std::string& backdrop, const std::string& board, Vec2 at, int z) {
    Popup_Nodes p;
    if (!backdrop.empty()) {
        p.black = Sprite::create(backdrop);
        p.black->setPosition(320, 568);
        p.black->setScale(2.0f);
        p.black->setOpacity(0);
        // At equal z the order of adding decides the drawing order, so the dimmer goes in before
        // the board to lie beneath it.
        parent->addChild(p.black, z);
    }
    p.board = Sprite::create(board);
    p.board->setPosition(at);
    p.board->setScale(0.0f);
    parent->addChild(p.board, z);
    return p;
}

void Open_Popup(const Popup_Nodes& p, const Popup_Open& o) {
    if (p.board) {
        p.board->stopAllActions();
        p.board->runAction(
            Sequence::create(EaseBackOut::create(ScaleTo::create(o.boardSeconds, o.boardScale)), Call(o.boardIn), nullptr));
    }
    if (p.black) {
        p.black->stopAllActions();
        // With the defaults `ready` comes at 0.2 + 0.3 = 0.5 s, just as the board finishes scaling
        // in.
        p.black->runAction(Sequence::create(EaseBackOut::create(FadeTo::create(0.2f, o.dim)), Call(o.dimmed),
                                            o.ready ? DelayTime::create(o.settle) : nullptr, Call(o.ready), nullptr));
    }
}

void Close_Popup(const Popup_Nodes& p, const Popup_Close& c) {
    if (p.board) {
        p.board->stopAllActions();
        // Open_Popup does not make the board visible again, so a caller that sets `hide` has to do
        // that before reopening.
        p.board->runAction(Sequence::create(EaseBackIn::create(ScaleTo::create(c.boardSeconds, c.boardScale)),
                                            c.hide ? Hide::create() : nullptr, Call(c.boardOut), nullptr));
    }
    if (p.black) {
        p.black->stopAllActions();
        p.black->runAction(Sequence::create(FadeTo::create(c.fadeSeconds, 0), DelayTime::create(c.settle),
                                            Call(c.closed), nullptr));
    }
}

Menu* Add_Yes_No(Sprite* board, std::function<void(Ref*)> onYes, std::function<void(Ref*)> onNo, MenuItemImage*& yes,
                 MenuItemImage*& no) {
    yes = MenuItemImage::create("BT_YES_1.png", "BT_YES_1.png", std::move(onYes));
    yes->setPosition(290, 150);
    no = MenuItemImage::create("BT_NO_1.png", "BT_NO_1.png", std::move(onNo));
    no->setPosition(635, 150);
    Menu* menu = Menu::create(yes, no, nullptr);
    // With the menu at the board's origin, the item positions are read directly in the board's own
    // coordinates.
    menu->setPosition(0, 0);
    board->addChild(menu);
    return menu;
}

void Retexture_Yes_No(MenuItemImage* yes, MenuItemImage* no, int language) {
    // Language 3 gives "BT_YES_3.png" and "BT_NO_3.png"; a null item is skipped.
    for (auto [item, pattern] : {std::pair{yes, "BT_YES_%d.png"}, std::pair{no, "BT_NO_%d.png"}}) {
        if (!item) continue;
        item->setNormalImage(Language_Image(pattern, language));
        item->setSelectedImage(Language_Image(pattern, language));
    }
}
