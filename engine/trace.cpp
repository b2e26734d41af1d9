/*
 * Records game events as a kind plus named scalar fields, and turns them into JSON text. An event
 * passes through record, which stamps it with the last frame and time given to setClock, keeps a
 * copy if memory keeping is on, and then hands it to the writer. One mutex guards the events,
 * clock, writer and keep flag, and the query methods return copies made under it. An event
 * recorded before the first setClock, or after a reset, carries frame 0 and time 0.
 */
#include "engine/trace.h"

#include <cmath>
#include <cstdio>

#include "engine/log.h"

namespace snug {

namespace {
const std::string kEmpty;

// Nine significant digits may print a whole number without a point: 1.0 comes out as "1" and gains
// ".0", while 1e20 prints as "1e+20" and stays as it is.
std::string realToJson(double d) {
    if (!std::isfinite(d)) return "null";  // JSON has no NaN or infinity
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.9g", d);
    std::string s = buf;
    // Keep reals recognisable as reals so a reader never mistakes 1.0 for an integer id.
    if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
    return s;
}
}  // namespace

bool TraceValue::asBool(bool fallback) const {
    if (auto* b = std::get_if<bool>(&v_)) return *b;
    return fallback;
}

// Reals do not convert here: a value holding 2.0 gives the fallback, whereas asReal accepts an
// integer.
int64_t TraceValue::asInt(int64_t fallback) const {
    if (auto* i = std::get_if<int64_t>(&v_)) return *i;
    return fallback;
}

double TraceValue::asReal(double fallback) const {
    if (auto* d = std::get_if<double>(&v_)) return *d;
    if (auto* i = std::get_if<int64_t>(&v_)) return static_cast<double>(*i);
    return fallback;
}

// Returns a reference, so the fallback is a namespace constant that outlives the call, not a
// temporary.
const std::string& TraceValue::asText() const {
    if (auto* s = std::get_if<std::string>(&v_)) return *s;
    return kEmpty;
}

std::string TraceValue::toJson() const {
    if (isNull()) return "null";
    if (auto* b = std::get_if<bool>(&v_)) return *b ? "true" : "false";
    if (auto* i = std::get_if<int64_t>(&v_)) return std::to_string(*i);
    if (auto* d = std::get_if<double>(&v_)) return realToJson(*d);
    return "\"" + jsonEscape(std::get<std::string>(v_)) + "\"";
}

// Linear search; with duplicate keys the first one wins. The pointer goes stale once the event's
// fields change or the event dies.
const TraceValue* TraceEvent::field(std::string_view key) const {
    for (auto& [k, v] : fields)
        if (k == key) return &v;
    return nullptr;
}

std::string TraceEvent::text(std::string_view key) const {
    auto* v = field(key);
    return v ? v->asText() : std::string();
}

// Duplicate keys are all written, in order. The frame number is left out and no newline is added,
// so the writer supplies its own line ends.
std::string TraceEvent::toJsonLine() const {
    char tbuf[32];
    // Game time advances in exact 1/60 s frames; four decimals keep lines short and repeatable.
    std::snprintf(tbuf, sizeof tbuf, "%.4f", t);
    std::string out = "{\"t\":";
    out += tbuf;
    out += ",\"ev\":\"" + jsonEscape(ev) + "\"";
    for (auto& [k, v] : fields) {
        out += ",\"" + jsonEscape(k) + "\":" + v.toJson();
    }
    out += "}";
    return out;
}

Trace& Trace::instance() {
    static Trace trace;
    return trace;
}

void Trace::reset() {
    std::lock_guard lock(mutex_);
    events_.clear();
    writer_ = nullptr;
    keep_ = true;
    frame_ = 0;
    time_ = 0.0;
}

void Trace::setClock(uint64_t frame, double gameTime) {
    std::lock_guard lock(mutex_);
    frame_ = frame;
    time_ = gameTime;
}

uint64_t Trace::frame() const {
    std::lock_guard lock(mutex_);
    return frame_;
}

double Trace::gameTime() const {
    std::lock_guard lock(mutex_);
    return time_;
}

void Trace::record(std::string_view ev, TraceFields fields) {
    Writer writer;
    TraceEvent event{0, 0.0, std::string(ev), std::move(fields)};
    {
        std::lock_guard lock(mutex_);
        event.frame = frame_;
        event.t = time_;
        writer = writer_;
        if (keep_) events_.push_back(event);
    }
    // Called on a copy after the lock is released, because the mutex is not recursive: a writer
    // that itself records or reads the trace would otherwise deadlock. Events from different
    // threads can therefore reach the writer at the same time, and one already being recorded may
    // still go to a writer just replaced.
    if (writer) writer(event);
}

void Trace::setWriter(Writer writer) {
    std::lock_guard lock(mutex_);
    writer_ = std::move(writer);
}

void Trace::setKeepInMemory(bool keep) {
    std::lock_guard lock(mutex_);
    keep_ = keep;
}

std::vector<TraceEvent> Trace::events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

std::vector<TraceEvent> Trace::ofKind(std::string_view ev) const {
    std::lock_guard lock(mutex_);
    std::vector<TraceEvent> out;
    for (auto& e : events_)
        if (e.ev == ev) out.push_back(e);
    return out;
}

// Sees kept events only, so anything recorded while keeping was off is not counted.
size_t Trace::count(std::string_view ev) const {
    std::lock_guard lock(mutex_);
    size_t n = 0;
    for (auto& e : events_)
        if (e.ev == ev) ++n;
    return n;
}

void traceMissing(std::string_view name, std::string_view module) {
    TraceFields fields{{"name", std::string(name)}};
    if (!module.empty()) fields.emplace_back("module", std::string(module));
    Trace::instance().record("missing", std::move(fields));
    // Copied because a string_view need not end in a zero byte, which %s relies on.
    std::string n(name), m(module.empty() ? "asset" : module);
    log("%s: missing '%s'", m.c_str(), n.c_str());
}

std::string jsonEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    // Unsigned matters: as signed chars, UTF-8 bytes from 0x80 up would be negative, pass the c <
    // 0x20 test and be escaped instead of copied through.
    for (unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out;
}

}  // namespace snug
