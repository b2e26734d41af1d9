// Engine services on the paths the game takes often: store reads, writes and flushes (every
// colouring result flushes), property-list parsing (each particle system) and shared random draws.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/plist.h"
#include "engine/random.h"
#include "engine/store.h"
#include "engine/testing/temp_dir.h"
#include "engine/trace.h"

namespace {

// About what a long-played game holds: 49 page scores, unlocks and settings.
snug::StoreContents playedStore() {
    snug::StoreContents c;
    // Scores run from 2 for page 1 to 98 for page 49, so every page has a distinct value below
    // 100.
    for (int p = 1; p <= 49; ++p) c["colorpage_Percentage_" + std::to_string(p)] = p * 2;
    for (int k = 1; k <= 4; ++k) c["UNLOCK_PUPPY" + std::to_string(k)] = true;
    c["colorpage_UNLOCKED_POS"] = 30;
    c["MusicOn"] = true;
    c["Language"] = std::string("en");
    c["Volume"] = 0.75f;
    return c;
}

// Discards log text and stops the trace from being kept in memory, so neither adds output or
// growing storage to the timed loops.
void quiet() {
    snug::setLogSink([](std::string_view) {});
    snug::Trace::instance().setKeepInMemory(false);
}

void BM_StoreFlushToDisk(benchmark::State& state) {
    quiet();
    snug::testing::TempWritableFolder dir;
    // The file has to exist before the store is pointed at it, so that the run starts from the
    // played contents.
    dir.write(snug::Store::kFileName, snug::Store::serialize(playedStore()));
    snug::Store::shared().useFile();
    int score = 0;
    for (auto _ : state) {
        // The score goes 1, 2 ... 99, 0, 1, so each pass stores a value different from the one
        // before and the flush has a real change to write.
        snug::Store::shared().setInt("colorpage_Percentage_7", ++score % 100);
        benchmark::DoNotOptimize(snug::Store::shared().flush());
    }
    // The store is shared by the whole process, so it is reset before the next benchmark, and
    // while the temporary folder still exists: dir is destroyed only when the function returns.
    snug::resetStore();
    snug::resetFiles();
}
BENCHMARK(BM_StoreFlushToDisk)->Unit(benchmark::kMicrosecond);

void BM_StoreParse(benchmark::State& state) {
    // Serialized once outside the loop, so only parsing is timed.
    const std::string text = snug::Store::serialize(playedStore());
    for (auto _ : state) benchmark::DoNotOptimize(snug::Store::parse(text));
}
BENCHMARK(BM_StoreParse)->Unit(benchmark::kMicrosecond);

void BM_StoreGetInt(benchmark::State& state) {
    quiet();
    snug::Store::shared().useMemory(playedStore());
    for (auto _ : state) benchmark::DoNotOptimize(snug::Store::shared().getInt("colorpage_Percentage_42"));
    snug::resetStore();
}
BENCHMARK(BM_StoreGetInt);

void BM_PlistParseEmitter(benchmark::State& state) {
    quiet();
    std::string xml = "<plist version=\"1.0\"><dict>";
    // Sixty numeric entries with values from 0 to 14.75 in steps of 0.25.
    for (int i = 0; i < 60; ++i)
        xml += "<key>key" + std::to_string(i) + "</key><real>" + std::to_string(i * 0.25) + "</real>";
    xml += "<key>textureFileName</key><string>spark.png</string></dict></plist>";
    for (auto _ : state) benchmark::DoNotOptimize(snug::parsePlist(xml));
}
BENCHMARK(BM_PlistParseEmitter)->Unit(benchmark::kMicrosecond);

void BM_RandomInt(benchmark::State& state) {
    // A fixed seed makes every run draw the same sequence.
    snug::seedRandom(5489);
    for (auto _ : state) benchmark::DoNotOptimize(snug::randomInt(1, 11));
}
BENCHMARK(BM_RandomInt);

}  // namespace
