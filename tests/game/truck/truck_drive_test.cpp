// The fire-fighting drive: the knob drives the street only while it is held to the right, the house
// is reached only under the player's hand, the two hoses put the fire out in five stages, and the
// truck leaves on its own. Pausing stops the looping sounds for good.
#include "truck_fixture.hpp"

#include "jobs/truck/Wrenly_Phase2_BuildingFire.hpp"
#include "menus/ExitPopup.hpp"

#include "kiln/input.hpp"
#include "kiln/particles.hpp"

namespace {

using D = Wrenly_Phase2_BuildingFire;

class TruckDriveTest : public TruckTest {
  protected:
    void SetUp() override {
        boot();
        push(D::createScene());
        drive = layer<D>();
        ASSERT_NE(drive, nullptr);
    }

    kiln::Vec2 knob(kiln::Vec2 offset = {}) const {
        return drive->view().joystick->toWorldSpace(drive->view().knobRest + offset);
    }
    void driveToHouse() {
        advanceTo(1.6);
        h.press(knob());
        h.moveTo(knob({25.f, 0.f}));
        h.runUntil([&] { return drive->atHouse(); }, 30.0, "the house");
        h.release();
        h.advance(1.1); // the truck parks
    }

    D* drive = nullptr;
};

TEST_F(TruckDriveTest, TheStreetMovesOnlyWhileTheKnobIsHeldToTheRight) {
    // While the joystick slides in the knob cannot be taken.
    advanceTo(1.2);
    h.press(centre(drive->view().knob));
    EXPECT_NE(drive->view().knob->tag(), D::kKnobHeld);
    h.release();
    advanceTo(1.6);
    EXPECT_TRUE(handShown(drive));

    const float startX = drive->view().world->positionX();
    // Straight up, more than 10 px from rest: the street stands.
    h.press(knob());
    h.moveTo(knob({0.f, 25.f}));
    h.tick(10);
    EXPECT_FLOAT_EQ(drive->view().world->positionX(), startX);
    EXPECT_FLOAT_EQ(drive->view().knob->positionY(), drive->view().knobRest.y + 20.f); // clamped to 20 px
    h.moveTo(knob({-25.f, 25.f}));
    EXPECT_EQ(drive->view().knob->position(), drive->view().knobRest + kiln::Vec2(-20.f, 20.f));
    // The street moves once the knob is more than 10 px from rest, to the right: 10 is not enough.
    h.moveTo(knob({10.f, 0.f}));
    h.tick(10);
    EXPECT_FLOAT_EQ(drive->view().world->positionX(), startX);
    h.moveTo(knob({11.f, 0.f}));
    const float moving = drive->view().world->positionX();
    EXPECT_LT(moving, startX);
    h.tick(2);
    EXPECT_FLOAT_EQ(drive->view().world->positionX(), moving - 10.f);
    // To the right: 5 px a frame, and the engine sound starts on the first frame that scrolls.
    h.moveTo(knob({25.f, 0.f}));
    const float x0 = drive->view().world->positionX();
    h.tick(10);
    EXPECT_FLOAT_EQ(drive->view().world->positionX(), x0 - 50.f);
    EXPECT_EQ(effectCount("fire truck go.mp3"), 1);
    // The release stops the sound and puts the knob back.
    h.release();
    EXPECT_EQ(drive->view().knob->position(), drive->view().knobRest);
    EXPECT_FALSE(looping("fire truck go.mp3"));
    const float x1 = drive->view().world->positionX();
    h.tick(10);
    EXPECT_FLOAT_EQ(drive->view().world->positionX(), x1);
    // A new grab replays the sound on its first scrolling frame.
    h.press(knob());
    h.moveTo(knob({25.f, 0.f}));
    EXPECT_EQ(effectCount("fire truck go.mp3"), 2);
    h.release();
}

// A cancelled touch (the system took the finger) lets go of the knob as a lift does.
TEST_F(TruckDriveTest, ACancelledTouchLetsGoOfTheKnobAsALiftDoes) {
    advanceTo(1.6);
    h.press(knob());
    h.moveTo(knob({25.f, 0.f}));
    h.tick(5);
    h.cancel();
    EXPECT_EQ(drive->view().knob->position(), drive->view().knobRest);
    EXPECT_FALSE(looping("fire truck go.mp3"));
    const float x = drive->view().world->positionX();
    h.tick(10);
    EXPECT_FLOAT_EQ(drive->view().world->positionX(), x) << "the street scrolls with no finger on the knob";
}

// Once the house is reached the knob is out of play: a touch on it, where it waits beside the
// screen, does not stop the truck's own drive-off.
TEST_F(TruckDriveTest, TheKnobIsOutOfPlayOnceTheHouseIsReached) {
    driveToHouse();
    h.tap(centre(drive->view().parts.pipeStands[0].get()));
    h.tap(centre(drive->view().parts.pipeStands[1].get()));
    h.runUntil([&] { return drive->view().knob->tag() == D::kKnobDriving; }, 30.0, "the drive-off");
    h.tap(centre(drive->view().knob));
    EXPECT_EQ(drive->view().knob->tag(), D::kKnobDriving) << "the drive-off stopped";
    h.runUntil([&] { return h.runningClassName() == "Base"; }, 30.0, "the pop");
}

TEST_F(TruckDriveTest, TheHosesPutTheFireOutInFiveStagesAndTheTruckLeaves) {
    // A hose before the house: nothing.
    advanceTo(1.6);
    h.tap(centre(drive->view().parts.pipeStands[0].get()));
    EXPECT_FALSE(drive->hoseOpened(0));

    driveToHouse();
    EXPECT_FLOAT_EQ(drive->view().truck->positionX(), 309.33f * POSX());
    EXPECT_GT(drive->view().joystick->positionX(), kiln::director().windowSize().width);
    ASSERT_TRUE(handShown(drive));

    const double opened = h.now();
    h.tap(centre(drive->view().parts.pipeStands[0].get()));
    EXPECT_TRUE(drive->hoseOpened(0));
    // The hint moves to the other hose.
    const kiln::Sprite* other = drive->view().parts.standPipesB[0].get();
    EXPECT_LT(drive->hintHand->position().distance(
                  drive->toNodeSpace(other->parent()->toWorldSpace(other->position()))),
              3.f);
    h.tap(centre(drive->view().parts.pipeStands[0].get())); // an open hose again: nothing
    h.tap(centre(drive->view().parts.pipeStands[1].get()));
    EXPECT_FALSE(handShown(drive));
    // The first hose's jet 3 s after its tap, its house water 1 s later: both hoses are open by
    // then, so the stages start there, every 2 s.
    h.runUntil([&] { return drive->runningActionCount() > 0; }, 5.0, "the fire stages");
    EXPECT_NEAR(h.now() - opened, 4.0, 0.05);
    EXPECT_EQ(drive->view().nextFireStage, 0);
    drive->pipeComplete(); // a second start changes nothing
    h.advance(6.05);
    EXPECT_EQ(drive->view().nextFireStage, 3);
    EXPECT_EQ(drive->view().house->pictureName(), "p2_Fire_BG_4_1.png");
    EXPECT_EQ(drive->view().smoke->totalParticles(), 300);

    // The drive-off passes the house without stopping and the scene pops when the street ends.
    h.runUntil([&] { return drive->view().knob->tag() == D::kKnobDriving; }, 20.0, "the drive-off");
    EXPECT_TRUE(looping("truck siren.mp3"));
    h.runUntil([&] { return h.runningClassName() == "Base"; }, 10.0, "the pop");
    EXPECT_TRUE(kiln::audio().activeEffects().empty());
}

TEST_F(TruckDriveTest, PausingStopsTheLoopingSoundsForGood) {
    EXPECT_TRUE(looping("Fire Ambiance.mp3"));
    EXPECT_TRUE(looping("fire truck idle.mp3"));
    EXPECT_TRUE(looping("truck siren.mp3"));
    h.tap(centre(drive->menuButton));
    h.advance(0.5);
    ExitPopup* open = nullptr;
    for (kiln::Node* child : drive->children())
        if (auto* p = dynamic_cast<ExitPopup*>(child)) open = p;
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(drive->isPaused());
    h.tap(open->toWorldSpace(open->noButton->position()));
    h.advance(0.6);
    EXPECT_FALSE(drive->isPaused());
    EXPECT_FALSE(looping("Fire Ambiance.mp3"));
    EXPECT_FALSE(looping("fire truck idle.mp3"));
    EXPECT_FALSE(looping("truck siren.mp3"));
}

TEST_F(TruckDriveTest, TheRecipePlaysItToThePopInBothLayouts) {
    for (const bool narrow : {false, true}) {
        SCOPED_TRACE(narrow ? "narrow" : "wide");
        if (narrow) {
            boot(play::kNarrowFrame);
            push(D::createScene());
            drive = layer<D>();
            ASSERT_NE(drive, nullptr);
        }
        kiln::Retained<D> keep(drive);
        playBackToBase();
        // The recipe's gestures reached the house and both hoses, the fire went out in all its
        // stages, and the scene left because the truck drove off, with every sound cut.
        EXPECT_TRUE(drive->hoseOpened(0));
        EXPECT_TRUE(drive->hoseOpened(1));
        EXPECT_EQ(drive->view().nextFireStage, D::kFireStages);
        EXPECT_EQ(drive->view().house->pictureName(), "p2_Fire_BG_4_1.png");
        EXPECT_EQ(drive->view().truck->tag(), D::kTruckLeaving);
        EXPECT_TRUE(kiln::audio().activeEffects().empty());
    }
}

} // namespace
