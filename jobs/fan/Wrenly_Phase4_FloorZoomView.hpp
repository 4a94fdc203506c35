// The fan taken down and lying on the floor. The two cups come off, the capacitor's wire box opens
// in a popup (two screws, two wires), the capacitor is carried aside, the pipe popup's screw comes
// out and the pipe is pulled (each popup's steps are its own class); then the motor interior is pushed.
// Afterwards everything goes back in reverse and the scene pops.
#pragma once

#include "jobs/fan/FloorPipePopup.hpp"
#include "jobs/fan/FloorWirePopup.hpp"
#include "toolkit/JobScene.hpp"

#include <array>

class Wrenly_Phase4_FloorZoomView : public JobScene {
  public:
    static constexpr const char* kClassName = "Wrenly_Phase4_FloorZoomView";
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

    // The background's tag: what the scene waits for.
    enum class Stage {
        UpperOff = 0,
        LowerOff = 1,
        OpenWires = 2,
        WiresOpen = 3,
        PipeOut = 5,
        PipeBack = 6,
        CapacitorBack = 7,
        CloseWires = 8,
        WiresClosing = 9,
        LowerBack = 10,
        UpperBack = 11,
        Done = 12
    };
    using enum Stage;

    static constexpr int kWirePopupTag = FloorWirePopup::kTag;
    static constexpr int kPipePopupTag = FloorPipePopup::kTag;
    static constexpr int kWireScrews = FloorWirePopup::kScrews;
    static constexpr int kWires = FloorWirePopup::kWires;
    // The step points, in stage order (design units); the layout's places stay with the layout.
    struct Points {
        kiln::Vec2 upperCupHand; // 0: the hand over the upper cup, until it glides
        kiln::Vec2 capacitorTap; // 2: the hand over the capacitor
        kiln::Vec2 driverHome;   // 3 and 9: the popups' screwdriver
        // Wire popup, by screw index: the marker and where the driver snaps on.
        kiln::Vec2 markerAt[2];
        kiln::Vec2 snapAt[2];
        // The hand over the wire to tap next, by wire index 1 and 2.
        kiln::Vec2 wireHandAt[2];
        kiln::Vec2 capacitorPlace; // 3: where the capacitor is carried
        kiln::Vec2 capacitorHome;
        kiln::Vec2 capacitorLetGo; // 3: the hand after a carry let go
        kiln::Vec2 capacitorAside;
        kiln::Vec2 overCapacitor; // 5: and over a minimised popup
        // Pipe popup: the marker over the screw (lower on the way back), where the driver snaps on, the
        // hand over the tray and over the hole while the screw is carried, over the pipe's end, and the
        // sparkle once the pipe is in again.
        kiln::Vec2 pipeScrewMarker;
        kiln::Vec2 pipeSnap;
        kiln::Vec2 screwHole;
        kiln::Vec2 screwTray;
        kiln::Vec2 overScrewTray;
        kiln::Vec2 overPipeEnd;
        kiln::Vec2 pipeInSparkle;
        kiln::Vec2 pipeScrewMarkerBack;
        kiln::Vec2 overScrewHole;
        kiln::Vec2 capacitorBack;     // 7: the hand over the capacitor's home
        kiln::Vec2 capacitorTapAgain; // 8
        kiln::Vec2 firstWireBack;     // 9: the hand over the upper wire
    };
    static constexpr Points kStep{
        .upperCupHand = {477, 582},
        .capacitorTap = {432, 281},
        .driverHome = {497, 65},
        .markerAt = {{437, 603}, {438, 448}},
        .snapAt = {{604, 641}, {604, 488}},
        .wireHandAt = {{324, 551}, {323, 396}},
        .capacitorPlace = {866, 181},
        .capacitorHome = {482, 237},
        .capacitorLetGo = {493, 250},
        .capacitorAside = {794, 119},
        .overCapacitor = {408, 294},
        .pipeScrewMarker = {440, 493},
        .pipeSnap = {620, 510},
        .screwHole = {467, 509},
        .screwTray = {711, 282},
        .overScrewTray = {690, 278},
        .overPipeEnd = {535, 465},
        .pipeInSparkle = {580, 493},
        .pipeScrewMarkerBack = {454, 566},
        .overScrewHole = {463, 465},
        .capacitorBack = {481, 252},
        .capacitorTapAgain = {426, 266},
        .firstWireBack = {289, 379},
    };

    Stage stage() const;
    int screwIndex() const;
    int wireIndex() const;
    bool wirePopupOpen() const;
    bool pipePopupOpen() const;

    // ---- What a player can see ------------------------------------------------------------------
    // The stage, the screwdriver's state, the two popups (null while not there) and the nodes the
    // steps are played on. `cupHeld` is a cup on the finger, shown by the stand-in it is drawn on.
    struct View {
        Stage stage;
        bool driverSnapped;
        bool driverAway;
        bool handShown;
        bool capacitorHeld;
        bool cupHeld;
        const FloorWirePopup* wirePopup;
        const FloorPipePopup* pipePopup;
        const kiln::Sprite* hand;
        const kiln::Sprite* upperCup;
        const kiln::Sprite* lowerCup;
        const kiln::Sprite* upperTray;
        const kiln::Sprite* lowerTray;
        const kiln::Sprite* heldCup; // the stand-in
        const kiln::Sprite* capacitor;
        const kiln::Sprite* pipe;
    };
    View view() const;

  private:
    // A part is on a finger (see beganAfterUnheardLift), and the scene's own touch-began.
    bool partHeld() const;
    bool touchBegan(kiln::Touch* touch);
    friend class FloorWirePopup;
    friend class FloorPipePopup;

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
    // The popups; null while they are not there.
    FloorWirePopup* wirePopup = nullptr;
    FloorPipePopup* pipePopup = nullptr;
    kiln::Sprite* hintHand = nullptr;
    bool driverSnapped = false;
    int turnStage = 0;
    bool driverAway = false;

    void setStage(Stage s);
    void carryHint(kiln::Vec2 from, kiln::Vec2 to);
    void pulseAt(kiln::Vec2 layerPoint);
    bool stageTouch();
    bool movePopups();
    void moveCups();
    void moveCapacitor();
    bool releasePopups();
    void releaseItems();
    // The driver let go in a popup slides home, then the hand pulses over it.
    void sendDriverHome(kiln::Sprite* driver);
    // The wire box closed again: the popup goes and the lower cup is next.
    void wiresClosed();
    void removeWirePopup();
    void removePipePopup();
    void minimise(kiln::Node* popup, kiln::Sprite* close, bool buttonSound);
};
