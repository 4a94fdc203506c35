// The pipe on the floor, in a popup of its own. The driver takes out the pipe's screw, the screw is
// carried to the tray and the pipe's outer end is pulled; the motor interior is pushed. Back from
// it the pipe slides in again, the screw is carried back to its hole and driven in, the pipe is
// whole and the popup goes. The floor scene keeps the stage and the screwdriver's state.
#pragma once

#include "kiln/node.hpp"

namespace kiln {
class Sprite;
} // namespace kiln
class Wrenly_Phase4_FloorZoomView;

class FloorPipePopup : public kiln::Layer {
  public:
    static constexpr int kTag = 12017;

    // Added to the floor at the popup z and filled; the hand goes to the screwdriver.
    static FloorPipePopup* open(Wrenly_Phase4_FloorZoomView* floor);

    bool isOpen() const { return scaleX() == 1.f; }
    // Shrunk by its close button and waiting for a tap on the hand.
    bool minimised() const;
    void restore();

    // The touch handlers while the popup is open; each tells whether it took the touch.
    bool touchBegan();
    bool touchMoved();
    bool touchEnded();
    // One turn of the snapped driver.
    void turn();

    // ---- What a player can see ------------------------------------------------------------------
    // The screw's state: 1 it may be taken, 2 carried, else in (or in the tray, put down); the
    // pipe's: 1 it may be pulled, 2 pulled. The driver is wanted while the screw has not come out,
    // and again once it is back in its hole.
    struct View {
        bool open;
        bool minimised;
        int screwState;
        int pipeState;
        bool driverWanted;
        const kiln::Sprite* driver;
        const kiln::Sprite* screw;
        const kiln::Sprite* pipeEnd;
    };
    View view() const;

  private:
    kiln::Sprite* pipeClose = nullptr;
    kiln::Sprite* pipeDriver = nullptr;
    kiln::Sprite* innerPipe = nullptr;
    kiln::Sprite* outerPipe = nullptr; // tag 1: may be pulled; 2: pulled
    kiln::Sprite* wireImage = nullptr;
    kiln::Sprite* pipeScrew = nullptr; // tag 1: may be taken; 2: carried
    kiln::Sprite* screwShadow = nullptr;

    bool in(const kiln::Node* n) const;
    void pullPipe();

    Wrenly_Phase4_FloorZoomView* floor_ = nullptr;
};
