// The food-grab duel driven through the test kit: the foods by round, the two endings from a
// freshly built duel, the taps that make no jump, two jumps in one round, a slow computer and
// duels with a puppy missing.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/label.h"
#include "engine/random.h"
#include "engine/skeleton/skeleton_data.h"
#include "engine/skeleton/skeleton_node.h"
#include "engine/sprite.h"
#include "game/activities/food/Picnic_Food_View.h"
#include "game/panel/Setting_Panel.h"
#include "tests/game/activities/common/activity_fixture.h"

using snug::Vec2;

namespace {

constexpr uint32_t kAllOnes = 0xFFFFFFFFu;
const Vec2 kTapAt{320, 400};  // below the score panels, anywhere over the table

TEST(DuelFoods, ByRoundForGivenRandomValues) {
    struct Row {
        uint32_t r;
        std::vector<int> foods;  // rounds 0..21
    };
    const Row rows[] = {
        {0, {1, 4, 1, 4, 1, 1, 1, 1, 1, 4, 1, 4, 1, 4, 1, 1, 1, 4, 1, 4, 1, 1}},
        {kAllOnes, {8, 4, 1, 4, 1, 8, 1, 8, 1, 4, 8, 4, 1, 4, 8, 8, 1, 4, 1, 4, 8, 8}},
        // 7 & 7 = 7, 7 mod 5 = 2, 7 mod 3 = 1
        {7, {8, 6, 2, 6, 2, 8, 2, 8, 2, 6, 8, 6, 2, 6, 8, 8, 2, 6, 2, 6, 8, 8}},
    };
    for (const Row& row : rows) {
        for (int n = 0; n < 22; ++n)
            EXPECT_EQ(Picnic_Food_View::Food_For_Round(n, row.r), row.foods[n]) << "r " << row.r << " round " << n;
    }
    // The kinds of the table.
    for (int f = 1; f <= 3; ++f) EXPECT_EQ(Picnic_Food_View::Food_Of(f).points, 1);
    for (int f = 4; f <= 8; ++f) EXPECT_EQ(Picnic_Food_View::Food_Of(f).points, -1);
    EXPECT_STREQ(Picnic_Food_View::Food_Of(7).reaction, "Spicy_Face");
    EXPECT_STREQ(Picnic_Food_View::Food_Of(8).sound, "Character_Sad_Sfx.mp3");
    // The computer's wait: 0.1 s at least, 2.5 s at most (the largest values round up to 1).
    EXPECT_FLOAT_EQ(Picnic_Food_View::Computer_Delay(0), 0.1f);
    EXPECT_FLOAT_EQ(Picnic_Food_View::Computer_Delay(kAllOnes), 2.5f);
}

class DuelTest : public ActivityTest {
protected:
    void TearDown() override {
        snug::resetRandom();
        ActivityTest::TearDown();
    }

    // A fresh duel, as the picnic hands over to it (level 11), with both random sources seeded.
    Picnic_Food_View* Open(uint32_t seed) {
        Selected_Level = 11;
        snug::seedRandom(seed);
        snug::seedArc4Random(seed);
        engine.runScene(Picnic_Food_View::createScene());
        engine.step();
        view = engine.find<Picnic_Food_View>();
        return view;
    }
    // Waits for the rules popup's OK to settle (the opening starts 1 s in, OK has scaled in 3.5 s
    // later) and taps it; the first round starts 2 s later.
    void Close_Rules() {
        engine.advance(4.6);
        Tap(Vec2(320, 270));
        engine.step();
        ASSERT_EQ(view->OK_Button->getTag(), 1);
    }

    // When to tap in a round (seconds after its start), given the round and its food; none: no tap.
    using Tap_Plan = std::function<std::optional<double>(int round, int food)>;

    struct Ending {
        double winAt = -1;        // time of the winning grab
        double reactionEnd = 0;   // the winning reaction's length
        int winRound = -1;
        double viewDoneAt = -1;   // the big burst's call (View_Done)
    };
    // Plays rounds by the plan until the level-complete popup opens (or `maxSeconds` pass).
    Ending Play(const Tap_Plan& plan, double maxSeconds = 400) {
        Ending end;
        int seenRound = view->Round_CNT;
        std::optional<double> tapAt;
        const double limit = engine.time() + maxSeconds;
        while (LC_Open == 0 && engine.time() < limit) {
            if (tapAt && engine.time() >= *tapAt) {
                Tap(kTapAt);
                tapAt.reset();
            }
            const bool over = view->User_Score == 5 || view->Computer_Score == 5;
            const bool pendingDone = view->isScheduled(Picnic_Food_View::Key_View_Done);
            engine.step();
            if (view->Round_CNT != seenRound) {
                seenRound = view->Round_CNT;
                const auto delay = plan(seenRound, view->Food_Type);
                if (delay) tapAt = engine.time() + *delay - engine.dt();
            }
            if (!over && (view->User_Score == 5 || view->Computer_Score == 5)) {
                end.winAt = engine.time();
                end.winRound = view->Round_CNT;
                const snug::TrackEntry* r = view->User_Score == 5 ? view->User_Reaction : view->Computer_Reaction;
                end.reactionEnd = r ? r->getAnimationEnd() : 0;
                // Touches are ignored from the winning grab on.
                const int jumps = Played("Tool_Exit.mp3");
                Tap(kTapAt);
                engine.step();
                EXPECT_EQ(Played("Tool_Exit.mp3"), jumps);
            }
            if (pendingDone && !view->isScheduled(Picnic_Food_View::Key_View_Done)) end.viewDoneAt = engine.time();
        }
        return end;
    }
    // The popup two seconds after View_Done, and nothing after the end.
    void Check_End(const Ending& end, bool won) {
        ASSERT_GE(end.winAt, 0) << "nobody reached 5";
        EXPECT_EQ(IS_WINNER, won);
        EXPECT_EQ(won ? view->User_Score : view->Computer_Score, 5);
        EXPECT_NEAR(end.viewDoneAt - end.winAt, end.reactionEnd + 2.0, 2 * engine.dt());
        ASSERT_EQ(LC_Open, 1);
        EXPECT_EQ(Played("View_Done_Particle.mp3"), 1);
        const Setting_Panel* panel = view->STN;
        const std::string board = panel->LC_Board->getTexture()->path();
        if (won) {
            EXPECT_NE(board.find("You_Won_1.png"), std::string::npos) << board;
            for (auto* b : panel->LC_Balloons) EXPECT_TRUE(b->isVisible());
            EXPECT_TRUE(panel->LC_Next_Btn->isVisible());
        } else {
            EXPECT_NE(board.find("LC_Loser_1.png"), std::string::npos) << board;
            ASSERT_NE(panel->LC_Puppy, nullptr);
            ASSERT_NE(panel->LC_Puppy->getCurrent(0), nullptr);
            EXPECT_EQ(panel->LC_Puppy->getCurrent(0)->getName(), "Sad");
            EXPECT_FALSE(panel->LC_Next_Btn->isVisible());
        }
        // No round starts afterwards, and the popup opens once.
        const int rounds = view->Round_CNT;
        engine.advance(8);
        EXPECT_EQ(view->Round_CNT, rounds);
        EXPECT_EQ(Played("View_Done_Particle.mp3"), 1);
        EXPECT_EQ(engine.trace().count("missing"), 0u);
    }

    // The good foods at once (0.25 s: the cover is up from 0.2 s), nothing else.
    static std::optional<double> Quick_On_Good(int, int food) {
        if (food <= 3) return 0.25;
        return std::nullopt;
    }
    static std::optional<double> Never(int, int) { return std::nullopt; }

    Picnic_Food_View* view = nullptr;
};

TEST_F(DuelTest, ThePlayerWinsByTakingTheGoodFoodsAtOnce) {
    IS_WINNER = true;  // a duel won before: a new one starts clear
    Open(11);
    EXPECT_FALSE(IS_WINNER);
    Shot("duel_opening");
    Close_Rules();
    const Ending end = Play(Quick_On_Good);
    Check_End(end, true);
    Shot("duel_won");
}

TEST_F(DuelTest, TheComputerWinsWhenThePlayerNeverTaps) {
    Open(12);
    Close_Rules();
    const Ending end = Play(Never);
    Check_End(end, false);
    EXPECT_EQ(view->User_Score, 0);
}

// The same endings with exact rounds, the arc4random stand-in given a sequence.
TEST_F(DuelTest, AllZeroTheComputerWinsInRound8) {
    // The computer goes after 0.1 s each round and takes everything: good on even rounds and on
    // every open round, bad on the others, so it reaches 5 in round 8.
    Open(1);
    snug::scriptArc4Random({0});
    Close_Rules();
    const Ending end = Play(Never);
    EXPECT_EQ(end.winRound, 8);
    Check_End(end, false);
}

TEST_F(DuelTest, AllOnesThePlayerWinsInRound12) {
    // The computer waits the longest (2.5 s); the player takes the good foods of rounds 2, 4, 6, 8
    // and 12 after 0.3 s; rounds 0, 5, 7 and 10 bring the sour food, which the computer eats at 0.
    Open(1);
    snug::scriptArc4Random({kAllOnes});
    Close_Rules();
    const Ending end = Play([](int round, int) -> std::optional<double> {
        for (int r : {2, 4, 6, 8, 12})
            if (round == r) return 0.3;
        return std::nullopt;
    });
    EXPECT_EQ(end.winRound, 12);
    EXPECT_EQ(view->Computer_Score, 0);
    Check_End(end, true);
}

TEST_F(DuelTest, TapsThatMakeNoJump) {
    Open(3);
    snug::scriptArc4Random({kAllOnes});  // the computer waits 2.5 s: the player has the food alone
    // While the rules popup shows nothing jumps, and OK refuses until its scale-in has ended.
    engine.advance(4.3);
    Tap(Vec2(320, 270));
    engine.step();
    EXPECT_EQ(view->OK_Button->getTag(), -1);
    engine.advance(0.3);
    Tap(Vec2(320, 270));
    engine.step();
    EXPECT_EQ(view->OK_Button->getTag(), 1);
    Shot("duel_rules_closing");
    // The first round starts 2 s after OK; the popup is gone by then.
    engine.runUntil([&] { return view->Round_CNT == 0; }, 3);
    ASSERT_EQ(view->Round_CNT, 0);
    // The cover is still rising: no sound, no jump.
    Tap(kTapAt);
    engine.step();
    EXPECT_EQ(Played("Tool_Exit.mp3"), 1);  // the rules popup's exit only
    EXPECT_EQ(view->Puppy[4]->getTag(), -1);
    engine.runUntil([&] { return view->Cap_Open; }, 1);
    Shot("duel_cover_up");
    // Over the score panels: nothing.
    Tap(Vec2(320, 790 + Max_Gap_HEIGHT));
    engine.step();
    EXPECT_EQ(Played("Tool_Exit.mp3"), 1);
    EXPECT_EQ(view->Puppy[4]->getTag(), -1);
    // Below: the jump.
    Tap(Vec2(320, 780 + Max_Gap_HEIGHT));
    engine.step();
    EXPECT_EQ(Played("Tool_Exit.mp3"), 2);
    EXPECT_EQ(view->Puppy[4]->getTag(), 1);
    // In the air: only the sound.
    Tap(kTapAt);
    engine.step();
    EXPECT_EQ(Played("Tool_Exit.mp3"), 3);
    engine.advance(0.3);
    EXPECT_FALSE(view->Food_Sprite->isVisible());
    Shot("duel_after_grab");
    // After the grab (the food's tag stays -1 until the round closes, but the food is gone): nothing.
    Tap(kTapAt);
    engine.step();
    EXPECT_EQ(Played("Tool_Exit.mp3"), 3);
    // The cover down: nothing either.
    engine.runUntil([&] { return !view->Food_Sprite->isVisible() && !view->Cap_Open && view->Food_Cap->getPositionY() < 362; }, 3);
    Tap(kTapAt);
    engine.step();
    EXPECT_EQ(Played("Tool_Exit.mp3"), 3);
}

// Runs to round `round` with the computer timed by `r` and returns when the cover is up.
class DuelRoundTest : public DuelTest {
protected:
    void To_Round_Open(uint32_t r, int round = 0) {
        Open(5);
        snug::scriptArc4Random({r});
        Close_Rules();
        engine.runUntil([&] { return view->Round_CNT == round && view->Cap_Open; }, 60);
        ASSERT_TRUE(view->Cap_Open);
    }
    // Rounds started in the next `seconds`.
    int Rounds_In(double seconds) {
        const int before = view->Round_CNT;
        engine.advance(seconds);
        return view->Round_CNT - before;
    }
};

TEST_F(DuelRoundTest, BothJumpTheFirstToLandScoresTheOtherGoesBack) {
    // r = 0x80000000: the computer jumps 1.3 s into the round; the player jumps just before it
    // lands, so the player lands first.
    To_Round_Open(0x80000000u);
    engine.runUntil([&] { return view->Puppy[3]->getTag() == 1; }, 3);
    ASSERT_EQ(view->Puppy[3]->getTag(), 1);
    // The computer has 0.25 s to land; the player taps at once and lands 0.25 s later: after it.
    engine.step();
    Tap(kTapAt);
    engine.runUntil([&] { return !view->Food_Sprite->isVisible(); }, 1);
    EXPECT_EQ(view->Computer_Score + view->User_Score, 1);
    EXPECT_EQ(view->Computer_Score, 1);  // food 1 in round 0 with r's low bits 0
    // The player lands on the empty plate: idle at once, back home 1 s later.
    engine.runUntil([&] { return view->Puppy[4]->getTag() == -1; }, 1);
    EXPECT_EQ(view->User_Score, 0);
    EXPECT_NE(view->Puppy[4]->getPosition(), Vec2(130, 0));
    engine.advance(1.3);
    EXPECT_EQ(view->Puppy[4]->getPosition(), Vec2(130, 0));
    EXPECT_EQ(view->Computer_Score, 1);
    // Exactly one next round, 2.2 s after the grab.
    EXPECT_EQ(Rounds_In(3.0), 1);
}

TEST_F(DuelRoundTest, JumpsLandingInOneFrameResolveInTheOrderTheyStarted) {
    // The computer's timer fires in the frame of the tap: both jumps start in one frame and land in
    // one frame. The tap's jump starts in the input phase, before the timer's, and so lands first.
    To_Round_Open(kAllOnes, 2);  // round 2: a good food, the computer timed for 2.5 s; retimed here
    view->unschedule(Picnic_Food_View::Key_Computer);
    view->scheduleOnce([this](float) { view->Computer_Character_Action(); }, 0.0f, Picnic_Food_View::Key_Computer);
    Tap(kTapAt);  // input phase of the next frame; the computer's timer fires in its timer phase
    engine.step();
    ASSERT_EQ(view->Puppy[3]->getTag(), 1);
    ASSERT_EQ(view->Puppy[4]->getTag(), 1);
    engine.advance(0.4);
    EXPECT_EQ(view->User_Score, 1);
    EXPECT_EQ(view->Computer_Score, 0);
    EXPECT_EQ(view->Puppy[3]->getTag(), -1);
}

TEST_F(DuelRoundTest, OneNextRoundWhicheverClosingComesFirst) {
    struct Case {
        const char* what;
        double tapAfterOpen;  // -1: no tap
    };
    // The grab's closing (1 s after it) before the cover's own; the cover's own closing 0.1 s after
    // a grab (which unschedules the grab's); a grab while the cover goes down, whose closing then
    // restarts the cover's; and the cover's own with no grab.
    const Case cases[] = {{"early grab", 0.1},
                          {"grab just before the cover closes", 3.6},
                          {"grab while the cover goes down", 3.77},
                          {"no grab", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset_Game_State();
        Load_Puppy_Skeletons();
        To_Round_Open(kAllOnes, 1);  // round 1: the computer waits 2.5 s
        view->unschedule(Picnic_Food_View::Key_Computer);
        if (c.tapAfterOpen >= 0) {
            engine.advance(c.tapAfterOpen);
            Tap(kTapAt);
        }
        EXPECT_EQ(Rounds_In(6.0), 1);
        EXPECT_EQ(Rounds_In(0.3), 0);
    }
}

TEST_F(DuelRoundTest, ABadFoodAtZeroShowsMinusOneAndKeepsZero) {
    To_Round_Open(kAllOnes, 1);  // round 1: food 4; the computer waits 2.5 s
    view->unschedule(Picnic_Food_View::Key_Computer);
    ASSERT_EQ(view->Food_Type, 4);
    Tap(kTapAt);
    engine.advance(0.4);
    EXPECT_EQ(view->User_Score, 0);
    EXPECT_EQ(view->You_Label->getString(), "-1");
    for (int k = 1; k <= 5; ++k) EXPECT_FALSE(view->You_Pip[k]->isVisible());
    ASSERT_NE(view->User_Reaction, nullptr);
    EXPECT_EQ(view->User_Reaction->getName(), "Bad_Food_Face");
    engine.advance(1.0);
    EXPECT_EQ(Played("Character_Bad_Eat.mp3"), 1);
}

TEST_F(DuelRoundTest, TheComputerTakesTheFoodWhileTheCoverStillRises) {
    Open(6);
    snug::scriptArc4Random({0});  // food 1, the computer after 0.1 s
    Close_Rules();
    engine.runUntil([&] { return view->Round_CNT == 0; }, 3);
    engine.runUntil([&] { return view->Puppy[3]->getTag() == 1; }, 1);
    EXPECT_FALSE(view->Cap_Open);  // the cover is still rising
    engine.runUntil([&] { return !view->Food_Sprite->isVisible(); }, 1);
    EXPECT_EQ(view->Computer_Score, 1);
    EXPECT_TRUE(view->Opponent_Pip[1]->isVisible());
    EXPECT_EQ(view->Opponent_Label->getString(), "+1");
}

// A skeleton whose reactions all last 3 s, longer than the 2.2 s from a grab to the next round.
std::shared_ptr<const snug::SkeletonData> Slow_Puppy() {
    auto atlas = snug::SkeletonAtlas::parse("page PFV_Plate.png\nregion body 0 0 10 10\n", "", "slow.atlas");
    std::string anims;
    for (const char* name : {"Eating", "Bad_Food_Face", "Spicy_Face", "Sour_Face", "Funny", "Idle", "Happy",
                             "Eye_Moving", "Watching_Left_1", "Watching_Left_2", "Watching_Left_3",
                             "Watching_Right_1", "Watching_Right_2", "Watching_Right_3"}) {
        if (!anims.empty()) anims += ",";
        const bool reaction = std::string(name).find("Face") != std::string::npos || std::string(name) == "Eating";
        anims += std::string("\"") + name + "\": {\"duration\": " + (reaction ? "3.0" : "1.0") + "}";
    }
    return snug::SkeletonReader(atlas).parse(
        R"({"format": "snug-skeleton 1", "bones": [{"name": "root"}], "slots": [], "animations": {)" + anims + "}}",
        1.0, "slow.json");
}

TEST_F(DuelRoundTest, AComputerStillReactingSitsTheNextRoundOut) {
    skeletonData[3] = Slow_Puppy();
    ASSERT_NE(skeletonData[3], nullptr);
    To_Round_Open(0);  // round 0: the computer takes food 1 after 0.1 s and eats for 3 s
    engine.runUntil([&] { return view->Round_CNT == 1; }, 5);
    ASSERT_EQ(view->Round_CNT, 1);
    EXPECT_EQ(view->Puppy[3]->getTag(), 1);
    EXPECT_FALSE(view->isScheduled(Picnic_Food_View::Key_Computer));
    // Nobody takes round 1's food; the computer is back for round 2.
    engine.runUntil([&] { return view->Round_CNT == 2; }, 7);
    EXPECT_EQ(view->Computer_Score, 1);
    EXPECT_EQ(view->Puppy[3]->getTag(), -1);
    EXPECT_TRUE(view->isScheduled(Picnic_Food_View::Key_Computer));
}

class DuelMissingPuppyTest : public DuelTest, public ::testing::WithParamInterface<int> {};

TEST_P(DuelMissingPuppyTest, PlaysToItsEndWithAStandIn) {
    const int missing = GetParam();
    skeletonData[missing] = nullptr;
    Open(21);
    ASSERT_NE(view, nullptr);
    for (int n = 1; n <= 4; ++n) ASSERT_NE(view->Puppy[n], nullptr);
    ASSERT_NE(view->You_Label, nullptr);
    ASSERT_NE(view->Opponent_Label, nullptr);
    // The stand-in picks no idle animation and so schedules no re-pick.
    EXPECT_EQ(view->Puppy[missing]->getNumberOfRunningActions(), 0u);
    Close_Rules();
    // A missing contestant wins the ending: its reactions last 0 s, so the end comes 2 s after.
    const bool playerWins = missing != 3;
    const Ending end = Play(playerWins ? Tap_Plan(Quick_On_Good) : Tap_Plan(Never));
    Check_End(end, playerWins);
    if (missing >= 3) {
        EXPECT_EQ(end.reactionEnd, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(EachPuppy, DuelMissingPuppyTest, ::testing::Values(1, 2, 3, 4));

}  // namespace
