// The atlas text format: `page FILE` lines start pages, `region NAME X Y W H` lines add pixel rects
// to the current page, `#` starts a comment line, blank lines are ignored. Anything else is a fault
// that rejects the whole file, so a typo never yields an atlas with silently missing regions.
#include <charconv>
#include <limits>
#include <optional>
#include <vector>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/skeleton/skeleton_data.h"
#include "engine/skeleton/skeleton_files.h"

namespace snug {

namespace {

using skeleton_detail::folderOf;

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Split on runs of blanks.
std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        size_t start = i;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
        if (i > start) out.push_back(s.substr(start, i - start));
    }
    return out;
}

std::optional<int> parseInt(std::string_view s) {
    int value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

std::string joinPath(const std::string& dir, const std::string& file) {
    if (dir.empty()) return file;
    return dir.back() == '/' ? dir + file : dir + "/" + file;
}

// Where the texture cache should look for a page: beside the atlas first, as the generator lays
// out each skeleton's files together; otherwise the bare name goes through the search paths.
std::string pagePath(const std::string& dir, const std::string& file) {
    if (dir.empty() || (!file.empty() && file.front() == '/')) return file;
    std::string beside = joinPath(dir, file);
    return fileExists(beside) ? beside : file;
}

// Text of a `region` line after the keyword: NAME (may hold blanks) then four integers.
struct RegionFields {
    std::string name;
    int x, y, width, height;
};

std::optional<RegionFields> parseRegion(std::string_view rest, std::string& fault) {
    auto parts = words(rest);
    if (parts.size() < 5) {
        fault = "a region needs a name and X Y W H";
        return std::nullopt;
    }
    int v[4];
    for (int i = 0; i < 4; ++i) {
        auto n = parseInt(parts[parts.size() - 4 + i]);
        if (!n) {
            fault = "region numbers must be integers";
            return std::nullopt;
        }
        v[i] = *n;
    }
    if (v[0] < 0 || v[1] < 0 || v[2] <= 0 || v[3] <= 0) {
        fault = "a region needs X, Y >= 0 and W, H > 0";
        return std::nullopt;
    }
    // The name is everything between the keyword and the numbers, so names may hold blanks.
    const char* nameEnd = parts[parts.size() - 5].data() + parts[parts.size() - 5].size();
    std::string_view name = trim(std::string_view(parts[0].data(), static_cast<size_t>(nameEnd - parts[0].data())));
    return RegionFields{std::string(name), v[0], v[1], v[2], v[3]};
}

}  // namespace

std::shared_ptr<const SkeletonAtlas> SkeletonAtlas::parse(std::string_view text, const std::string& dir,
                                                          const std::string& source) {
    auto atlas = std::make_shared<SkeletonAtlas>();
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);

    int lineNumber = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = trim(text.substr(pos, end - pos));
        pos = end + 1;
        ++lineNumber;
        if (line.empty() || line.front() == '#') continue;

        size_t gap = line.find_first_of(" \t");
        std::string_view keyword = line.substr(0, gap);
        std::string_view rest = gap == std::string_view::npos ? std::string_view() : trim(line.substr(gap));
        std::string fault;
        if (keyword == "page") {
            if (rest.empty()) {
                fault = "a page needs a file name";
            } else {
                std::string file(rest);
                atlas->pages_.push_back({file, pagePath(dir, file)});
            }
        } else if (keyword == "region") {
            if (atlas->pages_.empty()) {
                fault = "a region before any page";
            } else if (auto region = parseRegion(rest, fault)) {
                if (atlas->regionIndex_.count(region->name)) {
                    fault = "region '" + region->name + "' appears twice";
                } else {
                    int index = static_cast<int>(atlas->regions_.size());
                    atlas->regionIndex_.emplace(region->name, index);
                    atlas->regions_.push_back({region->name, static_cast<int>(atlas->pages_.size()) - 1,
                                               region->x, region->y, region->width, region->height});
                }
            }
        } else {
            fault = "unknown line '" + std::string(keyword) + "'";
        }
        if (!fault.empty()) {
            log("skeleton: atlas %s line %d: %s", source.c_str(), lineNumber, fault.c_str());
            return nullptr;
        }
    }
    return atlas;
}

std::shared_ptr<const SkeletonAtlas> SkeletonAtlas::load(const std::string& name) {
    auto file = skeleton_detail::readSkeletonFile(name, "atlas");
    if (!file) return nullptr;
    return parse(file->text, folderOf(file->path), name);
}

const AtlasRegion* SkeletonAtlas::findRegion(std::string_view name) const {
    auto it = regionIndex_.find(std::string(name));
    return it == regionIndex_.end() ? nullptr : &regions_[static_cast<size_t>(it->second)];
}

}  // namespace snug
