// Button widgets and their base, Widget (shared with scroll views).
//
//     auto* b = Button::create("BT_Next.png", "BT_Next_Press.png");
//     b->addTouchEventListener([this](Ref*, Widget::TouchEventType type) {
//         if (type == Widget::TouchEventType::ENDED) Next();
//     });
//
// A button claims and swallows a touch that begins inside it when it is enabled, it and every
// ancestor are visible, the point lies inside every clipping ancestor and no enclosing scroll view
// (or menu, or button) is disabled. The point is taken into the button's space, so a button at
// scale 0 is never hit.
//
//   began inside          -> pressed, BEGAN
//   moved                 -> pressed only while inside, MOVED
//   ended inside          -> ENDED (the one the game acts on)
//   ended outside         -> CANCELED
//   scroll view takes over, or the app goes to the background -> CANCELED
//
// Colour and opacity cascade to the button's children. Disabled, it shows its disabled image, or
// its normal image greyed (RGB x 0.5), unless keep-bright is set. Zoom on press draws a pressed
// button at scale x (1 + zoom) about its anchor: a drawing effect only, the scale property and the
// hit area stay as they are.
#pragma once

#include <functional>
#include <string>

#include "engine/event.h"
#include "engine/node.h"

namespace snug {

class Sprite;

// The base of touchable widgets: an enabled flag and a touch callback.
class Widget : public Node {
public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;

    // Disabled widgets take no touch (a disabled scroll view also stops its children). Default on.
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // Touch off keeps the look but takes no touch (default on).
    void setTouchEnabled(bool on) { touchEnabled_ = on; }
    bool isTouchEnabled() const { return touchEnabled_; }
    // The game's callback for began, moved, ended and cancelled.
    void addTouchEventListener(TouchCallback callback) { callback_ = std::move(callback); }
    // True while a touch holds the widget and lies inside it.
    bool isHighlighted() const { return highlighted_; }
    // Whether the widget takes a touch at this world point now (every rule of the header).
    virtual bool hitTest(Vec2 worldPoint) const;

    void onExit() override;

    // The widget's own touch listener (registered at init).
    EventListenerTouchOneByOne* getTouchListener() const { return listener_; }

protected:
    Widget() = default;
    bool init() override;
    // Touch handling; the defaults are the button's press behaviour.
    virtual bool onTouchBegan(Touch* touch);
    virtual void onTouchMoved(Touch* touch);
    virtual void onTouchEnded(Touch* touch);
    virtual void onTouchCancelled(Touch* touch);
    // Called when the pressed look should change.
    virtual void onPressStateChanged() {}
    void setHighlighted(bool on);
    void fire(TouchEventType type);

    bool enabled_ = true;
    bool touchEnabled_ = true;
    bool highlighted_ = false;
    bool held_ = false;  // a touch claimed by this widget is live
    TouchCallback callback_;
    EventListenerTouchOneByOne* listener_ = nullptr;
};

class Button : public Widget {
public:
    // A button of a normal image and optional pressed and disabled images ("" = none). The content
    // size is the normal image's; anchor (0.5, 0.5). A missing image gives one `missing` event and
    // an empty image.
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "");
    static Button* create();

    // Reload an image by name ("" removes a pressed or disabled image).
    void loadTextureNormal(const std::string& name);
    void loadTexturePressed(const std::string& name);
    void loadTextureDisabled(const std::string& name);
    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled = "");

    // Zoom on press: extra scale while pressed (default 0 = off), drawn only.
    void setZoomScale(float zoom) { zoom_ = zoom; }
    float getZoomScale() const { return zoom_; }
    void setPressedActionEnabled(bool on) { pressedAction_ = on; }
    bool isPressedActionEnabled() const { return pressedAction_; }
    // Keep the normal look while disabled (default off: disabled image or greyed).
    void setKeepBright(bool on);
    bool isKeepBright() const { return keepBright_; }
    // Bright = the normal look; setBright(true) on a disabled button keeps it bright.
    void setBright(bool bright) { setKeepBright(bright); }

    void setEnabled(bool enabled) override;

    // The image node drawn now (tests): normal, pressed or disabled.
    Sprite* getShownImage() const;
    Sprite* getNormalImage() const { return normal_; }
    Sprite* getPressedImage() const { return pressed_; }
    Sprite* getDisabledImage() const { return disabled_; }
    // True when the button draws greyed (disabled, no disabled image, not keep-bright).
    bool isGreyed() const;
    // The scale the button is drawn at now: its scale, times 1 + zoom while pressed.
    float getDrawnScale() const;

    void visit(DrawList& list, const Affine& parentWorld, const DrawState& parentState) override;

protected:
    Button() = default;
    template <class T, class... Args>
    friend T* createNode(Args&&... args);
    bool init() override;
    void onPressStateChanged() override { updateLook(); }

private:
    void replaceImage(Sprite*& slot, const std::string& name);
    void updateLook();

    Sprite* normal_ = nullptr;
    Sprite* pressed_ = nullptr;
    Sprite* disabled_ = nullptr;
    float zoom_ = 0.0f;
    bool pressedAction_ = true;
    bool keepBright_ = false;
};

}  // namespace snug
