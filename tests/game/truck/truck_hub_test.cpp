// The fire-truck hub's step machine: the shutters, the switch, the crane moves that run only while
// an arrow is held, the taps that are not their step's, and the dialogue kept waiting through the
// repair.
#include "menus/LevelScreen.hpp"
#include "truck_fixture.hpp"

#include "jobs/truck/Wrenly_Phase2_BuildingFire.hpp"
#include "jobs/truck/Wrenly_Phase2_FanRepair.hpp"
#include "jobs/truck/Wrenly_Phase2_PipeRepair.hpp"
#include "jobs/truck/Wrenly_Phase2_TruckRepair.hpp"
#include "menus/ExitPopup.hpp"
#include "story/Wrenly_ClassStoryView.hpp"

#include "kiln/input.hpp"
#include "kiln/progress.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Hub = Wrenly_Phase2_TruckRepair;

class TruckHubTest : public TruckTest {
  protected:
    void SetUp() override {
        boot();
        push(Hub::createScene());
        hub = layer<Hub>();
        ASSERT_NE(hub, nullptr);
        ASSERT_NE(hub->view().dialogue, nullptr);
    }

    // Up to the first crane step: the arrival lines, the three shutters, the switch on.
    void toCrane() {
        h.runUntil([&] { return !hub->isUpdateScheduled(); }, 40.0, "the hand-over");
        for (int handle : TruckParts::kHandles)
            h.tap(centre(hub->view().parts.bodyParts[handle].get()));
        h.runUntil([&] { return hub->view().powerSwitch->tag() == Hub::kTarget; }, 2.0, "the panel up");
        h.tap(centre(hub->view().powerSwitch));
        ASSERT_TRUE(Hub::isLive(hub->view().down));
    }
    kiln::Vec2 arrow(const kiln::Sprite* a) const { return centre(a); }

    Hub* hub = nullptr;
};

TEST_F(TruckHubTest, TheDialogueWaitsAndTheShuttersRollUpOneTapEach) {
    h.runUntil([&] { return hub->view().dialogue->dialogueState == 3; }, 40.0, "the arrival lines");
    h.tick();
    EXPECT_TRUE(hub->view().dialogueNode->isPaused());
    EXPECT_FLOAT_EQ(hub->view().truck->positionX(), 594.86f * POSX());
    // The fan is no target yet.
    h.tap(centre(hub->view().parts.fan()));
    EXPECT_EQ(h.runningClassName(), Wrenly_Phase2_TruckRepair::kClassName);
    const kiln::Sprite* handle = hub->view().parts.bodyParts[4].get();
    h.tap(centre(handle));
    EXPECT_EQ(handle->tag(), Hub::kSpent);
    h.advance(0.45);
    EXPECT_EQ(hub->view().parts.bodyParts[6]->opacity(), 0); // rolled up
    h.tap(centre(handle));                                   // a second tap: nothing
    EXPECT_EQ(effectCount("shutter tap.mp3"), 1);
    h.tap(centre(hub->view().parts.bodyParts[1].get()));
    EXPECT_NE(hub->view().powerSwitch->tag(), Hub::kTarget); // one shutter is still down
    h.tap(centre(hub->view().parts.bodyParts[7].get()));
    h.advance(1.05);
    EXPECT_FLOAT_EQ(hub->view().panel->positionY(), 0.f);
    EXPECT_EQ(hub->view().powerSwitch->tag(), Hub::kTarget);
}

TEST_F(TruckHubTest, TheCraneMovesOnlyWhileAnArrowIsHeld) {
    toCrane();
    const kiln::Sprite* hookA = hub->view().hook;
    const float top = hookA->positionY();
    // A tap on the grey up arrow starts nothing.
    h.tap(arrow(hub->view().up));
    h.advance(0.5);
    EXPECT_FLOAT_EQ(hookA->positionY(), top);
    EXPECT_FALSE(looping("crane up down.mp3"));

    // Hold the down arrow 2 s, let go: the hooks stand, the sound stops, the hand is back.
    h.press(arrow(hub->view().down));
    EXPECT_TRUE(looping("crane up down.mp3"));
    h.advance(2.0);
    h.release();
    const float halfway = hookA->positionY();
    EXPECT_LT(halfway, top);
    EXPECT_GT(halfway, 601.01f * POSY());
    EXPECT_FALSE(looping("crane up down.mp3"));
    h.tick();
    EXPECT_TRUE(handShown(hub));
    h.advance(1.0);
    EXPECT_FLOAT_EQ(hookA->positionY(), halfway);
    // The pause popup's "No" leaves the held-back move paused.
    h.tap(centre(hub->menuButton));
    h.advance(0.5);
    ExitPopup* popup = nullptr;
    for (kiln::Node* child : hub->children())
        if (auto* p = dynamic_cast<ExitPopup*>(child)) popup = p;
    ASSERT_NE(popup, nullptr);
    h.tap(popup->toWorldSpace(popup->noButton->position()));
    h.advance(1.0);
    EXPECT_EQ(h.nodesWithPicture("Exit_Popup.png").size(), 0u);
    EXPECT_FLOAT_EQ(hookA->positionY(), halfway);

    // Sliding off the arrow pauses the move as a release does.
    h.press(arrow(hub->view().down));
    h.advance(1.0);
    h.moveTo(arrow(hub->view().down) + kiln::Vec2{0.f, 150.f});
    const float slid = hookA->positionY();
    h.advance(0.5);
    EXPECT_FLOAT_EQ(hookA->positionY(), slid);
    h.release();

    // Held to the end: the next step runs, and the later release changes nothing.
    h.press(arrow(hub->view().down));
    h.runUntil([&] { return Hub::isLive(hub->view().up); }, 3.0, "the hooks down");
    EXPECT_FLOAT_EQ(hookA->positionY(), 601.01f * POSY());
    EXPECT_EQ(effectCount("hook lock.mp3"), 1);
    EXPECT_FALSE(Hub::isLive(hub->view().down));
    const float bodyY = hub->view().parts.body()->positionY();
    h.release();
    h.advance(0.5);
    EXPECT_FLOAT_EQ(hub->view().parts.body()->positionY(), bodyY);
    EXPECT_TRUE(Hub::isLive(hub->view().up));
    // The body goes up with the hooks.
    h.press(arrow(hub->view().up));
    h.runUntil([&] { return hub->view().parts.fan()->tag() == Hub::kTarget; }, 6.0, "the body up");
    h.release();
    EXPECT_FLOAT_EQ(hub->view().parts.body()->positionY(), bodyY + 800.f);
}

// A second finger on the arrow that is held changes nothing: one crane sound, which stops when the
// first finger lets go, and the hold goes on while the second finger comes and goes.
TEST_F(TruckHubTest, ASecondFingerOnAHeldArrowIsIgnored) {
    toCrane();
    const kiln::Sprite* hookA = hub->view().hook;
    const kiln::Vec2 down = arrow(hub->view().down);
    h.clearRecords();
    h.press(down);
    h.advance(0.5);
    kiln::input().touchBegan(down + kiln::Vec2{6.f, 0.f}, 1);
    h.advance(0.5);
    kiln::input().touchEnded(down + kiln::Vec2{6.f, 0.f}, 1);
    const float y = hookA->positionY();
    h.advance(0.5);
    EXPECT_LT(hookA->positionY(), y) << "the hold ended with the second finger";
    EXPECT_EQ(effectCount("crane up down.mp3"), 1);
    h.release();
    h.tick();
    EXPECT_FALSE(looping("crane up down.mp3"));
}

// A cancelled touch (the system took the finger) ends a hold as a lift does: the crane stops with its
// sound, and the next press goes on with the same move.
TEST_F(TruckHubTest, ACancelledHoldStopsTheCraneAsALiftDoes) {
    toCrane();
    const kiln::Sprite* hookA = hub->view().hook;
    h.press(arrow(hub->view().down));
    h.advance(1.0);
    h.cancel();
    h.tick();
    EXPECT_FALSE(looping("crane up down.mp3"));
    const float y = hookA->positionY();
    h.advance(1.0);
    EXPECT_FLOAT_EQ(hookA->positionY(), y) << "the crane moves with no finger on the arrow";
    EXPECT_EQ(hub->stage(), Hub::Stage::HoldDown);
    h.press(arrow(hub->view().down));
    h.runUntil([&] { return hub->stage() == Hub::Stage::HoldUp; }, 4.5, "the hooks down");
    h.release();
}

// The pipe spot is hit in the 80 x 80 box round its place (271.73, 112.81) on the machinery, and only
// on its own turn: a tap there while the fan is the target, or after the pipe close-up is back,
// pushes nothing.
TEST_F(TruckHubTest, ThePipeSpotAnswersInItsBoxAndOnlyOnItsTurn) {
    const kiln::Sprite* machinery = hub->view().parts.machineryParts[TruckParts::kBase].get();
    auto onSpot = [&](float dx, float dy) {
        return kiln::Vec2{271.73f * POSX() + dx, 112.81f * POSY() + dy}; // the machinery's space
    };
    auto tapSpot = [&](kiln::Vec2 inMachinery) { h.tap(machinery->toWorldSpace(inMachinery)); };
    auto pipePushes = [&] {
        const std::vector<std::string> entered = scenesEntered(h);
        return std::count(entered.begin(), entered.end(), std::string(Wrenly_Phase2_PipeRepair::kClassName));
    };
    // Inside the box, off the fan's picture (the fan is tested first and would take the tap).
    auto insideOffTheFan = [&] {
        std::vector<kiln::Vec2> out;
        for (const kiln::Vec2 d : {kiln::Vec2{0.f, 39.f}, kiln::Vec2{-39.f, 39.f}, kiln::Vec2{39.f, 39.f},
                                   kiln::Vec2{-39.f, 0.f}, kiln::Vec2{39.f, 0.f}, kiln::Vec2{0.f, 0.f}})
            if (!hub->view().parts.fan()->boundingBox().containsPoint(onSpot(d.x, d.y)))
                out.push_back(onSpot(d.x, d.y));
        return out;
    };

    toCrane();
    h.press(arrow(hub->view().down));
    h.runUntil([&] { return Hub::isLive(hub->view().up); }, 6.0, "the hooks down");
    h.release();
    h.press(arrow(hub->view().up));
    h.runUntil([&] { return hub->stage() == Hub::Stage::Fan; }, 6.0, "the body up");
    h.release();
    h.tick();
    // The fan is the target: the spot's box pushes nothing.
    const std::vector<kiln::Vec2> inside = insideOffTheFan();
    ASSERT_FALSE(inside.empty());
    for (const kiln::Vec2 p : inside)
        tapSpot(p);
    h.advance(1.2);
    EXPECT_EQ(pipePushes(), 0) << "the pipe close-up came before the fan's";
    EXPECT_EQ(hub->stage(), Hub::Stage::Fan);

    h.tap(centre(hub->view().parts.fan()));
    h.runUntil([&] { return h.runningClassName() == Wrenly_Phase2_FanRepair::kClassName; }, 2.0,
               "the fan close-up");
    (*recipes.find(Wrenly_Phase2_FanRepair::kClassName))(h);
    h.runUntil([&] { return hub->stage() == Hub::Stage::Pipe; }, 3.0, "the pipe spot's turn");
    // Just outside each side of the box: nothing.
    for (const kiln::Vec2 d :
         {kiln::Vec2{-41.f, 0.f}, kiln::Vec2{41.f, 0.f}, kiln::Vec2{0.f, -41.f}, kiln::Vec2{0.f, 41.f}}) {
        SCOPED_TRACE(::testing::Message() << "off by (" << d.x << ", " << d.y << ")");
        tapSpot(onSpot(d.x, d.y));
        h.advance(1.2);
        EXPECT_EQ(pipePushes(), 0);
        EXPECT_EQ(hub->stage(), Hub::Stage::Pipe);
    }
    // Just inside a corner: the pipe close-up.
    tapSpot(onSpot(-39.f, 39.f));
    h.runUntil([&] { return h.runningClassName() == Wrenly_Phase2_PipeRepair::kClassName; }, 2.0,
               "the pipe close-up");
    (*recipes.find(Wrenly_Phase2_PipeRepair::kClassName))(h);
    h.runUntil([&] { return h.runningClassName() == Wrenly_Phase2_TruckRepair::kClassName; }, 2.0,
               "back in the bay");
    // Back from the pipe: the spot is spent, before and after the follow-up.
    for (const double wait : {0.1, 1.5}) {
        h.advance(wait);
        for (const kiln::Vec2 p : {onSpot(0.f, 0.f), onSpot(-39.f, 39.f), onSpot(39.f, 39.f)})
            tapSpot(p);
        h.advance(1.2);
        EXPECT_EQ(pipePushes(), 1) << "the pipe close-up came again " << wait << " s after the return";
    }
}

TEST_F(TruckHubTest, AfterEachCloseUpTheDialogueWaitsAgainAndTheDriveEndsTheRepair) {
    const play::Recipe* bay = recipes.find(Wrenly_Phase2_TruckRepair::kClassName);
    ASSERT_NE(bay, nullptr);
    (*bay)(h); // up to the fan close-up
    // The pipe spot is no target before the fan has come back.
    EXPECT_NE(hub->view().parts.pipeSpot()->tag(), Hub::kTarget);
    h.runUntil([&] { return h.runningClassName() == Wrenly_Phase2_FanRepair::kClassName; }, 2.0,
               "the fan close-up");
    EXPECT_NE(hub->view().parts.fan()->pictureName(), TruckParts::kRepairedFan)
        << "repaired before the close-up";
    (*recipes.find(Wrenly_Phase2_FanRepair::kClassName))(h);
    h.runUntil([&] { return h.runningClassName() == Wrenly_Phase2_TruckRepair::kClassName; }, 2.0,
               "back in the bay");
    // The engine's resume let the dialogue run; 0.2 s after the return the fan is repaired, 1 s
    // later the dialogue waits again.
    EXPECT_FALSE(hub->view().dialogueNode->isPaused());
    EXPECT_NE(hub->view().parts.fan()->pictureName(), TruckParts::kRepairedFan)
        << "repaired during the close-up";
    EXPECT_NE(hub->view().parts.pipeSpot()->tag(), Hub::kTarget);
    h.advance(0.25);
    EXPECT_EQ(hub->view().parts.fan()->pictureName(), TruckParts::kRepairedFan);
    EXPECT_EQ(hub->view().parts.pipeSpot()->tag(), Hub::kTarget);
    h.advance(1.0);
    EXPECT_TRUE(hub->view().dialogueNode->isPaused());
    EXPECT_EQ(hub->view().dialogue->dialogueState, 3);

    (*bay)(h); // up to the pipe close-up
    h.runUntil([&] { return h.runningClassName() == Wrenly_Phase2_PipeRepair::kClassName; }, 2.0,
               "the pipe close-up");
    (*recipes.find(Wrenly_Phase2_PipeRepair::kClassName))(h);
    h.runUntil([&] { return h.runningClassName() == Wrenly_Phase2_TruckRepair::kClassName; }, 2.0,
               "back in the bay");
    h.advance(1.25);
    EXPECT_TRUE(hub->view().dialogueNode->isPaused());
    // 2 s after step 9 the water comes, and the body-down step starts while the bars still fill.
    h.runUntil([&] { return Hub::isLive(hub->view().down); }, 2.5, "the body-down step");
    EXPECT_LT(hub->view().waterBars[4]->percentage(), 100.f);
    h.advance(1.5);
    EXPECT_FLOAT_EQ(hub->view().waterBars[4]->percentage(), 100.f);

    (*bay)(h); // body down, hooks up, switch off, shutters down, drive-off, the drive pushed
    h.runUntil([&] { return h.runningClassName() == Wrenly_Phase2_BuildingFire::kClassName; }, 2.0,
               "the drive");
    EXPECT_GT(hub->view().truck->positionX(), kiln::director().windowSize().width);
    (*recipes.find(Wrenly_Phase2_BuildingFire::kClassName))(h);
    h.runUntil([&] { return h.runningClassName() == Wrenly_Phase2_TruckRepair::kClassName; }, 2.0,
               "back in the bay");
    h.advance(0.2);
    // The street and the people are back in the middle; the truck stays away; the closing lines run.
    const kiln::Size window = kiln::director().windowSize();
    EXPECT_EQ(hub->view().bay->position(), kiln::Vec2(window.width * 0.5f, window.height * 0.5f));
    EXPECT_EQ(hub->view().dialogue->position(), kiln::Vec2(0.f, 0.f));
    EXPECT_GT(hub->view().truck->positionX(), window.width);
    EXPECT_FALSE(hub->view().dialogueNode->isPaused());
    h.runUntil([&] { return hub->view().dialogue->dialogueState != 3; }, 5.0, "the closing lines");
}

// A Skip while the truck still drives in brings the arrival lines to their end before the truck
// arrives: the arrival must not let the dialogue go on to the closing lines over the broken truck.
// The whole repair runs, and the level ends after the fire-fighting drive.
TEST_F(TruckHubTest, AnEarlySkipLeavesTheClosingLinesToTheEndOfTheRepair) {
    for (const kiln::Size frame : {play::kWideFrame, play::kNarrowFrame})
        for (const double skipAt : {6.5, 7.5}) {
            SCOPED_TRACE(::testing::Message()
                         << "Skip at " << skipAt << " s, frame " << frame.width << "x" << frame.height);
            boot(frame);
            push(Hub::createScene());
            hub = layer<Hub>();
            ASSERT_NE(hub, nullptr);
            advanceTo(skipAt);
            h.tap(centre(hub->view().dialogue->skipButton));
            advanceTo(9.0 + 1.0); // the 9 s drive-in and a second
            EXPECT_EQ(hub->view().dialogue->dialogueState, 3);
            EXPECT_TRUE(hub->view().dialogueNode->isPaused());

            const double end = h.now() + 600.0;
            while (h.runningClassName() != LevelScreen::kClassName && h.now() < end) {
                if (const play::Recipe* recipe = recipes.find(h.runningClassName()))
                    (*recipe)(h);
                else
                    h.tick();
            }
            const std::vector<std::string> expected{
                Wrenly_Phase2_TruckRepair::kClassName, Wrenly_Phase2_FanRepair::kClassName,
                Wrenly_Phase2_TruckRepair::kClassName, Wrenly_Phase2_PipeRepair::kClassName,
                Wrenly_Phase2_TruckRepair::kClassName, Wrenly_Phase2_BuildingFire::kClassName,
                Wrenly_Phase2_TruckRepair::kClassName, LevelScreen::kClassName};
            EXPECT_EQ(scenesEntered(h), expected);
        }
}

} // namespace
