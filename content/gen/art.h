// Placeholder art: turns an image entry's recipe into pixels. Each kind of thing has its own shape
// (tool, button, background, popup board, puppy part, ...), a colour hashed from the name's prefix
// (or the puppy's own colour), and its short name and numbers written on it.
#pragma once

#include <string>

#include "content/gen/canvas.h"
#include "content/gen/manifest.h"
#include "content/gen/text.h"

namespace snug::content {

// The base colour of puppy 1..4 (anything else gives puppy 1's).
Rgba puppyColour(int puppy);

// A colour from a hue (degrees), saturation and lightness (0..1).
Rgba hsl(double hue, double s, double l, uint8_t alpha = 255);

// A stable hue for a text (FNV-1a), in degrees.
double hueOf(const std::string& text);

// Draws one expansion of an image entry. Throws std::runtime_error for an unknown recipe.
Canvas drawImage(const ImageEntry& entry, const Expansion& e, TextRenderer& text);

// Draws a slot region of a skeleton (recipe and options as in the manifest's slot lines).
void drawRegion(Canvas& c, int x, int y, int w, int h, const Slot& slot, Rgba base, TextRenderer& text);

}  // namespace snug::content
