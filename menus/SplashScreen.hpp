// The first scene of every run: one full-window picture, replaced by the title screen after half a
// second.
#pragma once

#include "kiln/node.hpp"

namespace kiln {
class Scene;
class Sprite;
} // namespace kiln

class SplashScreen : public kiln::Layer {
  public:
    static constexpr const char* kClassName = "SplashScreen";
    static kiln::Scene* createScene();
    static SplashScreen* create();
    bool init() override;

    // Replaces the running scene with the title screen, without a transition.
    void RunMyScene(float dt);
    // Waits for the stored flag "isObbLoaded", then starts the title screen half a second later.
    // Kept for the expansion-file build; nothing schedules it.
    void CheckOBB(float dt);

    kiln::Sprite* splash = nullptr;
};
