/*
 * Carries a host call, given as class path, method name and signature, into a static Java method
 * and turns what Java returns into a HostResult. A call is checked against its signature, gets an
 * environment for its thread, then a class from the cache, FindClass or the app's loader. The
 * class cache, the loader and the set of logged failures are shared by threads under one mutex,
 * which is free while the host method runs. Installation resolves classes and loader on the
 * loading thread before the transport becomes current.
 */
#include "host/jni/jni_transport.h"

#include "engine/log.h"
#include "host/utf16.h"

namespace snug::host {

namespace {
// The argument a signature takes: 'V' none, 'I' an int, 'S' a String, '?' anything else.
char argKindOf(std::string_view signature) {
    if (signature.starts_with("()")) return 'V';
    if (signature.starts_with("(I)")) return 'I';
    if (signature.starts_with("(Ljava/lang/String;)")) return 'S';
    return '?';
}

// A '?' matches no case and gives false, so `call` refuses a signature with two arguments or
// another type before reaching Java. The check matters because JNI reads the jvalue by the
// signature, whatever the variant really holds.
bool argFits(char kind, const HostArg& arg) {
    switch (kind) {
        case 'V': return std::holds_alternative<std::monostate>(arg);
        case 'I': return std::holds_alternative<int>(arg);
        case 'S': return std::holds_alternative<std::string>(arg);
    }
    return false;
}

// The pending exception as text ("java.lang.IllegalStateException: boom"), cleared.
std::string takeException(JNIEnv* env) {
    // The throwable must be fetched before the clear, which drops it, and the clear must precede
    // FindClass and toString, since JNI permits few functions while an exception is pending.
    jthrowable t = env->ExceptionOccurred();
    env->ExceptionClear();
    if (!t) return {};
    std::string text = "exception";
    jclass objectClass = env->FindClass("java/lang/Object");
    jmethodID toString = objectClass ? env->GetMethodID(objectClass, "toString", "()Ljava/lang/String;") : nullptr;
    if (toString) {
        auto s = static_cast<jstring>(env->CallObjectMethod(t, toString));
        // toString can throw as well; the text then stays "exception".
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
        } else {
            text = javaToUtf8(env, s);
        }
        if (s) env->DeleteLocalRef(s);
    }
    env->ExceptionClear();
    if (objectClass) env->DeleteLocalRef(objectClass);
    env->DeleteLocalRef(t);
    return text;
}
}  // namespace

std::string javaToUtf8(JNIEnv* env, jstring s) {
    if (!s) return {};
    jsize n = env->GetStringLength(s);
    // The length counts UTF-16 units, so a character outside the basic plane takes two. Copying
    // units avoids JNI's modified UTF-8, which would write such a character as two three-byte
    // surrogates.
    std::u16string units(static_cast<size_t>(n > 0 ? n : 0), u'\0');
    if (n > 0) env->GetStringRegion(s, 0, n, reinterpret_cast<jchar*>(units.data()));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return {};
    }
    return utf16ToUtf8(units);
}

// The result is a local reference. `call` leaves it to its local frame, while loadThroughAppLoader
// deletes it by hand because preloadClass can reach it without a frame.
jstring utf8ToJava(JNIEnv* env, std::string_view text) {
    std::u16string units = utf8ToUtf16(text);
    jstring s = env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return nullptr;
    }
    return s;
}

JniTransport::Env::Env(JavaVM* vm) : vm_(vm) {
    // JNI_OK means the thread was attached already, so attachedHere_ stays false and the
    // destructor leaves that attachment alone. This also lets Env objects nest on one thread: only
    // the one that attached it detaches it.
    jint rc = vm_->GetEnv(reinterpret_cast<void**>(&env_), JNI_VERSION_1_6);
    if (rc == JNI_EDETACHED) {
        env_ = nullptr;
        attachedHere_ = vm_->AttachCurrentThread(reinterpret_cast<void**>(&env_), nullptr) == JNI_OK;
        if (!attachedHere_) env_ = nullptr;
    } else if (rc != JNI_OK) {
        env_ = nullptr;
    }
}

JniTransport::Env::~Env() {
    if (attachedHere_) vm_->DetachCurrentThread();
}

JniTransport::JniTransport(JavaVM* vm) : vm_(vm) {}

JniTransport::~JniTransport() {
    // Deleting global references needs an environment, and the last owner may release the
    // transport on an unattached thread. The mutex is not taken, as no call may still be running
    // on the object.
    Env env(vm_);
    JNIEnv* e = env.get();
    if (!e) return;
    for (auto& [path, cls] : classes_) e->DeleteGlobalRef(cls);
    if (appLoader_) e->DeleteGlobalRef(appLoader_);
}

bool JniTransport::useClassLoaderOf(jclass anyAppClass) {
    Env env(vm_);
    JNIEnv* e = env.get();
    if (!e || !anyAppClass) return false;
    jclass classClass = e->FindClass("java/lang/Class");
    jclass loaderClass = e->FindClass("java/lang/ClassLoader");
    jmethodID getLoader = classClass ? e->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;") : nullptr;
    jmethodID loadClass =
        loaderClass ? e->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;") : nullptr;
    // A jclass is itself a java.lang.Class object, so it serves as the receiver of getClassLoader.
    // A null loader or an exception leaves the previously kept loader in place and returns false.
    jobject loader = getLoader && loadClass ? e->CallObjectMethod(anyAppClass, getLoader) : nullptr;
    bool ok = false;
    if (loader && !e->ExceptionCheck()) {
        // The global reference lets other threads use the loader after the local one is gone. The
        // method id is no reference and needs no such care.
        jobject global = e->NewGlobalRef(loader);
        std::lock_guard lock(mutex_);
        if (appLoader_) e->DeleteGlobalRef(appLoader_);
        appLoader_ = global;
        loadClass_ = loadClass;
        ok = global != nullptr;
    }
    e->ExceptionClear();
    for (jobject local : {static_cast<jobject>(classClass), static_cast<jobject>(loaderClass), loader})
        if (local) e->DeleteLocalRef(local);
    return ok;
}

jclass JniTransport::loadThroughAppLoader(JNIEnv* e, const std::string& classPath) {
    jobject loader = nullptr;
    jmethodID loadClass = nullptr;
    {
        // Both members are copied so that the lock is released before loadClass runs Java code,
        // which may be slow or call back into this non-recursive mutex.
        std::lock_guard lock(mutex_);
        loader = appLoader_;
        loadClass = loadClass_;
    }
    if (!loader || !loadClass) return nullptr;
    // FindClass takes slashes but loadClass takes dots: "org/example/AppActivity" becomes
    // "org.example.AppActivity".
    std::string dotted = classPath;
    for (char& c : dotted)
        if (c == '/') c = '.';
    jstring name = utf8ToJava(e, dotted);
    if (!name) return nullptr;
    auto cls = static_cast<jclass>(e->CallObjectMethod(loader, loadClass, name));
    e->DeleteLocalRef(name);
    if (e->ExceptionCheck()) {
        e->ExceptionClear();
        if (cls) e->DeleteLocalRef(cls);
        return nullptr;
    }
    return cls;
}

// The returned global reference belongs to the cache, so callers must not delete it. Failed
// lookups are not cached, and the next call tries again.
jclass JniTransport::classFor(JNIEnv* e, const std::string& classPath) {
    {
        std::lock_guard lock(mutex_);
        if (auto it = classes_.find(classPath); it != classes_.end()) return it->second;
    }
    jclass local = e->FindClass(classPath.c_str());
    if (!local || e->ExceptionCheck()) {
        // On a thread the native side attached, FindClass sees only the system class loader.
        e->ExceptionClear();
        if (local) e->DeleteLocalRef(local);
        local = loadThroughAppLoader(e, classPath);
    }
    if (!local) return nullptr;
    auto global = static_cast<jclass>(e->NewGlobalRef(local));
    e->DeleteLocalRef(local);
    if (!global) return nullptr;
    std::lock_guard lock(mutex_);
    // The lock is free during the lookup, so two threads may resolve the same path at once. The
    // first reference stays in the map, the second is deleted, and both threads return the same
    // one.
    auto [it, inserted] = classes_.emplace(classPath, global);
    if (!inserted) e->DeleteGlobalRef(global);
    return it->second;
}

bool JniTransport::preloadClass(const std::string& classPath) {
    Env env(vm_);
    return env.get() && classFor(env.get(), classPath) != nullptr;
}

void JniTransport::noteFailure(const std::string& key, const std::string& what) {
    {
        std::lock_guard lock(mutex_);
        if (!reported_.insert(key).second) return;  // polled methods would repeat it every frame
    }
    log("host: %s", what.c_str());
}

HostResult JniTransport::call(std::string_view classPathView, std::string_view methodView,
                              std::string_view signatureView, const HostArg& arg) {
    // The views need not end in a zero, which the JNI lookups require, hence the copies.
    const std::string classPath(classPathView), method(methodView), signature(signatureView);
    const std::string key = classPath + "." + method + signature;
    bool retOk = false;
    const ReturnKind ret = returnKindOf(signature, &retOk);
    const char argKind = argKindOf(signature);
    if (!retOk || !argFits(argKind, arg)) {
        noteFailure(key, "unsupported call " + key);
        return HostResult::notFound();
    }
    Env env(vm_);
    JNIEnv* e = env.get();
    if (!e) {
        noteFailure(key, "no native-interface environment for " + key);
        return HostResult::notFound();
    }
    // The frame frees the local references made below when it is popped. Without it, a thread that
    // stays attached and seldom returns to Java would pile them up with each polled call. Env is
    // created first, so the frame is popped before any detach.
    if (e->PushLocalFrame(8) != JNI_OK) {
        e->ExceptionClear();
        return HostResult::notFound();
    }
    HostResult result = HostResult::notFound();
    // Runs once; `break` takes a failure straight to PopLocalFrame. The breaks inside the inner
    // switch leave only that switch, so they still reach the exception check.
    do {
        jclass cls = classFor(e, classPath);
        if (!cls) {
            noteFailure(key, "class " + classPath + " not found; skipping " + method);
            break;
        }
        jmethodID id = e->GetStaticMethodID(cls, method.c_str(), signature.c_str());
        if (!id || e->ExceptionCheck()) {
            e->ExceptionClear();
            noteFailure(key, "method " + key + " not found; skipping it");
            break;
        }
        jvalue value{};
        if (argKind == 'I') value.i = std::get<int>(arg);
        if (argKind == 'S') {
            value.l = utf8ToJava(e, std::get<std::string>(arg));
            if (!value.l) {
                noteFailure(key, "cannot pass the text argument of " + key);
                break;
            }
        }
        const jvalue* args = argKind == 'V' ? nullptr : &value;
        switch (ret) {
            case ReturnKind::None:
                e->CallStaticVoidMethodA(cls, id, args);
                result = HostResult::none();
                break;
            case ReturnKind::Bool:
                result = HostResult::boolean(e->CallStaticBooleanMethodA(cls, id, args) == JNI_TRUE);
                break;
            case ReturnKind::Text: {
                auto s = static_cast<jstring>(e->CallStaticObjectMethodA(cls, id, args));
                // With an exception pending the returned reference must not be used. The result
                // stays "not found" and the check below takes the exception.
                if (!e->ExceptionCheck()) result = HostResult::string(javaToUtf8(e, s));
                break;
            }
        }
        // A void or boolean call that threw has already stored a found answer, which is replaced
        // here.
        if (e->ExceptionCheck()) {
            std::string what = takeException(e);
            // The "!" gives exceptions their own key, so a method already logged for another
            // failure still gets its first exception logged.
            noteFailure(key + "!", key + " threw " + what + "; using the default");
            result = HostResult::notFound();
        }
    } while (false);
    e->PopLocalFrame(nullptr);
    return result;
}

void installJniTransport(JavaVM* vm) {
    auto transport = std::make_shared<JniTransport>(vm);
#ifdef SNUG_JNI_PRELOAD_CLASSES
    // On the loading thread FindClass sees the application's classes: keep them, and their loader
    // for any class asked for later from another thread.
    for (const char* path : {SNUG_JNI_PRELOAD_CLASSES}) transport->preloadClass(path);
    // Any one application class is enough to reach the loader, so the loop stops at the first
    // whose loader is kept and skips those that are not found.
    JNIEnv* e = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6) == JNI_OK) {
        for (const char* path : {SNUG_JNI_PRELOAD_CLASSES}) {
            jclass cls = e->FindClass(path);
            if (!cls || e->ExceptionCheck()) {
                e->ExceptionClear();
                continue;
            }
            bool kept = transport->useClassLoaderOf(cls);
            e->DeleteLocalRef(cls);
            if (kept) break;
        }
    }
#endif
    // Published last, so no call can reach the transport before its classes and loader are in
    // place.
    setCurrentTransport(std::move(transport));
}

}  // namespace snug::host
