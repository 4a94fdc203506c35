// The air-conditioner job's hub (level 6) until its repair is built. It writes 6 into `whichLevel`
// and hosts the Wrenly_ClassStoryView dialogue layer at z 101. At the first `dialogueState` 3 it
// stops polling and runs `Start_Vocal` 0.2 s later: its prompt, and the hand at the repair. The tap
// pushes a placeholder step scene behind a plain 1 s fade; back on top the remote comes up and the
// hub pauses `dialogueNode` again. The tap on the remote's power button lets the node run 5.4 s
// later, which starts the closing lines.
#pragma once

#include "jobs/HubScaffold.hpp"

namespace kiln {
class Scene;
}

class Wrenly_Phase6_MainView : public HubScaffold {
  public:
    static kiln::Scene* createScene();
    Wrenly_Phase6_MainView() : HubScaffold("Wrenly_Phase6_MainView", 6, "air-conditioner", true, 101) {}

    void Start_Vocal(float dt) override;

    static constexpr const char* kPrompt =
        "Oh there is some problem in the Airconditioner of this room Lets help him to fix it.mp3";

  protected:
    void handOver() override;
    void repairTapped(int tap) override;

  private:
    bool handedOver_ = false;
};
