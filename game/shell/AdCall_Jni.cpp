/*
 * Turns advertising requests into host calls by method name, without arguments and without reading
 * an answer.
 */
#include "game/shell/AdCall_Jni.h"

#include "game/shell/Settings.h"
#include "host/transport.h"

namespace {
void Call_Void(const char* method) {
    snug::host::call(AppActivityClassName, method, "()V");
}
}  // namespace

void AdCall_Jni::HideBanner() {
    Call_Void("Banner_Hide_Call");
}

void AdCall_Jni::HideBoxAD() {
    Call_Void("Box_Hide_Call");
}

void AdCall_Jni::HideBoxAD_Lvl_Complete() {
    Call_Void("Box_Hide_CallLvl_Complete");
}

// Box_Hide_CallLvl_Complete is not sent here; that request goes through HideBoxAD_Lvl_Complete.
void AdCall_Jni::HideAllAds() {
    Call_Void("Banner_Hide_Call");
    Call_Void("Box_Hide_Call");
}

void AdCall_Jni::Reward_Ad_Show() {
    Call_Void("CallRewardAdsNative");
}
