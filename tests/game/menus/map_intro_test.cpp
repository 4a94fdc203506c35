// The hero's introduction over the level map: its five lines on time, Skip, the swallowed touches
// and the lip-sync that keeps going between the lines.
#include "map_fixture.hpp"

#include "story/Wrenly_IntroClass.hpp"

#include "kiln/audio.hpp"
#include "kiln/input.hpp"
#include "kiln/label.hpp"
#include "kiln/skeleton_node.hpp"
#include "kiln/sprite.hpp"

#include <string>
#include <vector>

// A test calls openIntro first, which enters the map and ticks until the first voice file is on
// record. From there its times count from `start`, the moment of that line, and not from the
// fixture's `t0`; advanceToLine and lineAt share this base, so script times can be written down as
// they are. `intro` is not cleared when the layer goes, so whether the introduction is still there
// is asked with over<Wrenly_IntroClass>().
class IntroTest : public MapTest {
  protected:
    // Enters the map on the run's first entry and waits for the first line: `start` is its time.
    void openIntro() {
        isFirstTimeIntro = true;
        enterMap();
        h.runUntil([&] { return effectAt("1.mp3") >= 0; }, 1.5, "the introduction's first line");
        start = t0 + effectAt("1.mp3");
        intro = over<Wrenly_IntroClass>();
        ASSERT_NE(intro, nullptr);
    }
    void advanceToLine(double seconds) {
        // The 1e-9 absorbs rounding in the summed frame times, which could otherwise cost one
        // frame too many.
        while (h.now() < start + seconds - 1e-9)
            h.tick();
    }
    // Moves a time counted from `t0` to one counted from `start`: with t0 = 10, start = 10.7 and
    // an effect at 5.27, the line is at 4.57. The -1 for a file not played passes through
    // unchanged.
    double lineAt(const std::string& file) const {
        const double at = effectAt(file);
        return at < 0 ? -1 : at + t0 - start;
    }

    double start = 0;
    Wrenly_IntroClass* intro = nullptr;
};

TEST_F(IntroTest, FiveLinesOnTheirTimesThenTheLayerGoes) {
    openIntro();
    EXPECT_NEAR(start - t0, 0.7, 3 * kFrame) << "opened by the map 0.7 s in";
    advanceToLine(2.6);
    EXPECT_EQ(intro->view().wrenlyLabel->text(), "address me Wrenly.");
    EXPECT_TRUE(intro->view().wrenlyBubble->isVisible());
    advanceToLine(18.7);
    const struct {
        const char* voice;
        double at;
    } lines[] = {{"2.mp3", 4.57}, {"3.mp3", 8.28}, {"4.mp3", 11.92}, {"5.mp3", 14.38}};
    for (const auto& line : lines)
        EXPECT_NEAR(lineAt(line.voice), line.at, 2 * kFrame) << line.voice;
    EXPECT_EQ(intro->view().wrenlyLabel->text(), "repairing any sort of items.");
    ASSERT_NE(over<Wrenly_IntroClass>(), nullptr);
    advanceToLine(Wrenly_IntroClass::kScriptSeconds + 3 * kFrame);
    EXPECT_EQ(over<Wrenly_IntroClass>(), nullptr);
    EXPECT_TRUE(map()->view().helpButton->isVisible());
}

TEST_F(IntroTest, SkipDuringLineThreeSilencesAtOnceAndNothingFollows) {
    openIntro();
    advanceToLine(9.0);
    ASSERT_GE(lineAt("3.mp3"), 0);
    unsigned lineThree = 0;
    // The id, not the file name, is what the audio engine is asked about below.
    for (const kiln::Event& e : h.effects())
        if (e.text("file") == "3.mp3") lineThree = static_cast<unsigned>(e.number("id"));
    ASSERT_TRUE(kiln::audio().isPlaying(lineThree));

    // The silence is checked before the release, so the voice has to stop on touch down.
    h.press(play::Harness::screenBox(intro->view().skipButton).center());
    EXPECT_FALSE(kiln::audio().isPlaying(lineThree)) << "silent at the tap";
    h.tick();
    h.release();
    EXPECT_EQ(over<Wrenly_IntroClass>(), nullptr) << "gone on the next frame";
    EXPECT_GE(effectAt("common pick.mp3"), 0) << "the tap sound";
    // From about 9 s this runs to about 21 s, past the 11.92 and 14.38 s at which lines four and
    // five would start.
    h.advance(12);
    EXPECT_EQ(lineAt("4.mp3"), -1);
    EXPECT_EQ(lineAt("5.mp3"), -1);
}

TEST_F(IntroTest, TouchesElsewhereNeverReachTheMap) {
    whichLevel = 5;
    openIntro();
    advanceToLine(3.0); // the map's own touches are on by now
    // With the listener on, it is the introduction that holds the taps back, not the map's 2 s
    // gate.
    ASSERT_TRUE(map()->touchListener->isEnabled());
    for (kiln::Sprite* house : map()->view().houses)
        h.tap(play::Harness::screenBox(house).center());
    h.tap(map()->view().helpButton);
    EXPECT_EQ(whichLevel, 5);
    EXPECT_EQ(effectAt("Car.mp3"), -1);
    EXPECT_EQ(map()->view().homeButton->opacity(), 255);
    EXPECT_NE(over<Wrenly_IntroClass>(), nullptr);
}

TEST_F(IntroTest, LipsKeepMovingThroughTheWholeIntroduction) {
    Wrenly_IntroClass::introLipCounter = 0;
    openIntro();
    ASSERT_NE(intro->view().heroFrontSkeleton, nullptr);
    EXPECT_FALSE(intro->view().heroSkeleton && intro->view().heroSkeleton->isVisible())
        << "the side view stays hidden";
    std::vector<std::string> seen;
    int changesAfterLastVoice = 0;
    // "5.mp3" ends 3.3 s after it starts at 14.38 s; the lips go on until the layer goes.
    while (h.now() < start + 18.5) {
        h.tick();
        const kiln::TrackEntry* current = intro->view().heroFrontSkeleton->current(0);
        const std::string name = current ? current->animationName() : "";
        if (!seen.empty() && seen.back() == name) continue;
        seen.push_back(name);
        // The last voice ends at 14.38 + 3.3 = 17.68 s, so a change counted after 17.8 s happens
        // with no line being spoken.
        if (h.now() > start + 17.8) ++changesAfterLastVoice;
    }
    ASSERT_GT(seen.size(), 20u);
    for (const std::string& name : seen)
        EXPECT_TRUE(name == "Lipsing1" || name == "Lipsing2") << name;
    EXPECT_GT(changesAfterLastVoice, 0);
}
