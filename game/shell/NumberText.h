// Checked readers for numbers that come from outside the game (remote values, the reward text, deep
// links). The strict readers accept a text only when the whole of it, after trimming blanks, is the
// number; the leading readers take the number a text begins with and ignore what follows. Both
// refuse a number that does not fit the type, so callers fall back to their default.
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

// The base-10 integer a text begins with: leading blanks and one sign allowed, anything after the
// digits ignored ("1abc" and "1.5" read 1). nullopt without a digit or outside the 32-bit range.
std::optional<int> Read_Leading_Int(std::string_view text);

// The decimal floating-point number a text begins with ("30s" reads 30, " 2.5e1x" 25): leading
// blanks and one sign allowed, trailing characters ignored. nullopt without a number, and for
// infinity, NaN or a value outside the float range.
std::optional<float> Read_Leading_Float(std::string_view text);
