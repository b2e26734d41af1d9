#include "tests/game/screens/screen_fixture.h"

#include "engine/label.h"
#include "engine/progress.h"
#include "engine/sprite.h"
#include "game/screens/Loading_Screen.h"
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

}  // namespace
