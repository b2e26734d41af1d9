// The food-grab duel, the second half of the picnic level: two puppies watch from a bench while
// the computer's puppy and the player's race to a covered dish. Each round the cover lifts and
// shows a food; whoever lands on it first eats it, +1 for a good food and -1 for a bad one. The
// first to five points wins, and the level ends through the shared panel, whose level-complete
// popup shows the win or the loss by IS_WINNER.
#pragma once

#include "engine/node.h"

namespace snug {
class Scene;
class Sprite;
}  // namespace snug
class Hand_Indication;
class Setting_Panel;

class Picnic_Food_View : public snug::Layer {
public:
    // A new scene holding a new duel (an empty scene, logged, when the layer cannot be built).
    static snug::Scene* createScene();
    // A new duel, or null when its set-up fails.
    static Picnic_Food_View* create();

    bool init() override;

    Setting_Panel* STN = nullptr;
    Hand_Indication* Hand = nullptr;
    snug::Sprite* Sky = nullptr;
};
