// The stand-in for an activity that is not built yet: it shows the level's number (and, for the
// colouring book, the page) and a button back to the level screen, so every level button works.
// It carries the shared panel as an activity does, so the panel's back button and exit popup lead
// back too; a tap on its text finishes it, so the level-complete popup and the navigation after it
// can be played.
#pragma once

#include "engine/node.h"

class Hand_Indication;
class Setting_Panel;

namespace snug {
class Label;
class Touch;
class Event;
class Sprite;
}  // namespace snug

class Placeholder_View : public snug::Layer {
public:
    // A new scene for `level`, traced as "Placeholder_View_<level>" (e.g. "Placeholder_View_7").
    static snug::Scene* createScene(int level);
    static Placeholder_View* create(int level);
    bool init() override;

    int level() const { return level_; }
    snug::Sprite* backButton() const { return back_; }
    // The shared panel and the tutorial hand, as every activity has them (null on failure).
    Setting_Panel* panel() const { return panel_; }
    Hand_Indication* hand() const { return hand_; }

private:
    explicit Placeholder_View(int level) : level_(level) {}
    template <class T, class... Args>
    friend T* snug::createNode(Args&&... args);
    bool onTouchBegan(snug::Touch* touch, snug::Event* event);
    void addPanel();

    int level_;
    snug::Sprite* back_ = nullptr;
    snug::Label* label_ = nullptr;
    Setting_Panel* panel_ = nullptr;
    Hand_Indication* hand_ = nullptr;
    bool leaving_ = false;
};
