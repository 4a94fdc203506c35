// The back of the washing machine, where the repair happens. The player takes the back panel off,
// opens the belt popup, removes the broken belt, fits the new one and tightens it with two strokes
// on the small roll; then taps the leak, joins six pieces of the water pipe in its popup and turns
// the valve wheel until the water flows; and finally drags the back panel back onto the machine.
// The scene then fades to black and pops itself.
#pragma once

#include "jobs/washer/WasherScene.hpp"

#include "kiln/ref.hpp"

#include <array>

namespace kiln {
class Animation;
class Layer;
} // namespace kiln

class Wrenly_Phase3_View3 : public WasherScene {
  public:
    static kiln::Scene* createScene();
    ~Wrenly_Phase3_View3() override;
    bool init() override;
    void createPlayArea() override;
    void Start_Vocal(float dt) override;
    bool onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event) override;

    void Create_Machine();
    void Create_Ring_Popup();
    void Create_WaterPopup();
    void Show_Ring_Popup(float dt);
    void Show_WaterPopup();
    void Hide_WaterPopup();

    // Step numbers.
    enum Step {
        Opening = 0,
        PanelOff = 1,   // the back panel may be taken off
        OpenBelt = 2,   // the pulley centre opens the belt popup
        BrokenBelt = 3, // the broken belt may be removed
        NewBelt = 4,    // the new belt may be dragged onto the roll
        Strokes = 5,    // roll strokes; once the belt is fixed, the leak and the pipe pieces
        Wheel = 6,      // the valve wheel
        PanelBack = 7,  // the back panel may be put back
        Finished = 8,
    };
    // Drag modes.
    enum Drag { None = 0, BeltHeld = 1, RollStroke = 2, PieceHeld = 3, WheelHeld = 4, PanelHeld = 5 };
    static constexpr int kPieces = 6;
    static constexpr kiln::Vec2 kTrayPositions[kPieces] = {{151, 34}, {274, 34}, {405, 40},
                                                           {557, 46}, {680, 30}, {827, 16}};
    static constexpr kiln::Vec2 kTargets[kPieces] = {{635, 257}, {193, 413}, {324, 368},
                                                     {581, 409}, {369, 258}, {501, 258}};
    static constexpr kiln::Vec2 kRollContact{342, 462};
    static constexpr float kRollContactRadius = 5.f;
    static constexpr kiln::Vec2 kPanelHome{505, 362};
    static constexpr kiln::Vec2 kPanelWaiting{850, 200};
    static constexpr kiln::Vec2 kBeltThumbInTray{503, 13};
    static constexpr float kBeltThumbBelowTray = 500.f;

    // The touch in the pipe popup's own space (the popup is widened on narrow layouts).
    kiln::Vec2 popupTouch;
    kiln::Vec2 gestureStart;
    int step = Opening;
    int dragMode = None;
    int heldPiece = 0;

    kiln::Sprite* background = nullptr;
    kiln::Sprite* dimSprite = nullptr;

    kiln::Layer* machineLayer = nullptr;
    kiln::Sprite* parts = nullptr;
    kiln::Sprite* pipe = nullptr;
    kiln::Sprite* machine = nullptr;
    std::array<kiln::Sprite*, 2> water{};
    kiln::Sprite* pulley = nullptr;
    kiln::Sprite* pulleyCentre = nullptr;
    kiln::Sprite* belt = nullptr;
    kiln::Sprite* screw = nullptr;
    kiln::Sprite* body = nullptr;
    kiln::Sprite* backPanel = nullptr;
    kiln::Sprite* wire = nullptr;

    bool beltPopupOpen = false;
    kiln::Layer* beltPopup = nullptr;
    kiln::Sprite* beltBackground = nullptr;
    kiln::Sprite* beltTray = nullptr;
    kiln::Sprite* rollShadow = nullptr; // its opacity counts the strokes: 255 none, 254 one, 253 two
    kiln::Sprite* roll = nullptr;
    kiln::Sprite* brokenBelt = nullptr;
    kiln::Sprite* fittedBelt = nullptr;
    kiln::Sprite* largePulley = nullptr;
    kiln::Sprite* closeButton = nullptr;
    kiln::Sprite* beltThumb = nullptr;

    bool pipePopupOpen = false;
    kiln::Layer* pipePopup = nullptr;
    std::array<kiln::Vec2, kPieces> trayPositions{};
    std::array<kiln::Vec2, kPieces> targets{};
    std::array<kiln::Sprite*, kPieces> pieceThumbs{};
    std::array<kiln::Sprite*, kPieces> movingPieces{};
    // Pieces snapped onto their places. A thumb also stays hidden while its piece slides back to
    // the tray, so the thumbs alone do not tell a placed piece from a returning one.
    std::array<bool, kPieces> piecePlaced{};
    kiln::Sprite* valveWheel = nullptr;
    kiln::Sprite* wheelShadow = nullptr;
    kiln::Sprite* popupMenuButton = nullptr;
    kiln::Sprite* waterSprite = nullptr;
    kiln::Retained<kiln::Animation> waterFlowStart; // frames 8 to 46
    kiln::Retained<kiln::Animation> waterFlowLoop;  // frames 47 to 66
    unsigned waterSoundId = 0;

    // The hand from the lowest-numbered free piece to its place; none when no piece is free.
    void pieceHint();
    bool allPiecesPlaced() const;

  private:
    bool beganInPipePopup();
    bool beganInBeltPopup();
    void beganInScene();
    void takeOffPanel();
    void removeBrokenBelt();
    void fitBelt();
    void stroke(kiln::Touch* touch);
    void beltFixed();
    void closeBeltPopup();
    void placePiece(int k);
    void turnWheel();
    void waterFlows();
    void panelHint();
    void panelBack();
    // A point of the pipe popup in this layer's space.
    kiln::Vec2 fromPopup(kiln::Vec2 popupPoint) const;
};
