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

    // The pipe screw's state (its tag): in its hole, free to be taken, carried, or put down (in the
    // tray, or back in the hole to be driven in).
    enum class Screw { ScrewIn = -1, ScrewDown = 0, ScrewFree = 1, ScrewCarried = 2 };
    using enum Screw;
    // The outer pipe's state (its tag): held by the screw, free to be pulled, pulled.
    enum class Pipe { PipeHeld = -1, PipeFree = 1, PipePulled = 2 };
    using enum Pipe;

    // ---- What a player can see ------------------------------------------------------------------
    // The screw's and the pipe's states. The driver is wanted while the screw has not come out, and
    // again once it is back in its hole.
    struct View {
        bool open;
        bool minimised;
        Screw screwState;
        Pipe pipeState;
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
    kiln::Sprite* outerPipe = nullptr; // its tag is its Pipe state
    kiln::Sprite* wireImage = nullptr;
    kiln::Sprite* pipeScrew = nullptr; // its tag is its Screw state
    kiln::Sprite* screwShadow = nullptr;

    bool in(const kiln::Node* n) const;
    void pullPipe();
    Screw screw() const;
    void setScrew(Screw s);
    Pipe pipe() const;
    void setPipe(Pipe p);

    Wrenly_Phase4_FloorZoomView* floor_ = nullptr;
};
