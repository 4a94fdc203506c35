// The headless audio engine: effect ids, lengths from the content catalogue, pause/resume of all
// effects, stops by stale ids, music and volumes, all on the virtual clock.
#include "kiln/audio.hpp"
#include "kiln/clock.hpp"
#include "kiln/content.hpp"
#include "kiln/journal.hpp"

#include "play/recorder.hpp"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace kiln;

namespace {

class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        // One folder per test: ctest runs the cases in parallel, and a case rewriting the
        // catalogue another one is reading would hand it half a file.
        root_ = fs::path(WRENLY_BINARY_DIR) / "tests" / "audio_content" /
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(root_);
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file. So the whole catalogue is on disk before setRoot is called on the next line.
        std::ofstream(root_ / "catalogue.json") << R"({"sounds": {"voice.mp3": 2.0, "click.mp3": 0.25}})";
        content().setRoot(root_.string());
        resetClock();
        audio().reset();
    }
    // Effects live in the shared engine and not in the fixture, so a looping effect would outlast
    // its case without this reset.
    void TearDown() override {
        audio().reset();
        content().setRoot("");
    }
    // Moves the virtual clock by hand, without sleeping. No case calls an update function on the
    // audio engine afterwards, so isPlaying, isPaused and position have to follow from the clock's
    // time alone.
    void advance(double seconds) { kiln::clock().now += seconds; }

    std::filesystem::path root_;
};

} // namespace

TEST_F(AudioTest, OneShotEndsAfterItsLengthFromTheCatalogueOrTheDefault) {
    struct Case {
        const char* file;
        double length;
    };
    // The first two lengths repeat what SetUp wrote to the catalogue. The third name is in neither
    // the catalogue nor the folder, so it must last the default length.
    const Case cases[] = {
        {"voice.mp3", 2.0}, {"click.mp3", 0.25}, {"nowhere.mp3", Content::kDefaultSoundLength}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        resetClock();
        unsigned id = audio().playEffect(c.file);
        // The two steps straddle the end by 0.01 s on each side: for click.mp3 the effect is asked
        // about at 0.24 s and again at 0.26 s.
        advance(c.length - 0.01);
        EXPECT_TRUE(audio().isPlaying(id));
        EXPECT_NEAR(audio().position(id), c.length - 0.01, 1e-9);
        advance(0.02);
        EXPECT_FALSE(audio().isPlaying(id));
        // An ended effect can still be looked up. The ASSERT stops the case here if it can't,
        // since the next lines dereference the result.
        ASSERT_TRUE(audio().effect(id));
        EXPECT_EQ(audio().effect(id)->state, EffectState::Ended);
        // The position stops at the length and does not follow the clock: click.mp3 is at 0.25
        // although 0.26 s have gone by.
        EXPECT_DOUBLE_EQ(audio().effect(id)->position, c.length);
    }
    unsigned loop = audio().playEffect("click.mp3", true);
    // 100 s is 400 passes through the 0.25 s sound. A loop never ends by itself, and its position
    // keeps adding up instead of wrapping at each pass.
    advance(100.0);
    EXPECT_TRUE(audio().isPlaying(loop));
    EXPECT_NEAR(audio().position(loop), 100.0, 1e-9);
}

TEST_F(AudioTest, PauseAllAndResumeAllKeepPositionsAndDoNotReviveStoppedEffects) {
    unsigned voice = audio().playEffect("voice.mp3");
    unsigned loop = audio().playEffect("click.mp3", true);
    unsigned other = audio().playEffect("voice.mp3");
    advance(0.5);
    audio().pauseAllEffects();
    advance(10.0); // far past the voice's length: paused time does not count
    EXPECT_TRUE(audio().isPaused(voice));
    EXPECT_NEAR(audio().position(voice), 0.5, 1e-9);
    EXPECT_NEAR(audio().position(loop), 0.5, 1e-9);
    // At this point all three effects are paused. The stop must take this one out of what
    // resumeAllEffects brings back, or it would play again below.
    audio().stopEffect(other); // stopped while paused
    audio().resumeAllEffects();
    EXPECT_TRUE(audio().isPlaying(voice));
    EXPECT_TRUE(audio().isPlaying(loop));
    EXPECT_FALSE(audio().isPlaying(other));
    EXPECT_EQ(audio().effect(other)->state, EffectState::Stopped);

    advance(1.4);
    EXPECT_TRUE(audio().isPlaying(voice)); // 1.9 s of 2 s played
    EXPECT_NEAR(audio().position(loop), 1.9, 1e-9);
    // 0.5 s before the pause plus 1.4 s and 0.2 s after it make 2.1 s, past the 2 s length. The 10
    // s spent paused are not in that sum.
    advance(0.2);
    EXPECT_FALSE(audio().isPlaying(voice));

    // Effects that ended before the pause are not brought back either.
    unsigned click = audio().playEffect("click.mp3");
    // 0.5 s is twice the length of click.mp3, so it is over before the pause. If pausing marked it
    // as paused, resuming would start it again.
    advance(0.5);
    audio().pauseAllEffects();
    audio().resumeAllEffects();
    EXPECT_EQ(audio().effect(click)->state, EffectState::Ended);
}

TEST_F(AudioTest, StopsByStaleOrUnknownIdsAreHarmlessAndIdsAreNeverReused) {
    unsigned a = audio().playEffect("click.mp3");
    unsigned b = audio().playEffect("voice.mp3", true);
    advance(1.0); // a has ended
    // Stopping an effect that has already ended changes nothing, even when repeated: the state
    // checked below is still Ended, not Stopped.
    audio().stopEffect(a);
    audio().stopEffect(a);
    audio().stopEffect(0);
    // An id that has not been handed out. The stop must not touch the playing loop, and looking
    // the id up gives nothing.
    audio().stopEffect(b + 1000);
    EXPECT_TRUE(audio().isPlaying(b));
    EXPECT_EQ(audio().effect(a)->state, EffectState::Ended);
    EXPECT_FALSE(audio().effect(b + 1000));

    audio().reset(); // a new run: ids still count on
    unsigned c = audio().playEffect("click.mp3");
    // If reset restarted the count, an id kept from before it could come to name a new effect, and
    // a late stop would then silence the wrong sound.
    EXPECT_GT(c, b);
    EXPECT_FALSE(audio().isPlaying(b));
}

TEST_F(AudioTest, StopAllTakesLoopsAndPausedEffects) {
    play::Recorder rec({"effect-stop"});
    unsigned loop = audio().playEffect("click.mp3", true);
    audio().pauseAllEffects();
    // Started after the pause, so this one is playing while the loop is paused: stopAllEffects
    // meets both states in one call.
    unsigned fresh = audio().playEffect("voice.mp3");
    audio().stopAllEffects();
    EXPECT_TRUE(audio().activeEffects().empty());
    audio().resumeAllEffects();
    EXPECT_FALSE(audio().isPlaying(loop));
    EXPECT_FALSE(audio().isPlaying(fresh));
    // One event stands for the whole stop, marked by its "all" field, although two effects were
    // stopped.
    ASSERT_EQ(rec.count("effect-stop"), 1u);
    EXPECT_TRUE(std::get<bool>(*rec.events()[0].field("all")));
}

TEST_F(AudioTest, PlaceholderNamesGetAnIdButPlayNothing) {
    play::Recorder rec({"effect", "missing"});
    unsigned empty = audio().playEffect("");
    unsigned tab = audio().playEffect("\t", true);
    EXPECT_NE(empty, tab);
    EXPECT_NE(empty, 0u);
    EXPECT_FALSE(audio().isPlaying(empty));
    EXPECT_FALSE(audio().isPlaying(tab));
    EXPECT_TRUE(audio().activeEffects().empty());
    EXPECT_EQ(rec.count("effect"), 2u); // the game did ask for them
    EXPECT_EQ(rec.count("missing"), 0u);
}

TEST_F(AudioTest, JournalShowsEffectsMusicAndVolumesClampedAndSane) {
    // No kinds are named here, so this one recorder takes in effect, pause, music and volume
    // events alike.
    play::Recorder rec;
    unsigned id = audio().playEffect("voice.mp3", true, 1.f, 0.f, 1.f);
    audio().pauseAllEffects();
    audio().resumeAllEffects();
    audio().playBackgroundMusic("main screen.mp3");
    audio().playBackgroundMusic("level screen.mp3");
    audio().setBackgroundMusicVolume(2.f);
    audio().setEffectsVolume(-1.f);
    // 2 is clamped to 1 and -1 to 0, but a NaN has no nearest bound. It is dropped without an
    // event, and the volume keeps the 0 from the call before.
    audio().setEffectsVolume(std::nanf(""));

    std::vector<Event> effects = rec.of("effect");
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0].text("file"), "voice.mp3");
    EXPECT_EQ(effects[0].number("id"), static_cast<double>(id));
    EXPECT_TRUE(std::get<bool>(*effects[0].field("loop")));
    EXPECT_EQ(rec.count("effects-pause"), 1u);
    EXPECT_EQ(rec.count("effects-resume"), 1u);
    EXPECT_EQ(rec.texts("music", "file"), (std::vector<std::string>{"main screen.mp3", "level screen.mp3"}));
    EXPECT_EQ(audio().backgroundMusic(), "level screen.mp3");

    std::vector<Event> volumes = rec.of("volume");
    ASSERT_EQ(volumes.size(), 2u); // the NaN is refused
    EXPECT_EQ(volumes[0].text("channel"), "music");
    EXPECT_EQ(volumes[0].number("value"), 1.0);
    EXPECT_EQ(volumes[1].text("channel"), "effects");
    EXPECT_EQ(volumes[1].number("value"), 0.0);
    EXPECT_EQ(audio().effectsVolume(), 0.f);
    // Volume 0 still starts effects.
    EXPECT_TRUE(audio().isPlaying(audio().playEffect("click.mp3")));
}

// A listener that plays an effect on hearing one: the listeners after it still hear the outer
// effect as it was, and everyone hears the inner one, each with its own file and id.
TEST_F(AudioTest, AnEffectPlayedWhileAnEffectIsHeardLeavesThatEventAsItWas) {
    // Subscribed first, so it hears voice.mp3 before the listener below and plays click.mp3 in the
    // middle of that delivery. The check on the file name ends the recursion: the click event it
    // causes does not set off another.
    int nested = journal().subscribe({"effect"}, [](const Event& e) {
        if (e.text("file") == "voice.mp3") audio().playEffect("click.mp3", true);
    });
    std::vector<std::pair<std::string, double>> heard;
    std::vector<bool> loops;
    int after = journal().subscribe({"effect"}, [&](const Event& e) {
        heard.emplace_back(e.text("file"), e.number("id"));
        loops.push_back(std::get<bool>(*e.field("loop")));
    });
    const unsigned outer = audio().playEffect("voice.mp3");
    const unsigned again = audio().playEffect("voice.mp3");
    // Both listeners go before the locals do, because the second one writes to heard and loops by
    // reference.
    journal().unsubscribe(nested);
    journal().unsubscribe(after);

    using Heard = std::vector<std::pair<std::string, double>>;
    // The inner event is delivered in full before the outer one reaches the second listener, so
    // click.mp3 comes first in each pair. The outer id was already taken when its event was
    // posted, which makes the inner id the outer one plus 1.
    EXPECT_EQ(heard, (Heard{{"click.mp3", outer + 1.0},
                            {"voice.mp3", static_cast<double>(outer)},
                            {"click.mp3", again + 1.0},
                            {"voice.mp3", static_cast<double>(again)}}));
    EXPECT_EQ(loops, (std::vector<bool>{true, false, true, false}));
}
