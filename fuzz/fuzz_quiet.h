// Shared by the fuzz targets: silence the log and keep no trace in memory, once per process, so a
// long run neither floods the terminal nor grows without bound.
#pragma once

#include <string_view>

#include "engine/log.h"
#include "engine/trace.h"

inline void Fuzz_Quiet() {
    static bool quiet = [] {
        snug::setLogSink([](std::string_view) {});
        snug::Trace::instance().setKeepInMemory(false);
        return true;
    }();
    (void)quiet;
}
