// What every screen layer shares, the menus, the story screens and the job scenes alike: its back-key
// and touch listeners and the switches that turn them on and off. Each screen still makes its own
// listeners (toolkit/SceneTemplate.hpp) and decides when to call the switches.
//
// A screen that lets a finger carry a part keeps the carry to that finger: once the part is taken,
// only the finger that took it moves it and ends the carry; other fingers still land (a tap on the
// menu button is still heard) but their moves and lifts change nothing until that finger is up.
#pragma once

#include "kiln/node.hpp"

#include <cstdint>
#include <functional>

namespace kiln {
class KeyListener;
class Touch;
class TouchEvent;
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

  protected:
    // Whether a part is on a finger now. A screen that carries parts says so; the finger whose
    // touch began or moved as the answer turned true is then the part's holder. By default it
    // answers yes, so a holder named by `holdBy` (as beganAfterUnheardLift names the finger that
    // took a part) keeps the carry until that finger lifts.
    virtual bool holdsPart() const { return true; }
    // Wraps the touch listener's handlers so that, while a part is carried and its holder is down,
    // only the holder's moves, lift and cancel reach the screen. Call once the handlers are set.
    void keepCarryToItsFinger();
    // Sets what a cancelled touch does, after keepCarryToItsFinger too: kept to the carrying finger as
    // the other handlers are.
    void setCancel(std::function<void(kiln::Touch*, kiln::TouchEvent*)> cancel);
    // Whether the screen hears this touch's move, lift or cancel.
    bool hears(const kiln::Touch* touch) const;
    // The touch's lift or cancel was heard: a holder that lifts holds nothing any more.
    void lifted(const kiln::Touch* touch);
    bool holderDown() const;
    void holdBy(const kiln::Touch* touch);

  private:
    // A lift or cancel handler heard only from the holder while it carries, which then holds nothing.
    std::function<void(kiln::Touch*, kiln::TouchEvent*)>
    keptToHolder(std::function<void(kiln::Touch*, kiln::TouchEvent*)> last);
    // The touch that took the part now held, by id and finger.
    bool holderKnown_ = false;
    std::uint64_t holder_ = 0;
    int holderFinger_ = 0;
};
