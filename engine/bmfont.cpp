/*
 * Parses .fnt text into a BitmapFont and keeps parsed fonts for later loads. loadBitmapFont
 * resolves the name to a full path, answers from the cache when it can, and otherwise hands the
 * file's text to parseBitmapFont, which cuts it into lines and has splitLine break each into a tag
 * and key/value pairs. Those pairs are views into the text, so what the font keeps is copied out
 * while the text is still alive. Only a font that parsed enters the cache.
 */
#include "engine/bmfont.h"

#include <charconv>
#include <filesystem>

#include "engine/log.h"
#include "engine/files.h"
#include "engine/render_internal.h"
#include "engine/trace.h"

namespace snug {

namespace {

// Keyed by the resolved path, so two names that lead to the same file share one font.
std::map<std::string, std::shared_ptr<const BitmapFont>>& cache() {
    static std::map<std::string, std::shared_ptr<const BitmapFont>> fonts;
    return fonts;
}

// One line of `tag key=value key="quoted value" ...`.
struct FntLine {
    std::string_view tag;
    std::vector<std::pair<std::string_view, std::string_view>> pairs;

    std::string_view text(std::string_view key) const {
        for (auto& [k, v] : pairs)
            if (k == key) return v;
        return {};
    }
    // Reads the leading number and ignores what follows it, so 12px gives 12. A missing key, a
    // value that does not start with a number or one that overflows int gives the fallback.
    int number(std::string_view key, int fallback = 0) const {
        std::string_view v = text(key);
        int out = fallback;
        if (!v.empty()) {
            auto res = std::from_chars(v.data(), v.data() + v.size(), out);
            if (res.ec != std::errc()) out = fallback;
        }
        return out;
    }
};

// Splits page id=0 file="a b.png" into the tag page and the pairs id, 0 and file, a b.png; the
// quotes let a value hold spaces.
FntLine splitLine(std::string_view line) {
    FntLine out;
    size_t i = 0;
    auto skipSpace = [&] { while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i; };
    skipSpace();
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    out.tag = line.substr(start, i - start);
    while (i < line.size()) {
        skipSpace();
        size_t keyStart = i;
        while (i < line.size() && line[i] != '=' && line[i] != ' ' && line[i] != '\t') ++i;
        std::string_view key = line.substr(keyStart, i - keyStart);
        // A word without an equals sign is dropped and the scan goes on behind it.
        if (i >= line.size() || line[i] != '=') continue;
        ++i;
        std::string_view value;
        if (i < line.size() && line[i] == '"') {
            size_t close = line.find('"', i + 1);
            // An unclosed quote takes the rest of the line; i then lands one past the line's size,
            // which ends the loop.
            if (close == std::string_view::npos) close = line.size();
            value = line.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            size_t valueStart = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
            value = line.substr(valueStart, i - valueStart);
        }
        if (!key.empty()) out.pairs.emplace_back(key, value);
    }
    return out;
}

}  // namespace

const BitmapGlyph* BitmapFont::glyph(uint32_t codePoint) const {
    auto it = glyphs.find(codePoint);
    return it == glyphs.end() ? nullptr : &it->second;
}

int BitmapFont::kerningBetween(uint32_t first, uint32_t second) const {
    auto it = kerning.find({first, second});
    return it == kerning.end() ? 0 : it->second;
}

bool parseBitmapFont(std::string_view text, const std::string& folder, BitmapFont& out) {
    // Nothing of an earlier parse remains. When the result is false, out may still hold whatever
    // was read.
    out = BitmapFont{};
    bool haveCommon = false;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        FntLine line = splitLine(text.substr(start, end - start));
        start = end + 1;
        if (line.tag == "common") {
            out.lineHeight = line.number("lineHeight");
            out.base = line.number("base");
            // If common comes more than once, the last one decides the result.
            haveCommon = out.lineHeight > 0;
        } else if (line.tag == "page") {
            int id = line.number("id", -1);
            // Page ids index a small table; a wild id would allocate without bound.
            if (id < 0 || id > 255) continue;
            std::string file(line.text("file"));
            // Page names stay inside the font's folder or the search paths: no absolute or parent paths.
            std::filesystem::path rel(file);
            bool safe = !file.empty() && rel.is_relative() && file.find("..") == std::string::npos;
            std::string path;
            if (safe) {
                path = fullPathFor((std::filesystem::path(folder) / rel).string());
                if (path.empty()) path = fullPathFor(file);
            }
            // Pages may come in any order: id 2 first makes three entries, and 0 and 1 stay empty
            // until their own lines arrive.
            if (out.pages.size() <= size_t(id)) out.pages.resize(size_t(id) + 1);
            out.pages[size_t(id)] = path;
            // A refused name also gets here with an empty path and is traced like a file that was
            // not found.
            if (path.empty()) traceMissing(file, "bmfont");
        } else if (line.tag == "char") {
            int id = line.number("id", -1);
            if (id < 0) continue;
            BitmapGlyph g;
            g.x = line.number("x");
            g.y = line.number("y");
            g.width = line.number("width");
            g.height = line.number("height");
            g.xOffset = line.number("xoffset");
            g.yOffset = line.number("yoffset");
            g.xAdvance = line.number("xadvance");
            g.page = line.number("page");
            out.glyphs[uint32_t(id)] = g;
        } else if (line.tag == "kerning") {
            out.kerning[{uint32_t(line.number("first")), uint32_t(line.number("second"))}] = line.number("amount");
        }
        // No newline was left. Text that ends in one gets a last pass over an empty line, whose
        // tag matches nothing.
        if (end == text.size()) break;
    }
    return haveCommon;
}

std::shared_ptr<const BitmapFont> loadBitmapFont(const std::string& name) {
    std::string path = fullPathFor(name);
    if (path.empty()) {
        traceMissing(name, "bmfont");
        return nullptr;
    }
    auto& fonts = cache();
    if (auto it = fonts.find(path); it != fonts.end()) return it->second;
    auto text = readFileText(path);
    auto font = std::make_shared<BitmapFont>();
    if (!text || !parseBitmapFont(*text, std::filesystem::path(path).parent_path().string(), *font)) {
        log("bmfont: %s is not a readable bitmap font", path.c_str());
        traceMissing(name, "bmfont");
        // Failures are not cached, so a later call tries the file again.
        return nullptr;
    }
    fonts[path] = font;
    return font;
}

namespace detail {
// Only the cache lets go: a font still held through a shared_ptr stays valid.
void clearBitmapFonts() { cache().clear(); }
}  // namespace detail

}  // namespace snug
