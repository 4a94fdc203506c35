// The gas valve and the wall switch: each mode's pictures and hints, the 2 s arming of every
// target, one tap per target, and every touch refused from the last tap until the pop.
#include "stove_fixture.hpp"

#include "jobs/stove/Wrenly_Phase5_SwichView.hpp"
#include "jobs/stove/Wrenly_Phase5_ValvView.hpp"

#include "kiln/sprite.hpp"

#include <string>

namespace {

using V = Wrenly_Phase5_ValvView;
using W = Wrenly_Phase5_SwichView;

class StoveValveTest : public StoveTest, public ::testing::WithParamInterface<int> {};

TEST_P(StoveValveTest, OneTapAfterTwoSecondsTurnsTheKnobAndTheScenePops) {
    const int mode = GetParam();
    boot();
    push(V::createScene(mode));
    V* v = layer<V>(Wrenly_Phase5_ValvView::kClassName);
    ASSERT_NE(v, nullptr);
    const std::string entry = "p5_GaseValve_Valve_" + std::to_string(mode) + ".png";
    const std::string exit = "p5_GaseValve_Valve_" + std::to_string(1 - mode) + ".png";
    EXPECT_EQ(v->view().knob->pictureName(), entry);
    // The hand sweeps along the turn: hint 1 for mode 0, hint 2 for mode 1.
    h.tick(3);
    // The sweep between (173.23, 581.68) and (409.84, 245.23): up to down to switch on, back to off.
    const kiln::Vec2 up = designPoint(173.23f, 581.68f), down = designPoint(409.84f, 245.23f);
    const kiln::Vec2 a = mode == 0 ? up : down, b = mode == 0 ? down : up, hand = v->hintHand->position();
    EXPECT_NEAR(a.distance(hand) + hand.distance(b), a.distance(b), 0.5f);
    EXPECT_LT(a.distance(hand), hand.distance(b));

    const kiln::Vec2 knob = v->toWorldSpace(v->view().knob->position());
    advanceTo(1.8);
    h.tap(knob);
    EXPECT_EQ(v->view().knob->pictureName(), entry) << "armed only 2 s after entry";
    advanceTo(2.1);
    h.tap(knob);
    EXPECT_EQ(v->view().knob->pictureName(), exit);
    EXPECT_EQ(v->menuButton->opacity(), 254);
    EXPECT_EQ(v->hintHand->position(), JobScene::kParked);
    // Refused from now on, the pause button included.
    h.tap(v->toWorldSpace(v->menuButton->position()));
    h.tap(knob);
    EXPECT_EQ(v->view().knob->pictureName(), exit);
    EXPECT_EQ(h.runningClassName(), Wrenly_Phase5_ValvView::kClassName);
    h.runUntilScene("Base", 2.1);
    EXPECT_GE(effectAt("handle on off.mp3"), 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, StoveValveTest, ::testing::Values(0, 1));

class StoveSwitchTest : public StoveTest {
  protected:
    W* start(int mode) {
        boot();
        push(W::createScene(mode));
        return layer<W>(Wrenly_Phase5_SwichView::kClassName);
    }
    kiln::Vec2 switchAt(W* w) const { return w->toWorldSpace(w->view().wallSwitch->position()); }
    // Where the hint to pull the plug out starts, on the plug.
    static kiln::Vec2 plugOutHint() { return designPoint(343.28f, 398.98f); }
    kiln::Vec2 plugAt(W* w) const { return w->toWorldSpace(plugOutHint()); }
};

TEST_F(StoveSwitchTest, ModeOneSwitchesOffThenUnplugs) {
    W* w = start(1);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->view().wallSwitch->pictureName(), "p5_SwitchUnPlug_BG_Switch_1.png");
    ASSERT_TRUE(w->view().plug->boundingBox().containsPoint(plugOutHint()));
    advanceTo(1.9);
    h.tap(switchAt(w));
    EXPECT_EQ(w->view().wallSwitch->pictureName(), "p5_SwitchUnPlug_BG_Switch_1.png") << "not armed yet";
    EXPECT_NE(w->view().wallSwitch->tag(), W::kArmed);
    advanceTo(2.1);
    // Only the switch is armed: the plug does nothing.
    h.tap(plugAt(w));
    EXPECT_FLOAT_EQ(w->view().plug->rotation(), W::kPluggedIn);
    h.tap(switchAt(w));
    EXPECT_EQ(w->view().wallSwitch->pictureName(), "p5_SwitchUnPlug_BG_Switch_0.png");
    EXPECT_EQ(w->view().wallSwitch->tag(), W::kSpent);
    EXPECT_GE(effectAt("Light Off.mp3"), 0);
    const double off = h.now() - t0;
    h.runUntil([&] { return w->view().plug->tag() == W::kArmed; }, 2.5, "the plug armed");
    EXPECT_NEAR(h.now() - t0 - off, 2.0, 0.05);
    h.tick();
    EXPECT_GE(effectAt("Remove the plug.mp3"), 0);
    // The hand moves from the plug out to (481.05, 203.3).
    h.tick(3);
    const kiln::Vec2 from = plugOutHint(), to = designPoint(481.05f, 203.3f), hand = w->hintHand->position();
    EXPECT_NEAR(from.distance(hand) + hand.distance(to), from.distance(to), 0.5f);
    EXPECT_LT(from.distance(hand), hand.distance(to));
    // A second tap on the spent switch does nothing.
    h.tap(switchAt(w));
    EXPECT_EQ(w->view().wallSwitch->pictureName(), "p5_SwitchUnPlug_BG_Switch_0.png");
    h.tap(plugAt(w));
    EXPECT_EQ(w->menuButton->opacity(), 254);
    h.advance(1.1);
    EXPECT_FLOAT_EQ(w->view().plug->rotation(), W::kPulledOut);
    h.tap(switchAt(w)); // refused
    h.runUntilScene("Base", 1.5);
}

TEST_F(StoveSwitchTest, ModeZeroPlugsInThenSwitchesOn) {
    W* w = start(0);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->view().wallSwitch->pictureName(), "p5_SwitchUnPlug_BG_Switch_0.png");
    EXPECT_FLOAT_EQ(w->view().plug->rotation(), W::kPulledOut);
    advanceTo(0.6);
    EXPECT_NEAR(effectAt("Plug in it.mp3"), 0.5, 0.05);
    advanceTo(2.1);
    const kiln::Vec2 plug = w->toWorldSpace(w->view().plug->boundingBox().center());
    h.tap(plug);
    EXPECT_EQ(w->view().plug->tag(), W::kSpent);
    h.advance(1.1);
    EXPECT_FLOAT_EQ(w->view().plug->rotation(), W::kPluggedIn);
    h.tap(plug); // spent: nothing
    h.runUntil([&] { return w->view().wallSwitch->tag() == W::kArmed; }, 1.5, "the switch armed");
    h.tap(switchAt(w));
    EXPECT_EQ(w->view().wallSwitch->pictureName(), "p5_SwitchUnPlug_BG_Switch_1.png");
    EXPECT_EQ(w->menuButton->opacity(), 254);
    h.runUntilScene("Base", 2.1);
}

} // namespace
