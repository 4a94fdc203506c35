// The level map played on the virtual clock: which entry popup opens, the 2 s touch gate, the van
// stepping along the road both ways and keeping its place between visits, and the back key.
#include "map_fixture.hpp"
#include "menus/Wrenly_MainScreen.hpp"
#include "story/Wrenly_StoryView.hpp"

#include "menus/RateUsPopup.hpp"
#include "menus/UpdateAppPopup.hpp"
#include "story/Wrenly_IntroClass.hpp"
#include "toolkit/ParticleSetup.hpp"

#include "kiln/audio.hpp"
#include "kiln/input.hpp"
#include "kiln/settings.hpp"
#include "kiln/sprite.hpp"

#include <vector>

namespace {

// The table-driven tests boot the game again for each row, set the globals the map reads, enter it
// and compare what it does with the row. `carLastIndex` and `carDirection` outlive a map, which is
// how a later visit finds the van. Tests that pick a house first wait until 2.05 s, just past the
// touch gate. The drive test works out the expected duration from the map's own waypoints, then
// watches the layer frame by frame until the van arrives and the phone call's scene runs.
enum class Opens { Nothing, Intro, Rating, Update };

struct EntryCase {
    const char* name;
    bool firstEntry;
    // Goes into `HowManyTimePlayLevels`. Three jobs open the rating popup unless it is rated
    // already or this is the first entry.
    int finishedJobs;
    bool rated;
    bool newerVersion;
    // Goes into `isFirstTimeOpenVersion`, where true means that the update popup has been shown in
    // this run.
    bool updateShownThisRun;
    Opens expected;
    // Drops to 0 when the rating popup opens; in the other rows the count stays as it was.
    int finishedJobsAfter;
};

const EntryCase kEntryCases[] = {
    {"first entry: only the introduction", true, 5, false, true, false, Opens::Intro, 5},
    {"three jobs: the rating popup", false, 3, false, true, false, Opens::Rating, 0},
    {"rated already: the update check instead", false, 3, true, true, false, Opens::Update, 3},
    {"update shown this run already", false, 3, true, true, true, Opens::Nothing, 3},
    {"two jobs and no newer version", false, 2, false, false, false, Opens::Nothing, 2},
};

// Looks through the map's direct children for the three popup classes. Two or more at once give
// Nothing, so a row that expects a popup fails when a second one opens beside it.
Opens opened(const LevelScreen* map) {
    Opens found = Opens::Nothing;
    int count = 0;
    for (kiln::Node* child : map->children()) {
        // The comma joins both assignments into one statement, so the count rises only when the
        // cast succeeds.
        if (dynamic_cast<Wrenly_IntroClass*>(child)) found = Opens::Intro, ++count;
        if (dynamic_cast<RateUsPopup*>(child)) found = Opens::Rating, ++count;
        if (dynamic_cast<UpdateAppPopup*>(child)) found = Opens::Update, ++count;
    }
    return count > 1 ? Opens::Nothing : found;
}

} // namespace

TEST_F(MapTest, EntryOpensAtMostOnePopupByPriority) {
    for (const EntryCase& c : kEntryCases) {
        SCOPED_TRACE(c.name);
        // The globals are set after the boot, so that nothing the boot does can overwrite the
        // row's values.
        boot();
        isFirstTimeIntro = c.firstEntry;
        HowManyTimePlayLevels = c.finishedJobs;
        isFirstTimeOpenVersion = c.updateShownThisRun;
        if (c.rated) kiln::settings().preset("UserRatingDone", true);
        reportNewerVersion(c.newerVersion);
        enterMap();

        // 0.65 and 0.75 s lie three frames before and after the 0.7 s at which the popup and the
        // music are due.
        advanceTo(0.65);
        EXPECT_EQ(opened(map()), Opens::Nothing) << "nothing before 0.7 s";
        EXPECT_EQ(h.musicFiles().size(), 0u);
        advanceTo(0.75);
        EXPECT_EQ(opened(map()), c.expected);
        ASSERT_FALSE(h.musicFiles().empty());
        EXPECT_EQ(h.musicFiles().back(), "level screen.mp3");
        EXPECT_EQ(HowManyTimePlayLevels, c.finishedJobsAfter);
        EXPECT_FALSE(isFirstTimeIntro) << "cleared on every entry";
        EXPECT_EQ(map()->view().helpButton->isVisible(), true);
        for (const kiln::Event& e : h.settingWrites())
            EXPECT_NE(e.text("key"), "UserRatingDone") << "the map never writes it";
    }
}

TEST_F(MapTest, TouchesAreIgnoredForTheFirstTwoSeconds) {
    isFirstTimeIntro = false;
    whichLevel = 1;
    enterMap();
    // `houses` counts from 0 and `whichLevel` from 1, so houses[1] is house 2.
    const kiln::Vec2 house2 = play::Harness::screenBox(map()->view().houses[1]).center();
    advanceTo(1.5);
    h.tap(house2);
    EXPECT_EQ(whichLevel, 1);
    EXPECT_EQ(effectAt("Car.mp3"), -1);
    advanceTo(2.05);
    h.tap(house2);
    EXPECT_EQ(whichLevel, 2);
    EXPECT_GT(effectAt("Car.mp3"), 2.0);
    // The dimmed home button is the visible sign that the map has begun to leave.
    EXPECT_EQ(map()->view().homeButton->opacity(), LevelScreen::kLeavingOpacity);

    // The map is being left: a second house is refused.
    h.tap(play::Harness::screenBox(map()->view().houses[5]).center());
    EXPECT_EQ(whichLevel, 2);
    EXPECT_EQ(effectCount("Car.mp3"), 1);
}

namespace {

// One drive: the start values go into `carLastIndex` and `carDirection` before the map is made,
// and `house` counts from 1. `indices` and `directions` run in parallel, one entry per step.
struct DriveCase {
    const char* name;
    int startIndex;
    int startDirection;
    int house;
    std::vector<int> indices;    // the waypoints stepped to, in order
    std::vector<int> directions; // the picture of each step
};

// The picture depends on the stretch and the way it is driven: between waypoints 3 and 4 it is 4
// going forward and 3 going back, between 1 and 2 it is 2 forward and 1 back. Houses 1, 3 and 6
// stand at waypoints 1, 4 and 9, so the road has more waypoints than houses and a drive passes
// through those in between.
const DriveCase kDrives[] = {
    {"forward from the start to house 3", 0, 2, 3, {1, 2, 3, 4}, {2, 2, 4, 4}},
    {"backward from house 6 to house 1", 9, 4, 1, {8, 7, 6, 5, 4, 3, 2, 1}, {3, 3, 1, 1, 1, 3, 3, 1}},
    {"backward from house 3 to house 1", 4, 4, 1, {3, 2, 1}, {3, 3, 1}},
};

} // namespace

TEST_F(MapTest, VanStepsAlongTheRoadWithTheDirectionOfEachStep) {
    for (const DriveCase& c : kDrives) {
        SCOPED_TRACE(c.name);
        boot();
        isFirstTimeIntro = false;
        carLastIndex = c.startIndex;
        carDirection = c.startDirection;
        enterMap();
        LevelScreen* m = map();
        EXPECT_EQ(m->view().car->pictureName(), "LS_Car_" + std::to_string(c.startDirection) + ".png");
        EXPECT_EQ(m->view().car->position(), m->view().waypoints[static_cast<std::size_t>(c.startIndex)]);

        advanceTo(2.05);
        // The touch is held here and let go inside the loop below, so the drive is watched while
        // the finger is still down.
        h.press(play::Harness::screenBox(m->view().houses[static_cast<std::size_t>(c.house - 1)]).center());
        const double tapped = h.now();
        ASSERT_EQ(whichLevel, c.house);

        // The drive: each step is its length x 0.005 s, one after the other.
        double expectedSeconds = 0;
        int from = c.startIndex;
        for (int to : c.indices) {
            // Adds up leg by leg, with `from` trailing one waypoint behind `to`: legs of 100, 60
            // and 40 points would give 0.5 + 0.3 + 0.2 = 1 s.
            expectedSeconds += m->view().waypoints[static_cast<std::size_t>(from)].distance(
                                   m->view().waypoints[static_cast<std::size_t>(to)]) *
                               LevelScreen::kSecondsPerPoint;
            from = to;
        }
        std::vector<int> indices, directions;
        int lastIndex = m->view().currentIndex;
        // Stays -1 if the van has not arrived 1 s after the expected time. The loop then ends and
        // the comparison with the expected duration fails.
        double arrival = -1;
        while (h.now() < tapped + expectedSeconds + 1.0 && arrival < 0) {
            h.tick();
            if (h.pressed() && h.now() >= tapped + play::Harness::kTapHold) h.release();
            // The index is compared once per frame and the direction read in the same frame, so
            // each recorded picture belongs to the step just begun. Two steps within one frame
            // would be recorded as one.
            if (m->view().currentIndex != lastIndex) {
                lastIndex = m->view().currentIndex;
                indices.push_back(lastIndex);
                directions.push_back(carDirection);
                EXPECT_EQ(m->view().car->pictureName(), "LS_Car_" + std::to_string(carDirection) + ".png");
            }
            // The tag on the van marks the end of the whole drive, not of a single step.
            if (m->view().car->tag() == LevelScreen::kArrivedTag) arrival = h.now() - tapped;
        }
        EXPECT_EQ(indices, c.indices);
        EXPECT_EQ(directions, c.directions);
        // One frame per step to see the finished move, plus the frame the first step starts on.
        EXPECT_NEAR(arrival, expectedSeconds, (c.indices.size() + 2) * kFrame);
        EXPECT_EQ(carLastIndex, c.indices.back());
        EXPECT_EQ(m->view().car->position(), m->view().waypoints[static_cast<std::size_t>(carLastIndex)]);
        EXPECT_NE(over<ParticleSetup>(), nullptr) << "the sparkle at the house";
        EXPECT_TRUE(kiln::audio().activeEffects().empty()) << "the van's loop stops on arrival";

        // 1 s after the arrival the 0.5 s round fade to the phone call.
        const double arrivedAt = h.now();
        h.runUntilScene(Wrenly_StoryView::kClassName, 3.0);
        // The fade counts in, because its own scene runs until it is over: 1 + 0.5 = 1.5 s.
        EXPECT_NEAR(h.now() - arrivedAt, 1.5, 3 * kFrame);

        // The next visit finds the van where it stopped, facing as it last drove.
        const int direction = carDirection;
        // Nothing sets the van's globals between the two visits, so the new map has to place it
        // from what the drive left in them.
        enterMap();
        EXPECT_EQ(map()->view().car->pictureName(), "LS_Car_" + std::to_string(direction) + ".png");
        EXPECT_EQ(map()->view().car->position(),
                  map()->view().waypoints[static_cast<std::size_t>(c.indices.back())]);
        EXPECT_EQ(map()->view().currentIndex, c.indices.back());
    }
}

TEST_F(MapTest, HouseWhereTheVanStandsOpensTheCallWithoutADrive) {
    isFirstTimeIntro = false;
    // Waypoint 3 is where house 2 stands, so there is no leg to drive.
    carLastIndex = 3;
    enterMap();
    const kiln::Vec2 at = map()->view().car->position();
    advanceTo(2.05);
    h.tap(play::Harness::screenBox(map()->view().houses[1]).center());
    const double tapped = h.now();
    h.runUntil([&] { return over<ParticleSetup>() != nullptr; }, 0.2, "the sparkle");
    EXPECT_EQ(map()->view().car->position(), at);
    EXPECT_EQ(map()->view().car->runningActionCount(), 0u);
    EXPECT_EQ(carLastIndex, 3);
    h.runUntilScene(Wrenly_StoryView::kClassName, 3.0);
    // The same 1.5 s as after a drive, but counted from the tap.
    EXPECT_NEAR(h.now() - tapped, 1.5, 4 * kFrame);
    EXPECT_EQ(whichLevel, 2);
}

TEST_F(MapTest, HomeButtonFadesToTheTitle) {
    isFirstTimeIntro = false;
    enterMap();
    advanceTo(2.05);
    LevelScreen* m = map();
    h.press(play::Harness::screenBox(m->view().homeButton).center());
    // Checked before the release: the button answers on touch down.
    EXPECT_EQ(m->view().homeButton->opacity(), LevelScreen::kLeavingOpacity);
    h.release();
    h.runUntilScene(Wrenly_MainScreen::kClassName, 1.2);
}

namespace {

// What happens to the introduction while the back key's 1 s spin-out runs.
enum class DuringSpin { Nothing, SkipTapped, OwnClosing };

struct BackCase {
    const char* name;
    double pressAt; // seconds after the map was made
    DuringSpin during;
};

// The last row presses at 19 s after the map was made, about 18.3 s into the script, so that the 1
// s spin-out overlaps the script's own end. The other two press at 1.5 s, early in the
// introduction.
const BackCase kBackCases[] = {
    {"spin-out alone", 1.5, DuringSpin::Nothing},
    {"Skip tapped during the spin-out", 1.5, DuringSpin::SkipTapped},
    {"the introduction's own closing during the spin-out", 19.0, DuringSpin::OwnClosing},
};

} // namespace

// Whoever removes the introduction, the map takes touches and the back key again afterwards.
TEST_F(MapTest, BackKeyClosesTheIntroductionAndNeverLeavesTheMapWithoutInput) {
    for (const BackCase& c : kBackCases) {
        SCOPED_TRACE(c.name);
        boot();
        isFirstTimeIntro = true;
        enterMap();
        advanceTo(c.pressAt);
        ASSERT_NE(over<Wrenly_IntroClass>(), nullptr);
        h.back();
        // Both listeners go off as soon as the key is handled, so neither a touch nor a second
        // back key reaches the map during the spin-out.
        EXPECT_FALSE(map()->touchListener->isEnabled());
        EXPECT_FALSE(map()->keyListener->isEnabled());
        if (c.during == DuringSpin::SkipTapped) {
            h.advance(0.3);
            h.tap(over<Wrenly_IntroClass>()->skipButton);
            h.tick();
            EXPECT_EQ(over<Wrenly_IntroClass>(), nullptr) << "Skip removes it at once";
        }
        // Just over the 1 s spin-out. At least 2.6 s have then passed since the map was made, so
        // the 2 s gate is over as well.
        h.advance(1.1);
        EXPECT_EQ(over<Wrenly_IntroClass>(), nullptr);
        EXPECT_TRUE(map()->touchListener->isEnabled());
        EXPECT_TRUE(map()->keyListener->isEnabled());

        // A second back key leaves for the title with a 1 s round fade.
        h.back();
        h.tick();
        EXPECT_EQ(h.runningClassName(), "TransitionRoundFade");
        EXPECT_TRUE(h.waitFor([&] { return h.runningClassName() == Wrenly_MainScreen::kClassName; }, 1.2));
    }
}

TEST_F(MapTest, NarrowLayoutSqueezesTheMapAndStillReachesEveryHouse) {
    // Replaces the wide frame SetUp booted with; the layout flag is checked before anything relies
    // on it.
    boot(play::kNarrowFrame);
    ASSERT_TRUE(isIphone5);
    for (int house = 1; house <= LevelScreen::kHouses; ++house) {
        SCOPED_TRACE(house);
        isFirstTimeIntro = false;
        // Each house needs a new map, because one that is being left refuses a second house.
        enterMap();
        EXPECT_FLOAT_EQ(map()->scaleX(), 0.8f);
        EXPECT_FLOAT_EQ(map()->view().sideOffset, 130.f);
        advanceTo(2.05);
        h.tap(map()->view().houses[static_cast<std::size_t>(house - 1)]);
        EXPECT_EQ(whichLevel, house);
    }
}
