/*
 * Checks the shared trace that other tests read: events are stamped with the clock set last, keep
 * typed fields in the order given, and print as one JSON line each. Log calls and missing assets
 * land in the same trace.
 */
#include "engine/log.h"
#include "engine/trace.h"

#include <gtest/gtest.h>

namespace snug {
namespace {

class TraceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Trace::instance().reset();
        setLogSink([](std::string_view) {});
    }
    void TearDown() override { setLogSink(nullptr); }
};

TEST_F(TraceTest, EventsCarryClockKindAndFieldsAsJsonLines) {
    auto& trace = Trace::instance();
    trace.setClock(3, 0.05);
    trace.record("sound", {{"op", "play"}, {"file", "a \"b\".mp3"}, {"loop", false}, {"id", 7}, {"volume", 0.5}});
    auto events = trace.events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].frame, 3u);
    // Time is printed with four decimals. The frame number is kept on the event but left out of
    // the line.
    EXPECT_EQ(events[0].toJsonLine(),
              R"({"t":0.0500,"ev":"sound","op":"play","file":"a \"b\".mp3","loop":false,"id":7,"volume":0.5})");
}

TEST_F(TraceTest, ValuesKeepTheirKindsAndEscapeControlCharacters) {
    struct Case { TraceValue value; std::string json; };
    // A whole double keeps its .0, which tells it apart from an int. Infinity becomes null because
    // JSON has no such number.
    const Case cases[] = {
        {TraceValue(), "null"},
        {TraceValue(true), "true"},
        {TraceValue(-12), "-12"},
        {TraceValue(2.0), "2.0"},
        {TraceValue(0.1f), "0.100000001"},
        {TraceValue(1.0 / 0.0), "null"},
        {TraceValue("tab\there\x01"), "\"tab\\there\\u0001\""},
    };
    for (auto& c : cases) EXPECT_EQ(c.value.toJson(), c.json);
}

TEST_F(TraceTest, MissingAndLogLinesAreRecordedOnce) {
    traceMissing("BT_Play.png", "sprite");
    auto missing = Trace::instance().ofKind("missing");
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0].text("name"), "BT_Play.png");
    // Reporting something missing also writes one log line.
    EXPECT_EQ(Trace::instance().count("log"), 1u);
    log("is connected: %d\n", 1);
    // The trailing newline of the format is dropped from the recorded message.
    EXPECT_EQ(Trace::instance().ofKind("log").back().text("msg"), "is connected: 1");
}

}  // namespace
}  // namespace snug
