// The gas-stove job's hub (level 3) until its repair is built. It writes 3 into `whichLevel` and
// hosts the Wrenly_ClassStoryView dialogue layer at z 101. At the first `dialogueState` 3 it stops
// polling and runs `Start_Vocal` 0.2 s later, which points at the repair; the tap pushes a placeholder
// step scene behind a plain 1 s fade. The hub never pauses or resumes the dialogue: the engine's
// resume of the returning scene lets `dialogueNode` run into the closing lines.
#pragma once

#include "jobs/HubScaffold.hpp"

namespace kiln {
class Scene;
}

class Wrenly_Phase5_MainView : public HubScaffold {
  public:
    static kiln::Scene* createScene();
    Wrenly_Phase5_MainView() : HubScaffold("Wrenly_Phase5_MainView", 3, "gas-stove", true, 101) {}

    void Start_Vocal(float dt) override;

  protected:
    void handOver() override;
    void repairTapped(int tap) override;

  private:
    bool handedOver_ = false;
};
