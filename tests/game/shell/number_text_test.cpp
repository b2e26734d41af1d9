/*
 * Pins down the text-to-number helpers: Read_Int wants the whole text to be a number, the two
 * leading readers take a number from the front and ignore the rest, and all three give an empty
 * optional instead of a clamped or wrapped value.
 */
#include "game/shell/NumberText.h"

#include <gtest/gtest.h>

namespace {

// 4294967297 is 2^32 + 1 and would become 1 if it were cut to 32 bits, so it must give no value.
// The lowest int is written as -2147483647 - 1 because 2147483648 alone does not fit an int.
TEST(NumberText, IntegersMustFillTheTextAndFitTheType) {
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"12", 12},           {" 7\t", 7},     {"+4", 4},        {"-3", -3},      {"007", 7},
        {"2147483647", 2147483647},            {"-2147483648", -2147483647 - 1},
        {"2147483648", {}},   {"4294967297", {}}, {"", {}},      {" ", {}},       {"+", {}},
        {"-", {}},            {"+-1", {}},     {"1a", {}},       {"a1", {}},      {"1 2", {}},
        {"0x10", {}},         {"1.0", {}},     {"1e3", {}},      {"\xd9\xa3", {}},  // an Arabic-Indic digit
    };
    for (auto [text, value] : cases) EXPECT_EQ(Read_Int(text), value) << '"' << text << '"';
}

// "0x10" gives 0, since reading stops at the x.
TEST(NumberText, LeadingIntegersIgnoreWhatFollows) {
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"12", 12},    {" \t7", 7},    {"+4", 4},      {"-3", -3},     {"12_", 12},    {"1.5", 1},
        {"1abc", 1},   {"7 8", 7},      {"0x10", 0},    {"007", 7},     {"2147483647", 2147483647},
        {"", {}},      {"  ", {}},      {"+", {}},      {"+-1", {}},    {"a1", {}},     {"_12", {}},
        {".5", {}},    {"2147483648", {}},              {"99999999999999999999x", {}},
    };
    for (auto [text, value] : cases) EXPECT_EQ(Read_Leading_Int(text), value) << '"' << text << '"';
}

// 1e39 fits a double but exceeds the float maximum of about 3.4e38, while 1e400 exceeds both. In
// "2e" the exponent has no digits, so the number ends at 2.
TEST(NumberText, LeadingFloatsAreFiniteAndFitAFloat) {
    const std::pair<const char*, std::optional<float>> cases[] = {
        {"30", 30.0f},   {" 2.5 ", 2.5f}, {"-1", -1.0f},  {"+0.5", 0.5f}, {"1e2", 100.0f}, {"0", 0.0f},
        {"30s", 30.0f},  {"\n45.5 sec", 45.5f},          {"1,5", 1.0f},  {"2e", 2.0f},    {"0x1p3", 0.0f},
        {".5", 0.5f},    {"inf", {}},     {"nan", {}},    {"1e39", {}},   {"-1e39", {}},   {"1e400", {}},
        {"abc", {}},     {"", {}},        {"s30", {}},    {"+", {}},      {"-", {}},
    };
    for (auto [text, value] : cases) EXPECT_EQ(Read_Leading_Float(text), value) << '"' << text << '"';
}

// Inner blanks stay; only the ends are trimmed.
TEST(NumberText, TrimRemovesTheSixBlanksOnly) {
    EXPECT_EQ(Trim_Blanks(" \t\n\v\f\rx y\r\n"), "x y");
    EXPECT_EQ(Trim_Blanks("\xc2\xa0x"), "\xc2\xa0x");  // a no-break space is not a blank
    EXPECT_EQ(Trim_Blanks("   "), "");
}

}  // namespace
