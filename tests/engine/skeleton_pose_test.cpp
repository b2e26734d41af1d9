// Posing the fixture skeleton and playing it on track 0: interpolated bones, stepped regions, loops
// against held last poses, queued entries and their start times.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/skeleton_data.h"
#include "engine/skeleton/skeleton_pose.h"
#include "engine/trace.h"

namespace snug {
namespace {

const std::string kFixtures = std::string(SNUG_SOURCE_DIR) + "/tests/engine/fixtures/skeleton/";
constexpr double kFrame = 1.0 / 60.0;

class SkeletonPoseTest : public ::testing::Test {
protected:
    void SetUp() override {
        Trace::instance().reset();
        setLogSink([this](std::string_view line) { lines.emplace_back(line); });
        data = loadSkeleton(kFixtures + "tiny.json", kFixtures + "tiny.atlas");
        ASSERT_NE(data, nullptr);
    }
    void TearDown() override { setLogSink(nullptr); }

    // Step the state in 1/60 s frames up to `seconds` of its clock.
    void runTo(AnimationState& state, double seconds) {
        while (state.time() < seconds - 1e-9) state.update(std::min(kFrame, seconds - state.time()));
    }
    // The pose the state shows now.
    SkeletonPose poseOf(const AnimationState& state) {
        SkeletonPose pose(*data);
        double t = 0;
        const Animation* a = state.poseAnimation(t);
        pose.pose(a, t);
        return pose;
    }
    const BonePose& bone(const SkeletonPose& pose, const char* name) {
        return pose.bones()[static_cast<size_t>(data->findBone(name))];
    }
    std::string region(const SkeletonPose& pose, const char* slot) {
        int r = pose.slotRegions()[static_cast<size_t>(data->findSlot(slot))];
        return r < 0 ? "" : data->regions()[static_cast<size_t>(r)].name;
    }
    std::string current(const AnimationState& state) {
        return state.getCurrent() ? state.getCurrent()->getName() : "";
    }

    std::vector<std::string> lines;
    std::shared_ptr<const SkeletonData> data;
};

TEST_F(SkeletonPoseTest, BoneKeysInterpolateLinearlyAndRegionKeysStep) {
    // nod: head rotation 0 -> 30 -> 0 over 0.5 s each, body x 0 -> 10 over 1 s, eyes shut from
    // 0.5 s to 0.75 s. The nose sits 20 units above the head, the head 40 above the body at y 10.
    struct Row {
        double t, headRotation, bodyX;
        const char* eyes;
    };
    const Row rows[] = {
        {0.0, 0, 0, "eyes_open"},   {0.25, 15, 2.5, "eyes_open"}, {0.5, 30, 5, "eyes_shut"},
        {0.6, 24, 6, "eyes_shut"},  {0.75, 15, 7.5, "eyes_open"}, {1.0, 0, 10, "eyes_open"},
        {3.0, 0, 10, "eyes_open"},  // keys hold their end values past the last
    };
    const Animation* nod = data->animation("nod");
    for (const Row& row : rows) {
        SkeletonPose pose(*data);
        pose.pose(nod, row.t);
        SCOPED_TRACE(row.t);
        EXPECT_NEAR(bone(pose, "head").rotation, row.headRotation, 1e-9);
        EXPECT_NEAR(bone(pose, "body").x, row.bodyX, 1e-9);
        EXPECT_EQ(region(pose, "eyes"), row.eyes);
        // Clockwise rotation moves the nose towards +x.
        double rad = row.headRotation * M_PI / 180.0;
        Vec2 nose = pose.boneOrigin(data->findBone("nose"));
        EXPECT_NEAR(nose.x, row.bodyX + 20 * std::sin(rad), 1e-4);
        EXPECT_NEAR(nose.y, 50 + 20 * std::cos(rad), 1e-4);
    }
}

TEST_F(SkeletonPoseTest, KeysHoldTheirFirstValueBeforeTheFirstKeyAndScaleKeysMultiply) {
    // jump: body y keyed only from 0.25 s (20, then 0 at 0.5 s); scale_y 1 -> 2.
    const Animation* jump = data->animation("jump");
    struct Row {
        double t, bodyY, scaleY;
    };
    const Row rows[] = {{0.0, 30, 1.0}, {0.1, 30, 1.2}, {0.25, 30, 1.5}, {0.375, 20, 1.75}, {0.5, 10, 2.0}};
    for (const Row& row : rows) {
        SkeletonPose pose(*data);
        pose.pose(jump, row.t);
        SCOPED_TRACE(row.t);
        EXPECT_NEAR(bone(pose, "body").y, row.bodyY, 1e-9);  // setup 10 + key
        EXPECT_NEAR(bone(pose, "body").scaleY, row.scaleY, 1e-9);
        // The head, 40 up the body, is carried by the body's scale.
        EXPECT_NEAR(pose.boneOrigin(data->findBone("head")).y, row.bodyY + 40 * row.scaleY, 1e-4);
    }
}

TEST_F(SkeletonPoseTest, PosingAgainFromAnotherAnimationLeavesNothingBehind) {
    SkeletonPose pose(*data);
    pose.pose(data->animation("nod"), 0.5);
    pose.pose(data->animation("jump"), 0.5);
    EXPECT_NEAR(bone(pose, "head").rotation, 0, 1e-12);  // jump keys no head rotation
    EXPECT_NEAR(bone(pose, "body").x, 0, 1e-12);
    EXPECT_EQ(region(pose, "eyes"), "eyes_open");
    pose.pose(nullptr, 0);
    EXPECT_NEAR(bone(pose, "body").y, 10, 1e-12);
}

TEST_F(SkeletonPoseTest, ALoopWrapsAndAOneShotHoldsItsLastPose) {
    struct Row {
        bool loop;
        double at, headRotation;
        const char* eyes;
    };
    const Row rows[] = {
        {true, 1.25, 15, "eyes_open"},  {true, 2.5, 30, "eyes_shut"},  {true, 10.6, 24, "eyes_shut"},
        {false, 1.25, 0, "eyes_open"},  {false, 2.5, 0, "eyes_open"},  {false, 0.6, 24, "eyes_shut"},
    };
    for (const Row& row : rows) {
        AnimationState state(*data);
        TrackEntry* entry = state.setAnimation(0, "nod", row.loop);
        ASSERT_NE(entry, nullptr);
        runTo(state, row.at);
        SCOPED_TRACE(testing::Message() << "loop " << row.loop << " at " << row.at);
        SkeletonPose pose = poseOf(state);
        EXPECT_NEAR(bone(pose, "head").rotation, row.headRotation, 1e-6);
        EXPECT_EQ(region(pose, "eyes"), row.eyes);
        EXPECT_EQ(state.getCurrent(), entry);  // a finished one-shot still plays its last pose
    }
}

TEST_F(SkeletonPoseTest, QueuedEntriesStartWhereTheTrackSays) {
    struct Row {
        const char* what;
        bool firstLoops;
        double queueAt;   // when the second is queued (state clock)
        double delay;
        double expectStart;
    };
    const Row rows[] = {
        {"after a one-shot ends", false, 0.0, 0.0, 1.0},
        {"after a one-shot, queued late in it", false, 0.7, 0.0, 1.0},
        {"negative delay counts as none", false, 0.2, -3.0, 1.0},
        {"after the first cycle of a loop", true, 0.0, 0.0, 1.0},
        {"after the cycle a loop is in", true, 2.3, 0.0, 3.0},
        {"a delay after the previous start", true, 0.1, 0.4, 0.4},
        {"a delay longer than the previous", false, 0.1, 1.6, 1.6},
        {"never in the past", false, 1.5, 0.0, 1.5},
        {"a delay already passed starts now", false, 1.2, 0.5, 1.2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        AnimationState state(*data);
        state.setAnimation(0, "nod", row.firstLoops);
        runTo(state, row.queueAt);
        TrackEntry* second = state.addAnimation(0, "jump", false, row.delay);
        ASSERT_NE(second, nullptr);
        EXPECT_NEAR(second->getStartTime(), row.expectStart, 1e-6);
        if (row.expectStart > row.queueAt + 1e-6) {
            runTo(state, row.expectStart - 2 * kFrame);
            EXPECT_EQ(current(state), "nod");
        }
        runTo(state, row.expectStart);
        EXPECT_EQ(current(state), "jump");
        EXPECT_EQ(state.getCurrent(), second);
        // It plays from its own start: body y is held at its first key, 20 above the setup.
        EXPECT_NEAR(bone(poseOf(state), "body").y, 30, 1e-6);
    }
}

TEST_F(SkeletonPoseTest, QueueingOnAnEmptyTrackStartsAtOnceAndChainsEntries) {
    AnimationState state(*data);
    runTo(state, 0.3);
    TrackEntry* a = state.addAnimation(0, "jump", false, 0);
    EXPECT_EQ(state.getCurrent(), a);
    TrackEntry* b = state.addAnimation(0, "nod", false, 0);   // after jump: 0.3 + 0.5
    TrackEntry* c = state.addAnimation(0, "rest", true, 0);   // after nod: 0.8 + 1
    TrackEntry* d = state.addAnimation(0, "jump", false, 0);  // after rest's first cycle: 1.8 + 2
    EXPECT_NEAR(b->getStartTime(), 0.8, 1e-9);
    EXPECT_NEAR(c->getStartTime(), 1.8, 1e-9);
    EXPECT_NEAR(d->getStartTime(), 3.8, 1e-9);
    runTo(state, 2.0);
    EXPECT_EQ(state.getCurrent(), c);
    // One long frame that passes two starts shows only the later entry.
    state.update(5.0);
    EXPECT_EQ(state.getCurrent(), d);

    // On an empty track a delay has nothing to count from: the entry starts at once.
    AnimationState fresh(*data);
    runTo(fresh, 0.2);
    TrackEntry* now = fresh.addAnimation(0, "nod", true, 0.7);
    EXPECT_EQ(fresh.getCurrent(), now);
    EXPECT_NEAR(now->getStartTime(), 0.2, 1e-9);
}

TEST_F(SkeletonPoseTest, SetReplacesWhatPlaysAndDropsTheQueue) {
    AnimationState state(*data);
    state.setAnimation(0, "nod", false);
    TrackEntry* queued = state.addAnimation(0, "jump", false, 0);
    runTo(state, 0.5);
    TrackEntry* rest = state.setAnimation(0, "rest", true);
    runTo(state, 3.0);
    EXPECT_EQ(state.getCurrent(), rest);
    // Entries stay readable after they stop playing: the game keeps pointers to them.
    EXPECT_EQ(queued->getName(), "jump");
    EXPECT_FALSE(queued->getLoop());
    EXPECT_DOUBLE_EQ(queued->getAnimationEnd(), 0.5);
    EXPECT_TRUE(rest->getLoop());
    EXPECT_DOUBLE_EQ(rest->getAnimationEnd(), 2.0);
}

TEST_F(SkeletonPoseTest, UnknownNamesAndOtherTracksChangeNothingAndAreLoggedOnce) {
    AnimationState state(*data);
    TrackEntry* nod = state.setAnimation(0, "nod", true);
    runTo(state, 0.25);
    lines.clear();
    EXPECT_EQ(state.setAnimation(0, "Dance", true), nullptr);
    EXPECT_EQ(state.setAnimation(0, "Dance", false), nullptr);
    EXPECT_EQ(state.addAnimation(0, "Dance", false, 0), nullptr);
    EXPECT_EQ(state.setAnimation(1, "nod", true), nullptr);
    EXPECT_EQ(state.getCurrent(), nod);
    EXPECT_NEAR(bone(poseOf(state), "head").rotation, 15, 1e-6);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("Dance"), std::string::npos);
    EXPECT_EQ(state.getCurrent(1), nullptr);
}

TEST_F(SkeletonPoseTest, TimeScaleMultipliesTheClockAndThePoseDependsOnlyOnIt) {
    AnimationState fast(*data);
    fast.setTimeScale(2.0);
    fast.setAnimation(0, "nod", true);
    for (int i = 0; i < 15; ++i) fast.update(kFrame);  // 0.25 s of frames at double speed
    AnimationState once(*data);
    once.setAnimation(0, "nod", true);
    once.update(0.5);  // the same clock reached in one step
    EXPECT_NEAR(fast.time(), 0.5, 1e-9);
    EXPECT_NEAR(bone(poseOf(fast), "head").rotation, 30, 1e-6);
    EXPECT_NEAR(bone(poseOf(fast), "nose").world.tx, bone(poseOf(once), "nose").world.tx, 1e-9);

    fast.setTimeScale(NAN);  // ignored
    EXPECT_DOUBLE_EQ(fast.getTimeScale(), 2.0);
    fast.setTimeScale(0.0);
    fast.update(1.0);
    EXPECT_NEAR(fast.time(), 0.5, 1e-9);
}

}  // namespace
}  // namespace snug
