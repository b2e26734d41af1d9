// Labels: text in a TrueType font (size, colour, bold, outline, lines aligned) or in a bitmap font
// (".fnt" text format with its page images). Anchor (0.5, 0.5); the content size is the laid-out
// text. Node colour and opacity tint the whole label, outline included, as on any node.
//
//     auto* l = Label::createWithTTF("0%", "ARLRDBD_0.TTF", 50);
//     l->enableBold();
//     l->enableOutline(Color4B(97, 133, 24, 255), 3);
//     auto* d = Label::createWithBMFont("LS_Green_font.fnt", "12");
//     d->setBMFontSize(40);   // glyphs scale by size / the font's line height
//
// A font that does not resolve: a TrueType name falls back to the default font (one `missing`
// event); a missing bitmap font keeps text and metrics and draws nothing (one `missing` event).
// Headless (no rasteriser), TrueType metrics are 0.55 x size per character and 1.2 x size per line.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/bmfont.h"
#include "engine/labeltext.h"
#include "engine/node.h"
#include "engine/texture.h"

namespace snug {

class Label : public Node {
public:
    // A TrueType label of `size` units, white, centred.
    static Label* createWithTTF(const std::string& text, const std::string& fontName, float size);
    // A bitmap-font label; its size is the font's line height until setBMFontSize.
    static Label* createWithBMFont(const std::string& fntName, const std::string& text,
                                   TextAlign align = TextAlign::Center);
    bool init() override;
    // Open a TrueType face at a size now (bold or not), so that the first label made in it later
    // pays no font set-up; nothing is drawn or reported. Without a text rasteriser it does nothing.
    static void prepareFont(const std::string& fontName, float size, bool bold);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    // Fill colour of TrueType glyphs (default white); the node colour tints on top.
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return textColor_; }
    // Outline of TrueType glyphs: colour and width in units (0 turns it off).
    void enableOutline(const Color4B& color, float width);
    void disableOutline() { enableOutline(outlineColor_, 0); }
    // Bold glyphs (synthetic when the face is not bold).
    void enableBold();
    bool isBold() const { return bold_; }
    // Line alignment within the label.
    void setAlignment(TextAlign align);
    TextAlign getAlignment() const { return align_; }
    // TrueType size in units.
    void setSystemFontSize(float size);
    float getFontSize() const { return size_; }
    // Bitmap glyph scale = size / line height of the font.
    void setBMFontSize(float size);
    // The resolved font file ("" when none).
    const std::string& getFontPath() const { return fontPath_; }
    // True for a bitmap-font label.
    bool isBitmapFont() const { return bitmap_ != nullptr || bitmapMissing_; }

    void draw(DrawList& list, const Affine& world, const DrawState& state) override;

    // The rasterised text (TrueType labels with a rasteriser), for tests; null otherwise. Text is
    // rasterised when first drawn (or asked for here), not at each change.
    Texture* getTextTexture();

protected:
    template <class T, class... Args>
    friend T* createNode(Args&&... args);
    Label() = default;

private:
    void layout();
    void layoutTtf();
    void rasterise();
    void layoutBitmap();
    TextStyle style() const;
    struct Glyph {
        Rect quad;  // content space, y up
        float u0, v0, u1, v1;
        int page;
    };

    std::string text_;
    std::string fontPath_;
    float size_ = 12;
    bool bold_ = false;
    Color4B textColor_ = Color4B::WHITE;
    Color4B outlineColor_ = Color4B::BLACK;
    float outlineWidth_ = 0;
    TextAlign align_ = TextAlign::Center;

    std::shared_ptr<const BitmapFont> bitmap_;
    bool bitmapMissing_ = false;
    float bitmapSize_ = 0;  // 0 = the font's line height
    std::vector<TexturePtr> pages_;
    std::vector<Glyph> glyphs_;

    // Laid out again when the text or style changes, or when a rasteriser comes or goes.
    uint64_t generation_ = 0;
    TexturePtr image_;
    bool imageStale_ = false;  // the text or style changed since image_ was made
};

}  // namespace snug
