// The wall socket before and after the washer's repair: touches wait 3 s, the plug answers only
// after the switch (and the switch only after the plug when going back), the held plug stops
// following sideways past the socket's column, and each scene pops on its own timing.
#include "washer_fixture.hpp"

#include "jobs/washer/Wrenly_Phase3_View2.hpp"
#include "jobs/washer/Wrenly_Phase3_View4.hpp"
#include "play/recipes/PopupRecipes.hpp"

namespace {

using Unplug = Wrenly_Phase3_View2;
using Replug = Wrenly_Phase3_View4;

// The wall's points on the wide layout: the switch and the plug of the unplugging, the switch, the
// socket and the plug's home and rest of the plugging in.
constexpr kiln::Vec2 kOffSwitch{694, 475};
constexpr kiln::Vec2 kOffPlug{370, 429};
constexpr kiln::Vec2 kOnSwitch{688, 314};
constexpr kiln::Vec2 kSocket{380, 395};
constexpr kiln::Vec2 kPlugHome{526, 140};
constexpr kiln::Vec2 kPlugRest{476, 458};

class WasherSocketTest : public WasherTest {};

TEST_F(WasherSocketTest, UnplugGatesAndTiming) {
    boot();
    Unplug* s = push<Unplug>(Unplug::createScene(), Wrenly_Phase3_View2::kClassName);
    ASSERT_NE(s, nullptr);
    // Nothing is delivered for 3 s, the menu button included.
    advanceTo(2.8);
    h.tap(at(s, kOffSwitch));
    h.tap(centre(s->menuButton));
    EXPECT_EQ(s->view().wallSwitch->opacity(), Unplug::OpacityLive);
    EXPECT_EQ(s->menuButton->runningActionCount(), 0u);
    EXPECT_NEAR(effectAt("Turn off the switch.mp3"), 1.0, 0.05);

    advanceTo(3.05);
    // The plug before the switch: nothing.
    h.tap(at(s, kOffPlug));
    EXPECT_EQ(s->view().plug->opacity(), Unplug::OpacityLive);
    // The 100 x 100 box around the finger meets the switch's radius of 10 from 59 units beside it,
    // not from 61.
    h.tap(at(s, kOffSwitch + kiln::Vec2{61, 0}));
    EXPECT_EQ(s->view().wallSwitch->opacity(), Unplug::OpacityLive);
    h.tap(at(s, kOffSwitch + kiln::Vec2{59, 0}));
    EXPECT_EQ(s->view().wallSwitch->opacity(), Unplug::OpacityUsed);
    EXPECT_EQ(s->view().wallSwitch->pictureName(), "Ph3_V2_Switch_off.png");
    EXPECT_EQ(s->view().switchLight->pictureName(), "Common_Switch_Light_Off.png");
    EXPECT_FALSE(takesTouches(s));

    h.runUntil([&] { return takesTouches(s); }, 3.0, "the plug prompt");
    EXPECT_GE(effectAt("Remove the plug.mp3"), 0.0);
    h.tap(at(s, kOffPlug));
    const double pulled = h.now();
    EXPECT_EQ(s->view().plug->opacity(), Unplug::OpacityUsed);
    h.runUntil([&] { return h.runningClassName() == "Base"; }, 3.0, "the pop");
    EXPECT_NEAR(h.now() - pulled, 1.1, 0.05);
}

TEST_F(WasherSocketTest, ReplugDragRulesAndTiming) {
    boot();
    Replug* s = push<Replug>(Replug::createScene(), Wrenly_Phase3_View4::kClassName);
    ASSERT_NE(s, nullptr);
    h.runUntil([&] { return takesTouches(s); }, 4.0, "touches on");
    EXPECT_EQ(s->view().stage, Replug::PlugPrompted);
    // The switch before the plug: nothing.
    h.tap(at(s, kOnSwitch));
    EXPECT_EQ(s->view().wallSwitch->opacity(), Replug::OpacityLive);

    // Right of x = 450 the plug only follows up and down; released, it flies home and is live again.
    const kiln::Vec2 home = designPoint(kPlugHome);
    h.press(centre(s->view().plug));
    EXPECT_TRUE(s->view().plugHeld);
    EXPECT_FALSE(s->menuButton->isVisible());
    h.moveTo(at(s, {440, 200}));
    h.jumpTo(at(s, {449, 210}));
    EXPECT_FLOAT_EQ(s->view().plug->positionX(), 449.f);
    h.jumpTo(at(s, {451, 220}));
    EXPECT_FLOAT_EQ(s->view().plug->positionX(), 449.f);
    h.moveTo(at(s, {700, 250}));
    EXPECT_FLOAT_EQ(s->view().plug->positionX(), 449.f);
    EXPECT_NEAR(s->view().plug->positionY(), 250.f, 0.5f);
    EXPECT_FLOAT_EQ(s->view().plug->rotation(), 20.f);
    h.release();
    EXPECT_TRUE(s->menuButton->isVisible());
    h.advance(0.32);
    EXPECT_EQ(s->view().plug->position(), home);
    EXPECT_EQ(s->view().plug->opacity(), Replug::OpacityLive);

    // Beside the socket it does not snap; on it, it does, and the switch is next 2.2 s later.
    h.press(centre(s->view().plug));
    h.moveTo(at(s, {250, 300}));
    EXPECT_TRUE(s->view().plugHeld);
    h.moveTo(at(s, kSocket));
    EXPECT_FALSE(s->view().plugHeld);
    h.release();
    EXPECT_EQ(s->view().plug->opacity(), Replug::OpacityUsed);
    const double snapped = h.now();
    h.runUntil([&] { return s->view().stage == Replug::SwitchPrompted && takesTouches(s); }, 3.0,
               "the switch free");
    EXPECT_NEAR(h.now() - snapped, 2.2, 0.05);
    EXPECT_EQ(s->view().plug->position(), designPoint(kPlugRest));
    EXPECT_FLOAT_EQ(s->view().plug->rotation(), 0.f);

    // The 100 x 100 box meets the switch's radius of 8 from 57 units below it, not from 59.
    h.tap(at(s, kOnSwitch - kiln::Vec2{0, 59}));
    EXPECT_EQ(s->view().stage, Replug::SwitchPrompted);
    h.tap(at(s, kOnSwitch - kiln::Vec2{0, 57}));
    EXPECT_EQ(s->view().stage, Replug::SwitchedOn);
    EXPECT_EQ(s->view().wallSwitch->pictureName(), "Ph3_V2_Switch_ON.png");
    const double switched = h.now();
    h.runUntil([&] { return h.runningClassName() == "Base"; }, 4.0, "the pop");
    EXPECT_NEAR(h.now() - switched, 2.5, 0.05);
}

// The plug belongs to the finger that took it: held at (440, 180), it never hangs there for another
// finger. A touch the system cancels lets it go as a lift does, home to (526, 140) in 0.3 s and live
// again; the menu button, hidden while the plug is held, answers no second finger (so no pause popup
// takes the holding finger's lift), and the plug follows its own finger on.
TEST_F(WasherSocketTest, ReplugPlugStaysWithItsFinger) {
    const kiln::Vec2 home = designPoint(kPlugHome);
    for (bool cancelled : {true, false}) {
        SCOPED_TRACE(cancelled ? "a cancelled touch" : "a second finger on the hidden menu button");
        boot();
        Replug* s = push<Replug>(Replug::createScene(), Wrenly_Phase3_View4::kClassName);
        ASSERT_NE(s, nullptr);
        h.runUntil([&] { return s->view().plugFree && takesTouches(s); }, 4.0, "the plug free");
        h.press(centre(s->view().plug));
        h.tick();
        h.moveTo(at(s, {440, 180}));
        ASSERT_TRUE(s->view().plugHeld);
        if (cancelled) {
            h.cancel();
            EXPECT_FALSE(s->view().plugHeld);
            EXPECT_TRUE(s->menuButton->isVisible());
            h.advance(0.35);
            EXPECT_EQ(s->view().plug->position(), home);
            EXPECT_TRUE(s->view().plugFree);
            // A finger pressed 200 units away and moved leaves the plug where it is.
            h.press(at(s, {100, 600}));
            h.tick();
            h.moveTo(at(s, {120, 620}));
            EXPECT_FALSE(s->view().plugHeld);
            EXPECT_EQ(s->view().plug->position(), home);
            h.release();
        } else {
            h.press(at(s, {69, 705}), 2);
            h.advance(0.6);
            EXPECT_EQ(openPausePopupOf(h), nullptr);
            EXPECT_EQ(s->menuButton->runningActionCount(), 0u);
            EXPECT_TRUE(s->view().plugHeld);
            h.moveTo(at(s, {300, 250}));
            EXPECT_NEAR(s->view().plug->positionY(), designPoint(0, 250).y, 0.5f);
            h.release();
            h.release(2);
            h.advance(0.35);
            EXPECT_EQ(s->view().plug->position(), home);
            EXPECT_TRUE(s->view().plugFree);
        }
    }
}

// The recipes play both twins to their pops on the narrow layout, where the layer is squeezed.
TEST_F(WasherSocketTest, RecipesPlayBothOnNarrowLayout) {
    boot(play::kNarrowFrame);
    ASSERT_TRUE(isIphone5);
    ASSERT_NE(push<Unplug>(Unplug::createScene(), Wrenly_Phase3_View2::kClassName), nullptr);
    playBackToBase();
    ASSERT_NE(push<Replug>(Replug::createScene(), Wrenly_Phase3_View4::kClassName), nullptr);
    playBackToBase();
    EXPECT_EQ(effectCount("wire plug in.mp3"), 1);
}

} // namespace
