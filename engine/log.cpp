/*
 * Formats printf-style text into strings. A log line loses its trailing line ends, goes into the
 * trace, and is then written to the sink or stderr under the mutex that also guards replacing the
 * sink.
 */
#include "engine/log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "engine/trace.h"

namespace snug {

namespace {
// Built on first use, so logging also works from another file's static initialisers.
std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}
LogSink& sink() {
    static LogSink s;
    return s;
}

std::string vformat(const char* format, va_list args) {
    // Measuring consumes a va_list, so it runs on a copy and args stays intact for the real write.
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0) return {};
    // The extra byte holds the terminator and is trimmed off again below.
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<size_t>(n));
    return out;
}
}  // namespace

std::string formatText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string s = vformat(format, args);
    va_end(args);
    return s;
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = vformat(format, args);
    va_end(args);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();

    Trace::instance().record("log", {{"msg", line}});
    // The sink runs with this non-recursive mutex held, so it must not call log or setLogSink
    // itself.
    std::lock_guard lock(sinkMutex());
    if (sink()) {
        sink()(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

void setLogSink(LogSink s) {
    std::lock_guard lock(sinkMutex());
    sink() = std::move(s);
}

}  // namespace snug
