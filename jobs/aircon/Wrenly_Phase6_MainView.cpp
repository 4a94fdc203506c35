#include "jobs/aircon/Wrenly_Phase6_MainView.hpp"

#include "kiln/actions.hpp"

kiln::Scene* Wrenly_Phase6_MainView::createScene() {
    return makeScene<Wrenly_Phase6_MainView>("Wrenly_Phase6_MainView");
}

void Wrenly_Phase6_MainView::handOver() {
    handedOver_ = true;
    scheduleOnce(&JobScene::Start_Vocal, 0.2f);
}

void Wrenly_Phase6_MainView::Start_Vocal(float dt) {
    (void)dt;
    // Only the call from the hand-over counts: the template's own comes while the lines still play.
    if (!handedOver_ || repairTaps() != 0) return;
    prompt(kPrompt);
    showRepairTarget();
}

void Wrenly_Phase6_MainView::repairTapped(int tap) {
    if (tap == 1) {
        pushPlaceholder(Via::PlainFade);
        // 1 s of the wait passes during the fade: the remote comes up 0.2 s after the return.
        runAction(kiln::Sequence::create(kiln::Delay::create(1.2f), kiln::Callback::create([this] {
                                             pauseDialogue();
                                             showRepairTarget(); // the remote's power button
                                         })));
    } else if (tap == 2) {
        runAction(kiln::Sequence::create(kiln::Delay::create(5.4f),
                                         kiln::Callback::create([this] { resumeDialogue(); })));
    }
}
