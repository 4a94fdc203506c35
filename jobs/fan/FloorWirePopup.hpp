// The capacitor's wire box on the floor, in a popup of its own. Taking it apart: the driver takes
// out the two screws (lower first), then the two wires are tapped open and the popup shrinks away.
// Putting it back: the wires are tapped closed (upper first) and the screws go in again. The floor
// scene keeps the stage and the screwdriver's state; the popup keeps its screw and wire indices.
#pragma once

#include "kiln/node.hpp"

#include <array>

namespace kiln {
class Sprite;
} // namespace kiln
class Wrenly_Phase4_FloorZoomView;

class FloorWirePopup : public kiln::Layer {
  public:
    static constexpr int kTag = 12016;
    static constexpr int kScrews = 2;
    static constexpr int kWires = 2;

    // Added to the floor at the popup z and filled; the hand goes to the screwdriver.
    static FloorWirePopup* open(Wrenly_Phase4_FloorZoomView* floor);

    bool isOpen() const { return scaleX() == 1.f; }
    // Shrunk by its close button and waiting for a tap on the capacitor.
    bool minimised() const;
    void restore();
    int screwIndex() const;
    int wireIndex() const;
    void setWireIndex(int i);
    void setScrewIndex(int i);

    // The touch handlers while the popup is open; each tells whether it took the touch.
    bool touchBegan();
    bool touchMoved();
    bool touchEnded();
    // One turn of the snapped driver.
    void turn();

    // ---- What a player can see ------------------------------------------------------------------
    struct View {
        bool open;
        bool minimised;
        int screwIndex;
        int wireIndex;
        const kiln::Sprite* driver;
        std::array<const kiln::Sprite*, kWires> wires;
    };
    View view() const;

  private:
    kiln::Sprite* wireClose = nullptr;
    kiln::Sprite* wireDriver = nullptr;
    std::array<kiln::Sprite*, kWires> wires{};   // wire 1 is [0]; its tag is the wire index
    std::array<kiln::Sprite*, kScrews> screws{}; // screw 0's tag is the current screw index

    bool in(const kiln::Node* n) const;
    void tapWire(kiln::Sprite* target, int wire);
    void driverHome();

    Wrenly_Phase4_FloorZoomView* floor_ = nullptr;
};
