// The rewarded-offer popup shared by the character screen (the locked puppy) and the dress-up (its
// locked items): a dark shade, the board with its title and body, and YES and NO in a menu on the
// board. It is built closed (board at scale 0, shade transparent); its owner opens and closes it
// and decides what YES and NO do. Positions on the board are in the board's own pixels.
#pragma once

#include "engine/menu.h"

namespace snug {
class Node;
class Sprite;
}  // namespace snug

struct Reward_Board {
    snug::Sprite* Shade = nullptr;        // "Black_Screen.png" at (320, 568), scale 2
    snug::Sprite* Frame = nullptr;        // "BT_EXIT_POPUP.png" at (320, 550); 0.6 when open
    snug::Sprite* Title = nullptr;        // "Ads_RewardTitle_%d.png" at (463, 792)
    snug::Sprite* Body = nullptr;         // "Ads_RewardBody_%d.png" at (463, 453)
    snug::MenuItemImage* Yes = nullptr;   // "BT_YES_%d.png" at (290, 150)
    snug::MenuItemImage* No = nullptr;    // "BT_NO_%d.png" at (635, 150)

    // Builds the nodes into `parent`, shade first, closed, in the first language's images.
    void Build(snug::Node* parent, snug::MenuCallback onYes, snug::MenuCallback onNo);
    // Title, body and both buttons (normal and selected) in language 1..8.
    void Show_Language(int language);
};
