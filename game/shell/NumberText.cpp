/*
 * Turns text into numbers without exceptions: failure comes back as an empty optional. The public
 * readers trim blanks, then drop a plus sign, then let std::from_chars parse. Read_Int demands
 * that the whole trimmed text is a number, while the two leading readers ignore whatever follows
 * it. The string views refer to the caller's characters, so the text must outlive them.
 */
#include "game/shell/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {
// Drop a leading '+' (which from_chars refuses) but never a "+-" pair.
bool Strip_Plus(std::string_view& text) {
    // No plus sign counts as success; false means a plus sign without a usable number after it.
    if (text.empty() || text.front() != '+') return true;
    text.remove_prefix(1);
    // Refuses "+", "++5" and "+-5"; without the minus test the last would be read as -5.
    return !text.empty() && text.front() != '-' && text.front() != '+';
}

std::string_view Trim_Front(std::string_view text) {
    while (!text.empty() && Is_Blank(text.front())) text.remove_prefix(1);
    return text;
}

// Reads the integer at the start of `text`; `whole` demands that nothing follows it.
std::optional<int> Read_Integer(std::string_view text, bool whole) {
    if (!Strip_Plus(text) || text.empty()) return std::nullopt;
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    // A number too large for int sets ec and is refused, not clamped. "12_" gives 12 when whole is
    // false and nothing when it is true.
    if (ec != std::errc() || (whole && end != text.data() + text.size())) return std::nullopt;
    return value;
}
}  // namespace

bool Is_Blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view Trim_Blanks(std::string_view text) {
    while (!text.empty() && Is_Blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && Is_Blank(text.back())) text.remove_suffix(1);
    return text;
}

std::optional<int> Read_Int(std::string_view text) {
    return Read_Integer(Trim_Blanks(text), true);
}

std::optional<int> Read_Leading_Int(std::string_view text) {
    return Read_Integer(Trim_Front(text), false);
}

std::optional<float> Read_Leading_Float(std::string_view text) {
    text = Trim_Front(text);
    if (!Strip_Plus(text) || text.empty()) return std::nullopt;
    double value = 0.0;
    // Decimal forms only ("0x10" reads 0); infinity and NaN are refused below.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (ec != std::errc()) return std::nullopt;
    // Checked before narrowing: "1e39" fits a double but not a float, so it is refused here.
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(value);
}
