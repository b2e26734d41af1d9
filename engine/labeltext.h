// Text for TrueType labels: the style a label asks for, the rasteriser the backend installs, the
// metrics used when there is none (headless), and font-name resolution with its fallback.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace snug {

enum class TextAlign { Left, Center, Right };

struct TextStyle {
    std::string fontPath;     // full path of a TrueType file
    float size = 12.0f;       // pixel height of the em at scale 1
    bool bold = false;        // synthetic when the face is not bold already
    uint8_t color[4] = {255, 255, 255, 255};
    uint8_t outlineColor[4] = {0, 0, 0, 255};
    float outlineWidth = 0.0f;  // units; 0 = no outline
    TextAlign align = TextAlign::Center;
};

// RGBA8 pixels, straight alpha, first row = top.
struct TextImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// Lays out and draws text; the SDL backend installs one while it is open.
class TextRasteriser {
public:
    virtual ~TextRasteriser() = default;
    // The laid-out size of the text in units; false when the font cannot be opened.
    virtual bool measure(const TextStyle& style, std::string_view text, float& width, float& height) = 0;
    // Draw the text ("\n" separates lines, aligned per the style); false when the font fails.
    virtual bool render(const TextStyle& style, std::string_view text, TextImage& out) = 0;
};

// Install (or with nullptr remove) the rasteriser; not owned.
void setTextRasteriser(TextRasteriser* rasteriser);
// The installed rasteriser, or nullptr when headless.
TextRasteriser* textRasteriser();
// Rises whenever the rasteriser changes, so labels lay themselves out again.
uint64_t textRasteriserGeneration();

// Headless metrics: 0.55 × size per character of the longest line, 1.2 × size per line.
void headlessTextSize(std::string_view text, float size, float& width, float& height);

// The full path of a TrueType font name. A name that does not resolve gives the default font
// ("Apple Days.ttf" from the content, else the system's DejaVu Sans) with one `missing` event per
// call; "" only when no font exists at all.
std::string resolveFont(std::string_view name);

// Forget cached fonts: parsed bitmap fonts and the rasteriser's open faces.
void resetFonts();

// The rasteriser's own cache is dropped through this hook when fonts are reset.
void setFontResetHook(void (*hook)());

}  // namespace snug
