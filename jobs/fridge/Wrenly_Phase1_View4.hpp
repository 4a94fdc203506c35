// The back of the fridge, the largest repair step of the fridge job. The player wipes a water pipe
// and an oil pipe clean by dragging cotton through them (the cotton is a Box2D body pulled towards
// the finger by a mouse joint; the pipe's walls, read from "WaterPopupPhysics.plist", stop it),
// joins three cut wires, opens the burnt plug box (five screws out, the cover off, two inner plugs
// rewired, the cover and the screws back), then vacuums and sweeps the dust. Most steps open a popup
// layer over the fridge's back; the scene pops itself after the broom.
//
// This is the frame: the layout of the fridge's back, the physics world, the stack of open popups
// and the dispatch of every touch to the step it belongs to. Each step keeps its parts in a class of
// its own: the pipes (FridgePipePopup, built for water and for oil), the cut wires (FridgeWirePopup),
// the plug box (FridgePlugBoxPopup), its two inner plugs (FridgeInnerPlugPopup, built twice) and the
// vacuum and broom (FridgeCleaning).
//
// The scene owns its physics world: the world, its four bodies and the one mouse joint a drag may
// hold live exactly as long as the layer. One finger drags at a time; a cancelled touch is released
// like a lifted one.
#pragma once

#include "jobs/fridge/FridgeCleaning.hpp"
#include "jobs/fridge/FridgeInnerPlugPopup.hpp"
#include "jobs/fridge/FridgePipePopup.hpp"
#include "jobs/fridge/FridgePlugBoxPopup.hpp"
#include "jobs/fridge/FridgeScene.hpp"
#include "jobs/fridge/FridgeWirePopup.hpp"

#include "kiln/geometry.hpp"
#include "kiln/particles.hpp"

#include <box2d/box2d.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kiln {
class Layer;
class ParticleSystem;
} // namespace kiln

class Wrenly_Phase1_View4 : public FridgeScene {
  public:
    static constexpr const char* kClassName = "Wrenly_Phase1_View4";
    static kiln::Scene* createScene();
    Wrenly_Phase1_View4();
    ~Wrenly_Phase1_View4() override;

    bool init() override;
    void createPlayArea() override;
    void Start_Vocal(float dt) override;
    void update(float dt) override;
    bool onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event) override;

    // Worlds alive in the program: one while a back-panel scene exists, none once it is gone.
    static int worldsAlive();
    // Mouse joints in this scene's world (never more than one).
    int jointCount() const;

    // ---- Layout (design units; hit sizes and radii in window units) ------------------------------
    static constexpr int kPopupZ = 50;
    static constexpr int kInnerPopupZ = 51;
    static constexpr float kPopupLift = 50.f; // the pipe and wire popups sit this much higher
    static constexpr float kPtm = 32.f;       // pixels per metre
    static constexpr std::array<kiln::Vec2, 3> kFridgeDirtAt{{{238, 627}, {486, 661}, {245, 436}}};
    static constexpr kiln::Vec2 kOilDirtAt{805, 561};
    static constexpr kiln::Vec2 kCrackWireAt{508, 355};
    static constexpr kiln::Vec2 kCrackPlugAt{286, 321};
    static constexpr kiln::Vec2 kPlugFireAt{299, 282};

    // ---- The steps' points: every hint, hand path and sparkle, in the order the steps come ---------
    // (design units; the pipe popups' hands in popup space, everything else in the scene's).
    struct HandPath {
        kiln::Vec2 start, middle, end;
    };
    struct Glide {
        kiln::Vec2 from, to;
    };
    struct Points {
        kiln::Vec2 waterDirtHint;      // stage 1: the dirt over the water pipe
        HandPath waterHand;            // stage 2: the water popup's own hand
        kiln::Vec2 waterCleanSparkle;  // the water pipe clean
        kiln::Vec2 oilDirtHint;        // stage 3: the oil pipe's dirt
        HandPath oilHand;              // stage 4: the oil popup's own hand
        kiln::Vec2 oilCleanSparkle;    // the oil pipe clean
        kiln::Vec2 crackWireHint;      // stage 5: the cut wires
        Glide wireHint;                // the wire popup's drag hint
        kiln::Vec2 wiresJoinedSparkle; // all three joined
        kiln::Vec2 plugBoxHint;        // stage 6: the burnt plug box
        kiln::Vec2 trayHintFrom;       // the screws out: from the tray to the screw
        Glide coverHint;               // the cover swiped off
        kiln::Vec2 coverOffSparkle;
        kiln::Vec2 upperPlugHint; // stage 7: the upper inner plug
        Glide plug1Hint;          // stage 8: inner-plug popup 1's drag hint
        kiln::Vec2 plug1DoneSparkle;
        kiln::Vec2 lowerPlugHint; // stage 9: the lower inner plug
        Glide plug2Hint;          // stage 10: inner-plug popup 2's drag hint
        kiln::Vec2 plug2DoneSparkle;
        Glide coverBackHint; // stage 11: the cover dragged back
        kiln::Vec2 coverBackSparkle;
        kiln::Vec2 refitHintFrom; // stage 12: the screws back, from the tray
        Glide vacuumHint;         // stage 13: the vacuum's pipe over the dust
        Glide broomHint;          // stage 14: the broom over the dirt
    };
    static constexpr Points kPoints{
        .waterDirtHint = {239, 613},
        .waterHand = {{744, 591}, {415, 564}, {416, 460}},
        .waterCleanSparkle = {260, 605},
        .oilDirtHint = {796, 566},
        .oilHand = {{232, 578}, {527, 552}, {559, 470}},
        .oilCleanSparkle = {789, 577},
        .crackWireHint = {504, 411},
        .wireHint = {{313, 475}, {728, 344}},
        .wiresJoinedSparkle = {493, 421},
        .plugBoxHint = {291, 296},
        .trayHintFrom = {507, 60},
        .coverHint = {{458, 392}, {669, 390}},
        .coverOffSparkle = {512, 384},
        .upperPlugHint = {671, 544},
        .plug1Hint = {{293, 269}, {205, 641}},
        .plug1DoneSparkle = {671, 533},
        .lowerPlugHint = {664, 377},
        .plug2Hint = {{293, 491}, {203, 113}},
        .plug2DoneSparkle = {671, 379},
        .coverBackHint = {{885, 272}, {516, 457}},
        .coverBackSparkle = {503, 463},
        .refitHintFrom = {523, 86},
        .vacuumHint = {{188, 87}, {523, 380}},
        .broomHint = {{102, 160}, {525, 500}},
    };

    // Water and oil pipes (popup space).
    static constexpr kiln::Vec2 kWaterPipeAt{476, 377};
    static constexpr kiln::Vec2 kOilPipeAt{484, 377};
    static constexpr kiln::Vec2 kWaterCottonAt{735, 601};
    static constexpr kiln::Vec2 kOilCottonAt{202, 608};
    static constexpr std::array<kiln::Vec2, 4> kWaterDirtAt{{{411, 464}, {225, 279}, {524, 284}, {705, 161}}};
    static constexpr std::array<kiln::Vec2, 6> kOilDirtSpotAt{
        {{467, 561}, {558, 478}, {728, 402}, {434, 234}, {724, 293}, {248, 153}}};
    static constexpr kiln::Vec2 kPipeCloseAt{889, 643};
    static constexpr float kJointMaxForce = 10000.f;
    static constexpr float kJointHertz = 100.f;
    static constexpr float kJointDampingRatio = 0.1f;
    static constexpr std::uint8_t kSpotGone = 51; // a spot below this is wiped away

    // Plug box (popup space = scene space: this popup is not lifted).
    static constexpr std::array<kiln::Vec2, 5> kScrewHome{
        {{542, 466}, {282, 616}, {792, 616}, {285, 299}, {788, 303}}};
    static constexpr kiln::Vec2 kCoverHome{522, 455};
    static constexpr kiln::Vec2 kCoverAside{1029, 344};
    static constexpr kiln::Vec2 kDriverThumbAt{503, 34};
    static constexpr kiln::Vec2 kDishAt{894, 133}; // plus I5_Width, unscaled
    static constexpr float kDishAway = 500.f;
    static constexpr kiln::Vec2 kPlugCloseAt{170, 703};
    static constexpr kiln::Vec2 kInnerPlug1At{688, 512};
    static constexpr kiln::Vec2 kInnerPlug2At{690, 414};
    static constexpr float kTurnSwipe = 20.f;  // a turn is a downward swipe longer than this
    static constexpr float kCoverSwipe = 50.f; // the cover comes off past this, to the right
    static constexpr float kSeatRadius = 3.f;

    // Vacuum and broom (scene space).
    static constexpr kiln::Vec2 kMachineAt{862, 85};
    static constexpr kiln::Vec2 kVacuumPipeAt{168, 85};
    static constexpr float kPipeCeiling = 600.f; // the pipe's y follows the finger only below this
    static constexpr std::array<kiln::Vec2, 2> kMachineDustAt{{{546, 471}, {501, 281}}};
    static constexpr kiln::Vec2 kBroomAt{88, 107};
    static constexpr std::array<kiln::Vec2, 5> kBroomDirtAt{
        {{845, 475}, {201, 472}, {501, 669}, {501, 529}, {479, 367}}};
    static constexpr int kBrushTag = 4711; // the broom's brushing animation

    // The scene's stages, in the order the steps come. The plug box's popup plays its first steps
    // on the numbers of the fridge's back: its screws come out at the cut wires' stage and its cover
    // comes off at the plug box's.
    enum class Stage {
        Starting = 0,
        WaterPipeDirty = 1, // the dirt over the water pipe takes a tap
        WaterPipeOpen = 2,
        OilPipeDirty = 3,
        OilPipeOpen = 4,
        WiresCut = 5, // the cut wires' mark takes a tap
        ScrewsOut = WiresCut,
        PlugBoxBurnt = 6, // the plug box takes a tap
        CoverOn = PlugBoxBurnt,
        UpperPlug = 7,
        UpperPlugWiring = 8,
        LowerPlug = 9,
        LowerPlugWiring = 10,
        CoverBack = 11,
        ScrewsBack = 12,
        Vacuum = 13,
        Broom = 14,
        Done = 15,
    };

    // What the finger drags (touchMode).
    enum class Drag {
        None = 0,
        WaterCotton = 1,
        OilCotton = 2,
        WireEndDrag = 3,
        Plug1Wire = 4,
        Plug2Wire = 5,
        DriverOut = 6,
        LooseScrew = 7,
        CoverSwipe = 8,
        CoverBack = 9,
        SpareScrew = 10,
        DriverIn = 11,
        VacuumPipe = 12,
        Broom = 13,
        TurnOut = 66,
        TurnIn = 111,
    };

    // The popups open over the fridge's back, the first opened at the bottom: the top one takes every
    // touch (the inner plugs open over the plug box; the others one at a time).
    enum class Popup { Water, Oil, Wires, PlugBox, UpperPlug, LowerPlug };

    // ---- What a player can see ------------------------------------------------------------------
    // The scene's stage and the drag the finger holds, the popups open, the marks on the fridge's
    // back, and each step's parts, read-only.
    template <std::size_t N> using Pictures = std::array<const kiln::Sprite*, N>;
    struct View {
        Stage stage;
        Drag drag;
        std::vector<Popup> openPopups; // the first opened first
        bool isOpen(Popup popup) const;
        bool anyPopupOpen() const { return !openPopups.empty(); }
        // The fridge's back: the dirt over the water pipe, the oil pipe's mark, the cut wires' and the
        // plug box's tap areas, and the burning plug.
        Pictures<3> fridgeDirt;
        const kiln::Sprite* oilDirtMark;
        const kiln::Sprite* crackWireMark;
        const kiln::Sprite* crackPlugMark;
        const kiln::ParticleSystem* plugFire;
        // The steps.
        const FridgePipePopup* water;
        const FridgePipePopup* oil;
        const FridgeWirePopup* wiring;
        const FridgePlugBoxPopup* box;
        const FridgeInnerPlugPopup* upperPlug;
        const FridgeInnerPlugPopup* lowerPlug;
        const FridgeCleaning* cleaning;
    };
    View view() const;
    // For tests: a pipe's walls in the physics world, and the looping sound of the vacuum or broom.
    const b2Body* pipeWalls(bool water) const { return (water ? waterPipe : oilPipe)->walls(); }
    unsigned loopSound() const { return loopSoundId; }
    // For tests that lay a water spot where they need it.
    kiln::Sprite* pipeSpotForTest(std::size_t i) { return waterPipe->spot(i); }

    // The dish's place: its working place, or 500 to the right of it.
    static kiln::Vec2 dishPlace(bool away);

  private:
    bool holdsPart() const override {
        return touchMode != Drag::None;
    } // a drag is the finger's that began it
    friend class FridgeCleaning;
    friend class FridgeInnerPlugPopup;
    friend class FridgePipePopup;
    friend class FridgePlugBoxPopup;
    friend class FridgeWirePopup;

    // ---- Builders (init runs them in this order) ------------------------------------------------

    // ---- Popups ---------------------------------------------------------------------------------

    void Black_Transition_OUT();
    void Black_Transition_IN();
    void BlackScreen_IN();
    void BlackScreen_OUT();

    // ---- Members, in the frame's order ----------------------------------------------------------
    Drag touchMode = Drag::None;
    Stage stage = Stage::Starting;
    kiln::Sprite* background = nullptr;
    kiln::Sprite* popupShade = nullptr;
    std::array<kiln::Sprite*, 3> fridgeDirt{};
    kiln::Sprite* oilDirtMark = nullptr;
    kiln::Sprite* crackWireMark = nullptr;
    kiln::Sprite* crackPlugMark = nullptr;
    kiln::ParticleSystem* plugFire = nullptr;

    std::unique_ptr<b2World> world;
    std::unique_ptr<FridgePipePopup> waterPipe;
    std::unique_ptr<FridgePipePopup> oilPipe;

    std::unique_ptr<FridgeWirePopup> wirePopup;

    std::unique_ptr<FridgePlugBoxPopup> plugBox;

    std::unique_ptr<FridgeInnerPlugPopup> upperPlugPopup;
    std::unique_ptr<FridgeInnerPlugPopup> lowerPlugPopup;

    std::unique_ptr<FridgeCleaning> cleaning;
    unsigned loopSoundId = 0;

    std::vector<Popup> openPopups;
    bool isOpen(Popup popup) const;
    void forget(Popup popup); // off the stack, wherever it stands
    // A popup's layer on the scene at z, shrunk to nothing until it opens, 50 higher when lifted; a
    // picture on it at a design point, scaled to the window.
    kiln::Layer* addPopupLayer(int z, bool lifted);
    static kiln::Sprite* popupPicture(kiln::Layer* layer, const std::string& picture, kiln::Vec2 at, int z);
    // A wire end taken up, with its crackle looping and the pause button hidden; and let go: the
    // spark parked, the crackle stopped.
    void takeWireEnd(Drag mode);
    void letGoWireEnd(kiln::ParticleSystem* spark);
    static void colourSpark(kiln::ParticleSystem* spark, kiln::ParticleColor colour);
    static void parkSpark(kiln::ParticleSystem* spark);
    // A wire's spark on the popup, parked and still: null when its file is missing.
    static kiln::ParticleSystem* addWireSpark(kiln::Layer* layer);
    // The popup frame's opening and closing.
    void openPopup(kiln::Layer* layer, Popup popup, std::function<void()> firstHint);
    void closePopup(kiln::Layer* layer, Popup popup);
    // A close button's tap (its box in its popup's own space): the press, then `close`.
    bool tapCloseButton(kiln::Sprite* button, kiln::Layer* popup, bool open, std::function<void()> close);
    kiln::Vec2 inPopup(const kiln::Layer* popup) const;
    bool anyPopupOpen() const;
    void rememberTouch(kiln::Touch* touch);
    // The cancel handler: a cancelled touch ends its drag as a lifted one does.
    void onTouchesCancelled(kiln::Touch* touch, kiln::TouchEvent* event);

    // Pipes: the dirt on the fridge's back opens its popup, whose walls are then the only ones on.
    bool pipeDirtTap();
    void pipeWallsFor(bool water);

    // Vacuum and broom.

    kiln::Vec2 touchWorld_; // the last touch in the engine's coordinates
};
