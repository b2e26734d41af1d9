// The jni backend: host calls made as real static method calls through the platform's native
// interface. A class or method that cannot be found, or a host method that throws, clears the
// pending Java exception and answers "not found", so the game uses its default and goes on; each
// such failure is logged once per method. Texts cross as proper UTF-8 / UTF-16 (see host/utf16.h);
// a null string answer reads as "".
#pragma once

#include <jni.h>

#include <map>
#include <mutex>
#include <set>
#include <string>

#include "host/transport.h"

namespace snug::host {

class JniTransport : public Transport {
public:
    // `vm` outlives the transport. A thread that calls without being attached to the JVM is
    // attached for the call and detached again after it, so a native thread never exits attached.
    // Any number of threads may call at once.
    explicit JniTransport(JavaVM* vm);
    ~JniTransport() override;

    // Resolve and keep a class now. Worth doing from JNI_OnLoad: a thread the native side attached
    // later looks classes up through the system class loader, which does not see the app's classes.
    bool preloadClass(const std::string& classPath);
    // Keep the class loader that loaded `anyAppClass` (taken on the loading thread, from
    // JNI_OnLoad) and look up classes the cache does not hold through it, from any thread.
    bool useClassLoaderOf(jclass anyAppClass);

    HostResult call(std::string_view classPath, std::string_view method, std::string_view signature,
                    const HostArg& arg) override;

private:
    // The calling thread's environment, attached for as long as the object lives when the thread
    // was not attached before.
    class Env {
    public:
        explicit Env(JavaVM* vm);
        ~Env();
        Env(const Env&) = delete;
        Env& operator=(const Env&) = delete;
        JNIEnv* get() const { return env_; }

    private:
        JavaVM* vm_;
        JNIEnv* env_ = nullptr;
        bool attachedHere_ = false;
    };

    jclass classFor(JNIEnv* env, const std::string& classPath);
    jclass loadThroughAppLoader(JNIEnv* env, const std::string& classPath);
    void noteFailure(const std::string& key, const std::string& what);

    JavaVM* vm_;
    std::mutex mutex_;
    std::map<std::string, jclass> classes_;  // global references
    std::set<std::string> reported_;
    jobject appLoader_ = nullptr;            // global reference, or none
    jmethodID loadClass_ = nullptr;          // ClassLoader.loadClass(String)
};

// Text of a Java string (null gives ""). Clears any exception the conversion raises.
std::string javaToUtf8(JNIEnv* env, jstring s);
// A new local Java string from UTF-8, or nullptr (exception cleared) when the JVM cannot make it.
jstring utf8ToJava(JNIEnv* env, std::string_view text);

// Install a JniTransport for `vm` as the current transport, with the host activity's and the
// connectivity helper's classes resolved at once (what JNI_OnLoad does).
void installJniTransport(JavaVM* vm);

}  // namespace snug::host
