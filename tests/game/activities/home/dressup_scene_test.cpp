// Both dress-ups played by a finger on the real scenes with the real content: the lists, the slot
// switches, the gates, praise, the Done rope and the end, leaving through the panel, the idle loop
// and a missing skeleton.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "dressup_fixture.h"
#include "engine/particle.h"
#include "engine/random.h"
#include "engine/testing/temp_dir.h"
#include "engine/texture.h"

using snug::Vec2;
using Touch = snug::Widget::TouchEventType;

namespace {

// Plays both dress-up scenes on the manual clock and checks what comes of it: listed items, shown
// skeleton slots, textures, sounds, popups and pending timers. Most tests open a scene, choose a
// category and wear items through the fixture, whose waits let panels and thumbs come to rest.
// Where a gate is under test, the clock is stopped in mid-movement or the touch handler is called
// directly. Item limits, PopupOpen, Stop_Effect and the chosen character are globals shared with
// the scenes, so they are set at the point where a test needs them.
std::string Texture_Of(const snug::Sprite* sprite) {
    const snug::Texture* t = sprite->getTexture();
    if (!t) return "";
    const std::string& path = t->path();
    return path.substr(path.find_last_of('/') + 1);
}

// Shown_With returns names in the skeleton's slot order, so both sides of a comparison are sorted
// to keep that order out of the result.
std::vector<std::string> Sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// The seed whose idle draw (after the dog sound's) is wanted(r).
uint32_t Seed_Drawing(const std::function<bool(int)>& wanted) {
    // Seeds start at 1 so that a result of 0 can mean that none was found.
    for (uint32_t seed = 1; seed < 10000; ++seed) {
        snug::seedRandom(seed);
        // This draw is thrown away in place of the dog sound's. If Random_Animation draws in
        // another order or range, the seeds found here no longer pick the wanted animation.
        snug::randomInt(1, 3);
        if (wanted(snug::randomInt(1, 11))) return seed;
    }
    return 0;
}

}  // namespace

// ---- Lists -------------------------------------------------------------------------------------

TEST_F(DressupTest, DressupListsShowTheFreeItemsOfEveryCategoryAfterNoneOneAndTwoRewards) {
    auto* view = Open_Dressup();
    ASSERT_NE(view, nullptr);
    // Categories count from 1, so entry 0 is a filler.
    const int launchLimit[7] = {0, 12, 12, 5, 12, 16, 8};
    const float h = view->Item_Button[1]->getContentSize().height;
    const float viewH = view->Item_Scroll->getContentSize().height;
    for (int c = 1; c <= 6; ++c) {
        Choose(view, c);
        const int k = Dressup_View::Never_Listed(c);
        for (int rewards = 0; rewards <= 2; ++rewards) {
            // The total caps the limit: the toys start at 8 of 9, so two rewards give min(10, 9) =
            // 9.
            const int limit = std::min(launchLimit[c] + rewards, view->Item_Total[c]);
            Max_Side_Thumb[c] = limit;
            // The list is rebuilt by a direct call because a tap on the thumb of the current
            // category does nothing.
            view->Panel_Thumb_Inner_Contant();
            for (int i = 1; i <= Dressup_Max_Buttons; ++i) {
                SCOPED_TRACE(testing::Message() << "category " << c << " rewards " << rewards << " item " << i);
                const bool listed = i > k && i <= limit;
                EXPECT_EQ(view->Item_Button[i]->isVisible(), listed);
                if (!listed) continue;
                // The last free item sits at 90 and earlier ones stack above it in steps of 0.8 h.
                // With a limit of 5, item 5 is at 90 and item 1 at 90 + 3.2 h; a reward moves them
                // all up one step.
                EXPECT_NEAR(view->Item_Button[i]->getPositionY(), 90 + 0.8f * h * (limit - i), 0.01);
                EXPECT_EQ(Texture_Of(view->Item_Button[i]->getNormalImage()),
                          snug::formatText("DV_Side_Panel_Thumb_%d_%d.png", c, i));
            }
            // The k unlisted items take no room, and a short list is stretched to the height of
            // the view.
            EXPECT_NEAR(view->Item_Scroll->getInnerContainerSize().height, std::max(0.8f * h * (limit - k), viewH),
                        0.01)
                << "category " << c;
        }
        Max_Side_Thumb[c] = launchLimit[c];
    }
}

TEST_F(DressupTest, SecondDressupListsEveryItemOfEveryCategory) {
    auto* view = Open_New_Dressup();
    ASSERT_NE(view, nullptr);
    const float h = view->Item_Button[1]->getContentSize().height;
    const float viewH = view->Item_Scroll->getContentSize().height;
    for (int c = 1; c <= 4; ++c) {
        Choose(view, c);
        const int n = view->Item_Total[c];
        const float bottom = c == 2 ? 90 : 125;
        for (int i = 1; i <= 7; ++i) {
            SCOPED_TRACE(testing::Message() << "category " << c << " item " << i);
            EXPECT_EQ(view->Item_Button[i]->isVisible(), i <= n);
            if (i <= n) {
                // With n = 5, item 5 sits at the bottom offset and item 1 lies 3.6 h above it.
                EXPECT_NEAR(view->Item_Button[i]->getPositionY(), 0.9f * h * (n - i) + bottom, 0.01);
            }
        }
        // Category 2 is the one list here whose inner height can exceed the view; the others keep
        // exactly the view's height and have nothing to scroll.
        const float inner = c == 2 ? std::max(0.9f * h * 7, viewH) : viewH;
        EXPECT_NEAR(view->Item_Scroll->getInnerContainerSize().height, inner, 0.01);
        // The top item lies inside the view once the list has scrolled to its top.
        const snug::Rect list = view->Item_Scroll->getWorldBoundingBox();
        EXPECT_LE(view->Item_Button[1]->getWorldBoundingBox().getMaxY(), list.getMaxY() + 0.5f);
    }
}

// ---- Slots -------------------------------------------------------------------------------------

TEST_F(DressupTest, DressupSlotsSwitchWithinACategoryAndKeepTheOthers) {
    auto* view = Open_Dressup();
    ASSERT_NE(view, nullptr);
    Wear(view, 1, 8);
    // An outfit spans a dress slot and two sleeve slots, so putting on 9 has to hide all three
    // slots of 8.
    Wear(view, 1, 9);
    EXPECT_EQ(Shown_With(view, "Dress_"), std::vector<std::string>{"Dress_9"});
    EXPECT_EQ(Shown_With(view, "R_Back_Sleeve_"), std::vector<std::string>{"R_Back_Sleeve_9"});
    EXPECT_EQ(Shown_With(view, "R_Front_Sleeve_"), std::vector<std::string>{"R_Front_Sleeve_9"});
    Wear(view, 3, 3);
    EXPECT_EQ(Shown_With(view, "Necklace_"), std::vector<std::string>{"Necklace_3"});
    EXPECT_EQ(Alpha(view, "Dress_9"), 1.0f);

    // Toy 9 (unlocked) then toy 5: only toy 5 glows, and the toy shows it.
    Max_Side_Thumb[6] = 9;
    Wear(view, 6, 9);
    // The prop jumps for 0.5 s and taps are ignored meanwhile, so without this wait toy 5 would
    // not be taken.
    engine.advance(0.6);
    Tap_Item(view, 5);
    for (int i = 1; i <= Dressup_Max_Buttons; ++i) EXPECT_EQ(view->Item_Glow[i]->isVisible(), i == 5) << i;
    EXPECT_EQ(Texture_Of(view->Toy_Sprite), "DV_Toy_Use_5.png");
}

TEST_F(DressupTest, SecondDressupOutfitExtrasAndShoesSwitchTogether) {
    auto* view = Open_New_Dressup();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(Shown_With(view, "Dress_").empty());
    EXPECT_TRUE(Shown_With(view, "Shoes_").empty());
    Wear(view, 1, 2);
    EXPECT_EQ(Sorted(Shown_With(view, "Dress_")),
              Sorted({"Dress_2", "Dress_2_back_sleeve", "Dress_2_front_sleeve"}));
    // Outfit 4 has a back but no sleeves. Hiding just the slots that the new outfit also has would
    // leave the sleeves of outfit 2 showing.
    Wear(view, 1, 4);
    EXPECT_EQ(Sorted(Shown_With(view, "Dress_")), Sorted({"Dress_4", "Dress_4_back"}));
    Wear(view, 4, 3);
    EXPECT_EQ(Sorted(Shown_With(view, "Shoes_")), Sorted({"Shoes_3", "Shoes_3_3", "Shoes_3_3_3", "Shoes_3_3_3_3"}));
    EXPECT_EQ(Alpha(view, "Dress_4"), 1.0f);
}

// ---- Gates -------------------------------------------------------------------------------------

TEST_F(DressupTest, TapsDoNothingOnThePulsingThumbOrWhileThumbsPopIn) {
    engine.runScene(Dressup_View::createScene());
    auto* view = engine.find<Dressup_View>();
    ASSERT_NE(view, nullptr);
    // Thumb 1 is half way in: no category yet.
    ASSERT_TRUE(engine.runUntil([&] { return view->Main_Thumb[1]->getScale() > 0.4f; }, 10));
    ASSERT_GT(view->Main_Thumb[1]->getNumberOfRunningActions(), 0u);
    engine.tap(view->Main_Thumb[1]);
    engine.step();
    // Category 0 means that none has been chosen yet.
    EXPECT_EQ(view->Current_Category, 0);
    EXPECT_EQ(view->Background->getTag(), -1);

    Settle(view);
    Choose(view, 2);
    // The tap sound is counted before and after, because an ignored tap on the current thumb must
    // also be silent.
    const int taps = Played("Tap_Button.mp3");
    engine.tap(view->Main_Thumb[2]);
    engine.step();
    EXPECT_EQ(Played("Tap_Button.mp3"), taps);
    EXPECT_EQ(view->Side_Panel->getNumberOfRunningActions(), 0u);
}

TEST_F(DressupTest, ItemTapsAreIgnoredWhileTheSidePanelSwapsOrAPropJumps) {
    auto* view = Open_Dressup();
    ASSERT_NE(view, nullptr);
    Choose(view, 1);
    // A tap on outfit 10's button while the necklaces come in must not put necklace 10 on.
    engine.tap(view->Main_Thumb[3]);
    engine.advance(0.3);
    ASSERT_GT(view->Side_Panel->getNumberOfRunningActions(), 0u);
    // The handler is called directly so that the gate is tested wherever the sliding button
    // happens to be. Both categories are checked below, since the tap could be credited to the old
    // list or to the new one.
    view->Side_Panel_Thumb_Click(view->Item_Button[10], Touch::ENDED);
    EXPECT_TRUE(Logged("taps ignored while the side panel slides"));
    EXPECT_FALSE(view->Category_Used[3]);
    EXPECT_FALSE(view->Category_Used[1]);
    EXPECT_TRUE(Shown_With(view, "Dress_").empty());
    Settle(view);

    // The toy jumps for 0.5 s: a second toy meanwhile is ignored.
    Wear(view, 6, 4);
    // Wear steps the clock just once after its tap, so toy 4 is still in the air here.
    view->Side_Panel_Thumb_Click(view->Item_Button[5], Touch::ENDED);
    EXPECT_EQ(Texture_Of(view->Toy_Sprite), "DV_Toy_Use_4.png");
    EXPECT_TRUE(view->Item_Glow[4]->isVisible());
    EXPECT_FALSE(view->Item_Glow[5]->isVisible());
}

TEST_F(DressupTest, SecondDressupIgnoresItemsDuringTheToggleAndEveryTouchAfterDone) {
    auto* view = Open_New_Dressup();
    ASSERT_NE(view, nullptr);
    Choose(view, 1);
    engine.tap(view->Panel_Toggle);
    engine.step();
    view->Side_Panel_Thumb_Click(view->Item_Button[2], Touch::ENDED);
    EXPECT_TRUE(Shown_With(view, "Dress_").empty());
    EXPECT_FALSE(view->Category_Used[1]);
    engine.advance(0.5);
    // The second toggle brings the panel back, so that the items can be tapped again for the Done
    // part below.
    engine.tap(view->Panel_Toggle);
    Settle(view);

    for (int c = 1; c <= 4; ++c) Wear(view, c, 1);
    ASSERT_TRUE(view->Done_Shown);
    engine.advance(0.6);
    engine.tap(view->Done_Button);
    engine.advance(1.2);
    // The tag is read after Done was tapped, so any change to it can come only from the toggle tap
    // that follows.
    const int toggleTag = view->Panel_Toggle->getTag();
    engine.tap(view->Panel_Toggle);
    engine.step();
    EXPECT_EQ(view->Panel_Toggle->getTag(), toggleTag);
}

// ---- Praise and Done ---------------------------------------------------------------------------

TEST_F(DressupTest, ASecondItemWithinTwoSecondsBurstsWithoutASecondPraise) {
    auto* view = Open_Dressup();
    ASSERT_NE(view, nullptr);
    // The count is taken as a baseline, so particles that the scene already runs do not matter.
    // Two items must add exactly two bursts.
    const size_t bursts = engine.findAll<snug::ParticleSystem>().size();
    Wear(view, 1, 8);
    engine.advance(0.5);
    Tap_Item(view, 9);
    EXPECT_EQ(Praise_Voices(), 1);
    EXPECT_EQ(engine.findAll<snug::ParticleSystem>().size(), bursts + 2);
    // Two more seconds put the third item about 2.5 s after the first praise, past the gap, so a
    // second voice is due.
    engine.advance(2.0);
    Tap_Item(view, 10);
    EXPECT_EQ(Praise_Voices(), 2);
}

TEST_F(DressupTest, DoneDropsOnceAfterTheLastCategoryAndEndsOnceThroughThePanel) {
    auto* view = Open_Dressup();
    ASSERT_NE(view, nullptr);
    // Five of the six categories are used here, which must leave the rope hidden.
    for (int c = 1; c <= 5; ++c) {
        Wear(view, c, Max_Side_Thumb[c]);
        engine.advance(0.6);
    }
    EXPECT_FALSE(view->Done_Rope->isVisible());
    Wear(view, 6, 8);
    EXPECT_TRUE(view->Done_Shown);
    EXPECT_TRUE(view->Done_Rope->isVisible());
    engine.advance(0.7);
    const float droppedY = view->Done_Rope->getPositionY();
    // The rope falls 800 from 2320 and rests at 1520.
    EXPECT_NEAR(droppedY, 2320 - 800, 0.5);
    engine.advance(0.6);
    // Another item after the drop passes the all-used check again; a second drop would carry the
    // rope on to 720.
    Tap_Item(view, 7);
    engine.advance(1.0);
    EXPECT_NEAR(view->Done_Rope->getPositionY(), droppedY, 0.5) << "the rope dropped twice";

    // Two taps on Done, 0.2 s apart: one end, the popup 0.6 s + 2 s after the first.
    engine.tap(view->Done_Button);
    const double tapped = engine.time();
    engine.advance(0.2);
    engine.tap(view->Done_Button);
    EXPECT_EQ(view->Done_Button->getTag(), 1);
    engine.runUntil([&] { return view->STN->Is_Popup_Open(Popup_Level_Complete); }, 5);
    EXPECT_NEAR(engine.time() - tapped, 2.6, 0.05);
    EXPECT_FALSE(view->Bottom_Panel->isVisible());
    EXPECT_FALSE(view->Side_Panel->isVisible());
    EXPECT_FALSE(view->Watch_Ad_Cue->isVisible());
    EXPECT_FALSE(view->Watch_Ad_Circle->isVisible());
    // The idle loop reschedules itself, so the end has to take its timer off or it would go on
    // behind the popup.
    EXPECT_FALSE(view->isScheduled(Dressup_Base::Key_Random_Animation));
}

TEST_F(DressupTest, SecondDressupDropsDoneAfterTheFourthCategoryAndEnds) {
    auto* view = Open_New_Dressup();
    ASSERT_NE(view, nullptr);
    // Five outfits from one category count as one category used. With two more categories the
    // total is three of four, so Done stays hidden.
    for (int i = 1; i <= 5; ++i) Wear(view, 1, i);
    for (int c = 2; c <= 3; ++c) Wear(view, c, 2);
    EXPECT_FALSE(view->Done_Rope->isVisible());
    Wear(view, 4, 5);
    EXPECT_TRUE(view->Done_Rope->isVisible());
    engine.advance(0.7);
    engine.tap(view->Done_Button);
    const double tapped = engine.time();
    engine.runUntil([&] { return view->STN->Is_Popup_Open(Popup_Level_Complete); }, 5);
    EXPECT_NEAR(engine.time() - tapped, 2.6, 0.05);
    EXPECT_FALSE(view->STN->Promo_Icon->isVisible());
    EXPECT_EQ(Selected_Level, 13);
}

// ---- Leaving through the panel ----------------------------------------------------------------

TEST_F(DressupTest, StopEffectSlidesTheOpenListOutOrWaitsForOne) {
    auto* view = Open_Dressup();
    ASSERT_NE(view, nullptr);
    // No list is open yet, so the request has nothing to slide out. The flag stays up and the
    // panel stays at its resting place, 1100.
    Stop_Effect = true;
    engine.advance(0.5);
    EXPECT_TRUE(Stop_Effect);
    EXPECT_NEAR(view->Side_Panel->getPositionX(), 1100, 0.01);
    EXPECT_EQ(view->Side_Panel->getNumberOfRunningActions(), 0u);
    // The update still runs: the list follows PopupOpen.
    PopupOpen = true;
    engine.step();
    EXPECT_FALSE(view->Item_Scroll->isEnabled());
    PopupOpen = false;
    engine.step();
    EXPECT_TRUE(view->Item_Scroll->isEnabled());

    // The waiting request is withdrawn first; left up, it would act on the list that Choose is
    // about to open.
    Stop_Effect = false;
    Choose(view, 4);
    Stop_Effect = true;
    engine.step();
    // The flag drops within a step, as the slide starts, so a cleared flag does not mean that the
    // panel is already out.
    EXPECT_FALSE(Stop_Effect);
    engine.advance(0.25);
    EXPECT_NEAR(view->Side_Panel->getPositionX(), 1100, 0.01);
    EXPECT_FALSE(view->Side_Panel->isVisible());
    EXPECT_FALSE(view->Item_Scroll->isVisible());
}

// ---- The idle loop -----------------------------------------------------------------------------

TEST_F(DressupTest, IdleLoopCallsAgainAtTheEndTimeOrTheChainsSum) {
    auto* view = Open_Dressup();
    ASSERT_NE(view, nullptr);
    struct Case {
        // Draws 5 and 6 play a chain of three animations and the other draws a single one, so one
        // seed is needed for each kind.
        const char* what;
        std::function<bool(int)> draw;
    } cases[] = {{"single", [](int r) { return r != 5 && r != 6; }}, {"chain", [](int r) { return r == 5 || r == 6; }}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t seed = Seed_Drawing(c.draw);
        ASSERT_NE(seed, 0u);
        view->Puppy_Skeleton->stopAllActions();
        // The search leaves the generator past the wanted draw, so the seed is set again right
        // before the call that has to make it.
        snug::seedRandom(seed);
        view->Random_Animation();
        double expected = DV_sp1->getAnimationEnd();
        if (std::string(c.what) == "chain") expected += DV_sp2->getAnimationEnd() + DV_sp3->getAnimationEnd();
        // An end time near zero would let the timer check pass without proving that the loop
        // waits.
        EXPECT_GE(DV_sp1->getAnimationEnd(), 0.5);
        bool found = false;
        for (const auto& timer : engine.timers(view)) {
            if (timer.key != Dressup_Base::Key_Random_Animation) continue;
            found = true;
            EXPECT_NEAR(timer.remaining, expected, 1e-4);
        }
        // Without this flag the loop above would pass even if no idle timer existed.
        EXPECT_TRUE(found);
    }
}

TEST_F(DressupTest, IdleLoopWithAMissingAnimationCallsAgainAtOnce) {
    // A copy of puppy 1's dress-up skeleton without "Funny", found before the real one.
    snug::testing::TempDir dir;
    std::string json = *snug::readFileText("Dressup_Anim_1.json");
    // The quotes are part of the search so that a longer name containing the word does not match.
    // If the name is absent, find returns npos and replace throws, so the test cannot go on with
    // an unchanged copy.
    const std::string name = "\"Funny\"";
    json.replace(json.find(name), name.size(), "\"Fuzzy\"");
    ASSERT_TRUE(dir.write("Dressup_Anim_1.json", json));
    // The temporary folder holds just the one file. The real assets are added behind it, so
    // everything else still loads from there.
    snug::setAssetRoot(dir.path());
    snug::addSearchPath(SNUG_ASSETS_DIR);
    SELECT_CHARACTER = 1;

    auto* view = Open_Dressup();
    ASSERT_NE(view, nullptr);
    const uint32_t seed = Seed_Drawing([](int r) { return r == 1; });
    view->Puppy_Skeleton->stopAllActions();
    snug::seedRandom(seed);
    view->Random_Animation();
    EXPECT_EQ(DV_sp1, nullptr);
    for (const auto& timer : engine.timers(view)) {
        if (timer.key == Dressup_Base::Key_Random_Animation) {
            // A missing animation has no end time to wait for, so the next call is due at once.
            EXPECT_EQ(timer.remaining, 0.0);
        }
    }
    // After a second of such calls the timer must still be there: one missing animation may not
    // end the loop.
    engine.advance(1.0);
    EXPECT_TRUE(view->isScheduled(Dressup_Base::Key_Random_Animation));
}

// ---- A missing skeleton ------------------------------------------------------------------------

TEST_F(DressupTest, AMissingSkeletonLeavesTheSceneWithoutItsLayer) {
    SELECT_CHARACTER = 2;
    snug::setMissingFiles({"Dressup_Anim_2.json"});
    // The scene is run directly because Open expects to find a view, and here there must be none.
    engine.runScene(Dressup_View::createScene());
    engine.advance(1.0);
    EXPECT_EQ(engine.find<Dressup_View>(), nullptr);
    EXPECT_NE(engine.runningScene(), nullptr);
    EXPECT_TRUE(Logged("no puppy skeleton Dressup_Anim_2"));
}

// ---- Images ------------------------------------------------------------------------------------

TEST_F(DressupTest, NoImageIsReadWhileEitherSceneRuns) {
    struct Case {
        bool second;
    } cases[] = {{false}, {true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.second ? "second dress-up" : "dress-up");
        Dressup_Base* view = nullptr;
        if (c.second) {
            view = Open_New_Dressup();
        } else {
            view = Open_Dressup();
        }
        ASSERT_NE(view, nullptr);
        // The first praise loads the shared burst's files; from then on nothing new is read.
        Wear(view, 1, c.second ? view->Item_Total[1] : Max_Side_Thumb[1]);
        engine.advance(2.5);
        // The cache size serves as the measure: an image read for the first time adds an entry, so
        // an unchanged size at the end means no new image stayed in the cache.
        const size_t cached = snug::TextureCache::instance().size();
        for (int cat = 1; cat <= view->Def().categories; ++cat) {
            Choose(view, cat);
            for (int i = 1; i <= Dressup_Max_Buttons; ++i) {
                // The pointer is tested first because a scene may fill fewer than
                // Dressup_Max_Buttons places.
                if (!view->Item_Button[i] || !view->Item_Button[i]->isVisible()) continue;
                Tap_Item(view, i);
                // The 0.6 s outlasts a prop's 0.5 s jump; otherwise the next item's tap would be
                // ignored and its images left untested.
                engine.advance(0.6);
            }
        }
        if (!c.second) {
            // The cast holds because this branch runs just for the view that Open_Dressup
            // returned.
            auto* first = static_cast<Dressup_View*>(view);
            Choose(view, 2);
            engine.tap(first->Watch_Ad_Cue);
            engine.advance(0.6);
        } else {
            engine.tap(static_cast<New_Dressup_View*>(view)->Panel_Toggle);
            engine.advance(0.5);
        }
        EXPECT_EQ(snug::TextureCache::instance().size(), cached);
    }
}
