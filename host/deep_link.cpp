/*
 * Passes links to the one installed receiver, or keeps the newest until there is one. A single
 * mutex covers both receiver and kept link, so a delivery racing with an installation is either
 * kept and then picked up, or sees the new receiver.
 */
#include "host/deep_link.h"

#include <mutex>
#include <optional>

namespace snug::host {

namespace {
struct DeepLinkState {
    std::mutex mutex;
    DeepLinkReceiver receiver;
    std::optional<std::string> pending;
};
DeepLinkState& state() {
    static DeepLinkState s;
    return s;
}
}  // namespace

void setDeepLinkReceiver(DeepLinkReceiver receiver) {
    std::optional<std::string> kept;
    {
        std::lock_guard lock(state().mutex);
        state().receiver = receiver;
        // Swapping empties the kept slot as it takes the link, so the link is handed over once;
        // removing the receiver leaves it pending.
        if (receiver) kept.swap(state().pending);
    }
    if (kept) receiver(std::move(*kept));
}

void deliverDeepLink(std::string link) {
    DeepLinkReceiver receiver;
    {
        std::lock_guard lock(state().mutex);
        if (!state().receiver) {
            state().pending = std::move(link);
            return;
        }
        receiver = state().receiver;
    }
    // Called outside the lock: the receiver may post work that delivers again.
    receiver(std::move(link));
}

void resetDeepLinks() {
    std::lock_guard lock(state().mutex);
    state().receiver = nullptr;
    state().pending.reset();
}

}  // namespace snug::host
