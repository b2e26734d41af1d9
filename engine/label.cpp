/*
 * Lays out and draws text either as one rasterised picture (TTF) or as a quad per glyph taken from
 * a bitmap font's pages. Changes that affect the label's kind of font go through layout(), which
 * sets the content size at once. TTF pixels wait until draw() or getTextTexture() calls
 * rasterise(), which shares pictures between labels through TextImages. The text rasteriser's
 * generation number tells both the cache and each TTF label when earlier results are out of date.
 */
#include "engine/label.h"

#include <algorithm>
#include <unordered_map>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/render_internal.h"

namespace snug {

namespace {

// Decode UTF-8; a malformed byte becomes U+FFFD so a bad string never stalls the layout.
std::vector<uint32_t> decodeUtf8(std::string_view s) {
    std::vector<uint32_t> out;
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the number of bytes to follow; -1 marks a byte that
        // cannot start a character, such as a stray continuation byte.
        const int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // The mask keeps the lead byte's payload bits. For E2 82 AC, extra is 2 and the mask 0x0F,
        // so cp goes from 0x2 to 0x82 to 0x20AC.
        uint32_t cp = extra <= 0 ? c : (c & (0x3Fu >> extra));
        bool ok = extra >= 0;
        for (int k = 1; ok && k <= extra; ++k) {
            if (i + size_t(k) >= s.size()) { ok = false; break; }
            const unsigned char next = static_cast<unsigned char>(s[i + size_t(k)]);
            if ((next & 0xC0) != 0x80) { ok = false; break; }
            cp = (cp << 6) | (next & 0x3Fu);
        }
        // Only one byte is skipped, so a good character after a broken sequence survives: E2 41
        // gives U+FFFD and then 'A'.
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
    return out;
}

// Rasterised texts by style and text, shared by every label that shows the same run: a label set
// back to an earlier text, or many labels alike, rasterise once. Emptied when the rasteriser or the
// fonts change; past its limit it lets go of the runs no label shows.
class TextImages {
public:
    static TextImages& instance() {
        static TextImages images;
        return images;
    }
    // The pointer is borrowed from the cache, which may drop the entry later; a caller that keeps
    // it must hold its own TexturePtr, as rasterise() does.
    Texture* find(const std::string& key) {
        dropIfStale();
        auto it = entries_.find(key);
        return it == entries_.end() ? nullptr : it->second.get();
    }
    void add(std::string key, Texture* image) {
        dropIfStale();
        // A count of one means the cache is the last holder. The limit is soft: if labels still
        // hold all 256 pictures, nothing is erased and the map grows.
        if (entries_.size() >= kLimit)
            std::erase_if(entries_, [](const auto& e) { return e.second->getReferenceCount() <= 1; });
        entries_.emplace(std::move(key), TexturePtr(image));
    }
    void clear() { entries_.clear(); }

private:
    static constexpr size_t kLimit = 256;
    void dropIfStale() {
        if (generation_ == textRasteriserGeneration()) return;
        entries_.clear();
        generation_ = textRasteriserGeneration();
    }
    std::unordered_map<std::string, TexturePtr> entries_;
    uint64_t generation_ = 0;
};

// Whatever changes the picture must be in this key, or two labels would share a wrong image; a new
// TextStyle field belongs here too. The zero byte ends the path, the middle part has a fixed
// length, and the text comes last, so different runs cannot blend into one key.
std::string imageKey(const TextStyle& s, const std::string& text) {
    std::string key = s.fontPath;
    key += '\0';
    const float numbers[] = {s.size, s.outlineWidth};
    key.append(reinterpret_cast<const char*>(numbers), sizeof numbers);
    key.append(reinterpret_cast<const char*>(s.color), sizeof s.color);
    key.append(reinterpret_cast<const char*>(s.outlineColor), sizeof s.outlineColor);
    key += char(s.bold);
    key += char(s.align);
    key += text;
    return key;
}

float alignShift(TextAlign align, float room) {
    switch (align) {
        case TextAlign::Left: return 0;
        case TextAlign::Center: return room * 0.5f;
        case TextAlign::Right: return room;
    }
    return 0;
}

}  // namespace

// Labels hold their own references, so pictures on show outlive this call.
void detail::clearTextImages() { TextImages::instance().clear(); }

bool Label::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontName, float size) {
    auto* label = createNode<Label>();
    if (!label) return nullptr;
    label->text_ = text;
    label->size_ = size;
    // The fields are set directly, not through the setters, so layout() runs once. With an empty
    // path the label still gets an estimated size.
    label->fontPath_ = resolveFont(fontName);
    if (label->fontPath_.empty()) log("label: no font at all for %s; the text will not draw", fontName.c_str());
    label->layout();
    return label;
}

void Label::prepareFont(const std::string& fontName, float size, bool bold) {
    TextRasteriser* r = textRasteriser();
    if (!r) return;
    TextStyle style;
    // No fallback font is tried here: a name that does not resolve leaves the path empty and
    // nothing is measured.
    style.fontPath = fullPathFor(fontName);  // a missing font is the label's to report
    style.size = size;
    style.bold = bold;
    float w = 0, h = 0;
    // Measuring a digit runs the face's hinting set-up and the shaper's plan once.
    if (!style.fontPath.empty()) r->measure(style, "0", w, h);
}

Label* Label::createWithBMFont(const std::string& fntName, const std::string& text, TextAlign align) {
    auto* label = createNode<Label>();
    if (!label) return nullptr;
    label->text_ = text;
    label->align_ = align;
    label->bitmap_ = loadBitmapFont(fntName);
    label->bitmapMissing_ = label->bitmap_ == nullptr;
    if (label->bitmap_) {
        label->size_ = float(label->bitmap_->lineHeight);
        label->fontPath_ = fntName;
        // An empty page name still takes a slot, because a glyph's page number is used as an index
        // into pages_.
        for (const std::string& page : label->bitmap_->pages)
            label->pages_.emplace_back(page.empty() ? nullptr : TextureCache::instance().load(page, TextureUse::Sheet));
    }
    label->layout();
    return label;
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    layout();
}

void Label::setTextColor(const Color4B& color) {
    textColor_ = color;
    // TTF colour is part of the rasterised picture, so it needs a new layout. Bitmap glyphs take
    // their colour from the draw state instead.
    if (!isBitmapFont()) layout();
}

void Label::enableOutline(const Color4B& color, float width) {
    outlineColor_ = color;
    outlineWidth_ = std::max(0.0f, width);
    if (!isBitmapFont()) layout();
}

void Label::enableBold() {
    bold_ = true;
    if (!isBitmapFont()) layout();
}

void Label::setAlignment(TextAlign align) {
    align_ = align;
    layout();
}

void Label::setSystemFontSize(float size) {
    size_ = std::max(0.0f, size);
    if (!isBitmapFont()) layout();
}

void Label::setBMFontSize(float size) {
    bitmapSize_ = std::max(0.0f, size);
    if (isBitmapFont()) {
        size_ = bitmapSize_;
        layout();
    }
}

TextStyle Label::style() const {
    TextStyle s;
    s.fontPath = fontPath_;
    s.size = size_;
    s.bold = bold_;
    s.color[0] = textColor_.r;
    s.color[1] = textColor_.g;
    s.color[2] = textColor_.b;
    s.color[3] = textColor_.a;
    s.outlineColor[0] = outlineColor_.r;
    s.outlineColor[1] = outlineColor_.g;
    s.outlineColor[2] = outlineColor_.b;
    s.outlineColor[3] = outlineColor_.a;
    s.outlineWidth = outlineWidth_;
    s.align = align_;
    return s;
}

// The generation check comes first because layout() may mark the image stale again. The result is
// null when there is no picture, for instance after text that measured no area.
Texture* Label::getTextTexture() {
    if (!isBitmapFont() && generation_ != textRasteriserGeneration()) layout();
    if (imageStale_) rasterise();
    return image_.get();
}

void Label::layout() {
    generation_ = textRasteriserGeneration();
    if (isBitmapFont()) layoutBitmap();
    else layoutTtf();
}

void Label::layoutTtf() {
    // Only the size is needed now; the pixels wait for the first draw, so a label set several
    // times in a frame, or styled right after it is made, rasterises once.
    image_.reset();
    // Cleared first, so that a failed measure below leaves an estimated size and nothing to
    // rasterise.
    imageStale_ = false;
    float w = 0, h = 0;
    TextRasteriser* r = textRasteriser();
    if (r && !fontPath_.empty() && r->measure(style(), text_, w, h)) {
        imageStale_ = w > 0 && h > 0;
    } else {
        headlessTextSize(text_, size_, w, h);
    }
    setContentSize(Size(w, h));
}

void Label::rasterise() {
    // Cleared before any step that can fail, so a failing render is not repeated on every draw;
    // the next layout() allows another try.
    imageStale_ = false;
    TextRasteriser* r = textRasteriser();
    if (!r) return;
    const TextStyle s = style();
    std::string key = imageKey(s, text_);
    if (Texture* known = TextImages::instance().find(key)) {
        image_ = TexturePtr(known);
        return;
    }
    TextImage image;
    if (!r->render(s, text_, image) || image.width <= 0 || image.height <= 0) return;
    Texture* texture = Texture::createFromPixels(image.width, image.height, std::move(image.rgba));
    image_ = TexturePtr(texture);
    TextImages::instance().add(std::move(key), texture);
}

// Works in three passes: glyphs are placed flush left in font pixels, each line is shifted once
// the widest is known, and then everything is scaled.
void Label::layoutBitmap() {
    glyphs_.clear();
    if (!bitmap_) {
        float w = 0, h = 0;
        headlessTextSize(text_, size_, w, h);
        setContentSize(Size(w, h));
        return;
    }
    const BitmapFont& font = *bitmap_;
    const float lineHeight = float(font.lineHeight);
    // Zero means the font's own size. With a line height of 32, a size of 48 gives a scale of 1.5.
    const float scale = bitmapSize_ > 0 ? bitmapSize_ / lineHeight : 1.0f;

    // Lay out in font pixels (y up from the bottom of the last line), then scale.
    std::vector<uint32_t> cps = decodeUtf8(text_);
    // The count is needed before any glyph is placed, since y runs up from the bottom. With two
    // lines of 32, total is 64, and a yOffset of 4 puts glyph tops at 60 and 28.
    size_t lineCount = 1 + size_t(std::count(cps.begin(), cps.end(), uint32_t('\n')));
    const float total = lineHeight * float(lineCount);
    std::vector<std::pair<size_t, float>> lineExtents;  // first glyph index, width
    float pen = 0, widest = 0, right = 0;
    size_t line = 0, lineStart = 0;
    uint32_t previous = 0;
    auto endLine = [&] {
        // A glyph may reach past its advance, and a trailing space moves only the pen, so the
        // line's width is the larger of the two.
        float width = std::max(pen, right);
        lineExtents.emplace_back(lineStart, width);
        widest = std::max(widest, width);
    };
    for (uint32_t cp : cps) {
        if (cp == '\n') {
            endLine();
            ++line;
            pen = right = 0;
            // Stops kerning between the last glyph of one line and the first of the next.
            previous = 0;
            lineStart = glyphs_.size();
            continue;
        }
        const BitmapGlyph* g = font.glyph(cp);
        // A character the font lacks takes no room and leaves previous alone, so its neighbours
        // are kerned as a pair.
        if (!g) continue;
        pen += float(font.kerningBetween(previous, cp));
        previous = cp;
        const float top = total - lineHeight * float(line) - float(g->yOffset);
        Glyph out;
        out.quad = Rect(pen + float(g->xOffset), top - float(g->height), float(g->width), float(g->height));
        out.page = g->page;
        const Texture* page = g->page >= 0 && size_t(g->page) < pages_.size() ? pages_[size_t(g->page)].get() : nullptr;
        const float pw = page ? float(std::max(1, page->width())) : 1.0f;
        const float ph = page ? float(std::max(1, page->height())) : 1.0f;
        out.u0 = float(g->x) / pw;
        out.u1 = float(g->x + g->width) / pw;
        // v0 is the glyph's top edge, because page rows count downwards while layout y goes up. A
        // glyph at y 64, 32 high, on a 256-pixel page gets 0.25 to 0.375.
        out.v0 = float(g->y) / ph;
        out.v1 = float(g->y + g->height) / ph;
        // Glyphs without area, such as a typical space, are not stored but still advance the pen.
        if (g->width > 0 && g->height > 0) glyphs_.push_back(out);
        right = std::max(right, out.quad.getMaxX());
        pen += float(g->xAdvance);
    }
    // The last line has no newline to close it. Empty text therefore still counts as one line of
    // full height.
    endLine();
    for (size_t i = 0; i < lineExtents.size(); ++i) {
        size_t end = i + 1 < lineExtents.size() ? lineExtents[i + 1].first : glyphs_.size();
        // With a widest line of 100 and this one 60, the shift is 20 when centred and 40 when
        // right-aligned.
        float shift = alignShift(align_, widest - lineExtents[i].second);
        for (size_t k = lineExtents[i].first; k < end; ++k) glyphs_[k].quad.origin.x += shift;
    }
    for (Glyph& g : glyphs_) g.quad = Rect(g.quad.origin * scale, g.quad.size * scale);
    setContentSize(Size(widest * scale, total * scale));
}

void Label::draw(DrawList& list, const Affine& world, const DrawState& state) {
    if (!isBitmapFont() && generation_ != textRasteriserGeneration()) layout();
    if (imageStale_) rasterise();
    const Color4B color = state.vertexColor();
    auto vertex = [&](float x, float y, float u, float v) {
        DrawVertex out;
        Vec2 p = world.apply(Vec2(x, y));
        out.x = p.x;
        out.y = p.y;
        out.u = u;
        out.v = v;
        out.color = color;
        return out;
    };
    if (isBitmapFont()) {
        for (const Glyph& g : glyphs_) {
            // A negative page number becomes a huge size_t and fails the range test, so such a
            // glyph is skipped like one whose page did not load.
            const Texture* page = size_t(g.page) < pages_.size() ? pages_[size_t(g.page)].get() : nullptr;
            if (!page) continue;
            const Rect& q = g.quad;
            list.addQuad(page, BlendFunc::NORMAL, vertex(q.getMinX(), q.getMinY(), g.u0, g.v1),
                         vertex(q.getMaxX(), q.getMinY(), g.u1, g.v1), vertex(q.getMaxX(), q.getMaxY(), g.u1, g.v0),
                         vertex(q.getMinX(), q.getMaxY(), g.u0, g.v0));
        }
        return;
    }
    if (!image_) return;
    const Size& size = getContentSize();
    // The picture is stretched over the content size, with v at 1 along the bottom so that its
    // first row lands at the top.
    list.addQuad(image_.get(), BlendFunc::NORMAL, vertex(0, 0, 0, 1), vertex(size.width, 0, 1, 1),
                 vertex(size.width, size.height, 1, 0), vertex(0, size.height, 0, 0));
}

}  // namespace snug
