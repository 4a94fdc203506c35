// The close view of the stove top. The work happens in the stove-parts popup that opens over it:
// lift the pan supporter off, unscrew the burner plate's three screws with the screwdriver from the
// tool panel, lift the plate off, tap the burner (the burner service is pushed), and afterwards put
// everything back in reverse: plate, screws, screws tightened, pan supporter. Then the popup closes
// and the scene pops itself.
//
// Unlike the overview this scene keeps a stage number; the rest of its state is opacity: a screw at
// 255 is in its hole, at 0 out, at 254 tight; a panel slot at 255 holds a removed screw; the panel
// tool at 0 is in the player's hand. The close button doubles as the popup's busy timer: while it
// runs any action, a touch in the open popup is taken and ignored.
#pragma once

#include "toolkit/TagStepScene.hpp"

#include <array>

namespace kiln {
class Layer;
class Scene;
class Sprite;
} // namespace kiln

class Wrenly_Phase5_StovRepair : public TagStepScene {
  public:
    static constexpr const char* kClassName = "Wrenly_Phase5_StovRepair";
    static kiln::Scene* createScene();
    ~Wrenly_Phase5_StovRepair() override;
    bool init() override;
    void update(float dt) override;
    bool onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void setIndication(int n) override;
    void Start_Vocal(float dt) override;

    void createStovePopup();
    void openStovePopup();
    void closeStovePopup();

    // The popup's tags.
    static constexpr int kClosed = 1;
    static constexpr int kOpen = 2373;
    static constexpr int kScrews = 3;
    // The carried item's tag once every screw has come out: the screwdriver now tightens.
    static constexpr int kTightening = 10;
    // A screw's count of screwdriver contacts: the first seats the screwdriver, the next three turn
    // the screw out; after it is carried back the fifth seats the screwdriver again and three more
    // turn it tight.
    static constexpr int kSeatedToLoosen = 1;
    static constexpr int kScrewOutAt = 4;
    static constexpr int kSeatedToTighten = 5;
    static constexpr int kScrewTightAt = 8;

    // The step points (design units), in step order: the stove top that opens the popup (scene
    // space, also hint 1); the popup's close button; the pan supporter (LiftSupporter); the
    // screwdriver on the tool panel (panel space) and the screws in their holes with the
    // screwdriver's snap point on each (popup space, Unscrew and Tighten); the plate (LiftPlate);
    // the burner under the plate (scene space, TapBurner); the hint at the bared burner (hints 5, 6
    // and 8); the drop place of the plate and the pan supporter (popup space, PlateBack and
    // SupporterBack).
    struct Points {
        kiln::Vec2 stoveTop;
        kiln::Vec2 close;
        kiln::Vec2 supporter;
        kiln::Vec2 panelTool;
        kiln::Vec2 screws[kScrews];
        kiln::Vec2 snap[kScrews];
        kiln::Vec2 plate;
        kiln::Vec2 burner;
        kiln::Vec2 burnerHint;
        kiln::Vec2 dropPlace;
    };
    static constexpr Points kPoints{
        .stoveTop = {240.45f, 201.3f},
        .close = {835.63f, 709.83f},
        .supporter = {503.17f, 476.21f},
        .panelTool = {448.11f, 88.85f},
        .screws = {{702.69f, 537.75f}, {306.34f, 537.75f}, {473.07f, 268.19f}},
        .snap = {{741.62f, 637.58f}, {345.28f, 639.58f}, {513.f, 370.02f}},
        .plate = {505.17f, 466.23f},
        .burner = {507.01f, 477.85f},
        .burnerHint = {507.01f, 476.85f},
        .dropPlace = {505.17f, 466.23f},
    };

    // The step the open popup waits for.
    enum class Stage {
        LiftSupporter = 1, // a tap on the pan supporter
        Unscrew,           // the three screws to be unscrewed
        LiftPlate,         // a tap on the plate
        TapBurner,         // a tap on the burner (the burner service is pushed)
        PlateBack,         // the plate to be dragged back
        ScrewsBack,        // the screws to be carried back into their holes
        Tighten,           // the three screws to be tightened
        SupporterBack,     // the pan supporter to be dragged back
        Closing,           // nothing: the popup closes and the scene pops
    };
    // What the finger carries; a screw from panel slot i is Screw0 + i.
    enum class Carry {
        Nothing = -1, // after a drop
        Idle = 0,
        Loosening = 1, // the screwdriver, loosening
        Plate = 2,
        Tightening = 3, // the screwdriver, tightening
        Supporter = 4,
        Screw0 = 10,
    };
    static Carry carryingScrew(int slot);
    // The panel slot of the screw carried, or -1 when the finger carries no screw.
    static int screwCarried(Carry mode);

    // What a player can know of the scene: the stage, the popup, what the finger carries and the
    // parts the stage waits on. Popup children's positions are in the popup's space.
    struct View {
        Stage stage;
        int hintNumber;    // the hint shown again when the popup reopens
        bool popupOpen;    // tagged open (it may still be scaling either way)
        bool popupSettled; // open at full size, still, and not busy
        Carry dragMode;
        const kiln::Node* popup;
        const kiln::Sprite* closeButton;
        const kiln::Sprite* plate;
        const kiln::Sprite* panSupporter;
        const kiln::Sprite* toolPanel;
        const kiln::Sprite* panelTool;
        const kiln::Sprite* carriedItem;
        std::array<const kiln::Sprite*, kScrews> screws;
        std::array<const kiln::Sprite*, kScrews> panelSlots;
        std::array<int, kScrews> screwContacts;
    };
    View view() const;
    // For tests that set a screw's state by hand.
    kiln::Sprite* screwForTest(int i) { return screws[i]; }

    bool popupOpen() const;
    bool popupBusy() const; // the close button runs an action
    // The stove top that opens the popup (layer units) and the burner under the plate.
    static kiln::Vec2 stoveTopCentre();
    static kiln::Vec2 burnerCentre();
    // Snap point of screw i (popup units) and the plate's place (popup units).
    static kiln::Vec2 snapPoint(int i);
    static kiln::Vec2 platePlace();
    // A popup child's or a panel child's position in this layer's space.
    kiln::Vec2 inLayer(const kiln::Node* node) const;
    kiln::Vec2 popupToLayer(kiln::Vec2 p) const;

  private:
    bool holdsPart() const override {
        return dragMode != Carry::Idle;
    } // a carry is the finger's that began it
    Stage stage = Stage::LiftSupporter;
    int hintNumber = 2;
    Carry dragMode = Carry::Idle;
    std::array<int, kScrews> screwContacts{};
    bool loosenTurn = false;
    bool tightenTurn = false;
    bool partsPromptSaid = false;

    kiln::Sprite* background = nullptr;
    kiln::Layer* stovePopup = nullptr;
    kiln::Sprite* popupBackdrop = nullptr;
    kiln::Sprite* popupPicture = nullptr;
    kiln::Sprite* closeButton = nullptr;
    kiln::Sprite* plate = nullptr;
    std::array<kiln::Sprite*, kScrews> screws{};
    kiln::Sprite* panSupporter = nullptr;
    kiln::Sprite* toolPanel = nullptr;
    kiln::Sprite* panelTool = nullptr;
    std::array<kiln::Sprite*, kScrews> panelSlots{};
    kiln::Sprite* carriedItem = nullptr;

    void busy(float seconds);
    void liftSupporter();
    void pickTool();
    void liftPlate();
    void tapBurner();
    void contactTest(bool tightening);
    void turnScrew(int i, bool tightening);
    void screwOut(int i);
    void screwTight(int i);
    void dragPlate(kiln::Vec2 p);
    void dragSupporter(kiln::Vec2 p);
    void dragScrew(kiln::Vec2 p);
    void returnCarried(); // the touch-end handling without a touch: the dragged item goes home
    kiln::Vec2 panelToPopup(const kiln::Node* panelChild) const;
};
