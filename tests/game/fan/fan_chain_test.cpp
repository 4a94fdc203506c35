// The chain of close-ups under the hub, played through by its recipes in both layouts: every
// scene is entered in order, the voice prompts of each leg come in the job's order, and a pick is
// not cut by the prompt that follows it.
#include "fan_fixture.hpp"

#include "jobs/fan/Wrenly_Phase4_CellingZoomView.hpp"
#include "jobs/fan/Wrenly_Phase4_FanInnerView.hpp"
#include "jobs/fan/Wrenly_Phase4_FloorZoomView.hpp"
#include "jobs/fan/Wrenly_Phase4_PlugView.hpp"

#include <algorithm>
#include <iterator>

namespace {

class FanChainTest : public FanTest, public ::testing::WithParamInterface<play::Layout> {};

TEST_P(FanChainTest, TheWholeChainComesBackToTheWallSwitchAndPops) {
    boot(play::frameOf(GetParam()));
    push(Wrenly_Phase4_PlugView::createScene());
    playBackToBase();
    EXPECT_EQ(h.runningClassName(), "Base");

    std::vector<std::string> entered;
    for (const std::string& name : h.sceneNames())
        if (name != "TransitionRoundFade" && (entered.empty() || entered.back() != name))
            entered.push_back(name);
    const std::vector<std::string> expected{
        Wrenly_Phase4_PlugView::kClassName,      Wrenly_Phase4_CellingZoomView::kClassName,
        Wrenly_Phase4_FloorZoomView::kClassName, Wrenly_Phase4_FanInnerView::kClassName,
        Wrenly_Phase4_FloorZoomView::kClassName, Wrenly_Phase4_CellingZoomView::kClassName,
        Wrenly_Phase4_PlugView::kClassName,      "Base"};
    EXPECT_EQ(entered, expected);

    // The prompts come in the job's order.
    const std::vector<std::string> order{"Switch it off.mp3",
                                         "Tap on the fan.mp3",
                                         "Remove the screws.mp3",
                                         "Tap on the capacitor  to remove it.mp3",
                                         "Remove the dust with the help of the blower.mp3",
                                         "Join the wings.mp3",
                                         "Put the pipe back.mp3",
                                         "Join the capacitor.mp3",
                                         "Check the regulator.mp3"};
    for (std::size_t i = 1; i < order.size(); ++i)
        EXPECT_LT(effectAt(order[i - 1]), effectAt(order[i])) << order[i - 1] << " before " << order[i];
    // "Tap on the wires.mp3" once at the ceiling and once per visit of the floor, though the floor is
    // entered twice; the motor's "Remove the screws.mp3" once in its visit.
    EXPECT_EQ(effectCount("Tap on the wires.mp3"), 2);
    EXPECT_EQ(effectCount("Remove the screws.mp3"), 3);
    EXPECT_EQ(effectCount("Join the wings.mp3"), 1);

    // Carried back, the capacitor's pick is heard under "Join the capacitor.mp3": the effects are
    // stopped once, before the pick, not again between the pick and the prompt.
    const std::vector<kiln::Event>& events = h.record().events();
    const auto join = std::find_if(events.begin(), events.end(), [](const kiln::Event& e) {
        return e.kind == "effect" && e.text("file") == "Join the capacitor.mp3";
    });
    ASSERT_NE(join, events.end());
    const auto pick = std::find_if(std::make_reverse_iterator(join), events.rend(),
                                   [](const kiln::Event& e) { return e.kind == "effect"; });
    ASSERT_NE(pick, events.rend());
    EXPECT_EQ(pick->text("file"), "common pick.mp3");
    EXPECT_EQ(pick->frame, join->frame);
    EXPECT_TRUE(
        std::none_of(pick.base(), join, [](const kiln::Event& e) { return e.kind == "effect-stop"; }));
}

INSTANTIATE_TEST_SUITE_P(Layouts, FanChainTest, ::testing::Values(play::Layout::Wide, play::Layout::Narrow),
                         [](const auto& info) {
                             return info.param == play::Layout::Wide ? "Wide" : "Narrow";
                         });

} // namespace
