/*
 * Measures and draws UTF-8 strings with SDL_ttf, choosing one of two faces by script and caching
 * an open font for each face, size and outline. The centred and wrapped calls first measure to
 * find a size that fits, then hand the final position to drawAt, which renders the string and
 * blends its coverage onto the canvas. One lock shared by all renderers guards opening and closing
 * fonts.
 */
#include "content/gen/text.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <tuple>

namespace snug::content {

namespace {
// SDL_ttf shares one FreeType library between fonts: opening and closing faces must not overlap.
std::mutex& faceMutex() {
  static std::mutex m;
  return m;
}
}  // namespace

std::vector<uint32_t> codePoints(const std::string& s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = s[i];
    // The leading bits give the number of bytes that follow: 110 one, 1110 two, 11110 three.
    // Anything else, such as a stray continuation byte, gives -1.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + extra >= s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // Strips the length marker and keeps the payload: the mask is 0x1F for one extra byte, 0x0F
    // for two and 0x07 for three.
    uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      unsigned char n = s[i + k];
      if ((n & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (n & 0x3F);
    }
    out.push_back(ok ? cp : 0xFFFD);
    // After a broken sequence only the lead byte is skipped, so a valid character right behind it
    // is still read.
    i += ok ? extra + 1 : 1;
  }
  return out;
}

bool isArabic(const std::string& s) {
  for (uint32_t cp : codePoints(s))
    if ((cp >= 0x0600 && cp <= 0x06FF) || (cp >= 0x0750 && cp <= 0x077F) || (cp >= 0xFB50 && cp <= 0xFEFF)) return true;
  return false;
}

struct TextRenderer::Impl {
  std::string files[2];                             // main face, Arabic face
  // The outline is part of the key because it is a setting of the open font; changing it on a
  // shared font would alter the other users' text.
  std::map<std::tuple<int, int, int>, TTF_Font*> fonts;  // (face, size, outline) -> font

  TTF_Font* font(int face, int size, int outline) {
    auto key = std::make_tuple(face, size, outline);
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    // The lock does not cover the cache lookup above, so one renderer must not be used from
    // several threads at once.
    std::lock_guard<std::mutex> lock(faceMutex());
    TTF_Font* f = TTF_OpenFont(files[face].c_str(), size);
    if (!f) throw std::runtime_error("cannot open font " + files[face] + ": " + TTF_GetError());
    TTF_SetFontHinting(f, TTF_HINTING_NORMAL);
    TTF_SetFontOutline(f, outline);
    if (face == 1) {
      // Shaping joins the letters; the run reads right to left.
      TTF_SetFontDirection(f, TTF_DIRECTION_RTL);
      TTF_SetFontScriptName(f, "Arab");
    }
    fonts[key] = f;
    return f;
  }
  // The choice is made for the whole string: one Arabic code point sends mixed text to the Arabic
  // face.
  int faceFor(const std::string& text) const { return !files[1].empty() && isArabic(text) ? 1 : 0; }
};

TextRenderer::TextRenderer(const std::string& fontFile, const std::string& arabicFile)
    : impl_(std::make_unique<Impl>()) {
  {
    std::lock_guard<std::mutex> lock(faceMutex());
    if (!TTF_WasInit() && TTF_Init() != 0) throw std::runtime_error(std::string("TTF_Init: ") + TTF_GetError());
  }
  impl_->files[0] = fontFile;
  impl_->files[1] = arabicFile;
  impl_->font(0, 12, 0);  // fail now, not halfway through the tree
  if (!arabicFile.empty()) impl_->font(1, 12, 0);
}

// Closes the fonts only. SDL_ttf itself stays initialised, because other renderers may still hold
// fonts.
TextRenderer::~TextRenderer() {
  std::lock_guard<std::mutex> lock(faceMutex());
  for (auto& [key, f] : impl_->fonts) TTF_CloseFont(f);
}

namespace {

// Uses the surface only as a coverage mask: its alpha weights the blend, and the colour comes from
// the argument. Rows are stepped by pitch, which may be wider than the pixels.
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
  TTF_Font* f = impl_->font(impl_->faceFor(text), size, outline);
  Metrics m;
  TTF_SizeUTF8(f, text.c_str(), &m.width, &m.height);
  m.ascent = TTF_FontAscent(f);
  m.lineSkip = TTF_FontLineSkip(f);
  // The size counts bytes, so advance is filled in for a single ASCII character and stays 0 for
  // everything else.
  if (text.size() == 1) {
    int minx, maxx, miny, maxy, adv;
    if (TTF_GlyphMetrics(f, static_cast<Uint16>(text[0]), &minx, &maxx, &miny, &maxy, &adv) == 0) m.advance = adv;
  }
  return m;
}

std::vector<uint32_t> TextRenderer::missingGlyphs(const std::string& text) {
  TTF_Font* f = impl_->font(impl_->faceFor(text), 24, 0);
  std::vector<uint32_t> missing;
  for (uint32_t cp : codePoints(text))
    if (cp != ' ' && !TTF_GlyphIsProvided32(f, cp)) missing.push_back(cp);
  return missing;
}

void TextRenderer::drawAt(Canvas& c, const std::string& text, int x, int y, int size, Rgba colour, int outline,
                          Rgba edge) {
  if (text.empty()) return;
  if (log_) log_->push_back(text);
  int face = impl_->faceFor(text);
  SDL_Color white{255, 255, 255, 255};
  // The outlined glyphs go first and the plain ones cover their middle. An outline makes the image
  // grow by its width on each side, hence the shift of the second blit.
  if (outline > 0) {
    if (SDL_Surface* s = TTF_RenderUTF8_Blended(impl_->font(face, size, outline), text.c_str(), white)) {
      blit(c, s, x, y, edge);
      SDL_FreeSurface(s);
    }
  }
  if (SDL_Surface* s = TTF_RenderUTF8_Blended(impl_->font(face, size, 0), text.c_str(), white)) {
    blit(c, s, x + outline, y + outline, colour);
    SDL_FreeSurface(s);
  }
}

namespace {

// Fitted sizes come from a short ladder (about 8 % apart), so a run opens a few dozen faces
// rather than one for every size some text happened to fit.
int snapSize(int size) {
  static const int ladder[] = {6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 18, 20, 22, 24, 26, 28,  30,  32,
                               35, 38, 41, 44, 48, 52, 56, 60, 65, 70, 76, 82, 88, 95, 103, 111, 120, 130, 140};
  int best = 6;
  for (int v : ladder)
    if (v <= size) best = v;
  // Sizes below 6 become 6, and sizes above the ladder pass unchanged.
  return size > 140 ? size : best;
}

}  // namespace

int TextRenderer::drawCentred(Canvas& c, const std::string& text, double cx, double cy, double maxWidth,
                              int maxSize, Rgba colour, int outline, Rgba edge) {
  if (text.empty()) return 0;
  int size = snapSize(std::max(maxSize, 6));
  Metrics m = measure(text, size, outline);
  while (size > 6 && m.width > maxWidth) {
    // Each round at least halves nothing below 0.5 and takes 2 % extra, so the size strictly falls
    // and the loop ends. Text 400 wide at size 48 with room for 300 goes to 48 * 0.735, which is
    // 35. At 6 it is drawn even if too wide.
    size = snapSize(std::max(6, int(size * std::max(0.5, maxWidth / m.width * 0.98))));
    m = measure(text, size, outline);
  }
  drawAt(c, text, int(cx - m.width / 2.0), int(cy - m.height / 2.0), size, colour, outline, edge);
  return size;
}

namespace {

// Splits words into `lines` lines of about equal length (greedy on characters).
std::vector<std::string> breakInto(const std::vector<std::string>& words, int lines) {
  size_t total = 0;
  for (const auto& w : words) total += w.size() + 1;
  std::vector<std::string> out(1);
  // Lengths are in bytes, with one for each space. "Brush the puppy" on two lines has total 16 and
  // target 9: "the" still joins "Brush", then "puppy" would overshoot and starts the second line.
  size_t target = total / lines + 1;
  for (const auto& w : words) {
    if (!out.back().empty() && out.back().size() + w.size() / 2 >= target && int(out.size()) < lines) out.emplace_back();
    if (!out.back().empty()) out.back() += ' ';
    out.back() += w;
  }
  return out;
}

}  // namespace

int TextRenderer::drawWrapped(Canvas& c, const std::string& text, double cx, double cy, double maxWidth,
                              double maxHeight, int maxSize, Rgba colour, int outline, Rgba edge) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string w; in >> w;) words.push_back(w);
  if (words.empty()) return 0;
  std::vector<std::string> best;
  int bestSize = 0;
  for (int lines = 1; lines <= std::min<int>(4, int(words.size())); ++lines) {
    auto split = breakInto(words, lines);
    // One measurement at the largest size gives the scale that fits; text widths grow about
    // linearly with the size, so a step or two down settles it.
    auto scaleAt = [&](int sz) {
      int widest = 0;
      for (const auto& l : split) widest = std::max(widest, measure(l, sz, outline).width);
      double lineSkip = measure(split[0], sz, outline).lineSkip;
      return std::min(maxWidth / std::max(1, widest), maxHeight / (lineSkip * double(split.size())));
    };
    int size = snapSize(maxSize);
    double scale = scaleAt(size);
    for (int tries = 0; scale < 1 && size > 6 && tries < 4; ++tries) {
      size = snapSize(std::max(6, int(size * scale * 0.98)));
      scale = scaleAt(size);
    }
    // A tie keeps the split with fewer lines. Sizes are at least 6, so the first split is taken
    // and best is never empty below.
    if (size > bestSize) {
      bestSize = size;
      best = split;
    }
  }
  int skip = measure(best[0], bestSize, outline).lineSkip;
  // This is the middle of the first line, as drawCentred expects: two lines with a skip of 30
  // around cy = 100 sit at 85 and 115. drawCentred may still shrink a line that is too wide; the
  // returned size does not show that.
  double top = cy - skip * best.size() / 2.0 + skip / 2.0;
  for (size_t i = 0; i < best.size(); ++i)
    drawCentred(c, best[i], cx, top + skip * double(i), maxWidth, bestSize, colour, outline, edge);
  return bestSize;
}

}  // namespace snug::content
