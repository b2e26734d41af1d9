// The host bridge: the one facade every screen and activity calls to reach the host activity
// (everything except the connectivity query, see Connectivity.h). Each operation is one synchronous
// host call on the main thread; a host method that cannot be found is skipped and the default named
// below is used. Banners and boxes are never requested: the "Show_" operations only hide the
// advertisement that would compete with the one the game would have shown.
#pragma once

#include <string>

class BridgeClass {
public:
    BridgeClass() = delete;

    // ---- Rewarded advertisement -------------------------------------------------------------
    static void Show_Reward_Ad();              // host CallRewardAdsNative
    static std::string Get_Reward();           // host getreward twice; the second answer; "" when missing

    // ---- Hide requests ----------------------------------------------------------------------
    static void Hide_Banner_Ad();              // host Banner_Hide_Call
    static void Hide_Box_Ad();                 // host Box_Hide_Call
    static void Hide_Box_Complete_Ad();        // host Box_Hide_CallLvl_Complete
    static void Hide_Banner_Box_Ad();          // host Banner_Hide_Call, then Box_Hide_Call
    static void Show_Top_Banner_Ad();          // host Box_Hide_Call only
    static void Show_Box_Ad();                 // host Banner_Hide_Call only
    static void Show_Box_Complete_Ad();        // host Banner_Hide_Call only

    // ---- Services ---------------------------------------------------------------------------
    static void RateGame();                    // host Review_Popup
    static void Firebase_Data_Print();         // host Print_All_Firebase_Value
    static void scaleMyView();                 // the same call as Firebase_Data_Print
    static std::string Show_Level_No(int index);  // remote value `index`: host Show_Level_call twice; the second answer; ""
    static void Screen_Name(const std::string& name);  // analytics screen name: host Screen_View_Name
    static void More_App_Icon_Open_Link(const std::string& id);  // host opens a promoted app's page by id
    static bool Get_Consent();                 // host CheckConsent is exactly "YES"; false when missing
    static std::string Default_Language();     // host Default_Language_Call as given; "en" when missing
    static std::string Android_Version_Get();  // host Android_Version_Get_Call (major version text); ""

    // ---- Advertisements the game never shows: return at once, nothing reaches the host -------
    static void Show_Admob_FullAd();
    static void Load_Admob_FullAd_High();
    static void Show_Admob_FullAd_High();
    static void AppOpenMethod();
    static void Hide_Icon_Ad();
    static void MoreGame();
};
