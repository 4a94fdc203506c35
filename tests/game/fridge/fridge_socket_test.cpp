// The fridge's wall socket before and after the repair: touches wait for the first voice line, the
// plug answers only after the switch, the held plug stops following sideways past the socket's
// column and snaps in as soon as its picture meets the socket, and each scene pops on its own
// timing behind its black overlay.
#include "game/job_fixture.hpp"

#include "jobs/fridge/Wrenly_Phase1_View2.hpp"
#include "jobs/fridge/Wrenly_Phase1_View5.hpp"
#include "menus/ExitPopup.hpp"
#include "play/recipes/FridgeRecipes.hpp"
#include "play/recipes/PopupRecipes.hpp"
#include "toolkit/HintAnimation.hpp"

#include "kiln/input.hpp"
#include "kiln/sprite.hpp"

namespace {

using Unplug = Wrenly_Phase1_View2;
using Replug = Wrenly_Phase1_View5;

class FridgeSocketTest : public JobTest {
  protected:
    FridgeSocketTest() : JobTest({.level = 4, .installRecipes = installFridgeRecipes, .backBudget = 60.0}) {}
    // Seconds after `t0` when `done` first holds, ticking at most `budget` seconds.
    double when(const std::function<bool()>& done, double budget) {
        h.runUntil(done, budget, "the awaited state");
        return h.now() - t0;
    }
};

TEST_F(FridgeSocketTest, UnplugGatesAndTiming) {
    boot();
    Unplug* s = push<Unplug>(Unplug::createScene(), Wrenly_Phase1_View2::kClassName);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->view().wallSwitch->opacity(), Unplug::OpacityLocked);
    EXPECT_EQ(s->blackOverlay->opacity(), 255);
    EXPECT_FALSE(s->keyListener->isEnabled());

    // The switch is prompted at 1 s, with the voice line; the overlay is gone and the back key on.
    EXPECT_NEAR(when([&] { return s->view().wallSwitch->opacity() == Unplug::OpacityLive; }, 2.0), 1.0, 0.05);
    EXPECT_TRUE(hinting(s));
    EXPECT_NEAR(effectAt("Tap on the switch.mp3"), 1.0, 0.05);
    h.advance(0.05);
    EXPECT_EQ(s->blackOverlay->opacity(), 0);
    EXPECT_TRUE(s->keyListener->isEnabled());

    // Until 4 s nothing is taken, the menu button included.
    advanceTo(3.8);
    h.tap(at(s, {687, 482}));
    h.tap(centre(s->menuButton));
    EXPECT_EQ(s->view().wallSwitch->opacity(), Unplug::OpacityLive);
    EXPECT_EQ(s->menuButton->runningActionCount(), 0u);
    EXPECT_NEAR(when([&] { return takesTouches(s); }, 1.0), 4.0, 0.05);

    // The plug before the switch: nothing. The switch's circle (radius 10 around (687, 482)) meets
    // the 100 x 100 square around a touch up to 60 beside it: 61 misses, 59 switches.
    h.tap(at(s, {370, 424}));
    EXPECT_EQ(s->view().plug->opacity(), Unplug::OpacityLive);
    h.tap(at(s, {687 + 61, 482}));
    EXPECT_EQ(s->view().wallSwitch->opacity(), Unplug::OpacityLive);
    h.tap(at(s, {687, 482 - 61}));
    EXPECT_EQ(s->view().wallSwitch->opacity(), Unplug::OpacityLive);
    h.tap(at(s, {687 + 59, 482}));
    const double switched = h.now() - t0;
    EXPECT_EQ(s->view().wallSwitch->opacity(), Unplug::OpacityUsed);
    EXPECT_EQ(s->view().wallSwitch->pictureName(), "Ph3_V2_Switch_off.png");
    EXPECT_EQ(s->view().switchLight->pictureName(), "Common_Switch_Light_Off.png");
    EXPECT_FALSE(takesTouches(s));
    EXPECT_FALSE(hinting(s));

    // 1 s later the plug is prompted, input 0.5 s after that.
    EXPECT_NEAR(when([&] { return effectAt("Remove the plug.mp3") >= 0; }, 2.0) - switched, 1.0, 0.05);
    EXPECT_TRUE(hinting(s));
    EXPECT_NEAR(when([&] { return takesTouches(s); }, 1.0) - switched, 1.5, 0.05);

    // The plug's circle: radius 8 around (370, 424), so 59 beside misses and 57 pulls it.
    h.tap(at(s, {370 - 59, 424}));
    EXPECT_EQ(s->view().plug->opacity(), Unplug::OpacityLive);
    h.tap(at(s, {370 - 57, 424}));
    const double pulled = h.now() - t0;
    EXPECT_EQ(s->view().plug->opacity(), Unplug::OpacityUsed);
    EXPECT_FALSE(s->touchListener->isEnabled());
    EXPECT_FALSE(s->keyListener->isEnabled());
    h.advance(1.0);
    EXPECT_NEAR(s->view().plug->rotation(), 30.f, 0.01f);
    EXPECT_EQ(s->blackOverlay->opacity(), 0);
    h.advance(0.4);
    EXPECT_GT(s->blackOverlay->opacity(), 0);
    EXPECT_NEAR(when([&] { return h.runningClassName() == "Base"; }, 3.0) - pulled, 1.6, 0.05);
}

// A second press while the menu button still answers the first one is ignored; the first opens the
// pause popup over the scene, which holds the scene's pending steps.
TEST_F(FridgeSocketTest, UnplugMenuButtonTakesOnePressAtATime) {
    boot();
    Unplug* s = push<Unplug>(Unplug::createScene(), Wrenly_Phase1_View2::kClassName);
    ASSERT_NE(s, nullptr);
    h.runUntil([&] { return takesTouches(s); }, 5.0, "touches on");
    s->touchPoint = s->menuButton->position();
    EXPECT_TRUE(s->pressMenuButton(true));
    EXPECT_FALSE(s->pressMenuButton(true));
    EXPECT_FALSE(kiln::input().isEnabled());
    h.advance(0.5);
    EXPECT_TRUE(kiln::input().isEnabled());
    EXPECT_FLOAT_EQ(s->menuButton->scaleX(), 1.f);
    EXPECT_EQ(h.runningClassName(), Wrenly_Phase1_View2::kClassName);
    int popups = 0;
    for (kiln::Node* child : s->children())
        popups += dynamic_cast<ExitPopup*>(child) != nullptr;
    EXPECT_EQ(popups, 1);
    EXPECT_TRUE(play::Harness::isPaused(s));
}

TEST_F(FridgeSocketTest, ReplugDragRulesAndTiming) {
    boot();
    Replug* s = push<Replug>(Replug::createScene(), Wrenly_Phase1_View5::kClassName);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->view().stage, Replug::Starting);
    EXPECT_FLOAT_EQ(s->view().plug->rotation(), 20.f);

    // The drag hint at 1.1 s, stage 1 at 2 s, input at 3 s.
    const kiln::Sprite* hand = s->hintOverlay->hand();
    EXPECT_NEAR(when([&] { return hand->isVisible() && hand->opacity() == 255; }, 2.0), 1.1, 0.05);
    EXPECT_NEAR(when([&] { return s->view().stage == Replug::PlugPrompted; }, 2.0), 2.0, 0.05);
    h.tap(centre(s->view().plug));
    EXPECT_FALSE(s->view().plugHeld);
    EXPECT_NEAR(when([&] { return takesTouches(s); }, 2.0), 3.0, 0.05);
    EXPECT_NEAR(effectAt("Now plug it again.mp3"), 1.0, 0.05);

    // The switch before the plug: nothing.
    h.tap(at(s, {688, 314}));
    EXPECT_EQ(s->view().wallSwitch->opacity(), Replug::OpacityLive);

    // Left of x = 450 the plug follows the finger; from 450 on it only follows up and down; released,
    // it goes home and is live again.
    h.press(centre(s->view().plug));
    EXPECT_TRUE(s->view().plugHeld);
    EXPECT_EQ(s->view().plug->opacity(), Replug::OpacityUsed);
    EXPECT_FALSE(hinting(s));
    h.moveTo(at(s, {449, 150}));
    EXPECT_FLOAT_EQ(s->view().plug->positionX(), 449.f);
    h.jumpTo(at(s, {451, 150}));
    EXPECT_FLOAT_EQ(s->view().plug->positionX(), 449.f);
    h.jumpTo(at(s, {450, 155}));
    EXPECT_FLOAT_EQ(s->view().plug->positionX(), 449.f);
    h.moveTo(at(s, {800, 160}));
    EXPECT_FLOAT_EQ(s->view().plug->positionX(), 449.f);
    EXPECT_NEAR(s->view().plug->positionY(), designPoint(0, 160).y, 0.5f);
    EXPECT_FLOAT_EQ(s->view().plug->rotation(), 20.f);
    h.release();
    EXPECT_FALSE(s->view().plugHeld);
    h.advance(0.32);
    EXPECT_EQ(s->view().plug->position(), designPoint({526, 140}));
    EXPECT_EQ(s->view().plug->opacity(), Replug::OpacityLive);
    EXPECT_FALSE(hinting(s)); // the drag hint does not come back

    // The snap comes as soon as the plug's picture meets the socket, the finger still down.
    h.press(centre(s->view().plug));
    const kiln::Vec2 from = centre(s->view().plug), to = at(s, {380, 395});
    for (int i = 1; i <= 40 && s->view().plugHeld; ++i) {
        const float k = static_cast<float>(i) / 40.f;
        h.moveTo({from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k});
    }
    ASSERT_FALSE(s->view().plugHeld);
    const double snapped = h.now() - t0;
    EXPECT_TRUE(s->view().plug->boundingBox().intersectsCircle(designPoint({380, 395}), 3.f));
    EXPECT_FALSE(s->touchListener->isEnabled());
    h.moveTo(at(s, {200, 200}));
    h.release();
    EXPECT_EQ(s->view().plug->opacity(), Replug::OpacityUsed);

    EXPECT_NEAR(when([&] { return s->view().stage == Replug::SwitchPrompted; }, 2.0) - snapped, 1.2, 0.05);
    EXPECT_TRUE(takesTouches(s));
    EXPECT_TRUE(hinting(s));
    EXPECT_EQ(s->view().plug->position(), designPoint({476, 458}));
    EXPECT_FLOAT_EQ(s->view().plug->rotation(), 0.f);
    EXPECT_GE(effectAt("Switch it on.mp3"), 0.0);

    // The switch's circle: radius 8 around (688, 314) against the touch's 100 x 100 square.
    h.tap(at(s, {688 + 59, 314}));
    EXPECT_EQ(s->view().stage, Replug::SwitchPrompted);
    h.tap(at(s, {688 + 57, 314}));
    const double switched = h.now() - t0;
    EXPECT_EQ(s->view().stage, Replug::SwitchedOn);
    EXPECT_EQ(s->view().wallSwitch->opacity(), Replug::OpacityUsed);
    EXPECT_EQ(s->view().wallSwitch->pictureName(), "Ph3_V2_Switch_ON.png");
    EXPECT_EQ(s->view().switchLight->pictureName(), "Common_Switch_Light_On.png");
    EXPECT_FALSE(takesTouches(s));
    EXPECT_FALSE(hinting(s));
    EXPECT_NEAR(when([&] { return h.runningClassName() == "Base"; }, 4.0) - switched, 2.5, 0.05);
}

// On the narrow layout the plug starts I5_Width / 2 left of its home and comes back to the home.
TEST_F(FridgeSocketTest, ReplugNarrowLayoutReleaseRestsAtHome) {
    boot(play::kNarrowFrame);
    ASSERT_TRUE(isIphone5);
    Replug* s = push<Replug>(Replug::createScene(), Wrenly_Phase1_View5::kClassName);
    ASSERT_NE(s, nullptr);
    const kiln::Vec2 start = s->view().plug->position();
    EXPECT_FLOAT_EQ(start.x, designPoint({526, 140}).x - static_cast<float>(I5_Width / 2));
    h.runUntil([&] { return takesTouches(s); }, 4.0, "touches on");
    h.press(centre(s->view().plug));
    h.release();
    h.advance(0.32);
    EXPECT_FLOAT_EQ(s->view().plug->positionX() - start.x, static_cast<float>(I5_Width / 2));
    EXPECT_FLOAT_EQ(s->view().plug->rotation(), 20.f);
    EXPECT_EQ(s->view().plug->opacity(), Replug::OpacityLive);
}

// The recipes play both scenes to their pops, on both layouts.
TEST_F(FridgeSocketTest, RecipesPlayBothScenes) {
    for (kiln::Size frame : {play::kWideFrame, play::kNarrowFrame}) {
        SCOPED_TRACE(frame.width);
        boot(frame);
        ASSERT_NE(push<Unplug>(Unplug::createScene(), Wrenly_Phase1_View2::kClassName), nullptr);
        playBackToBase();
        ASSERT_NE(push<Replug>(Replug::createScene(), Wrenly_Phase1_View5::kClassName), nullptr);
        playBackToBase();
        EXPECT_EQ(effectCount("Switch it on.mp3"), 1);
    }
}

// A second finger on the menu button while the first holds the plug: the pause popup takes the first
// finger's lift. Once the popup is answered "No", the next touch finds the plug back at home and
// live, rather than left hanging where the finger was and jumping to the next finger that moves; and
// the recipe carries on from there. A holding touch the system cancels ends the same way.
class FridgeReplugPauseTest : public FridgeSocketTest {
  protected:
    // The plug held at (440, 180) when the popup closes; returns where it hangs.
    kiln::Vec2 holdThroughThePausePopup(Replug* s) {
        h.runUntil([&] { return s->view().plugFree && takesTouches(s); }, 4.0, "the plug free");
        h.press(centre(s->view().plug));
        h.tick();
        h.moveTo(at(s, {440, 180}));
        EXPECT_TRUE(s->view().plugHeld);
        h.press(centre(s->menuButton), 2);
        h.tick();
        EXPECT_TRUE(s->view().plugHeld); // a second finger alone lets nothing go
        h.release(2);
        h.release();
        h.advance(0.6);
        answerPausePopupNo(h);
        return s->view().plug->position();
    }
};

TEST_F(FridgeReplugPauseTest, TheNextTouchFindsThePlugHome) {
    // The lift lost to the pause popup, or the holding touch cancelled by the system.
    for (bool byPopup : {true, false}) {
        SCOPED_TRACE(byPopup ? "the pause popup" : "a cancelled touch");
        boot();
        Replug* s = push<Replug>(Replug::createScene(), Wrenly_Phase1_View5::kClassName);
        ASSERT_NE(s, nullptr);
        kiln::Vec2 hung;
        if (byPopup) {
            hung = holdThroughThePausePopup(s);
        } else {
            h.runUntil([&] { return s->view().plugFree && takesTouches(s); }, 4.0, "the plug free");
            h.press(centre(s->view().plug));
            h.tick();
            h.moveTo(at(s, {440, 180}));
            hung = s->view().plug->position();
            h.cancel();
            h.tick();
        }
        h.press(at(s, {100, 600}));
        h.tick();
        h.moveTo(at(s, {120, 620}));
        EXPECT_FALSE(s->view().plugHeld);
        EXPECT_NE(s->view().plug->position(), at(s, {120, 620}));
        h.release();
        h.advance(0.4);
        EXPECT_NE(s->view().plug->position(), hung);
        EXPECT_EQ(s->view().plug->position(), designPoint({526, 140}));
        EXPECT_TRUE(s->view().plugFree);
    }
}

TEST_F(FridgeReplugPauseTest, TheRecipeCarriesOn) {
    boot();
    Replug* s = push<Replug>(Replug::createScene(), Wrenly_Phase1_View5::kClassName);
    ASSERT_NE(s, nullptr);
    holdThroughThePausePopup(s);
    playBackToBase();
    EXPECT_EQ(effectCount("Switch it on.mp3"), 1);
}

} // namespace
