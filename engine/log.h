// The engine's printf-style log: no levels, one line per call, thread-safe. Each line goes to the
// sink (stderr by default) and into the trace as a `log` event.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace snug {

// Log one formatted line (a trailing newline is dropped).
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Where lines go besides the trace. nullptr restores stderr; tests may silence it.
using LogSink = std::function<void(std::string_view line)>;
void setLogSink(LogSink sink);

// Printf into a std::string.
std::string formatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace snug
