/*
 * Runs the launch in a fixed order, then pauses and resumes the frame loop together with the
 * host's ads. A view has to exist before the window can be measured, and the search path, stored
 * keys and globals are dealt with before the first scene is created. Between them the background
 * and foreground handlers read the shared flags LC_Open, PopupOpen and No_box_ad, and both find
 * the settings panel by searching the running scene.
 */
#include "game/app/AppDelegate.h"

#include "game/shell/DeepLink.h"

#include "engine/director.h"
#include "engine/files.h"
#include "engine/log.h"
#include "game/panel/Setting_Panel.h"
#include "game/screens/Loading_Screen.h"
#include "game/shell/BridgeClass.h"
#include "game/shell/DeepLink.h"
#include "game/shell/FitValues.h"
#include "game/shell/GameState.h"
#include "game/shell/Launch.h"

using namespace snug;

namespace {

constexpr const char* kWindowTitle = "Snugglebrook";
constexpr float kDesignWidth = 640;
constexpr float kDesignHeight = 1136;

}  // namespace

void AppDelegate::initGLContextAttrs() { contextRequest_ = Context_Request{}; }

bool AppDelegate::applicationDidFinishLaunching() {
    auto* director = Director::getInstance();
    // A view that is already set is kept; a new one is created only when the director has none.
    if (!director->getOpenGLView()) director->setOpenGLView(View::create(kWindowTitle));
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0f / 60);

    addSearchPath("colorpage");

    // The window size must be taken before the design size replaces it.
    const Size window = director->getWinSize();
    Apply_Fit_Values(window.width, window.height);
    director->getOpenGLView()->setDesignResolutionSize(kDesignWidth, kDesignHeight, ResolutionPolicy::EXACT_FIT);

    Write_First_Run_Keys();
    Write_Puppy_Unlock_Keys();
    Start_Launch_Audio();
    Set_Launch_Globals();

    // From here on a link the host delivers (or kept from before the game was ready) reaches the game.
    Install_Deep_Link_Entry();
    director->runWithScene(Loading_Screen::createScene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    auto* director = Director::getInstance();
    director->stopAnimation();
    BridgeClass::Hide_Banner_Ad();
    // LC_Open decides which of the two boxes is hidden, and the foreground handler tests the same
    // flag to show the matching one again.
    if (LC_Open == 1) {
        BridgeClass::Hide_Box_Complete_Ad();
    } else {
        BridgeClass::Hide_Box_Ad();
    }
    if (auto* panel = Find_Setting_Panel(director->getRunningScene())) panel->hide_more_App();
}

void AppDelegate::applicationWillEnterForeground() {
    auto* director = Director::getInstance();
    director->startAnimation();
    if (auto* panel = Find_Setting_Panel(director->getRunningScene()); panel && !PopupOpen) {
        panel->More_Panel_Show(0.12f);
    }
    // The first matching case wins, so at most one ad is requested. With a popup open, LC_Open at
    // 0 and No_box_ad at 1, nothing is shown.
    if (!PopupOpen) {
        BridgeClass::Show_Top_Banner_Ad();
    } else if (LC_Open == 1) {
        BridgeClass::Show_Box_Complete_Ad();
    } else if (No_box_ad == 0) {
        BridgeClass::Show_Box_Ad();
    }
}

// Recursion stops at the first match. The null test lets callers pass the running scene without
// checking it first.
Setting_Panel* Find_Setting_Panel(Node* node) {
    if (!node) return nullptr;
    if (auto* panel = dynamic_cast<Setting_Panel*>(node)) return panel;
    for (Node* child : node->getChildren()) {
        if (auto* panel = Find_Setting_Panel(child)) return panel;
    }
    return nullptr;
}
