// The four puppies' skeleton data, loaded once at start-up into the global arrays of GameState.h,
// and the puppy node every scene with a puppy on stage builds from them.
#pragma once

#include <string>
#include <vector>

namespace snug {
class SkeletonNode;
}

// Load puppies 1..4 from "<JSON_NAME[n]>.atlas" and "<JSON_NAME[n]>.json" at scale 1.0 into
// atlas[n], _attachmentLoader[n] and skeletonData[n]. A puppy whose files are missing or broken
// keeps null entries (logged) and loading goes on with the next one.
void Load_Puppy_Skeletons();

// The same for one puppy n (1..4; others are ignored), so that the four can be read on four frames.
inline constexpr int Puppy_Skeleton_Count = 4;
void Load_Puppy_Skeleton(int n);

// The puppy to show: SELECT_CHARACTER, set back to 1 first when it is outside 1..4.
int Current_Puppy();

// A new node for the current puppy from the shared data (the node does not own them). A puppy
// whose data failed to load gives an empty skeleton node: no slots, no animations, draws nothing.
snug::SkeletonNode* Create_Puppy_Skeleton();

// Hide every slot of `slots` that the node has (colour alpha 0, the rest of the slot untouched);
// names the skeleton lacks are skipped. A null node does nothing.
void Enter_All_Slot_Maintain(snug::SkeletonNode* puppy, const std::vector<std::string>& slots);

// The same with the canonical list of optional slots.
void Enter_All_Slot_Maintain(snug::SkeletonNode* puppy);
