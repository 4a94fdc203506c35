/*
 * Runs the drive scene for a chosen level and times its departure, the moment every sound is
 * stopped, and the switch to that level's hub one second later. A scripted random draw fixes the
 * length of the ride, so each test sets it before making the scene. The departure comes either by
 * the clock or by Skip, and its times are read from the harness's records as seconds after t0.
 */
#include "jobs/washer/Wrenly_Phase3_View1.hpp"
#include "story_fixture.hpp"

#include "shell/LevelHubs.hpp"
#include "story/CarMoveView.hpp"
#include "story/Wrenly_Phase8_BoxView.hpp"

#include "kiln/input.hpp"
#include "kiln/random.hpp"
#include "kiln/sprite.hpp"

#include <algorithm>

namespace {

class DriveTest : public StoryTest {
  protected:
    CarMoveView* startDrive(int level) {
        whichLevel = level;
        start(&CarMoveView::createScene);
        return layer<CarMoveView>(CarMoveView::kClassName);
    }
    // When every sound was stopped for the departure (seconds after t0; -1: not yet).
    double departedAt() const {
        // Making the scene empties the records, so the first stop that covers all sounds is this
        // drive's own departure.
        for (const kiln::Event& e : h.effectStops())
            if (e.field("all")) return e.t - t0;
        return -1;
    }
};

TEST_F(DriveTest, LeavesForTheLevelsHubFiveToJustUnderEightSecondsIn) {
    struct Case {
        int level;
        std::uint32_t draw;
        double departure;
    };
    // The 32-bit draw adds its share of 3 s to a minimum of 5 s: 0x80000000 is half the range, so
    // 5 + 1.5 = 6.5, and 0xFFFFFFFF falls just short of 8.
    const Case cases[] = {{1, 0, 5.0}, {3, 0x80000000u, 6.5}, {6, 0xFFFFFFFFu, 8.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        boot();
        kiln::scriptRandom({c.draw});
        ASSERT_NE(startDrive(c.level), nullptr);
        EXPECT_TRUE(kiln::audio().isPlaying(effectId("fire truck idle.mp3")));
        h.runUntil([&] { return departedAt() >= 0; }, 9, "the departure");
        EXPECT_NEAR(departedAt(), c.departure, 2 * kFrame);
        EXPECT_TRUE(isFirstTimeBoxOpn[c.level]);
        const char* hub = levelHub(c.level)->className;
        h.runUntilScene(hub, 2);
        EXPECT_NEAR(switchesTo(hub)[0], c.departure + 1.0, 3 * kFrame);
    }
}

TEST_F(DriveTest, SkipLeavesOnceHalfASecondLaterAndASecondTapDoesNothing) {
    kiln::scriptRandom({0});
    CarMoveView* drive = startDrive(2);
    ASSERT_NE(drive, nullptr);
    advanceTo(1);
    h.tap(drive->view().skipButton, 0);
    const double tapAt = h.now() - t0;
    EXPECT_FALSE(kiln::audio().isPlaying(effectId("fire truck idle.mp3")));
    h.advance(0.2);
    h.tap(drive->view().skipButton, 0);
    // Well past the cancelled timed departure at 5 s.
    h.advance(7);
    // With a draw of 0 the timed departure would have switched scenes at about 6 s. The clock now
    // stands past 8 s, so a single entry rules out that switch as well as one from the second tap.
    std::vector<double> hubs = switchesTo(Wrenly_Phase3_View1::kClassName);
    ASSERT_EQ(hubs.size(), 1u);
    EXPECT_NEAR(hubs[0], tapAt + 0.5 + 1.0, 3 * kFrame);
    EXPECT_TRUE(isFirstTimeBoxOpn[2]);
}

// Skip is the 140 x 60 picture centred on (926, 716) design units: a tap one unit inside an edge
// leaves half a second later, one unit outside changes nothing.
TEST_F(DriveTest, SkipAnswersOnlyInsideItsPicture) {
    const struct {
        kiln::Vec2 at;
        bool skips;
    } cases[] = {
        {{926 + 69, 716}, true},  {{926 + 71, 716}, false},     {{926, 716 - 29}, true},
        {{926, 716 - 31}, false}, {{926 - 69, 716 + 29}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "tap at " << c.at.x << ", " << c.at.y);
        boot();
        kiln::scriptRandom({0});
        CarMoveView* drive = startDrive(2);
        ASSERT_NE(drive, nullptr);
        advanceTo(1);
        h.tap({c.at.x * POSX(), c.at.y * POSY()}, 0);
        EXPECT_EQ(kiln::audio().isPlaying(effectId("fire truck idle.mp3")), !c.skips);
        // Long enough for the half-second wait after a tap that counts, yet only about 1.6 s into
        // the ride, so the timed departure at 5 s cannot be what makes hasLeft() true.
        h.advance(0.6);
        EXPECT_EQ(drive->hasLeft(), c.skips);
    }
}

TEST_F(DriveTest, TheBackKeyDoesNothingAndTheNarrowLayoutSqueezesOnlyTheVan) {
    // SetUp has already booted the wide frame; the narrow one must be in place before the scene is
    // made.
    boot(play::kNarrowFrame);
    kiln::scriptRandom({0});
    CarMoveView* drive = startDrive(1);
    ASSERT_NE(drive, nullptr);
    EXPECT_FLOAT_EQ(drive->view().vanLayer->scaleX(), 0.8f);
    EXPECT_FLOAT_EQ(drive->view().vanLayer->rotation(), 5.f);
    EXPECT_FLOAT_EQ(drive->view().scrollLayer->scaleX(), 1.f);
    advanceTo(2);
    h.back();
    h.advance(1);
    EXPECT_EQ(h.runningClassName(), CarMoveView::kClassName);
    // Only 3 s have passed, short of the earliest timed departure, so a stop here could only come
    // from the back key.
    EXPECT_EQ(departedAt(), -1);
}

} // namespace
