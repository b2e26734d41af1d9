// The generated art: turns an image entry's recipe into pixels. Each recipe is a kind of picture
// (background, button, tool, thumb, popup board, ...) and draws the named things of things.h in
// it; language images carry their phrase from the manifest's phrase table in their language.
// Nothing writes an asset's name on it unless the debug labels are switched on.
#pragma once

#include <string>

#include "content/gen/canvas.h"
#include "content/gen/manifest.h"
#include "content/gen/text.h"

namespace snug::content {

// What every drawing needs besides its entry: the text renderer, the phrase table and the debug
// switch that writes each image's short name and numbers on it.
struct ArtContext {
  TextRenderer& text;
  const Manifest& manifest;
  bool labels = false;
};

// The base colour of puppy 1..4 (anything else gives puppy 1's).
Rgba puppyColour(int puppy);

// A colour from a hue (degrees), saturation and lightness (0..1).
Rgba hsl(double hue, double s, double l, uint8_t alpha = 255);

// A stable hue for a text (FNV-1a), in degrees.
double hueOf(const std::string& text);

// The phrase key an expansion shows: its `text=` option (with <N> and <P> filled in), else, for a
// language image, its short name when the table has it; "" when it shows no words.
std::string phraseKeyOf(const ImageEntry& entry, const Expansion& e, const Manifest& m);

// The words an expansion shows in its language ("" for none).
std::string phraseOf(const ImageEntry& entry, const Expansion& e, const Manifest& m);

// Draws one expansion of an image entry. Throws std::runtime_error for an unknown recipe, thing
// or phrase.
Canvas drawImage(const ImageEntry& entry, const Expansion& e, ArtContext& ctx);

// Draws a slot region of a skeleton (recipe and options as in the manifest's slot lines).
void drawRegion(Canvas& c, int x, int y, int w, int h, const Slot& slot, Rgba base, ArtContext& ctx);

// Where a tool image's working end is drawn (pixels from the top-left), from its `work=` option,
// or else the bottom band that a carried tool rubs with. False for images that are not tools.
bool toolWorkingEnd(const ImageEntry& entry, double rect[4]);

}  // namespace snug::content
