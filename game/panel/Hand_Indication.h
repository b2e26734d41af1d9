// The hint layer the activities put into their scenes to show a child what to do: a pointing hand
// that glides, shuttles, walks a path or taps, and an arrow that bobs or sways over a tool. A scene
// adds it just before the shared panel and keeps it as `Hand`. A new movement on a piece replaces
// the old one; the four hide calls park the pieces again.
//
// Positions are in the coordinates of the layer holding the hint layer; rotations are degrees,
// clockwise. Counts are unsigned 32-bit repeat counts: -1 repeats 4,294,967,295 times, that is
// until the hint is hidden. Parked pieces stand at (100000000, 100000000).
//
// It has no create of its own; build it as every node is built:
//     Hand = snug::createNode<Hand_Indication>();  // nullptr when the layer cannot be set up
#pragma once

#include "engine/math.h"
#include "engine/node.h"

namespace snug {
class Sprite;
}

class Hand_Indication : public snug::Layer {
public:
    Hand_Indication() = default;
    ~Hand_Indication() override;
    // Builds the hand, the two rings and the arrow, all parked and unseen; false only when the
    // layer itself cannot be set up. A piece whose image is missing is left out (its calls do nothing).
    bool init() override;

    // Stop the piece, make it transparent (the arrow: invisible) and park it.
    void HideHand();
    void HideRound1();
    void HideRound2();
    void HideArrow1();

    // After `delay`: from -> to in 1.0 s, fade out in 0.5 s, back to from; `count` times; then gone.
    void OneWayMove(snug::Vec2 from, snug::Vec2 to, int rotation, float delay, float scale, int count);
    // After `delay`: shown, a -> b -> a at 1.0 s a leg, `count` times; then gone.
    void TowWayMove(snug::Vec2 a, snug::Vec2 b, int rotation, float delay, float scale, int count);
    // After `delay`: a -> b -> c -> d at 0.8 s a leg and a 0.8 s fade, `count` times; then gone.
    void FourMove(snug::Vec2 a, snug::Vec2 b, snug::Vec2 c, snug::Vec2 d, int rotation, float delay, float scale,
                  int count);
    // After `delay`: shown at `at`, presses (scale - 0.1 and back, 0.3 s each) `count` times, and
    // stays shown there until hidden.
    void TapEffect(snug::Vec2 at, float delay, float scale, int count, int rotation);
    // After `delay`: the arrow at `at` sways sideways by 10 units (sway) or bobs 10 units high,
    // `count` times; then hidden.
    void Arrow1Indi(snug::Vec2 at, float delay, float scale, float rotation, int count, bool sway);

    snug::Sprite* Hand = nullptr;    // "Hand_indication.png", fingertip at its top-left corner
    snug::Sprite* Round1 = nullptr;  // "Round_Indication.png"
    snug::Sprite* Round2 = nullptr;  // "Round_Indication.png"
    snug::Sprite* Arrow = nullptr;   // "Arrow_Indication.png", the point shown at its bottom centre

private:
    void Start_Hand_Move(int rotation, float scale);
};
