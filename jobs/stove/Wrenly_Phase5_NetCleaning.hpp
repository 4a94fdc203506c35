// The popup over the burner scene in which the cap's net is sucked clean. A tool panel slides up;
// the player picks the suction tool and passes its nozzle over six dirt spots, one suction at a
// time. When all six are gone the layer locks the burner scene, closes itself and hands back to it;
// its close button leaves early, and the burner scene then waits for a new tap on the cap.
//
// The layer is a child of the burner layer and shares its narrow squeeze; its touch listener
// swallows the touches it takes. Its pause button stands off screen: only its opacity is used, as
// the layer's input gate.
#pragma once

#include "toolkit/TagStepScene.hpp"

#include <vector>

namespace kiln {
class Scene;
class Sprite;
} // namespace kiln

class Wrenly_Phase5_NetCleaning : public TagStepScene {
  public:
    static constexpr const char* kClassName = "Wrenly_Phase5_NetCleaning";
    static kiln::Scene* createScene();
    ~Wrenly_Phase5_NetCleaning() override;
    bool init() override;
    void update(float dt) override;
    bool onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void setIndication(int n) override;
    void Start_Vocal(float dt) override;
    // Hands over to the burner scene when that is the parent; otherwise nothing.
    void setCompletion();

    static constexpr int kDirtSpots = 6;

    // The layer's points (design units), in step order: the tool in the tray (on the panel), the six
    // dirt spots it sucks, the tray place the tool glides back to, and the close button.
    struct Points {
        kiln::Vec2 panelTool;
        kiln::Vec2 dirt[kDirtSpots];
        kiln::Vec2 toolHome;
        kiln::Vec2 close;
    };
    static constexpr Points kPoints{
        .panelTool = {465.08f, 85.86f},
        .dirt = {{744.77f, 308.49f},
                 {345.43f, 640.95f},
                 {251.59f, 440.28f},
                 {680.88f, 535.12f},
                 {489.2f, 342.44f},
                 {501.18f, 572.06f}},
        .toolHome = {610.81f, 40.57f},
        .close = {833.73f, 702.01f},
    };

    // What a player can know of the layer: the dirt spots, the suction tool in its tray (its
    // opacity says where it is) or in the hand, and the panel.
    struct View {
        bool takesTouches;
        std::vector<const kiln::Sprite*> dust;
        const kiln::Sprite* toolPanel;
        const kiln::Sprite* panelTool;
        const kiln::Sprite* handTool;
        const kiln::Sprite* closeButton;
    };
    View view() const;
    // For tests that put the tool in the hand without taking it from the tray.
    kiln::Sprite* panelToolForTest() { return panelTool; }
    // The panel tool's opacity: in the tray, picked up, on its way back.
    static constexpr unsigned char kInTray = 255;
    static constexpr unsigned char kHeld = 0;
    static constexpr unsigned char kReturning = 1;
    static constexpr unsigned char kSucked = 254;

    // The nozzle relative to the finger (window units).
    static constexpr kiln::Vec2 kToolFromFinger{-110.f, 75.f};
    static constexpr kiln::Vec2 kNozzleFromTool{-112.f, 77.f};

  private:
    bool holdsPart() const override; // a carry is the finger's that began it
    kiln::Sprite* background = nullptr;
    kiln::Sprite* closeButton = nullptr;
    kiln::Sprite* toolPanel = nullptr;
    kiln::Sprite* panelTool = nullptr;
    kiln::Sprite* handTool = nullptr;
    std::vector<kiln::Sprite*> dustSprites; // retained

    // The scene's own touch-began, behind the let-go of a tool whose lift went unheard.
    bool touchBegan(kiln::Touch* touch);
    void suck(int i);
    void suctionDone();
    void returnTool();
};
