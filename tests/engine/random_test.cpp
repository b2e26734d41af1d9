#include "engine/random.h"

#include <gtest/gtest.h>

#include <climits>

#include "engine/log.h"
#include "engine/trace.h"

namespace snug {
namespace {

class RandomTest : public ::testing::Test {
protected:
    void SetUp() override {
        Trace::instance().reset();
        setLogSink([](std::string_view) {});
        resetRandom();
    }
    void TearDown() override {
        resetRandom();
        setLogSink(nullptr);
    }
};

// mt19937 seeded with 5489 yields 3499211612, 581869302, 3890346734, 3586334585, 545404204,
// 4161255391, 3922919429, 949333985, ... Each row's expectations follow from those by hand.
TEST_F(RandomTest, UniformIntFollowsTheRejectThenModuloMapping) {
    struct Case {
        int a, b;
        std::vector<int> expected;
        const char* why;
    };
    const Case cases[] = {
        // range 6, limit 4294967292: nothing rejected; 3499211612 % 6 = 2, 581869302 % 6 = 0, ...
        {1, 6, {3, 1, 3, 6, 5, 2, 6, 6}, "dice"},
        {1, 3, {3, 1, 3, 3, 2, 2, 3, 3}, "dog sound"},
        // range 2^31 + 1, limit 2^31 + 1: values above it are drawn again, so 3499211612 is skipped
        // and 581869302 gives INT_MIN + 581869302; then two more are skipped before 545404204.
        {INT_MIN, 0, {INT_MIN + 581869302, INT_MIN + 545404204}, "rejection"},
        // range 2^32: no rejection, INT_MIN + value.
        {INT_MIN, INT_MAX, {INT_MIN + 3499211612LL, INT_MIN + 581869302LL, INT_MIN + 3890346734LL}, "full range"},
        // range 1: every draw is accepted and the result is the bound.
        {7, 7, {7, 7}, "single value"},
    };
    for (const auto& c : cases) {
        seedRandom(5489);
        std::vector<int> got;
        for (size_t i = 0; i < c.expected.size(); ++i) got.push_back(randomInt(c.a, c.b));
        EXPECT_EQ(got, c.expected) << c.why;
    }
}

TEST_F(RandomTest, EmptyRangeReturnsTheLowerBoundLogsAndDrawsNothing) {
    seedRandom(5489);
    EXPECT_EQ(randomInt(5, 2), 5);
    EXPECT_EQ(Trace::instance().count("log"), 1u);
    EXPECT_EQ(randomBits(), 3499211612u);
}

TEST_F(RandomTest, UniformRealIsTheDrawOverTwoToThe32) {
    seedRandom(5489);
    EXPECT_DOUBLE_EQ(randomReal(), 3499211612.0 / 4294967296.0);
    EXPECT_DOUBLE_EQ(randomReal(), 581869302.0 / 4294967296.0);
    EXPECT_LT(0xFFFFFFFFu / 4294967296.0, 1.0);  // the largest draw stays below 1
}

TEST_F(RandomTest, SameSeedGivesTheSameDrawsAcrossResets) {
    auto draws = [] {
        seedAllRandom(1234);
        std::vector<int64_t> out;
        for (int i = 0; i < 20; ++i) {
            out.push_back(randomInt(1, 11));
            out.push_back(arc4Random());
            out.push_back(cRand());
        }
        return out;
    };
    auto first = draws();
    resetRandom();
    randomBits();  // an unseeded draw in between must not matter once seeded again
    EXPECT_EQ(draws(), first);
}

TEST_F(RandomTest, TheThreeSourcesAreIndependent) {
    seedRandom(5489);
    seedArc4Random(99);
    seedCRand(7);
    // Draining the stand-ins leaves the shared engine's sequence untouched.
    for (int i = 0; i < 100; ++i) {
        arc4Random();
        cRand();
    }
    EXPECT_EQ(randomBits(), 3499211612u);
}

TEST_F(RandomTest, CRandStaysWithinRandMax) {
    // mt19937 seeded 5489 halved: 3499211612 >> 1 = 1749605806, 581869302 >> 1 = 290934651.
    seedCRand(5489);
    EXPECT_EQ(cRand(), 1749605806);
    EXPECT_EQ(cRand(), 290934651);
    EXPECT_EQ(kRandMax, 2147483647);
    for (int i = 0; i < 10000; ++i) {
        int v = cRand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, kRandMax);
    }
}

TEST_F(RandomTest, ScriptedArc4RandomRepeatsItsSequenceUntilReseeded) {
    scriptArc4Random({0u, 0xFFFFFFFFu, 17u});
    std::vector<uint32_t> got;
    for (int i = 0; i < 5; ++i) got.push_back(arc4Random());
    EXPECT_EQ(got, (std::vector<uint32_t>{0u, 0xFFFFFFFFu, 17u, 0u, 0xFFFFFFFFu}));

    seedArc4Random(5489);
    EXPECT_EQ(arc4Random(), 3499211612u);
    scriptArc4Random({5u});
    scriptArc4Random({});  // an empty script returns to the seeded source where it was
    EXPECT_EQ(arc4Random(), 581869302u);
}

}  // namespace
}  // namespace snug
