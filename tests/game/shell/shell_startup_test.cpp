/*
 * Checks what a start of the game leaves behind: the keys it writes and their order, the language
 * table, the layout flags for a frame size, the volumes after background and foreground, and the
 * globals. Tests that need an earlier run's data put it in the settings store with store() before
 * boot(), since start-up rewrites some of those keys. restart() then reads the store again from
 * its file and boots once more, which shows both what was saved and what memory lost.
 */
#include "shell_fixture.hpp"

#include "shell/Globals.hpp"
#include "shell/StoredKeys.hpp"

#include "kiln/audio.hpp"
#include "kiln/director.hpp"
#include "kit/log_faults.hpp"

#include <gmock/gmock.h>

#include <algorithm>
#include <climits>

using ::testing::ElementsAre;
using ::testing::Pair;

namespace {

// The key and value of each setting write the harness recorded, in order and as text, so a float
// is compared as "1.0" and a flag as "false".
std::vector<std::pair<std::string, std::string>> writes(const play::Harness& h) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& e : h.settingWrites())
        out.emplace_back(e.text("key"), e.text("value"));
    return out;
}

} // namespace

TEST_F(ShellTest, StartUpWritesItsKeysInOrderAndSetsTheDesignSpace) {
    // A stored language other than 13, to show that start-up doesn't follow it.
    store(keys::MyMultiLanguageID, 4);
    store(keys::IsLocalAppLanguage, true);
    boot();
    // The cache reset first (no numbered keys yet), then the stored defaults.
    EXPECT_THAT(writes(h), ElementsAre(Pair("SpineIndex", "1"), Pair("IsAppOpenFirsTime_Spine", "false"),
                                       Pair("SpineResetData", "1000"), Pair("AdScaleRatio", "1.0"),
                                       Pair("Scale_Ratio", "1.0"), Pair("Ad_Gravity_Bottom", "false")));
    EXPECT_EQ(LanguageID, 13); // whatever language is stored
    EXPECT_EQ(GlobalSizeX, 1216.f);
    EXPECT_EQ(GlobalSizeY, 800.f);
    const kiln::Size window = kiln::director().windowSize();
    EXPECT_EQ(window, kiln::Size(1024, 768));
    EXPECT_EQ(POSX(), 1.f);
    EXPECT_EQ(POSY(), 1.f);
    EXPECT_EQ(POSAVG(), 1.f);
    EXPECT_FLOAT_EQ(kiln::director().frameInterval(), 1.f / 60.f);
    EXPECT_FALSE(kiln::director().statsShown());
    h.tick();
    EXPECT_NE(h.runningScene(), nullptr);

    // Every write reached the file.
    kiln::settings().restart();
    EXPECT_EQ(kiln::settings().getFloat("Scale_Ratio"), 1.f);
    EXPECT_EQ(kiln::settings().getInt("SpineResetData"), 1000);
}

TEST_F(ShellTest, LanguageTableIsReadAndIndexedAtThirteen) {
    boot();
    ASSERT_TRUE(towerPositions.count("Play"));
    // Index 13 is the fourteenth entry, so a shorter list could not be read there.
    EXPECT_GE(towerPositions.at("Play").size(), 14u);
    // A different value beforehand shows that the lookup itself puts LanguageID back to 13.
    LanguageID = 2;
    EXPECT_EQ(QivMultiLanguageString("Play"), "Spelen");
    EXPECT_EQ(LanguageID, 13);
    EXPECT_EQ(QivMultiLanguageString("no such key"), "");
    // One entry, so index 13 is past the end and the answer is an empty string.
    towerPositions["Short"] = {"only one"};
    EXPECT_EQ(QivMultiLanguageString("Short"), "");
}

TEST_F(ShellTest, StartUpClearsTheFlagsOfEveryNumberedAtlas) {
    // The bound is exclusive: 1002 covers the numbered keys 1000 and 1001.
    store("SpineResetData", 1002);
    store("1000", std::string("Wrenly.atlas"));
    store("1001", std::string("Alex.atlas"));
    store("SpineDataFlag_Wrenly.atlas", true);
    store("SpineDataFlag_Alex.atlas", true);
    store("SpineIndex", 3);
    store("IsAppOpenFirsTime_Spine", true);
    boot();
    EXPECT_FALSE(storedBool("SpineDataFlag_Wrenly.atlas", true));
    EXPECT_FALSE(storedBool("SpineDataFlag_Alex.atlas", true));
    EXPECT_EQ(storedInt("SpineResetData"), 1000);
    EXPECT_EQ(storedInt("SpineIndex"), 1);
    EXPECT_FALSE(storedBool("IsAppOpenFirsTime_Spine", true));

    // A second start over the same store finds nothing left to clear but resets the counters again.
    store("SpineIndex", 9);
    h.clearRecords();
    restart();
    EXPECT_EQ(storedInt("SpineIndex"), 1);
    EXPECT_EQ(storedInt("SpineResetData"), 1000);
}

TEST_F(ShellTest, ACorruptResetBoundCannotHangStartUp) {
    // INT_MAX would mean over two billion steps from 1000 if taken as it is; 999 and -5 lie below
    // the first number, so there is nothing to clear and no flag is written.
    for (int bound : {INT_MAX, 999, -5}) {
        store("SpineResetData", bound);
        h.clearRecords();
        boot();
        const auto all = writes(h);
        const auto flagWrites = std::count_if(
            all.begin(), all.end(), [](const auto& w) { return w.first.rfind("SpineDataFlag_", 0) == 0; });
        EXPECT_LE(flagWrites, 200) << bound;
        if (bound < 1000) {
            EXPECT_EQ(flagWrites, 0) << bound;
        }
        EXPECT_EQ(storedInt("SpineResetData"), 1000) << bound;
        EXPECT_EQ(storedInt("SpineIndex"), 1) << bound;
    }
}

TEST_F(ShellTest, OnlyAFrameOfExactly1216By800IsWide) {
    struct Case {
        kiln::Size frame;
        bool narrow;
        int offset;
    };
    // The last two frames are the close calls: 1024x768 equals the design window and 1216x801
    // misses by a single unit, yet both are narrow.
    for (const Case& c :
         {Case{{1216, 800}, false, 0}, Case{{1280, 800}, true, 130}, Case{{800, 1216}, true, 130},
          Case{{1024, 768}, true, 130}, Case{{1216, 801}, true, 130}}) {
        boot(c.frame);
        EXPECT_EQ(isIphone5, c.narrow) << c.frame.width << "x" << c.frame.height;
        EXPECT_EQ(I5_Width, c.offset) << c.frame.width << "x" << c.frame.height;
        EXPECT_EQ(kiln::director().windowSize(), kiln::Size(1024, 768));
    }
}

TEST_F(ShellTest, BackgroundSilencesBothChannelsAndForegroundFollowsTheSwitches) {
    struct Case {
        int music, effects;
        float musicVolume, effectsVolume;
    };
    for (const Case& c :
         {Case{1, 1, 1.f, 1.f}, Case{0, 1, 0.f, 1.f}, Case{1, 0, 1.f, 0.f}, Case{0, 0, 0.f, 0.f}}) {
        boot();
        h.tick();
        // The switches are set before going to the background, and foreground() must bring back
        // each volume from its own switch alone.
        music = c.music;
        effects = c.effects;
        test_kit::allowMissing({"long voice.mp3"}); // any looping sound will do
        const unsigned voice = kiln::audio().playEffect("long voice.mp3", true);
        h.background();
        EXPECT_TRUE(kiln::director().isPaused());
        EXPECT_TRUE(kiln::audio().isPaused(voice));
        EXPECT_EQ(kiln::audio().effectsVolume(), 0.f);
        EXPECT_EQ(kiln::audio().backgroundMusicVolume(), 0.f);
        h.foreground();
        EXPECT_FALSE(kiln::director().isPaused());
        // The voice goes on even with effects switched off: the switch changes the volume, not
        // whether it plays.
        EXPECT_TRUE(kiln::audio().isPlaying(voice));
        EXPECT_EQ(kiln::audio().backgroundMusicVolume(), c.musicVolume) << c.music << c.effects;
        EXPECT_EQ(kiln::audio().effectsVolume(), c.effectsVolume) << c.music << c.effects;
    }
}

TEST_F(ShellTest, TheNativeEntryStartsAFreshProcess) {
    boot();
    // Each value differs from the one expected after the restart, so a global that was not reset
    // would show.
    whichLevel = 5;
    MoreAppPath = "/left/over.png";
    carDirection = 4;
    phoneCallIdleTurn = dialogueLipTurn = 3;
    restart();
    EXPECT_EQ(whichLevel, 1);
    EXPECT_EQ(MoreAppPath, "");
    EXPECT_EQ(carDirection, 2);
    EXPECT_EQ(phoneCallIdleTurn, 0);
    EXPECT_EQ(dialogueLipTurn, 0);
    EXPECT_EQ(ScalePixels, 100.f);
    EXPECT_EQ(MoreBTNRefreshRate, 3);
    EXPECT_TRUE(isFirstTimeIntro);
}
