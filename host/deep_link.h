// The host's deep-link entry, independent of how the link arrives (the jni entry point, the runner's
// `deeplink` command). The host may deliver a link on any thread and before the game is ready for it:
// a link delivered while no receiver is installed is kept (the latest one) and handed over as soon as
// one is installed, so a link that opened the application is not lost during start-up.
#pragma once

#include <functional>
#include <string>

namespace snug::host {

// Receives the raw link text on the delivering thread; it must only copy the text and hand it over.
using DeepLinkReceiver = std::function<void(std::string link)>;

// Install the receiver (nullptr removes it). A link kept from before is delivered at once, on this thread.
void setDeepLinkReceiver(DeepLinkReceiver receiver);

// Deliver one link from the host. Thread-safe.
void deliverDeepLink(std::string link);

// Remove the receiver and drop any kept link.
void resetDeepLinks();

}  // namespace snug::host
