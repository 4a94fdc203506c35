#include "jobs/fridge/Wrenly_Phase1_View1.hpp"

#include "kiln/actions.hpp"

kiln::Scene* Wrenly_Phase1_View1::createScene() {
    return makeScene<Wrenly_Phase1_View1>("Wrenly_Phase1_View1");
}

void Wrenly_Phase1_View1::repairTapped(int tap) {
    if (tap == 1) {
        runAction(kiln::Sequence::create(
            kiln::Delay::create(0.5f), kiln::Callback::create([this] { pushPlaceholder(Via::NoTransition); }),
            kiln::Delay::create(0.1f), kiln::Callback::create([this] {
                pauseDialogue();
                showRepairTarget(); // the fridge door
            })));
    } else if (tap == 2) {
        resumeDialogue();
    }
}
