// The calls the Java side makes into the game, as plain C++ (the exported JNI functions in
// bridge/NativeEntryPoints.cpp are thin wrappers over these). The Java side may call from a thread
// of its own, so every call copies its arguments and hands the work to the main thread: the work
// runs when the queue is drained at the start of the next frame, and only there are the globals
// written, the director touched or a line logged. Only the file check answers at once, because
// Java waits for its result; it reads nothing the main thread writes.
#pragma once

#include <functional>
#include <string>
#include <vector>

class AndroidJNI {
  public:
    AndroidJNI() = delete;

    static bool isSoundFIleExist(const std::string& path);
    static void getMorePath(std::string path);
    static void isMoreAppShowFromService(bool show);
    static void isshowFullAdAtLevelScreenFromService(bool show);
    static void FullAdClosedCallback(bool closed);
    static void PauseView();
    static void ResumeView();
    static void getMoreAppImgPath(std::vector<std::string> pictures, std::vector<std::string> links);
    static void getMoreAppBtnImgPath(std::vector<std::string> pictures, std::vector<std::string> links);
    static void getMoreAppExtras(std::vector<int> extras);
    static void InternetFalseCallback();
    static void InternetTrueCallback();
    static void SignInSuccessfully();
    static void SignOutSuccessfully();
    static void ScaleMyView(std::string text);

    // The leading decimal of the text: optional blanks and sign, then digits up to the first other
    // character; 0 when the text does not start with a number. Values beyond int are clamped.
    static int parseLeadingInt(const std::string& text);
};

// The hand-over to the main thread. post() may be called from any thread; drain() runs on the
// main thread at the start of each frame and performs the queued work in the order it came.
void postToMainThread(std::function<void()> work);
void drainMainThreadQueue();
std::size_t pendingMainThreadWork();
void clearMainThreadQueue(); // a fresh process: queued work of an earlier run is dropped
