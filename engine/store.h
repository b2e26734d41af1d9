// The key-value store: bool, int, float and string values under string keys, kept in memory and
// written to disk only when flushed.
//
// File form (`store.kv` in the writable folder), one entry a line, sorted by key:
//     TYPE<TAB>KEY<TAB>VALUE<LF>
// TYPE is b (0 or 1), i (decimal int), f (float, 9 significant digits, so it reads back exactly)
// or s (text). In keys and values a tab is written \t, a newline \n, a carriage return \r and a
// backslash \\; no other escape exists. A file that breaks this form anywhere (or lacks its final
// newline, the mark of a cut-off write) is unreadable as a whole: the store starts empty, a line
// is logged and the file is moved aside to `store.kv.bad` (or `store.kv.bad.N` when that exists)
// so the next flush never overwrites it.
//
// Main thread only.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace snug {

// One stored value; the alternative is its type.
using StoreValue = std::variant<bool, int, float, std::string>;
// Every entry, ordered by key.
using StoreContents = std::map<std::string, StoreValue, std::less<>>;

class Store {
public:
    // The process-wide store. In file mode it loads `store.kv` from the writable folder on first use.
    static Store& shared();

    // ---- Reading: a missing key, or a key holding another type (logged), gives the default. ----

    bool getBool(std::string_view key, bool defaultValue = false) const;
    int getInt(std::string_view key, int defaultValue = 0) const;
    float getFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string getString(std::string_view key, std::string defaultValue = "") const;
    // Whether the key holds a value of any type.
    bool hasKey(std::string_view key) const;

    // ---- Writing: memory changes at once; each set is traced as `store` with key and value. ----

    void setBool(std::string_view key, bool value);
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);
    // Remove a key (traced as `store` with a null value); nothing happens when it is absent.
    void removeKey(std::string_view key);

    // Write the whole store (atomically, in file mode) and trace `flush`. On failure the old file
    // stays, memory keeps every value, a line is logged and the result is false.
    bool flush();
    // Flush only when values changed since the last successful flush (orderly shutdown uses this).
    bool flushIfChanged();
    // How many flushes were asked for since the mode was chosen (failed ones included).
    int flushCount() const;
    // Whether values changed since the last successful flush (or load).
    bool hasUnflushedChanges() const;

    // ---- Modes ----

    // File mode (the default): forget memory and load `store.kv` from the writable folder now.
    void useFile();
    // Memory mode: start from `preset`; flushes only count and trace, nothing touches the disk.
    void useMemory(StoreContents preset = {});
    // Whether the store is in memory mode.
    bool isMemoryOnly() const;
    // Every entry (for tests and tools).
    const StoreContents& contents() const;

    // ---- The file form ----

    // The file text for `contents`.
    static std::string serialize(const StoreContents& contents);
    // The entries of a file text, or nothing when any part of it breaks the form; `error`
    // then says what and where.
    static std::optional<StoreContents> parse(std::string_view text, std::string* error = nullptr);
    // The file's name inside the writable folder.
    static constexpr const char* kFileName = "store.kv";

private:
    Store() = default;
    void ensureLoaded() const;
    void loadFromFile();
    bool setAsideBadFile();
    void set(std::string_view key, StoreValue value);
    template <typename T>
    const T* find(std::string_view key, const char* wanted) const;

    StoreContents values_;
    bool memoryOnly_ = false;
    bool loaded_ = false;
    bool dirty_ = false;
    bool badFilePending_ = false;  // an unreadable file still sits where the next flush would write
    int flushes_ = 0;

    friend void resetStore();
};

// Back to launch state: file mode, nothing loaded (the next use reads the writable folder), no count.
void resetStore();

}  // namespace snug
