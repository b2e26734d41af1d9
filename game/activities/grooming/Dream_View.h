// The dream activity: the puppy stands between its bowl and its toy and a thinking bubble grows
// above it. A tap on the bubble pushes the dream as a puzzle over this scene; dreams alternate
// between the dot-to-dot and the sliding picture, each stepping through four pictures. Once the
// player has come back from one of each kind a Done button ends the level.
#pragma once

#include <string>

#include "engine/math.h"
#include "engine/node.h"
#include "engine/texture.h"

namespace snug {
class Event;
class Scene;
class SkeletonNode;
class Sprite;
class Touch;
}  // namespace snug
class Setting_Panel;

class Dream_View : public snug::Layer {
public:
    // A scene holding a new dream; without its layer (logged) when it cannot be built.
    static snug::Scene* createScene();

    bool init() override;
    void update(float dt) override;

    void Enter_All_Slot_Maintain();
    void Random_Animation();
    void Preload_Sound();
    void Thinking_Popup_Effect();
    void Thinking_Popup_Close();
    void View_Done();

    bool onTouchesBegan(snug::Touch* touch, snug::Event* event);
    void onTouchesMoved(snug::Touch* touch, snug::Event* event);
    void onTouchesEnded(snug::Touch* touch, snug::Event* event);

    // The picture global of a kind advanced as the dream opens a bubble: 4 (the last) or -1 start
    // again at 1, anything else goes up by one.
    static int Next_Picture(int seq);

    Setting_Panel* STN = nullptr;
    snug::Sprite* Dream_Bg_Sprite = nullptr;
    snug::Sprite* Done_Btn = nullptr;
    snug::SkeletonNode* Puppy_Skeleton = nullptr;
    snug::Sprite* Thinking_Bubble = nullptr;
    snug::Sprite* Bowl_Sprite = nullptr;
    snug::Sprite* Toy_Sprite = nullptr;
    int Dream_Kind = 1;
    int Touch_End_CNT = 1;
    snug::Vec2 Touch_Pos;

    static constexpr const char* Key_Random_Animation = "Random_Animation";
    static constexpr const char* Key_Popup_Effect = "Thinking_Popup_Effect";
    static constexpr const char* Key_Popup_Close = "Thinking_Popup_Close";
    static constexpr const char* Key_View_Done = "View_Done";
    static constexpr const char* Key_Preload_Sound = "Preload_Sound";

private:
    // The bubble's pictures, swapped in as the dreams come round, held while the scene lives so
    // that no frame of the play reads one.
    snug::HeldImages Bubble_Images;

    void Return_From_Dream();
    void Open_Dream();
    void Dog_Sound();
};
