// Private to the skeleton runtime: how its files are found and read.
#pragma once

#include <optional>
#include <string>

namespace snug::skeleton_detail {

struct SkeletonFile {
    std::string path;  // the full path the name resolved to
    std::string text;  // the whole file
};

// One skeleton file (atlas or JSON) as every reader loads it: the asset name (an absolute path as it
// is) resolved through the search paths, then read whole. Nothing, with one `missing` event naming
// it, when the name does not resolve; nothing, with a logged line naming the `kind` of file and its
// path, when it cannot be read.
std::optional<SkeletonFile> readSkeletonFile(const std::string& name, const char* kind);
// The folder part of a path ("" for a bare name), without the trailing slash.
std::string folderOf(const std::string& path);

}  // namespace snug::skeleton_detail
