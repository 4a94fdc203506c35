// The back of the washing machine, where the repair happens. The player takes the back panel off,
// opens the belt popup, removes the broken belt, fits the new one and tightens it with two strokes
// on the small roll; then taps the leak, joins six pieces of the water pipe in its popup and turns
// the valve wheel until the water flows; and finally drags the back panel back onto the machine.
// The scene then fades to black and pops itself. Each popup's steps are a class of its own.
#pragma once

#include "jobs/washer/WasherBeltPopup.hpp"
#include "jobs/washer/WasherPipePopup.hpp"
#include "jobs/washer/WasherScene.hpp"

#include <array>

namespace kiln {
class Layer;
} // namespace kiln

class Wrenly_Phase3_View3 : public WasherScene {
  public:
    static constexpr const char* kClassName = "Wrenly_Phase3_View3";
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

    // The step the next accepted touch performs.
    enum class Step {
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
    using enum Step;
    // What the finger is doing.
    enum class Drag { None = 0, BeltHeld = 1, RollStroke = 2, PieceHeld = 3, WheelHeld = 4, PanelHeld = 5 };
    using enum Drag;

    // The hand's paths and the sparkles, in step order (design units).
    struct Path {
        kiln::Vec2 from, to;
    };
    struct Points {
        kiln::Vec2 panel;             // the back panel to take off
        kiln::Vec2 panelOffSparkle;   //
        kiln::Vec2 pulley;            // the pulley centre that opens the belt popup
        kiln::Vec2 brokenBeltSparkle; //
        Path newBelt;                 // the new belt from the tray onto the roll
        kiln::Vec2 beltOnSparkle;     //
        Path stroke;                  // a stroke down and to the left on the roll
        kiln::Vec2 beltFixedSparkle;  //
        kiln::Vec2 leak;              // the leak that opens the pipe popup
        kiln::Vec2 leakSparkle;       //
        Path wheel;                   // the valve wheel's turn
        kiln::Vec2 waterSparkle;      //
        Path panelBack;               // the back panel from its waiting place onto the machine
    };
    static constexpr kiln::Vec2 kPanelHome{505, 362};
    static constexpr kiln::Vec2 kPanelWaiting{850, 200};
    static constexpr Points kPoints{
        .panel = {501, 368},
        .panelOffSparkle = {513, 384},
        .pulley = {512, 380},
        .brokenBeltSparkle = {448, 456},
        .newBelt = {.from = {516, 85}, .to = {409, 424}},
        .beltOnSparkle = {568, 471},
        .stroke = {.from = {478, 456}, .to = {363, 350}},
        .beltFixedSparkle = {501, 417},
        .leak = {317, 433},
        .leakSparkle = {543, 392},
        .wheel = {.from = {662, 602}, .to = {578, 540}},
        .waterSparkle = {495, 450},
        .panelBack = {.from = kPanelWaiting, .to = {512, 384}},
    };

    static constexpr int kPieces = WasherPipePopup::kPieces;
    static constexpr kiln::Vec2 kTrayPositions[kPieces] = {{151, 34}, {274, 34}, {405, 40},
                                                           {557, 46}, {680, 30}, {827, 16}};
    static constexpr kiln::Vec2 kTargets[kPieces] = {{635, 257}, {193, 413}, {324, 368},
                                                     {581, 409}, {369, 258}, {501, 258}};
    static constexpr kiln::Vec2 kRollContact{342, 462};
    static constexpr float kRollContactRadius = 5.f;
    static constexpr kiln::Vec2 kBrokenBeltAt{495, 418};
    static constexpr kiln::Vec2 kFittedBeltAt{496, 418};
    static constexpr kiln::Vec2 kBeltThumbInTray{503, 13};
    static constexpr float kBeltThumbBelowTray = 500.f;

    void pieceHint();
    bool allPiecesPlaced() const;

    // What a player may know: the step, the drag under way and the piece held, which popup takes
    // the touches, the popups, and the machine's nodes the steps wait on.
    Step step() const { return step_; }
    Drag dragMode() const { return dragMode_; }
    int heldPiece() const { return heldPiece_; }
    bool beltPopupOpen() const { return beltPopupOpen_; }
    bool pipePopupOpen() const { return pipePopupOpen_; }
    const WasherBeltPopup* beltPopup() const { return beltPopup_; }
    const WasherPipePopup* pipePopup() const { return pipePopup_; }
    const kiln::Sprite* backPanel() const { return backPanel_; }
    const kiln::Sprite* pulleyCentre() const { return pulleyCentre_; }
    const kiln::Sprite* belt() const { return belt_; }
    const std::array<kiln::Sprite*, 2>& leaks() const { return water_; }

  private:
    bool holdsPart() const override { return dragMode_ != None; } // a carry is the finger's that began it
    friend class WasherBeltPopup;
    friend class WasherPipePopup;

    // The touch in the pipe popup's own space (the popup is widened on narrow layouts).
    kiln::Vec2 popupTouch_;
    kiln::Vec2 gestureStart_;
    Step step_ = Opening;
    Drag dragMode_ = None;
    int heldPiece_ = 0;

    kiln::Sprite* background_ = nullptr;
    kiln::Sprite* dimSprite_ = nullptr;

    kiln::Layer* machineLayer_ = nullptr;
    kiln::Sprite* parts_ = nullptr;
    kiln::Sprite* pipe_ = nullptr;
    kiln::Sprite* machine_ = nullptr;
    std::array<kiln::Sprite*, 2> water_{};
    kiln::Sprite* pulley_ = nullptr;
    kiln::Sprite* pulleyCentre_ = nullptr;
    kiln::Sprite* belt_ = nullptr;
    kiln::Sprite* screw_ = nullptr;
    kiln::Sprite* body_ = nullptr;
    kiln::Sprite* backPanel_ = nullptr;
    kiln::Sprite* wire_ = nullptr;

    // Which popup takes the touches; each popup is shrunk to nothing while it is closed.
    bool beltPopupOpen_ = false;
    WasherBeltPopup* beltPopup_ = nullptr;
    bool pipePopupOpen_ = false;
    WasherPipePopup* pipePopup_ = nullptr;

    void beganInScene();
    void takeOffPanel();
    void beltHint();
    void strokeHint();
    void panelComesBack();
    void panelHint();
    void panelBack();
};
