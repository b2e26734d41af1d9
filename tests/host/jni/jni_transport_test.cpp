// The jni backend against a real JVM in this process, with a Java test host compiled by the build.
#include "host/jni/jni_transport.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/log.h"
#include "engine/trace.h"
#include "game/shell/BridgeClass.h"
#include "game/shell/Connectivity.h"
#include "game/shell/DeepLink.h"
#include "game/shell/GameState.h"
#include "game/shell/Settings.h"
#include "host/deep_link.h"
#include "host/jni/entry_points.h"
#include "host/transport.h"

namespace snug::host {
namespace {

// One JVM for the whole process: a JVM cannot be created twice.
JavaVM* Vm() {
    // Initialising a function-local static runs once, even if several threads arrive together. A
    // failed start is kept as null, so each later test stops at the first check in `SetUp`.
    static JavaVM* vm = [] {
        // `options` points into this string, so it must live until JNI_CreateJavaVM has returned.
        std::string classPath = std::string("-Djava.class.path=") + SNUG_JAVA_CLASSES;
        JavaVMOption options[] = {{const_cast<char*>(classPath.c_str()), nullptr},
                                  {const_cast<char*>("-Xcheck:jni"), nullptr},
                                  {const_cast<char*>("-Xrs"), nullptr}};
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = sizeof options / sizeof options[0];
        args.options = options;
        JavaVM* created = nullptr;
        JNIEnv* env = nullptr;
        if (JNI_CreateJavaVM(&created, reinterpret_cast<void**>(&env), &args) != JNI_OK) return (JavaVM*)nullptr;
        return created;
    }();
    return vm;
}

// A JNIEnv belongs to one thread. This returns the calling thread's own, or null if that thread is
// not attached; the thread that created the JVM is attached already.
JNIEnv* Env() {
    JNIEnv* env = nullptr;
    Vm()->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    return env;
}

// Gives each test a new `JniTransport` as the current one, over Java test classes that live as
// long as the JVM. Helpers talk to those classes through raw JNI, not through the transport, so a
// test can script the Java side and read its call record independently of the code it checks.
class JniTransportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come first: `Env` dereferences the JVM pointer, and a fatal failure here ends the
        // set-up before that.
        ASSERT_NE(Vm(), nullptr) << "the JVM did not start";
        env = Env();
        // The class handles are local references, good only on this thread; `TearDown` deletes
        // them. Other threads must not use `activity` or `connectivity`.
        activity = env->FindClass(AppActivityClassName);
        ASSERT_NE(activity, nullptr);
        connectivity = env->FindClass(ConnectivityClassName);
        ASSERT_NE(connectivity, nullptr);
        // Java statics outlive a test because the JVM does, so answers and recorded calls of the
        // previous test are wiped here.
        Java("reset", "()V");
        SetConnectivity("online");
        reset();
        Reset_Game_State();
        Reset_Deep_Link();
        // Made current only after the resets, so that they cannot undo it.
        transport = std::make_shared<JniTransport>(Vm());
        setCurrentTransport(transport);
        setLogSink([this](std::string_view l) { logLines.emplace_back(l); });
    }
    void TearDown() override {
        setLogSink(nullptr);
        Set_Main_Thread_Poster(nullptr);
        reset();
        // Drops the fixture's own reference after `reset`, so the exception check below also
        // covers what the transport does when it is destroyed.
        transport.reset();
        EXPECT_FALSE(env->ExceptionCheck());
        env->DeleteLocalRef(activity);
        env->DeleteLocalRef(connectivity);
    }

    // Runs a static Java method without arguments. A failed ASSERT here, as in the other void
    // helpers, leaves only the helper; the test itself goes on.
    void Java(const char* name, const char* sig) {
        env->CallStaticVoidMethod(activity, env->GetStaticMethodID(activity, name, sig));
        ASSERT_FALSE(env->ExceptionCheck());
    }
    // Sets what a Java method will answer. A key may carry the argument, as "Show_Level_call:3"
    // does, and the value "throw" makes the method throw instead.
    void Answer(const char* method, const char* value) {
        jstring m = env->NewStringUTF(method), v = env->NewStringUTF(value);
        env->CallStaticVoidMethod(activity, env->GetStaticMethodID(activity, "answer", "(Ljava/lang/String;Ljava/lang/String;)V"), m, v);
        ASSERT_FALSE(env->ExceptionCheck());
        env->DeleteLocalRef(m);
        env->DeleteLocalRef(v);
    }
    // Takes "online", "offline" or "throw", the last making the helper class fail when it is
    // asked.
    void SetConnectivity(const char* state) {
        jstring s = env->NewStringUTF(state);
        env->CallStaticVoidMethod(connectivity, env->GetStaticMethodID(connectivity, "set", "(Ljava/lang/String;)V"), s);
        ASSERT_FALSE(env->ExceptionCheck());
        env->DeleteLocalRef(s);
    }
    std::string Calls() {
        auto s = static_cast<jstring>(
            env->CallStaticObjectMethod(activity, env->GetStaticMethodID(activity, "calls", "()Ljava/lang/String;")));
        // EXPECT and not ASSERT, because a fatal assertion can only stand in a function returning
        // void.
        EXPECT_FALSE(env->ExceptionCheck());
        // The text is copied out before the Java string's local reference is released.
        std::string out = javaToUtf8(env, s);
        env->DeleteLocalRef(s);
        return out;
    }
    int Logged(const std::string& part) const {
        int n = 0;
        for (auto& l : logLines) n += l.find(part) != std::string::npos;
        return n;
    }

    JNIEnv* env = nullptr;
    jclass activity = nullptr;
    jclass connectivity = nullptr;
    std::shared_ptr<JniTransport> transport;
    std::vector<std::string> logLines;
};

TEST_F(JniTransportTest, PresentMethodsAnswerThroughTheBridge) {
    Answer("CheckConsent", "YES");
    Answer("getreward", "1");
    Answer("Show_Level_call:3", "30");
    Answer("Android_Version_Get_Call", "14");
    EXPECT_TRUE(BridgeClass::Get_Consent());
    EXPECT_EQ(BridgeClass::Get_Reward(), "1");
    EXPECT_EQ(BridgeClass::Show_Level_No(3), "30");
    EXPECT_EQ(BridgeClass::Android_Version_Get(), "14");
    BridgeClass::Screen_Name("Main_View");
    BridgeClass::Hide_Banner_Box_Ad();
    BridgeClass::Show_Reward_Ad();
    // The record shows the order and number of calls: `Get_Reward` and `Show_Level_No` each ask
    // the host twice for one answer, and `Hide_Banner_Box_Ad` makes two calls, banner first. A
    // bridge change that asks once must change this list too.
    EXPECT_EQ(Calls(),
              "CheckConsent|getreward|getreward|Show_Level_call:3|Show_Level_call:3|Android_Version_Get_Call|"
              "Screen_View_Name:Main_View|Banner_Hide_Call|Box_Hide_Call|CallRewardAdsNative");
    // An empty log proves that no method was skipped as missing and none threw.
    EXPECT_TRUE(logLines.empty());
}

TEST_F(JniTransportTest, AMissingMethodOrClassIsSkippedWithTheDefault) {
    // The test host has no Default_Language_Call.
    EXPECT_EQ(BridgeClass::Default_Language(), "en");
    EXPECT_EQ(BridgeClass::Default_Language(), "en");
    // A failed JNI lookup leaves a Java exception pending, and most JNI calls are not allowed
    // until it is cleared, so the transport has to clear it itself.
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(Logged("Default_Language_Call"), 1);  // once, however often it is asked

    // Three ways to miss: no such class, a known method under another signature, and an int
    // return. Each must end as `found` false and not as a failed call.
    EXPECT_FALSE(call("org/nowhere/Missing", "getreward", "()Ljava/lang/String;").found);
    EXPECT_FALSE(call(AppActivityClassName, "getreward", "(I)Ljava/lang/String;", 1).found);  // wrong signature
    EXPECT_FALSE(call(AppActivityClassName, "Wrong_Kind", "()I").found);  // a return kind the bridge never uses
    EXPECT_FALSE(env->ExceptionCheck());
    // And the host still answers afterwards.
    Answer("CheckConsent", "YES");
    EXPECT_TRUE(BridgeClass::Get_Consent());
}

// A throwing method must look like a missing one to the game: empty text, no consent, and no
// exception left pending for the next JNI call.
TEST_F(JniTransportTest, AThrowingHostMethodIsClearedAndGivesTheDefault) {
    Answer("getreward", "throw");
    Answer("CheckConsent", "throw");
    Answer("Box_Hide_Call", "throw");
    EXPECT_EQ(BridgeClass::Get_Reward(), "");
    EXPECT_FALSE(BridgeClass::Get_Consent());
    BridgeClass::Hide_Box_Ad();
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(Logged("IllegalStateException: boom in getreward"), 1);
    // `SetUp` does not clear the trace, so earlier tests may have left events in front. Only the
    // last is checked; it belongs to `Hide_Box_Ad`, the latest call.
    auto events = Trace::instance().ofKind("host");
    ASSERT_FALSE(events.empty());
    EXPECT_FALSE(events.back().field("found")->asBool(true));
    // One throw does not switch the method off: the next answer comes through.
    Answer("getreward", "5");
    EXPECT_EQ(BridgeClass::Get_Reward(), "5");
}

TEST_F(JniTransportTest, ANullStringReadsAsEmptyText) {
    // No answer set: the Java methods return null.
    auto r = call(AppActivityClassName, "getreward", "()Ljava/lang/String;");
    // Null is an answer, so `found` stays true, unlike for a missing or throwing method. Consent
    // is given only by a positive answer, so null reads as no.
    EXPECT_TRUE(r.found);
    EXPECT_EQ(r.text, "");
    EXPECT_EQ(BridgeClass::Show_Level_No(0), "");
    EXPECT_FALSE(BridgeClass::Get_Consent());
}

TEST_F(JniTransportTest, TextsCrossAsRealUtf8BothWays) {
    // JNI's own UTF functions use a modified form that writes a zero byte as two bytes and an
    // emoji as two surrogates, so the transport must convert by itself. The explicit length 3
    // keeps "a\0b" whole. In the broken text, 0xff and the lone lead byte 0xc3 each become one
    // U+FFFD, the bytes ef bf bd.
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"\xf0\x9f\x90\xb6 \xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7", "\xf0\x9f\x90\xb6 \xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
        {"bad \xff\xc3", "bad \xef\xbf\xbd\xef\xbf\xbd"},
        {"", ""},
    };
    for (const auto& [in, out] : cases) {
        auto r = call(AppActivityClassName, "Echo", "(Ljava/lang/String;)Ljava/lang/String;", in);
        EXPECT_TRUE(r.found);
        EXPECT_EQ(r.text, out);
    }
}

TEST_F(JniTransportTest, ConnectivityComesFromTheHelperClass) {
    // The result has three states: true, false, and nullopt when the query failed, so that a
    // failure is not mistaken for being offline.
    EXPECT_EQ(Connectivity_Query(), std::optional<bool>(true));
    SetConnectivity("offline");
    EXPECT_EQ(Connectivity_Query(), std::optional<bool>(false));
    SetConnectivity("throw");
    EXPECT_EQ(Connectivity_Query(), std::nullopt);
    EXPECT_FALSE(env->ExceptionCheck());
    // One line for each of the two answered queries; the failed one adds to neither count.
    EXPECT_EQ(Logged("is connected: 1"), 1);
    EXPECT_EQ(Logged("is connected: 0"), 1);
}

TEST_F(JniTransportTest, ManyCallsKeepNoLocalReferences) {
    Answer("getreward", "0");
    // This thread does not return to Java between the calls, so the JVM would not free leaked
    // local references by itself. Even one leak per call would pile up to thousands.
    for (int i = 0; i < 5000; ++i) ASSERT_EQ(BridgeClass::Get_Reward(), "0");
}

// The JVM finds a native method by a symbol name built from "Java_", the class path with
// underscores, and the method name. Looking each name up at run time proves that the symbol is
// exported and that the prefix text agrees with the `SNUG_JNI_ENTRY` macro.
TEST_F(JniTransportTest, EntryPointsAreExportedUnderTheActivityClassPath) {
    const std::string prefix = SNUG_JNI_EXPORT_PREFIX_TEXT;
    EXPECT_EQ(prefix, "Java_org_snugglebrook_game_AppActivity");
    struct Entry {
        const char* name;
        void* fn;
    } entries[] = {
        {"nativeOnDeepLink", reinterpret_cast<void*>(&SNUG_JNI_ENTRY(nativeOnDeepLink))},
        {"getvalueFB", reinterpret_cast<void*>(&SNUG_JNI_ENTRY(getvalueFB))},
        {"getvalueAdmob", reinterpret_cast<void*>(&SNUG_JNI_ENTRY(getvalueAdmob))},
    };
    for (auto& e : entries) EXPECT_EQ(dlsym(RTLD_DEFAULT, (prefix + "_" + e.name).c_str()), e.fn) << e.name;
}

TEST_F(JniTransportTest, ADeepLinkFromAHostThreadReachesTheMainThread) {
    // Bind the Java native methods to the exported entry points, as loading the library would.
    JNINativeMethod natives[] = {
        {const_cast<char*>("nativeOnDeepLink"), const_cast<char*>("(Ljava/lang/String;)V"),
         reinterpret_cast<void*>(&SNUG_JNI_ENTRY(nativeOnDeepLink))},
        {const_cast<char*>("getvalueFB"), const_cast<char*>("(Ljava/lang/String;)V"),
         reinterpret_cast<void*>(&SNUG_JNI_ENTRY(getvalueFB))},
        {const_cast<char*>("getvalueAdmob"), const_cast<char*>("(Ljava/lang/String;)V"),
         reinterpret_cast<void*>(&SNUG_JNI_ENTRY(getvalueAdmob))},
    };
    ASSERT_EQ(env->RegisterNatives(activity, natives, 3), JNI_OK);

    // The poster runs on the Java thread that delivers the link, so the queue it fills needs a
    // lock.
    std::mutex m;
    std::deque<std::function<void()>> mainQueue;
    // Stands in for the game's main loop: work is only stored, and the test decides when it runs.
    Set_Main_Thread_Poster([&](std::function<void()> work) {
        std::lock_guard lock(m);
        mainQueue.push_back(std::move(work));
    });
    Install_Deep_Link_Entry();

    jmethodID fromThread = env->GetStaticMethodID(activity, "deepLinkFromThread", "(Ljava/lang/String;)V");
    // Made with the transport's own converter, the counterpart of `javaToUtf8`.
    jstring link = utf8ToJava(env, "snugglebrook://open/7");
    env->CallStaticVoidMethod(activity, fromThread, link);
    ASSERT_FALSE(env->ExceptionCheck());
    env->CallStaticVoidMethod(activity, fromThread, static_cast<jstring>(nullptr));  // ignored
    ASSERT_FALSE(env->ExceptionCheck());
    env->DeleteLocalRef(link);

    // The flag must not change on the delivering thread; it turns true only when the queued work
    // runs below.
    EXPECT_FALSE(IS_Deeplink);
    // One entry for two deliveries, because the null link queued nothing. Reading the size without
    // the lock relies on `deepLinkFromThread` having finished its thread before it returns.
    ASSERT_EQ(mainQueue.size(), 1u);
    mainQueue.front()();
    EXPECT_TRUE(IS_Deeplink);

    // For these two callbacks it is enough that they accept a string and return with no exception
    // pending.
    for (const char* cb : {"getvalueFB", "getvalueAdmob"}) {
        jstring v = env->NewStringUTF("value");
        env->CallStaticVoidMethod(activity, env->GetStaticMethodID(activity, cb, "(Ljava/lang/String;)V"), v);
        env->DeleteLocalRef(v);
        EXPECT_FALSE(env->ExceptionCheck());
    }
    // The Java class outlives this test, so its native bindings are taken off again.
    env->UnregisterNatives(activity);
}

}  // namespace
}  // namespace snug::host

namespace snug::host {
namespace {

TEST_F(JniTransportTest, InstallingResolvesTheHostClassesAtOnce) {
    installJniTransport(Vm());
    // These two checks ask the fixture's own `transport`, while the consent call at the end goes
    // through the installed one. A failed preload is reported by the return value alone, with no
    // exception left behind.
    EXPECT_TRUE(transport->preloadClass(AppActivityClassName));
    EXPECT_FALSE(transport->preloadClass("org/nowhere/Missing"));
    EXPECT_FALSE(env->ExceptionCheck());
    Answer("CheckConsent", "YES");
    EXPECT_TRUE(BridgeClass::Get_Consent());  // through the installed transport
}

}  // namespace
}  // namespace snug::host

namespace snug::host {
namespace {

// Runs `work` with the JVM's own output captured: -Xcheck:jni reports misuse there as warnings,
// which must fail the test instead of scrolling past.
void WithoutJniWarnings(const std::function<void()>& work) {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // An ASSERT that fails inside `work` leaves only `work`, so both captures are still collected;
    // one left open would break the next capture.
    work();
    std::string out = ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(out.find("WARNING"), std::string::npos) << out;
}

// GetEnv only reports and does not attach: for an unattached thread it returns an error, so asking
// leaves the thread as it was.
bool ThreadIsAttached() {
    JNIEnv* e = nullptr;
    return Vm()->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6) == JNI_OK;
}

TEST_F(JniTransportTest, AnUnattachedNativeThreadIsAttachedForTheCallAndDetachedAfter) {
    Answer("getreward", "1");
    WithoutJniWarnings([&] {
        std::string answer;
        // Both start as true, the opposite of what is expected, so the checks fail if the thread
        // never sets them.
        bool attachedBefore = true, attachedAfter = true;
        std::thread native([&] {
            attachedBefore = ThreadIsAttached();
            answer = BridgeClass::Get_Reward();
            attachedAfter = ThreadIsAttached();
        });
        native.join();
        EXPECT_FALSE(attachedBefore);
        EXPECT_EQ(answer, "1");
        EXPECT_FALSE(attachedAfter);  // a native thread must not exit attached
    });
    EXPECT_TRUE(ThreadIsAttached());  // the test's own thread stays as it was
}

// Eight threads make 200 rounds each, 1600 in all, and each round uses both the activity and the
// connectivity class. This exercises attaching, detaching and class lookup at the same time.
TEST_F(JniTransportTest, SeveralThreadsCallAtOnce) {
    Answer("getreward", "0");
    // Counts bad rounds, at most one per round because `||` stops at the first failure. An unknown
    // connectivity counts as wrong, since `SetUp` left it online.
    std::atomic<int> wrong{0};
    WithoutJniWarnings([&] {
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([&] {
                for (int i = 0; i < 200; ++i)
                    if (BridgeClass::Get_Reward() != "0" || !Connectivity_Query().value_or(false)) ++wrong;
            });
        for (auto& th : threads) th.join();
    });
    EXPECT_EQ(wrong.load(), 0);
}

// A class loader over the hidden classes, made as an application's loader would be.
jclass LoadHiddenClass(JNIEnv* env) {
    jclass urlClass = env->FindClass("java/net/URL");
    jmethodID urlOf = env->GetMethodID(urlClass, "<init>", "(Ljava/lang/String;)V");
    // URLClassLoader treats an address ending in a slash as a directory of classes and any other
    // as a jar file, so the slash is needed.
    jstring where = env->NewStringUTF((std::string("file:") + SNUG_JAVA_HIDDEN_CLASSES + "/").c_str());
    jobject url = env->NewObject(urlClass, urlOf, where);
    // The third argument fills the array's single slot with `url`.
    jobjectArray urls = env->NewObjectArray(1, urlClass, url);
    jclass loaderClass = env->FindClass("java/net/URLClassLoader");
    jmethodID loaderOf = env->GetMethodID(loaderClass, "<init>", "([Ljava/net/URL;)V");
    jobject loader = env->NewObject(loaderClass, loaderOf, urls);
    jmethodID loadClass = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    // `loadClass` wants the name with dots, while FindClass and the transport use slashes.
    jstring name = env->NewStringUTF("org.snugglebrook.hidden.HiddenHost");
    auto cls = static_cast<jclass>(env->CallObjectMethod(loader, loadClass, name));
    // Only `cls` survives, as a local reference the caller must delete. The loader needs no
    // reference of its own, because a class keeps its loader alive.
    for (jobject local : {static_cast<jobject>(urlClass), static_cast<jobject>(where), url,
                          static_cast<jobject>(urls), static_cast<jobject>(loaderClass), loader,
                          static_cast<jobject>(name)})
        env->DeleteLocalRef(local);
    return cls;
}

TEST_F(JniTransportTest, AClassOnlyTheAppLoaderSeesIsFoundFromAnyThreadThroughTheKeptLoader) {
    constexpr const char* kHidden = "org/snugglebrook/hidden/HiddenHost";
    WithoutJniWarnings([&] {
        jclass hidden = LoadHiddenClass(env);
        ASSERT_NE(hidden, nullptr);
        ASSERT_FALSE(env->ExceptionCheck());

        HostResult before;
        // A new native thread has no Java caller whose loader FindClass could use, so the lookup
        // falls to the system class loader.
        std::thread([&] { before = call(kHidden, "hello", "()Ljava/lang/String;"); }).join();
        EXPECT_FALSE(before.found);  // the system class loader does not see it

        ASSERT_TRUE(transport->useClassLoaderOf(hidden));
        // Dropped before the next call, so the transport must hold its own lasting reference to
        // the loader.
        env->DeleteLocalRef(hidden);
        HostResult after;
        // The same lookup that missed above must now succeed, so a miss recorded before the loader
        // was known must not stick.
        std::thread([&] { after = call(kHidden, "hello", "()Ljava/lang/String;"); }).join();
        EXPECT_TRUE(after.found);
        EXPECT_EQ(after.text, "from the app loader");
        // Classes the system loader does see are still found as before.
        Answer("CheckConsent", "YES");
        std::thread([&] { EXPECT_TRUE(BridgeClass::Get_Consent()); }).join();
    });
    EXPECT_FALSE(env->ExceptionCheck());
}

}  // namespace
}  // namespace snug::host
