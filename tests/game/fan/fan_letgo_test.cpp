// A touch the system cancels (a call comes in, a system gesture takes the finger) lets go of what
// the finger held, as lifting it does: the part goes home and the hand shows again, instead of the
// part staying on the next finger that lands anywhere on the glass. One drag per fan close-up.
#include "fan_fixture.hpp"

#include "jobs/fan/FanScrewdriver.hpp"
#include "jobs/fan/Wrenly_Phase4_CellingZoomView.hpp"
#include "jobs/fan/Wrenly_Phase4_FanInnerView.hpp"
#include "jobs/fan/Wrenly_Phase4_FloorZoomView.hpp"
#include "jobs/fan/Wrenly_Phase4_PlugView.hpp"
#include "play/recipes/PopupRecipes.hpp"

#include "kiln/input.hpp"
#include "kiln/sprite.hpp"

#include <cmath>

namespace {

// The ceiling's screwdriver home (in its popup) and the motor's screwdriver rest, on the wide layout.
constexpr kiln::Vec2 kCeilingDriverHome{497, 65};
constexpr kiln::Vec2 kMotorDriverRest{850, 189};

class FanLetGoTest : public FanTest {
  protected:
    // Press on the node's centre, move a little with the finger down, and have the touch cancelled.
    void grabAndCancel(const kiln::Node* layer, const kiln::Node* part) {
        const kiln::Vec2 at = layer->toWorldSpace(part->boundingBox().center());
        h.press(at);
        h.tick();
        h.moveTo(at + kiln::Vec2{30.f, 30.f});
        h.tick();
        h.cancel();
        h.advance(0.6); // longer than any part's 0.4 s slide home
    }
};

TEST_F(FanLetGoTest, TheFloorsCupGoesBackOnTheFloor) {
    using F = Wrenly_Phase4_FloorZoomView;
    boot();
    auto* floor = push<F>(F::createScene(), F::kClassName);
    ASSERT_NE(floor, nullptr);
    h.runUntil([&] { return floor->view().hand->isVisible(); }, 3.0, "the hand at the upper cup");
    grabAndCancel(floor, floor->view().upperCup);
    EXPECT_FALSE(floor->view().cupHeld);
    EXPECT_TRUE(floor->view().upperCup->isVisible());
    EXPECT_TRUE(floor->view().hand->isVisible());
    EXPECT_EQ(floor->stage(), F::UpperOff);
}

TEST_F(FanLetGoTest, TheCeilingsScrewdriverGoesHome) {
    using C = Wrenly_Phase4_CellingZoomView;
    boot();
    auto* ceiling = push<C>(C::createScene(), C::kClassName);
    ASSERT_NE(ceiling, nullptr);
    auto tapWhenHandShows = [&](const kiln::Node* n) {
        h.runUntil([&] { return ceiling->view().hand->isVisible(); }, 3.0, "the hand");
        h.tap(ceiling->toWorldSpace(n->boundingBox().center()));
    };
    tapWhenHandShows(ceiling->view().canopy);
    tapWhenHandShows(ceiling->view().wireBox);
    ASSERT_TRUE(ceiling->popupOpen());
    grabAndCancel(ceiling, ceiling->view().driver);
    EXPECT_FALSE(fan::held(ceiling->view().driver));
    EXPECT_EQ(ceiling->view().driver->position(), designPoint(kCeilingDriverHome));
    EXPECT_EQ(ceiling->view().hand->position(), designPoint(kCeilingDriverHome));
}

TEST_F(FanLetGoTest, TheMotorsScrewdriverGoesBackToItsRest) {
    using M = Wrenly_Phase4_FanInnerView;
    boot();
    auto* motor = push<M>(M::createScene(), M::kClassName);
    ASSERT_NE(motor, nullptr);
    h.runUntil([&] { return motor->view().hand->isVisible() && JobScene::idle(motor->view().screwdriver); },
               3.0, "the screwdriver in");
    grabAndCancel(motor, motor->view().screwdriver);
    EXPECT_FALSE(fan::held(motor->view().screwdriver));
    EXPECT_EQ(motor->view().screwdriver->position(), designPoint(kMotorDriverRest));
}

TEST_F(FanLetGoTest, TheRegulatorIsLetGo) {
    using V = Wrenly_Phase4_PlugView;
    boot();
    auto* plug = push<V>(V::createScene(), V::kClassName);
    ASSERT_NE(plug, nullptr);
    advanceTo(3.1);
    h.tap(plug->toWorldSpace(designPoint(kSwitch)));
    ASSERT_EQ(plug->view().step, V::SwitchedOff);
    grabAndCancel(plug, plug->view().plate);
    const float left = plug->view().knob->rotation(); // the grab's own move may have turned it
    // A finger that lands off the plate turns nothing.
    auto onDial = [&](float degrees) { return ::onDial(plug, degrees); };
    h.press(plug->toWorldSpace({300, 600}));
    for (float d = 175.f; d >= 100.f; d -= 5.f) {
        h.moveTo(onDial(d));
        h.tick();
    }
    h.release();
    EXPECT_FLOAT_EQ(plug->view().knob->rotation(), left);
}

// The finger on the cup lifts while the pause popup that a second finger opened is up: the floor
// never hears that lift. After "No" the next finger, wherever it lands, lets the cup go as the lift
// would have (the cup does not follow that finger's moves), and the hand shows again.
TEST_F(FanLetGoTest, ACupWhoseLiftThePausePopupTookGoesBackAtTheNextTouch) {
    using F = Wrenly_Phase4_FloorZoomView;
    boot();
    auto* floor = push<F>(F::createScene(), F::kClassName);
    ASSERT_NE(floor, nullptr);
    h.runUntil([&] { return floor->view().handShown; }, 3.0, "the hand at the upper cup");
    h.press(floor->toWorldSpace(floor->view().upperCup->boundingBox().center()));
    h.tick();
    ASSERT_TRUE(floor->view().cupHeld);
    h.press(play::Harness::screenBox(floor->pauseButton).center(), 2);
    h.tick();
    h.advance(0.6); // the button's press animation, then the popup
    h.release(1);
    h.release(2);
    answerPausePopupNo(h);
    ASSERT_TRUE(floor->view().cupHeld); // nothing heard the lift
    // A new finger lands and moves: the cup does not come along.
    h.press(floor->toWorldSpace({600, 100}));
    h.tick();
    h.moveTo(floor->toWorldSpace({650, 150}));
    h.tick();
    EXPECT_FALSE(floor->view().cupHeld);
    h.release();
    h.advance(0.6);
    EXPECT_TRUE(floor->view().upperCup->isVisible());
    EXPECT_TRUE(floor->view().handShown);
    EXPECT_EQ(floor->view().stage, F::UpperOff);
}

// The regulator turned down to 0 in one drag: the ceiling comes while the finger is still on the
// plate, and its lift goes with the wall switch into the fade. Back from the ceiling a finger that
// lands off the plate turns nothing; every turn starts on the plate.
TEST_F(FanLetGoTest, BackFromTheCeilingTheRegulatorWaitsForATouchOnThePlate) {
    using V = Wrenly_Phase4_PlugView;
    boot();
    auto* plug = push<V>(V::createScene(), V::kClassName);
    ASSERT_NE(plug, nullptr);
    advanceTo(3.1);
    h.tap(plug->toWorldSpace(designPoint(kSwitch)));
    ASSERT_EQ(plug->view().step, V::SwitchedOff);
    auto onDial = [&](float degrees) { return ::onDial(plug, degrees); };
    h.press(onDial(160));
    for (float d = 155.f; d >= 5.f; d -= 5.f) {
        h.moveTo(onDial(d));
        h.tick();
    }
    ASSERT_EQ(plug->view().step, V::TurnedDown);
    h.runUntil([&] { return h.runningClassName() != V::kClassName; }, 2.0, "the ceiling's fade");
    h.release();
    h.runUntilScene(Wrenly_Phase4_CellingZoomView::kClassName, 3.0);
    JobScene::popStep();
    h.runUntil([&] { return h.runningClassName() == V::kClassName && kiln::input().isEnabled(); }, 3.0,
               "the wall switch back");
    h.press(plug->toWorldSpace({300, 600}));
    for (float d = 5.f; d <= 175.f; d += 5.f) {
        h.moveTo(onDial(d));
        h.tick();
    }
    h.release();
    EXPECT_FLOAT_EQ(plug->view().knob->rotation(), 0.f);
    EXPECT_EQ(plug->view().step, V::TurnedDown);
}

// The puller tapped away fades out where it goes, but keeps its box until the blower is in: a
// second tap there is not a second pull (no second praise, no second slide, no second blower).
TEST_F(FanTest, ThePullerIsTappedAwayOnce) {
    using M = Wrenly_Phase4_FanInnerView;
    boot();
    auto* motor = push<M>(M::createScene(), M::kClassName);
    ASSERT_NE(motor, nullptr);
    playFanInnerViewTo(h, M::PullerOff); // the puller has pulled the bearing
    ASSERT_EQ(motor->stage(), M::PullerOff);
    h.tap(motor->toWorldSpace(motor->view().puller->boundingBox().center()));
    const std::size_t praised = h.effectFiles().size();
    h.runUntil([&] { return JobScene::idle(motor->view().puller); }, 2.0, "the puller away");
    const kiln::Vec2 away = motor->view().puller->position();
    ASSERT_EQ(motor->stage(), M::PullerOff); // the blower is still on its way
    h.tap(motor->toWorldSpace(motor->view().puller->boundingBox().center()));
    h.advance(1.5);
    EXPECT_EQ(motor->view().puller->position(), away);
    EXPECT_EQ(motor->stage(), M::Blow);
    EXPECT_EQ(h.effectFiles().size(), praised);
}

} // namespace
