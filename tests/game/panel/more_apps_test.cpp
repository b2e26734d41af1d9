/*
 * Tests the strip of icons that link to other apps. The host answers with four comma-separated
 * lists, holding picture numbers, packages, links and flags, and the entries belong together by
 * position. Icons are made while the panel is built, so Remote has to come before Build.
 * Afterwards an empty slot in More_Buttons means that the entry was skipped.
 */
#include <algorithm>
#include <string>

#include "engine/button.h"
#include "engine/scrollview.h"
#include "game/shell/Settings.h"
#include "panel_fixture.h"

namespace {

class MoreAppsTest : public PanelTest {
protected:
    // The texts go into the JSON without escaping, so they must not contain quotes or backslashes.
    void Remote(const char* numbers, const char* packages, const char* links, const char* flags) {
        const std::string json = std::string("{\"6\": \"") + numbers + "\", \"7\": \"" + packages + "\", \"8\": \"" +
                                 links + "\", \"9\": \"" + flags + "\"}";
        ASSERT_TRUE(host->setAnswerJson("Show_Level_call", json));
    }
    // Returns list positions, not picture numbers: the numbers 3, 5, 7 with the middle entry
    // switched off give 1 and 3.
    std::vector<int> Shown() const {
        std::vector<int> out;
        for (int i = 1; i < 100; ++i)
            if (panel->More_Buttons[i]) out.push_back(i);
        return out;
    }
};

TEST_F(MoreAppsTest, IconsComeFromTheRemoteListsAndOpenTheirLinks) {
    Remote("3,5,7", "com.a.one,com.b.two,com.c.three", "link1,link2,link3", "true,false,true");
    Build(-1);
    EXPECT_EQ(Shown(), (std::vector<int>{1, 3}));
    // A skipped entry leaves no gap: the third entry takes the second place, 230 units to the
    // right of the first, at 130 + 230 = 360.
    EXPECT_EQ(panel->More_Buttons[1]->getPosition(), snug::Vec2(130, 210));
    EXPECT_EQ(panel->More_Buttons[3]->getPosition(), snug::Vec2(360, 210));
    // Two icons need 470 units; the inner container never gets narrower than the view.
    EXPECT_FLOAT_EQ(panel->More_Scroll->getInnerContainerSize().width,
                    std::max(470.0f, panel->More_Scroll->getContentSize().width));

    engine.advance(2.0);  // the strip slid in and the start-up wait is over
    panel->More_Panel_Show(0.0f);
    engine.advance(0.6);
    Tap(panel->More_Buttons[3]);
    Tap(panel->More_Buttons[1]);  // within the 2 s cool-down
    auto opened = host->callsOf("More_App_Icon_Open_Link");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(std::get<std::string>(opened[0].arg), "link3");
    engine.advance(2.1);
    Tap(panel->More_Buttons[1]);
    EXPECT_EQ(host->callCount("More_App_Icon_Open_Link"), 2);
}

TEST_F(MoreAppsTest, OnlyTheExactFalseFlagAndTheOwnPackageSkipAnEntry) {
    const std::string own = Own_Package_Name;
    // Position 2 holds this app's own package and position 5 the exact word false, so both are
    // left out. The flags at 3 and 4 differ from it by a leading space and a capital letter, so
    // those icons stay.
    Remote("1,2,3,4,7,8", ("com.x," + own + ",com.y,com.z,com.w,com.v").c_str(), "a,b,c,d,e,f",
           "true,true, false,False,false,");
    Build(-2);
    EXPECT_EQ(Shown(), (std::vector<int>{1, 3, 4}));
}

TEST_F(MoreAppsTest, NoRemoteValuesGiveNoIcons) {
    Build(-1);
    EXPECT_TRUE(Shown().empty());
    EXPECT_FLOAT_EQ(panel->More_Scroll->getInnerContainerSize().width,
                    panel->More_Scroll->getContentSize().width);  // never below the view
}

TEST_F(MoreAppsTest, SplittingKeepsEveryCharacterAndDropsPartsPastTheLast) {
    Build(-1);
    std::string many;
    // Builds the numbers 1 to 120 with no comma at the end. The target list stops at entry 99, so
    // the parts from 100 on are dropped.
    for (int i = 1; i <= 120; ++i) many += std::to_string(i) + (i < 120 ? "," : "");
    panel->More_Texts[0] = many;
    // Spaces are kept and an empty part still takes its place, so b lands at entry 3. Without this
    // the four lists would no longer line up by position.
    panel->More_Texts[1] = " a ,,b";
    panel->More_Texts[2] = "";
    panel->More_Texts[3] = ",x";
    panel->Split_Icon_Value();
    EXPECT_EQ(panel->More_Numbers[1], "1");
    EXPECT_EQ(panel->More_Numbers[99], "99");
    EXPECT_EQ(panel->More_Packages[1], " a ");
    EXPECT_EQ(panel->More_Packages[2], "");
    EXPECT_EQ(panel->More_Packages[3], "b");
    EXPECT_EQ(panel->More_Links[1], "");
    EXPECT_EQ(panel->More_Flags[1], "");
    EXPECT_EQ(panel->More_Flags[2], "x");
}

TEST_F(MoreAppsTest, BadPictureNumbersAreSkipped) {
    // The first number does not begin with a digit and the last is negative, so positions 1 and 4
    // give no icon.
    Remote("x3,3abc, 7,-8", "p1,p2,p3,p4", "l1,l2,l3,l4", "true,true,true,true");
    Build(-1);
    EXPECT_EQ(Shown(), (std::vector<int>{2, 3}));  // "3abc" reads 3, " 7" reads 7
}

TEST_F(MoreAppsTest, TheStripShowsOnlyOnTheMainAndCharacterScreens) {
    for (int level : {-1, -2, 0, 4}) {
        SCOPED_TRACE(level);
        Build(level);
        panel->More_Panel_Show(0.1f);
        engine.advance(0.7);
        const bool shown = level < 0;
        EXPECT_EQ(panel->More_Strip->isVisible(), shown);
        if (shown) {
            EXPECT_EQ(panel->More_Strip->getPosition(), snug::Vec2(320, 80));
        }
        // Also called on screens where the strip never appeared, and must leave it hidden there
        // too.
        panel->hide_more_App();
        EXPECT_FALSE(panel->More_Strip->isVisible());
    }
}

}  // namespace
