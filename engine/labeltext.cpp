/*
 * Keeps one process-wide rasteriser pointer beside a counter that rises on each install and each
 * font reset, so a label holding an older count can tell its layout is out of date. With no
 * rasteriser, text size is estimated from character and line counts. Font names are looked up in
 * the content first, then replaced by the default font, then by fixed system paths.
 */
#include "engine/labeltext.h"

#include <algorithm>
#include <filesystem>

#include "engine/files.h"
#include "engine/render_internal.h"
#include "engine/trace.h"

namespace snug {

namespace {
TextRasteriser* gRasteriser = nullptr;
// Starts at 1 because a label's own count starts at 0, which makes a new label out of date from
// the outset.
uint64_t gGeneration = 1;
void (*gFontResetHook)() = nullptr;

constexpr const char* kDefaultFont = "Apple Days.ttf";
constexpr const char* kSystemFonts[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/TTF/DejaVuSans.ttf",
};

// Code points, not bytes: a UTF-8 label measures by its characters.
size_t countCharacters(std::string_view line) {
    size_t n = 0;
    // UTF-8 continuation bytes look like 10xxxxxx and are skipped, so the two bytes C3 A9 count as
    // one character.
    for (unsigned char c : line)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}
}  // namespace

void setTextRasteriser(TextRasteriser* rasteriser) {
    gRasteriser = rasteriser;
    ++gGeneration;
}

TextRasteriser* textRasteriser() { return gRasteriser; }

uint64_t textRasteriserGeneration() { return gGeneration; }

void headlessTextSize(std::string_view text, float size, float& width, float& height) {
    // Empty text still counts as one line, and a trailing newline adds another. "12\n345" at size
    // 10 gives 16.5 by 24.
    size_t lines = 1, longest = 0, start = 0;
    for (;;) {
        size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        longest = std::max(longest, countCharacters(line));
        if (end == std::string_view::npos) break;
        ++lines;
        start = end + 1;
    }
    width = 0.55f * size * float(longest);
    height = 1.2f * size * float(lines);
}

std::string resolveFont(std::string_view name) {
    std::string path = fullPathFor(name);
    if (!path.empty()) return path;
    traceMissing(name, "font");
    path = fullPathFor(kDefaultFont);
    if (!path.empty()) return path;
    std::error_code ec;
    // The error_code overload makes an unreadable path count as absent instead of throwing.
    for (const char* system : kSystemFonts)
        if (std::filesystem::is_regular_file(system, ec)) return system;
    return {};
}

void resetFonts() {
    detail::clearBitmapFonts();
    detail::clearTextImages();
    if (gFontResetHook) gFontResetHook();
    // The rasteriser is unchanged here, but layouts made from the dropped fonts must be redone.
    ++gGeneration;
}

void setFontResetHook(void (*hook)()) { gFontResetHook = hook; }

}  // namespace snug
