// The popups' one shape: a dimmer over the whole screen and a board that scales in with a back-out
// ease and shrinks away with a back-in one. The panel's popups, the character screen's reward
// offer, the main screen's language popup and the activities' popups (which have no dimmer) are all
// built, opened and closed through it; each caller gives its own scales, levels and follow-ups.
#pragma once

#include <functional>
#include <string>

#include "engine/math.h"

namespace snug {
class Menu;
class MenuItemImage;
class Node;
class Ref;
class Sprite;
}  // namespace snug

struct Popup_Nodes {
    snug::Sprite* black = nullptr;  // the dimmer; null for a popup without one
    snug::Sprite* board = nullptr;
};

// Builds a closed popup on `parent` at `z`: `backdrop` at the design centre, scale 2, opacity 0
// (none when it is ""), then `board` at `at`, scale 0.
Popup_Nodes Build_Popup(snug::Node* parent, const std::string& backdrop, const std::string& board, snug::Vec2 at,
                        int z = 0);

// How a popup opens (seconds; opacity 0 to 255).
struct Popup_Open {
    float boardScale = 0.6f;
    float boardSeconds = 0.5f;        // the board's back-out scale-in
    std::function<void()> boardIn{};  // once the board has scaled in
    int dim = 200;                    // the dimmer's back-out fade, 0.2 s
    std::function<void()> dimmed{};   // right after the fade
    float settle = 0.3f;              // then, when `ready` is set, this long before it
    std::function<void()> ready{};
};

// How a popup closes.
struct Popup_Close {
    float boardScale = 0.0f;          // the board's back-in shrink ...
    float boardSeconds = 0.5f;
    bool hide = false;                // ... after which it hides, when set
    std::function<void()> boardOut{}; // then this
    float fadeSeconds = 0.2f;         // the dimmer's fade to 0
    float settle = 0.3f;              // then this long before `closed`
    std::function<void()> closed{};
};

// Both nodes' running actions stop first; a null node is skipped.
void Open_Popup(const Popup_Nodes& popup, const Popup_Open& how);
void Close_Popup(const Popup_Nodes& popup, const Popup_Close& how);

// The yes/no pair of a question board: "BT_YES_1.png" at (290, 150) and "BT_NO_1.png" at
// (635, 150) in a menu on the board; the items go into `yes` and `no`.
snug::Menu* Add_Yes_No(snug::Sprite* board, std::function<void(snug::Ref*)> onYes, std::function<void(snug::Ref*)> onNo,
                       snug::MenuItemImage*& yes, snug::MenuItemImage*& no);
// Both items take their images in `language` (1 to 8).
void Retexture_Yes_No(snug::MenuItemImage* yes, snug::MenuItemImage* no, int language);
