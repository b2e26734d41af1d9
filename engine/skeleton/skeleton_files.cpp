/*
 * Turns an asset name into a path and its whole text for the atlas and JSON readers, and gives the
 * folder where SkeletonAtlas::load looks for page images.
 */
#include "engine/skeleton/skeleton_files.h"

#include "engine/files.h"
#include "engine/log.h"
#include "engine/trace.h"

namespace snug::skeleton_detail {

std::optional<SkeletonFile> readSkeletonFile(const std::string& name, const char* kind) {
    std::string path = fullPathFor(name);
    if (path.empty()) {
        traceMissing(name, "skeleton");
        return std::nullopt;
    }
    auto text = readFileText(path);
    if (!text) {
        log("skeleton: cannot read %s %s", kind, path.c_str());
        return std::nullopt;
    }
    return SkeletonFile{std::move(path), std::move(*text)};
}

std::string folderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return {};
    // The root keeps its slash: "/a.json" gives "/", because "" would mean no folder.
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace snug::skeleton_detail
