// Text drawn with TrueType fonts onto a canvas (SDL2_ttf rasterises, HarfBuzz shapes), and the
// glyph images the bitmap font is cut from. Arabic text is shaped and laid out right to left in
// a face that covers it; everything else uses the main face.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "content/gen/canvas.h"

namespace snug::content {

class TextRenderer {
 public:
  // `fontFile` is the main TrueType face, `arabicFile` the face for Arabic script ("" for none);
  // throws std::runtime_error when one cannot be opened.
  explicit TextRenderer(const std::string& fontFile, const std::string& arabicFile = "");
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  // Draws `text` centred on (cx, cy), at the largest size up to `maxSize` px that fits `maxWidth`,
  // with an outline of `outline` px in `edge` (0 for none). Returns the size used.
  int drawCentred(Canvas& c, const std::string& text, double cx, double cy, double maxWidth, int maxSize,
                  Rgba colour, int outline = 0, Rgba edge = {});

  // Like drawCentred, but breaks the text at spaces onto as many lines as make it largest within
  // the box of `maxWidth` x `maxHeight`.
  int drawWrapped(Canvas& c, const std::string& text, double cx, double cy, double maxWidth, double maxHeight,
                  int maxSize, Rgba colour, int outline = 0, Rgba edge = {});

  // Draws one string with its top-left at (x, y) at `size` px.
  void drawAt(Canvas& c, const std::string& text, int x, int y, int size, Rgba colour, int outline = 0,
              Rgba edge = {});

  // Metrics at `size` px (and outline): text width and height, font ascent and line skip.
  struct Metrics {
    int width = 0, height = 0, ascent = 0, lineSkip = 0, advance = 0;
  };
  Metrics measure(const std::string& text, int size, int outline = 0);

  // The code points of `text` that the face chosen for it has no glyph for (drawn as "notdef").
  std::vector<uint32_t> missingGlyphs(const std::string& text);

  // Every string drawn from now on is also appended to `log` (nullptr stops it), so that a test
  // can see what an image says.
  void recordInto(std::vector<std::string>* log) { log_ = log; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::vector<std::string>* log_ = nullptr;
};

// The code points of a UTF-8 string (an invalid byte reads as U+FFFD).
std::vector<uint32_t> codePoints(const std::string& utf8);

// True when the text holds Arabic letters.
bool isArabic(const std::string& utf8);

}  // namespace snug::content
