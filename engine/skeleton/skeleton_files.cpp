#include "engine/skeleton/skeleton_files.h"

#include "engine/files.h"

namespace snug::skeleton_detail {

std::string resolveSkeletonFile(const std::string& name) { return fullPathFor(name); }

std::optional<std::string> readSkeletonFile(const std::string& path) { return readFileText(path); }

std::string folderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace snug::skeleton_detail
