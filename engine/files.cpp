#include "engine/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <deque>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "engine/log.h"
#include "engine/trace.h"

namespace fs = std::filesystem;

namespace snug {

namespace {

struct FilesState {
    std::string assetRoot;
    std::vector<std::string> extraPaths;  // as given; relative ones sit under the asset root
    std::vector<std::string> searched;    // the folders searched, as full paths, asset root first
    std::string writable;
    bool writableIsOwnTemp = false;
    std::set<std::string, std::less<>> missing;
    WriteHook hook;
    unsigned tempCounter = 0;
};

FilesState& state() {
    static FilesState s;
    return s;
}

// Outlives resets on purpose: caches compare it, and a reset must never make an old value current.
uint64_t gGeneration = 1;
void changed() { ++gGeneration; }

bool isAbsolute(std::string_view p) { return !p.empty() && p.front() == '/'; }

std::string joinPath(const std::string& dir, std::string_view name) {
    if (dir.empty()) return std::string(name);
    if (dir.back() == '/') return dir + std::string(name);
    return dir + "/" + std::string(name);
}

bool isMarkedMissing(std::string_view asked, std::string_view resolved) {
    const auto& missing = state().missing;
    if (missing.empty()) return false;
    if (missing.count(asked)) return true;
    const size_t slash = resolved.rfind('/');
    return missing.count(slash == std::string_view::npos ? resolved : resolved.substr(slash + 1)) > 0;
}

// One stat call: lookups run for every image a scene makes, so no path object is built here.
bool statRegularFile(const std::string& path, FoundFile& found) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    found.bytes = static_cast<uint64_t>(st.st_size);
    found.modifiedNs = int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec;
    return true;
}

void rebuildSearchPaths() {
    auto& s = state();
    s.searched.clear();
    if (!s.assetRoot.empty()) s.searched.push_back(s.assetRoot);
    for (const auto& p : s.extraPaths) s.searched.push_back(isAbsolute(p) ? p : joinPath(s.assetRoot, p));
}

std::string strerr(int err) { return std::strerror(err); }

// The path as the trace shows it: relative to the writable folder when inside it.
std::string tracePathFor(const std::string& full) {
    const std::string& root = state().writable;
    if (!root.empty()) {
        std::string prefix = root.back() == '/' ? root : root + "/";
        if (full.rfind(prefix, 0) == 0) return full.substr(prefix.size());
    }
    return full;
}

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool syncFolder(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool runHook(const WriteHook& hook, WriteStage stage, const std::string& temp) { return !hook || hook(stage, temp); }

std::string tempPrefixFor(const fs::path& target) {
    std::string prefix = ".";
    prefix += target.filename().string();
    prefix += ".tmp.";
    return prefix;
}

// What one atomic write needs, fixed when it is asked for: it may run on the writer thread.
struct WriteJob {
    std::string target;  // full path
    unsigned tempNumber = 0;
    WriteHook hook;
};

WriteJob jobFor(std::string target) {
    // The hook is copied: it may replace itself, and a write on the writer thread keeps its own.
    return {std::move(target), ++state().tempCounter, state().hook};
}

// How a write went: `error` is "" when the target holds the new bytes; `note` is a weakness to log.
struct WriteOutcome {
    std::string error;
    std::string note;
};

// Write into a fresh temporary file beside the target and rename it over the target. Touches no
// module state, so it runs on either thread.
WriteOutcome replaceFile(const WriteJob& job, std::string_view bytes) {
    const std::string& target = job.target;
    const fs::path targetPath(target);
    const std::string dir = targetPath.parent_path().string();
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return {"cannot create folder '" + dir + "': " + ec.message(), {}};

    const std::string temp = joinPath(dir, tempPrefixFor(targetPath) + std::to_string(::getpid()) + "." +
                                               std::to_string(job.tempNumber));
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return {"cannot create temporary file: " + strerr(errno), {}};

    auto fail = [&](std::string why) {
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        return WriteOutcome{std::move(why), {}};
    };
    const size_t half = bytes.size() / 2;
    if (!writeAll(fd, bytes.data(), half)) return fail("write failed: " + strerr(errno));
    if (!runHook(job.hook, WriteStage::HalfWritten, temp)) return fail("write interrupted");
    if (!writeAll(fd, bytes.data() + half, bytes.size() - half)) return fail("write failed: " + strerr(errno));
    if (::fsync(fd) != 0) return fail("sync failed: " + strerr(errno));
    if (::close(fd) != 0) {
        fd = -1;
        return fail("close failed: " + strerr(errno));
    }
    fd = -1;
    if (!runHook(job.hook, WriteStage::Synced, temp)) return fail("write interrupted before rename");
    if (::rename(temp.c_str(), target.c_str()) != 0) return fail("rename failed: " + strerr(errno));
    runHook(job.hook, WriteStage::Renamed, temp);
    // The new contents are already in place; a failed folder sync only weakens durability.
    if (!syncFolder(dir)) return {{}, "files: could not sync folder '" + dir + "' after writing"};
    return {};
}

// What the game sees of a finished write, on the main thread: the log lines, the generation and
// the `file` event. Returns whether the file was written.
bool reportWrite(const std::string& target, const WriteOutcome& outcome) {
    if (!outcome.note.empty()) log("%s", outcome.note.c_str());
    if (!outcome.error.empty()) {
        log("files: writing '%s' failed, old file kept: %s", target.c_str(), outcome.error.c_str());
        return false;
    }
    changed();
    Trace::instance().record("file", {{"path", tracePathFor(target)}});
    return true;
}

// ---- The writer thread ----

struct PendingWrite {
    WriteJob job;
    WriteBytes make;                              // moved out by the writer
    WriteDone done;                               // main thread only, with `settled`
    bool settled = false;
    bool finished = false;                        // under the writer's lock, with `outcome`
    WriteOutcome outcome;
};

// One thread writes, in the order the writes were asked for; the main thread keeps the same list
// until each is settled.
class Writer {
public:
    ~Writer() {
        // The files of writes still queued at exit are written all the same: only their reports
        // are lost with the process.
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    void ask(std::shared_ptr<PendingWrite> write) {
        pending_.push_back(write);
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(write));
            if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
        }
        wake_.notify_one();
    }

    bool hasPending() const { return !pending_.empty(); }
    size_t pendingCount() const { return pending_.size(); }

    // Settle the writes up to and including the last one `wanted` picks; every one when it is empty.
    void settle(const std::function<bool(const PendingWrite&)>& wanted) {
        std::shared_ptr<PendingWrite> last;
        for (const auto& write : pending_)
            if (!wanted || wanted(*write)) last = write;
        // A `done` may settle writes itself (a lookup of its path): the loop goes by what is left.
        while (last && !last->settled && !pending_.empty()) {
            std::shared_ptr<PendingWrite> write = std::move(pending_.front());
            pending_.pop_front();
            write->settled = true;
            {
                std::unique_lock lock(mutex_);
                finished_.wait(lock, [&] { return write->finished; });
            }
            const bool written = reportWrite(write->job.target, write->outcome);
            if (write->done) write->done(written);
        }
    }

private:
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
            if (queue_.empty()) return;
            std::shared_ptr<PendingWrite> write = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            WriteBytes make = std::move(write->make);
            const std::optional<std::vector<uint8_t>> bytes = make ? make() : std::nullopt;
            WriteOutcome outcome =
                bytes ? replaceFile(write->job, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()))
                      : WriteOutcome{"its contents could not be made", {}};
            lock.lock();
            write->outcome = std::move(outcome);
            write->finished = true;
            finished_.notify_all();
        }
    }

    std::deque<std::shared_ptr<PendingWrite>> pending_;  // main thread: asked, not yet settled
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    std::deque<std::shared_ptr<PendingWrite>> queue_;  // under mutex_: not yet taken by the thread
    bool stop_ = false;
    std::thread thread_;
};

Writer& writer() {
    static Writer w;
    return w;
}

// A lookup of `path` must not see it before its pending writes land.
void settleBeforeLookup(const std::string& path) {
    if (writer().hasPending()) writer().settle([&](const PendingWrite& w) { return w.job.target == path; });
}

}  // namespace

// ---- Search paths ------------------------------------------------------------------------------

void setAssetRoot(std::string dir) {
    state().assetRoot = std::move(dir);
    rebuildSearchPaths();
    changed();
}

const std::string& assetRoot() { return state().assetRoot; }

void addSearchPath(std::string dir) {
    state().extraPaths.push_back(std::move(dir));
    rebuildSearchPaths();
    changed();
}

uint64_t filesGeneration() { return gGeneration; }

std::vector<std::string> searchPaths() { return state().searched; }

// ---- Lookup and reading ------------------------------------------------------------------------

std::optional<FoundFile> findFile(std::string_view name) {
    if (name.empty()) return std::nullopt;
    FoundFile found;
    if (isAbsolute(name)) {
        found.path = std::string(name);
        settleBeforeLookup(found.path);
        if (!statRegularFile(found.path, found) || isMarkedMissing(name, found.path)) return std::nullopt;
        return found;
    }
    for (const auto& dir : state().searched) {
        found.path = joinPath(dir, name);
        settleBeforeLookup(found.path);
        if (statRegularFile(found.path, found)) {
            if (isMarkedMissing(name, found.path)) return std::nullopt;
            return found;
        }
    }
    return std::nullopt;
}

std::string fullPathFor(std::string_view name) {
    auto found = findFile(name);
    return found ? std::move(found->path) : std::string();
}

std::future<std::vector<std::string>> listAssetsEndingWith(std::string_view suffix) {
    settlePendingWrites();  // a listing shows every file asked for
    return std::async(std::launch::async, [root = state().assetRoot, suffix = std::string(suffix)] {
        std::vector<std::string> names;
        DIR* dir = root.empty() ? nullptr : ::opendir(root.c_str());
        if (!dir) return names;
        while (const dirent* entry = ::readdir(dir)) {
            const std::string_view name(entry->d_name);
            if (name.size() < suffix.size() || name.substr(name.size() - suffix.size()) != suffix) continue;
            struct stat st;
            const bool regular = entry->d_type == DT_REG ||
                                 (entry->d_type == DT_UNKNOWN && ::stat(joinPath(root, name).c_str(), &st) == 0 &&
                                  S_ISREG(st.st_mode));
            if (regular) names.emplace_back(name);
        }
        ::closedir(dir);
        std::sort(names.begin(), names.end());
        return names;
    });
}

bool fileExists(std::string_view nameOrPath) { return !fullPathFor(nameOrPath).empty(); }

std::optional<std::vector<uint8_t>> readFileHead(std::string_view nameOrPath, size_t count) {
    std::string path = fullPathFor(nameOrPath);
    if (path.empty()) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log("files: cannot open '%s'", path.c_str());
        return std::nullopt;
    }
    std::vector<uint8_t> out;
    char buf[65536];
    while (out.size() < count && in) {
        size_t want = std::min(sizeof buf, count - out.size());
        in.read(buf, static_cast<std::streamsize>(want));
        out.insert(out.end(), buf, buf + in.gcount());
    }
    if (in.bad()) {
        log("files: read error in '%s'", path.c_str());
        return std::nullopt;
    }
    return out;
}

std::optional<std::vector<uint8_t>> readFileBytes(std::string_view nameOrPath) {
    return readFileHead(nameOrPath, SIZE_MAX);
}

std::optional<std::string> readFileText(std::string_view nameOrPath) {
    auto bytes = readFileBytes(nameOrPath);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

// ---- Writable folder ---------------------------------------------------------------------------

bool setWritablePath(std::string dir) {
    if (dir.empty()) {
        log("files: empty writable folder ignored");
        return false;
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir, ec)) {
        log("files: cannot use '%s' as the writable folder: %s", dir.c_str(),
            ec ? ec.message().c_str() : "not a folder");
        return false;
    }
    // Kept absolute so later writes do not depend on the working folder.
    std::string full = fs::absolute(dir, ec).lexically_normal().string();
    if (ec) full = dir;
    while (full.size() > 1 && full.back() == '/') full.pop_back();
    auto& s = state();
    s.writable = std::move(full);
    s.writableIsOwnTemp = false;
    return true;
}

std::string writablePath() {
    auto& s = state();
    if (s.writable.empty()) {
        std::error_code ec;
        std::string pattern = (fs::temp_directory_path(ec) / "snugglebrook-XXXXXX").string();
        if (ec) pattern = "/tmp/snugglebrook-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr) {
            s.writable = pattern;
            s.writableIsOwnTemp = true;
            log("files: no writable folder set; using '%s'", pattern.c_str());
        } else {
            log("files: no writable folder set and no temporary one could be made: %s", strerr(errno).c_str());
        }
    }
    return s.writable;
}

std::string writablePathFor(std::string_view name) {
    if (isAbsolute(name)) return std::string(name);
    return joinPath(writablePath(), name);
}

bool writeFileAtomic(std::string_view path, std::string_view bytes) {
    if (path.empty() || path.back() == '/') {
        log("files: atomic write needs a file name, got '%.*s'", static_cast<int>(path.size()), path.data());
        return false;
    }
    const std::string target = writablePathFor(path);
    if (!isAbsolute(target)) {
        log("files: no writable folder for '%s'", target.c_str());
        return false;
    }
    settleWritesTo(target);  // the older contents must not land over these
    return reportWrite(target, replaceFile(jobFor(target), bytes));
}

bool writeFileAtomic(std::string_view path, const std::vector<uint8_t>& bytes) {
    return writeFileAtomic(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void writeFileAtomicSoon(std::string_view path, WriteBytes make, WriteDone done) {
    auto fail = [&] {
        if (done) done(false);
    };
    if (path.empty() || path.back() == '/') {
        log("files: atomic write needs a file name, got '%.*s'", static_cast<int>(path.size()), path.data());
        return fail();
    }
    std::string target = writablePathFor(path);
    if (!isAbsolute(target)) {
        log("files: no writable folder for '%s'", target.c_str());
        return fail();
    }
    auto write = std::make_shared<PendingWrite>();
    write->job = jobFor(std::move(target));
    write->make = std::move(make);
    write->done = std::move(done);
    writer().ask(std::move(write));
    // Names resolved before may resolve differently once it lands: caches look again, and their
    // lookups wait for it.
    changed();
}

void settleWritesTo(std::string_view path) {
    if (!writer().hasPending()) return;
    const std::string target = writablePathFor(path);
    writer().settle([&](const PendingWrite& w) { return w.job.target == target; });
}

void settlePendingWrites() {
    if (writer().hasPending()) writer().settle({});
}

size_t pendingWriteCount() { return writer().pendingCount(); }

namespace {
// A temporary file is named PREFIX<pid>.<n> by the process writing it. Another live process on
// the same folder may be writing it right now; removing it would make that write fail.
bool writerIsGone(std::string_view afterPrefix) {
    long pid = 0;
    auto [end, ec] = std::from_chars(afterPrefix.data(), afterPrefix.data() + afterPrefix.size(), pid);
    if (ec != std::errc() || end == afterPrefix.data() || pid <= 0 || pid > INT32_MAX) return true;  // not our naming
    if (pid == ::getpid()) return true;  // this process's writes are settled before it looks
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}
}  // namespace

int removeStaleTempFiles(std::string_view path) {
    settlePendingWrites();  // the writer's own temporary files are not stale
    const fs::path target(writablePathFor(path));
    const std::string prefix = tempPrefixFor(target);
    std::error_code ec;
    int removed = 0;
    for (fs::directory_iterator it(target.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0 || !writerIsGone(std::string_view(name).substr(prefix.size()))) continue;
        if (fs::remove(it->path(), ec)) ++removed;
    }
    return removed;
}

// ---- Test seams --------------------------------------------------------------------------------

void setMissingFiles(std::vector<std::string> names) {
    state().missing = std::set<std::string, std::less<>>(names.begin(), names.end());
    changed();
}

void addMissingFile(std::string name) {
    state().missing.insert(std::move(name));
    changed();
}

void setWriteHook(WriteHook hook) { state().hook = std::move(hook); }

void resetFiles() {
    settlePendingWrites();
    auto& s = state();
    if (s.writableIsOwnTemp && !s.writable.empty()) {
        std::error_code ec;
        fs::remove_all(s.writable, ec);
    }
    s = FilesState{};
    changed();
}

}  // namespace snug
