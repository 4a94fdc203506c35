// The fault search: the fridge stands in the middle of a room and two arrow buttons turn it round
// through eight pictures until the view from the back (picture 5) shows a burning spot; the player
// taps that spot and the scene pops itself. A ceiling lamp can be switched on and off by tapping it
// whenever touches are on.
#pragma once

#include "jobs/fridge/FridgeScene.hpp"

#include "kiln/geometry.hpp"

namespace kiln {
class ParticleSystem;
}

class Wrenly_Phase1_View3 : public FridgeScene {
  public:
    static constexpr const char* kClassName = "Wrenly_Phase1_View3";
    static kiln::Scene* createScene();
    bool init() override;
    void createPlayArea() override;
    void Start_Vocal(float dt) override;
    bool onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent* event) override;

    static constexpr int kFrames = 8;
    static constexpr int kFaultFrame = 5;
    // The arrow buttons' opacity: live, pressed (busy until the press animation ends), dead once the
    // fault shows.
    static constexpr std::uint8_t OpacityDead = 150;
    // The burning spot: the 100 x 100 box around the finger meets this circle.
    static constexpr kiln::Vec2 kFaultAt{485, 161};
    static constexpr float kFaultRadius = 10.f;
    static constexpr int kParticleLayerZ = 500;

    // searchStage: the arrows turn the fridge; the fault shows and its spot takes a tap; the spot was
    // tapped and the scene is leaving.
    enum class Step { Turning = 1, FaultLive = 2, Leaving = 3 };

    // What a player can see of the search: its stage, the fridge's picture (1 to 8), the lamp, and
    // the pictures it is played on.
    struct View {
        Step searchStage;
        int fridgeFrame;
        bool lampOn;
        const kiln::Sprite* leftButton;
        const kiln::Sprite* rightButton;
        const kiln::Sprite* fridge;
        const kiln::Sprite* lamp;
        const kiln::Sprite* lampGlow;
        const kiln::ParticleSystem* faultParticle;
    };
    View view() const;

  private:
    int fridgeFrame = 1;
    Step searchStage = Step::Turning;
    bool lampOn = true;
    kiln::Sprite* background = nullptr;
    kiln::Sprite* leftButton = nullptr;
    kiln::Sprite* rightButton = nullptr;
    kiln::Sprite* fridge = nullptr;
    kiln::Sprite* lamp = nullptr;
    kiln::Sprite* lampGlow = nullptr;
    kiln::ParticleSystem* faultParticle = nullptr;

    // A press of an arrow: the fridge shows picture `frame`.
    void turn(kiln::Sprite* button, int frame, bool byLeft);
    void faultShows(bool byLeft);
    void faultTapped();
    void toggleLamp();
};
