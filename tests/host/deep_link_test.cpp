/*
 * Checks the hand-over of deep links between a sender and a receiver that may not be there yet. A
 * link with no receiver is held, a newer one replaces it, and setting the receiver delivers it at
 * once. Later links run the receiver on the sending thread. The state is process-wide and the
 * receivers capture locals by reference, so each test starts and ends with `reset`.
 */
#include "host/deep_link.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "host/transport.h"

namespace snug::host {
namespace {

TEST(HostDeepLink, ALinkBeforeTheReceiverIsKeptAndDeliveredOnce) {
    reset();
    deliverDeepLink("first");
    deliverDeepLink("latest");
    std::vector<std::string> got;
    setDeepLinkReceiver([&](std::string l) { got.push_back(std::move(l)); });
    EXPECT_EQ(got, (std::vector<std::string>{"latest"}));
    deliverDeepLink("next");
    EXPECT_EQ(got, (std::vector<std::string>{"latest", "next"}));
    // Takes the receiver away, so the next link is held; the second reset must drop that held link
    // too, which is why `got` stays at two entries.
    reset();
    deliverDeepLink("dropped by reset");
    reset();
    setDeepLinkReceiver([&](std::string l) { got.push_back(std::move(l)); });
    EXPECT_EQ(got.size(), 2u);
    reset();
}

TEST(HostDeepLink, DeliversFromAnotherThread) {
    reset();
    std::string got;
    std::thread::id where;
    setDeepLinkReceiver([&](std::string l) {
        got = std::move(l);
        where = std::this_thread::get_id();
    });
    std::thread t([] { deliverDeepLink("app://x/7"); });
    auto other = t.get_id();
    // The join comes before the checks because `got` and `where` are written on the other thread
    // without a lock.
    t.join();
    EXPECT_EQ(got, "app://x/7");
    EXPECT_EQ(where, other);  // the receiver itself must hand the work over to the main thread
    reset();
}

}  // namespace
}  // namespace snug::host
