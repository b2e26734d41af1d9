// What the picnic and its food-grab duel share: the four puppies (built from the shared skeleton
// data, optional slots hidden, each with its own endless chain of idle animations) and the three
// clouds drifting over the sky.
#pragma once

#include <array>

namespace snug {
class Node;
class SkeletonNode;
class Sprite;
class TrackEntry;
}  // namespace snug

// The entries of the last idle pick: one, or the three of a watching chain (the others null).
using Idle_Entries = std::array<snug::TrackEntry*, 3>;

// Puppy n (1 to 4) from skeletonData[n], colour white, optional slots hidden. A puppy whose data
// failed to load gets an empty skeleton node in its place (logged): it draws nothing, has no slots
// and no animations, and everything that moves it still works.
snug::SkeletonNode* Create_Picnic_Puppy(int n);

// Hides the optional slots (accessories, hair, foam, sticker, nails, care marks) of one puppy.
void Hide_Slot(snug::SkeletonNode* puppy);

// One idle pick for `puppy`: a whole number from 1 to 6 chooses "Funny", "Idle", "Happy",
// "Eye_Moving" or a chain of three watching animations to the left or right, set on track 0 not
// looped. The entries go to `entries`; the puppy then waits for their summed end times (an action
// on the puppy, so stopping its actions ends the chain) and picks again. A pick that gets no track
// entry (a puppy without animations) sets nothing and schedules nothing.
void Charcter_Random_Animation(snug::SkeletonNode* puppy, Idle_Entries& entries);

// Clouds 1 to 3 ("PV_Cloud_%d.png") added to `parent` at z 0: each starts at (-100, y) and, after
// waiting 15 (i - 1) s, drifts right by 1200 in 50 s and comes back to (-100, y') for ever. y and
// y' are two whole numbers from 800 to 1100 drawn per cloud from the shared engine generator when
// they are built. Element 0 stays null.
std::array<snug::Sprite*, 4> Add_Drifting_Clouds(snug::Node* parent);
