// The fire-truck job's hub (level 5) until its repair is built. It writes 5 into `whichLevel` and
// hosts the Wrenly_ClassStoryView dialogue layer at z 4, placed off to the side and slid to (0, 0)
// over 9 s as the truck drives in (the level's lines start only after 10 s). At the first
// `dialogueState` 3 it points at the repair. The first tap pushes a placeholder step scene behind a
// plain 1 s fade; back on top the hub pauses `dialogueNode` again and writes 3 into `dialogueState`
// itself. The second tap is the drive-off: the layer slides away with the street, a placeholder
// drive is pushed behind a 1 s round fade, and 1.1 s after that push (after the drive is back) the
// hub lets `dialogueNode` run and puts the layer back at (0, 0): the closing lines follow.
#pragma once

#include "jobs/HubScaffold.hpp"

namespace kiln {
class Scene;
}

class Wrenly_Phase2_TruckRepair : public HubScaffold {
  public:
    static kiln::Scene* createScene();
    Wrenly_Phase2_TruckRepair() : HubScaffold("Wrenly_Phase2_TruckRepair", 5, "fire-truck", true, 4) {}

    void createPlayArea() override;

    static constexpr float kDriveSeconds = 9.f;

  protected:
    void repairTapped(int tap) override;
};
