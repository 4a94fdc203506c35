// The close-up of the fire truck's broken pipe section. The player loosens four screws with a
// screwdriver, taps off two cover plates and two broken rods, and then fits what a panel at the
// bottom offers one batch at a time: two rods, the two plates, four screws, and the screwdriver
// again to tighten the screws. With the last screw tight the assembled pipe shows, oil runs through
// it, and the scene pops itself.
#pragma once

#include "toolkit/TagStepScene.hpp"

#include "kiln/geometry.hpp"
#include "kiln/ref.hpp"

#include <array>
#include <optional>

namespace kiln {
class Scene;
class Sprite;
} // namespace kiln

class Wrenly_Phase2_PipeRepair : public TagStepScene {
  public:
    static constexpr const char* kClassName = "Wrenly_Phase2_PipeRepair";
    static kiln::Scene* createScene();

    bool init() override;

    void update(float dt) override;      // empty, not scheduled
    void Start_Vocal(float dt) override; // empty
    bool onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void setIndication(int n) override;
    // Slides the panel down, swaps in batch `batch`'s pieces and (for batches 1 to 5) slides it
    // back up with the batch's hint 2 s after the call.
    void setPanel(int batch);

    static constexpr int kRods = 5;
    static constexpr int kScrews = 4;
    static constexpr int kPanelPieces = 10;
    // Node states.
    static constexpr int kTapNow = 10;     // plate or rod tag: to be tapped off now
    static constexpr int kRemoved = 1;     // plate or rod tag: tapped off
    static constexpr int kTightening = 10; // dragSprite tag: the driver engaged for tightening
    static constexpr int kSpent = 254;     // panel piece opacity: the first screwdriver, done
    static constexpr int kTight = 254;     // screw opacity: tightened
    static constexpr float kEngageBox = 60.f;
    static constexpr float kRodBox = 80.f;
    static constexpr float kPartBox = 40.f;
    static constexpr float kCarryAbove = 60.f;

    // Where the carried screwdriver engages screw k (layer units).
    static kiln::Vec2 looseningPoint(int k);
    static kiln::Vec2 tighteningPoint(int k);
    // A panel piece's place in the scene's space.
    kiln::Vec2 panelPieceAt(int i) const;
    // The hint that offers panel piece i.
    static int hintForPiece(int i);

    // What a player can tell from the close-up: its phase, read from the parts' tags and opacities.
    enum class Stage {
        Loosening,  // the screws come out: one engagement and three turns each
        PlatesOff,  // the cover plates wait for their taps
        RodsOff,    // the broken rods wait for their taps
        NewRods,    // new rods go into the empty places
        PlatesBack, // each plate back on its own place
        ScrewsBack, // the screws into any free screw place
        Tightening, // one engagement and three turns per screw
        Finale,     // every screw is tight: the oil runs until the scene pops
    };
    Stage stage() const;
    // Touches are taken (input on, gate open) and nothing is on its way: the carried piece, the
    // panel and the parts all stand still.
    bool takesInput() const;
    // The screwdriver stands engaged on a screw and waits for a turn; where it is on the screen.
    bool driverOnScrew() const;
    kiln::Vec2 driverPoint() const;
    // The first piece the panel offers, or -1; where it lies on the screen; and where a finger
    // carrying it puts it to use (its place, or the screw the driver engages), if there is one.
    int offeredPiece() const;
    kiln::Vec2 panelPoint(int i) const;
    std::optional<kiln::Vec2> fingerOnPlace(int i) const;
    // The first plate, else the first rod, that waits for its tap, on the screen.
    std::optional<kiln::Vec2> tapPoint() const;

    // What a player can see of the close-up: the rods, the cover plates, the screws with their turn
    // counts, the panel's pieces, and what the finger carries or the placed screwdriver (parked when
    // none).
    struct View {
        const std::array<kiln::Retained<kiln::Sprite>, kRods>& rods;
        const std::array<kiln::Retained<kiln::Sprite>, 2>& plates;
        const std::array<kiln::Retained<kiln::Sprite>, kScrews>& screws;
        const std::array<int, kScrews>& turns;
        const std::array<kiln::Retained<kiln::Sprite>, kPanelPieces>& panelPieces;
        const kiln::Sprite* driver;
    };
    View view() const { return {pipeRods, coverPlates, plateScrews, turnCounts, panelPieces, dragSprite}; }
    bool carrying() const { return dragIndex != -1; }

  private:
    // A carry or a grab is the finger's that began it.
    bool holdsPart() const override { return dragIndex != -1 || grab != Grab::None; }
    std::array<kiln::Retained<kiln::Sprite>, kRods> pipeRods;
    std::array<kiln::Retained<kiln::Sprite>, 2> coverPlates;
    std::array<kiln::Retained<kiln::Sprite>, kScrews> plateScrews;
    std::array<int, kScrews> turnCounts{};
    std::array<kiln::Retained<kiln::Sprite>, kPanelPieces> panelPieces;
    int dragIndex = -1;
    kiln::Sprite* dragSprite = nullptr;
    kiln::Sprite* bgSprite = nullptr;
    kiln::Sprite* bgSprite2 = nullptr;
    std::array<kiln::Retained<kiln::Sprite>, 2 * kRods> rodSupports;
    // The current touch began on the placed screwdriver: its next move turns it, in the mode the
    // screwdriver is in.
    enum class Grab { None, Loosening, Tightening };
    Grab grab = Grab::None;
    kiln::Sprite* piecePanel = nullptr;
    kiln::Sprite* oilStream = nullptr;

    void buildLayout();
    void showHint(int n);
    void tapOff(kiln::Sprite* part);
    void loosen();
    void tighten();
    void dropRod();
    void dropPlate();
    void dropScrew();
    bool engage(bool tightening, int& screw);
    void finale();
    int firstScrewWithOpacity(int opacity) const;
};
