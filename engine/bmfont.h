// Bitmap fonts in the common ".fnt" text format: `info`, `common` (lineHeight, base), `page`
// (id, file), `chars`, `char` (id, x, y, width, height, xoffset, yoffset, xadvance, page) and
// `kerning` (first, second, amount) lines. Unknown lines and keys are ignored.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace snug {

struct BitmapGlyph {
    int x = 0, y = 0, width = 0, height = 0;  // on the page, pixels, origin top-left
    int xOffset = 0, yOffset = 0;             // from the pen position, y down from the line top
    int xAdvance = 0;
    int page = 0;
};

struct BitmapFont {
    int lineHeight = 0;
    int base = 0;
    std::vector<std::string> pages;  // full paths of the page images ("" when missing)
    std::map<uint32_t, BitmapGlyph> glyphs;
    std::map<std::pair<uint32_t, uint32_t>, int> kerning;

    // The glyph of a code point, or null.
    const BitmapGlyph* glyph(uint32_t codePoint) const;
    // Kerning between two code points (0 when none).
    int kerningBetween(uint32_t first, uint32_t second) const;
};

// Parse ".fnt" text; page files are resolved next to the font (`folder`), then by name. False
// when there is no usable `common` line with a positive line height.
bool parseBitmapFont(std::string_view text, const std::string& folder, BitmapFont& out);

// The font of a ".fnt" name, parsed once and cached; null (one `missing` event) when the file is
// missing or unreadable.
std::shared_ptr<const BitmapFont> loadBitmapFont(const std::string& name);

}  // namespace snug
