// Small pieces the cooking sub-games share: frame animations from lists of image names and the
// praise they give for a finished step.
#pragma once

#include <initializer_list>
#include <string>

#include "engine/math.h"

namespace snug {
class FiniteTimeAction;
class Node;
}  // namespace snug

// Plays the named images one after another, `seconds` each, once.
snug::FiniteTimeAction* Frames(std::initializer_list<const char*> images, float seconds);
// The same for a printf pattern with one %d over first..last (counting down when last < first).
snug::FiniteTimeAction* Numbered_Frames(const char* pattern, int first, int last, float seconds);

// A praise voice and the small shine at `at` after `delay`, drawn at `z` on `parent`.
void Praise(snug::Node* parent, snug::Vec2 at, float delay, int z);
