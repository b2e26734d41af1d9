// The native methods the host activity declares and this library implements. Their exported names
// follow the host activity's class path (AppActivityClassName in game/shell/Settings.h), e.g.
// Java_org_snugglebrook_game_AppActivity_nativeOnDeepLink.
#pragma once

#include <jni.h>

#define SNUG_JNI_CONCAT2(a, b) a##_##b
#define SNUG_JNI_CONCAT(a, b) SNUG_JNI_CONCAT2(a, b)
// The exported name of the host activity's native method `name`.
#define SNUG_JNI_ENTRY(name) SNUG_JNI_CONCAT(SNUG_JNI_EXPORT_PREFIX, name)

extern "C" {

// The deep-link entry: copies the link's text and hands it to the game (any thread). A null link is ignored.
JNIEXPORT void JNICALL SNUG_JNI_ENTRY(nativeOnDeepLink)(JNIEnv* env, jobject self, jstring link);
// Value callbacks the host may call; they return at once and change nothing.
JNIEXPORT void JNICALL SNUG_JNI_ENTRY(getvalueFB)(JNIEnv* env, jobject self, jstring value);
JNIEXPORT void JNICALL SNUG_JNI_ENTRY(getvalueAdmob)(JNIEnv* env, jobject self, jstring value);

// Installs the jni transport for the JVM that loads the library.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved);
}
