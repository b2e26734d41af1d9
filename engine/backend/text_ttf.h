// TrueType text through SDL_ttf: bold (synthetic unless the face is bold), outline, lines
// separated by "\n" and aligned left, centre or right.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "engine/labeltext.h"

typedef struct _TTF_Font TTF_Font;

namespace snug::backend {

class TtfRasteriser : public TextRasteriser {
public:
    TtfRasteriser();
    ~TtfRasteriser() override;
    // True when SDL_ttf started.
    bool isReady() const { return ready_; }
    bool measure(const TextStyle& style, std::string_view text, float& width, float& height) override;
    bool render(const TextStyle& style, std::string_view text, TextImage& out) override;
    // Close every open face.
    void closeFonts();

private:
    TTF_Font* face(const std::string& path, int pixelSize, bool bold, int outline);
    bool ready_ = false;
    // One open font per file, pixel size and outline, bold or not as last asked: a font opened
    // again for bold would run the font's hinting set-up and the shaper's plan again, the costliest
    // part of a new label, where a style switch costs a glyph cache flush.
    struct Face {
        TTF_Font* font = nullptr;
        bool faceIsBold = false;
    };
    std::map<std::tuple<std::string, int, int>, Face> faces_;
};

}  // namespace snug::backend
