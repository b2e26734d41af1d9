// The waiting clock of the treatments: a watch that pops up over a dimmed screen while a dressing
// does its work. Each scene builds and closes its own watch (their places and closings differ);
// the opening, the same in every scene, is here.
#pragma once

namespace snug {
class Sprite;
}

struct Waiting_Clock {
    snug::Sprite* black = nullptr;  // the dimmer, shown at opacity 180 while the clock is open
    snug::Sprite* watch = nullptr;  // pops up from scale 0
    snug::Sprite* hand1 = nullptr;  // the long hand: one turn, with the ticking
    snug::Sprite* hand2 = nullptr;  // the short hand: 20 degrees
};

// Dims the screen; the watch scales to 1 in 0.5 s (back-out) and bounces four times (0.5 s to
// 5.3 s); after 0.51 s the long hand turns once in 5 s while "ClockSound.mp3" loops (its id goes
// into `loopId`, and it stops when the turn ends) and the short hand turns by 20 degrees.
// Null nodes are skipped. `loopId` must outlive the clock's nodes (a member of their scene).
void Open_Waiting_Clock(const Waiting_Clock& clock, unsigned int& loopId);
