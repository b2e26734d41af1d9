// Checked readers for numbers that come from outside the game (remote values, the reward text, deep
// links). A number is accepted only when the whole text, after trimming blanks, is the number and it
// fits the type; anything else reads as "no number", so callers fall back to their default.
#pragma once

#include <optional>
#include <string_view>

// Space, tab, line feed, vertical tab, form feed and carriage return.
bool Is_Blank(char c);

// The text without blanks at either end.
std::string_view Trim_Blanks(std::string_view text);

// A base-10 integer with an optional '+' or '-' sign: "12", "+7", "-3", " 42\n". nullopt for an
// empty text, stray characters ("7a", "1 2", "0x10") or a value outside the 32-bit range.
std::optional<int> Read_Int(std::string_view text);

// The same for a 64-bit integer.
std::optional<long long> Read_Long(std::string_view text);

// A decimal floating-point number ("30", "2.5", "-1", "1e2") with an optional sign. nullopt for
// stray characters, infinity, NaN or a value outside the float range.
std::optional<float> Read_Float(std::string_view text);
