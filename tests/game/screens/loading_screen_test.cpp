#include "tests/game/screens/screen_fixture.h"

#include <algorithm>

#include "engine/backend/backend.h"
#include "engine/decode.h"
#include "engine/files.h"
#include "engine/label.h"
#include "engine/progress.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "game/screens/Character_Selection.h"
#include "game/screens/LevelScreen.h"
#include "game/screens/Loading_Screen.h"
#include "game/screens/MainScreen.h"
#include "game/shell/Launch.h"

namespace {

class LoadingScreenTest : public snug_test::ScreenTest {
protected:
    Loading_Screen* start() {
        Set_Launch_Globals();
        show(Loading_Screen::createScene());
        return engine().find<Loading_Screen>();
    }
};

TEST_F(LoadingScreenTest, ConsentAtOnceCountsToTheEndAndFadesToTheMainScreen) {
    Loading_Screen* screen = start();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->percentLabel()->isVisible());
    // The skeletons load 0.1 s in; the first tick follows 0.1 s later.
    engine().advance(0.21);
    EXPECT_EQ(screen->count(), 1);
    EXPECT_TRUE(screen->percentLabel()->isVisible());
    EXPECT_EQ(screen->percentLabel()->getString(), "1%");
    EXPECT_GT(screen->caption()->getNumberOfRunningActions(), 0u);
    for (int n = 1; n <= 4; ++n) EXPECT_NE(skeletonData[n], nullptr) << n;

    engine().advance(9.9);  // 100 ticks
    EXPECT_EQ(screen->count(), 100);
    EXPECT_FLOAT_EQ(screen->bar()->getPercentage(), 100.0f);
    EXPECT_EQ(host_->callCount("Print_All_Firebase_Value"), 0);
    engine().advance(0.1);
    EXPECT_EQ(screen->count(), 101);
    EXPECT_FALSE(screen->percentLabel()->isVisible());
    EXPECT_EQ(host_->callCount("Print_All_Firebase_Value"), 1);

    engine().advance(0.3 + 1.05);
    EXPECT_EQ(scenes().back(), "MainScreen");
    EXPECT_EQ(missingAssets(), std::vector<std::string>{});
}

// While the bar counts, every image file at the asset root is found and its size read, a batch a
// frame, so that a scene built later makes its sprites without looking into the file system; the
// store written as the count ends changes none of it.
TEST_F(LoadingScreenTest, EveryImageIsFoundWhileTheBarCountsAndStaysFoundPastTheStoresWrites) {
    const std::vector<std::string> images = snug::listAssetsEndingWith(".png").get();
    ASSERT_GT(images.size(), 100u);
    auto& cache = snug::TextureCache::instance();
    auto unresolved = [&] {
        return std::count_if(images.begin(), images.end(), [&](const std::string& name) { return !cache.isResolved(name); });
    };
    ASSERT_EQ(unresolved(), ptrdiff_t(images.size()));
    start();
    engine().advance(0.21);
    EXPECT_GT(unresolved(), 0);  // a batch a frame: not all at once
    engine().advance(9.9 + 0.1 + 0.3 + 1.05);
    ASSERT_EQ(scenes().back(), "MainScreen");
    EXPECT_EQ(unresolved(), 0);
    EXPECT_EQ(missingAssets(), std::vector<std::string>{});
}

TEST_F(LoadingScreenTest, LateConsentHoldsTheCountAtZero) {
    host_->setText("CheckConsent", "NO");
    Loading_Screen* screen = start();
    engine().advance(3);
    EXPECT_EQ(screen->count(), 0);
    EXPECT_FALSE(screen->percentLabel()->isVisible());
    EXPECT_EQ(screen->caption()->getNumberOfRunningActions(), 0u);
    EXPECT_GE(host_->callCount("CheckConsent"), 25);  // asked again on every tick

    host_->setText("CheckConsent", "YES");
    engine().advance(0.1);
    EXPECT_EQ(screen->count(), 1);
    EXPECT_TRUE(screen->percentLabel()->isVisible());
}

TEST_F(LoadingScreenTest, OfflineOrUnansweredConnectivityNeverWaits) {
    for (bool missing : {false, true}) {
        SCOPED_TRACE(missing ? "query cannot be made" : "offline");
        snug::Trace::instance().reset();
        engine_ = std::make_unique<snug::testing::TestEngine>();
        SetUp();
        host_->setText("CheckConsent", "NO");
        if (missing) {
            host_->setMissing("isConnectedToInternet");
        } else {
            host_->setBool("isConnectedToInternet", false);
        }
        Loading_Screen* screen = start();
        engine().advance(0.21);
        EXPECT_EQ(screen->count(), 1);
    }
}

TEST_F(LoadingScreenTest, ConsentWithdrawnMidCountHoldsTheBarAndKeepsTheCaptionMoving) {
    Loading_Screen* screen = start();
    engine().advance(3.1);
    const int held = screen->count();
    EXPECT_GT(held, 20);
    host_->setText("CheckConsent", "");
    engine().advance(2);
    EXPECT_LE(screen->count(), held + 1);
    const int during = screen->count();
    EXPECT_FLOAT_EQ(screen->bar()->getPercentage(), static_cast<float>(during));
    EXPECT_GT(screen->caption()->getNumberOfRunningActions(), 0u);
    host_->setText("CheckConsent", "YES");
    engine().advance(1);
    EXPECT_GE(screen->count(), during + 9);
}

TEST_F(LoadingScreenTest, MissingSkeletonFilesDoNotStopTheCount) {
    Set_Launch_Globals();
    JSON_NAME[2] = "No_Such_Puppy";
    show(Loading_Screen::createScene());
    auto* screen = engine().find<Loading_Screen>();
    engine().advance(0.21);
    EXPECT_EQ(screen->count(), 1);
    EXPECT_EQ(skeletonData[2], nullptr);
    EXPECT_NE(skeletonData[1], nullptr);
    EXPECT_NE(skeletonData[3], nullptr);
}

// The screens after the loading screen: their images are decoded while the bar counts and kept past
// the loading screen's release, so each screen is built on the very textures decoded ahead; once it
// is built its screen holds them and the cache lets go. No frame is drawn here, so nothing takes
// the decoded pixels away before they are looked at.
TEST_F(LoadingScreenTest, TheNextScreensImagesAreDecodedWhileTheBarCountsAndKeptUntilTheirScreenIsBuilt) {
    snug::Backend backend;
    ASSERT_TRUE(backend.open({.width = 640, .height = 1136, .offscreen = true}));
    ASSERT_TRUE(snug::decode::decodesAhead());
    auto& cache = snug::TextureCache::instance();
    struct Screen {
        const char* owner;
        std::vector<std::string> images;
        std::vector<uint64_t> ids = {};
    };
    std::vector<Screen> next{{MainScreen::kImagesOwner, MainScreen::imagesAhead()},
                             {Character_Selection::kImagesOwner, Character_Selection::imagesAhead()},
                             {LevelScreen::kImagesOwner, LevelScreen::imagesAhead()}};
    // Each image cached, its pixels decoded, and the same texture as when the loading screen asked.
    auto expectReady = [&](Screen& screen) {
        SCOPED_TRACE(screen.owner);
        ASSERT_TRUE(snug::decode::waitIdle(10));
        const bool first = screen.ids.empty();
        for (size_t i = 0; i < screen.images.size(); ++i) {
            snug::Texture* texture = cache.find(snug::fullPathFor(screen.images[i]));
            ASSERT_NE(texture, nullptr) << screen.images[i];
            EXPECT_TRUE(snug::decode::isReady(texture->id())) << screen.images[i];
            if (first) {
                screen.ids.push_back(texture->id());
            } else {
                EXPECT_EQ(texture->id(), screen.ids[i]) << screen.images[i] << " was read again";
            }
        }
    };

    Loading_Screen* loading = start();
    engine().advance(0.21 + 0.3);
    ASSERT_EQ(loading->count(), 4);
    for (Screen& screen : next) {
        EXPECT_TRUE(cache.holds(screen.owner)) << screen.owner;
        expectReady(screen);
    }

    // To the last tick: the main screen is not built yet, and its images are all there.
    engine().advance(9.7);
    ASSERT_EQ(loading->count(), 101);
    ASSERT_EQ(scenes().back(), "Loading_Screen");
    expectReady(next[0]);

    // The fade to the main screen and the loading screen's release.
    engine().advance(0.3 + 1.05);
    ASSERT_EQ(scenes().back(), "MainScreen");
    EXPECT_FALSE(cache.holds(MainScreen::kImagesOwner));
    for (Screen& screen : next) expectReady(screen);
    EXPECT_TRUE(cache.holds(Character_Selection::kImagesOwner));

    show(Character_Selection::createScene());
    EXPECT_FALSE(cache.holds(Character_Selection::kImagesOwner));
    expectReady(next[1]);
    EXPECT_EQ(engine().find<Character_Selection>()->background()->getTexture()->id(), next[1].ids[0]);

    show(LevelScreen::createScene());
    EXPECT_FALSE(cache.holds(LevelScreen::kImagesOwner));
    expectReady(next[2]);
    // Once shown and left, the character screen's own images go as any released scene's do.
    EXPECT_EQ(cache.find(snug::fullPathFor("CH_Character_1.png")), nullptr);
    EXPECT_EQ(missingAssets(), std::vector<std::string>{});
}

}  // namespace
