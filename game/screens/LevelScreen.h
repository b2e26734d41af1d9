// The activity choice screen: thumbnails of the chosen puppy in a grid of three columns and four
// rows, in the order and number the remote configuration gives (Show_Lvl_Thumb, Total_Show_Lvl),
// popped in one after another. A tap opens the activity through Open_Level_View, the one place
// that maps a level number to its scene. Selected_Level is 0 while this screen is up.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/button.h"
#include "engine/node.h"

namespace snug {
class Sprite;
class ParticleSystem;
class Menu;
class MenuItemImage;
class Event;
}  // namespace snug

class Setting_Panel;

class LevelScreen : public snug::Layer {
public:
    static snug::Scene* createScene();
    static LevelScreen* create();
    // The images the screen shows in every case. The loading screen has them decoded ahead and
    // held in the texture cache under kImagesOwner until the screen is built.
    static std::vector<std::string> imagesAhead();
    static constexpr const char* kImagesOwner = "LevelScreen";
    bool init() override;
    void onEnterTransitionDidFinish() override;

    // Pops the shown thumbnails in one after another, then starts their sway.
    void Level_Start_Effect(float dt);
    void Level_ThumbClick(snug::Ref* sender, snug::Widget::TouchEventType type);
    void Back_Button_Click(snug::Ref* sender);
    void onKeyReleased(int keyCode, snug::Event* event);
    // Advances the interstitial timer.
    void update(float dt) override;
    // Input on: the shared dispatcher and the back button's menu.
    void Touch_Enable();
    // Replaces the running scene with the scene of Selected_Level (1 s fade); level 12 opens the
    // next unfinished colouring page, or pushes the page grid once every page is done.
    static void Open_Level_View();

    // The grid slot position of display position k (1..12).
    static snug::Vec2 Slot_Position(int k);
    // The button of level n (1..Total_Level), or nullptr.
    snug::Button* levelButton(int n) const;
    // The display position of level n, 0 when it is not shown.
    int displayPosition(int n) const;
    snug::MenuItemImage* backButton() const { return backButton_; }

private:
    void buildLevelButtons();
    void inputOff();

    Setting_Panel* panel_ = nullptr;
    snug::Sprite* background_ = nullptr;
    std::array<snug::Button*, 13> buttons_{};  // by level number 1..12
    std::array<int, 13> positions_{};              // display position by level number
    snug::Menu* backMenu_ = nullptr;
    snug::MenuItemImage* backButton_ = nullptr;
    snug::ParticleSystem* tapParticles_ = nullptr;
    // Our own Touch_Enable has run; until then the end of the fade must not leave input on.
    bool touchReleased_ = false;
};
