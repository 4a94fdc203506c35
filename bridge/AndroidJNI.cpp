/*
 * Each Java call packs its arguments into a closure and appends it to one vector guarded by a
 * mutex. The frame's drain swaps that vector out and runs the closures in arrival order, and only
 * there do the globals change. An atomic flag mirrors whether the vector holds work; posting,
 * draining and clearing all write it while holding the mutex. The file check and the number parser
 * skip the queue and answer on the calling thread, and the two sign-in callbacks do nothing.
 */
#include "bridge/AndroidJNI.hpp"

#include "shell/Globals.hpp"

#include "kiln/content.hpp"
#include "kiln/director.hpp"
#include "kiln/java.hpp"
#include "kiln/log.hpp"

#include <atomic>
#include <cctype>
#include <climits>
#include <mutex>
#include <utility>

namespace {

std::mutex queueMutex;
std::vector<std::function<void()>> queue;
// Set under the lock whenever work is queued, so that a frame with nothing queued takes no lock.
std::atomic<bool> queued{false};

// The format must take exactly one string. Empty values leave the list empty, because the old
// content goes first.
void replaceList(std::vector<std::string>& list, std::vector<std::string> values, const char* format) {
    list.clear();
    for (auto& value : values) {
        // Logged before the move, which may leave the string empty.
        kiln::log(kiln::RuntimeFormat{format}, value.c_str());
        list.push_back(std::move(value));
    }
}

} // namespace

void postToMainThread(std::function<void()> work) {
    std::lock_guard<std::mutex> lock(queueMutex);
    queue.push_back(std::move(work));
    queued.store(true, std::memory_order_release);
}

void drainMainThreadQueue() {
    // A post racing with this test is seen by the next frame's drain, as it would be after the swap.
    if (!queued.load(std::memory_order_acquire)) return;
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        // Swapping keeps the lock short and lets the work itself post: the mutex is not recursive,
        // so a post from work run under it would deadlock.
        batch.swap(queue);
        // Cleared in the same locked section as the swap. Cleared after unlocking, it could wipe
        // the flag of a post made in between, and that work would wait until something else was
        // posted.
        queued.store(false, std::memory_order_relaxed);
    }
    // Work that posts more work runs it next frame, so a drain always ends.
    for (auto& work : batch)
        work();
}

// Work a drain has already taken out is not counted, even if it has not run yet.
std::size_t pendingMainThreadWork() {
    std::lock_guard<std::mutex> lock(queueMutex);
    return queue.size();
}

void clearMainThreadQueue() {
    std::lock_guard<std::mutex> lock(queueMutex);
    queue.clear();
    queued.store(false, std::memory_order_relaxed);
}

bool AndroidJNI::isSoundFIleExist(const std::string& path) {
    return kiln::content().fileExists(path);
}

void AndroidJNI::getMorePath(std::string path) {
    postToMainThread([path = std::move(path)] {
        MoreAppPath = path;
        kiln::log("MoreAppBTNImgPath : %s", MoreAppPath.c_str());
        kiln::log("img Path 1");
    });
}

void AndroidJNI::isMoreAppShowFromService(bool show) {
    // The leading :: picks the global variable; the bare name would find this member function.
    postToMainThread([show] { ::isMoreAppShowFromService = show; });
}

void AndroidJNI::isshowFullAdAtLevelScreenFromService(bool show) {
    postToMainThread([show] { ::isshowFullAdAtLevelScreenFromService = show; });
}

void AndroidJNI::FullAdClosedCallback(bool closed) {
    postToMainThread([closed] { FullAdClosed = closed; });
}

void AndroidJNI::PauseView() {
    postToMainThread([] { kiln::director().pause(); });
}

void AndroidJNI::ResumeView() {
    postToMainThread([] { kiln::director().resume(); });
}

void AndroidJNI::getMoreAppImgPath(std::vector<std::string> pictures, std::vector<std::string> links) {
    // The lambda is mutable so that the captured vectors can be moved out; captures of a plain
    // lambda are const, and std::move on them would quietly copy.
    postToMainThread([pictures = std::move(pictures), links = std::move(links)]() mutable {
        kiln::log("img Path");
        replaceList(MoreAppImgPath, std::move(pictures), "MoreAppImgPath : %s");
        kiln::log("img Path 1");
        MoreAppImgUrl = std::move(links);
        kiln::log("img Path over");
    });
}

void AndroidJNI::getMoreAppBtnImgPath(std::vector<std::string> pictures, std::vector<std::string> links) {
    postToMainThread([pictures = std::move(pictures), links = std::move(links)]() mutable {
        kiln::log("img Path");
        replaceList(MoreAppBTNImgPath, std::move(pictures), "MoreAppBTNImgPath : %s");
        kiln::log("img Path 1");
        replaceList(MoreAppBTNImgUrl, std::move(links), "MoreAppBTNImgUrl : %s");
        kiln::log("img Path 2");
        kiln::log("img Path over");
    });
}

void AndroidJNI::getMoreAppExtras(std::vector<int> extras) {
    postToMainThread([extras = std::move(extras)] {
        kiln::log("img Path");
        MoreAppExtras.clear();
        for (int value : extras) {
            kiln::log("MoreAppExtras : %d", value);
            MoreAppExtras.push_back(value);
        }
        // Only the rates that have an entry are overwritten: two extras set the first two and
        // leave MoreBTNRefreshRate as it was, and an empty list changes none of them.
        if (MoreAppExtras.size() >= 1) MoreInterstitialDisplayRate = MoreAppExtras[0];
        if (MoreAppExtras.size() >= 2) MoreInterstitialRefreshRate = MoreAppExtras[1];
        if (MoreAppExtras.size() >= 3) MoreBTNRefreshRate = MoreAppExtras[2];
        kiln::log("img Path 2");
        kiln::log("img Path over");
    });
}

void AndroidJNI::InternetFalseCallback() {
    postToMainThread([] { kiln::log("Internet False Callback"); });
}

void AndroidJNI::InternetTrueCallback() {
    postToMainThread([] { kiln::log("Internet True Callback"); });
}

void AndroidJNI::SignInSuccessfully() {}

void AndroidJNI::SignOutSuccessfully() {}

void AndroidJNI::ScaleMyView(std::string text) {
    // Parsed on the calling thread, as it touches no shared state; the closure carries just the
    // number.
    const int n = parseLeadingInt(text);
    postToMainThread([n] {
        IsScaleWithAnimation = true;
        // "12px" gives 13 and text without a number gives 1. The one is added as a float, so
        // INT_MAX cannot overflow.
        ScalePixels = static_cast<float>(n) + 1.f;
        if (kiln::director().running() == nullptr)
            kiln::java::callStaticVoid("com/quorvane/lattice/jni/AndroidJNI", "taskbarRemoveCallback", "()V");
        kiln::log("%d View Scale", n);
    });
}

int AndroidJNI::parseLeadingInt(const std::string& text) {
    std::size_t i = 0;
    // The cast matters: isspace and isdigit are undefined for negative char values.
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    // One sign at most is taken, so "+-5" stops at the minus and gives 0.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // The magnitude is clamped while it accumulates, so no digit count can overflow it.
    long long value = 0;
    // This is 2147483648, the magnitude of INT_MIN, which an int cannot hold as a positive value.
    constexpr long long kLimit = static_cast<long long>(INT_MAX) + 1;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > kLimit) value = kLimit;
    }
    // INT_MIN is returned directly at the limit: "-2147483648" comes out exact, while "2147483648"
    // becomes 2147483647.
    if (negative) return value >= kLimit ? INT_MIN : static_cast<int>(-value);
    return value >= kLimit ? INT_MAX : static_cast<int>(value);
}
