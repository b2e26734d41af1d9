/*
 * Turns one touch at a time into presses of menu items. The listener made in Menu::init feeds
 * onBegan, onMoved and onEnded; onBegan stores the item hit in held_, and the later steps compare
 * it with what itemAt finds now. An item's selected() and enabled flags decide which of a
 * MenuItemImage's child images is visible. Each way out of a touch, whether ended, cancelled or
 * the menu leaving the stage, goes through releaseHeld, so no item stays pressed and the next
 * touch can begin.
 */
#include "engine/menu.h"

#include "engine/button.h"
#include "engine/director.h"
#include "engine/sprite.h"

namespace snug {

namespace {
Node* imageNamed(const std::string& name) { return name.empty() ? nullptr : Sprite::create(name); }
}  // namespace

// The walk starts at the parent: the node's own flag is left to the caller, as isAcceptingTouches
// does with enabled_. A null node has no ancestors and gives true.
bool areWidgetAncestorsEnabled(const Node* node) {
    for (const Node* n = node ? node->getParent() : nullptr; n; n = n->getParent()) {
        if (auto* w = dynamic_cast<const Widget*>(n); w && !w->isEnabled()) return false;
        if (auto* m = dynamic_cast<const Menu*>(n); m && !m->isEnabled()) return false;
    }
    return true;
}

// ---- MenuItem

MenuItem::MenuItem() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

void MenuItem::setEnabled(bool enabled) { enabled_ = enabled; }

void MenuItem::selected() { selected_ = true; }

void MenuItem::unselected() { selected_ = false; }

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // The callback may remove the item (or its whole scene); keep it alive until it returns.
    RefPtr<MenuItem> keep(this);
    // Run a copy: the callback may call setCallback on this item, which would otherwise destroy
    // the function while it is still executing.
    MenuCallback callback = callback_;
    callback(this);
}

bool MenuItem::hitsWorldPoint(Vec2 worldPoint) const {
    // The point is brought to the item rather than the rect to the world, so rotation and scale
    // need no extra care: at scale 2, a point 60 world units right of the corner is tested as 30.
    Vec2 local = convertToNodeSpace(worldPoint);
    const Size& s = getContentSize();
    return Rect(0, 0, s.width, s.height).containsPoint(local);
}

// ---- MenuItemImage

MenuItemImage* MenuItemImage::create() { return createNode<MenuItemImage>(); }

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected, MenuCallback callback) {
    return create(normal, selected, "", std::move(callback));
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, MenuCallback callback) {
    MenuItemImage* item = create();
    if (!item) return nullptr;
    // An empty name arrives here as nullptr, which leaves that slot without an image.
    item->setNormalImage(imageNamed(normal));
    item->setSelectedImage(imageNamed(selected));
    item->setDisabledImage(imageNamed(disabled));
    item->setCallback(std::move(callback));
    return item;
}

bool MenuItemImage::init() {
    if (!MenuItem::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // The images are the item's own look: fading or tinting the item shows on them.
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

// The slot is a plain pointer; the child list holds the reference. So the old image is taken out
// before the slot is overwritten, and images should be changed through the setters, not by
// removing the child directly.
void MenuItemImage::replaceImage(Node*& slot, Node* image) {
    if (slot == image) return;
    if (slot) removeChild(slot, true);
    slot = image;
    if (image) {
        // Images fill the item from its bottom-left corner.
        image->setAnchorPoint(Vec2(0, 0));
        image->setPosition(0, 0);
        addChild(image);
    }
    updateImages();
}

void MenuItemImage::setNormalImage(Node* image) {
    replaceImage(normal_, image);
    // Read even when replaceImage found the same node, so setting an image again after it was
    // resized updates the hit area.
    setContentSize(normal_ ? normal_->getContentSize() : Size());
}

void MenuItemImage::setSelectedImage(Node* image) { replaceImage(selectedImage_, image); }
void MenuItemImage::setDisabledImage(Node* image) { replaceImage(disabled_, image); }
void MenuItemImage::setNormalImage(const std::string& name) { setNormalImage(imageNamed(name)); }
void MenuItemImage::setSelectedImage(const std::string& name) { setSelectedImage(imageNamed(name)); }
void MenuItemImage::setDisabledImage(const std::string& name) { setDisabledImage(imageNamed(name)); }

// Disabled wins over selected: an item disabled while pressed shows its disabled image, or the
// normal one if it has none. The selected flag survives this, so enabling it again brings the
// pressed look back.
Node* MenuItemImage::getShownImage() const {
    if (!enabled_ && disabled_) return disabled_;
    if (enabled_ && selected_ && selectedImage_) return selectedImage_;
    return normal_;
}

void MenuItemImage::updateImages() {
    Node* shown = getShownImage();
    for (Node* image : {normal_, selectedImage_, disabled_})
        if (image) image->setVisible(image == shown);
}

void MenuItemImage::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImages();
}

void MenuItemImage::selected() {
    MenuItem::selected();
    updateImages();
}

void MenuItemImage::unselected() {
    MenuItem::unselected();
    updateImages();
}

// ---- Menu

Menu* Menu::create() { return createNode<Menu>(); }

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    Menu* menu = create();
    if (!menu) return nullptr;
    int z = 0;
    // Items share z 0, so their order of arrival decides which lies on top.
    for (MenuItem* item : items)
        if (item) menu->addChild(item, z);
    return menu;
}

bool Menu::init() {
    if (!Layer::init()) return false;
    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    // The handlers capture a plain pointer to the menu, so the listener must not outlive it; it is
    // registered with the menu as its node for that reason.
    listener_->onTouchBegan = [this](Touch* t, Event*) { return onBegan(t); };
    listener_->onTouchMoved = [this](Touch* t, Event*) { onMoved(t); };
    listener_->onTouchEnded = [this](Touch* t, Event*) { onEnded(t); };
    listener_->onTouchCancelled = [this](Touch*, Event*) { onCancelled(); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
    return true;
}

void Menu::onExit() {
    // Without this, a menu that left the stage in mid-touch would come back with held_ still set,
    // and onBegan would refuse every new touch.
    releaseHeld();
    Layer::onExit();
}

bool Menu::isAcceptingTouches() const {
    return enabled_ && isVisibleInTree() && areWidgetAncestorsEnabled(this);
}

// Only direct children count, and of the item's visibility only its own flag is tested here;
// hidden ancestors are the business of isAcceptingTouches.
MenuItem* Menu::itemAt(Vec2 worldPoint) const {
    std::vector<Node*> order = getChildrenInDrawOrder();
    // Topmost first: the reverse of draw order.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        // An item scrolled out of a clipping ancestor's view cannot be tapped where it is not shown.
        if (item && item->isVisible() && item->isEnabled() && item->hitsWorldPoint(worldPoint) &&
            item->isInsideClippingAncestors(worldPoint))
            return item;
    }
    return nullptr;
}

void Menu::releaseHeld() {
    if (held_) held_->unselected();
    held_.reset();
}

bool Menu::onBegan(Touch* touch) {
    // A second finger is refused while an item is held, so held_ belongs to one touch from began
    // to ended.
    if (held_ || !isAcceptingTouches()) return false;
    MenuItem* item = itemAt(touch->getLocation());
    if (!item) return false;
    held_ = RefPtr<MenuItem>(item);
    item->selected();
    return true;
}

void Menu::onMoved(Touch* touch) {
    if (!held_) return;
    bool over = itemAt(touch->getLocation()) == held_.get();
    if (over && !held_->isSelected()) held_->selected();
    if (!over && held_->isSelected()) held_->unselected();
}

void Menu::onEnded(Touch* touch) {
    if (!held_) return;
    // Keep a reference of our own, since releaseHeld empties held_. The release comes before
    // activate so that the callback finds the item unpressed and the menu free, and may remove
    // either: nothing of the menu is used after it.
    RefPtr<MenuItem> item = held_;
    // A menu hidden or disabled while held acts on nothing.
    bool over = isAcceptingTouches() && itemAt(touch->getLocation()) == item.get();
    releaseHeld();
    if (over) item->activate();
}

void Menu::onCancelled() { releaseHeld(); }

}  // namespace snug
