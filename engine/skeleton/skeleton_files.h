// Private to the skeleton runtime: how its files are found and read.
#pragma once

#include <optional>
#include <string>

namespace snug::skeleton_detail {

// The full path of an asset name (absolute paths as they are), or "" when it does not exist.
std::string resolveSkeletonFile(const std::string& name);
// The whole file, or nothing when it cannot be read.
std::optional<std::string> readSkeletonFile(const std::string& path);
// The folder part of a path ("" for a bare name), without the trailing slash.
std::string folderOf(const std::string& path);

}  // namespace snug::skeleton_detail
