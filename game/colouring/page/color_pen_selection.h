// The colouring book's marker choice: five pens in a row. Pen 1 is free; pens 2 to 5 are grey
// under an advertisement mark until a rewarded advertisement unlocks them for the rest of the
// run. Choosing a pen makes it Selected_pen, marks it and pops back to the colouring page, which
// draws with it from its next frame. Nothing is stored.
#pragma once

#include <string>
#include <vector>

#include "engine/node.h"
#include "game/shell/Reward_Offer.h"

namespace snug {
class Button;
class Event;
class MenuItemImage;
class ParticleSystem;
class Sprite;
class Touch;
}  // namespace snug

class color_pen_selection : public snug::Layer {
public:
    static constexpr int kPens = 5;

    // A new scene holding the pen choice; without the layer when set-up fails.
    static snug::Scene* createScene();
    // The images its first frame shows, which the colouring page holds in the texture cache under
    // kImagesOwner so that they are decoded and up when the choice is pushed; it lets them go once
    // built.
    static std::vector<std::string> imagesAhead();
    static constexpr const char* kImagesOwner = "color_pen_selection";
    static color_pen_selection* create();
    bool init() override;

    void Reward_button_click(int pen);
    void apply_pen();
    void Replace_Scene();

    // ---- for tests and the runner
    snug::Button* penButton(int pen) const { return valid(pen) ? Pen_Button[pen] : nullptr; }
    snug::Sprite* selectedMark(int pen) const { return valid(pen) ? Pen_Selected_Mark[pen] : nullptr; }
    snug::Sprite* adMark(int pen) const { return valid(pen) ? Pen_Ad_Mark[pen] : nullptr; }
    snug::MenuItemImage* backButton() const { return Back_Button; }
    int pendingPen() const { return Pending_Pen; }
    bool tapLocked() const { return Tap_Lock; }
    bool polling() const { return offer_.Is_Polling(); }

private:
    static bool valid(int pen) { return pen >= 1 && pen <= kPens; }
    void Pen_ThumbClick(snug::Ref* sender, int event);
    void Back_Button_Click(snug::Ref* sender);
    void Start_Unlock(int pen, snug::Node* pressed);
    bool Taps_Blocked() const;
    bool onTouchBegan(snug::Touch* touch, snug::Event* event);

    int Pending_Pen = 1;
    bool Tap_Lock = false;
    // Set from the moment a reward arrives until the pen is applied: a tap in between would
    // re-target the paid unlock to another pen.
    bool Reward_Pending = false;
    snug::Vec2 Touch_Point;
    snug::Button* Pen_Button[kPens + 1] = {};
    snug::Sprite* Pen_Selected_Mark[kPens + 1] = {};
    snug::Sprite* Pen_Ad_Mark[kPens + 1] = {};
    snug::MenuItemImage* Back_Button = nullptr;
    snug::ParticleSystem* Click_Particle = nullptr;
    snug::Sprite* Background = nullptr;
    Node_Poll_Timer pollTimer_{this};
    Reward_Offer offer_{pollTimer_};
};
