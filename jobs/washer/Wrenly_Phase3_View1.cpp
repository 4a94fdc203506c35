#include "jobs/washer/Wrenly_Phase3_View1.hpp"

#include "kiln/actions.hpp"
#include "kiln/audio.hpp"

kiln::Scene* Wrenly_Phase3_View1::createScene() {
    return makeScene<Wrenly_Phase3_View1>("Wrenly_Phase3_View1");
}

void Wrenly_Phase3_View1::handOver() {
    stopAllActions();
    kiln::audio().stopAllEffects();
    showRepairTarget();
}

void Wrenly_Phase3_View1::repairTapped(int tap) {
    if (tap != 1) return;
    runAction(kiln::Sequence::create(
        kiln::Delay::create(0.5f), kiln::Callback::create([this] { pushPlaceholder(Via::NoTransition); }),
        kiln::Delay::create(0.1f), kiln::Callback::create([this] { pauseDialogue(); }),
        kiln::Delay::create(1.f), kiln::Callback::create([this] { resumeDialogue(); })));
}
