// The puppy skeletons' optional slots (accessories, hair, foam, sticker, nails, care marks), which a
// scene hides when it shows the puppy. Names are exact as the skeleton files have them, letter case
// included ("L_front_Nail_1" beside "R_Front_Nail_1", "Dress_5_Coller", "Salon_R_Ear_Dirts").
#pragma once

#include <string>
#include <vector>

// The canonical list of 117 optional slots, in the order they are hidden.
const std::vector<std::string>& Puppy_Optional_Slots();

// The bath's list: the canonical one without the five hair slots, which the bath fades itself.
const std::vector<std::string>& Bath_Optional_Slots();

// The rescue's list: the nail slots ending in 2 in place of those ending in 1, plus both ears.
const std::vector<std::string>& Rescue_Optional_Slots();
