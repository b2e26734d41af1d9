// The rewarded-advertisement protocol shared by the character screen (locked puppy), the dress-up
// activity (items) and the pen choice (pens): ask the host to show the advertisement, then poll the
// host's reward text on a schedule until it reports a non-zero number. The result lands in
// Unlock_Item. There is no time-out: the poll runs until a reward arrives, the caller cancels it, or
// the timer's owner (the scene) goes away.
//
//   Start:  [connectivity query]  ->  cancel earlier poll  ->  [clear Unlock_Item]
//           ->  BridgeClass::Show_Reward_Ad  ->  poll every frame or every pollSeconds
//   Poll:   [Get_Reward; empty -> wait for the next poll]  ->  Get_Reward  ->  Unlock_Item
//           Unlock_Item true  ->  stop polling, then the caller's reward callback
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/node.h"

// How one caller runs the protocol.
struct Reward_Offer_Def {
    bool askConnectivity = true;   // query connectivity first; offline or no answer: nothing happens
    bool clearUnlockItem = false;  // clear Unlock_Item before asking the host
    bool skipEmptyRead = false;    // each poll reads once first and waits when that text is empty
    float pollSeconds = 0.0f;      // poll interval in seconds; 0 polls every frame
};

// What drives the polls: a repeating timer the offer starts and stops. Scenes use a timer owned by
// one of their nodes, so leaving the scene ends the poll with it.
class Reward_Poll_Timer {
public:
    virtual ~Reward_Poll_Timer() = default;
    // Call `tick` every `intervalSeconds` (0: every frame) until stopPolling; replaces an earlier tick.
    virtual void startPolling(float intervalSeconds, std::function<void()> tick) = 0;
    virtual void stopPolling() = 0;
};

// The usual timer: a repeating timer of one node of the scene. The node must outlive the timer;
// make both (and the offer) members of the scene's layer, with the layer as the owner.
class Node_Poll_Timer : public Reward_Poll_Timer {
public:
    explicit Node_Poll_Timer(snug::Node* owner) : owner_(owner) {}
    ~Node_Poll_Timer() override { stopPolling(); }
    void startPolling(float intervalSeconds, std::function<void()> tick) override;
    void stopPolling() override;

private:
    snug::Node* owner_;
    bool scheduled_ = false;
};

// Whether a reward text reports a reward: it begins with a non-zero base-10 integer, leading blanks
// and a sign allowed, anything after the digits ignored ("1.0" and "1abc" grant). Empty text, "0",
// a text that does not begin with a number, or a number out of range report none.
bool Reward_Text_Grants(std::string_view text);

class Reward_Offer {
public:
    // The timer must outlive the offer (both usually belong to the same scene).
    explicit Reward_Offer(Reward_Poll_Timer& timer);
    ~Reward_Offer();
    Reward_Offer(const Reward_Offer&) = delete;
    Reward_Offer& operator=(const Reward_Offer&) = delete;

    // Run the protocol's start. Returns false when the connectivity check stopped it (offline or no
    // answer); then nothing else happened. `onReward` runs once, after polling stopped.
    bool Start(const Reward_Offer_Def& def, std::function<void()> onReward);
    // Stop polling; no reward callback will run.
    void Cancel();
    bool Is_Polling() const { return polling_; }
    // One poll (the timer calls it); public so callers can poll at a moment of their own.
    void Poll();

private:
    void Note_Malformed(const std::string& text);

    Reward_Poll_Timer& timer_;
    Reward_Offer_Def def_;
    std::function<void()> onReward_;
    bool polling_ = false;
    std::string lastMalformed_;
};
