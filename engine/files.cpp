#include "engine/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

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
uint64_t gSearchGeneration = 1;
void changed() {
    ++gGeneration;
    ++gSearchGeneration;
}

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

// Whether a relative name could resolve to this absolute path: it lies inside a searched folder.
// A searched folder given relative to the working folder cannot be told apart, so it counts as
// holding every path.
bool mayBeSearched(const std::string& path) {
    // Paths through "." or ".." are not compared letter by letter.
    auto unclear = [](const std::string& p) {
        for (size_t at = p.find("/."); at != std::string::npos; at = p.find("/.", at + 1)) {
            const size_t end = p.find('/', at + 1);
            const size_t length = (end == std::string::npos ? p.size() : end) - at - 1;
            if (length == 1 || (length == 2 && p[at + 2] == '.')) return true;
        }
        return false;
    };
    if (unclear(path)) return true;
    for (const std::string& dir : state().searched) {
        if (!isAbsolute(dir) || unclear(dir)) return true;
        const std::string prefix = dir.back() == '/' ? dir : dir + "/";
        if (path.compare(0, prefix.size(), prefix) == 0) return true;
    }
    return false;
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

bool runHook(WriteStage stage, const std::string& temp) {
    // Copy first: the hook may replace itself.
    WriteHook hook = state().hook;
    return !hook || hook(stage, temp);
}

std::string tempPrefixFor(const fs::path& target) {
    std::string prefix = ".";
    prefix += target.filename().string();
    prefix += ".tmp.";
    return prefix;
}

// Write into a fresh temporary file beside the target and rename it over the target.
// Returns "" on success, else what went wrong.
std::string replaceFile(const std::string& target, std::string_view bytes) {
    const fs::path targetPath(target);
    const std::string dir = targetPath.parent_path().string();
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return "cannot create folder '" + dir + "': " + ec.message();

    const std::string temp = joinPath(dir, tempPrefixFor(targetPath) + std::to_string(::getpid()) + "." +
                                               std::to_string(++state().tempCounter));
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return "cannot create temporary file: " + strerr(errno);

    auto fail = [&](std::string why) {
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        return why;
    };
    const size_t half = bytes.size() / 2;
    if (!writeAll(fd, bytes.data(), half)) return fail("write failed: " + strerr(errno));
    if (!runHook(WriteStage::HalfWritten, temp)) return fail("write interrupted");
    if (!writeAll(fd, bytes.data() + half, bytes.size() - half)) return fail("write failed: " + strerr(errno));
    if (::fsync(fd) != 0) return fail("sync failed: " + strerr(errno));
    if (::close(fd) != 0) {
        fd = -1;
        return fail("close failed: " + strerr(errno));
    }
    fd = -1;
    if (!runHook(WriteStage::Synced, temp)) return fail("write interrupted before rename");
    if (::rename(temp.c_str(), target.c_str()) != 0) return fail("rename failed: " + strerr(errno));
    runHook(WriteStage::Renamed, temp);
    // The new contents are already in place; a failed folder sync only weakens durability.
    if (!syncFolder(dir)) log("files: could not sync folder '%s' after writing", dir.c_str());
    return {};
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

uint64_t searchGeneration() { return gSearchGeneration; }

std::vector<std::string> searchPaths() { return state().searched; }

// ---- Lookup and reading ------------------------------------------------------------------------

std::optional<FoundFile> findFile(std::string_view name) {
    if (name.empty()) return std::nullopt;
    FoundFile found;
    if (isAbsolute(name)) {
        found.path = std::string(name);
        if (!statRegularFile(found.path, found) || isMarkedMissing(name, found.path)) return std::nullopt;
        return found;
    }
    for (const auto& dir : state().searched) {
        found.path = joinPath(dir, name);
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
    std::string error = replaceFile(target, bytes);
    if (!error.empty()) {
        log("files: writing '%s' failed, old file kept: %s", target.c_str(), error.c_str());
        return false;
    }
    ++gGeneration;
    if (mayBeSearched(target)) ++gSearchGeneration;
    Trace::instance().record("file", {{"path", tracePathFor(target)}});
    return true;
}

bool writeFileAtomic(std::string_view path, const std::vector<uint8_t>& bytes) {
    return writeFileAtomic(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

namespace {
// A temporary file is named PREFIX<pid>.<n> by the process writing it. Another live process on
// the same folder may be writing it right now; removing it would make that write fail.
bool writerIsGone(std::string_view afterPrefix) {
    long pid = 0;
    auto [end, ec] = std::from_chars(afterPrefix.data(), afterPrefix.data() + afterPrefix.size(), pid);
    if (ec != std::errc() || end == afterPrefix.data() || pid <= 0 || pid > INT32_MAX) return true;  // not our naming
    if (pid == ::getpid()) return true;  // this process writes one file at a time, never now
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}
}  // namespace

int removeStaleTempFiles(std::string_view path) {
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
    auto& s = state();
    if (s.writableIsOwnTemp && !s.writable.empty()) {
        std::error_code ec;
        fs::remove_all(s.writable, ec);
    }
    s = FilesState{};
    changed();
}

}  // namespace snug
