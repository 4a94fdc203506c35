// The second repair scene of the air-conditioner job: the outdoor unit from the front, its cover held
// by four screws. The player takes the screws out with the screwdriver, lifts the cover off, vacuums
// away four spider webs and seventeen dust patches, puts the cover back, puts the four screws back one
// by one and tightens them; the scene then replaces itself with the front-cover cleaning.
//
// The screwdriver works one gesture per turn: dragged from its tray onto a screw it snaps onto the
// screw's seat; after that every touch that starts on the driver and moves turns the screw once.
// Seating plus three turns takes a screw out (counter 1 to 4), seating plus three more fastens it
// again (5 to 8).
//
// State is kept in opacities and tags: a screw at 255 sits in its hole, at 0 it is out, at 254 it is
// tight; the tray at 0 means the driver is in the hand, at 1 that it is on a screw or on its way back;
// the nozzle, cover and spare screw carry the tag 10 while held; the driver's tag 10 marks the
// tightening round; the cover at 254 is back on.
#pragma once

#include "toolkit/TagStepScene.hpp"

#include "kiln/ref.hpp"

#include <array>
#include <vector>

namespace kiln {
class ParticleSystem;
class Scene;
class Sprite;
} // namespace kiln

class Wrenly_Phase6_CompressorInner : public TagStepScene {
  public:
    static constexpr const char* kClassName = "Wrenly_Phase6_CompressorInner";
    static kiln::Scene* createScene();
    ~Wrenly_Phase6_CompressorInner() override;
    bool init() override;
    void update(float dt) override;
    bool onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void setIndication(int n) override;
    void Start_Vocal(float dt) override;

    static constexpr int kScrews = 4;
    static constexpr int kWebs = 4;
    static constexpr int kDustPatches = 17;
    static constexpr int kHeld = 10;
    static constexpr int kLetGo = 1;
    static constexpr int kScrewOut = 4;   // counter value of a screw that has come out
    static constexpr int kScrewTight = 8; // ... and of one fastened again
    static constexpr unsigned char kTight = 254;
    static constexpr unsigned char kCoverBack = 254;

    // The service's stages, in their order.
    enum class Stage {
        Unscrew = 1, // the four screws come out
        CoverOff,    // the cover waits to be taken off
        Vacuum,      // the webs and the dust wait for the vacuum
        CoverBack,   // the cover waits to go back on
        ScrewsBack,  // the spare screw waits to fill the empty holes
        Tighten,     // the screws wait to be tightened
        Leaving,     // done: no touch is taken and the scene gives way to the cleaning
    };
    // What a player can see of the service: its stage, the dirt (4 webs, then 17 dust patches), the
    // cover, the screws with their turn counts, the spare screw, the driver's tray (its opacity:
    // 255 the driver lies on it, 0 in the hand, 1 on a screw or on its way back), the driver, and
    // the vacuum nozzle with its suction.
    struct View {
        Stage stage;
        const std::vector<kiln::Retained<kiln::Sprite>>& dirt;
        const kiln::Sprite* cover;
        const std::vector<kiln::Retained<kiln::Sprite>>& screws;
        const std::array<int, kScrews>& turnCount;
        const kiln::Sprite* spareScrew;
        const kiln::Sprite* driverTray;
        const kiln::Sprite* driver;
        const kiln::Sprite* nozzle;
        const kiln::ParticleSystem* suction; // null when it could not be built
    };
    View view() const {
        return {stage, dirt, cover, screws, turnCount, spareScrew, driverTray, driver, nozzle, suction};
    }

    // Where the driver stands while it works on a screw: a design point, then a window-unit offset
    // added after scaling, and its rotation there.
    struct Seat {
        kiln::Vec2 design;
        kiln::Vec2 offset;
        float rotation;
    };
    // The step points beyond the layout's places, in stage order. Stages 1 and 6: the driver's
    // seats. Stage 3: the nozzle's home (design units). Stage 4: the cover comes up from below the
    // window to wait at y 131 (window units) and goes back onto its home (design units). Stage 5:
    // the spare screw waits at y 100 (window units) to be carried into a hole.
    struct Points {
        std::array<Seat, kScrews> seats;
        kiln::Vec2 nozzleHome;
        float coverBelowY;
        float coverWaitsY;
        kiln::Vec2 coverHome;
        float spareWaitsY;
    };
    static constexpr Points kPoints{
        .seats = {{
            {{187.48f, 678.4f}, {-100.f, -260.f}, 180.f},
            {{901.31f, 677.4f}, {-100.f, -260.f}, 180.f},
            {{188.48f, 247.11f}, {0.f, 0.f}, 0.f},
            {{901.31f, 246.11f}, {0.f, 0.f}, 0.f},
        }},
        .nozzleHome = {50.f, 145.92f},
        .coverBelowY = -369.f,
        .coverWaitsY = 131.f,
        .coverHome = {488.2f, 331.45f},
        .spareWaitsY = 100.f,
    };

    // Where the driver stands while it works on screw i (layer units), and its rotation there.
    static kiln::Vec2 seat(int i);
    static float seatRotation(int i);
    // The first screw that the driver stands at and that the round can still work, or -1: a touch
    // that starts on the driver and moves turns it.
    int screwUnderDriver() const;

  private:
    bool holdsPart() const override; // a carry is the finger's that began it
    bool driverInHand() const;
    bool driverAt(int i) const;
    bool screwFits(int i) const;
    void pickDriver();
    void dragDriver();
    void screwTest();
    void seatDriver(int i);
    void turnScrew(int i, bool out);
    void screwTurnedOut(int i);
    void screwTurnedIn(int i);
    void takeCoverOff();
    void vacuum();
    void carryCover();
    void carrySpareScrew();
    // The touch-end handling without the log line: whatever is held goes home.
    void letGo();
    void stopBlower();

    Stage stage = Stage::Unscrew;
    kiln::Sprite* background = nullptr;
    std::vector<kiln::Retained<kiln::Sprite>> dirt; // 4 webs, then 17 dust patches
    kiln::Sprite* cover = nullptr;
    std::vector<kiln::Retained<kiln::Sprite>> screws;
    std::array<int, kScrews> turnCount{};
    kiln::Sprite* spareScrew = nullptr;
    // What the current touch began on, for the turn gesture: not the driver, the driver while its
    // tag was not 10, or the driver while its tag was 10 (the tightening round).
    enum class TurnTouch { None, OnDriver, OnSeatedDriver };
    TurnTouch turnTouch = TurnTouch::None;
    kiln::Sprite* driverTray = nullptr;
    kiln::Sprite* driver = nullptr;
    kiln::ParticleSystem* suction = nullptr;
    kiln::ParticleSystem* dustCloud = nullptr;
    kiln::Sprite* vacuumBody = nullptr;
    kiln::Sprite* nozzle = nullptr;
    unsigned blowerSoundId = 0;
};
