/*
 * Turns calls from the game into static Java calls, each addressed by a class path, a method name
 * and a JNI signature. Methods without arguments or result go through one small helper, while the
 * others spell out their signature and, where a value comes back, a fallback. The rest answer with
 * a constant or do nothing, without touching Java. No state is kept here, so the functions need no
 * particular order among themselves.
 */
#include "bridge/demoClass.hpp"

#include "kiln/java.hpp"
#include "kiln/log.hpp"

namespace {

// Class paths in JNI form, with slashes in place of dots. They must follow the Java classes if
// those are moved or renamed.
constexpr const char* kAppActivity = "org/lattice/cpp/AppActivity";
constexpr const char* kQIVActivity = "org/lattice/lib/QIVActivity";
constexpr const char* kAndroidJNI = "com/quorvane/lattice/jni/AndroidJNI";
constexpr const char* kMediaManager = "org/lattice/cpp/MediaManager";
constexpr const char* kGLSurfaceView = "org/lattice/lib/LatticeGLSurfaceView";

// JNI signature of a method that takes nothing and returns void. Java methods are looked up by
// name and signature together, so an overload with parameters does not match it.
constexpr const char* kNoArgsVoid = "()V";

void callVoid(const char* className, const char* method) {
    kiln::java::callStaticVoid(className, method, kNoArgsVoid);
}

} // namespace

// The flag picks one of two Java methods without arguments; it is not passed along.
void demoClass::QIVPromotion_ShowHomeScreenPopup(bool show) {
    callVoid(kAppActivity, show ? "mainScreenTrue" : "mainScreenFalse");
}

void demoClass::QIVPromotion_HideMoreButton() {
    callVoid(kAppActivity, "hideMore");
}

void demoClass::ShowFullScreenAd() {
    callVoid(kQIVActivity, "showInterstitialAd");
}

void demoClass::Show_Banner() {
    callVoid(kAppActivity, "adshow");
}

void demoClass::Hide_Banner() {
    callVoid(kAppActivity, "adhide");
}

// The fallback is false, so a Java side without this method reads as no newer version.
bool demoClass::isNewVersionOfAppInstalled() {
    const bool newer =
        kiln::java::callStaticBoolean(kAppActivity, "CheckInstalledAppVersion", "()Z", {}, false);
    kiln::log("CheckInstalledAppVersion==========%u", newer ? 1u : 0u);
    return newer;
}

// The flag is ignored: both values lead to the same Java method.
void demoClass::MoreAppBTNOnClickListener(bool) {
    callVoid(kAppActivity, "MoreAppBTNOnClickListenerF");
}

void demoClass::getInstance() {
    callVoid(kAppActivity, "getInstance");
}

// The language, the banner set-up, the promotion kit's loading, the small ad and the share sheet
// are handled by the Java side on its own on this platform.
void demoClass::My_LanguageCodeIs(int) {}
void demoClass::Initialize_AdmobBanner() {}
void demoClass::LoadQIVPromotion() {}
void demoClass::Show_Small_Ad() {}
void demoClass::Hide_Small_Ad() {}
void demoClass::Open_Share_Sheet() {}

void demoClass::QIVPromotion_ShowMoreButton() {
    callVoid(kAppActivity, "showMore");
}

void demoClass::setMultiTouchOn(bool on) {
    callVoid(kGLSurfaceView, on ? "multitouchon" : "multitouchoff");
}

// The fallback is 0, so a result of 0 can also mean that the Java method was not found.
float demoClass::GetSoundDuration(const std::string& file) {
    const float duration =
        kiln::java::callStaticFloat(kMediaManager, "getTotalDuration", "(Ljava/lang/String;)F", {file}, 0.f);
    kiln::log("abc=======%f", static_cast<double>(duration));
    return duration;
}

void demoClass::signIn() {
    callVoid(kAppActivity, "signin");
}

void demoClass::signOut() {
    callVoid(kAppActivity, "signout");
}

// A constant: Java is not asked, so the answer does not depend on signIn or signOut.
bool demoClass::isSignInLeaderboard() {
    return true;
}

// Java takes the board first and the score second, the reverse of this function. The argument list
// must keep the order of the signature, a String and then an int.
void demoClass::submitScore(int score, const std::string& board) {
    kiln::java::callStaticVoid(kAppActivity, "submitScore", "(Ljava/lang/String;I)V", {board, score});
}

void demoClass::showLeaderboard(const std::string& board) {
    kiln::java::callStaticVoid(kAppActivity, "showLeaderboard", "(Ljava/lang/String;)V", {board});
}

// Goes to the same Java class that declares the native functions calling into the game, not to the
// activity.
void demoClass::rateThisApp() {
    callVoid(kAndroidJNI, "rateThisApp");
}

// The Java method reports through InternetTrueCallback / InternetFalseCallback; the call itself
// answers nothing.
bool demoClass::CheckInternetConnection() {
    callVoid(kQIVActivity, "isInternetAvailable");
    return false;
}

bool demoClass::isAdVisible() {
    return true;
}

bool demoClass::isGameAvailable(const std::string&) {
    return true;
}

std::string demoClass::addPath() {
    return {};
}

void demoClass::saveToGallry(const std::string&) {}
void demoClass::StartAnimation() {}
void demoClass::StopAnimation() {}
void demoClass::OpenCamera() {}
void demoClass::CloseCamera() {}
void demoClass::ScaleMyView_Global() {}
