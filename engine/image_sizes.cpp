#include "engine/image_sizes.h"

#include <charconv>
#include <cstdint>
#include <unordered_map>

#include "engine/log.h"

namespace snug {

namespace {

struct Listed {
    int width = 0;
    int height = 0;
    uint64_t bytes = 0;
};

struct SizeList {
    bool read = false;
    std::string root;  // the asset root it was read for
    int64_t writtenNs = 0;
    bool staleLogged = false;
    std::unordered_map<std::string, Listed> byPath;  // full path -> entry
};

SizeList& sizeList() {
    static SizeList list;
    return list;
}

// Reads one decimal number and the space after it from the front of `line`.
template <typename T>
bool takeNumber(std::string_view& line, T& out) {
    auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), out);
    if (ec != std::errc() || end == line.data() || end == line.data() + line.size() || *end != ' ') return false;
    line.remove_prefix(size_t(end - line.data()) + 1);
    return true;
}

// The entries of the list's text, or false at the first line that is not one (nothing is kept
// then: a list damaged in one place may be wrong in others).
bool parseList(std::string_view text, const std::string& root, std::unordered_map<std::string, Listed>& out,
               size_t& badLine) {
    size_t lineNo = 0;
    bool header = true;
    badLine = 1;
    while (!text.empty()) {
        const size_t eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
        ++lineNo;
        badLine = lineNo;
        if (header) {
            if (line != kImageSizesHeader) return false;
            header = false;
            continue;
        }
        Listed entry;
        if (!takeNumber(line, entry.width) || !takeNumber(line, entry.height) || !takeNumber(line, entry.bytes))
            return false;
        if (entry.width <= 0 || entry.height <= 0 || entry.width > kMaxImageSide || entry.height > kMaxImageSide ||
            line.empty() || line.front() == '/' || line.find('\0') != std::string_view::npos)
            return false;
        out[root + "/" + std::string(line)] = entry;
    }
    badLine = 1;  // only an empty list gets here without its header
    return !header;
}

void readList(SizeList& list) {
    list = SizeList{};
    list.read = true;
    list.root = assetRoot();
    if (list.root.empty()) return;
    while (list.root.size() > 1 && list.root.back() == '/') list.root.pop_back();
    const std::string path = list.root + "/" + std::string(kImageSizesFile);
    auto found = findFile(path);
    auto text = found ? readFileText(path) : std::nullopt;
    if (!text) {
        log("image sizes: no list at %s; each image's size is read from its file", path.c_str());
        return;
    }
    size_t badLine = 0;
    if (!parseList(*text, list.root, list.byPath, badLine)) {
        log("image sizes: %s is damaged at line %zu; each image's size is read from its file", path.c_str(), badLine);
        list.byPath.clear();
        return;
    }
    list.writtenNs = found->modifiedNs;
}

}  // namespace

bool listedImageSize(const FoundFile& file, int& width, int& height) {
    SizeList& list = sizeList();
    std::string root = assetRoot();
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    if (!list.read || list.root != root) readList(list);
    auto it = list.byPath.find(file.path);
    if (it == list.byPath.end()) return false;
    // A file rewritten after the list, or of another length, may hold another picture.
    if (it->second.bytes != file.bytes || file.modifiedNs > list.writtenNs) {
        if (!list.staleLogged)
            log("image sizes: %s changed since the list was written; its size is read from the file", file.path.c_str());
        list.staleLogged = true;
        return false;
    }
    width = it->second.width;
    height = it->second.height;
    return true;
}

void resetImageSizes() { sizeList() = SizeList{}; }

}  // namespace snug
