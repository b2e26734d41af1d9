/*
 * Asks the host for an advertisement, polls its reward text until that begins with a non-zero
 * number, then runs the caller's callback. polling_ gates the cycle: Start sets it, Cancel clears
 * it, and a Poll outside that window does nothing. A poll that gets past the empty-read wait
 * overwrites the global Unlock_Item, with false as well as true.
 */
#include "game/shell/Reward_Offer.h"

#include "engine/log.h"
#include "game/shell/BridgeClass.h"
#include "game/shell/Connectivity.h"
#include "game/shell/GameState.h"
#include "game/shell/NumberText.h"

namespace {
// Outside text is logged only in part, so a hostile answer cannot flood the log.
constexpr size_t kLoggedChars = 64;
constexpr const char* kPollKey = "Reward_Offer_Poll";
}  // namespace

void Node_Poll_Timer::startPolling(float intervalSeconds, std::function<void()> tick) {
    owner_->schedule([tick = std::move(tick)](float) { tick(); }, intervalSeconds, kPollKey);
    scheduled_ = true;
}

void Node_Poll_Timer::stopPolling() {
    if (!scheduled_) return;
    scheduled_ = false;
    owner_->unschedule(kPollKey);
}

bool Reward_Text_Grants(std::string_view text) {
    auto n = Read_Leading_Int(text);
    return n && *n != 0;
}

Reward_Offer::Reward_Offer(Reward_Poll_Timer& timer) : timer_(timer) {}

Reward_Offer::~Reward_Offer() {
    // The scheduled tick captures this, so polling has to end before the object does.
    Cancel();
}

bool Reward_Offer::Start(const Reward_Offer_Def& def, std::function<void()> onReward) {
    if (def.askConnectivity) {
        auto online = Connectivity_Query();
        if (!online || !*online) return false;
    }
    // Comes after the connectivity check, so a refused start leaves an earlier offer polling
    // undisturbed.
    Cancel();
    if (def.clearUnlockItem) Unlock_Item = false;
    def_ = def;
    onReward_ = std::move(onReward);
    lastMalformed_.clear();
    BridgeClass::Show_Reward_Ad();
    polling_ = true;
    timer_.startPolling(def_.pollSeconds, [this] { Poll(); });
    return true;
}

void Reward_Offer::Cancel() {
    if (!polling_) return;
    polling_ = false;
    timer_.stopPolling();
}

void Reward_Offer::Poll() {
    if (!polling_) return;
    if (def_.skipEmptyRead && BridgeClass::Get_Reward().empty()) return;
    std::string text = BridgeClass::Get_Reward();
    Unlock_Item = Reward_Text_Grants(text);
    // Tells "0", a readable number that grants nothing yet, from text such as "abc" with no number
    // to read; the second kind is logged.
    if (!Unlock_Item && !text.empty() && !Read_Leading_Int(text)) Note_Malformed(text);
    if (!Unlock_Item) return;
    // Has to precede the callback: cancelling afterwards would stop an offer the callback had just
    // started.
    Cancel();
    // Moved out first: the callback may start the next offer on this object.
    auto onReward = std::move(onReward_);
    onReward_ = nullptr;
    if (onReward) onReward();
}

void Reward_Offer::Note_Malformed(const std::string& text) {
    if (text == lastMalformed_) return;  // polled every frame: say it once per distinct answer
    lastMalformed_ = text;
    std::string shown = text.substr(0, kLoggedChars);
    snug::log("reward: ignoring malformed reward text '%s'%s", shown.c_str(), text.size() > kLoggedChars ? "..." : "");
}
