// The washing-machine job's hub (level 2) until its repair is built. It writes 2 into `whichLevel`
// and hosts the Wrenly_ClassStoryView dialogue layer at z 1. At the first `dialogueState` 3 it points
// at the repair; the tap pushes a placeholder step scene without a transition. Back on top, the
// hub pauses `dialogueNode` again 0.1 s after the return (the engine's resume let it run) and lets
// it run 1 s later, which starts the closing lines.
#pragma once

#include "jobs/HubScaffold.hpp"

namespace kiln {
class Scene;
}

class Wrenly_Phase3_View1 : public HubScaffold {
  public:
    static kiln::Scene* createScene();
    Wrenly_Phase3_View1() : HubScaffold("Wrenly_Phase3_View1", 2, "washing-machine", true, 1) {}

  protected:
    void handOver() override;
    void repairTapped(int tap) override;
};
