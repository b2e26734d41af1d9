#include "engine/skeleton/skeleton_texture.h"

#include "engine/files.h"
#include "engine/image.h"
#include "engine/trace.h"

namespace snug::skeleton_detail {

// Until pages come from the texture cache, only their sizes are read (from the PNG header), so the
// geometry and texture coordinates are already right and the quads draw untextured.
SkeletonPageTexture loadPageTexture(const std::string& path) {
    SkeletonPageTexture page;
    if (!fileExists(path)) {
        traceMissing(path, "skeleton");
        return page;
    }
    auto info = readPngInfo(path);  // a file that is not a PNG is logged there
    if (!info) return page;
    page.width = info->width;
    page.height = info->height;
    return page;
}

}  // namespace snug::skeleton_detail
