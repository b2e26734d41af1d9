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
    std::map<std::tuple<std::string, int, bool, int>, TTF_Font*> faces_;
};

}  // namespace snug::backend
