#include "jobs/stove/Wrenly_Phase5_MainView.hpp"

kiln::Scene* Wrenly_Phase5_MainView::createScene() {
    return makeScene<Wrenly_Phase5_MainView>("Wrenly_Phase5_MainView");
}

void Wrenly_Phase5_MainView::handOver() {
    handedOver_ = true;
    scheduleOnce(&JobScene::Start_Vocal, 0.2f);
}

void Wrenly_Phase5_MainView::Start_Vocal(float dt) {
    (void)dt;
    // The template's call 1 s after `init` finds the arrival lines still playing.
    if (handedOver_ && repairTaps() == 0) showRepairTarget();
}

void Wrenly_Phase5_MainView::repairTapped(int tap) {
    if (tap == 1) pushPlaceholder(Via::PlainFade);
}
