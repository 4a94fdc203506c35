// The fridge job's hub (level 4) until its repair is built. It writes 4 into `whichLevel` and hosts
// the Wrenly_ClassStoryView dialogue layer at z 0. It polls `dialogueState` until it reads 3 (after
// the customer's walk) and points at the repair; the tap pushes a placeholder step scene without a
// transition. 0.1 s after the return it pauses `dialogueNode` again and points at the fridge door;
// the tap there (the door closed) lets the node run, which starts the closing lines.
#pragma once

#include "jobs/HubScaffold.hpp"

namespace kiln {
class Scene;
}

class Wrenly_Phase1_View1 : public HubScaffold {
  public:
    static kiln::Scene* createScene();
    Wrenly_Phase1_View1() : HubScaffold("Wrenly_Phase1_View1", 4, "fridge", true, 0) {}

  protected:
    void repairTapped(int tap) override;
};
