#include "host/jni/entry_points.h"

#include "host/deep_link.h"
#include "host/jni/jni_transport.h"

extern "C" {

JNIEXPORT void JNICALL SNUG_JNI_ENTRY(nativeOnDeepLink)(JNIEnv* env, jobject, jstring link) {
    if (!link) return;
    // The copy is ours: the game handles it later on its main thread.
    snug::host::deliverDeepLink(snug::host::javaToUtf8(env, link));
}

JNIEXPORT void JNICALL SNUG_JNI_ENTRY(getvalueFB)(JNIEnv*, jobject, jstring) {}

JNIEXPORT void JNICALL SNUG_JNI_ENTRY(getvalueAdmob)(JNIEnv*, jobject, jstring) {}

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    snug::host::installJniTransport(vm);
    return JNI_VERSION_1_6;
}
}
