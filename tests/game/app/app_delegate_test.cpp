/*
 * Launches the app delegate and sends it to the background and back, checking what each leaves in
 * shared state: the screen-fit globals, the saved keys, the calls made to the host and the panel
 * strip. Store writes are read back from the engine's trace and host calls from the fixture's
 * recorder, so both have to be cleared before the action under test. The popup globals are set
 * directly, without opening a popup.
 */
#include "tests/game/screens/screen_fixture.h"

#include "engine/app.h"
#include "engine/sprite.h"
#include "game/panel/Setting_Panel.h"
#include "game/screens/MainScreen.h"
#include "game/app/AppDelegate.h"

namespace {

class AppDelegateTest : public snug_test::ScreenTest {
protected:
    // Keeps saved keys and flushes in one list in the order they happened, so a comparison also
    // pins which keys were written before each flush.
    std::vector<std::string> storeWrites() const {
        std::vector<std::string> out;
        for (const auto& e : snug::Trace::instance().events()) {
            if (e.ev == "store") out.push_back(e.text("key"));
            if (e.ev == "flush") out.push_back("flush");
        }
        return out;
    }
};

TEST_F(AppDelegateTest, LaunchFitsTheWindowAndRunsTheLoadingScreen) {
    struct Case {
        int width, height;
        float scaleX, scaleY, gapWidth, gapHeight;
    };
    // The window is scaled to cover 640x1136, and the excess on one axis gives the scale and gap.
    // At 1080x2340 the width fits, leaving a height of 2340 * 640 / 1080 = 1386.67: the scale is
    // 1136 / 1386.67 = 0.819231 and the gap on each side is (1386.67 - 1136) / 2 = 125.333. At
    // 1536x2048 the height fits and the width becomes 852, giving 640 / 852 and a gap of 106.
    const Case cases[] = {
        {640, 1136, 1, 1, 0, 0},
        {1080, 2340, 1, 0.819231f, 0, 125.333f},
        {1536, 2048, 0.751174f, 1, 106, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        snug::testing::TestEngineOptions options;
        options.windowWidth = c.width;
        options.windowHeight = c.height;
        options.designResolution = false;
        // Destroys the old engine first; assigning straight away would build the new one while the
        // old was still alive.
        engine_.reset();
        engine_ = std::make_unique<snug::testing::TestEngine>(options);
        SetUp();
        useStore({});
        AppDelegate app;
        ASSERT_TRUE(snug::app::launch());
        engine().step(1);
        EXPECT_EQ(Device_SIZE.width, static_cast<float>(c.width));
        EXPECT_EQ(Device_SIZE.height, static_cast<float>(c.height));
        EXPECT_NEAR(Max_ScaleX, c.scaleX, 1e-5);
        EXPECT_NEAR(Max_ScaleY, c.scaleY, 1e-5);
        EXPECT_NEAR(Max_Gap_WIDTH, c.gapWidth, 1e-3);
        EXPECT_NEAR(Max_Gap_HEIGHT, c.gapHeight, 1e-3);
        EXPECT_EQ(engine().director()->getDesignSize().width, 640.0f);
        EXPECT_EQ(engine().director()->getDesignSize().height, 1136.0f);
        EXPECT_EQ(scenes().back(), "Loading_Screen");
        EXPECT_EQ(JSON_NAME[3], "Common_Puppy_Anim_3");
    }
}

TEST_F(AppDelegateTest, LaunchKeysOnAFirstAndASecondStart) {
    useStore({});
    snug::Trace::instance().reset();
    {
        AppDelegate app;
        ASSERT_TRUE(snug::app::launch());
    }
    // Shared by both expectations: these four keys and their flush are written on every start, the
    // rest only on the first.
    const std::vector<std::string> puppies = {"UNLOCK_PUPPY1", "UNLOCK_PUPPY2", "UNLOCK_PUPPY3", "UNLOCK_PUPPY4",
                                              "flush"};
    std::vector<std::string> first = {"_Language_Code", "First_Time_Call", "First_Time_Open", "First_Time",
                                      "SoundOn",        "MusicOn",         "flush"};
    first.insert(first.end(), puppies.begin(), puppies.end());
    // Then the loading screen, built last, takes the host's language once.
    first.insert(first.end(), {"First_Time_Call", "flush", "_Language_Code", "flush"});
    EXPECT_EQ(storeWrites(), first);

    engine_.reset();
    engine_ = std::make_unique<snug::testing::TestEngine>();
    snug::setAssetRoot(SNUG_ASSETS_DIR);
    // The second start must find what the first one saved, so the engine is rebuilt by hand over
    // the same folder instead of through a fresh store.
    snug::setWritablePath(store_->folder().path());  // the same data folder
    snug::Trace::instance().reset();
    Reset_Game_State();
    store_->reload();
    {
        AppDelegate app;
        ASSERT_TRUE(snug::app::launch());
    }
    EXPECT_EQ(storeWrites(), puppies);
}

TEST_F(AppDelegateTest, BackgroundAndForegroundAskTheHostByPopupState) {
    struct Case {
        int lcOpen;
        bool popupOpen;
        int noBoxAd;
        std::vector<std::string> background, foreground;
    };
    // LC_Open alone picks the background box call. On return, a closed popup gives the box call
    // and an open one the banner call, except that No_box_ad without LC_Open silences it.
    const Case cases[] = {
        {0, false, 0, {"Banner_Hide_Call", "Box_Hide_Call"}, {"Box_Hide_Call"}},
        {1, true, 0, {"Banner_Hide_Call", "Box_Hide_CallLvl_Complete"}, {"Banner_Hide_Call"}},
        {1, true, 1, {"Banner_Hide_Call", "Box_Hide_CallLvl_Complete"}, {"Banner_Hide_Call"}},
        {0, true, 0, {"Banner_Hide_Call", "Box_Hide_Call"}, {"Banner_Hide_Call"}},
        {0, true, 1, {"Banner_Hide_Call", "Box_Hide_Call"}, {}},
    };
    AppDelegate app;
    show(snug::Scene::create());
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "LC_Open " << c.lcOpen << " PopupOpen " << c.popupOpen << " No_box_ad "
                                        << c.noBoxAd);
        LC_Open = c.lcOpen;
        PopupOpen = c.popupOpen;
        No_box_ad = c.noBoxAd;
        host_->clearCalls();
        engine().background();
        EXPECT_EQ(hostCalls(), c.background);
        EXPECT_FALSE(engine().director()->isAnimating());
        // Drops the background calls so that the next check sees the foreground ones alone.
        host_->clearCalls();
        engine().foreground();
        EXPECT_EQ(hostCalls(), c.foreground);
        EXPECT_TRUE(engine().director()->isAnimating());
    }
}

TEST_F(AppDelegateTest, BackgroundParksThePanelStripAndForegroundBringsItBackWithoutAPopup) {
    host_->setBool("isConnectedToInternet", false);  // no language popup on this entry
    AppDelegate app;
    show(MainScreen::createScene());
    engine().advance(1);
    Setting_Panel* panel = Find_Setting_Panel(engine().runningScene());
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->More_Strip->isVisible());

    engine().background();
    EXPECT_FALSE(panel->More_Strip->isVisible());
    PopupOpen = true;
    engine().foreground();
    EXPECT_FALSE(panel->More_Strip->isVisible());

    // The strip is still hidden from the previous round here, so its return depends on the popup
    // flag at foreground time, not on having been visible before.
    PopupOpen = false;
    engine().background();
    engine().foreground();
    EXPECT_TRUE(panel->More_Strip->isVisible());
}

}  // namespace
