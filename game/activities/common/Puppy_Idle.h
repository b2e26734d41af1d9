// The puppy choosing its own idle animations, as the scenes whose puppy idles between the
// player's actions repeat it: one uniform draw of 1 to 11 from the engine's shared random engine,
// each number one animation on track 0, except 5 and 6, which chain three "Watching" animations.
#pragma once

namespace snug {
class SkeletonNode;
class TrackEntry;
}  // namespace snug

struct Idle_Pick {
    // The entries of the pick: one, or three for a chain (null where the skeleton lacks one).
    snug::TrackEntry* entries[3] = {};
    int count = 0;
    // How long until the pick has played out: the summed animation ends, a missing entry 0.
    double seconds = 0;
};

// Sets the drawn animation (a chain: the first set, the other two queued with no delay) and says
// when to pick again. A null puppy draws nothing and gives an empty pick.
Idle_Pick Play_Random_Idle(snug::SkeletonNode* puppy);
