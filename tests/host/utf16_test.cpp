#include "host/utf16.h"

#include <gtest/gtest.h>

namespace snug::host {
namespace {

TEST(Utf16, ValidTextRoundTripsThroughEveryEncodingLength) {
    const std::string texts[] = {
        "", "plain", std::string("nul\0inside", 10), "caf\xc3\xa9", "\xe2\x88\x92" "12",
        "\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7",  // Arabic
        "\xf0\x9f\x90\xb6 puppy",                    // outside the basic plane: a surrogate pair
    };
    for (const auto& t : texts) EXPECT_EQ(utf16ToUtf8(utf8ToUtf16(t)), t);
    EXPECT_EQ(utf8ToUtf16("\xf0\x9f\x90\xb6"), (std::u16string{0xD83D, 0xDC36}));
}

TEST(Utf16, MalformedInputBecomesReplacementCharacters) {
    const std::pair<std::string, std::u16string> cases[] = {
        {"\xff", u"\uFFFD"},
        {"a\x80" "b", u"a\uFFFDb"},
        {"\xc3", u"\uFFFD"},                 // cut short at the end
        {"\xc0\xaf", u"\uFFFD\uFFFD"},       // overlong '/'
        {"\xed\xa0\x80", u"\uFFFD\uFFFD\uFFFD"},  // an encoded surrogate
        {"\xf4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
        {"\xe2\x88" "x", u"\uFFFDx"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(utf8ToUtf16(in), out);
    EXPECT_EQ(utf16ToUtf8(std::u16string{0xD800}), "\xef\xbf\xbd");           // lone high surrogate
    EXPECT_EQ(utf16ToUtf8(std::u16string{0xDC00, u'a'}), "\xef\xbf\xbd" "a");  // lone low surrogate
}

}  // namespace
}  // namespace snug::host
