// The process's memory as the system counts it, kept close to what the game really holds.
//
// Decoded images and a software driver's texture storage are the big blocks: megabytes each, made
// and freed at every scene change, on several threads. Left to its defaults, the C library keeps
// such blocks in its heaps after they are freed (it raises its threshold for mapping blocks on their
// own after the first big free, and gives every thread an arena of its own), so the resident memory
// only ever grows. Tuning keeps it down; where the C library has no such controls it does nothing.
//
// A software GL driver brings a compiler library of some 50 MB of code whose start-up code is
// spread over nearly all of it, so loading it makes almost every page of it resident, though drawing
// runs none of it and a new shader needs only a part. Those pages are the file's own, shared and
// never written: they can be let go at any time, and come back from the file (the system's cache)
// when run again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace snug::memory {

// Tune the allocator, once, before the first thread and the first image: blocks of a decoded row
// band and larger are mapped on their own, so freeing one returns its pages at once, and threads
// share a few arenas. The smaller blocks a frame frees stay in the heap for the next frame (up to a
// few megabytes), instead of going back to the system and being faulted in again.
void tuneAllocator();
// The block size from which the allocator maps each block on its own, so that freeing one returns
// its pages at once: a quarter of a megabyte, a 256-pixel square image or a few rows of a
// full-screen one. Smaller blocks are the game's nodes, strings and lists, which the heaps recycle.
inline constexpr size_t kOwnMappingBytes = 256 * 1024;
// The resident memory of the process in megabytes (0 when it cannot be read).
double residentMegabytes();

// The heap's pages for the driver's start, faulted in ahead. Creating a GL context and drawing its
// first frame allocate some ten megabytes in small blocks, and every fresh heap page costs a page
// fault when first written: thousands of them, on the thread that waits for the first frame. While
// that thread has other work (or waits for the driver to load), a thread of its own writes a block
// of the caller's heap page by page; freed back into the heap when the driver starts, the block
// hands its pages, already there, to the driver's allocations.
//
//     memory::startHeapWarmUp(16 << 20);  // on the thread that will create the context
//     ...                                 // the driver loads, the game is built
//     memory::useHeapWarmUp();            // just before the context is created
//     ...                                 // the context
//     memory::settleHeap();               // the heap trims its top as usual again
//
// Once per process: later contexts find a heap that has grown already. Where the C library's heap
// is not the one in use (the sanitizers bring their own), all three do nothing.
void startHeapWarmUp(size_t bytes);
// Stop the writer where it is (it never holds the caller up for more than a page) and free the
// block into the heap, which keeps it whole until settleHeap(). Does nothing without a warm-up.
void useHeapWarmUp();
// The heap gives back what is free at its top beyond the usual few megabytes again, from the next
// free on; a trim (releaseLargeCode's) gives back what the block left unused anywhere in the
// heap. Does nothing without a warm-up.
void settleHeap();
// Bytes of a started warm-up's block written so far (tests).
size_t heapWarmUpWritten();

// Libraries with at least this much code are the ones whose code pages are let go.
inline constexpr size_t kLargeCodeBytes = 8u << 20;

// A range of addresses [start, end).
struct AddressRange {
    uintptr_t start = 0;
    uintptr_t end = 0;
};
// The code mappings of files in a /proc/<pid>/maps text that are at least `minBytes` long: read and
// execute only, private, backed by a named file that still exists. Writable, anonymous, deleted and
// read-only mappings (whose pages may hold the loader's relocations) are never among them.
std::vector<AddressRange> largeCodeRanges(const std::string& mapsText, size_t minBytes);
// Let go of the resident pages of the ranges (each must be a code mapping as above): they stay
// valid and are read again from their file when next run. Returns the bytes of address space
// covered (0 where the system has no such call).
size_t releaseCodePages(const std::vector<AddressRange>& ranges);
// Both for this process: the code pages of its large libraries. Returns the bytes covered.
size_t releaseLargeCode(size_t minBytes = kLargeCodeBytes);
// The same on a thread of its own, so the caller (the main thread at a scene change) does not wait
// for the system to unmap some ten thousand pages; a call while one still runs does nothing.
void releaseLargeCodeSoon();
// Wait for a release started by releaseLargeCodeSoon to finish (tests, shutdown).
void waitForRelease();

}  // namespace snug::memory
