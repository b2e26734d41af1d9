/*
 * Checks how actions change a node over time: first the easing curves on their own, then moves,
 * turns, fades, scales, sequences and repeats run by the engine. The action tests start actions on
 * nodes of a fresh Stage, advance its clock and read the node back. step counts frames of 1/60 s,
 * stepDt runs one frame of a given length and advance takes seconds. runAction itself moves
 * nothing, so the clock has to advance before a result is read. Values in mid-flight are compared
 * with a tolerance, while many end values must match exactly.
 */
#include "engine/action.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/node.h"
#include "engine/scheduler.h"
#include "engine/testing/test_engine.h"
#include "tests/engine/stage_fixture.h"

namespace snug {
namespace {

using stagetest::Stage;

TEST(EasingTest, CurvesAtSamplePoints) {
    struct Case {
        const char* name;
        // A plain function pointer: lambdas without captures convert to it, which lets them fix
        // the exponent for the two-argument curves.
        double (*fn)(double);
        double t, expected;
    } cases[] = {
        {"in2", [](double t) { return easing::in(t, 2); }, 0.5, 0.25},
        {"in2", [](double t) { return easing::in(t, 2); }, 1.0, 1.0},
        {"out2", [](double t) { return easing::out(t, 2); }, 0.25, 0.5},
        {"out2", [](double t) { return easing::out(t, 2); }, 0.0, 0.0},
        {"backIn", easing::backIn, 0.0, 0.0},
        {"backIn", easing::backIn, 0.42, -0.1000},
        {"backIn", easing::backIn, 1.0, 1.0},
        {"backOut", easing::backOut, 0.4, 1.0290},
        {"backOut", easing::backOut, 0.58, 1.1000},
        {"backOut", easing::backOut, 1.0, 1.0},
        {"bounceOut", easing::bounceOut, 0.2, 0.3025},
        {"bounceOut", easing::bounceOut, 0.5, 0.765625},
        {"bounceOut", easing::bounceOut, 0.8, 0.94},
        {"bounceOut", easing::bounceOut, 0.95, 0.984531},
        {"bounceOut", easing::bounceOut, 1.0, 1.0},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.fn(c.t), c.expected, 1e-4) << c.name << " at " << c.t;
    // e(1) is exactly 1 for every curve.
    EXPECT_EQ(easing::in(1.0, 3.7), 1.0);
    // Compared without tolerance, because an end value scaled by anything but 1 would miss its
    // target, and the tests below expect exact landings.
    EXPECT_EQ(easing::out(1.0, 0.3), 1.0);
    EXPECT_EQ(easing::backIn(1.0), 1.0);
    EXPECT_EQ(easing::backOut(1.0), 1.0);
    EXPECT_EQ(easing::bounceOut(1.0), 1.0);
}

TEST(ActionTest, FirstStepIsNextFrameAndTheMoveLandsExactly) {
    Stage s;
    s.node->setPosition(10, 10);
    s.node->runAction(MoveTo::create(1.0f, Vec2(70, 130)));
    // The action counts as running at once, although it has not yet touched the node.
    EXPECT_EQ(s.node->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(s.node->getPosition(), Vec2(10, 10));  // nothing until the next frame's action phase
    s.engine.step(1);
    EXPECT_NEAR(s.node->getPositionX(), 11.0, 1e-4);  // one dt of 1/60 of 60 units
    // Frame 30 of 60 is half of the 60 units: 10 + 30 = 40.
    s.engine.step(29);
    EXPECT_NEAR(s.node->getPositionX(), 40.0, 1e-3);
    s.engine.step(30);
    // Exact equality: the last step must land on the target, with no drift left from sixty small
    // additions.
    EXPECT_EQ(s.node->getPosition(), Vec2(70, 130));
    EXPECT_EQ(s.node->getNumberOfRunningActions(), 0u);
}

TEST(ActionTest, ActionsCompleteOnTheFirstFrameReachingTheirDurationInShortAndLongFrames) {
    // The time needed is 0.1 s. Three frames of 0.03 give only 0.09, so a fourth is needed. A
    // frame of 0.0999995 is close enough to finish in one, but 0.099 is not and takes two.
    struct Case {
        double dt;
        int frames;
    } cases[] = {
        {1.0 / 60, 6}, {1.0 / 240, 24}, {0.03, 4}, {0.1, 1}, {0.0999995, 1}, {0.05, 2}, {0.099, 2},
    };
    for (const auto& c : cases) {
        Stage s;
        s.node->setPosition(0, 0);
        s.node->runAction(MoveTo::create(0.1f, Vec2(10, 0)));
        int frames = 0;
        // The frame limit ends the loop if an action fails to complete, so the test fails instead
        // of hanging.
        while (s.node->getNumberOfRunningActions() > 0 && frames < 1000) {
            s.engine.stepDt(c.dt);
            ++frames;
        }
        EXPECT_EQ(frames, c.frames) << "dt " << c.dt;
        EXPECT_EQ(s.node->getPosition(), Vec2(10, 0)) << "dt " << c.dt;
    }
}

TEST(ActionTest, ActionAndTimerFromTheSameMomentShareOneClock) {
    Stage s;
    std::vector<std::string> order;
    // Moves off frame 0 first, so both delays have to count from the moment they were started and
    // not from the engine's start.
    s.engine.step(3);
    s.node->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { order.push_back("action"); }), nullptr));
    s.node->scheduleOnce([&](float) { order.push_back("timer"); }, 0.5f, "t");
    uint64_t start = s.engine.frame();
    while (order.size() < 2 && s.engine.frame() < start + 100) s.engine.step(1);
    // 0.5 s is 30 frames of 1/60 s, and both callbacks must arrive in that same frame.
    EXPECT_EQ(s.engine.frame(), start + 30);
    EXPECT_EQ(order, (std::vector<std::string>{"action", "timer"}));  // actions phase precedes timers
}

TEST(ActionTest, OneLongFrameFiresEveryInstantOfASequenceInOrder) {
    Stage s;
    std::vector<std::string> fired;
    // fired is captured by reference to collect the results, n by value because the parameter is
    // gone once mark returns.
    auto mark = [&](const char* n) { return CallFunc::create([&fired, n] { fired.push_back(n); }); };
    s.node->runAction(Sequence::create(DelayTime::create(0.2f), mark("a"), DelayTime::create(0.5f), mark("b"), Hide::create(),
                                       DelayTime::create(0.1f), mark("c"), DelayTime::create(5.0f), mark("late"), nullptr));
    // The one-second frame passes a at 0.2, b and the hide at 0.7 and c at 0.8. The mark named
    // late is due at 5.8, so the sequence is still running afterwards.
    s.engine.stepDt(1.0);
    EXPECT_EQ(fired, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_FALSE(s.node->isVisible());
    EXPECT_EQ(s.node->getNumberOfRunningActions(), 1u);
}

TEST(ActionTest, InstantsAtTheSameTimeLandInRunOrder) {
    Stage s;
    // 0.2 + 0.5 reaches 0.7 in the same frame as a plain 0.7 delay (the tolerance absorbs rounding).
    s.node->runAction(Sequence::create(DelayTime::create(0.2f), DelayTime::create(0.5f), Hide::create(), nullptr));
    // Started second, so when both come due in the same frame Show is applied after Hide and the
    // node ends visible.
    s.node->runAction(Sequence::create(DelayTime::create(0.7f), Show::create(), nullptr));
    // 41 frames are about 0.683 s, short of 0.7, so both still run. The 42nd frame completes both.
    s.engine.step(41);
    EXPECT_EQ(s.node->getNumberOfRunningActions(), 2u);
    s.engine.step(1);
    EXPECT_TRUE(s.node->isVisible());
    EXPECT_EQ(s.node->getNumberOfRunningActions(), 0u);
}

TEST(ActionTest, RepeatCountsAreUnsigned32BitAndEachRepetitionKeepsItsOwnTime) {
    Stage s;
    // The cast wraps -1 to the largest 32-bit value, 4294967295.
    Repeat* forever = Repeat::create(DelayTime::create(1.0f), static_cast<uint32_t>(-1));
    EXPECT_EQ(forever->getTimes(), 4294967295u);
    int ticks = 0;
    s.node->runAction(Repeat::create(Sequence::create(CallFunc::create([&] { ++ticks; }), DelayTime::create(0.1f), nullptr), 4));
    s.engine.step(1);
    EXPECT_EQ(ticks, 1);  // the call at a repetition's start
    // Seven frames are about 0.117 s, past the first repetition's 0.1, so the second one has made
    // its call.
    s.engine.step(6);
    EXPECT_EQ(ticks, 2);
    s.engine.stepDt(10.0);  // one long frame runs the remaining repetitions, once each
    EXPECT_EQ(ticks, 4);
    EXPECT_EQ(s.node->getNumberOfRunningActions(), 0u);

    // A zero-length repetition runs once per frame.
    int calls = 0;
    s.node->runAction(Repeat::create(CallFunc::create([&] { ++calls; }), 5));
    // Even a ten-second frame makes one call, since a repetition without length cannot use up
    // time. The next four come one per frame, and the rest of the ten frames add nothing.
    s.engine.stepDt(10.0);
    EXPECT_EQ(calls, 1);
    s.engine.step(10);
    EXPECT_EQ(calls, 5);

    // Repeat(-1) runs until stopped.
    s.node->runAction(Repeat::create(Sequence::create(DelayTime::create(0.05f), CallFunc::create([&] { ++calls; }), nullptr),
                                     static_cast<uint32_t>(-1)));
    s.engine.advance(3.0);
    EXPECT_EQ(s.node->getNumberOfRunningActions(), 1u);
    s.node->stopAllActions();
    EXPECT_EQ(s.node->getNumberOfRunningActions(), 0u);
}

TEST(ActionTest, RepeatForeverNeverCompletesAndEndsASequenceForever) {
    Stage s;
    int n = 0;
    bool after = false;
    s.node->runAction(Sequence::create(RepeatForever::create(Sequence::create(DelayTime::create(0.1f),
                                                                              CallFunc::create([&] { ++n; }), nullptr)),
                                       CallFunc::create([&] { after = true; }), nullptr));
    s.engine.advance(1.0);
    // The tenth call is due right at the end of the second, so rounding must not push it into a
    // later frame.
    EXPECT_EQ(n, 10);
    // The sequence cannot get past an item that does not end, so the call behind it is not
    // reached.
    EXPECT_FALSE(after);
    EXPECT_EQ(s.node->getNumberOfRunningActions(), 1u);
}

TEST(ActionTest, MovesAreAdditiveAndComposeWithDirectWrites) {
    Stage s;
    s.node->setPosition(0, 0);
    s.node->runAction(MoveBy::create(1.0f, Vec2(100, 0)));
    // Overlaps the longer move and ends halfway through it. Each adds its own change, giving (100,
    // 50).
    s.node->runAction(MoveBy::create(0.5f, Vec2(0, 50)));
    s.engine.advance(1.0);
    EXPECT_NEAR(s.node->getPositionX(), 100, 1e-3);
    EXPECT_NEAR(s.node->getPositionY(), 50, 1e-3);

    // A finger moving the node during a move-to: the move keeps adding its own change.
    s.node->setPosition(0, 0);
    s.node->runAction(MoveTo::create(1.0f, Vec2(60, 0)));
    s.engine.advance(0.5);
    // At this point x is 30. The second half adds 30 to x and nothing to y, so the 200 written
    // here survives; setting interpolated positions would have pulled y back to 0.
    s.node->setPosition(s.node->getPosition() + Vec2(0, 200));
    s.engine.advance(0.5);
    EXPECT_NEAR(s.node->getPositionX(), 60, 1e-3);
    EXPECT_NEAR(s.node->getPositionY(), 200, 1e-3);
}

TEST(ActionTest, JumpRisesByTheHeightAtMidFlightAndLandsExactly) {
    Stage s;
    s.node->setPosition(0, 0);
    s.node->runAction(JumpTo::create(1.0f, Vec2(100, 0), 40, 1));
    // With a single jump the peak of 40 falls halfway, where x has covered half its distance.
    s.engine.advance(0.5);
    EXPECT_NEAR(s.node->getPositionX(), 50, 1e-3);
    EXPECT_NEAR(s.node->getPositionY(), 40, 1e-3);
    s.engine.advance(0.5);
    EXPECT_EQ(s.node->getPosition(), Vec2(100, 0));
}

TEST(ActionTest, RotateToTakesTheShortTurnAndReadsTheTarget) {
    struct Case {
        float from, to, midway;
    } cases[] = {
        {0, 880, 800},     // 880 = 720 + 160: turns +160
        {350, 10, 0},      // start read as -10: +20 across 0
        {10, -170, -260},  // exactly 180 apart: start read as -350, turns +180
        {0, -90, -45},
        {720, 0, 0},       // 720 is read as 0: no turn
    };
    for (const auto& c : cases) {
        Stage s;
        s.node->setRotation(c.from);
        s.node->runAction(RotateTo::create(1.0f, c.to));
        s.engine.advance(0.5);
        // The start is read as the equivalent angle nearest the target, then interpolated. For 0
        // to 880 the start counts as 720, so midway is 720 + 80 = 800.
        EXPECT_NEAR(s.node->getRotation(), c.midway, 1e-3) << c.from << " -> " << c.to;
        s.engine.advance(0.5);
        // The node ends with the angle as it was requested, 880 and not the equivalent 160.
        EXPECT_EQ(s.node->getRotation(), c.to);
    }
}

TEST(ActionTest, FadesClampUnderOvershootAndNeverWrap) {
    Stage s;
    s.node->setOpacity(100);
    s.node->runAction(EaseBackOut::create(FadeTo::create(1.0f, 255)));
    int maxSeen = 0;
    // Stepped frame by frame because the overshoot happens between start and end, where a single
    // long advance would not show it.
    for (int i = 0; i < 60; ++i) {
        s.engine.step(1);
        maxSeen = std::max<int>(maxSeen, s.node->getOpacity());
        // At the back-out peak of 1.1 the raw value is 100 + 155 * 1.1 = 270.5. Wrapped into a
        // byte that would be about 14, which this lower bound would catch.
        EXPECT_GE(s.node->getOpacity(), 100);
    }
    EXPECT_EQ(maxSeen, 255);
    EXPECT_EQ(s.node->getOpacity(), 255);
    s.node->runAction(EaseBackIn::create(FadeOut::create(0.5f)));
    s.engine.advance(0.2);
    EXPECT_GT(s.node->getOpacity(), 250);  // back-in dips above the start and clamps at 255
    s.engine.advance(0.3);
    EXPECT_EQ(s.node->getOpacity(), 0);
}

TEST(ActionTest, BackEasedScalesLeaveTheRangeAndEndExactly) {
    Stage s;
    s.node->runAction(EaseBackIn::create(ScaleTo::create(1.0f, 0.0f)));
    float maxSeen = 1.0f;
    for (int i = 0; i < 60; ++i) {
        s.engine.step(1);
        maxSeen = std::max(maxSeen, s.node->getScale());
    }
    EXPECT_GT(maxSeen, 1.09f);  // scale = 1 − e(t): the dip of e below 0 grows the node first
    EXPECT_EQ(s.node->getScale(), 0.0f);
    // Back to full size, so the second fade to zero has a range to overshoot.
    s.node->setScale(1.0f);
    s.node->runAction(EaseBackOut::create(ScaleTo::create(1.0f, 0.0f)));
    float minSeen = 1.0f;
    for (int i = 0; i < 60; ++i) {
        s.engine.step(1);
        minSeen = std::min(minSeen, s.node->getScale());
    }
    // Back-out passes 1 by about 0.1, so the scale dips to about -0.1 before it settles on 0.
    EXPECT_LT(minSeen, 0.0f);
    EXPECT_EQ(s.node->getScale(), 0.0f);
}

TEST(ActionTest, TintAndProgressWriteRoundedEndValues) {
    // A node that also implements ProgressTarget, which is what lets ProgressTo act on it. Its
    // setter limits values to 0 to 100.
    struct Bar : Node, ProgressTarget {
        float pct = 0;
        float getPercentage() const override { return pct; }
        void setPercentage(float p) override { pct = std::clamp(p, 0.0f, 100.0f); }
    };
    Stage s;
    auto* bar = createNode<Bar>();
    s.scene->addChild(bar);
    // Set before the action starts, so the run goes from 20 to 80 and is at 50 halfway.
    bar->pct = 20;
    bar->runAction(ProgressTo::create(1.0f, 80));
    s.node->runAction(TintTo::create(1.0f, 0, 100, 255));
    s.node->runAction(ProgressTo::create(0.1f, 50));  // not a bar: completes with no effect
    s.engine.advance(0.5);
    EXPECT_NEAR(bar->pct, 50, 1e-3);
    // From white, red is at 127.5 and green at 177.5 halfway; both round up. Blue is already at
    // its target.
    EXPECT_EQ(s.node->getColor(), Color3B(128, 178, 255));
    s.engine.advance(0.5);
    EXPECT_EQ(bar->pct, 80.0f);
    EXPECT_EQ(s.node->getColor(), Color3B(0, 100, 255));
    EXPECT_EQ(s.node->getNumberOfRunningActions(), 0u);
}

TEST(ActionTest, SpawnLastsAsLongAsItsLongestChild) {
    Stage s;
    int done = 0;
    s.node->runAction(Sequence::create(
        Spawn::create(FadeTo::create(0.25f, 0), ScaleTo::create(1.0f, 2.0f), RotateBy::create(0.5f, 90), nullptr),
        CallFunc::create([&] { ++done; }), nullptr));
    s.engine.advance(0.5);
    EXPECT_EQ(s.node->getOpacity(), 0);
    EXPECT_EQ(s.node->getRotation(), 90.0f);
    // The fade and the turn are over, but the scale still has half a second to go, so the sequence
    // must not move on.
    EXPECT_EQ(done, 0);
    s.engine.advance(0.5);
    EXPECT_EQ(s.node->getScale(), 2.0f);
    EXPECT_EQ(done, 1);
}

TEST(ActionTest, RunningCountIncludesTheFinalCallback) {
    Stage s;
    // 99 is neither 0 nor 1, so an unchanged value would show that the callback did not run.
    size_t insideCount = 99;
    s.node->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] {
                                           insideCount = s.node->getNumberOfRunningActions();
                                       }),
                                       nullptr));
    s.engine.advance(0.1);
    EXPECT_EQ(insideCount, 1u);
    EXPECT_EQ(s.node->getNumberOfRunningActions(), 0u);
}

TEST(ActionTest, CallbackMayStopItsSequenceAndRunNewActions) {
    Stage s;
    bool rest = false;
    s.node->setPosition(0, 0);
    s.node->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] {
                                           // Stops the very sequence this callback runs in. The
                                           // next item, due at the same instant, must then be
                                           // skipped.
                                           s.node->stopAllActions();
                                           s.node->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
                                       }),
                                       CallFunc::create([&] { rest = true; }), nullptr));
    s.engine.advance(0.1);
    EXPECT_FALSE(rest);
    EXPECT_EQ(s.node->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(s.node->getPositionX(), 0.0f);  // the new move starts next frame
    s.engine.step(1);
    EXPECT_NEAR(s.node->getPositionX(), 1.0f, 1e-4);
    s.node->stopAllActions();
    s.node->stopAllActions();  // idempotent
    EXPECT_EQ(s.node->getNumberOfRunningActions(), 0u);
}

TEST(ActionTest, RemoveSelfInsideASequenceIsSafe) {
    Stage s;
    bool destroyed = false;
    struct Probe : Node {
        bool* flag;
        explicit Probe(bool* f) : flag(f) {}
        // The destructor reports through the flag, so the test can tell that the node was
        // destroyed without touching it.
        ~Probe() override { *flag = true; }
    };
    auto* p = createNode<Probe>(&destroyed);
    s.scene->addChild(p);
    bool after = false;
    p->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(), CallFunc::create([&] { after = true; }),
                                  nullptr));
    // Due after the removal, so it shows that the node's timers end together with its actions.
    p->scheduleOnce([&](float) { after = true; }, 0.5f, "late");
    // p no longer exists after this frame and must not be used below.
    s.engine.advance(0.1);
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(after);  // removal stopped the sequence and the timer
    s.engine.advance(1.0);
    EXPECT_FALSE(after);
}

TEST(ActionTest, RemovingAnotherNodeInACallbackSilencesItAtOnce) {
    Stage s;
    Node* victim = Node::create();
    s.scene->addChild(victim);
    std::vector<std::string> heard;
    // Started before the victim's action, so it runs first in the shared frame. The victim's
    // action and timer, both due in that frame, must stay silent.
    s.node->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] {
                                           heard.push_back("remover");
                                           victim->removeFromParent();
                                       }),
                                       nullptr));
    // Due in the same frame, later in the same phases.
    victim->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { heard.push_back("action"); }), nullptr));
    victim->scheduleOnce([&](float) { heard.push_back("timer"); }, 0.1f, "t");
    s.engine.advance(0.1);
    EXPECT_EQ(heard, (std::vector<std::string>{"remover"}));
}

TEST(ActionTest, ActionsStandStillWhileTheNodeIsNotRunning) {
    Stage s;
    Node* loose = Node::create();
    s.node->addChild(loose);
    s.node->pause();
    s.node->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    // The two seconds spent paused do not count: after resuming, half a second covers half of the
    // 60 units.
    s.engine.advance(2.0);
    EXPECT_EQ(s.node->getPositionX(), 0.0f);
    s.node->resume();
    s.engine.advance(0.5);
    EXPECT_NEAR(s.node->getPositionX(), 30.0f, 1e-3);
}

TEST(ActionTest, ZeroAndNegativeDurationsCompleteOnTheFirstStep) {
    Stage s;
    s.node->runAction(FadeTo::create(0.0f, 10));
    // A negative length is treated like zero: the end value is written on the first step.
    s.node->runAction(ScaleTo::create(-1.0f, 3.0f));
    s.engine.step(1);
    EXPECT_EQ(s.node->getOpacity(), 10);
    EXPECT_EQ(s.node->getScale(), 3.0f);
    EXPECT_EQ(s.node->getNumberOfRunningActions(), 0u);
}

TEST(ActionTest, AnActionObjectRunsOnOneNodeAtATime) {
    Stage s;
    Node* other = Node::create();
    s.scene->addChild(other);
    Action* a = MoveBy::create(1.0f, Vec2(10, 0));
    EXPECT_EQ(s.node->runAction(a), a);
    EXPECT_EQ(other->runAction(a), nullptr);  // refused and logged
    // A clone is a separate action, so it can run on the second node at the same time as the
    // original runs on the first.
    EXPECT_NE(other->runAction(a->clone()), nullptr);
    s.engine.advance(1.0);
    EXPECT_NEAR(s.node->getPositionX(), 10, 1e-4);
    EXPECT_NEAR(other->getPositionX(), 10, 1e-4);
}

TEST(ActionTest, SequenceAcceptsClonesAndAnyTerminator) {
    Stage s;
    int n = 0;
    Action* call = CallFunc::create([&] { ++n; });
    // Two calls here, at 0 and at 0.1 s, and one in the Spawn below make three. The clones share
    // the captured n.
    s.node->runAction(Sequence::create(call->clone(), DelayTime::create(0.1f), call->clone(), NULL));
    s.node->runAction(Spawn::create(call->clone(), 0));
    s.engine.advance(0.1);
    EXPECT_EQ(n, 3);
}

TEST(ActionTest, EasedSequenceDrivesItsItemsForward) {
    Stage s;
    bool called = false;
    s.node->runAction(EaseIn::create(Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)),
                                                      CallFunc::create([&] { called = true; }),
                                                      MoveBy::create(0.5f, Vec2(0, 10)), nullptr),
                                     2.0f));
    // Easing squares the time fraction: 0.5 becomes 0.25, which is halfway through the first move,
    // so x is 5. The callback sits at 0.5 in eased time, reached only after about 0.71 s.
    s.engine.advance(0.5);  // eased time 0.25 of 1 s
    EXPECT_NEAR(s.node->getPositionX(), 5.0f, 1e-2);
    EXPECT_FALSE(called);
    s.engine.advance(0.5);
    EXPECT_TRUE(called);
    EXPECT_NEAR(s.node->getPositionX(), 10.0f, 1e-3);
    EXPECT_NEAR(s.node->getPositionY(), 10.0f, 1e-3);
}

}  // namespace
}  // namespace snug
