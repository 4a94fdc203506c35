// The ceiling-fan job's hub (level 1) until its repair is built. It leaves `whichLevel` as the level
// map set it and hosts the Wrenly_ClassStoryView dialogue layer at z 0. At the first
// `dialogueState` 3 it plays its prompt and points at the repair; the tap pushes a placeholder step
// scene behind a 1 s round fade. The hub never pauses or resumes the dialogue: when the step scene
// pops, the engine resumes every node of the returning scene, `dialogueNode` included, and the
// closing lines follow 1 s after the return.
#pragma once

#include "jobs/HubScaffold.hpp"

namespace kiln {
class Scene;
}

class Wrenly_Phase4_FanMainView : public HubScaffold {
  public:
    static kiln::Scene* createScene();
    Wrenly_Phase4_FanMainView() : HubScaffold("Wrenly_Phase4_FanMainView", 1, "ceiling-fan", false, 0) {}

    static constexpr const char* kPrompt = "Oh look at the fan it's not operating properly,let's fix it.mp3";

  protected:
    void handOver() override;
    void repairTapped(int tap) override;
};
