// SIGTERM and SIGINT (a CI time-out, Ctrl-C) end a run the orderly way: the loops of both modes ask
// `stopRequested()` between frames, leave, and flush the store as at any other end.
#pragma once

namespace snug::app {

// While alive, SIGTERM and SIGINT only note that a stop was asked for; the handlers that were
// installed before come back when it goes.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // Whether a stop signal arrived since this object was made.
    static bool stopRequested();
    // The exit code that reports the stop as a shell does (128 + the signal), or 0 without one.
    static int exitCode();
};

}  // namespace snug::app
