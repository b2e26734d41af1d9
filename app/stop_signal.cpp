/*
 * Keeps the last stop signal in one process-wide atomic, written by the handler and read by the
 * static queries. The saved handlers are global too, so only one StopSignals may be alive at a
 * time.
 */
#include "app/stop_signal.h"

#include <atomic>
#include <csignal>

namespace snug::app {

namespace {
std::atomic<int> gSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the handler may only touch a lock-free atomic");

struct sigaction gOldTerm, gOldInt;

void noteStop(int signal) { gSignal.store(signal); }
}  // namespace

StopSignals::StopSignals() {
    gSignal.store(0);
    struct sigaction action = {};
    action.sa_handler = noteStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, &gOldTerm);
    sigaction(SIGINT, &action, &gOldInt);
}

StopSignals::~StopSignals() {
    sigaction(SIGTERM, &gOldTerm, nullptr);
    sigaction(SIGINT, &gOldInt, nullptr);
}

bool StopSignals::stopRequested() { return gSignal.load() != 0; }

int StopSignals::exitCode() {
    int signal = gSignal.load();
    // Ctrl-C sends SIGINT (2), giving 130; SIGTERM (15) gives 143.
    return signal ? 128 + signal : 0;
}

}  // namespace snug::app
