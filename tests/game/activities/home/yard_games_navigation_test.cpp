// Leaving the yard from inside one of its sub-games: the panel's exit list, its yes and the
// settings' home each drop the whole stack, so no paused yard stays behind the next scene.
#include <gtest/gtest.h>

#include <functional>

#include "engine/button.h"
#include "engine/menu.h"
#include "game/activities/home/Fence_View.h"
#include "game/activities/home/Pipe_Join_View.h"
#include "game/panel/Setting_Panel.h"
#include "tests/game/activities/home/yard_games_fixture.h"

class YardGamesNavigationTest : public YardGameTest {
public:
    Setting_Panel* Panel() const {
        auto* layer = engine.runningScene()->findDescendant<Level_View>();
        return layer ? layer->STN : nullptr;
    }
    void Exit_List_Entry() {
        Tap(Panel()->Back_Btn);
        engine.advance(1.8);  // the press, the board in and the strip's scroll
        Tap(Panel()->Exit_Thumbs[1]);
    }
    void Exit_Yes() {
        Tap(Panel()->Back_Btn);
        engine.advance(0.8);
        Tap(Panel()->Yes_Btn);
    }
    void Settings_Home() {
        Tap(Panel()->Setting_Btn);
        engine.advance(0.8);
        Tap(Panel()->Home_Btn);
    }
};

TEST_F(YardGamesNavigationTest, EveryWayOutOfASubGameLeavesOneScene) {
    struct Way {
        const char* name;
        void (YardGamesNavigationTest::*leave)();
    };
    const Way ways[] = {
        {"exit list entry", &YardGamesNavigationTest::Exit_List_Entry},
        {"exit yes", &YardGamesNavigationTest::Exit_Yes},
        {"settings home", &YardGamesNavigationTest::Settings_Home},
    };
    const std::function<Level_View*()> games[] = {
        [this] { return Push_Sub_Game<Fence_View>(); },
        [this] { return Push_Sub_Game<Pipe_Join_View>(); },
    };
    for (int g = 0; g < 2; ++g) {
        for (const Way& way : ways) {
            SCOPED_TRACE(::testing::Message() << (g == 0 ? "fence, " : "pipe, ") << way.name);
            ASSERT_NE(games[g](), nullptr);
            ASSERT_EQ(Depth(), 2u);
            ASSERT_NE(Panel(), nullptr);
            (this->*way.leave)();
            engine.advance(3.0);  // the panel's delay and the 1 s fade
            EXPECT_EQ(Depth(), 1u);
            EXPECT_EQ(engine.find<Fence_View>(), nullptr);
            EXPECT_EQ(engine.find<Pipe_Join_View>(), nullptr);
            PopupOpen = false;
            snug::Director::getInstance()->getEventDispatcher()->setEnabled(true);
        }
    }
}
