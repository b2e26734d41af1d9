// Small pieces the cooking sub-games share: frame animations from lists of image names and the
// praise they give for a finished step.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>

#include "engine/math.h"

namespace snug {
class FiniteTimeAction;
class Node;
class ParticleSystem;
class Sprite;
}  // namespace snug

// Plays the named images one after another, `seconds` each, once.
snug::FiniteTimeAction* Frames(std::initializer_list<const char*> images, float seconds);
// The same for a printf pattern with one %d over first..last (counting down when last < first).
snug::FiniteTimeAction* Numbered_Frames(const char* pattern, int first, int last, float seconds);

// A praise voice and the small shine at `at` after `delay`, drawn at `z` on `parent`.
void Praise(snug::Node* parent, snug::Vec2 at, float delay, int z);

// Emitters that exist only when their file loads: a missing one is logged (`what` names it) and
// its effect skipped.
void Restart_Emitter(snug::ParticleSystem* p, const char* what);
void Stop_Emitter(snug::ParticleSystem* p, const char* what);

// Stirring a pot or a bowl with the spoon lying in it: every move drags the spoon inside `room`
// (its parent's space); the first moves only melt the ingredients in (`melt` does one such step and
// says whether there was one); after that a move counts at most once per `spacing` seconds, each
// count shows the mixture's next frame, and the count `end` takes the spoon out (opacity 254, which
// the scenes read as the end of the stirring).
struct Stirring {
    snug::Sprite* spoon = nullptr;
    snug::Sprite* mixture = nullptr;  // its running delay spaces the counted moves
    snug::Rect room;
    const char* framePattern = nullptr;  // the mixture's frames, one %d
    int end = 0;
    float spacing = 0.2f;
};
enum class Stir_Move { Melted, Waited, Counted, Ended };
Stir_Move Stir_Step(const Stirring& s, int& count, snug::Vec2 delta, const std::function<bool()>& melt);
