// Small node builders shared by the colouring book's pushed screens (page grid, pen choice).
#pragma once

#include "engine/node.h"

namespace snug {
class FiniteTimeAction;
class Sprite;
}  // namespace snug

// A sprite of `image` added to `parent`; nullptr (and nothing added) when the image is missing.
snug::Sprite* CP_Add_Sprite(snug::Node* parent, const char* image, snug::Vec2 at, float scale, int z = 0);

// The two-line white title of a panel, left-anchored a little in from the panel's left edge.
void CP_Add_Title(snug::Node* panel, const char* text);

// How a pushed screen leaves: 0.1 s, the top banner call (it shows nothing), 0.12 s, then the pop.
snug::FiniteTimeAction* CP_Banner_Then_Pop();
