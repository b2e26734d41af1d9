// Menus of image items.
//
//     auto* play = MenuItemImage::create("BT_Play.png", "BT_Play_Press.png", [this](Ref*) { Play(); });
//     play->setPosition(320, 300);
//     auto* menu = Menu::create(play, nullptr);
//     layer->addChild(menu, 5);
//
// A menu is a container of the design size positioned by its bottom-left corner, like a layer; its
// items are placed in its space. It claims and swallows a touch that begins on an enabled, visible
// item; the item shows its selected image while the touch stays over it and acts when the touch is
// released over it. A release elsewhere does nothing.
//
//   began over item A   -> A selected, touch claimed and swallowed
//   moved off A         -> A normal
//   moved back onto A   -> A selected
//   ended over A        -> A normal, A's callback
//   ended elsewhere     -> A normal, nothing (also when released over another item)
//   cancelled           -> A normal, nothing
//
// Hit tests take the point into the item's own space and test its content rect, so an item (or any
// ancestor) at scale 0 is never hit: a closed popup left at scale 0 cannot be tapped, and neither
// can an item outside a clipping ancestor (a scroll view) where it is not drawn. A menu
// ignores touches when it, or any ancestor, is invisible, and when it or an enclosing menu,
// button or scroll view is disabled.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/event.h"
#include "engine/node.h"

namespace snug {

// Item callbacks receive the item.
using MenuCallback = std::function<void(Ref* sender)>;

// The base of menu items: an enabled flag, a selected state and a callback.
class MenuItem : public Node {
public:
    // Disabled items are never hit and show their disabled look.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // Pressed look on and off (the menu drives these).
    virtual void selected();
    virtual void unselected();
    bool isSelected() const { return selected_; }
    // Run the callback (the menu calls it on a release over the item).
    virtual void activate();
    void setCallback(MenuCallback callback) { callback_ = std::move(callback); }
    // The item's rect in its parent's space (its bounding box).
    Rect rect() const { return getBoundingBox(); }
    // True when the world point lies in the item's content rect (false at scale 0, or NaN).
    bool hitsWorldPoint(Vec2 worldPoint) const;

protected:
    MenuItem();
    bool enabled_ = true;
    bool selected_ = false;
    MenuCallback callback_;
};

// An item showing one of three images: normal, selected while held, disabled when disabled
// (normal when it has none). The content size is the normal image's. The item's opacity and
// colour cascade to its images, so actions on the item show.
class MenuItemImage : public MenuItem {
public:
    // Images by name (a missing file gives an empty image and one `missing` event; "" = none).
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 MenuCallback callback = nullptr);
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled, MenuCallback callback);
    // An item with no image yet (content 0x0 until a normal image is set).
    static MenuItemImage* create();

    // Replace an image node (the item owns it; nullptr removes it). The normal image sets the
    // content size.
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    // The same by image name.
    void setNormalImage(const std::string& name);
    void setSelectedImage(const std::string& name);
    void setDisabledImage(const std::string& name);
    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selectedImage_; }
    Node* getDisabledImage() const { return disabled_; }

    void setEnabled(bool enabled) override;
    void selected() override;
    void unselected() override;
    // Which image shows now (tests).
    Node* getShownImage() const;

    bool init() override;

protected:
    MenuItemImage() = default;
    template <class T, class... Args>
    friend T* createNode(Args&&... args);

private:
    void replaceImage(Node*& slot, Node* image);
    void updateImages();

    Node* normal_ = nullptr;
    Node* selectedImage_ = nullptr;
    Node* disabled_ = nullptr;
};

class Menu : public Layer {
public:
    // A menu holding the given items (nullptr entries are skipped, so a trailing nullptr is fine).
    static Menu* create();
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    template <class... Items>
    static Menu* create(MenuItem* first, Items... rest);

    // A disabled menu ignores touches (items keep their own flags). Default enabled.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // The item held by the current touch, or nullptr.
    MenuItem* getHeldItem() const { return held_.get(); }
    // The topmost enabled, visible item under a world point, or nullptr.
    MenuItem* itemAt(Vec2 worldPoint) const;
    // Whether the menu listens now: enabled, visible with every ancestor, and no enclosing menu,
    // button or scroll view disabled.
    bool isAcceptingTouches() const;

    bool init() override;
    void onExit() override;

protected:
    Menu() = default;
    template <class T, class... Args>
    friend T* createNode(Args&&... args);

private:
    bool onBegan(Touch* touch);
    void onMoved(Touch* touch);
    void onEnded(Touch* touch);
    void onCancelled();
    void releaseHeld();

    bool enabled_ = true;
    RefPtr<MenuItem> held_;  // kept alive while held, even if removed meanwhile
    EventListenerTouchOneByOne* listener_ = nullptr;
};

// True when no ancestor of `node` that has an enabled flag (menus, buttons, scroll views) is
// disabled. Menus and buttons test it before they take a touch.
bool areWidgetAncestorsEnabled(const Node* node);

template <class... Items>
Menu* Menu::create(MenuItem* first, Items... rest) {
    static_assert((std::is_convertible_v<Items, MenuItem*> && ...), "Menu::create takes menu items");
    std::vector<MenuItem*> items{first, static_cast<MenuItem*>(rest)...};
    return createWithArray(items);
}

}  // namespace snug
