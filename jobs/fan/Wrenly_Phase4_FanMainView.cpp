#include "jobs/fan/Wrenly_Phase4_FanMainView.hpp"

#include "kiln/actions.hpp"

kiln::Scene* Wrenly_Phase4_FanMainView::createScene() {
    return makeScene<Wrenly_Phase4_FanMainView>("Wrenly_Phase4_FanMainView");
}

void Wrenly_Phase4_FanMainView::handOver() {
    prompt(kPrompt);
    showRepairTarget();
}

void Wrenly_Phase4_FanMainView::repairTapped(int tap) {
    if (tap != 1) return;
    // The push 0.5 s after the tap; the follow-up's 1.5 s run out only after the step scene is back.
    runAction(kiln::Sequence::create(kiln::Delay::create(0.5f),
                                     kiln::Callback::create([this] { pushPlaceholder(Via::RoundFade); }),
                                     kiln::Delay::create(1.5f), kiln::Callback::create([] {})));
}
