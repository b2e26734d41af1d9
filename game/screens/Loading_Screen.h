// The first scene of every run: sets the language, loads the four puppy skeletons and then reads,
// one a frame, what later scenes would read as they are built (emitter files, the dress-ups'
// skeletons, the faces of the activities' labels, where each image file lies and its size), waits for the host's consent answer while the
// device is online, counts a bar from 1 to 100 per cent in steps of 0.1 s and fades to the main
// screen. The count measures no loading.
#pragma once

#include <functional>
#include <future>
#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/texture.h"

namespace snug {
class Sprite;
class ProgressTimer;
class Label;
}  // namespace snug

class Loading_Screen : public snug::Layer {
public:
    // A new scene holding a new loading screen (an empty scene when init fails).
    static snug::Scene* createScene();
    static Loading_Screen* create();
    bool init() override;

    // Starts the reads ahead, one a frame, the puppy skeletons first, and the 0.1 s tick.
    void Enter_Effect(float dt);
    // One tick: the consent gate, the caption animation, the count.
    void progress_done(float dt);
    // Stops the caption and fades to the main screen in 1 s.
    void Replacescene(float dt);

    // The last percentage shown.
    int count() const { return count_; }
    // Nodes, for tests and tools.
    snug::ProgressTimer* bar() const { return bar_; }
    snug::Sprite* caption() const { return caption_; }
    snug::Label* percentLabel() const { return percentLabel_; }
    snug::Sprite* title() const { return title_; }

private:
    void buildNodes();
    // False while the host reports no consent and the device is reported online.
    static bool Consent_Gate_Open();
    void startCaptionAnimation();
    // The next read ahead; unscheduled after the last.
    void Read_Next_Ahead(float);
    // A read that hands the listed files to `use` once they are listed (`use` queues their reads).
    void queueListed(std::shared_future<std::vector<std::string>> files,
                     std::function<void(const std::vector<std::string>&)> use);

    snug::Sprite* background_ = nullptr;
    snug::Sprite* title_ = nullptr;
    snug::Sprite* barFrame_ = nullptr;
    snug::ProgressTimer* bar_ = nullptr;
    snug::Sprite* caption_ = nullptr;
    snug::Label* percentLabel_ = nullptr;
    snug::HeldImages captionFrames_;  // the caption's later frames, read with the screen
    int count_ = 0;
    std::vector<std::function<void()>> readsAhead_;  // a step may queue more
    size_t readsDone_ = 0;
};
