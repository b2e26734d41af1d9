#include "app/level_walk.h"

#include "engine/director.h"
#include "engine/event.h"
#include "engine/log.h"
#include "engine/menu.h"
#include "engine/node.h"
#include "engine/sprite.h"
#include "game/panel/Setting_Panel.h"
#include "game/screens/Character_Selection.h"
#include "game/screens/LevelScreen.h"
#include "game/screens/Loading_Screen.h"
#include "game/screens/MainScreen.h"
#include "game/shell/GameState.h"
#include "game/shell/Scene_Catalogue.h"

namespace snug::app {

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
// After a tap or a key the walk lets the screen answer before it looks again.
constexpr int kSettleFrames = 30;
// The level that only the deep-link popup opens.
constexpr int kDeepLinkLevel = 13;
constexpr int kColouringLevel = 12;

// What the walk does next on the running screen.
enum class Move { Wait, Tap, Back, Arrived, Stuck };

struct Next {
    Move move = Move::Wait;
    Vec2 at;
    std::string why;  // for Stuck
};

// The centre of a node on the screen (world space is the design space).
Vec2 Centre(const Node* node) { return node->getWorldBoundingBox().getCenter(); }

bool Tappable(const Node* node) {
    return node && node->isVisibleInTree() && node->getWorldBoundingBox().size.width > 1.0f;
}

Next On_Main_Screen(MainScreen* main, int level) {
    if (main->isLanguagePopupOpen()) {
        if (Tappable(main->closeButton())) return {Move::Tap, Centre(main->closeButton()), {}};
        return {};
    }
    Setting_Panel* panel = main->panel();
    if (level == kDeepLinkLevel) {
        if (panel && panel->Is_Popup_Open(Popup_Deeplink) && Tappable(panel->Deeplink_Play_Btn))
            return {Move::Tap, Centre(panel->Deeplink_Play_Btn), {}};
        if (panel && panel->Is_Popup_Open(Popup_Deeplink)) return {};
        return {Move::Stuck, {}, "level 13 opens from the deep-link popup: send a deeplink before `level 13`"};
    }
    if (panel && panel->Is_Popup_Open(Popup_Deeplink)) {
        if (Tappable(panel->Deeplink_Close_Btn)) return {Move::Tap, Centre(panel->Deeplink_Close_Btn), {}};
        return {};
    }
    if (PopupOpen) return {};
    if (Tappable(main->playButton()) && main->playButton()->getTag() == -1)
        return {Move::Tap, Centre(main->playButton()), {}};
    return {};
}

Next On_Character_Screen(Character_Selection* screen, int level) {
    if (level == kDeepLinkLevel) return {Move::Stuck, {}, "level 13 opens from the main screen's deep-link popup"};
    for (int k = 1; k <= 4; ++k) {
        if (screen->isLocked(k) || !Tappable(screen->puppy(k))) continue;
        return {Move::Tap, Centre(screen->puppy(k)), {}};
    }
    return {};
}

Next On_Level_Screen(LevelScreen* screen, int level) {
    if (level == kDeepLinkLevel) return {Move::Stuck, {}, "level 13 opens from the main screen's deep-link popup"};
    if (screen->displayPosition(level) == 0)
        return {Move::Stuck, {}, "level " + std::to_string(level) + " is not on the level screen"};
    Button* button = screen->levelButton(level);
    if (!Tappable(button)) return {};  // the thumbnails pop in one after another
    return {Move::Tap, Centre(button), {}};
}

// Any other scene, an activity: through the back key and the exit popup's yes.
Next Leave(Scene* scene) {
    auto* panel = scene->findDescendant<Setting_Panel>();
    if (panel && panel->Is_Popup_Open(Popup_Exit)) {
        if (Tappable(panel->Yes_Btn)) return {Move::Tap, Centre(panel->Yes_Btn), {}};
        return {};
    }
    if (!panel) return {Move::Stuck, {}, "no way back from " + scene->traceName()};
    // The panel answers the back key only while its back button shows (not while a tool is held).
    if (PopupOpen || !panel->Back_Btn || !panel->Back_Btn->isVisible()) return {};
    return {Move::Back, {}, {}};
}

Next Look(int level, const std::string& target) {
    Director* d = Director::getInstance();
    if (d->isTransitionRunning() || d->hasPendingRequest()) return {};
    Scene* scene = d->getRunningScene();
    if (!scene) return {};
    if (scene->traceName() == target) return {Move::Arrived, {}, {}};
    // With every colouring page done, the colouring book's thumbnail opens the page grid instead.
    if (level == kColouringLevel && scene->traceName() == "Colorpage_Level_Screen") return {Move::Arrived, {}, {}};
    if (!d->getEventDispatcher()->isEnabled()) return {};  // a tap now would be lost
    if (scene->findDescendant<Loading_Screen>()) return {};
    if (auto* main = scene->findDescendant<MainScreen>()) return On_Main_Screen(main, level);
    if (auto* chars = scene->findDescendant<Character_Selection>()) return On_Character_Screen(chars, level);
    if (auto* levels = scene->findDescendant<LevelScreen>()) return On_Level_Screen(levels, level);
    return Leave(scene);
}

}  // namespace

std::string Level_Scene_Name(int level) {
    const Scene_Entry* entry = Scene_Entry_For_Level(level);
    if (!entry || level < 1) return {};
    return entry->name;
}

bool Walk_To_Level(int level, const Level_Walk_Input& input, double seconds) {
    const std::string target = Level_Scene_Name(level);
    if (target.empty()) {
        log("runner: level %d: no such level", level);
        return false;
    }
    const int frames = static_cast<int>(seconds / kFrameSeconds);
    for (int frame = 0; frame < frames;) {
        const Next next = Look(level, target);
        switch (next.move) {
            case Move::Arrived:
                log("runner: level %d: %s runs", level, target.c_str());
                return true;
            case Move::Stuck:
                log("runner: level %d: %s", level, next.why.c_str());
                return false;
            case Move::Tap:
                input.tap(next.at);
                input.step(kSettleFrames);
                frame += kSettleFrames + 2;
                break;
            case Move::Back:
                input.back();
                input.step(kSettleFrames);
                frame += kSettleFrames + 2;
                break;
            case Move::Wait:
                input.step(1);
                ++frame;
                break;
        }
    }
    log("runner: level %d: %s did not come up within %.0f s", level, target.c_str(), seconds);
    return false;
}

}  // namespace snug::app
