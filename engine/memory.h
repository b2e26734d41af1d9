// The process's memory as the system counts it, kept close to what the game really holds.
//
// Decoded images and a software driver's texture storage are the big blocks: megabytes each, made
// and freed at every scene change, on several threads. Left to its defaults, the C library keeps
// such blocks in its heaps after they are freed (it raises its threshold for mapping blocks on their
// own after the first big free, and gives every thread an arena of its own), so the resident memory
// only ever grows. Tuning keeps it down; where the C library has no such controls it does nothing.
#pragma once

namespace snug::memory {

// Tune the allocator, once, before the first thread and the first image: blocks of a decoded row
// band and larger are mapped on their own, so freeing one returns its pages at once, and threads
// share a few arenas.
void tuneAllocator();
// The resident memory of the process in megabytes (0 when it cannot be read).
double residentMegabytes();

}  // namespace snug::memory
