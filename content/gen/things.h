// Named drawings ("things") that every image recipe shares: tools, food, furniture, garments,
// bugs, dirt, marks on the puppy, button icons and the activities' icons. Each draws itself in a
// Pen's frame (-1..1 both ways, y down) in its own natural colours, tinted by `colour` where the
// manifest gives one. A tool's working end (tip, blade, nozzle, bristles) is at the top, y = -1,
// and its handle at the bottom, so a recipe can turn the working end towards its hit box.
#pragma once

#include <string>
#include <vector>

#include "content/gen/pen.h"

namespace snug::content {

struct Thing {
  const char* name;
  Rgba colour;                 // the main colour when the manifest gives none
  void (*draw)(Pen&, Rgba);    // draws in the frame with the main colour
};

// The thing of that name, or nullptr.
const Thing* findThing(const std::string& name);

// The thing an image name suggests by the words in it ("RV_Use_spounge" -> sponge), or nullptr.
const Thing* guessThing(const std::string& imageName);

// Every thing's name, sorted (for the documentation test).
std::vector<std::string> thingNames();

}  // namespace snug::content
