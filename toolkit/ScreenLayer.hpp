// What every screen layer shares, the menus, the story screens and the job scenes alike: its back-key
// and touch listeners and the switches that turn them on and off. Each screen still makes its own
// listeners (toolkit/SceneTemplate.hpp) and decides when to call the switches.
#pragma once

#include "kiln/node.hpp"

namespace kiln {
class KeyListener;
class TouchListener;
} // namespace kiln

class ScreenLayer : public kiln::Layer {
  public:
    // The back key comes alive (most screens schedule it once, 1 s after `init`).
    void EnabledKeyBack(float dt);
    void DisableKeyBack();
    void EnableTouch();
    // The same, in the form a timer calls.
    void EnableTouch(float dt);
    void DisableTouch();
    // Touch off now and on again after `delay` seconds (a pending switch-on is replaced).
    void TouchMethod(float delay);

    kiln::KeyListener* keyListener = nullptr;
    kiln::TouchListener* touchListener = nullptr;
};
