// The fan taken down and lying on the floor. The two cups come off, the capacitor's wire box opens
// in a popup (two screws, two wires), the capacitor is carried aside, the pipe popup's screw comes
// out and the pipe is pulled; then the motor interior is pushed. Afterwards everything goes back
// in reverse and the scene pops.
#pragma once

#include "toolkit/JobScene.hpp"

#include <array>

class Wrenly_Phase4_FloorZoomView : public JobScene {
  public:
    static kiln::Scene* createScene();
    bool init() override;
    void update(float dt) override;
    void createPlayArea() override;
    void Start_Vocal(float dt) override;
    bool onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void openWireview();
    void openPipeView();
    void ScrewOpenClose();

    static constexpr int kWirePopupTag = 12016;
    static constexpr int kPipePopupTag = 12017;
    static constexpr int kWireScrews = 2;
    static constexpr int kWires = 2;
    static constexpr kiln::Vec2 kDriverHome{497, 65};
    static constexpr kiln::Vec2 kCapacitorHome{482, 237};
    static constexpr kiln::Vec2 kCapacitorAside{794, 119};
    static constexpr kiln::Vec2 kScrewHole{467, 509};
    static constexpr kiln::Vec2 kScrewTray{711, 282};

    kiln::Vec2 savedHand;
    bool screwsPrompted = false;
    bool wiresPrompted = false;
    kiln::Sprite* proxy = nullptr; // takes the carried cup's picture
    kiln::Sprite* upperTray = nullptr;
    kiln::Sprite* lowerTray = nullptr;
    kiln::Sprite* bgSprite = nullptr; // its tag is the stage
    kiln::Sprite* fanSprite = nullptr;
    kiln::Sprite* pipe = nullptr;
    kiln::Sprite* capacitor = nullptr;
    kiln::Sprite* lowerCup = nullptr;
    kiln::Sprite* upperCup = nullptr;
    kiln::Sprite* upperBlack = nullptr;
    // Wire popup parts; null while it is not there.
    kiln::Node* wirePopup = nullptr;
    kiln::Sprite* wireClose = nullptr;
    kiln::Sprite* wireDriver = nullptr;
    std::array<kiln::Sprite*, kWires> wires{};       // wire 1 is [0]; its tag is the wire index
    std::array<kiln::Sprite*, kWireScrews> screws{}; // screw 0's tag is the current screw index
    // Pipe popup parts; null while it is not there.
    kiln::Node* pipePopup = nullptr;
    kiln::Sprite* pipeClose = nullptr;
    kiln::Sprite* pipeDriver = nullptr;
    kiln::Sprite* innerPipe = nullptr;
    kiln::Sprite* outerPipe = nullptr;
    kiln::Sprite* wireImage = nullptr;
    kiln::Sprite* pipeScrew = nullptr;
    kiln::Sprite* screwShadow = nullptr;
    kiln::Sprite* hintHand = nullptr;
    bool driverSnapped = false;
    int turnStage = 0;
    bool driverAway = false;

    int stage() const;
    int screwIndex() const;
    int wireIndex() const;
    bool wirePopupOpen() const;
    bool pipePopupOpen() const;

  private:
    void setStage(int s);
    void setScrewIndex(int i);
    void setWireIndex(int i);
    void carryHint(kiln::Vec2 from, kiln::Vec2 to);
    void pulseAt(kiln::Vec2 layerPoint);
    bool stageTouch();
    bool wirePopupTouch();
    bool pipePopupTouch();
    bool movePopups();
    void moveCups();
    void moveCapacitor();
    bool releasePopups();
    void releaseItems();
    void wireTurn();
    void pipeTurn();
    void wireDriverHome();
    void pullPipe();
    void removeWirePopup();
    void removePipePopup();
    void minimise(kiln::Node* popup, kiln::Sprite* close, bool buttonSound);
};
