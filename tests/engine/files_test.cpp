/*
 * Tests name lookup, reading, the writable folder and atomic writes against real files in
 * temporary folders. The search paths, the missing set, the writable folder and the write hook are
 * process-wide, so each test sets up what it needs after the fixture's reset. Writes are judged by
 * the target's contents, by a folder listing that would reveal a leftover temporary file, and by
 * the trace, where a success is a "file" event and a failure a "log" event. Writes can also be
 * queued for a writer thread. Their outcome is reported only when they are settled, which a
 * lookup, settlePendingWrites or resetFiles brings about.
 */
#include "engine/files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <future>
#include <thread>

#include "engine/log.h"
#include "engine/testing/temp_dir.h"
#include "engine/trace.h"
#include "tests/engine/files_fixture.h"

namespace snug {
namespace {

using snug::testing::TempDir;

class FilesTest : public filestest::QuietFilesTest {
protected:
    // Names in the folder other than the ones a test put there (leftover temporary files).
    static std::vector<std::string> listing(const std::string& dir) {
        // Lists every entry of the folder itself, hidden names and subfolders included. The order
        // in which a directory is iterated is unspecified, so the names are sorted to allow
        // comparison with a fixed list.
        std::vector<std::string> names;
        for (auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(FilesTest, NamesResolveThroughSearchPathsInOrder) {
    TempDir root, other;
    root.write("a.png", "root a");
    root.write("b.png", "root b");
    root.write("extra/a.png", "extra a");
    root.write("extra/c.png", "extra c");
    other.write("c.png", "other c");
    other.write("d.png", "other d");
    other.write("sub/e.png", "other e");

    // The root is set before the relative path below is added, since that path is resolved against
    // it.
    setAssetRoot(root.path());
    addSearchPath("extra");       // relative: under the asset root
    addSearchPath(other.path());  // absolute: as it is
    EXPECT_EQ(searchPaths(), (std::vector<std::string>{root.path(), root.path() + "/extra", other.path()}));

    struct Case { const char* name; std::string expected; };
    const Case cases[] = {
        {"a.png", root.file("a.png")},           // the root wins over later paths
        {"b.png", root.file("b.png")},
        {"c.png", root.file("extra/c.png")},     // earlier appended path wins over a later one
        {"d.png", other.file("d.png")},
        {"sub/e.png", other.file("sub/e.png")},  // names may carry folders
        {"e.png", ""},
        {"extra", ""},                           // folders are not files
        {"", ""},
    };
    // The two lookups must agree: a file exists exactly when its full path is not empty.
    for (const auto& c : cases) {
        EXPECT_EQ(fullPathFor(c.name), c.expected) << c.name;
        EXPECT_EQ(fileExists(c.name), !c.expected.empty()) << c.name;
    }

    // Adding appends: a path added now never shadows what an earlier one holds.
    TempDir late;
    late.write("a.png", "late a");
    late.write("f.png", "late f");
    addSearchPath(late.path());
    EXPECT_EQ(fullPathFor("a.png"), root.file("a.png"));
    EXPECT_EQ(fullPathFor("f.png"), late.file("f.png"));
}

// Found files carry their length, and the root's files of one kind are listed, sorted, without
// folders or files of other names.
TEST_F(FilesTest, FoundFilesCarryTheirLengthAndTheRootListsItsFilesOfOneKind) {
    TempDir root;
    // Apart from the two plain matches, each name probes one way to be wrong. In c.plist.png the
    // ending is not at the end, sub.plist is a folder, and sub/e.plist is not directly in the
    // root.
    root.write("b.plist", "12345");
    root.write("a (1).plist", "x");
    root.write("c.plist.png", "x");
    root.write("sub.plist/d.plist", "x");
    root.write("sub/e.plist", "x");
    EXPECT_TRUE(listAssetsEndingWith(".plist").get().empty());  // no asset root yet
    setAssetRoot(root.path());
    // The file b.plist was written first, so the result shows sorting and not the order of
    // creation.
    EXPECT_EQ(listAssetsEndingWith(".plist").get(), (std::vector<std::string>{"a (1).plist", "b.plist"}));

    auto found = findFile("b.plist");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->path, root.file("b.plist"));
    EXPECT_EQ(found->bytes, 5u);
    EXPECT_GT(found->modifiedNs, 0);
    EXPECT_FALSE(findFile("sub.plist"));
    // The missing set also hides a file that was found a moment ago, so an earlier hit must not be
    // remembered past this call.
    addMissingFile("b.plist");
    EXPECT_FALSE(findFile("b.plist"));
}

TEST_F(FilesTest, LookupIsExactAndTakesSpacesAndParentheses) {
    TempDir root;
    root.write("BT_Play.png", "x");
    root.write("Page (1) copy.png", "y");
    root.write("it's;$(x).png", "z");
    setAssetRoot(root.path());

    struct Case { std::string name; std::string expected; };
    // A different letter case or a trailing space is a different name. Quotes, semicolons, dollar
    // signs and parentheses are ordinary characters, although a shell would act on them.
    const Case cases[] = {
        {"BT_Play.png", root.file("BT_Play.png")},
        {"bt_play.png", ""},
        {"BT_Play.PNG", ""},
        {"BT_Play.png ", ""},
        {"Page (1) copy.png", root.file("Page (1) copy.png")},
        {"it's;$(x).png", root.file("it's;$(x).png")},
        {root.file("BT_Play.png"), root.file("BT_Play.png")},  // absolute: used as it is
        {root.file("Nope.png"), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(fullPathFor(c.name), c.expected) << c.name;
    // The fallback "?" is the content of no file here, so a failed read cannot be mistaken for a
    // good one.
    EXPECT_EQ(readFileText("Page (1) copy.png").value_or("?"), "y");
}

TEST_F(FilesTest, MissingSetHidesFilesByNameAndByFileName) {
    TempDir root;
    root.write("a.png", "a");
    root.write("b.png", "b");
    root.write("sub/c.png", "c");
    setAssetRoot(root.path());
    // The bare name c.png also hides sub/c.png, because the last part of a path is compared as
    // well. In the same way a.png is hidden when asked for by its absolute path.
    setMissingFiles({"a.png", "c.png"});

    EXPECT_FALSE(fileExists("a.png"));
    EXPECT_FALSE(fileExists(root.file("a.png")));
    EXPECT_FALSE(fileExists("sub/c.png"));
    EXPECT_FALSE(readFileBytes("a.png").has_value());
    EXPECT_TRUE(fileExists("b.png"));
    addMissingFile("b.png");
    EXPECT_FALSE(fileExists("b.png"));
    // The reset clears the asset root along with the missing set, so the root has to be set again
    // before the file can be found.
    resetFiles();
    setAssetRoot(root.path());
    EXPECT_TRUE(fileExists("a.png"));
}

TEST_F(FilesTest, ReadsReturnBytesUnchanged) {
    TempDir root;
    // The length is given explicitly because the string contains zero bytes. Without it the text
    // would end after the first 8 of its 11 bytes.
    const std::string bytes("\x89PNG\r\n\x1a\n\0\0\xff", 11);
    root.write("bin.dat", bytes);
    root.write("empty.txt", "");
    setAssetRoot(root.path());

    auto read = readFileBytes("bin.dat");
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(std::string(read->begin(), read->end()), bytes);
    // An empty file gives an empty string and a missing one gives no value, so callers can tell
    // the two apart.
    EXPECT_EQ(readFileText("empty.txt").value_or("?"), "");
    EXPECT_FALSE(readFileText("none.txt").has_value());
    auto head = readFileHead("bin.dat", 4);
    ASSERT_TRUE(head.has_value());
    EXPECT_EQ(std::string(head->begin(), head->end()), "\x89PNG");
    // Asking for more than the file holds is no error. The result is simply the whole file.
    EXPECT_EQ(readFileHead("bin.dat", 100)->size(), 11u);
}

TEST_F(FilesTest, WritableFolderIsCreatedWhenMissing) {
    TempDir base;
    const std::string dir = base.file("deep/data dir (1)");
    ASSERT_TRUE(setWritablePath(dir));
    EXPECT_TRUE(std::filesystem::is_directory(dir));
    EXPECT_EQ(writablePath(), dir);
    EXPECT_EQ(writablePathFor("store.kv"), dir + "/store.kv");

    // A relative folder is taken from the working folder at the time it is set.
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(base.path());
    // The result is stored and checked only after the working folder is restored. A failing ASSERT
    // leaves the test at once and would strand the whole process in a folder that is about to be
    // deleted.
    const bool relativeOk = setWritablePath("rel/data");
    std::filesystem::current_path(cwd);
    ASSERT_TRUE(relativeOk);
    EXPECT_EQ(writablePath(), base.file("rel/data"));
    // The working folder has changed back by now, so this write shows that the path was made
    // absolute when it was set.
    EXPECT_TRUE(writeFileAtomic("x.txt", "x"));
    EXPECT_EQ(base.read("rel/data/x.txt"), "x");
    // The trailing slash is dropped, so joining a name to the folder does not produce a double
    // one.
    ASSERT_TRUE(setWritablePath(dir + "/"));
    EXPECT_EQ(writablePath(), dir);

    // A folder that cannot exist (a file sits in its way) is refused and the old one stays.
    base.write("blocker", "x");
    EXPECT_FALSE(setWritablePath(base.file("blocker/data")));
    EXPECT_EQ(writablePath(), dir);
    EXPECT_GE(Trace::instance().count("log"), 1u);
}

TEST_F(FilesTest, UnsetWritableFolderBecomesATemporaryOneRemovedAtReset) {
    // Asking for the path is what creates the folder when none was set.
    const std::string dir = writablePath();
    ASSERT_FALSE(dir.empty());
    EXPECT_TRUE(std::filesystem::is_directory(dir));
    EXPECT_TRUE(writeFileAtomic("x.txt", "x"));
    // The folder goes even though it still holds x.txt.
    resetFiles();
    EXPECT_FALSE(std::filesystem::exists(dir));
}

TEST_F(FilesTest, AtomicWriteReplacesTheFileAndTracesItRelativeToTheWritableFolder) {
    TempDir dir;
    ASSERT_TRUE(setWritablePath(dir.path()));
    dir.write("store.kv", "old");

    EXPECT_TRUE(writeFileAtomic("store.kv", "new contents"));
    // The thumbs folder does not exist yet, so the write has to create it.
    EXPECT_TRUE(writeFileAtomic("thumbs/Page (3).png", std::vector<uint8_t>{0, 1, 2}));
    EXPECT_TRUE(writeFileAtomic(dir.file("abs.txt"), ""));

    EXPECT_EQ(dir.read("store.kv"), "new contents");
    EXPECT_EQ(dir.read("thumbs/Page (3).png"), std::string("\0\1\2", 3));
    EXPECT_TRUE(dir.has("abs.txt"));
    std::vector<std::string> traced;
    for (auto& e : Trace::instance().ofKind("file")) traced.push_back(e.text("path"));
    // The last write was given as an absolute path, yet it is traced by its name below the
    // writable folder like the other two.
    EXPECT_EQ(traced, (std::vector<std::string>{"store.kv", "thumbs/Page (3).png", "abs.txt"}));
    EXPECT_EQ(listing(dir.path()), (std::vector<std::string>{"abs.txt", "store.kv", "thumbs"}));
}

TEST_F(FilesTest, FailedAtomicWriteKeepsTheOldFileAndLeavesNoTemporaryFile) {
    TempDir dir;
    ASSERT_TRUE(setWritablePath(dir.path()));
    dir.write("store.kv", "old");
    for (WriteStage failAt : {WriteStage::HalfWritten, WriteStage::Synced}) {
        // Returning false from the hook makes the write fail at that stage. At HalfWritten the
        // temporary file is incomplete. At Synced its contents are complete but have not yet taken
        // the place of the target, so both cases must leave the old file.
        setWriteHook([failAt](WriteStage stage, const std::string&) { return stage != failAt; });
        // Emptied on each pass, so that the single log event counted below belongs to this
        // failure.
        Trace::instance().reset();
        EXPECT_FALSE(writeFileAtomic("store.kv", "new contents"));
        EXPECT_EQ(dir.read("store.kv"), "old");
        EXPECT_EQ(listing(dir.path()), (std::vector<std::string>{"store.kv"}));
        EXPECT_EQ(Trace::instance().count("file"), 0u);
        EXPECT_EQ(Trace::instance().count("log"), 1u);
    }
}

TEST_F(FilesTest, RealWriteErrorsKeepTheOldFile) {
    TempDir dir;
    ASSERT_TRUE(setWritablePath(dir.path()));
    dir.write("store.kv", "old");

    // The file size limit applies even to root, so this is a genuine failed write (EFBIG).
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Exceeding the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write call returns an error that the code under test can handle.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again without special rights. The text written below is 25 bytes long, well past 8.
    small.rlim_cur = 8;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool ok = writeFileAtomic("store.kv", "far more than eight bytes");
    // The limit holds for the whole process, so it is lifted before any check can fail and write
    // output of its own.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(ok);
    EXPECT_EQ(dir.read("store.kv"), "old");
    EXPECT_EQ(listing(dir.path()), (std::vector<std::string>{"store.kv"}));

    // A folder standing where the file should go.
    std::filesystem::create_directories(dir.file("taken/inner"));
    EXPECT_FALSE(writeFileAtomic("taken", "x"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("taken")));
    // A file standing where a folder should go.
    EXPECT_FALSE(writeFileAtomic("store.kv/child", "x"));
    EXPECT_EQ(dir.read("store.kv"), "old");
    EXPECT_FALSE(writeFileAtomic("", "x"));
}

// A write held by the write hook on the writer thread with its temporary file half written, until
// a thread of its own lets it go a little later: whatever the main thread does meanwhile meets a
// write still under way.
class HeldWrite {
public:
    HeldWrite() {
        // The future is shared so that the hook can be copied. Once the gate is open it stays
        // open, so a second write under the same hook, such as a direct one from the main thread,
        // passes through without waiting.
        setWriteHook([gate = gate_.get_future().share()](WriteStage stage, const std::string&) {
            if (stage == WriteStage::HalfWritten) gate.wait();
            return true;
        });
    }
    ~HeldWrite() {
        // The opener thread uses gate_, so it must have finished before the members are destroyed.
        // Joining also guarantees that the gate has been opened and the writer is not left
        // waiting.
        if (opener_.joinable()) opener_.join();
        setWriteHook(nullptr);
    }
    // Asks for the write of `bytes` to `path`; the hook in force now is the one it runs.
    void ask(const std::string& path, std::string bytes, WriteDone done = {}) {
        writeFileAtomicSoon(
            path, [bytes = std::move(bytes)] { return std::optional(std::vector<uint8_t>(bytes.begin(), bytes.end())); },
            std::move(done));
        // Started after the write is queued. The 30 milliseconds give the caller time to reach its
        // lookup while the file is still half written.
        opener_ = std::thread([this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            gate_.set_value();
        });
    }

private:
    std::promise<void> gate_;
    std::thread opener_;
};

TEST_F(FilesTest, WhatAPendingWriteChangesIsSeenByEveryLookupOfItsPath) {
    TempDir dir;
    ASSERT_TRUE(setWritablePath(dir.path()));
    setAssetRoot(dir.path());
    dir.write("thumb.png", "old");
    struct Row {
        const char* what;
        const char* path;
        std::function<std::string()> look;  // what the lookup sees
        std::string expected;
    };
    // The rows share one folder and build on each other. The listing expects fresh.png from the
    // second row, so the order matters. The expected 9 is the length of "new bytes".
    const std::vector<Row> rows = {
        {"read", "thumb.png", [] { return readFileText("thumb.png").value_or("none"); }, "new bytes"},
        {"found new file", "fresh.png",
         [] {
             auto found = findFile("fresh.png");
             return found ? std::to_string(found->bytes) : "none";
         },
         "9"},
        {"written again", "thumb.png",
         [&] {
             // The queued write has to finish before this direct one. If it came later, it would
             // replace "second" with the older request.
             writeFileAtomic("thumb.png", "second");
             return dir.read("thumb.png");
         },
         "second"},
        {"listed", "listed.png",
         [] {
             std::string names;
             for (const auto& name : listAssetsEndingWith(".png").get()) names += name + " ";
             return names;
         },
         "fresh.png listed.png thumb.png "},
        // The writer's own temporary file is no leftover: removing it would lose the write.
        {"stale files removed", "thumb.png",
         [&] {
             const int removed = removeStaleTempFiles("thumb.png");
             return std::to_string(removed) + " " + dir.read("thumb.png");
         },
         "0 new bytes"},
    };
    for (const Row& row : rows) {
        Trace::instance().reset();
        {
            HeldWrite held;
            held.ask(row.path, "new bytes");
            // Runs while the write is still held, so a lookup that ignored the queue would see the
            // old file or none at all.
            EXPECT_EQ(row.look(), row.expected) << row.what;
        }
        EXPECT_EQ(pendingWriteCount(), 0u) << row.what;
        std::vector<std::string> traced;
        for (auto& e : Trace::instance().ofKind("file")) traced.push_back(e.text("path"));
        // The row that writes again traces two events for the same path, so the first one is
        // taken.
        EXPECT_EQ(traced.front(), row.path) << row.what << ": reported as the lookup settled it";
        // Temporary files have names that begin with a dot, so a leftover would show up here.
        for (const std::string& name : listing(dir.path())) EXPECT_NE(name.front(), '.') << row.what << ": " << name;
    }
}

TEST_F(FilesTest, APendingWriteIsReportedOnlyWhenSettledAndAFailedOneNeverAsWritten) {
    TempDir dir;
    ASSERT_TRUE(setWritablePath(dir.path()));
    dir.write("thumb.png", "old");
    dir.write("blocker", "a file where a folder should be");
    auto bytes = [](std::string text) -> WriteBytes {
        return [text] { return std::optional(std::vector<uint8_t>(text.begin(), text.end())); };
    };
    std::vector<std::string> outcomes;
    auto note = [&](std::string what) { return [&outcomes, what](bool written) { outcomes.push_back(what + (written ? " written" : " failed")); }; };

    writeFileAtomicSoon("thumb.png", bytes("new"), note("thumb"));
    writeFileAtomicSoon("blocker/thumb.png", bytes("x"), note("unwritable"));
    // A queued write keeps the hook that was in force when it was asked for. This one therefore
    // applies to the next request alone, even if the writer only gets to it after the hook has
    // been cleared.
    setWriteHook([](WriteStage stage, const std::string&) { return stage != WriteStage::Synced; });
    writeFileAtomicSoon("thumb.png", bytes("newer"), note("interrupted"));
    setWriteHook(nullptr);
    // The bytes are produced by a callback, which may return nothing. The write then fails and the
    // target is left alone.
    writeFileAtomicSoon("thumb.png", [] { return std::optional<std::vector<uint8_t>>(); }, note("unmade"));
    // An empty path is refused on the spot: its callback has run before the call returns and it is
    // never queued. That leaves 4 of the 5 requests pending.
    writeFileAtomicSoon("", bytes("x"), note("nameless"));
    // However far the writer got, nothing is reported before the write is settled.
    EXPECT_EQ(outcomes, std::vector<std::string>{"nameless failed"});
    EXPECT_EQ(Trace::instance().count("file"), 0u);
    EXPECT_EQ(pendingWriteCount(), 4u);

    // Discards anything traced so far, so the list of kinds below covers only the four writes
    // about to be settled.
    Trace::instance().reset();
    settlePendingWrites();
    // Outcomes arrive in the order of the requests, with failures and successes mixed.
    EXPECT_EQ(outcomes, (std::vector<std::string>{"nameless failed", "thumb written", "unwritable failed",
                                                  "interrupted failed", "unmade failed"}));
    EXPECT_EQ(dir.read("thumb.png"), "new") << "the interrupted write kept the file before it";
    EXPECT_EQ(listing(dir.path()), (std::vector<std::string>{"blocker", "thumb.png"}));
    auto events = Trace::instance().events();
    std::vector<std::string> kinds;
    for (const auto& e : events) kinds.push_back(e.ev == "file" ? "file " + e.text("path") : e.ev);
    // Each settled write leaves one event: a file event for the one that succeeded and a log event
    // for each of the three that failed.
    EXPECT_EQ(kinds, (std::vector<std::string>{"file thumb.png", "log", "log", "log"}));
}

TEST_F(FilesTest, AResetWaitsForPendingWritesAndReportsThem) {
    TempDir dir;
    ASSERT_TRUE(setWritablePath(dir.path()));
    bool written = false;
    {
        HeldWrite held;
        held.ask("thumb.png", "new bytes", [&](bool ok) { written = ok; });
        // Called while the temporary file is half written. The reset has to wait for the gate to
        // open, since dropping the queue here would lose the write and its callback.
        resetFiles();
    }
    EXPECT_TRUE(written);
    EXPECT_EQ(dir.read("thumb.png"), "new bytes");
    // The event is still there, so resetting the files does not empty the trace.
    EXPECT_EQ(Trace::instance().count("file"), 1u);
    EXPECT_EQ(pendingWriteCount(), 0u);
}

// The id of a process that has ended (until the system hands it out again).
pid_t goneProcess() {
    pid_t child = ::fork();
    // The child leaves through _exit, so it runs none of the exit handlers and flushes none of the
    // buffers it inherited from the test program. The parent then waits for it, because an ended
    // child keeps its process id until it has been collected.
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

TEST_F(FilesTest, StaleTemporaryFilesOfOneTargetAreRemovedButNotThoseOfALiveWriter) {
    TempDir dir;
    ASSERT_TRUE(setWritablePath(dir.path()));
    const std::string gone = std::to_string(goneProcess());
    const std::string live = std::to_string(::getppid());  // another process, running now
    const std::string self = std::to_string(::getpid());
    // Temporary names are built from a dot, the target, ".tmp.", the writer's process id and a
    // number. The id tells whether the writer may still be at work.
    dir.write(".store.kv.tmp." + gone + ".1", "half");
    // This process is running too, but it has no write under way here, so a file with its id is
    // also a leftover.
    dir.write(".store.kv.tmp." + self + ".9", "half");
    dir.write(".store.kv.tmp.x", "half");  // not a writer's name: left by something else, stale
    dir.write(".store.kv.tmp." + live + ".3", "being written");
    // Belongs to another target and must stay, whatever the state of its writer.
    dir.write(".other.tmp.1.1", "keep");
    dir.write("store.kv", "keep");
    // The three are those of the ended process, of this process and of the name without a process
    // id.
    EXPECT_EQ(removeStaleTempFiles("store.kv"), 3);
    EXPECT_EQ(listing(dir.path()),
              (std::vector<std::string>{".other.tmp.1.1", ".store.kv.tmp." + live + ".3", "store.kv"}));
}

}  // namespace
}  // namespace snug
