// The bridge to the app's Java side: static functions only, each one static Java call (or none on
// this platform). A method the Java side lacks makes the call a no-op with its fallback result.
#pragma once

#include <string>

class demoClass {
  public:
    demoClass() = delete;

    // Used by the game.
    static void QIVPromotion_ShowHomeScreenPopup(bool show); // "mainScreenTrue" / "mainScreenFalse"
    static void QIVPromotion_HideMoreButton();               // "hideMore"
    static void ShowFullScreenAd();                          // QIVActivity "showInterstitialAd"
    static void Show_Banner();                               // "adshow"
    static void Hide_Banner();                               // "adhide"
    static bool isNewVersionOfAppInstalled();                // "CheckInstalledAppVersion" ()Z
    static void MoreAppBTNOnClickListener(bool unused);      // "MoreAppBTNOnClickListenerF"
    static void getInstance();                               // "getInstance"
    static void My_LanguageCodeIs(int languageId);           // nothing on this platform
    static void Initialize_AdmobBanner();                    // nothing
    static void LoadQIVPromotion();                          // nothing
    static void Show_Small_Ad();                             // nothing
    static void Hide_Small_Ad();                             // nothing
    static void Open_Share_Sheet();                          // nothing

    // No caller in the game.
    static void QIVPromotion_ShowMoreButton();                    // "showMore"
    static void setMultiTouchOn(bool on);                         // GL view "multitouchon" / "multitouchoff"
    static float GetSoundDuration(const std::string& file);       // MediaManager "getTotalDuration"
    static void signIn();                                         // "signin"
    static void signOut();                                        // "signout"
    static bool isSignInLeaderboard();                            // true
    static void submitScore(int score, const std::string& board); // "submitScore" (board, score)
    static void showLeaderboard(const std::string& board);        // "showLeaderboard"
    static void rateThisApp();                                    // AndroidJNI "rateThisApp"
    static bool CheckInternetConnection();                        // QIVActivity "isInternetAvailable"; false
    static bool isAdVisible();                                    // true
    static bool isGameAvailable(const std::string& name);         // true
    static std::string addPath();                                 // ""
    static void saveToGallry(const std::string& path);            // nothing
    static void StartAnimation();                                 // nothing
    static void StopAnimation();                                  // nothing
    static void OpenCamera();                                     // nothing
    static void CloseCamera();                                    // nothing
    static void ScaleMyView_Global();                             // nothing
};
