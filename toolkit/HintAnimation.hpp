// The hint overlay: a pointing hand that blinks over a target or travels from a start point to a
// drop point again and again, until the scene hides it. It takes no touches, so it never blocks the
// scene below. Points are in the overlay's space (callers scale design units by POSX and POSY).
#pragma once

#include "kiln/geometry.hpp"
#include "kiln/node.hpp"

namespace kiln {
class Scene;
class Sprite;
class Touch;
class TouchEvent;
} // namespace kiln

class HintAnimation : public kiln::Layer {
  public:
    // Allocation without exceptions, init (a failed one destroys it), auto-release.
    static HintAnimation* create();
    static kiln::Scene* scene();
    bool init() override;

    // Convert the touch into the overlay's space and keep it; no listener is ever bound to them.
    bool onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent* event);
    void onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent* event);
    void onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event);

    // After `delay` the hand shows at the start, glides to the end in `moveTime` seconds, vanishes,
    // is back at the start 0.2 s later, and glides again; `repeat` rounds, taken as an unsigned count
    // (-1: without end). The hand stays hidden during the delay.
    void OneWayHintAnimation(float delay, float fromX, float fromY, float toX, float toY, int repeat,
                             int moveTime);
    // The hand upright at the point, forever: fade in 0.5 s, twice scale 0.9 and 1.0 (0.3 s each),
    // fade out 0.5 s, wait 0.5 s.
    void BlinkHint(kiln::Vec2 point);
    // BlinkHint with the hand turned by `angle` degrees.
    void BlinkHintWithRotation(kiln::Vec2 point, float angle);
    // Hand and ring stopped, parked off screen and transparent.
    void Hide_All_Hint();
    void HideHint();
    void HideRoundHint();

    kiln::Sprite* hand() const { return hand_; }
    kiln::Sprite* ring() const { return ring_; }

  private:
    void blink(kiln::Vec2 point, float angle);
    static void park(kiln::Node* node);

    kiln::Sprite* hand_ = nullptr; // "Indication_Hand.png", anchored at its top-left corner
    kiln::Sprite* ring_ = nullptr; // "Round_Indication.png"
    kiln::Vec2 touchPoint_;
};
