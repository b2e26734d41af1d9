// The title screen: drifting clouds, the bobbing puppy, the title and the play button, which leads
// to the character screen; a language button opens the popup with the eight languages and a privacy
// button opens the privacy-policy page. On the first online entry of a run it opens the language
// popup by itself once per installation; after a deep link it opens the deep-link popup instead.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/node.h"

namespace snug {
class Sprite;
class ParticleSystem;
class Touch;
class Event;
}  // namespace snug

class Setting_Panel;
class FIR_CONFIG;

class MainScreen : public snug::Layer {
public:
    static snug::Scene* createScene();
    static MainScreen* create();
    // The images the screen shows in every case, and its popups'. The loading screen has them decoded ahead and
    // held in the texture cache under kImagesOwner until the screen is built.
    static std::vector<std::string> imagesAhead();
    static constexpr const char* kImagesOwner = "MainScreen";
    bool init() override;
    void onEnterTransitionDidFinish() override;

    // The entrance, 0.5 s after init: title, play button, then the deep-link or language checks.
    void Enter_Effect(float dt);
    // Every frame; on the first one the panel shows its more-apps strip.
    void update(float dt) override;

    void Create_Language_Popup();
    void Open_Language_Popup();
    void Close_Language_Popup();
    void Language_Btn_Click();
    // Input on (the engine's single dispatcher: the panel and the keys too).
    void Touch_Enable();
    // Input off now and on again after t seconds (a pending switch-on is replaced).
    void Touch_Duration(float t);
    bool onTouchesBegan(snug::Touch* touch, snug::Event* event);

    bool isLanguagePopupOpen() const { return popupOpen_; }
    // Nodes, for tests and tools.
    snug::Sprite* title() const { return title_; }
    snug::Sprite* playButton() const { return playButton_; }
    snug::Sprite* privacyButton() const { return privacyButton_; }
    snug::Sprite* privacyCaption() const { return privacyCaption_; }
    snug::Sprite* languageButton() const { return languageButton_; }
    snug::Sprite* languagePopup() const { return popup_; }
    snug::Sprite* languagePopupTitle() const { return popupTitle_; }
    snug::Sprite* closeButton() const { return closeButton_; }
    snug::Sprite* languageRow(int k) const { return k >= 1 && k <= 8 ? rows_[k] : nullptr; }
    snug::Sprite* languageMark(int k) const { return k >= 1 && k <= 8 ? marks_[k] : nullptr; }
    Setting_Panel* panel() const { return panel_; }

private:
    void buildScenery();
    void buildButtons();
    void startCloud(snug::Sprite* cloud, float startDelay, int returnY);
    void chooseLanguage(int language);
    void retextureLanguageImages();
    void pressPlay();
    void pressPrivacy();
    void enableTouchLater(float t);

    // Read again at every entry: the level order and the interstitial interval.
    FIR_CONFIG* remoteConfig_ = nullptr;
    Setting_Panel* panel_ = nullptr;
    snug::Sprite* background_ = nullptr;
    snug::Sprite* puppy_ = nullptr;
    snug::Sprite* blink_ = nullptr;
    snug::Sprite* title_ = nullptr;
    snug::Sprite* playButton_ = nullptr;
    snug::ParticleSystem* playParticles_ = nullptr;
    snug::Sprite* privacyButton_ = nullptr;
    snug::Sprite* privacyCaption_ = nullptr;
    snug::Sprite* languageButton_ = nullptr;

    snug::Sprite* dimmer_ = nullptr;
    snug::Sprite* popup_ = nullptr;
    snug::Sprite* closeButton_ = nullptr;
    snug::Sprite* popupTitle_ = nullptr;
    std::array<snug::Sprite*, 9> rows_{};   // 1-based: row k is language k
    std::array<snug::Sprite*, 9> marks_{};  // 1-based

    bool popupOpen_ = false;
    bool firstFrameDone_ = false;
    // Our own Touch_Enable has run; until then the end of the fade must not leave input on.
    bool touchReleased_ = false;
};
