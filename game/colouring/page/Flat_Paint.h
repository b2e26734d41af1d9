// What painting nodes into a target the size of their pixels needs, for the colouring book's
// flattened drawing (the grid's cells, the page's still picture).
#pragma once

#include "engine/math.h"

namespace snug {
class Node;
}

// Design units to the window's pixels (origin bottom-left), as the frame is drawn.
snug::Affine Design_To_Pixels();

// Whether an image shown by `node` (a sprite's, a progress bar's) is still being decoded, or decoded
// but not up yet: painting it now would wait for it, or upload it whole at once, past the frame's
// upload share.
bool Image_Pending(const snug::Node* node);
