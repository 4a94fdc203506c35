// The Java side's calls into the game without a JVM: the hand-over to the main thread, the list and
// rate rules, the view-scale parsing and the fallbacks of demoClass when Java lacks a method.
#include "game/shell/shell_fixture.hpp"

#include "bridge/AndroidJNI.hpp"
#include "bridge/demoClass.hpp"
#include "shell/Globals.hpp"

#include "kiln/audio.hpp"
#include "kiln/director.hpp"
#include "kiln/java.hpp"
#include "kit/log_faults.hpp"

#include <gmock/gmock.h>

#include <climits>
#include <thread>

using ::testing::Contains;
using ::testing::ElementsAre;

// Each test gets a booted game whose records start empty. Calls made through the bridge take
// effect only once the main-thread queue is drained, so a test makes its calls, ticks a frame, and
// then reads the globals, the log or the Java calls.
class BridgeEntryTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        boot();
        h.tick();
        // Cleared last, after the boot and its first frame, so tests that match the whole log see
        // only lines they caused.
        h.clearRecords();
    }
    // Class and signature are joined without a separator, so a no-argument void call on a class
    // reads as the class path followed directly by ()V.
    std::vector<std::string> taskbarCalls() const {
        std::vector<std::string> out;
        for (const auto& e : h.javaCalls())
            if (e.text("method") == "taskbarRemoveCallback")
                out.push_back(e.text("class") + e.text("signature"));
        return out;
    }
};

TEST_F(BridgeEntryTest, NothingChangesUntilTheMainThreadsNextFrame) {
    std::thread java([] {
        AndroidJNI::getMorePath("/sdcard/more.png");
        AndroidJNI::isMoreAppShowFromService(true);
    });
    // Joining before the checks proves both calls have returned, so the unchanged globals show
    // that the work is waiting for a frame. It also keeps the test from reading them while the
    // other thread runs.
    java.join();
    EXPECT_EQ(MoreAppPath, "");
    EXPECT_FALSE(isMoreAppShowFromService);
    h.tick();
    EXPECT_EQ(MoreAppPath, "/sdcard/more.png");
    EXPECT_TRUE(isMoreAppShowFromService);
    EXPECT_THAT(h.logLines(), ElementsAre("MoreAppBTNImgPath : /sdcard/more.png", "img Path 1"));
}

TEST_F(BridgeEntryTest, WorkPostedByQueuedWorkOrAfterAClearRunsTheNextFrame) {
    std::vector<std::string> ran;
    postToMainThread([&] {
        ran.push_back("first");
        // Posted while the queue is being drained, so it has to wait for the following frame.
        // Otherwise work that reposts itself could hold up a frame without end.
        postToMainThread([&] { ran.push_back("second"); });
    });
    h.tick();
    EXPECT_EQ(ran, (std::vector<std::string>{"first"}));
    h.tick();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
    h.tick(); // an empty queue: nothing runs twice
    postToMainThread([&] { ran.push_back("cleared"); });
    clearMainThreadQueue();
    postToMainThread([&] { ran.push_back("third"); });
    h.tick();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_EQ(pendingMainThreadWork(), 0u);
}

TEST_F(BridgeEntryTest, ExtrasFillOnlyTheRatesTheyReach) {
    struct Case {
        std::vector<int> extras;
        int display, interstitial, button;
    };
    // Extras map by position to display, interstitial and button rate. {5, 6} sets the first two
    // and leaves the button rate at 3; a fourth value reaches no rate but stays in MoreAppExtras.
    for (const Case& c :
         {Case{{5}, 5, 3, 3}, Case{{5, 6}, 5, 6, 3}, Case{{}, 3, 3, 3}, Case{{1, 2, 3, 4}, 1, 2, 3}}) {
        MoreInterstitialDisplayRate = MoreInterstitialRefreshRate = MoreBTNRefreshRate = 3;
        AndroidJNI::getMoreAppExtras(c.extras);
        h.tick();
        EXPECT_EQ(MoreAppExtras, c.extras);
        EXPECT_EQ(MoreInterstitialDisplayRate, c.display) << c.extras.size();
        EXPECT_EQ(MoreInterstitialRefreshRate, c.interstitial) << c.extras.size();
        EXPECT_EQ(MoreBTNRefreshRate, c.button) << c.extras.size();
    }
}

TEST_F(BridgeEntryTest, ButtonListsAreReplacedWholeAndLogged) {
    AndroidJNI::getMoreAppBtnImgPath({"one.png", "two.png"}, {"https://one.example"});
    // Both calls are queued before the tick and run in order, so the second wins. Its empty URL
    // list also wipes the URL set by the first.
    AndroidJNI::getMoreAppBtnImgPath({"three.png"}, {});
    h.tick();
    EXPECT_THAT(MoreAppBTNImgPath, ElementsAre("three.png"));
    EXPECT_TRUE(MoreAppBTNImgUrl.empty());
    const auto lines = h.logLines();
    // This must be an ASSERT: with fewer than five lines, stepping back five from the end would be
    // undefined. Only the tail is compared because the first call logs too.
    ASSERT_GE(lines.size(), 5u);
    const std::vector<std::string> second(lines.end() - 5, lines.end());
    EXPECT_THAT(second, ElementsAre("img Path", "MoreAppBTNImgPath : three.png", "img Path 1", "img Path 2",
                                    "img Path over"));
}

TEST_F(BridgeEntryTest, OutsideTextIsLoggedAsItIs) {
    // Used as a printf format, this text would be read as conversions for arguments that do not
    // exist.
    AndroidJNI::getMorePath("%s%n%d");
    h.tick();
    EXPECT_THAT(h.logLines(), Contains("MoreAppBTNImgPath : %s%n%d"));
}

TEST_F(BridgeEntryTest, ScaleTextIsReadByItsLeadingNumberWithoutOverflow) {
    struct Case {
        const char* text;
        int n;
    };
    // Leading blanks and one sign are accepted, but a blank after the sign ends the number, so "-
    // 4" gives 0. Values out of range clamp: 2147483648 is one above INT_MAX and gives INT_MAX.
    for (const Case& c :
         {Case{"abc", 0}, Case{"", 0}, Case{"42", 42}, Case{"  -7px", -7}, Case{"+3.9", 3}, Case{"- 4", 0},
          Case{"2147483647", INT_MAX}, Case{"2147483648", INT_MAX}, Case{"99999999999999999999999", INT_MAX},
          Case{"-2147483648", INT_MIN}, Case{"-99999999999999999999999", INT_MIN}})
        EXPECT_EQ(AndroidJNI::parseLeadingInt(c.text), c.n) << c.text;

    AndroidJNI::ScaleMyView("abc");
    h.tick();
    EXPECT_EQ(ScalePixels, 1.f);
    EXPECT_TRUE(IsScaleWithAnimation);
    EXPECT_THAT(h.logLines(), Contains("0 View Scale"));
    EXPECT_TRUE(taskbarCalls().empty()); // a scene runs
}

TEST_F(BridgeEntryTest, ScaleBeforeAnySceneRunsTellsJava) {
    kiln::director().reset();
    AndroidJNI::ScaleMyView("12");
    drainMainThreadQueue();
    // The scale is the parsed number plus one: "12" gives 13, and "abc", read as 0, gives 1 in the
    // test above.
    EXPECT_EQ(ScalePixels, 13.f);
    EXPECT_THAT(taskbarCalls(), ElementsAre("com/quorvane/lattice/jni/AndroidJNI()V"));
}

TEST_F(BridgeEntryTest, PauseViewStopsTheDirectorButNotTheSound) {
    test_kit::allowMissing({"voice.mp3"}); // any sound will do
    const unsigned voice = kiln::audio().playEffect("voice.mp3", true);
    AndroidJNI::PauseView();
    h.tick();
    EXPECT_TRUE(kiln::director().isPaused());
    EXPECT_TRUE(kiln::audio().isPlaying(voice));
    // A muted sound could still count as playing, so the volume is checked as well.
    EXPECT_EQ(kiln::audio().effectsVolume(), 1.f);
}

TEST_F(BridgeEntryTest, MissingJavaMethodsGiveTheFallbacks) {
    EXPECT_FALSE(demoClass::isNewVersionOfAppInstalled());
    EXPECT_THAT(h.logLines(), Contains("CheckInstalledAppVersion==========0"));
    EXPECT_EQ(demoClass::GetSoundDuration("a.mp3"), 0.f);
    EXPECT_FALSE(demoClass::CheckInternetConnection());
    // Unlike the other yes-or-no queries here, this one falls back to true.
    EXPECT_TRUE(demoClass::isSignInLeaderboard());
    EXPECT_EQ(demoClass::addPath(), "");

    kiln::java::scriptAnswer("org/lattice/cpp/AppActivity", "CheckInstalledAppVersion", "()Z", true);
    EXPECT_TRUE(demoClass::isNewVersionOfAppInstalled());
    EXPECT_THAT(h.logLines(), Contains("CheckInstalledAppVersion==========1"));
    // The expectations above are non-fatal, so this runs even when one fails and the scripted
    // answer is still withdrawn.
    kiln::java::clearScriptedAnswers();
}
