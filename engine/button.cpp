/*
 * Turns touches into press state, callbacks and a look. Widget registers a listener whose lambdas
 * call the virtual touch handlers; these keep held_ and highlighted_ up to date and report to the
 * game through fire. A change of highlight reaches Button through onPressStateChanged, and
 * updateLook then picks which of its image children is visible. The press zoom is never stored in
 * the node's scale: visit works it out for each draw.
 */
#include "engine/button.h"

#include "engine/director.h"
#include "engine/menu.h"
#include "engine/sprite.h"

namespace snug {

namespace {
// Disabled buttons without a disabled image draw at half brightness.
constexpr Color3B kGrey(128, 128, 128);
}  // namespace

// ---- Widget

bool Widget::init() {
    if (!Node::init()) return false;
    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    // The lambdas call virtual handlers, so a subclass changes its touch behaviour by overriding
    // those and leaves the listener alone.
    listener_->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
    listener_->onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t); };
    listener_->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t); };
    listener_->onTouchCancelled = [this](Touch* t, Event*) { onTouchCancelled(t); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
    return true;
}

bool Widget::hitTest(Vec2 worldPoint) const {
    if (!enabled_ || !touchEnabled_ || !isVisibleInTree()) return false;
    Vec2 local = convertToNodeSpace(worldPoint);
    const Size& s = getContentSize();
    if (!Rect(0, 0, s.width, s.height).containsPoint(local)) return false;
    return isInsideClippingAncestors(worldPoint) && areWidgetAncestorsEnabled(this);
}

void Widget::setHighlighted(bool on) {
    // The hook runs only on a real change, so repeated moves inside the widget do not rebuild the
    // look.
    if (highlighted_ == on) return;
    highlighted_ = on;
    onPressStateChanged();
}

void Widget::fire(TouchEventType type) {
    if (!callback_) return;
    // The callback may remove this widget; keep it alive until the callback returns.
    RefPtr<Widget> keep(this);
    // Run a copy: the callback may set a new listener, which would otherwise destroy the function
    // while it is running.
    TouchCallback callback = callback_;
    callback(this, type);
}

bool Widget::onTouchBegan(Touch* touch) {
    // One touch at a time: while held_ is set, a second finger is refused.
    if (held_ || !hitTest(touch->getLocation())) return false;
    held_ = true;
    setHighlighted(true);
    fire(TouchEventType::BEGAN);
    return true;
}

void Widget::onTouchMoved(Touch* touch) {
    if (!held_) return;
    // Sliding out drops the highlight and sliding back restores it; held_ stays set throughout, so
    // the touch still belongs to this widget.
    setHighlighted(hitTest(touch->getLocation()));
    fire(TouchEventType::MOVED);
}

void Widget::onTouchEnded(Touch* touch) {
    if (!held_) return;
    held_ = false;
    // The full hit test runs again here, so a widget disabled or hidden during the touch reports
    // CANCELED even with the finger still over it.
    bool inside = hitTest(touch->getLocation());
    // State and look are reset before the callback, which therefore sees a released widget.
    setHighlighted(false);
    fire(inside ? TouchEventType::ENDED : TouchEventType::CANCELED);
}

void Widget::onTouchCancelled(Touch*) {
    if (!held_) return;
    held_ = false;
    setHighlighted(false);
    fire(TouchEventType::CANCELED);
}

void Widget::onExit() {
    // A widget that leaves the scene mid-touch forgets the touch without acting on it.
    held_ = false;
    setHighlighted(false);
    Node::onExit();
}

// ---- Button

Button* Button::create() { return createNode<Button>(); }

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    Button* b = create();
    if (b) b->loadTextures(normal, pressed, disabled);
    return b;
}

bool Button::init() {
    if (!Widget::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void Button::replaceImage(Sprite*& slot, const std::string& name) {
    if (slot) removeChild(slot, true);
    // Cleared before the early return, so an empty name leaves the slot null and not pointing at
    // the removed sprite.
    slot = nullptr;
    if (name.empty()) return;
    slot = Sprite::create(name);
    slot->setAnchorPoint(Vec2(0, 0));
    slot->setPosition(0, 0);
    // Images lie under any child the game adds.
    addChild(slot, -1000);
}

void Button::loadTextureNormal(const std::string& name) {
    replaceImage(normal_, name);
    // The hit area follows the normal image alone; pressed and disabled images of another size do
    // not change it.
    setContentSize(normal_ ? normal_->getContentSize() : Size());
    updateLook();
}

void Button::loadTexturePressed(const std::string& name) {
    replaceImage(pressed_, name);
    updateLook();
}

void Button::loadTextureDisabled(const std::string& name) {
    replaceImage(disabled_, name);
    updateLook();
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    loadTextureNormal(normal);
    loadTexturePressed(pressed);
    loadTextureDisabled(disabled);
}

void Button::setKeepBright(bool on) {
    keepBright_ = on;
    updateLook();
}

void Button::setEnabled(bool enabled) {
    // The flag must be set first, since updateLook reads it.
    Widget::setEnabled(enabled);
    updateLook();
}

// The disabled image wins over the pressed one, and keep-bright skips the disabled image. The
// result is null when the chosen slot is normal_ and it is empty.
Sprite* Button::getShownImage() const {
    bool dim = !enabled_ && !keepBright_;
    if (dim && disabled_) return disabled_;
    if (highlighted_ && pressed_) return pressed_;
    return normal_;
}

bool Button::isGreyed() const { return !enabled_ && !keepBright_ && !disabled_; }

float Button::getDrawnScale() const {
    bool zoomed = highlighted_ && pressedAction_ && zoom_ != 0.0f;
    // Scale 0.5 with zoom 0.2 gives 0.6 while pressed. Only the x scale is read.
    return getScaleX() * (zoomed ? 1.0f + zoom_ : 1.0f);
}

void Button::updateLook() {
    Sprite* shown = getShownImage();
    for (Sprite* image : {normal_, pressed_, disabled_}) {
        if (!image) continue;
        image->setVisible(image == shown);
        // Colour is set on each pass, so a button enabled again goes back from grey to white.
        image->setColor(image == normal_ && isGreyed() ? kGrey : Color3B::WHITE);
    }
}

void Button::visit(DrawList& list, const Affine& parentWorld, const DrawState& parentState) {
    bool zoomed = highlighted_ && pressedAction_ && zoom_ != 0.0f;
    Affine local = getNodeToParentTransform();
    // A singular transform, such as that of scale 0, has no inverse for the step below, so it is
    // drawn without zoom.
    if (!zoomed || local.isSingular()) {
        Widget::visit(list, parentWorld, parentState);
        return;
    }
    // Scale the drawing about the anchor without touching the node's own scale.
    Vec2 ap = getAnchorPointInPoints();
    // With the anchor at x 50 and zoom 0.2, a point at x 100 moves to 110 while the anchor stays
    // put.
    Affine about = Affine::translation(ap.x, ap.y) * Affine::scale(1.0 + zoom_, 1.0 + zoom_) *
                   Affine::translation(-ap.x, -ap.y);
    // The node applies its own local transform again while drawing; the trailing inverse cancels
    // that, leaving parentWorld * local * about.
    Widget::visit(list, parentWorld * local * about * local.inverse(), parentState);
}

}  // namespace snug
