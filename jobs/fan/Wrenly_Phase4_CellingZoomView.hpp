// The fan's mounting at the ceiling: the canopy comes down, the wire box opens in a popup, three
// screws come out with the screwdriver and three connectors open; then the floor scene is pushed.
// Back from the floor, the connectors close, the screws go in, the canopy rises and the scene pops.
#pragma once

#include "toolkit/JobScene.hpp"

#include <array>

namespace kiln {
class ParticleSystem;
}

class Wrenly_Phase4_CellingZoomView : public JobScene {
  public:
    static constexpr const char* kClassName = "Wrenly_Phase4_CellingZoomView";
    static kiln::Scene* createScene();
    bool init() override;
    void update(float dt) override;
    void createPlayArea() override;
    void Start_Vocal(float dt) override;
    bool onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void openWireview();
    void ScrewOpenClose();

    // Background tag.
    enum class Phase { CanopyUp = 0, CanopyDown = 1, BoxOpen = 2, PuttingBack = 3, BoxClosed = 4 };
    using enum Phase;
    static constexpr int kPopupTag = 12016;
    static constexpr int kScrews = 3;
    static constexpr int kWires = 3;
    static constexpr kiln::Vec2 kDriverHome{497, 65};

    Phase phase() const;
    int screwIndex() const;
    int wireIndex() const;
    bool popupOpen() const;

    // ---- What a player can see ------------------------------------------------------------------
    // The phase, the popup's counters and the screwdriver's state, and the nodes the steps are
    // played on (the popup's are null while there is no popup).
    struct View {
        Phase phase;
        int screwIndex;
        int wireIndex;
        bool popupShown;     // the popup is there
        bool popupOpen;      // at full size
        bool popupMinimised; // shrunk to the corner by the player
        bool driverSnapped;
        bool driverAway;
        bool handShown;
        const kiln::Sprite* hand;
        const kiln::Sprite* canopy;
        const kiln::Sprite* wireBox;
        const kiln::Sprite* driver;
        std::array<const kiln::Sprite*, kWires> connectors;
    };
    View view() const;

  private:
    // A part is on a finger (see beganAfterUnheardLift), and the scene's own touch-began.
    bool partHeld() const;
    bool touchBegan(kiln::Touch* touch);
    bool screwsPrompted = false;
    bool driverSnapped = false;
    bool driverAway = false;
    int turnStage = 0;
    kiln::Vec2 savedHand;
    kiln::Sprite* bgSprite = nullptr;
    kiln::Sprite* wireBox = nullptr;
    kiln::Sprite* canopy = nullptr;
    // The popup and its parts; all null once the popup is gone.
    kiln::Node* wirePopup = nullptr;
    kiln::Sprite* closeButton = nullptr;
    kiln::Sprite* driver = nullptr;
    std::array<kiln::Sprite*, kWires> connectors{}; // connector 1 is [0]; its tag is the wire index
    std::array<kiln::Sprite*, kScrews> screws{};    // screw 0's tag is the current screw index
    kiln::Sprite* hintHand = nullptr;
    kiln::ParticleSystem* smoke = nullptr;

    bool popupTouch();
    void minimise();
    void pickDriver();
    void changeWire();
    void driverHome();
    void closePopup();
    void setPhase(Phase p);
    void setScrewIndex(int i);
    void setWireIndex(int i);
};
