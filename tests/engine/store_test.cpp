/*
 * Tests the shared key/value store end to end: typed sets change memory, a flush writes them as
 * tab-separated lines to store.kv, and a reload parses that text back. The tests compare three
 * things: the values the store returns, the bytes and file names on disk, and the events left in
 * the shared trace. Store, file settings and trace are process-wide, so the fixture resets them
 * before a test, and some tests clear the trace again to count only their own events. Other tests
 * plant damaged files, make writes fail and kill a process mid-flush to check that saved data
 * survives.
 */
#include "engine/store.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <csignal>
#include <filesystem>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/testing/temp_store.h"
#include "engine/trace.h"

namespace snug {
namespace {

using snug::testing::TempDir;
using snug::testing::TempStore;

// Puts the process-wide store, file settings and trace into a known state, because a value or
// event left by one test would otherwise reach the next one in the same process.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetFiles();
        resetStore();
        Trace::instance().reset();
        // The empty sink keeps expected complaints out of the output. Log lines still enter the
        // trace, which is where the tests count them.
        setLogSink([](std::string_view) {});
    }
    void TearDown() override {
        resetStore();
        resetFiles();
        setLogSink(nullptr);
    }
    static Store& store() { return Store::shared(); }

    // Directory iteration has no defined order, so the names are sorted before a test compares
    // them with a fixed list. Subfolders are listed but not entered.
    static std::vector<std::string> listing(const std::string& dir) {
        std::vector<std::string> names;
        for (auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Keys and values that collide with the file form: its separators, its escape character, text that
// looks like an escape, and bytes beyond ASCII.
const StoreContents kHostile = {
    {"", std::string("empty key")},
    {"UNLOCK_PUPPY1", true},
    {"off", false},
    {"tab\tkey", std::string("tab\tvalue")},
    {"new\nline", std::string("line one\nline two\n")},
    {"cr\r", std::string("\r\n")},
    {"back\\slash", std::string("C:\\path\\")},
    {"looks\\tescaped", std::string("\\t\\n\\\\")},
    {"trailing\\", std::string("\\")},
    {"empty value", std::string()},
    {"ünïcødé 🐶", std::string("café ☕ 子犬")},
    {"nul", std::string("a\0b", 3)},
    {"\t\n\\", std::string("\t\n\\")},
    {"int max", INT_MAX},
    {"int min", INT_MIN},
    {"zero", 0},
    {"tenth", 0.1f},
    {"third", -1.0f / 3.0f},
    {"big", FLT_MAX},
    {"tiny", FLT_MIN},
    {"denormal", FLT_TRUE_MIN},
    {"negative zero", -0.0f},
    {"infinite", INFINITY},
};

TEST_F(StoreTest, EveryTypeWithHostileKeysAndValuesSurvivesAFlushAndReload) {
    TempStore temp;
    for (const auto& [key, value] : kHostile) {
        // Picks the typed setter from the type the variant holds. The key is captured as a copy
        // under a new name because a structured binding cannot be captured directly before C++20.
        std::visit(
            [&, k = key](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // The match has to be exact: bool converts silently to int and float, so a looser
                // test would also store true as the number 1.
                if constexpr (std::is_same_v<T, bool>) store().setBool(k, v);
                if constexpr (std::is_same_v<T, int>) store().setInt(k, v);
                if constexpr (std::is_same_v<T, float>) store().setFloat(k, v);
                if constexpr (std::is_same_v<T, std::string>) store().setString(k, v);
            },
            value);
    }
    ASSERT_TRUE(store().flush());
    // From here on the values come from the parsed file and not from the memory that the sets
    // filled.
    temp.reload();
    // Float comparison treats -0.0f and 0.0f as equal, so this check alone would miss a lost sign.
    EXPECT_EQ(store().contents(), kHostile);
    // Exact float bits, the sign of zero included.
    EXPECT_TRUE(std::signbit(store().getFloat("negative zero", 1.0f)));
    EXPECT_EQ(store().getFloat("denormal"), FLT_TRUE_MIN);
    // One line per entry: nothing in a key or value broke the line structure.
    const std::string text = temp.fileText();
    // The key with a newline and its two-line value hold three newlines in memory but may add only
    // one to the file.
    EXPECT_EQ(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')), kHostile.size());
}

TEST_F(StoreTest, FileFormIsSortedTypedAndEscaped) {
    const StoreContents contents = {
        {"b", true}, {"a", 7}, {"c", 0.1f}, {"d\te", std::string("x\\y\nz")}, {"f", false}, {"g", -2.5f},
    };
    // A line is type letter, tab, key, tab, value, newline, and lines are ordered by key, not by
    // type. Nine significant digits are enough to restore a float exactly, so 0.1f becomes
    // 0.100000001 while -2.5f stays short. The tab inside the key d, tab, e is written as a
    // backslash and a t, which leaves raw tabs to act as separators.
    EXPECT_EQ(Store::serialize(contents),
              "i\ta\t7\n"
              "b\tb\t1\n"
              "f\tc\t0.100000001\n"
              "s\td\\te\tx\\\\y\\nz\n"
              "b\tf\t0\n"
              "f\tg\t-2.5\n");
    EXPECT_EQ(Store::serialize({}), "");
}

// NaN is unequal to itself, so comparing whole contents, as the round-trip test does, would fail
// even when the value is kept.
TEST_F(StoreTest, NotANumberFloatStaysNotANumber) {
    TempStore temp;
    store().setFloat("nan", NAN);
    ASSERT_TRUE(store().flush());
    temp.reload();
    // The default is an ordinary number, so a key lost on the way cannot pass as NaN.
    EXPECT_TRUE(std::isnan(store().getFloat("nan", 1.0f)));
}

TEST_F(StoreTest, MissingAndWrongTypeReadsGiveTheDefault) {
    store().useMemory({{"b", true}, {"i", 3}, {"f", 1.5f}, {"s", std::string("text")}});
    struct Case {
        const char* key;
        char readAs;
        // An absent key is a normal case and stays silent; a value stored under another type is
        // logged.
        bool logs;
    };
    // Reads do not convert, even where C++ would: the int 3 read as a float gives the default and
    // not 3.0, and a stored true read as an int does not give 1.
    const Case cases[] = {
        {"missing", 'b', false}, {"missing", 'i', false}, {"missing", 'f', false}, {"missing", 's', false},
        {"i", 'b', true},        {"f", 'i', true},        {"i", 'f', true},        {"b", 's', true},
        {"s", 'i', true},        {"b", 'i', true},        {"s", 'f', true},        {"f", 's', true},
    };
    for (const auto& c : cases) {
        Trace::instance().reset();
        switch (c.readAs) {
            // Each key is read once with the caller's default and once with the built-in one, and
            // the two differ, so a read that ignored the caller's default would show.
            case 'b': EXPECT_TRUE(store().getBool(c.key, true)); EXPECT_FALSE(store().getBool(c.key)); break;
            case 'i': EXPECT_EQ(store().getInt(c.key, -9), -9); EXPECT_EQ(store().getInt(c.key), 0); break;
            case 'f': EXPECT_EQ(store().getFloat(c.key, 2.5f), 2.5f); EXPECT_EQ(store().getFloat(c.key), 0.0f); break;
            case 's': EXPECT_EQ(store().getString(c.key, "d"), "d"); EXPECT_EQ(store().getString(c.key), ""); break;
        }
        // Two reads per case make two log lines on a type mismatch. The reset at the top of the
        // loop keeps earlier cases out of the count.
        EXPECT_EQ(Trace::instance().count("log"), c.logs ? 2u : 0u) << c.key << " as " << c.readAs;
    }
    // The right type reads the value.
    EXPECT_TRUE(store().getBool("b"));
    EXPECT_EQ(store().getInt("i"), 3);
    EXPECT_EQ(store().getFloat("f"), 1.5f);
    EXPECT_EQ(store().getString("s"), "text");
}

TEST_F(StoreTest, SetsChangeMemoryAtOnceAndReachTheDiskOnlyOnFlush) {
    TempStore temp({{"LEVEL", 1}});
    store().setInt("LEVEL", 2);
    store().setString("NAME", "Bel");
    store().removeKey("LEVEL");
    // Removing an absent key is allowed and records nothing, which is why the four calls above
    // leave three store events.
    store().removeKey("never there");
    EXPECT_FALSE(store().hasKey("LEVEL"));
    EXPECT_EQ(store().getString("NAME"), "Bel");
    EXPECT_TRUE(store().hasUnflushedChanges());
    EXPECT_EQ(temp.fileText(), "i\tLEVEL\t1\n");

    auto sets = Trace::instance().ofKind("store");
    ASSERT_EQ(sets.size(), 3u);
    EXPECT_EQ(sets[0].text("key"), "LEVEL");
    EXPECT_EQ(sets[0].field("value")->asInt(), 2);
    EXPECT_EQ(sets[1].text("value"), "Bel");
    // A removal is traced as a set whose value is null.
    EXPECT_TRUE(sets[2].field("value")->isNull());
    EXPECT_EQ(Trace::instance().count("flush"), 0u);

    ASSERT_TRUE(store().flush());
    EXPECT_EQ(temp.fileText(), "s\tNAME\tBel\n");
    EXPECT_FALSE(store().hasUnflushedChanges());
    EXPECT_EQ(store().flushCount(), 1);
    auto flushes = Trace::instance().ofKind("flush");
    ASSERT_EQ(flushes.size(), 1u);
    EXPECT_TRUE(flushes[0].field("ok")->asBool());
    ASSERT_EQ(Trace::instance().count("file"), 1u);
    EXPECT_EQ(Trace::instance().ofKind("file")[0].text("path"), "store.kv");

    // Nothing has changed since the flush, so this reports success without flushing again and the
    // count stays at one.
    EXPECT_TRUE(store().flushIfChanged());
    EXPECT_EQ(store().flushCount(), 1);
}

TEST_F(StoreTest, DamagedFilesLoadEmptyAndAreKeptAside) {
    struct Case {
        const char* why;
        std::string text;
    };
    // One bad line condemns the whole file: the first case has a valid entry before the bad one
    // and must still load as empty. 4294967296 is 2 to the power of 32, too large for a 32-bit
    // int. The last line needs its newline, since otherwise a value cut short would be taken for a
    // complete one.
    const Case cases[] = {
        {"bad type letter", "s\tok\tfine\nx\tk\t1\n"},
        {"missing tab after the key", "s\tkey-without-value\n"},
        {"missing tab after the type", "skey\tvalue\n"},
        {"truncated escape", "s\tk\tabc\\\n"},
        {"unknown escape", "s\tk\ta\\qb\n"},
        {"escape cut off in a key", "s\tk\\\tv\n"},
        {"unescaped tab in a value", "s\tk\ta\tb\n"},
        {"bool out of range", "b\tk\t2\n"},
        {"int overflow", "i\tk\t4294967296\n"},
        {"int with text", "i\tk\t12abc\n"},
        {"empty int", "i\tk\t\n"},
        {"float garbage", "f\tk\t1.5.2\n"},
        {"empty line", "i\ta\t1\n\ni\tb\t2\n"},
        {"cut off last line", "i\ta\t1\ns\tname\tBe"},
        {"binary junk", std::string("\x89PNG\r\n\x1a\n\0\0", 10)},
    };
    for (const auto& c : cases) {
        // A new temporary store for each case keeps the name store.kv.bad free, so no case gets a
        // numbered one.
        TempStore temp;
        Trace::instance().reset();
        temp.plantFile(c.text);
        EXPECT_TRUE(store().contents().empty()) << c.why;
        EXPECT_GE(Trace::instance().count("log"), 1u) << c.why;
        EXPECT_EQ(temp.folder().read("store.kv.bad"), c.text) << c.why;
        EXPECT_FALSE(temp.folder().has("store.kv")) << c.why;

        // The next flush writes a fresh file and never touches the one kept aside.
        store().setInt("after", 1);
        ASSERT_TRUE(store().flush()) << c.why;
        EXPECT_EQ(temp.fileText(), "i\tafter\t1\n") << c.why;
        EXPECT_EQ(temp.folder().read("store.kv.bad"), c.text) << c.why;
    }
}

TEST_F(StoreTest, ASecondDamagedFileDoesNotReplaceTheFirstOneKeptAside) {
    TempStore temp;
    temp.plantFile("first damage");
    temp.plantFile("second damage");
    temp.plantFile("i\tgood\t5\n");
    EXPECT_EQ(temp.folder().read("store.kv.bad"), "first damage");
    // When store.kv.bad is taken, the next damaged file gets a number, so the earliest damage is
    // not overwritten.
    EXPECT_EQ(temp.folder().read("store.kv.bad.1"), "second damage");
    EXPECT_EQ(store().getInt("good"), 5);
}

TEST_F(StoreTest, AStoreFileThatIsAFolderIsUnreadableAndMovedAside) {
    TempStore temp;
    // Creating the inner folder also creates store.kv as a folder, so the load meets a path that
    // exists but cannot be read as a file.
    std::filesystem::create_directories(temp.filePath() + "/inside");
    temp.reload();
    EXPECT_TRUE(store().contents().empty());
    // The folder is moved with what it contains. That also frees the name store.kv, which the
    // flush below needs for its file.
    EXPECT_TRUE(std::filesystem::is_directory(temp.folder().file("store.kv.bad/inside")));
    store().setBool("k", true);
    EXPECT_TRUE(store().flush());
    EXPECT_EQ(temp.fileText(), "b\tk\t1\n");
}

TEST_F(StoreTest, EmptyAndAbsentFilesAreAnEmptyStoreWithoutComplaint) {
    TempStore absent;
    EXPECT_TRUE(store().contents().empty());
    TempStore empty;
    // Zero bytes is exactly what serialize gives for an empty store, so it must load as valid and
    // not be set aside as damage.
    empty.plantFile("");
    EXPECT_TRUE(store().contents().empty());
    EXPECT_FALSE(empty.folder().has("store.kv.bad"));
    EXPECT_EQ(Trace::instance().count("log"), 0u);
}

TEST_F(StoreTest, FailedFlushKeepsTheOldFileAndEveryValueInMemory) {
    TempStore temp({{"COINS", 10}});
    store().setInt("COINS", 20);

    // Returning false from the hook makes the write fail at that stage. Synced comes before the
    // rename, so store.kv still holds 10.
    setWriteHook([](WriteStage stage, const std::string&) { return stage != WriteStage::Synced; });
    EXPECT_FALSE(store().flush());
    EXPECT_EQ(temp.fileText(), "i\tCOINS\t10\n");
    EXPECT_EQ(store().getInt("COINS"), 20);
    // The change still counts as unflushed, because the disk holds the older value.
    EXPECT_TRUE(store().hasUnflushedChanges());
    EXPECT_FALSE(Trace::instance().ofKind("flush").back().field("ok")->asBool(true));

    setWriteHook(nullptr);
    EXPECT_TRUE(store().flush());
    EXPECT_EQ(temp.fileText(), "i\tCOINS\t20\n");
    // The failed attempt is counted too: one failure and one success make two.
    EXPECT_EQ(store().flushCount(), 2);
}

TEST_F(StoreTest, FlushIntoAnUnwritableFolderFailsAndKeepsMemory) {
    TempDir base;
    ASSERT_TRUE(setWritablePath(base.file("data")));
    store().useFile();
    store().setString("NAME", "Bel");
    // The folder disappears and a file takes its place, so nothing can be created in it (this
    // holds even for root, unlike permission bits).
    std::filesystem::remove_all(base.file("data"));
    base.write("data", "not a folder");
    // Clears what the setup recorded, so the counts below belong to the failing flush alone.
    Trace::instance().reset();

    EXPECT_FALSE(store().flush());
    EXPECT_EQ(store().getString("NAME"), "Bel");
    EXPECT_EQ(base.read("data"), "not a folder");
    EXPECT_GE(Trace::instance().count("log"), 1u);
    EXPECT_EQ(Trace::instance().count("file"), 0u);
}

TEST_F(StoreTest, MemoryModeStartsFromPresetsAndOnlyCountsFlushes) {
    TempDir dir;
    // A real folder is set although memory mode should not touch it, so that a stray write would
    // show up in the listing.
    ASSERT_TRUE(setWritablePath(dir.path()));
    store().useMemory({{"SELECT_CHARACTER", 3}});
    EXPECT_TRUE(store().isMemoryOnly());
    EXPECT_EQ(store().getInt("SELECT_CHARACTER"), 3);
    store().setInt("SELECT_CHARACTER", 4);
    EXPECT_TRUE(store().flush());
    // No set lies between these two flushes, yet both count, unlike flushIfChanged on an unchanged
    // store.
    EXPECT_TRUE(store().flush());
    EXPECT_EQ(store().flushCount(), 2);
    EXPECT_EQ(Trace::instance().count("flush"), 2u);
    EXPECT_TRUE(listing(dir.path()).empty());

    resetStore();
    EXPECT_FALSE(store().isMemoryOnly());
    EXPECT_EQ(store().flushCount(), 0);
    EXPECT_FALSE(store().hasKey("SELECT_CHARACTER"));
}

// A flush killed part-way must leave the old or the new complete file, never a mixture.
TEST_F(StoreTest, AFlushKilledMidWriteLeavesTheOldOrTheNewFile) {
    const StoreContents oldContents = {{"COINS", 10}, {"NAME", std::string("old")}};
    StoreContents newContents = {{"COINS", 99}, {"NAME", std::string("new\tname")}, {"EXTRA", true}};
    // Big enough that the temporary file is cut well inside an entry.
    newContents["PADDING"] = std::string(100000, 'x');

    struct Case {
        WriteStage killAt;
        bool expectNew;
    };
    // The rename is the moment the new file takes over: a kill before it must leave the old
    // contents, a kill after it the new ones.
    const Case cases[] = {
        {WriteStage::HalfWritten, false},
        {WriteStage::Synced, false},
        {WriteStage::Renamed, true},
    };
    for (const auto& c : cases) {
        TempStore temp(oldContents);
        // The child works on its own copy of the store and the hook, so its sets and its death
        // leave the parent's memory alone. Only the files are shared.
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (const auto& [key, value] : newContents) {
                if (auto* i = std::get_if<int>(&value)) store().setInt(key, *i);
                if (auto* s = std::get_if<std::string>(&value)) store().setString(key, *s);
                if (auto* b = std::get_if<bool>(&value)) store().setBool(key, *b);
            }
            const WriteStage killAt = c.killAt;
            setWriteHook([killAt](WriteStage stage, const std::string&) {
                // SIGKILL cannot be caught, so no destructor or exit handler gets to tidy up, much
                // as in a real crash.
                if (stage == killAt) ::kill(::getpid(), SIGKILL);
                return true;
            });
            store().flush();
            ::_exit(3);  // only reached when the hook never fired
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Proves that the hook fired. A child that got through its flush exits with 3, and the
        // checks below would then say nothing about an interrupted write.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

        temp.reload();  // a fresh launch after the crash
        EXPECT_EQ(store().contents(), c.expectNew ? newContents : oldContents)
            << "killed at stage " << static_cast<int>(c.killAt);
        EXPECT_FALSE(temp.folder().has("store.kv.bad"));
        EXPECT_EQ(listing(temp.folder().path()), (std::vector<std::string>{"store.kv"}))
            << "the interrupted write's temporary file is cleaned up at load";
    }
}

}  // namespace
}  // namespace snug
