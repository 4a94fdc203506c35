// The close-up of the fire truck's broken fan. The player taps the broken pieces off the fan (they
// jump away and fall out of the screen), then a panel of replacement pieces slides up and the player
// drags the five missing pieces onto their places. With the last piece in, the fan spins, a stream of
// water drops runs through the pipes, and about 10.4 s later the scene pops itself.
#pragma once

#include "toolkit/TagStepScene.hpp"

#include "kiln/geometry.hpp"
#include "kiln/ref.hpp"

#include <array>
#include <vector>

namespace kiln {
class Scene;
class Sprite;
class SpriteBatch;
} // namespace kiln

class Wrenly_Phase2_FanRepair : public TagStepScene {
  public:
    static constexpr const char* kClassName = "Wrenly_Phase2_FanRepair";
    static kiln::Scene* createScene();

    bool init() override;

    void update(float dt) override; // empty, not scheduled
    void Start_Vocal(float dt) override;
    bool onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void setIndication(int n) override;
    // One water drop set on its way along `dropPath` (called every frame once the fan runs).
    void waterProgress();

    static constexpr int kFanPieces = 7;
    static constexpr int kBrokenPieces = 9;
    static constexpr int kPathPoints = 145;
    static constexpr int kGone = 10;           // broken-piece tag: tapped off, or never there
    static constexpr float kSnapSquare = 20.f; // the drag snaps when this square holds the target
    static constexpr float kCarryAbove = 60.f; // the piece rides this far above the finger
    static constexpr float kRunSeconds = 9.4f; // the fan runs this long, then 1 s more to the pop
    static constexpr int kDropsZ = 5;

    // The step points, in step order: after the tap-off the panel comes up from below the screen
    // (px), and then each replacement piece goes to its drop target in the scene's space (design
    // units, indexed like `panelPieces`).
    struct Points {
        float panelDown;
        float panelUp;
        std::array<kiln::Vec2, kFanPieces> dropTargets;
    };
    static constexpr Points kPoints{
        .panelDown = -200.f,
        .panelUp = 0.f,
        .dropTargets = {{{639.79f, 610.73f},
                         {700.69f, 454.98f},
                         {656.76f, 320.2f},
                         {481.05f, 274.28f},
                         {372.23f, 366.13f},
                         {353.26f, 539.84f},
                         {477.06f, 621.71f}}},
    };
    static const kiln::Vec2 kDropPath[kPathPoints];

    // A drop target in the scene's space (layer units).
    static kiln::Vec2 dropTarget(int index);
    int brokenLeft() const;
    bool allPlaced() const;

    // What a player can tell from the close-up.
    enum class Stage {
        BrokenPieces, // broken pieces wait to be tapped off
        PanelRising,  // the last one is off: the panel of new pieces comes up
        NewPieces,    // missing pieces wait to be carried from the panel onto the fan
        Running,      // every piece is in: the fan runs until the scene pops
    };
    Stage stage() const;
    // Touches are taken (input on, gate open) and no piece is on its way (a carried piece jumping
    // onto the fan or gliding back to the panel; a touch on the panel meanwhile takes nothing).
    bool takesInput() const;
    // The first broken piece still on the fan, on the screen (the fan's centre when none is left).
    kiln::Vec2 brokenPoint() const;
    // The first missing piece that lies on the panel, or -1.
    int nextPiece() const;
    // Panel piece i on the screen, and where a finger carrying it makes it snap onto its place.
    kiln::Vec2 panelPoint(int i) const;
    kiln::Vec2 fingerOnPlace(int i) const;

    // What a player can see of the close-up: the fan's parts ([0] the base) and the glows of its
    // places, the broken pieces, the panel with its pieces, and the piece carried (parked when none).
    struct View {
        const std::array<kiln::Retained<kiln::Sprite>, kFanPieces + 1>& fanParts;
        const std::array<kiln::Retained<kiln::Sprite>, kFanPieces>& fanGlows;
        const std::array<kiln::Retained<kiln::Sprite>, kBrokenPieces>& brokenPieces;
        const kiln::Sprite* panel;
        const std::array<kiln::Retained<kiln::Sprite>, kFanPieces>& panelPieces;
        const kiln::Sprite* carried;
    };
    View view() const { return {fanParts, fanGlows, brokenPieces, piecePanel, panelPieces, dragSprite}; }
    bool isPlaced(int i) const { return placedFlags[i]; }
    bool carrying() const { return dragIndex != -1; }

  private:
    bool holdsPart() const override { return dragIndex != -1; } // a carry is the finger's that began it
    std::array<kiln::Retained<kiln::Sprite>, kFanPieces + 1> fanParts; // [0] the base
    std::array<kiln::Retained<kiln::Sprite>, kFanPieces> fanGlows;
    std::array<kiln::Retained<kiln::Sprite>, kBrokenPieces> brokenPieces;
    kiln::Sprite* piecePanel = nullptr;
    std::array<kiln::Retained<kiln::Sprite>, kFanPieces> panelPieces;
    std::array<bool, kFanPieces> placedFlags{};
    int dragIndex = -1;
    kiln::Sprite* dragSprite = nullptr;
    kiln::Sprite* bgSprite = nullptr;
    kiln::Sprite* bgSprite2 = nullptr;
    kiln::SpriteBatch* dropBatch = nullptr;
    std::vector<kiln::Vec2> dropPath;

    void buildLayout();
    void knockOff(int index);
    void fall(kiln::Sprite* piece);
    void placed(int index);
    void startFan();
};
