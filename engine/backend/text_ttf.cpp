/*
 * Measures styled text and draws it into a straight-alpha RGBA buffer. Drawing first sizes the
 * buffer with the measuring code, then renders each line through SDL_ttf and blends its outline
 * and then its fill into place. Both paths get their fonts from one shared cache, which keeps a
 * font open between calls. When the library did not start or the font cannot be opened, no font
 * comes back and both report false.
 */
#include "engine/backend/text_ttf.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/log.h"

namespace snug::backend {

namespace {

// Gives at least one line: empty text yields one empty line, and "a\n" yields "a" and an empty
// one. The line count less one in measure() therefore cannot go below zero.
std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        size_t end = text.find('\n', start);
        lines.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

// At least one pixel, so a size of 0.4, which rounds to 0, still asks for a usable font.
int pixelSize(const TextStyle& s) { return std::max(1, int(std::lround(s.size))); }
int outlinePixels(const TextStyle& s) { return std::max(0, int(std::lround(s.outlineWidth))); }

// One pixel of straight-alpha "source over" where both sides are partly covered.
void blendPixel(const uint8_t* s, uint8_t* d) {
    float sa = s[3] / 255.0f, da = d[3] / 255.0f;
    float oa = sa + da * (1 - sa);
    // Colours are weighted by the alpha each side contributes, then divided by the joint alpha to
    // stay straight. Source 200 over destination 100, both with alpha 128, gives colour 167 and
    // alpha 192.
    for (int c = 0; c < 3; ++c) {
        float v = oa > 0 ? (s[c] * sa + d[c] * da * (1 - sa)) / oa : 0;
        d[c] = uint8_t(std::lround(std::clamp(v, 0.0f, 255.0f)));
    }
    d[3] = uint8_t(std::lround(oa * 255.0f));
}

// Straight-alpha "source over" of an RGBA surface onto an RGBA buffer, a clipped row at a time.
// Glyph images are mostly empty or fully covered, and there the result is the destination or the
// source as they stand, so only the edge pixels take the arithmetic.
void blendOver(std::vector<uint8_t>& dst, int dstW, int dstH, SDL_Surface* src, int ox, int oy) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ABGR8888, 0);
    if (!rgba) return;
    SDL_LockSurface(rgba);
    // Only columns that land inside the destination are visited: with ox = -3, a source 20 wide
    // and a destination 10 wide, columns 3 to 12 go to 0 to 9.
    const int x0 = std::max(0, -ox), x1 = std::min(rgba->w, dstW - ox);
    for (int y = std::max(0, -oy); y < rgba->h && oy + y < dstH; ++y) {
        const uint8_t* s = static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch) + size_t(x0) * 4;
        uint8_t* d = dst.data() + (size_t(oy + y) * size_t(dstW) + size_t(ox + x0)) * 4;
        for (int x = x0; x < x1; ++x, s += 4, d += 4) {
            if (s[3] == 0) continue;
            if (s[3] == 255 || d[3] == 0) std::memcpy(d, s, 4);
            else blendPixel(s, d);
        }
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
}

}  // namespace

TtfRasteriser::TtfRasteriser() {
    // SDL_ttf counts its users, so each rasteriser takes and gives back one.
    ready_ = TTF_Init() == 0;
    if (!ready_) log("text: SDL_ttf is not available: %s", TTF_GetError());
}

TtfRasteriser::~TtfRasteriser() {
    // Fonts must be closed while the library is still running, so this comes before TTF_Quit.
    closeFonts();
    if (ready_) TTF_Quit();
}

void TtfRasteriser::closeFonts() {
    for (auto& [key, f] : faces_)
        if (f.font) TTF_CloseFont(f.font);
    faces_.clear();
}

TTF_Font* TtfRasteriser::face(const std::string& path, int px, bool bold, int outline) {
    if (!ready_ || path.empty()) return nullptr;
    // Bold is left out of the key, so the style of a shared font is whatever the last call asked
    // for. Ask for the face again before using it with another style.
    auto key = std::make_tuple(path, px, outline);
    auto it = faces_.find(key);
    if (it == faces_.end()) {
        Face opened;
        opened.font = TTF_OpenFont(path.c_str(), px);
        if (!opened.font) {
            log("text: cannot open font %s: %s", path.c_str(), TTF_GetError());
        } else {
            const char* styleName = TTF_FontFaceStyleName(opened.font);
            opened.faceIsBold = styleName && std::strstr(styleName, "Bold");
            if (outline > 0) TTF_SetFontOutline(opened.font, outline);
        }
        // A failed open is kept too, as a null font, so it is logged once and not tried again
        // until closeFonts().
        it = faces_.emplace(std::move(key), opened).first;
    }
    const Face& f = it->second;
    if (!f.font) return nullptr;
    const int style = bold && !f.faceIsBold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL;
    if (TTF_GetFontStyle(f.font) != style) TTF_SetFontStyle(f.font, style);
    return f.font;
}

bool TtfRasteriser::measure(const TextStyle& style, std::string_view text, float& width, float& height) {
    TTF_Font* font = face(style.fontPath, pixelSize(style), style.bold, 0);
    if (!font) return false;
    const int o = outlinePixels(style);
    int widest = 0;
    auto lines = splitLines(text);
    for (auto& line : lines) {
        int w = 0, h = 0;
        if (!line.empty() && TTF_SizeUTF8(font, line.c_str(), &w, &h) == 0) widest = std::max(widest, w);
    }
    width = float(widest + (widest > 0 ? 2 * o : 0));
    // Three lines with a skip of 20, a font height of 18 and an outline of 2 give 40 + 18 + 4 =
    // 62.
    height = float(TTF_FontLineSkip(font) * int(lines.size() - 1) + TTF_FontHeight(font) + 2 * o);
    return true;
}

bool TtfRasteriser::render(const TextStyle& style, std::string_view text, TextImage& out) {
    TTF_Font* font = face(style.fontPath, pixelSize(style), style.bold, 0);
    if (!font) return false;
    const int o = outlinePixels(style);
    TTF_Font* outlineFont = o > 0 ? face(style.fontPath, pixelSize(style), style.bold, o) : nullptr;
    float fw = 0, fh = 0;
    measure(style, text, fw, fh);
    out.width = int(fw);
    out.height = int(fh);
    out.rgba.assign(size_t(out.width) * size_t(out.height) * 4, 0);
    if (out.width == 0) return true;

    const SDL_Color fill = {style.color[0], style.color[1], style.color[2], style.color[3]};
    const SDL_Color edge = {style.outlineColor[0], style.outlineColor[1], style.outlineColor[2], style.outlineColor[3]};
    const int skip = TTF_FontLineSkip(font);
    auto lines = splitLines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        SDL_Surface* inner = TTF_RenderUTF8_Blended(font, lines[i].c_str(), fill);
        if (!inner) continue;
        // Without an outline image the fill is still drawn, and the line width below keeps the
        // same margins.
        SDL_Surface* outer = outlineFont ? TTF_RenderUTF8_Blended(outlineFont, lines[i].c_str(), edge) : nullptr;
        const int lineW = outer ? outer->w : inner->w + 2 * o;
        int x = 0;
        if (style.align == TextAlign::Center) x = (out.width - lineW) / 2;
        else if (style.align == TextAlign::Right) x = out.width - lineW;
        const int y = int(i) * skip;
        if (outer) blendOver(out.rgba, out.width, out.height, outer, x, y);
        // The fill goes on after the outline, moved in by the outline's width because the outlined
        // glyphs extend that far on each side.
        blendOver(out.rgba, out.width, out.height, inner, x + o, y + o);
        if (outer) SDL_FreeSurface(outer);
        SDL_FreeSurface(inner);
    }
    return true;
}

}  // namespace snug::backend
