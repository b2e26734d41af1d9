// Text drawn with a TrueType font onto a canvas (SDL2_ttf does the rasterising), and the glyph
// images the bitmap font is cut from.
#pragma once

#include <memory>
#include <string>

#include "content/gen/canvas.h"

namespace snug::content {

class TextRenderer {
 public:
  // `fontFile` is a TrueType file; throws std::runtime_error when it cannot be opened.
  explicit TextRenderer(const std::string& fontFile);
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  // Draws `text` centred on (cx, cy), at the largest size up to `maxSize` px that fits `maxWidth`,
  // with an outline of `outline` px in `edge` (0 for none). Returns the size used.
  int drawCentred(Canvas& c, const std::string& text, double cx, double cy, double maxWidth, int maxSize,
                  Rgba colour, int outline = 0, Rgba edge = {});

  // Draws one string with its top-left at (x, y) at `size` px.
  void drawAt(Canvas& c, const std::string& text, int x, int y, int size, Rgba colour, int outline = 0,
              Rgba edge = {});

  // Metrics at `size` px (and outline): text width and height, font ascent and line skip.
  struct Metrics {
    int width = 0, height = 0, ascent = 0, lineSkip = 0, advance = 0;
  };
  Metrics measure(const std::string& text, int size, int outline = 0);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace snug::content
