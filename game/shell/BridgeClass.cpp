/*
 * Gives the game static calls that end in one of three ways: advertising requests pass to
 * AdCall_Jni, other requests go to the host through Call_Void or Call_Text, and the last group
 * does nothing. The class keeps no state, so its calls need no set-up order here. Answers come
 * back as text, with a fallback chosen at the call.
 */
#include "game/shell/BridgeClass.h"

#include "game/shell/AdCall_Jni.h"
#include "game/shell/Settings.h"
#include "host/transport.h"

namespace {
constexpr const char* kReturnsText = "()Ljava/lang/String;";

// The signature must describe the argument: a caller that passes `arg` must also replace the "()V"
// default, as Screen_Name does.
void Call_Void(const char* method, snug::host::HostArg arg = {}, const char* signature = "()V") {
    snug::host::call(AppActivityClassName, method, signature, arg);
}

// The host's text, or `fallback` when the method cannot be found.
std::string Call_Text(const char* method, const std::string& fallback, snug::host::HostArg arg = {},
                      const char* signature = kReturnsText) {
    auto r = snug::host::call(AppActivityClassName, method, signature, arg);
    // The fallback covers only a method that was not found. An empty answer from a found method is
    // returned as it is, so Default_Language can give "" and not "en".
    return r.found ? r.text : fallback;
}
}  // namespace

void BridgeClass::Show_Reward_Ad() {
    AdCall_Jni::Reward_Ad_Show();
}

std::string BridgeClass::Get_Reward() {
    // The host expects two reads per poll; only the second one counts.
    Call_Text("getreward", "");
    return Call_Text("getreward", "");
}

void BridgeClass::Hide_Banner_Ad() {
    AdCall_Jni::HideBanner();
}

void BridgeClass::Hide_Box_Ad() {
    AdCall_Jni::HideBoxAD();
}

void BridgeClass::Hide_Box_Complete_Ad() {
    AdCall_Jni::HideBoxAD_Lvl_Complete();
}

void BridgeClass::Hide_Banner_Box_Ad() {
    AdCall_Jni::HideAllAds();
}

void BridgeClass::Show_Top_Banner_Ad() {
    AdCall_Jni::HideBoxAD();
}

void BridgeClass::Show_Box_Ad() {
    AdCall_Jni::HideBanner();
}

void BridgeClass::Show_Box_Complete_Ad() {
    AdCall_Jni::HideBanner();
}

void BridgeClass::RateGame() {
    Call_Void("Review_Popup");
}

void BridgeClass::Firebase_Data_Print() {
    Call_Void("Print_All_Firebase_Value");
}

void BridgeClass::scaleMyView() {
    Firebase_Data_Print();
}

// Asks twice and keeps the second answer, as Get_Reward does. The "(I)" in the signature stands
// for the int index.
std::string BridgeClass::Show_Level_No(int index) {
    const char* signature = "(I)Ljava/lang/String;";
    Call_Text("Show_Level_call", "", index, signature);
    return Call_Text("Show_Level_call", "", index, signature);
}

void BridgeClass::Screen_Name(const std::string& name) {
    Call_Void("Screen_View_Name", name, "(Ljava/lang/String;)V");
}

void BridgeClass::More_App_Icon_Open_Link(const std::string& id) {
    // The id goes to the host only as an argument; it never becomes part of an address or command here.
    Call_Void("More_App_Icon_Open_Link", id, "(Ljava/lang/String;)V");
}

// The comparison is exact, so "yes", an empty answer and a missing method all count as no consent.
bool BridgeClass::Get_Consent() {
    return Call_Text("CheckConsent", "") == "YES";
}

std::string BridgeClass::Default_Language() {
    return Call_Text("Default_Language_Call", "en");
}

std::string BridgeClass::Android_Version_Get() {
    return Call_Text("Android_Version_Get_Call", "");
}

void BridgeClass::Show_Admob_FullAd() {}
void BridgeClass::Load_Admob_FullAd_High() {}
void BridgeClass::Show_Admob_FullAd_High() {}
void BridgeClass::AppOpenMethod() {}
void BridgeClass::Hide_Icon_Ad() {}
void BridgeClass::MoreGame() {}
