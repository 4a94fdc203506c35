// The front of the fan's motor, close up: nine screws come out (the wings come off with them), the
// cap and the coil are tapped away, the spring is lifted out, the puller pulls the bearing, the
// blower blows the dust away, the clean bearing goes in and is knocked home, the spring and the
// coil go back with the cap and the wings, and the nine screws are put back and tightened. Then
// the scene pops.
#pragma once

#include "toolkit/JobScene.hpp"

#include <array>

namespace kiln {
class ParticleSystem;
}

class Wrenly_Phase4_FanInnerView : public JobScene {
  public:
    static constexpr const char* kClassName = "Wrenly_Phase4_FanInnerView";
    static kiln::Scene* createScene();
    bool init() override;
    void update(float dt) override;
    void createPlayArea() override;
    void Start_Vocal(float dt) override;
    bool onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void ScrewOpenClose();

    // The background's tag: the step the next accepted touch performs.
    enum class Stage {
        ScrewsOut = 0,
        CapOff = 1,
        CoilOff = 2,
        SpringOut = 3,
        PullerOn = 4,
        PullerOff = 5,
        Blow = 6,
        BearingIn = 7,
        Hammer = 8,
        SpringBack = 9,
        CoilBack = 10,
        ScrewsBack = 11,
        ScrewsTight = 12,
        Finished = 13
    };
    using enum Stage;

    static constexpr int kScrews = 9;
    static constexpr kiln::Vec2 kDriverRest{850, 189};
    static constexpr std::array<kiln::Vec2, kScrews> kScrewHoles{{{705, 592},
                                                                  {750, 532},
                                                                  {546, 149},
                                                                  {473, 154},
                                                                  {265, 522},
                                                                  {295, 598},
                                                                  {506, 664},
                                                                  {725, 304},
                                                                  {305, 305}}};
    static constexpr std::array<kiln::Vec2, kScrews> kScrewTray{{{101, 225},
                                                                 {140, 182},
                                                                 {68, 192},
                                                                 {61, 134},
                                                                 {124, 134},
                                                                 {60, 79},
                                                                 {148, 71},
                                                                 {194, 100},
                                                                 {194, 100}}};
    static constexpr std::array<kiln::Vec2, 3> kWingsAt{{{898, 456}, {488, 87}, {112, 430}}};

    Stage stage() const;
    int screwIndex() const;

    // ---- What a player can see ------------------------------------------------------------------
    // The stage (0 to 13), the screw being worked on, the screwdriver's state and every part a
    // stage is played on.
    struct View {
        Stage stage;
        int screwIndex;
        bool driverSnapped;
        bool handShown;
        bool pullerToTap; // on the bearing and done pulling, not yet tapped away
        const kiln::Sprite* hand;
        const kiln::Sprite* screwdriver;
        const kiln::Sprite* cap;
        const kiln::Sprite* coil;
        const kiln::Sprite* spring;
        const kiln::Sprite* puller;
        const kiln::Sprite* blower;
        const kiln::Sprite* bearing;
        const kiln::Sprite* hammer;
        std::array<const kiln::Sprite*, kScrews> screws;
    };
    View view() const;

  private:
    // A part is on a finger (see beganAfterUnheardLift), and the scene's own touch-began.
    bool partHeld() const;
    bool touchBegan(kiln::Touch* touch);
    // Puller tag: on the bearing and done pulling, then tapped away.
    static constexpr int kPullerPulled = 2;
    static constexpr int kPullerAway = 3;

    kiln::Vec2 grabOffset;
    bool screwsPrompted = false;
    kiln::Sprite* bgSprite = nullptr; // its tag is the stage, 0 to 13
    kiln::Sprite* fanFront = nullptr;
    kiln::Sprite* bearingDirt = nullptr;
    kiln::Sprite* bearing = nullptr;
    kiln::Sprite* spring = nullptr;
    kiln::Sprite* coil = nullptr;
    kiln::Sprite* coilOverlay = nullptr;
    kiln::Sprite* cap = nullptr;
    std::array<kiln::Sprite*, 3> wings{};
    std::array<kiln::Sprite*, kScrews> FI_FanWinsScrew{}; // screw 0's tag is the current screw index
    kiln::Sprite* screwdriver = nullptr;
    kiln::Sprite* hammer = nullptr;
    kiln::Sprite* puller = nullptr;
    kiln::Sprite* blower = nullptr;
    kiln::Sprite* hintHand = nullptr;
    std::array<kiln::Vec2, kScrews> screwTargets{};
    kiln::ParticleSystem* blowerParticle = nullptr;
    int draggedScrew = -1;
    kiln::Vec2 pickUpPoint;
    bool driverSnapped = false;
    int turnStage = 0;

    void setStage(Stage s);
    void setScrewIndex(int i);
    kiln::Sprite* currentScrew() const;
    void pickDriver();
    void pickRefit();
    void dropDriver();
    void dropSpring();
    void dropPuller();
    void dropBlower();
    void dropBearing();
    void dropHammer();
    void dropRefit();
    void partsBack();
    void showHandAt(kiln::Vec2 p);
    kiln::Vec2 heldAt() const; // the finger with the lift some items keep over it
};
