// The puppy choice screen: four puppies in a two-by-two grid with blinking eyes. A tap on an
// unlocked puppy makes it the chosen puppy and opens the level screen. A locked puppy is grey with
// a badge offering to unlock it for a rewarded advertisement; when the host reports the reward the
// puppy is unlocked for good and the level screen opens with it.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/node.h"
#include "game/shell/Reward_Offer.h"

namespace snug {
class Sprite;
class ParticleSystem;
class Menu;
class MenuItemImage;
class Touch;
class Event;
class EventListener;
}  // namespace snug

class Setting_Panel;

class Character_Selection : public snug::Layer, private Reward_Poll_Timer {
public:
    static snug::Scene* createScene();
    static Character_Selection* create();
    // The images the screen shows in every case. The loading screen has them decoded ahead and
    // held in the texture cache under kImagesOwner until the screen is built.
    static std::vector<std::string> imagesAhead();
    static constexpr const char* kImagesOwner = "Character_Selection";
    bool init() override;

    // Builds the reward popup, closed: box at scale 0 and hidden, backdrop transparent.
    void Reward_Popup(float dt);
    void Preload_Sound(float dt);
    void Start_Effect(float dt);
    void update(float dt) override;

    // The pick at `point` (layer space), run by the touch-began handler.
    void Click_On_Character();
    void Open_Rwd_Popup();
    void Close_Rwd_Popup();
    void Rwd_YesClick(snug::Ref* sender);
    void Rwd_NoClick(snug::Ref* sender);
    // One reward poll (every frame while an offer runs).
    void Unlock_Item_Schedule(float dt);
    // The reward arrived: unlock the puppy offered at YES and, unless a pick already runs, go on with it.
    void Unlock_Puppy();
    void Back_Button_Click(snug::Ref* sender);

    // Puppy k is locked (its badge shows and it is grey).
    bool isLocked(int k) const;
    // Nodes, for tests and tools.
    snug::Sprite* puppy(int k) const { return k >= 1 && k <= 4 ? puppies_[k] : nullptr; }
    snug::Sprite* eyes(int k) const { return k >= 1 && k <= 4 ? eyes_[k] : nullptr; }
    snug::Sprite* badge(int k) const { return k >= 1 && k <= 4 ? badges_[k] : nullptr; }
    snug::Sprite* background() const { return background_; }
    snug::Sprite* rewardBox() const { return box_; }
    snug::Sprite* rewardBackdrop() const { return black_; }
    snug::MenuItemImage* yesButton() const { return yesButton_; }
    snug::MenuItemImage* noButton() const { return noButton_; }
    snug::MenuItemImage* backButton() const { return backButton_; }

private:
    void buildPuppies();
    void buildBackButton();
    void startPick(int k);
    void onTouchesBegan(const std::vector<snug::Touch*>& touches, snug::Event* event);
    void setTouchPoint(const std::vector<snug::Touch*>& touches);
    void startPolling(float intervalSeconds, std::function<void()> tick) override;
    void stopPolling() override;

    Setting_Panel* panel_ = nullptr;
    snug::Sprite* background_ = nullptr;
    std::array<snug::Sprite*, 5> puppies_{};  // 1-based
    std::array<snug::Sprite*, 5> eyes_{};
    std::array<snug::Sprite*, 5> badges_{};
    snug::Menu* backMenu_ = nullptr;
    snug::MenuItemImage* backButton_ = nullptr;
    snug::ParticleSystem* tapParticles_ = nullptr;
    snug::Layer* popupLayer_ = nullptr;
    snug::Sprite* black_ = nullptr;
    snug::Sprite* box_ = nullptr;
    snug::Sprite* popupTitle_ = nullptr;
    snug::Sprite* popupBody_ = nullptr;
    snug::MenuItemImage* yesButton_ = nullptr;
    snug::MenuItemImage* noButton_ = nullptr;
    snug::EventListener* touchListener_ = nullptr;
    snug::Vec2 point_;
    bool firstFrameDone_ = false;
    // The puppy offered when YES was pressed: a late reward unlocks this one, whatever was tapped since.
    int rewardPuppy_ = 0;
    Reward_Offer offer_{*this};
};
