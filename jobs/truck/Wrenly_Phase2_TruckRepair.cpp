#include "jobs/truck/Wrenly_Phase2_TruckRepair.hpp"

#include "shell/Globals.hpp"
#include "story/Wrenly_ClassStoryView.hpp"

#include "kiln/actions.hpp"
#include "kiln/director.hpp"

kiln::Scene* Wrenly_Phase2_TruckRepair::createScene() {
    return makeScene<Wrenly_Phase2_TruckRepair>("Wrenly_Phase2_TruckRepair");
}

void Wrenly_Phase2_TruckRepair::createPlayArea() {
    HubScaffold::createPlayArea();
    if (!dialogueLayer) return;
    // The drive-in: the people come into view with the street, and the script is let run (it is
    // not waiting yet, so this changes nothing) when the truck stands.
    const float width = kiln::director().windowSize().width;
    dialogueLayer->setPosition((width - 50.f - static_cast<float>(I5_Width)) * 0.5f, 0.f);
    dialogueLayer->runAction(kiln::Sequence::create(kiln::MoveTo::create(kDriveSeconds, kiln::Vec2(0, 0)),
                                                    kiln::Callback::create([this] { resumeDialogue(); })));
}

void Wrenly_Phase2_TruckRepair::repairTapped(int tap) {
    if (tap == 1) {
        pushPlaceholder(Via::PlainFade);
        // Runs 0.2 s after the return: the engine's resume let the script run; it must wait again.
        runAction(kiln::Sequence::create(kiln::Delay::create(1.2f), kiln::Callback::create([this] {
                                             pauseDialogue();
                                             if (dialogueLayer) dialogueLayer->dialogueState = 3;
                                             showRepairTarget();
                                         })));
    } else if (tap == 2) {
        const float width = kiln::director().windowSize().width;
        if (dialogueLayer)
            dialogueLayer->runAction(kiln::MoveTo::create(kDriveSeconds, kiln::Vec2(-0.5f * width, 0.f)));
        runAction(kiln::Sequence::create(kiln::Delay::create(kDriveSeconds),
                                         kiln::Callback::create([this] { pushPlaceholder(Via::RoundFade); }),
                                         kiln::Delay::create(1.1f), kiln::Callback::create([this] {
                                             resumeDialogue();
                                             if (dialogueLayer) dialogueLayer->setPosition(0.f, 0.f);
                                         })));
    }
}
