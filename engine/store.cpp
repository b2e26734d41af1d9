/*
 * Keeps the values in one ordered map and moves them to and from a text file. Access to the values
 * goes through ensureLoaded, which reads the file on first use; a change then raises dirty_, and a
 * successful flush, which writes the whole map, lowers it. A file that does not parse is renamed
 * out of the way, and until that works badFilePending_ makes each flush in file mode retry the
 * rename before it writes. Memory mode takes the same paths but skips the disk.
 */
#include "engine/store.h"

#include <charconv>
#include <cstdio>
#include <filesystem>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/trace.h"

namespace fs = std::filesystem;

namespace snug {

namespace {

// Both tables are indexed by StoreValue::index(), so they must keep the order of the variant's
// alternatives. A new type also needs a case in valueText and in parseValue.
constexpr const char* kTypeNames[] = {"bool", "int", "float", "string"};
constexpr char kTypeLetters[] = {'b', 'i', 'f', 's'};

// ---- Escaping ----

std::string escape(std::string_view text) {
    // Tab and newline separate fields and lines, so neither may appear raw inside a key or value.
    // The backslash is doubled so that text holding a real backslash followed by n does not come
    // back as a newline.
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\\': out += "\\\\"; break;
            default: out += c;
        }
    }
    return out;
}

// Reverses escape and is strict: an unknown escape such as \q fails the whole text rather than
// passing through.
std::optional<std::string> unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size()) return std::nullopt;  // cut-off escape
        switch (text[i]) {
            case 't': out += '\t'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case '\\': out += '\\'; break;
            default: return std::nullopt;
        }
    }
    return out;
}

// ---- Values as text ----

std::string floatText(float f) {
    // 0.1f becomes 0.100000001. The longest finite results, such as -1.17549435e-38, take 15
    // characters, well within the buffer.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(f));
    return buf;
}

std::string valueText(const StoreValue& v) {
    switch (v.index()) {
        case 0: return std::get<bool>(v) ? "1" : "0";
        case 1: return std::to_string(std::get<int>(v));
        case 2: return floatText(std::get<float>(v));
        default: return escape(std::get<std::string>(v));
    }
}

// from_chars stops at the first character it cannot use, so the end must be checked too: 12x would
// otherwise read as 12. A value out of range, such as 2147483648 for an int, sets ec and is
// refused, as are a leading space or plus sign.
template <typename T>
std::optional<T> parseNumber(std::string_view text) {
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// The value of one line, or an explanation of why it cannot be one.
std::optional<StoreValue> parseValue(char type, std::string_view text, std::string& why) {
    switch (type) {
        case 'b':
            if (text == "1" || text == "0") return StoreValue(text == "1");
            why = "a bool must be 0 or 1";
            return std::nullopt;
        case 'i':
            if (auto i = parseNumber<int>(text)) return StoreValue(*i);
            why = "not a whole number in int range";
            return std::nullopt;
        case 'f':
            if (auto f = parseNumber<float>(text)) return StoreValue(*f);
            why = "not a float";
            return std::nullopt;
        case 's':
            if (auto s = unescape(text)) return StoreValue(std::move(*s));
            why = "bad escape in the value";
            return std::nullopt;
        default:
            why = "unknown type letter";
            return std::nullopt;
    }
}

TraceValue traceValue(const StoreValue& v) {
    return std::visit([](const auto& x) { return TraceValue(x); }, v);
}

// A key as one printable log fragment.
std::string logKey(std::string_view key) { return escape(key); }

}  // namespace

// ---- The file form ----

std::string Store::serialize(const StoreContents& contents) {
    // The map's order makes the text sorted, so equal contents give equal text. The key music
    // holding true becomes b\tmusic\t1\n.
    std::string out;
    for (const auto& [key, value] : contents) {
        out += kTypeLetters[value.index()];
        out += '\t';
        out += escape(key);
        out += '\t';
        out += valueText(value);
        out += '\n';
    }
    return out;
}

std::optional<StoreContents> Store::parse(std::string_view text, std::string* error) {
    StoreContents out;
    size_t lineNo = 0;
    // Captures lineNo by reference, so the message names the line being read when it is called,
    // counting from 1.
    auto fail = [&](const std::string& why) {
        if (error) *error = "line " + std::to_string(lineNo) + ": " + why;
        return std::nullopt;
    };
    while (!text.empty()) {
        ++lineNo;
        size_t eol = text.find('\n');
        if (eol == std::string_view::npos) return fail("no final newline (cut off)");
        std::string_view line = text.substr(0, eol);
        text.remove_prefix(eol + 1);

        // The type letter is at index 0 and its tab at 1, so the key starts at 2. In i\tcoins\t12
        // the next tab is found at 7 and the value starts at 8. An empty key is accepted.
        if (line.size() < 2 || line[1] != '\t') return fail("no tab after the type letter");
        size_t keyEnd = line.find('\t', 2);
        if (keyEnd == std::string_view::npos) return fail("no tab after the key");
        std::string_view rawValue = line.substr(keyEnd + 1);
        if (rawValue.find('\t') != std::string_view::npos) return fail("unescaped tab in the value");
        auto key = unescape(line.substr(2, keyEnd - 2));
        if (!key) return fail("bad escape in the key");
        std::string why;
        auto value = parseValue(line[0], rawValue, why);
        if (!value) return fail(why);
        // When a key appears twice, the later line wins.
        out.insert_or_assign(std::move(*key), std::move(*value));
    }
    return out;
}

// ---- The shared store ----

Store& Store::shared() {
    static Store store;
    return store;
}

void Store::ensureLoaded() const {
    // The cast lets the const getters trigger the first load; the shared store itself is not a
    // const object.
    if (!loaded_) const_cast<Store*>(this)->loadFromFile();
}

void Store::loadFromFile() {
    // Set before the file is looked at, so a missing or unreadable file also counts as loaded.
    // Otherwise the next access would load again and clear values set in the meantime.
    loaded_ = true;
    dirty_ = false;
    badFilePending_ = false;
    values_.clear();
    removeStaleTempFiles(kFileName);
    const std::string path = writablePathFor(kFileName);
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link counts as present and is handled as
    // unreadable, not as a first run.
    if (!fs::exists(fs::symlink_status(path, ec))) return;  // first run: nothing stored yet

    std::string why;
    std::optional<StoreContents> parsed;
    // A folder or other non-file under this name is not opened; it is reported as unreadable and
    // moved aside as well.
    if (auto text = fs::is_regular_file(path, ec) ? readFileText(path) : std::nullopt) {
        parsed = parse(*text, &why);
    } else {
        why = "cannot be read";
    }
    if (parsed) {
        values_ = std::move(*parsed);
        return;
    }
    log("store: '%s' is unreadable (%s); starting empty", path.c_str(), why.c_str());
    setAsideBadFile();
}

bool Store::setAsideBadFile() {
    const std::string path = writablePathFor(kFileName);
    std::error_code ec;
    // Tries .bad, then .bad.1 up to .bad.999, skipping names already taken so that files set aside
    // earlier survive. Only the first free name gets a rename; if that fails, the loop ends.
    for (int n = 0; n < 1000; ++n) {
        std::string aside = path + ".bad";
        if (n > 0) {
            aside += '.';
            aside += std::to_string(n);
        }
        if (fs::exists(fs::symlink_status(aside, ec))) continue;
        fs::rename(path, aside, ec);
        if (!ec) {
            log("store: the unreadable file is kept as '%s'", aside.c_str());
            badFilePending_ = false;
            return true;
        }
        break;
    }
    log("store: cannot move the unreadable file '%s' aside%s%s; flushing is held back", path.c_str(),
        ec ? ": " : "", ec ? ec.message().c_str() : "");
    // Makes flush call this method again before it writes, so the file is replaced only once it
    // has been moved.
    badFilePending_ = true;
    return false;
}

// Types must match exactly: an int read through getFloat is logged and not converted. The result
// points into values_, so callers copy the value out at once.
template <typename T>
const T* Store::find(std::string_view key, const char* wanted) const {
    ensureLoaded();
    auto it = values_.find(key);
    if (it == values_.end()) return nullptr;
    if (const T* v = std::get_if<T>(&it->second)) return v;
    log("store: '%s' holds a %s, read as a %s; using the default", logKey(key).c_str(),
        kTypeNames[it->second.index()], wanted);
    return nullptr;
}

bool Store::getBool(std::string_view key, bool defaultValue) const {
    const bool* v = find<bool>(key, "bool");
    return v ? *v : defaultValue;
}

int Store::getInt(std::string_view key, int defaultValue) const {
    const int* v = find<int>(key, "int");
    return v ? *v : defaultValue;
}

float Store::getFloat(std::string_view key, float defaultValue) const {
    const float* v = find<float>(key, "float");
    return v ? *v : defaultValue;
}

std::string Store::getString(std::string_view key, std::string defaultValue) const {
    const std::string* v = find<std::string>(key, "string");
    return v ? *v : defaultValue;
}

bool Store::hasKey(std::string_view key) const {
    ensureLoaded();
    return values_.find(key) != values_.end();
}

void Store::set(std::string_view key, StoreValue value) {
    ensureLoaded();
    // Must come before the insert below, which moves the value away.
    Trace::instance().record("store", {{"key", std::string(key)}, {"value", traceValue(value)}});
    values_.insert_or_assign(std::string(key), std::move(value));
    // Raised even when the key already held this value.
    dirty_ = true;
}

void Store::setBool(std::string_view key, bool value) { set(key, value); }
void Store::setInt(std::string_view key, int value) { set(key, value); }
void Store::setFloat(std::string_view key, float value) { set(key, value); }
// The conversion is spelled out because a string_view does not turn into a std::string implicitly.
void Store::setString(std::string_view key, std::string_view value) { set(key, std::string(value)); }

void Store::removeKey(std::string_view key) {
    ensureLoaded();
    auto it = values_.find(key);
    if (it == values_.end()) return;
    Trace::instance().record("store", {{"key", std::string(key)}, {"value", nullptr}});
    values_.erase(it);
    dirty_ = true;
}

bool Store::flush() {
    ensureLoaded();
    ++flushes_;
    bool ok = true;
    if (!memoryOnly_) {
        // An unreadable file that could not be moved aside must not be overwritten by this flush.
        ok = (!badFilePending_ || setAsideBadFile()) && writeFileAtomic(kFileName, serialize(values_));
        if (!ok) log("store: flush failed; values stay in memory");
    }
    // After a failure dirty_ keeps its state, so flushIfChanged tries unsaved changes again.
    if (ok) dirty_ = false;
    Trace::instance().record("flush", {{"ok", ok}});
    return ok;
}

// With nothing changed this returns true, and no flush is counted or traced.
bool Store::flushIfChanged() { return !hasUnflushedChanges() || flush(); }

int Store::flushCount() const { return flushes_; }

bool Store::hasUnflushedChanges() const { return dirty_; }

void Store::useFile() {
    memoryOnly_ = false;
    flushes_ = 0;
    // Loading clears the map first, so changes not yet flushed are dropped.
    loadFromFile();
}

void Store::useMemory(StoreContents preset) {
    values_ = std::move(preset);
    memoryOnly_ = true;
    // Marks the preset as loaded; otherwise the first access would replace it with the file's
    // contents.
    loaded_ = true;
    dirty_ = false;
    badFilePending_ = false;
    flushes_ = 0;
}

bool Store::isMemoryOnly() const { return memoryOnly_; }

const StoreContents& Store::contents() const {
    ensureLoaded();
    return values_;
}

// Drops unflushed changes and leaves the file alone. Clearing loaded_ puts the reading off until
// the next access, which looks up the writable path afresh.
void resetStore() {
    Store& s = Store::shared();
    s.values_.clear();
    s.memoryOnly_ = false;
    s.loaded_ = false;
    s.dirty_ = false;
    s.badFilePending_ = false;
    s.flushes_ = 0;
}

}  // namespace snug
