// The raw advertising calls to the host activity. The game never asks the host to show a banner,
// box, interstitial or app-open advertisement; it only sends hide requests and the rewarded request.
// A missing host method is skipped. Only BridgeClass calls these.
#pragma once

class AdCall_Jni {
public:
    AdCall_Jni() = delete;

    static void HideBanner();              // host Banner_Hide_Call
    static void HideBoxAD();               // host Box_Hide_Call
    static void HideBoxAD_Lvl_Complete();  // host Box_Hide_CallLvl_Complete
    static void HideAllAds();              // host Banner_Hide_Call, then host Box_Hide_Call
    static void Reward_Ad_Show();          // host CallRewardAdsNative
};
