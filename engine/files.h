// Files: where assets are found, reading them, and the writable folder with atomic writes.
//
// Asset names resolve through an ordered list of search paths that starts at the asset root; a
// relative name gives the first existing full path. Lookups are exact and case-sensitive; spaces and
// parentheses in names are ordinary characters (nothing here goes through a shell). Missing files
// are not logged here: the module that wanted the asset reports it with its own name.
// Main thread only (the writer thread below is the module's own).
#pragma once

#include <cstdint>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace snug {

// ---- Search paths ------------------------------------------------------------------------------

// Set the asset root, the first search path (default: none, names then resolve only as absolute).
void setAssetRoot(std::string dir);
// The asset root as set ("" when none).
const std::string& assetRoot();
// Append a search path; a relative one is taken under the asset root.
void addSearchPath(std::string dir);
// The folders searched, in order, as full paths (the asset root first).
std::vector<std::string> searchPaths();
// Rises whenever a name may resolve differently: search paths, the missing set, a reset, or a
// file written. Caches of resolved names compare it instead of asking the file system each time.
uint64_t filesGeneration();

// ---- Lookup and reading ------------------------------------------------------------------------

// The full path of the first search-path entry holding `name` as a regular file, or "".
// An absolute path is used as it is ("" when it does not exist). "" for an empty name.
std::string fullPathFor(std::string_view name);
// What the lookup found: the full path, with the file's byte count and last change (nanoseconds
// since the epoch), which cost nothing more than finding it.
struct FoundFile {
    std::string path;
    uint64_t bytes = 0;
    int64_t modifiedNs = 0;
};
// The same lookup as fullPathFor, with those facts; nothing when the name does not resolve.
std::optional<FoundFile> findFile(std::string_view name);
// The names of the regular files directly in the asset root that end with `suffix` (".plist"),
// sorted; none without an asset root. Listed on a thread of its own: the asset root holds well over
// a thousand files, and listing them takes about a millisecond. The missing set is not applied: a
// name from the list is looked up as any other.
std::future<std::vector<std::string>> listAssetsEndingWith(std::string_view suffix);
// Whether a name or path resolves to an existing file.
bool fileExists(std::string_view nameOrPath);
// The whole file behind a name or path, or nothing (missing, or a read error, which is logged).
std::optional<std::vector<uint8_t>> readFileBytes(std::string_view nameOrPath);
// The same as text (bytes unchanged).
std::optional<std::string> readFileText(std::string_view nameOrPath);
// The first `count` bytes (fewer when the file is shorter), or nothing when it cannot be read.
std::optional<std::vector<uint8_t>> readFileHead(std::string_view nameOrPath, size_t count);

// ---- Writable folder ---------------------------------------------------------------------------

// Use `dir` as the writable folder, creating it (and its parents) when missing; a relative one is
// made absolute at once. False and a log line when it cannot be created; the previous folder then
// stays in use.
bool setWritablePath(std::string dir);
// The writable folder. When none was set, a fresh temporary folder is made on first use (logged).
std::string writablePath();
// `name` inside the writable folder (an absolute name is returned as it is).
std::string writablePathFor(std::string_view name);

// Write `bytes` to `path` (relative to the writable folder, or absolute) so that the file holds
// either its old or its new complete contents at every moment, even across a crash: a temporary
// file in the same folder is written, synced, renamed over the target, and the folder is synced.
// Missing parent folders are created. On success one `file` trace event names the path (relative
// to the writable folder when inside it). On failure the old file is untouched, the temporary file
// is removed, a line is logged and the result is false.
bool writeFileAtomic(std::string_view path, std::string_view bytes);
// The same for binary data.
bool writeFileAtomic(std::string_view path, const std::vector<uint8_t>& bytes);
// ---- Writes finished off the main thread -------------------------------------------------------
//
// A write whose bytes take long to make (a picture to encode) goes to the writer thread: `make`
// runs there, then the same atomic write as writeFileAtomic. What the game sees of it happens when
// the write is settled, on the main thread: the `file` trace event, or the failure's log line, and
// then `done` with whether it was written. The frame loop settles a write as the next frame starts,
// before its clock moves on (waiting for the writer there if it must): the trace is the same
// however quick the disk is, and the event keeps the frame and time of the one that asked for it.
// A lookup, read, listing or plain write of a path with a pending write settles it first (with
// every write asked before it), so nothing ever sees the file half-changed or an earlier version
// of it; writes asked for one path land in the order they were asked.

// Called on the main thread with the outcome of a write once it is settled.
using WriteDone = std::function<void(bool written)>;
// Makes a write's bytes on the writer thread; nothing when they cannot be made (the write then
// fails and the old file stays). It must not touch the game's state or log.
using WriteBytes = std::function<std::optional<std::vector<uint8_t>>()>;
// Write the bytes `make` returns to `path` (as writeFileAtomic), making them on the writer thread.
// A path that cannot be a file in a writable folder is logged and `done(false)` runs at once.
void writeFileAtomicSoon(std::string_view path, WriteBytes make, WriteDone done = {});
// Settle the pending writes to `path` (a full path or a name in the writable folder) and every
// write asked before them, waiting for the writer as needed.
void settleWritesTo(std::string_view path);
// Settle every pending write (the frame loop as a frame starts, an engine reset, the end of a run).
void settlePendingWrites();
// How many writes are asked for and not yet settled.
size_t pendingWriteCount();

// Remove temporary files an interrupted atomic write of `path` left behind; returns how many.
// A temporary file of another process that is still running is kept: it may be writing it now.
int removeStaleTempFiles(std::string_view path);

// ---- Test seams --------------------------------------------------------------------------------

// Names reported as not existing, as if deleted (matched against the name asked for and against
// the last component of the resolved path).
void setMissingFiles(std::vector<std::string> names);
// Add one name to the missing set.
void addMissingFile(std::string name);

// Moments inside an atomic write where a test may interrupt it.
enum class WriteStage {
    HalfWritten,   // the temporary file holds the first half of the bytes
    Synced,        // the temporary file is complete and synced, not yet renamed
    Renamed,       // the target holds the new contents, the folder is not yet synced
};
// Called at each stage with the temporary file's path; returning false makes the write fail there
// (before the rename) as an I/O error would. nullptr removes the hook. A write off the main thread
// calls, on the writer thread, the hook set when it was asked for.
using WriteHook = std::function<bool(WriteStage stage, const std::string& tempPath)>;
void setWriteHook(WriteHook hook);

// Back to the launch state: every pending write settled, no asset root, no search paths, no
// writable folder (a temporary one the module made is deleted), no missing set, no hook.
void resetFiles();

}  // namespace snug
