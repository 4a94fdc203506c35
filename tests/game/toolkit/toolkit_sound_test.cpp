/*
 * Calls the sound helpers and checks what reached the audio engine. The harness records the
 * effects started since the last clearRecords(), while playing() and kiln::audio() show what is
 * sounding now, so a sound that was cut has to be checked through the latter. Random choices are
 * fixed beforehand with scriptRandom(), whose values are used up in order. Delayed voices start
 * only as the harness clock moves, so those tests measure their times from a now() they read
 * themselves.
 */
#include "toolkit_fixture.hpp"

#include "toolkit/SoundHelpers.hpp"

#include "kiln/random.hpp"
#include "kit/log_faults.hpp"

#include <utility>

// Besides the game's own files, these tests play sounds of their own that no content has.
class SoundTest : public ToolkitTest {
  protected:
    void SetUp() override {
        // The names are registered before the base set-up runs. "never.mp3" and "changed.mp3" are
        // not listed, since the tests below expect that neither starts.
        test_kit::allowMissing({"Fan_Loop.mp3", "voice.mp3", "machine.mp3", "line.mp3", "first.mp3"});
        ToolkitTest::SetUp();
    }
};

TEST_F(SoundTest, OneShotHelpersPlayTheirFileOnceAtUnitPitchAndGain) {
    const std::pair<void (*)(), const char*> table[] = {
        {TapSound, "common pick.mp3"},
        {PickSound, "common pick.mp3"},
        {TapButtonSound, "Other button.mp3"},
        {PutSound, "common put.mp3"},
        {PopupOpenSound, "window pop up open.mp3"},
        {PopupCloseSound, "window pop up close.mp3"},
        {LightOffSound, "Light Off.mp3"},
        {LightOnSound, "Light On.mp3"},
        {CoverOpenTapSound, "cover open tap.mp3"},
        {CoverCloseTapSound, "cover close tap.mp3"},
        {PlugTapSound, "plug tap.mp3"},
        {WireJointSound, "common wire joint.mp3"},
        {WirePlugInSound, "wire plug in.mp3"},
        {WirePlugOutSound, "wire plug out.mp3"},
        {ToolEntrySound, "tool entry.mp3"},
    };
    // The effects switch is never consulted: with it off (volume 0) the sounds still start.
    effects = 0;
    kiln::audio().setEffectsVolume(0.f);
    for (const auto& [play, file] : table) {
        // Emptying the records on each pass makes the count of one below stand for this helper
        // alone.
        h.clearRecords();
        play();
        // An assertion that ends the test, because the next line reads element 0 and the list is
        // empty if the helper played nothing.
        ASSERT_EQ(h.effects().size(), 1u) << file;
        const kiln::Event e = h.effects()[0];
        EXPECT_EQ(e.text("file"), file);
        const auto info = kiln::audio().effect(static_cast<unsigned>(e.number("id")));
        ASSERT_TRUE(info) << file;
        EXPECT_FALSE(info->loop);
        EXPECT_EQ(info->pitch, 1.f);
        EXPECT_EQ(info->pan, 0.f);
        // Gain belongs to the single effect, so it stays 1 although the overall effects volume was
        // set to 0 above.
        EXPECT_EQ(info->gain, 1.f);
    }
}

TEST_F(SoundTest, PlaySFXReturnsTheIdOfTheEffectItStarted) {
    const unsigned first = PlaySFX("common put.mp3");
    const unsigned second = PlaySFX("common put.mp3");
    EXPECT_NE(first, second);
    // The first effect still plays once the second has started: the same file overlaps itself
    // instead of restarting.
    EXPECT_TRUE(kiln::audio().isPlaying(first));
    EXPECT_EQ(kiln::audio().effect(second)->file, "common put.mp3");
}

TEST_F(SoundTest, PraiseTableCoversAll29OutcomesWithTwoSilences) {
    // The index is the draw modulo 29, and the silent outcomes are 9 and 12. Names are compared
    // exactly, so their spelling here has to match the files played.
    const char* expected[kPraiseOutcomes] = {
        "amazing.mp3",     "awesome.mp3",       "brilliant.mp3",
        "excellent.mp3",   "fentastic.mp3",     "febulous.mp3",
        "genius.mp3",      "good job.mp3",      "good one.mp3",
        nullptr,           "great.mp3",         "impressive.mp3",
        nullptr,           "love it.mp3",       "lovely.mp3",
        "marvellous.mp3",  "nice.mp3",          "perfect.mp3",
        "pretty.mp3",      "superb.mp3",        "terrific.mp3",
        "thats great.mp3", "thats perfect.mp3", "too good.mp3",
        "very good.mp3",   "unbelievable.mp3",  "welldone.mp3",
        "wonderful.mp3",   "wow.mp3",
    };
    // Each outcome drawn twice: as k itself and as a large value with the same remainder.
    std::vector<std::uint32_t> draws;
    for (std::uint32_t k = 0; k < kPraiseOutcomes; ++k) {
        draws.push_back(k);
        // 0xFFFFFFFF leaves 15 modulo 29, so the base is 4294967295 - 15 - 29 = 4294967251, a
        // multiple of 29, and adding k gives remainder k. Without the extra 29, k = 16 and above
        // would wrap round to small values. The literal 29 has to change together with
        // kPraiseOutcomes.
        draws.push_back(0xFFFFFFFFu - (0xFFFFFFFFu % 29u) - 29u + k);
    }
    // The script holds two draws per outcome, in the order the loops below use them, so one call
    // must take exactly one draw or the later outcomes shift.
    kiln::scriptRandom(draws);
    for (std::uint32_t k = 0; k < kPraiseOutcomes; ++k) {
        for (int round = 0; round < 2; ++round) {
            h.clearRecords();
            AppreciationVocal();
            const std::vector<std::string> files = h.effectFiles();
            if (expected[k]) {
                EXPECT_EQ(files, std::vector<std::string>{expected[k]}) << "outcome " << k;
            } else {
                EXPECT_TRUE(files.empty()) << "outcome " << k << " should be silent";
            }
        }
    }
}

TEST_F(SoundTest, PraiseCutsEveryPlayingSoundFirstEvenWhenSilent) {
    kiln::audio().playEffect("Fan_Loop.mp3", true);
    PlayVocal(stage, "voice.mp3", 0.f);
    // The frame lets the voice with zero delay start before the sounds are counted.
    h.tick();
    ASSERT_EQ(playing().size(), 2u);

    kiln::scriptRandom({9}); // a silent outcome
    AppreciationVocal();
    EXPECT_TRUE(playing().empty());

    kiln::audio().playEffect("Fan_Loop.mp3", true);
    // 28 is the last outcome. Only its file is left playing, which shows that the cut comes before
    // the praise starts and does not hit the praise itself.
    kiln::scriptRandom({28});
    AppreciationVocal();
    EXPECT_EQ(playing(), std::vector<std::string>{"wow.mp3"});
}

TEST_F(SoundTest, ASecondVoiceCutsTheFirstWhenItStarts) {
    const double t0 = h.now();
    // A lasts 1.4 s, so only the cut can end it at 2 s.
    PlayVocal(stage, "unbelievable.mp3", 1.f);
    // Queuing the second voice leaves the pending first one alone; the cut happens at 2 s, when
    // this one starts.
    PlayVocal(stage, "wow.mp3", 2.f);
    // Effects started by others are never touched by a voice.
    kiln::audio().playEffect("machine.mp3", true);

    advanceTo(t0, 1.0 - kFrame);
    EXPECT_EQ(playing(), std::vector<std::string>{"machine.mp3"});
    advanceTo(t0, 1.0 + kFrame);
    EXPECT_EQ(playing(), (std::vector<std::string>{"machine.mp3", "unbelievable.mp3"}));
    // sndVocal holds the id of the latest voice, so the first id is saved before the second voice
    // replaces it.
    const unsigned a = sndVocal;

    advanceTo(t0, 2.0 + kFrame);
    EXPECT_EQ(playing(), (std::vector<std::string>{"machine.mp3", "wow.mp3"}));
    EXPECT_EQ(kiln::audio().effect(a)->state, kiln::EffectState::Stopped);
    EXPECT_EQ(kiln::audio().effect(sndVocal)->file, "wow.mp3");
    // Started at 1 s and cut at 2 s, the first voice stopped 1 s into its 1.4 s.
    EXPECT_NEAR(kiln::audio().effect(a)->position, 1.0, 2 * kFrame);
}

TEST_F(SoundTest, AVoiceWaitsWhileItsNodeIsPausedAndIsDroppedWithTheNode) {
    kiln::Node* speaker = kiln::Node::create();
    stage->addChild(speaker);
    const double t0 = h.now();
    PlayVocal(speaker, "line.mp3", 1.f);
    advanceTo(t0, 0.5);
    speaker->pause();
    advanceTo(t0, 3.0);
    EXPECT_TRUE(h.effects().empty());
    speaker->resume();
    // Half of the 1 s delay ran before the pause and the paused 2.5 s do not count, so the line is
    // due 0.5 s after this moment.
    const double resumed = h.now();
    advanceTo(resumed, 0.5 - kFrame);
    EXPECT_TRUE(h.effects().empty());
    advanceTo(resumed, 0.5 + kFrame);
    EXPECT_EQ(h.effectFiles(), std::vector<std::string>{"line.mp3"});

    // A node removed before its delay ends takes the pending line along.
    kiln::Node* gone = kiln::Node::create();
    stage->addChild(gone);
    h.clearRecords();
    PlayVocal(gone, "never.mp3", 0.5f);
    gone->removeFromParent();
    h.advance(1.0);
    EXPECT_TRUE(h.effects().empty());
}

TEST_F(SoundTest, AVoiceUnderAPushedSceneStartsAfterItsSceneReturnsAndTheRestOfTheDelayRuns) {
    const double t0 = h.now();
    PlayVocal(stage, "line.mp3", 1.f);
    advanceTo(t0, 0.4);
    kiln::Scene* cover = kiln::Scene::create();
    cover->setClassName("Cover");
    kiln::director().push(cover);
    h.advance(2.0);
    EXPECT_TRUE(h.effects().empty());
    kiln::director().pop();
    h.tick();
    // 0.4 s of the delay ran before the push, which leaves 0.6 s. The checks at 0.5 s and 0.7 s
    // lie on either side of that, with room for the frame ticked after the pop.
    const double back = h.now();
    advanceTo(back, 0.5);
    EXPECT_TRUE(h.effects().empty());
    advanceTo(back, 0.7);
    EXPECT_EQ(h.effectFiles(), std::vector<std::string>{"line.mp3"});
}

TEST_F(SoundTest, TheVoiceFileNameIsCopied) {
    std::string name = "first.mp3";
    PlayVocal(stage, name, 0.f);
    // The string changes after the call but before the frame that starts the voice, so a kept
    // reference would play the new name.
    name = "changed.mp3";
    h.tick();
    EXPECT_EQ(h.effectFiles(), std::vector<std::string>{"first.mp3"});
}

TEST_F(SoundTest, SparkleSoundFollowsTheDrawModFour) {
    // The file number is the draw modulo 4 plus 2: both 3 and 7 leave 3 and give "Sparkle 5.mp3".
    kiln::scriptRandom({0, 1, 2, 3, 7});
    for (int i = 0; i < 5; ++i)
        PlaySparkle();
    EXPECT_EQ(h.effectFiles(), (std::vector<std::string>{"Sparkle 2.mp3", "Sparkle 3.mp3", "Sparkle 4.mp3",
                                                         "Sparkle 5.mp3", "Sparkle 5.mp3"}));
}
