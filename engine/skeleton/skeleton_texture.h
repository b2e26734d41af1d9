// Private to the skeleton runtime: where page images come from when a node first draws them.
#pragma once

#include <memory>
#include <string>

namespace snug {

class Texture;

struct SkeletonPageTexture {
    std::shared_ptr<const Texture> texture;  // null: drawn untextured
    int width = 0;                           // pixels; 0 when the page cannot be had
    int height = 0;
};

namespace skeleton_detail {
// The page image at `path` (a full path, or a name for the search paths). A missing page is
// reported once, here, and gives a zero size so its slots draw nothing.
SkeletonPageTexture loadPageTexture(const std::string& path);
}  // namespace skeleton_detail

}  // namespace snug
