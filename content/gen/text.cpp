#include "content/gen/text.h"

#include <SDL_ttf.h>

#include <map>
#include <mutex>
#include <stdexcept>

namespace snug::content {

namespace {
// SDL_ttf shares one FreeType library between fonts: opening and closing faces must not overlap.
std::mutex& faceMutex() {
  static std::mutex m;
  return m;
}
}  // namespace

struct TextRenderer::Impl {
  std::string file;
  std::map<std::pair<int, int>, TTF_Font*> fonts;  // (size, outline) -> font

  TTF_Font* font(int size, int outline) {
    auto key = std::make_pair(size, outline);
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    std::lock_guard<std::mutex> lock(faceMutex());
    TTF_Font* f = TTF_OpenFont(file.c_str(), size);
    if (!f) throw std::runtime_error("cannot open font " + file + ": " + TTF_GetError());
    TTF_SetFontHinting(f, TTF_HINTING_NORMAL);
    TTF_SetFontOutline(f, outline);
    fonts[key] = f;
    return f;
  }
};

TextRenderer::TextRenderer(const std::string& fontFile) : impl_(std::make_unique<Impl>()) {
  {
    std::lock_guard<std::mutex> lock(faceMutex());
    if (!TTF_WasInit() && TTF_Init() != 0) throw std::runtime_error(std::string("TTF_Init: ") + TTF_GetError());
  }
  impl_->file = fontFile;
  impl_->font(12, 0);  // fail now, not halfway through the tree
}

TextRenderer::~TextRenderer() {
  std::lock_guard<std::mutex> lock(faceMutex());
  for (auto& [key, f] : impl_->fonts) TTF_CloseFont(f);
}

namespace {

void blit(Canvas& c, SDL_Surface* s, int x0, int y0, Rgba colour) {
  SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!conv) return;
  SDL_LockSurface(conv);
  for (int y = 0; y < conv->h; ++y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(conv->pixels) + y * conv->pitch);
    for (int x = 0; x < conv->w; ++x) {
      uint32_t a = row[x] >> 24;
      if (a) c.blend(x0 + x, y0 + y, colour, a / 255.0);
    }
  }
  SDL_UnlockSurface(conv);
  SDL_FreeSurface(conv);
}

}  // namespace

TextRenderer::Metrics TextRenderer::measure(const std::string& text, int size, int outline) {
  TTF_Font* f = impl_->font(size, outline);
  Metrics m;
  TTF_SizeUTF8(f, text.c_str(), &m.width, &m.height);
  m.ascent = TTF_FontAscent(f);
  m.lineSkip = TTF_FontLineSkip(f);
  if (text.size() == 1) {
    int minx, maxx, miny, maxy, adv;
    if (TTF_GlyphMetrics(f, static_cast<Uint16>(text[0]), &minx, &maxx, &miny, &maxy, &adv) == 0) m.advance = adv;
  }
  return m;
}

void TextRenderer::drawAt(Canvas& c, const std::string& text, int x, int y, int size, Rgba colour, int outline,
                          Rgba edge) {
  if (text.empty()) return;
  SDL_Color white{255, 255, 255, 255};
  if (outline > 0) {
    if (SDL_Surface* s = TTF_RenderUTF8_Blended(impl_->font(size, outline), text.c_str(), white)) {
      blit(c, s, x, y, edge);
      SDL_FreeSurface(s);
    }
  }
  if (SDL_Surface* s = TTF_RenderUTF8_Blended(impl_->font(size, 0), text.c_str(), white)) {
    blit(c, s, x + outline, y + outline, colour);
    SDL_FreeSurface(s);
  }
}

int TextRenderer::drawCentred(Canvas& c, const std::string& text, double cx, double cy, double maxWidth,
                              int maxSize, Rgba colour, int outline, Rgba edge) {
  if (text.empty()) return 0;
  int size = std::max(maxSize, 6);
  Metrics m = measure(text, size, outline);
  while (size > 6 && m.width > maxWidth) {
    size = std::max(6, int(size * std::max(0.5, maxWidth / m.width * 0.98)));
    m = measure(text, size, outline);
  }
  drawAt(c, text, int(cx - m.width / 2.0), int(cy - m.height / 2.0), size, colour, outline, edge);
  return size;
}

}  // namespace snug::content
