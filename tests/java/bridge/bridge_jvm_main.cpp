// The bridge against a real JVM: every demoClass operation must reach its Java method by the exact
// class, name and signature, and Java must reach every native entry point by its exported name.
#include "bridge/AndroidJNI.hpp"
#include "bridge/NativeEntryPoints.hpp"
#include "bridge/demoClass.hpp"
#include "play/harness.hpp"
#include "shell/Globals.hpp"
#include "bridge/Install.hpp"
#include "bridge/WrenlyApplication.hpp"

#include "kiln/director.hpp"
#include "kiln/java.hpp"

#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <jni.h>

#include <climits>
#include <functional>
#include <string>

using ::testing::ElementsAre;

// Makes this program a built-in library called "wrenlygame" for the JVM, so that
// System.loadLibrary("wrenlygame") binds the natives to the program's own exported symbols.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad_wrenlygame(JavaVM*, void*) {
    // A library linked into the executable needs an OnLoad named after it that returns at least
    // JNI_VERSION_1_8. With a lower version the JVM would not accept it as built in, and
    // loadLibrary would fail.
    return JNI_VERSION_1_8;
}

namespace {

// Shared by all tests of the process and never destroyed here, because a process cannot reliably
// create a second JVM after the first.
JavaVM* jvm = nullptr;

// Creates the JVM on the first call and afterwards only asks it for the environment of the calling
// thread. Returns null when creation fails or when the calling thread is not attached, since a
// JNIEnv belongs to one thread.
JNIEnv* startJvm() {
    if (jvm) {
        JNIEnv* env = nullptr;
        return jvm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_8) == JNI_OK ? env : nullptr;
    }
    // The option below keeps a bare pointer into this string, so it has to live until
    // JNI_CreateJavaVM returns.
    std::string classPath = std::string("-Djava.class.path=") + WRENLY_BRIDGE_CLASSES;
    JavaVMOption options[2];
    options[0].optionString = classPath.data();
    // -Xrs keeps the JVM from installing its handlers for signals such as SIGINT and SIGTERM,
    // which stay with the test program.
    options[1].optionString = const_cast<char*>("-Xrs");
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = 2;
    args.options = options;
    // An option the JVM does not know makes creation fail instead of being ignored.
    args.ignoreUnrecognized = JNI_FALSE;
    JNIEnv* env = nullptr;
    if (JNI_CreateJavaVM(&jvm, reinterpret_cast<void**>(&env), &args) != JNI_OK) return nullptr;
    return env;
}

// Returns what the Java side has logged since the last take. Callers rely on the take emptying the
// log: the case table compares each result with a single entry, so leftovers would fail the next
// comparison.
std::string takeCalls(JNIEnv* env) {
    jclass log = env->FindClass("org/wrenly/check/CallLog");
    jmethodID take = env->GetStaticMethodID(log, "take", "()Ljava/lang/String;");
    auto text = static_cast<jstring>(env->CallStaticObjectMethod(log, take));
    std::string out = kiln::java::toString(env, text);
    // This thread is not inside a native method called from Java, so no return to Java frees its
    // local references; they are deleted by hand.
    env->DeleteLocalRef(text);
    env->DeleteLocalRef(log);
    return out;
}

// Boots the game anew for each test while the JVM and its static Java state live on. Tests call
// from C++ into Java and read the call log, or use drive to make Java call the native entry points
// and then tick the harness so that queued work takes effect.
class BridgeJvmTest : public ::testing::Test {
  protected:
    void SetUp() override {
        env = startJvm();
        ASSERT_NE(env, nullptr) << "no JVM could be created";
        play::BootOptions options;
        options.install = installWrenlyGame;
        h.boot(options);
        h.tick();
        // The bridge gets the JVM only once the game has booted and run a frame, and the log is
        // emptied after that, so a test sees no calls but its own.
        kiln::java::attachJvm(jvm);
        takeCalls(env);
    }
    // Takes the JVM away from the bridge but leaves it running for the next SetUp. It also runs
    // when SetUp fails its assertion.
    void TearDown() override { kiln::java::attachJvm(nullptr); }

    // Runs a static Java driver of AndroidJNI; fails the test on a Java exception.
    std::string drive(const char* method, const char* signature, const std::string& arg = {}) {
        jclass cls = env->FindClass("com/quorvane/lattice/jni/AndroidJNI");
        // An ASSERT would not compile here because it returns without a value, so the check is an
        // EXPECT followed by an explicit early return.
        EXPECT_NE(cls, nullptr);
        if (!cls) {
            env->ExceptionDescribe();
            // Few JNI calls are allowed while an exception is pending; left in place, it would
            // spoil the next test's lookups too.
            env->ExceptionClear();
            return {};
        }
        jmethodID id = env->GetStaticMethodID(cls, method, signature);
        std::string out;
        // The signature decides which JNI call is used. Including the closing parenthesis matches
        // the return type only: "(Ljava/lang/String;)V" would count as void although it takes a
        // string.
        if (std::string(signature).find(")Ljava/lang/String;") != std::string::npos) {
            // An empty argument means that none is passed, so the signature must then have an
            // empty parameter list, as "()Ljava/lang/String;" does.
            jstring given = arg.empty() ? nullptr : kiln::java::newString(env, arg);
            auto result = static_cast<jstring>(given ? env->CallStaticObjectMethod(cls, id, given)
                                                     : env->CallStaticObjectMethod(cls, id));
            out = kiln::java::toString(env, result);
        } else {
            env->CallStaticVoidMethod(cls, id);
        }
        if (env->ExceptionCheck()) {
            env->ExceptionDescribe();
            env->ExceptionClear();
            ADD_FAILURE() << "Java threw in " << method;
        }
        env->DeleteLocalRef(cls);
        return out;
    }

    JNIEnv* env = nullptr;
    play::Harness h;
};

} // namespace

TEST_F(BridgeJvmTest, EveryDemoClassCallReachesItsJavaMethod) {
    struct Case {
        std::function<void()> call;
        const char* expected;
    };
    // An expected entry is class, method and signature, then the arguments in Java's order:
    // submitScore(42, "Weekly") ends in "Weekly 42" because the Java method takes the string
    // first. Return values are checked inside the lambdas.
    const Case cases[] = {
        {[] { demoClass::QIVPromotion_ShowHomeScreenPopup(true); }, "AppActivity.mainScreenTrue()V"},
        {[] { demoClass::QIVPromotion_ShowHomeScreenPopup(false); }, "AppActivity.mainScreenFalse()V"},
        {[] { demoClass::QIVPromotion_HideMoreButton(); }, "AppActivity.hideMore()V"},
        {[] { demoClass::QIVPromotion_ShowMoreButton(); }, "AppActivity.showMore()V"},
        {[] { demoClass::ShowFullScreenAd(); }, "QIVActivity.showInterstitialAd()V"},
        {[] { demoClass::Show_Banner(); }, "AppActivity.adshow()V"},
        {[] { demoClass::Hide_Banner(); }, "AppActivity.adhide()V"},
        {[] { EXPECT_FALSE(demoClass::isNewVersionOfAppInstalled()); },
         "AppActivity.CheckInstalledAppVersion()Z"},
        {[] { demoClass::MoreAppBTNOnClickListener(false); }, "AppActivity.MoreAppBTNOnClickListenerF()V"},
        {[] { demoClass::getInstance(); }, "AppActivity.getInstance()V"},
        {[] { demoClass::setMultiTouchOn(true); }, "LatticeGLSurfaceView.multitouchon()V"},
        {[] { demoClass::setMultiTouchOn(false); }, "LatticeGLSurfaceView.multitouchoff()V"},
        {[] { EXPECT_FLOAT_EQ(demoClass::GetSoundDuration("line one.mp3"), 2.5f); },
         "MediaManager.getTotalDuration(Ljava/lang/String;)F line one.mp3"},
        {[] { demoClass::signIn(); }, "AppActivity.signin()V"},
        {[] { demoClass::signOut(); }, "AppActivity.signout()V"},
        {[] { demoClass::submitScore(42, "Weekly"); },
         "AppActivity.submitScore(Ljava/lang/String;I)V Weekly 42"},
        {[] { demoClass::showLeaderboard("Weekly"); },
         "AppActivity.showLeaderboard(Ljava/lang/String;)V Weekly"},
        {[] { demoClass::rateThisApp(); }, "AndroidJNI.rateThisApp()V"},
        {[] { EXPECT_FALSE(demoClass::CheckInternetConnection()); }, "QIVActivity.isInternetAvailable()V"},
        {[] { WrenlyApplication::ShowFullScreenAd(); }, "LatticeActivity.showInterstitialAd()V"},
    };
    // Taking the log after every call ties each entry to its case, and the exact comparison also
    // catches an additional call.
    for (const Case& c : cases) {
        c.call();
        EXPECT_EQ(takeCalls(env), c.expected);
    }
    // The operations that are empty on this platform call nothing.
    demoClass::My_LanguageCodeIs(13);
    demoClass::Initialize_AdmobBanner();
    demoClass::LoadQIVPromotion();
    demoClass::Show_Small_Ad();
    demoClass::Hide_Small_Ad();
    demoClass::Open_Share_Sheet();
    EXPECT_EQ(takeCalls(env), "");

    // The version check answers what Java answers.
    jclass activity = env->FindClass("org/lattice/cpp/AppActivity");
    // Set only after the table has run, since its version case expects false.
    env->SetStaticBooleanField(activity, env->GetStaticFieldID(activity, "newerVersion", "Z"), JNI_TRUE);
    EXPECT_TRUE(demoClass::isNewVersionOfAppInstalled());
    EXPECT_THAT(h.logLines(), ::testing::Contains("CheckInstalledAppVersion==========1"));
    env->DeleteLocalRef(activity);
}

TEST_F(BridgeJvmTest, AWrongSignatureReachesNothing) {
    // What a typo in demoClass would do: the lookup fails, nothing runs, the fallback comes back.
    EXPECT_FALSE(kiln::java::callStaticVoid("org/lattice/cpp/AppActivity", "hideMore", "(I)V", {1}));
    // The return type is part of a JNI signature, so asking for ()Z does not find the adshow that
    // returns V.
    EXPECT_FALSE(kiln::java::callStaticBoolean("org/lattice/cpp/AppActivity", "adshow", "()Z", {}, false));
    // Method names are case-sensitive: hideMore exists, hidemore does not.
    EXPECT_FALSE(kiln::java::callStaticVoid("org/lattice/cpp/AppActivity", "hidemore", "()V"));
    EXPECT_FALSE(kiln::java::callStaticVoid("org/lattice/cpp/NoSuchActivity", "hideMore", "()V"));
    // A failed JNI lookup raises a Java exception, so reading the log here also depends on the
    // bridge having cleared it.
    EXPECT_EQ(takeCalls(env), "");
}

// The JVM finds natives by symbol name. dlsym sees only symbols in the dynamic table, so a
// function that is linked but not exported gives null here, and comparing addresses proves that
// the name leads to the intended function.
TEST_F(BridgeJvmTest, TheEntryPointsAreExportedUnderTheirJavaNames) {
    const std::pair<const char*, void*> exported[] = {
        {"Java_com_quorvane_lattice_jni_AndroidJNI_isSoundFIleExist",
         reinterpret_cast<void*>(&Java_com_quorvane_lattice_jni_AndroidJNI_isSoundFIleExist)},
        {"Java_com_quorvane_lattice_jni_AndroidJNI_getMorePath",
         reinterpret_cast<void*>(&Java_com_quorvane_lattice_jni_AndroidJNI_getMorePath)},
        {"Java_com_quorvane_lattice_jni_AndroidJNI_isMoreAppShowFromService",
         reinterpret_cast<void*>(&Java_com_quorvane_lattice_jni_AndroidJNI_isMoreAppShowFromService)},
        {"Java_com_quorvane_lattice_jni_AndroidJNI_isshowFullAdAtLevelScreenFromService",
         reinterpret_cast<void*>(
             &Java_com_quorvane_lattice_jni_AndroidJNI_isshowFullAdAtLevelScreenFromService)},
        {"Java_com_quorvane_lattice_jni_AndroidJNI_FullAdClosedCallback",
         reinterpret_cast<void*>(&Java_com_quorvane_lattice_jni_AndroidJNI_FullAdClosedCallback)},
        {"Java_com_quorvane_lattice_jni_AndroidJNI_PauseView",
         reinterpret_cast<void*>(&Java_com_quorvane_lattice_jni_AndroidJNI_PauseView)},
        {"Java_com_quorvane_lattice_jni_AndroidJNI_ResumeView",
         reinterpret_cast<void*>(&Java_com_quorvane_lattice_jni_AndroidJNI_ResumeView)},
        {"Java_com_quorvane_lattice_jni_AndroidJNI_getMoreAppImgPath",
         reinterpret_cast<void*>(&Java_com_quorvane_lattice_jni_AndroidJNI_getMoreAppImgPath)},
        {"Java_com_quorvane_lattice_jni_AndroidJNI_getMoreAppBtnImgPath",
         reinterpret_cast<void*>(&Java_com_quorvane_lattice_jni_AndroidJNI_getMoreAppBtnImgPath)},
        {"Java_com_quorvane_lattice_jni_AndroidJNI_getMoreAppExtras",
         reinterpret_cast<void*>(&Java_com_quorvane_lattice_jni_AndroidJNI_getMoreAppExtras)},
        {"Java_com_quorvane_lattice_jni_AndroidJNI_InternetFalseCallback",
         reinterpret_cast<void*>(&Java_com_quorvane_lattice_jni_AndroidJNI_InternetFalseCallback)},
        {"Java_com_quorvane_lattice_jni_AndroidJNI_InternetTrueCallback",
         reinterpret_cast<void*>(&Java_com_quorvane_lattice_jni_AndroidJNI_InternetTrueCallback)},
        {"Java_com_quorvane_lattice_jni_AndroidJNI_SignInSuccessfully",
         reinterpret_cast<void*>(&Java_com_quorvane_lattice_jni_AndroidJNI_SignInSuccessfully)},
        {"Java_com_quorvane_lattice_jni_AndroidJNI_SignOutSuccessfully",
         reinterpret_cast<void*>(&Java_com_quorvane_lattice_jni_AndroidJNI_SignOutSuccessfully)},
        {"Java_com_quorvane_lattice_jni_AndroidJNI_ScaleMyView",
         reinterpret_cast<void*>(&Java_com_quorvane_lattice_jni_AndroidJNI_ScaleMyView)},
    };
    for (const auto& [name, address] : exported)
        EXPECT_EQ(dlsym(RTLD_DEFAULT, name), address) << name;
}

TEST_F(BridgeJvmTest, JavaCallsEveryEntryPointWithValues) {
    const std::string answers =
        drive("driveWithValues", "(Ljava/lang/String;)Ljava/lang/String;", "MultiLanguage.plist");
    // These answers return within the Java call itself, whereas the values checked below wait for
    // the tick.
    EXPECT_EQ(answers, "true false");
    EXPECT_EQ(MoreAppPath, ""); // nothing changes before the main thread's next frame
    h.tick();
    EXPECT_EQ(MoreAppPath, "/data/more/button.png");
    EXPECT_TRUE(isMoreAppShowFromService);
    EXPECT_TRUE(isshowFullAdAtLevelScreenFromService);
    EXPECT_TRUE(FullAdClosed);
    EXPECT_THAT(MoreAppImgPath, ElementsAre("a.png", "b.png"));
    EXPECT_THAT(MoreAppImgUrl, ElementsAre("https://a.example", "https://b.example"));
    EXPECT_THAT(MoreAppBTNImgPath, ElementsAre("btn3.png")); // the second call replaced the first
    EXPECT_THAT(MoreAppBTNImgUrl, ElementsAre("https://three.example"));
    // The first three extras also become the display, refresh and button rates, 7, 8 and 9; the
    // fourth stays only in the list.
    EXPECT_THAT(MoreAppExtras, ElementsAre(7, 8, 9, 10));
    EXPECT_EQ(MoreInterstitialDisplayRate, 7);
    EXPECT_EQ(MoreInterstitialRefreshRate, 8);
    EXPECT_EQ(MoreBTNRefreshRate, 9);
    EXPECT_TRUE(IsScaleWithAnimation);
    // One more than the number received, which the log line below shows as 42.
    EXPECT_EQ(ScalePixels, 43.f);
    EXPECT_EQ(takeCalls(env), ""); // a scene runs: no taskbar call
    EXPECT_THAT(h.logLines(),
                ::testing::IsSupersetOf({"Internet False Callback", "Internet True Callback", "42 View Scale",
                                         "MoreAppBTNImgUrl : https://one.example"}));
}

TEST_F(BridgeJvmTest, JavaCallsEveryEntryPointWithEmptiesAndNulls) {
    // Fills every value first, so that the empties have something to clear.
    drive("driveWithValues", "(Ljava/lang/String;)Ljava/lang/String;", "MultiLanguage.plist");
    h.tick();
    drive("driveWithEmpties", "()V");
    h.tick();
    EXPECT_EQ(MoreAppPath, "");
    EXPECT_TRUE(MoreAppImgPath.empty());
    EXPECT_TRUE(MoreAppImgUrl.empty());
    EXPECT_TRUE(MoreAppBTNImgPath.empty());
    // A single extra updates the first rate only, from 7 to 5.
    EXPECT_THAT(MoreAppExtras, ElementsAre(5));
    EXPECT_EQ(MoreInterstitialDisplayRate, 5);
    EXPECT_EQ(MoreInterstitialRefreshRate, 8); // fewer extras keep the others
    EXPECT_EQ(MoreBTNRefreshRate, 9);
    // Text that is no number counts as 0, and the added one makes it 1.
    EXPECT_EQ(ScalePixels, 1.f); // "abc"

    // Filled again so the nulls meet known values: the display rate is back from 5 to 7 and the
    // scale from 1 to 43.
    drive("driveWithValues", "(Ljava/lang/String;)Ljava/lang/String;", "MultiLanguage.plist");
    h.tick();
    EXPECT_EQ(drive("driveWithNulls", "()Ljava/lang/String;"), "false");
    h.tick();
    EXPECT_EQ(MoreAppPath, "");
    EXPECT_TRUE(MoreAppImgPath.empty());
    EXPECT_TRUE(MoreAppImgUrl.empty());
    // An entry without text stays in the list as an empty string, so "kept.png" keeps index 1.
    EXPECT_THAT(MoreAppBTNImgPath, ElementsAre("", "kept.png"));
    EXPECT_TRUE(MoreAppBTNImgUrl.empty());
    EXPECT_TRUE(MoreAppExtras.empty());
    EXPECT_EQ(MoreInterstitialDisplayRate, 7); // an empty list leaves the rates alone
    EXPECT_EQ(ScalePixels, 1.f);
}

TEST_F(BridgeJvmTest, CallsFromAJavaThreadAreHandedToTheMainThread) {
    drive("driveFromAnotherThread", "()V");
    // The exact count needs the Java thread to have finished queuing before drive returns. The
    // four pieces are the path, the pause, the resume and the scale, checked below after one tick.
    EXPECT_EQ(pendingMainThreadWork(), 4u);
    EXPECT_EQ(MoreAppPath, "");
    h.tick();
    EXPECT_EQ(MoreAppPath, "/data/from/thread.png");
    EXPECT_FALSE(kiln::director().isPaused()); // paused, then resumed, in order
    // The cast comes before the addition, as INT_MAX + 1 would overflow an int. As a float INT_MAX
    // rounds to 2147483648, where neighbouring values lie 256 apart, so adding 1 leaves it
    // unchanged.
    EXPECT_EQ(ScalePixels, static_cast<float>(INT_MAX) + 1.f);
}
