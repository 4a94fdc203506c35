// The belt popup over the washing machine's back: the broken belt is taken off, the new one is
// dragged onto the small roll, and two strokes down and to the left on the roll tighten it; then the
// popup closes by itself. Its close button leaves it early and the pulley opens it again. The back
// panel keeps the step and the drag mode; the popup keeps its parts.
#pragma once

#include "kiln/node.hpp"

namespace kiln {
class Sprite;
class Touch;
} // namespace kiln
class Wrenly_Phase3_View3;

class WasherBeltPopup : public kiln::Layer {
  public:
    // Added to the back panel at z 100, shrunk to nothing until it is shown.
    static WasherBeltPopup* create(Wrenly_Phase3_View3* scene);

    // What a player may know: the parts the belt steps wait on. The roll shadow's opacity counts
    // the strokes: 255 none, 254 one, 253 two.
    const kiln::Sprite* rollShadow() const { return rollShadow_; }
    const kiln::Sprite* roll() const { return roll_; }
    const kiln::Sprite* brokenBelt() const { return brokenBelt_; }
    const kiln::Sprite* fittedBelt() const { return fittedBelt_; }
    const kiln::Sprite* closeButton() const { return closeButton_; }
    const kiln::Sprite* beltThumb() const { return beltThumb_; }

    void show();
    bool touchBegan();
    // The held belt follows the finger; the roll turns under a stroke.
    void moveBelt();
    void stroke(kiln::Touch* touch);
    // The finger let go of the belt, or of the roll.
    void dropBelt();
    void endStroke();

  private:
    void removeBrokenBelt();
    void fitBelt();
    void beltFixed();
    void close();

    Wrenly_Phase3_View3* scene_ = nullptr;
    kiln::Sprite* beltBackground_ = nullptr;
    kiln::Sprite* beltTray_ = nullptr;
    kiln::Sprite* rollShadow_ = nullptr; // its opacity counts the strokes: 255 none, 254 one, 253 two
    kiln::Sprite* roll_ = nullptr;
    kiln::Sprite* brokenBelt_ = nullptr;
    kiln::Sprite* fittedBelt_ = nullptr;
    kiln::Sprite* largePulley_ = nullptr;
    kiln::Sprite* closeButton_ = nullptr;
    kiln::Sprite* beltThumb_ = nullptr;
};
