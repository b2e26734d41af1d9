// Image uploads paced within a frame's share of the main thread: on a stand-in driver whose pieces
// cost a set time on a manual clock, a frame never starts a piece that the measured cost says will
// not fit, an image wanted now goes up whole at once, and an image is never handed over as done
// before its last piece is up.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/upload_pacer.h"

namespace snug::backend {
namespace {

constexpr size_t kPiece = 256 * 1024;

// A driver stand-in: each piece advances the clock by its bytes at the rate set, and the images it
// has ready are queued when the pacer asks for more.
class StandIn : public UploadSink {
public:
    double clock = 0;
    double secondsPerPiece = 0.00025;  // for a piece of kPiece bytes, others in proportion
    std::vector<std::pair<uint64_t, std::vector<size_t>>> ready;  // handed over by queueNext
    std::map<uint64_t, size_t> made;                               // pieces made per image
    std::map<uint64_t, int> done;                                  // finished() calls per image
    std::map<uint64_t, bool> ok;
    uint64_t failAt = 0;  // an image whose second piece cannot be made
    UploadPacer* pacer = nullptr;

    bool queueNext() override {
        if (ready.empty()) return false;
        pacer->add(ready.front().first, ready.front().second);
        ready.erase(ready.begin());
        return true;
    }
    bool uploadPiece(uint64_t id, size_t piece) override {
        clock += secondsPerPiece * double(sizes.at(id).at(piece)) / double(kPiece);
        if (id == failAt && piece == 1) return false;
        ++made[id];
        return true;
    }
    void finished(uint64_t id, bool wentUp) override {
        ++done[id];
        ok[id] = wentUp;
    }
    std::map<uint64_t, std::vector<size_t>> sizes;  // bytes of each image's pieces
};

class UploadPacerTest : public ::testing::Test {
protected:
    StandIn sink;
    std::unique_ptr<UploadPacer> owned;
    UploadPacer* pacer = nullptr;
    void SetUp() override { restart(); }
    // A fresh stand-in and pacer, which knows no cost yet.
    void restart() {
        sink = StandIn{};
        owned = std::make_unique<UploadPacer>([this] { return sink.clock; });
        pacer = owned.get();
        sink.pacer = pacer;
    }
    // An image of `pieces` pieces of kPiece bytes, ready to go up.
    void ready(uint64_t id, size_t pieces) {
        sink.sizes[id] = std::vector<size_t>(pieces, kPiece);
        sink.ready.push_back({id, sink.sizes[id]});
    }
    // One frame's uploads within `budget`; returns the seconds they took.
    double frame(double budget) {
        const double start = sink.clock;
        pacer->uploadWithin(budget, sink);
        return sink.clock - start;
    }
};

TEST_F(UploadPacerTest, AFrameStartsAPieceOnlyWhileItsMeasuredCostStillFitsAndItsFirstWhenHalfOfItDoes) {
    struct Case {
        const char* name;
        double secondsPerPiece;
        double budget;
        size_t piecesPerFrame;  // once the cost is known
    };
    const Case cases[] = {
        {"quick pieces", 0.00025, 0.0008, 3},
        {"a loaded machine", 0.0005, 0.0008, 1},
        {"two a frame", 0.00039, 0.0008, 2},
        {"a tight frame", 0.00025, 0.0003, 1},
        {"half of one fits", 0.0004, 0.00025, 1},
        {"less than half fits", 0.0004, 0.00015, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        sink.secondsPerPiece = c.secondsPerPiece;
        for (uint64_t id = 1; id <= 8; ++id) ready(id, 5);
        for (int f = 0; f < 5; ++f) frame(c.budget);  // the cost is learnt from the first pieces
        for (int f = 0; f < 6; ++f) {
            size_t before = 0, after = 0;
            for (auto& [id, n] : sink.made) before += n;
            const double took = frame(c.budget);
            for (auto& [id, n] : sink.made) after += n;
            EXPECT_LE(took, std::max(c.budget, c.secondsPerPiece * c.piecesPerFrame) + 1e-12) << "frame " << f;
            EXPECT_LE(took, c.budget + c.secondsPerPiece / 2 + 1e-12) << "frame " << f;
            EXPECT_EQ(after - before, c.piecesPerFrame) << "frame " << f;
        }
    }
}

TEST_F(UploadPacerTest, ACostThatChangesIsLearntWithinAFewFramesAndOneOddPieceDoesNotStallUploads) {
    for (uint64_t id = 1; id <= 40; ++id) ready(id, 4);
    for (int f = 0; f < 3; ++f) frame(0.0008);
    // The machine got busy: a frame may run over by a piece while the new cost is learnt.
    sink.secondsPerPiece = 0.0006;
    for (int f = 0; f < 3; ++f) EXPECT_LE(frame(0.0008), 0.0008 + 0.0006) << "frame " << f;
    for (int f = 0; f < 5; ++f) EXPECT_LE(frame(0.0008), 0.0008 + 1e-12) << "frame " << f;
    // One piece slowed down twentyfold by something else; the frames after it still upload.
    sink.secondsPerPiece = 0.012;
    frame(0.0008);
    sink.secondsPerPiece = 0.0003;
    size_t before = 0, after = 0;
    for (auto& [id, n] : sink.made) before += n;
    for (int f = 0; f < 10; ++f) frame(0.0008);
    for (auto& [id, n] : sink.made) after += n;
    EXPECT_GE(after - before, 8u);
}

TEST_F(UploadPacerTest, FramesWithNoRoomStillMoveTheQueueEveryFewFrames) {
    ready(1, 3);
    int piecesMade = 0;
    for (int f = 0; f < 3 * (UploadPacer::kStarvedFrames + 1); ++f) {
        frame(0);
        piecesMade = int(sink.made[1]);
    }
    EXPECT_EQ(piecesMade, 3);
    EXPECT_EQ(sink.done[1], 1);
    // No frame made more than one while it had no room.
    restart();
    ready(2, 4);
    for (int f = 0; f < UploadPacer::kStarvedFrames; ++f) frame(0);
    EXPECT_EQ(sink.made[2], 0u);
    frame(0);
    EXPECT_EQ(sink.made[2], 1u);
}

TEST_F(UploadPacerTest, AnImageIsDoneOnlyOnceItsLastPieceIsUpAndOneWantedNowGoesUpWholeAtOnce) {
    ready(1, 6);
    ready(2, 6);
    frame(0.0008);
    // Part of the first image is up: it is still pending and not handed over.
    EXPECT_GT(sink.made[1], 0u);
    EXPECT_LT(sink.made[1], 6u);
    EXPECT_TRUE(pacer->isPending(1));
    EXPECT_EQ(sink.done.count(1), 0u);
    // A draw wants the second one now: all of it, whatever the budget, and nothing more of the first.
    const size_t firstBefore = sink.made[1];
    pacer->add(2, sink.sizes[2]);  // taken from the sink's ready list, as a draw would take it
    sink.ready.clear();
    const double took = pacer->finish(2, sink);
    EXPECT_EQ(sink.made[2], 6u);
    EXPECT_EQ(sink.done[2], 1);
    EXPECT_TRUE(sink.ok[2]);
    EXPECT_NEAR(took, 6 * sink.secondsPerPiece, 1e-12);
    EXPECT_EQ(sink.made[1], firstBefore);
    EXPECT_FALSE(pacer->isPending(2));
    EXPECT_EQ(pacer->finish(2, sink), 0.0);  // nothing left
    // The first one goes on from where it stopped.
    while (pacer->isPending(1)) frame(0.0008);
    EXPECT_EQ(sink.made[1], 6u);
    EXPECT_EQ(sink.done[1], 1);
}

TEST_F(UploadPacerTest, WhatAFadingInSceneShowsGoesFirstAndAFailedPieceDropsTheRest) {
    for (uint64_t id : {4, 5, 6}) {
        sink.sizes[id] = {kPiece, kPiece};
        pacer->add(id, sink.sizes[id]);
    }
    pacer->putFirst({6, 5});
    std::vector<uint64_t> order;
    while (pacer->pendingCount() > 0) {
        const auto before = sink.made;
        frame(0.0003);  // one piece a frame
        for (auto& [id, n] : sink.made)
            if (!before.count(id) || before.at(id) != n) order.push_back(id);
    }
    EXPECT_EQ(order, (std::vector<uint64_t>{6, 6, 5, 5, 4, 4}));

    sink.failAt = 7;
    ready(7, 4);
    ready(8, 1);
    pacer->finishAll(sink);
    EXPECT_EQ(sink.made[7], 1u);  // the second piece failed; the third and fourth never start
    EXPECT_EQ(sink.done[7], 1);
    EXPECT_FALSE(sink.ok[7]);
    EXPECT_EQ(sink.done[8], 1);
    EXPECT_TRUE(sink.ok[8]);
}

}  // namespace
}  // namespace snug::backend
