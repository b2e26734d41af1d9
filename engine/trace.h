// The trace: one ordered stream of what the game did (scenes, sounds, store writes, host calls,
// files, missing assets, log lines), stamped with the frame and the game time. The headless runner
// writes it as JSON lines; tests read it in memory. Field names are stable: end-to-end tests rely on them.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace snug {

// A JSON scalar: null, bool, integer, real or text.
class TraceValue {
public:
    TraceValue() = default;
    TraceValue(std::nullptr_t) {}
    TraceValue(bool b) : v_(b) {}
    TraceValue(int i) : v_(static_cast<int64_t>(i)) {}
    TraceValue(unsigned i) : v_(static_cast<int64_t>(i)) {}
    TraceValue(long i) : v_(static_cast<int64_t>(i)) {}
    TraceValue(long long i) : v_(static_cast<int64_t>(i)) {}
    TraceValue(unsigned long i) : v_(static_cast<int64_t>(i)) {}
    TraceValue(unsigned long long i) : v_(static_cast<int64_t>(i)) {}
    TraceValue(double d) : v_(d) {}
    TraceValue(float f) : v_(static_cast<double>(f)) {}
    TraceValue(const char* s) : v_(std::string(s ? s : "")) {}
    TraceValue(std::string s) : v_(std::move(s)) {}
    TraceValue(std::string_view s) : v_(std::string(s)) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
    bool isBool() const { return std::holds_alternative<bool>(v_); }
    bool isInt() const { return std::holds_alternative<int64_t>(v_); }
    bool isReal() const { return std::holds_alternative<double>(v_); }
    bool isText() const { return std::holds_alternative<std::string>(v_); }
    // Readers return the value, or the given fallback when the value has another kind.
    bool asBool(bool fallback = false) const;
    int64_t asInt(int64_t fallback = 0) const;
    double asReal(double fallback = 0.0) const;  // integers convert
    const std::string& asText() const;           // "" unless text
    // The value as JSON text (reals with up to 9 significant digits, text escaped).
    std::string toJson() const;

    bool operator==(const TraceValue&) const = default;

private:
    std::variant<std::monostate, bool, int64_t, double, std::string> v_;
};

using TraceFields = std::vector<std::pair<std::string, TraceValue>>;

struct TraceEvent {
    uint64_t frame = 0;
    double t = 0.0;      // game time (seconds)
    std::string ev;      // kind: scene, host, sound, music, store, flush, file, url, log, missing, state, ...
    TraceFields fields;

    // The field of that name, or nullptr.
    const TraceValue* field(std::string_view key) const;
    // Text of a field ("" when absent or not text).
    std::string text(std::string_view key) const;
    // One JSON object: {"t":..., "ev":"...", fields in order}.
    std::string toJsonLine() const;
};

// The process-wide trace. Thread-safe: the log may write from any thread.
class Trace {
public:
    static Trace& instance();

    // Forget every event, the writer and the clock (between tests and games).
    void reset();
    // The frame loop stamps later events with this frame and game time.
    void setClock(uint64_t frame, double gameTime);
    uint64_t frame() const;
    double gameTime() const;

    // Record one event of kind `ev` with its fields.
    void record(std::string_view ev, TraceFields fields = {});

    // Every event is also handed to the writer, when one is set (the runner writes JSON lines).
    using Writer = std::function<void(const TraceEvent&)>;
    void setWriter(Writer writer);
    // Keep events in memory (default on); long runs may turn it off.
    void setKeepInMemory(bool keep);

    // A copy of the events kept so far, in order.
    std::vector<TraceEvent> events() const;
    // The events of one kind, in order.
    std::vector<TraceEvent> ofKind(std::string_view ev) const;
    // How many events of one kind were recorded.
    size_t count(std::string_view ev) const;

private:
    Trace() = default;
    mutable std::mutex mutex_;
    std::vector<TraceEvent> events_;
    Writer writer_;
    bool keep_ = true;
    uint64_t frame_ = 0;
    double time_ = 0.0;
};

// Record one `missing` event for an asset name that did not resolve, with a log line.
void traceMissing(std::string_view name, std::string_view module = "");

// JSON string escaping, shared by everything that writes JSON by hand.
std::string jsonEscape(std::string_view text);

}  // namespace snug
