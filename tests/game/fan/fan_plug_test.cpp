// The wall switch's regulator dial: it turns only while the plate is held, only for a finger above
// the knob and more than 30 units out, follows smooth turns but not jumps of 50 degrees or more,
// and clicks at most every 0.43 s.
#include "fan_fixture.hpp"

#include "jobs/fan/Wrenly_Phase4_CellingZoomView.hpp"
#include "jobs/fan/Wrenly_Phase4_PlugView.hpp"

#include "kiln/input.hpp"
#include "kiln/sprite.hpp"

#include <cmath>

namespace {

using V = Wrenly_Phase4_PlugView;
// Where the switch and the regulator's knob stand on the wide layout.

class FanPlugTest : public FanTest {
  protected:
    void SetUp() override {
        boot();
        push(V::createScene());
        plug = layer<V>(Wrenly_Phase4_PlugView::kClassName);
        ASSERT_NE(plug, nullptr);
    }

    kiln::Vec2 at(kiln::Vec2 layerPoint) const { return plug->toWorldSpace(layerPoint); }
    kiln::Vec2 onDial(float degrees, float radius = 70.f) const { return ::onDial(plug, degrees, radius); }
    void switchOff() {
        advanceTo(3.1);
        h.tap(at(designPoint(kSwitch)));
        ASSERT_EQ(plug->view().step, V::SwitchedOff);
    }

    V* plug = nullptr;
};

TEST_F(FanPlugTest, TheSwitchTakesNoTapBeforeTheHandShows) {
    advanceTo(2.5);
    h.tap(at(designPoint(kSwitch)));
    EXPECT_EQ(plug->view().step, V::On);
    advanceTo(3.1);
    h.tap(at(designPoint(kSwitch)));
    EXPECT_EQ(plug->view().step, V::SwitchedOff);
    EXPECT_EQ(plug->view().switchNode->pictureName(), "Ph4_FanPlug_off.png");
}

TEST_F(FanPlugTest, DialRules) {
    switchOff();
    // Without a touch on the plate nothing turns: press off the plate, then sweep the dial.
    h.press(at({300, 600}));
    h.moveTo(onDial(150));
    h.moveTo(onDial(120));
    h.release();
    EXPECT_FLOAT_EQ(plug->view().knob->rotation(), 180.f);

    // Held: the first counted move only records the knob's 180 (the last rotation starts at 0).
    h.press(onDial(160));
    kiln::input().touchMoved(onDial(150));
    EXPECT_FLOAT_EQ(plug->view().knob->rotation(), 180.f);
    kiln::input().touchMoved(onDial(140));
    EXPECT_NEAR(plug->view().knob->rotation(), 140.f, 0.5f);
    // Below the knob's centre, or within 30 units of it, nothing turns and nothing clicks.
    const kiln::Vec2 knob = designPoint(kKnob);
    h.advance(0.5); // past the click limiter
    const std::size_t clicks = h.effectFiles().size();
    kiln::input().touchMoved(at({knob.x + 60, knob.y - 20}));
    EXPECT_NEAR(plug->view().knob->rotation(), 140.f, 0.5f);
    kiln::input().touchMoved(at({knob.x - 10, knob.y + 20}));
    EXPECT_EQ(h.effectFiles().size(), clicks);
    EXPECT_NEAR(plug->view().knob->rotation(), 140.f, 0.5f);

    // A jump of 50 degrees or more is ignored (straight to 85 in one event); a smooth turn is followed.
    kiln::input().touchMoved(onDial(140));
    EXPECT_NEAR(plug->view().knob->rotation(), 140.f, 0.5f);
    kiln::input().touchMoved(onDial(85));
    EXPECT_NEAR(plug->view().knob->rotation(), 140.f, 0.5f);
    kiln::input().touchMoved(onDial(100));
    EXPECT_NEAR(plug->view().knob->rotation(), 100.f, 0.5f);
    h.release();
}

TEST_F(FanPlugTest, TheClickSoundsAtMostEveryFortyThreeHundredths) {
    switchOff();
    h.clearRecords();
    h.press(onDial(170));
    // Forty small moves, one per frame, back and forth between 150 and 170 degrees (0.67 s).
    for (int i = 0; i < 40; ++i) {
        kiln::input().touchMoved(onDial(i % 2 ? 150.f : 170.f));
        h.tick();
    }
    h.release();
    std::vector<double> clicks;
    for (const kiln::Event& e : h.effects())
        if (e.text("file") == "fan regulator.mp3") clicks.push_back(e.t);
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_GE(clicks[1] - clicks[0], 0.43 - 1e-6);
}

TEST_F(FanPlugTest, AtTenDegreesTheCeilingIsPushedWithTheKnobAtZero) {
    switchOff();
    h.press(onDial(160));
    // Turned down in 5-degree moves: nothing changes until the knob reads 10 degrees or less.
    for (float d = 155; d > 15; d -= 5)
        kiln::input().touchMoved(onDial(d));
    for (float d : {15.f, 11.f}) {
        kiln::input().touchMoved(onDial(d));
        EXPECT_EQ(plug->view().step, V::SwitchedOff) << d;
        EXPECT_NEAR(plug->view().knob->rotation(), d, 0.01f);
    }
    kiln::input().touchMoved(onDial(10));
    EXPECT_EQ(plug->view().step, V::TurnedDown);
    EXPECT_FLOAT_EQ(plug->view().knob->rotation(), 0.f);
    h.release();
    h.runUntilScene(Wrenly_Phase4_CellingZoomView::kClassName, 3.0);
    EXPECT_EQ(h.sceneStack().back(), Wrenly_Phase4_CellingZoomView::kClassName);
}

} // namespace
