/*
 * Drives a Reward_Offer from Start to reward, cancel or scene exit. Start may ask the host about
 * connectivity, then requests the ad and starts a timer; each tick polls "getreward" until the
 * text begins with a nonzero integer, upon which Unlock_Item is set, the timer stops and the
 * callback runs. Most tests tick a Manual_Timer by hand so that host reads can be counted per
 * poll. The last two use Node_Poll_Timer on a running engine to check frame timing and scene
 * changes.
 */
#include "game/shell/Reward_Offer.h"

#include "engine/testing/test_engine.h"
#include "shell_host_fixture.h"

namespace {

// A timer the test ticks by hand.
class Manual_Timer : public Reward_Poll_Timer {
public:
    void startPolling(float intervalSeconds, std::function<void()> tick) override {
        interval = intervalSeconds;
        tick_ = std::move(tick);
        ++starts;
    }
    void stopPolling() override {
        tick_ = nullptr;
        ++stops;
    }
    bool running() const { return static_cast<bool>(tick_); }
    // Ticks up to the given number of times and ends early once polling stops. The copy is needed
    // because stopPolling clears tick_, which would destroy the function while it is still
    // running.
    void fire(int times = 1) {
        for (int i = 0; i < times && tick_; ++i) {
            auto t = tick_;  // the tick may stop the timer
            t();
        }
    }
    // Starts at -1 because 0 is a real interval, meaning every frame.
    float interval = -1;
    int starts = 0;
    int stops = 0;

private:
    std::function<void()> tick_;
};

// The timer belongs to the fixture, so it outlives the offers that tests create on the stack with
// a reference to it.
class RewardOfferTest : public ShellHostTest {
protected:
    Manual_Timer timer;
};

// Only the leading integer counts: "1.5" reads as 1 and grants, "0.9" reads as 0 and does not, and
// ".5" has no leading integer. A number too large for an int gives no value, so it does not grant.
TEST(RewardText, ATextBeginningWithANonZeroIntegerGrants) {
    const std::pair<const char*, bool> cases[] = {
        {"1", true},     {"5", true},       {"-2", true},    {"+3", true},    {" 1\n", true},
        {"1.0", true},   {"1abc", true},    {"1.5", true},   {"1 1", true},   {"\t-7 coins", true},
        {"0", false},    {"", false},       {"  ", false},   {"-0", false},   {"abc", false},
        {"0.9", false},  {"0x1", false},    {"+-1", false},  {"--1", false},  {"x1", false},
        {".5", false},   {"2147483648", false}, {"99999999999999999999", false},
    };
    for (auto [text, grants] : cases) EXPECT_EQ(Reward_Text_Grants(text), grants) << '"' << text << '"';
}

TEST_F(RewardOfferTest, AnAnswerWithTrailingCharactersUnlocksOnTheFirstPoll) {
    host->setText("getreward", "1.0");
    Reward_Offer offer(timer);
    int rewards = 0;
    ASSERT_TRUE(offer.Start({}, [&] { ++rewards; }));
    timer.fire();
    EXPECT_EQ(rewards, 1);
    EXPECT_FALSE(offer.Is_Polling());
    // One poll costs two host reads, even when the first answer would already grant.
    EXPECT_EQ(host->callCount("getreward"), 2);
}

TEST_F(RewardOfferTest, PollsUntilTheHostReportsARewardThenStops) {
    // Each poll reads twice; the second read of each pair counts.
    ASSERT_TRUE(host->setAnswerJson("getreward", R"(["", "0", "", "0", "", "1"])"));
    Reward_Offer offer(timer);
    int rewards = 0;
    ASSERT_TRUE(offer.Start({}, [&] { ++rewards; }));
    EXPECT_EQ(host->callCount("CallRewardAdsNative"), 1);
    EXPECT_EQ(timer.interval, 0.0f);  // every frame
    timer.fire(2);
    EXPECT_FALSE(Unlock_Item);
    EXPECT_EQ(rewards, 0);
    timer.fire();
    EXPECT_TRUE(Unlock_Item);
    EXPECT_EQ(rewards, 1);
    EXPECT_FALSE(offer.Is_Polling());
    EXPECT_FALSE(timer.running());
    EXPECT_EQ(host->callCount("getreward"), 6);
}

TEST_F(RewardOfferTest, CancelStopsThePollAndNoRewardArrives) {
    host->setText("getreward", "0");
    Reward_Offer offer(timer);
    int rewards = 0;
    ASSERT_TRUE(offer.Start({}, [&] { ++rewards; }));
    timer.fire(3);
    offer.Cancel();
    EXPECT_FALSE(timer.running());
    // The host would now grant, so the zero rewards below are due to the cancel alone.
    host->setText("getreward", "1");
    offer.Poll();  // a stray tick after cancelling does nothing
    EXPECT_EQ(rewards, 0);
    EXPECT_FALSE(Unlock_Item);
}

// A missing method reads as an empty text, which is neither a reward nor an error; a hundred polls
// pass without the offer giving up.
TEST_F(RewardOfferTest, AMissingRewardMethodKeepsPollingForever) {
    host->setMissing("getreward");
    Reward_Offer offer(timer);
    ASSERT_TRUE(offer.Start({}, [] {}));
    timer.fire(100);
    EXPECT_TRUE(offer.Is_Polling());
    EXPECT_FALSE(Unlock_Item);
    EXPECT_EQ(logged("reward"), 0);  // an empty answer is not malformed
}

TEST_F(RewardOfferTest, ConnectivityGatesTheOfferWhenAsked) {
    struct Case {
        const char* connectivity;  // JSON answer of isConnectedToInternet
        bool ask;
        bool started;
    } cases[] = {
        {"true", true, true}, {"false", true, false}, {"null", true, false},
        {"false", false, true}, {"null", false, true},
    };
    // A null answer counts as offline, but only if connectivity is asked for. With askConnectivity
    // off, the host is not queried and the offer starts whatever the answer would be.
    for (auto c : cases) {
        SCOPED_TRACE(std::string(c.connectivity) + (c.ask ? " ask" : " no query"));
        // Call counts add up on the shared host, so they are cleared to let each case expect 0 or
        // 1.
        host->clearCalls();
        ASSERT_TRUE(host->setAnswerJson("isConnectedToInternet", c.connectivity));
        Reward_Offer offer(timer);
        Reward_Offer_Def def;
        def.askConnectivity = c.ask;
        EXPECT_EQ(offer.Start(def, [] {}), c.started);
        EXPECT_EQ(host->callCount("CallRewardAdsNative"), c.started ? 1 : 0);
        EXPECT_EQ(host->callCount("isConnectedToInternet"), c.ask ? 1 : 0);
        EXPECT_EQ(offer.Is_Polling(), c.started);
    }
}

TEST_F(RewardOfferTest, PenStyleOfferClearsTheResultAndSkipsEmptyFirstReads) {
    Unlock_Item = true;  // left over from an earlier offer
    // The eight answers are used up as two reads, two reads, then four: the third poll gets "0"
    // from the pair "x", "0" and then "1" from the pair "y", "1".
    ASSERT_TRUE(host->setAnswerJson("getreward", R"(["", "", "", "", "x", "0", "y", "1"])"));
    Reward_Offer offer(timer);
    Reward_Offer_Def def;
    def.askConnectivity = false;
    def.clearUnlockItem = true;
    def.skipEmptyRead = true;
    def.pollSeconds = 0.1f;
    int rewards = 0;
    ASSERT_TRUE(offer.Start(def, [&] { ++rewards; }));
    // clearUnlockItem makes Start drop the old result, so a reward left from before cannot pass
    // for a new one.
    EXPECT_FALSE(Unlock_Item);
    EXPECT_FLOAT_EQ(timer.interval, 0.1f);
    timer.fire();  // the first Get_Reward is empty: this poll ends there
    timer.fire();  // empty again
    EXPECT_EQ(host->callCount("getreward"), 4);  // each Get_Reward reads the host twice
    EXPECT_EQ(rewards, 0);
    timer.fire();  // "0" is not empty, so the second Get_Reward decides: "1"
    EXPECT_EQ(rewards, 1);
    EXPECT_TRUE(Unlock_Item);
}

TEST_F(RewardOfferTest, ANewOfferCancelsTheEarlierPollAndMayStartFromTheCallback) {
    host->setText("getreward", "1");
    Reward_Offer offer(timer);
    int rewards = 0;
    // The callback captures itself by reference and starts the next offer while the finished one
    // is still inside its tick. Rewards 1 and 2 restart the poll and reward 3 does not.
    std::function<void()> again = [&] {
        if (++rewards < 3) offer.Start({}, again);
    };
    ASSERT_TRUE(offer.Start({}, again));
    ASSERT_TRUE(offer.Start({}, again));  // restarts: one poll only
    EXPECT_EQ(timer.starts, 2);
    // Ten ticks are offered but three run; after the third reward the timer has no tick left.
    timer.fire(10);
    EXPECT_EQ(rewards, 3);
    EXPECT_FALSE(offer.Is_Polling());
}

TEST_F(RewardOfferTest, MalformedRewardTextIsLoggedOncePerAnswer) {
    // A very long answer is used to show that the log quotes only the beginning of the text and
    // keeps each line under 200 characters.
    std::string hostile(100000, '9');
    hostile += "x";
    ASSERT_TRUE(host->setAnswerJson("getreward", R"(["a", "coin1", "a", "coin1", "a", "zz"])"));
    Reward_Offer offer(timer);
    ASSERT_TRUE(offer.Start({}, [] {}));
    // Two polls in a row read "coin1", yet it is logged once; a different text such as "zz" gets
    // its own line.
    timer.fire(5);
    EXPECT_EQ(logged("malformed reward text 'coin1'"), 1);
    EXPECT_EQ(logged("malformed reward text 'zz'"), 1);
    host->setText("getreward", hostile);
    timer.fire(3);
    EXPECT_EQ(logged("malformed reward text '9999"), 1);
    for (auto& l : logLines) EXPECT_LT(l.size(), 200u);
    EXPECT_TRUE(offer.Is_Polling());
}

}  // namespace

namespace {

// A scene layer that runs the character screen's offer: every frame, until the reward.
class Offer_Layer : public snug::Layer {
public:
    // Declared before offer, which is built with a reference to it. Members are destroyed in
    // reverse order, so the timer is still there when the offer goes.
    Node_Poll_Timer timer{this};
    Reward_Offer offer{timer};
    int rewards = 0;
};

TEST_F(RewardOfferTest, OnEngineTimersThePollRunsEachFrameUntilTheReward) {
    snug::testing::TestEngine engine;
    auto* scene = snug::Scene::create();
    auto* layer = snug::createNode<Offer_Layer>();
    scene->addChild(layer);
    engine.runScene(scene);
    // Four polls of two reads each are needed, and the last text is "7": any nonzero integer will
    // do, not just 1.
    ASSERT_TRUE(host->setAnswerJson("getreward", R"(["", "0", "", "0", "", "0", "", "7"])"));
    ASSERT_TRUE(layer->offer.Start({}, [layer] { ++layer->rewards; }));
    // Three frames give at most three polls, one short of the reward, and the poll is still
    // scheduled on the layer.
    engine.step(3);
    EXPECT_EQ(layer->rewards, 0);
    EXPECT_TRUE(layer->isScheduled("Reward_Offer_Poll"));
    engine.step(3);
    EXPECT_EQ(layer->rewards, 1);
    EXPECT_TRUE(Unlock_Item);
    EXPECT_FALSE(layer->isScheduled("Reward_Offer_Poll"));
    // Exactly 4 * 2 reads, so the frames left after the reward did not poll again.
    EXPECT_EQ(host->callCount("getreward"), 8);
}

TEST_F(RewardOfferTest, LeavingTheSceneEndsThePoll) {
    snug::testing::TestEngine engine;
    auto* scene = snug::Scene::create();
    auto* layer = snug::createNode<Offer_Layer>();
    scene->addChild(layer);
    engine.runScene(scene);
    host->setText("getreward", "0");
    ASSERT_TRUE(layer->offer.Start({}, [] {}));
    engine.step(2);
    engine.runScene(snug::Scene::create());  // the scene and its layer go away
    // Lets the scene change take effect before the count is sampled. The five frames that follow
    // must then add no reads.
    engine.step(2);
    int calls = host->callCount("getreward");
    engine.step(5);
    EXPECT_EQ(host->callCount("getreward"), calls);
}

}  // namespace
