// The waiting clock of the treatments: a watch that pops up over a dimmed screen while a dressing
// does its work. Scenes place the watch differently and close it to different scales; the build,
// the opening and the closing are here.
#pragma once

#include "engine/math.h"

namespace snug {
class Node;
class Sprite;
}  // namespace snug

struct Waiting_Clock {
    snug::Sprite* black = nullptr;   // the dimmer, shown at opacity 180 while the clock is open
    snug::Sprite* watch = nullptr;   // pops up from scale 0
    snug::Sprite* hand1 = nullptr;   // the long hand: one turn, with the ticking
    snug::Sprite* hand2 = nullptr;   // the short hand: 20 degrees
    snug::Sprite* middle = nullptr;  // the cap over both hands
};

// Builds the clock closed on `parent`: "Black_Screen.png" at the design centre, scale 2, opacity
// 0; "MDV_Watch.png" at `watchAt` with `watchAnchor`, scale 0; both hands and the cap on the
// watch's pivot.
Waiting_Clock Build_Waiting_Clock(snug::Node* parent, snug::Vec2 watchAt, snug::Vec2 watchAnchor);

// Dims the screen; the watch scales to 1 in 0.5 s (back-out) and bounces four times (0.5 s to
// 5.3 s); after 0.51 s the long hand turns once in 5 s while "ClockSound.mp3" loops (its id goes
// into `loopId`, and it stops when the turn ends) and the short hand turns by 20 degrees.
// Null nodes are skipped. `loopId` must outlive the clock's nodes (a member of their scene).
void Open_Waiting_Clock(const Waiting_Clock& clock, unsigned int& loopId);

// The watch shrinks to `endScale` in 0.5 s (back-in), hides when `hide` is set, and the dimmer
// goes back to opacity 0.
void Close_Waiting_Clock(const Waiting_Clock& clock, float endScale, bool hide);
