// The air-conditioner repair chain pushed over a plain base: the wall switch, the wash, the
// compressor service and the front-cover cleaning, played by their recipes, in both layouts; and the
// wall switch's gate and hints.
#include "aircon_fixture.hpp"

#include "jobs/aircon/Wrenly_Phase6_ACCleaning.hpp"
#include "jobs/aircon/Wrenly_Phase6_CompressorInner.hpp"
#include "jobs/aircon/Wrenly_Phase6_CompressorOuter.hpp"
#include "jobs/aircon/Wrenly_Phase6_SwitchView.hpp"

#include "menus/ExitPopup.hpp"

#include <algorithm>

namespace {

using S = Wrenly_Phase6_SwitchView;

// Looks at direct children only, so a popup nested deeper in the layer would not be found.
bool hasPausePopup(const kiln::Node* layer) {
    for (kiln::Node* child : layer->children())
        if (dynamic_cast<ExitPopup*>(child)) return true;
    return false;
}

// The parameter is the frame size handed to boot(), so the whole chain is played once per layout.
class AirconChainTest : public AirconTest, public ::testing::WithParamInterface<kiln::Size> {};

TEST_P(AirconChainTest, TheWholeChainRunsAndComesBackThroughTheSwitch) {
    boot(GetParam());
    push(S::createScene());
    // Watch the stack while the compressor service runs: the wash has left it.
    std::vector<std::string> stackAtCompressor;
    // The stack is copied before the compressor is played, so it shows what lay below on arrival.
    // The recipe must still play the job itself, or the chain would not move on.
    recipes.add(Wrenly_Phase6_CompressorInner::kClassName, [&](play::Harness& hh) {
        stackAtCompressor = hh.sceneStack();
        playAirconCompressor(hh);
    });
    playBackToBase();
    // The switch is entered twice because it stays on the stack under the jobs and runs again once
    // they are done.
    EXPECT_EQ(scenesEntered(), (std::vector<std::string>{Wrenly_Phase6_SwitchView::kClassName,
                                                         Wrenly_Phase6_CompressorOuter::kClassName,
                                                         Wrenly_Phase6_CompressorInner::kClassName,
                                                         Wrenly_Phase6_ACCleaning::kClassName,
                                                         Wrenly_Phase6_SwitchView::kClassName, "Base"}));
    EXPECT_EQ(stackAtCompressor, (std::vector<std::string>{"Base", Wrenly_Phase6_SwitchView::kClassName,
                                                           Wrenly_Phase6_CompressorInner::kClassName}));
    for (const char* line :
         {"Switch it off.mp3", "Wash out the dust.mp3", "Remove the cover.mp3",
          "Use the vacuum cleaner to dust it.mp3", "Put the back cover back.mp3", "Open the front cover.mp3",
          "Dust it well with the blower.mp3", "Close the front cover.mp3", "Switch it on.mp3"})
        EXPECT_EQ(effectCount(line), 1) << line;
    // One click for switching off and one for switching on again.
    EXPECT_EQ(effectCount("switch on off.mp3"), 2);
    // The job's own pictures and sounds are all in the content.
    for (const std::string& file : h.missingFiles())
        EXPECT_TRUE(file.find(".png") == std::string::npos && file.find(".mp3") == std::string::npos) << file;
}

INSTANTIATE_TEST_SUITE_P(Layouts, AirconChainTest, ::testing::Values(play::kWideFrame, play::kNarrowFrame));

class AirconSwitchTest : public AirconTest {
  protected:
    S* start() {
        boot();
        push(S::createScene());
        S* s = layer<S>(Wrenly_Phase6_SwitchView::kClassName);
        EXPECT_NE(s, nullptr);
        return s;
    }
    // Uses the middle of the bounding box, since position() follows the anchor and need not be the
    // centre.
    kiln::Vec2 switchCentre(S* s) const { return s->view().wallSwitch->boundingBox().center(); }
};

TEST_F(AirconSwitchTest, TheFirstHintSlidesRightFromTheSwitch) {
    S* s = start();
    advanceTo(1.0);
    h.tick();
    const kiln::Vec2 from = s->view().wallSwitch->position();
    // Offsets are measured from the switch, not from the hand's first place: with the switch at x
    // = 300 the hand must be within 297 to 303 now, and within 397 to 403 after the slide.
    EXPECT_NEAR(s->hintHand->position().x, from.x, 3.f);
    h.advance(0.98);
    EXPECT_NEAR(s->hintHand->position().x, from.x + 100.f, 3.f);
    EXPECT_NEAR(s->hintHand->position().y, from.y, 0.01f);
    EXPECT_FLOAT_EQ(s->hintHand->anchor().x, 0.1f);
    // effectAt() is negative for a sound that has not played, so this bound also fails if the
    // prompt never came.
    EXPECT_GE(effectAt("Switch it off.mp3"), 1.0);
}

TEST_F(AirconSwitchTest, TapsBesideTheSwitchAndDuringTheFadeDoNothing) {
    S* s = start();
    advanceTo(1.5);
    tapAt(s, switchCentre(s) + kiln::Vec2{200.f, 0.f});
    EXPECT_EQ(s->view().stage, S::Stage::SwitchOff);
    // Same moment, but on the switch: that this one is taken shows the tap before it failed for
    // its place and not for a closed gate.
    tapAt(s, switchCentre(s));
    ASSERT_EQ(s->view().stage, S::Stage::SwitchOn);
    EXPECT_EQ(s->menuButton->opacity(), 254);
    h.advance(0.5);
    // Had this tap been taken, the stage would have gone on from SwitchOn to Done.
    tapAt(s, switchCentre(s));
    EXPECT_EQ(s->view().stage, S::Stage::SwitchOn) << "the second tap came through the closed gate";
    EXPECT_EQ(h.runningClassName(), Wrenly_Phase6_SwitchView::kClassName);
}

TEST_F(AirconSwitchTest, AfterSwitchingOnNoTouchIsTakenUntilThePop) {
    S* s = start();
    advanceTo(1.5);
    // The chain below is not the point here: come back at once from whatever the switch pushes.
    tapAt(s, switchCentre(s));
    h.runUntil([&] { return h.runningClassName() == Wrenly_Phase6_CompressorOuter::kClassName; }, 5.0,
               "the wash");
    // Leaves the wash without playing it, which uncovers the switch scene kept below; the tick
    // runs before the running scene is read.
    kiln::director().pop();
    h.tick();
    ASSERT_EQ(h.runningClassName(), Wrenly_Phase6_SwitchView::kClassName);
    const double back = h.now();
    h.runUntil([&] { return effectAt("Switch it on.mp3") >= 0; }, 2.0, "the prompt to switch on");
    // effectAt() counts from t0 while back is a reading of h.now(), so t0 is added first: with t0
    // = 2, a prompt at 6.2 and back = 8, the delay is 0.2 s.
    EXPECT_NEAR(effectAt("Switch it on.mp3") + t0 - back, 0.2, 0.05);
    // The hint of the second stage slides left.
    h.advance(0.9);
    EXPECT_LT(s->hintHand->position().x, s->view().wallSwitch->position().x - 50.f);
    // A tap before the gate opens would be ignored and leave the stage at SwitchOn.
    h.runUntil([&] { return s->gateOpen(); }, 3.0, "the gate");
    const double tapped = h.now();
    tapAt(s, switchCentre(s));
    ASSERT_EQ(s->view().stage, S::Stage::Done);
    // The pause button no longer answers either.
    tapAt(s, s->menuButton->position());
    // Long enough for a popup to show, yet well before the pop at 2 s, so the layer is still there
    // to be looked at.
    h.advance(0.5);
    EXPECT_FALSE(hasPausePopup(s));
    EXPECT_EQ(s->view().stage, S::Stage::Done);
    h.runUntil([&] { return h.runningClassName() == "Base"; }, 3.0, "the pop");
    // Counted from the tap, so the half second already advanced is part of the 2 s.
    EXPECT_NEAR(h.now() - tapped, 2.0, 0.05);
}

} // namespace
