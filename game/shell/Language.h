// The player's language: a number 1..8 (1 en, 2 fr, 3 de, 4 pl, 5 es, 6 pt, 7 ro, 8 ar) that
// language-dependent image names end in.
#pragma once

#include <string_view>

inline constexpr int Language_Count = 8;

// The language number of a host language code by exact match ("en" 1 ... "ar" 8); any other text,
// a code with a region part ("en_US") included, gives 1.
int Language_From_Code(std::string_view code);

// Make Selected_Language current. On the very first call of an installation ("First_Time_Call"
// true) the host's default language is taken and stored in "_Language_Code"; afterwards the stored
// code is used, and a stored value outside 1..8 leaves Selected_Language unchanged.
void Multi_Language_Call();
