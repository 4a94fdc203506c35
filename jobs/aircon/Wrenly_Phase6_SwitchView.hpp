// The close-up of the air conditioner's wall switch, with the unit's indicator light above it. The
// same scene serves both ends of the repair: the first tap switches the unit off and pushes the
// outdoor-unit wash, which starts the repair chain; when the chain's last scene pops back here the
// player switches the unit on again and the scene pops back to the hub. Which end it is at is told by
// its own stage alone.
#pragma once

#include "toolkit/TagStepScene.hpp"

namespace kiln {
class Scene;
class Sprite;
} // namespace kiln

class Wrenly_Phase6_SwitchView : public TagStepScene {
  public:
    static constexpr const char* kClassName = "Wrenly_Phase6_SwitchView";
    static kiln::Scene* createScene();
    bool init() override;
    void update(float dt) override;
    bool onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void setIndication(int n) override;
    void Start_Vocal(float dt) override;

    // The step points, in stage order: the switch, tapped in both stages (design units), the hint's
    // swipe over it to switch the unit off, and back to switch it on (window units).
    struct Points {
        kiln::Vec2 switchAt;
        kiln::Vec2 swipeOff;
        kiln::Vec2 swipeOn;
    };
    static constexpr Points kPoints{
        .switchAt = {574.89f, 175.34f},
        .swipeOff = {100.f, 0.f},
        .swipeOn = {-100.f, 0.f},
    };

    // The switch's stages, in their order.
    enum class Stage {
        SwitchOff = 1, // the switch waits to be turned off
        SwitchOn,      // the repair chain runs, then the switch waits to be turned on
        Done,          // switched on: the scene is about to pop
    };
    // What a player can see of the switch: its stage, the switch to tap and the light above it.
    struct View {
        Stage stage;
        const kiln::Sprite* wallSwitch;
        const kiln::Sprite* indicatorLight;
    };
    View view() const { return {stage, wallSwitch, indicatorLight}; }

  private:
    void switchOff();
    void switchOn();

    Stage stage = Stage::SwitchOff;
    kiln::Sprite* background = nullptr;
    kiln::Sprite* indicatorLight = nullptr;
    kiln::Sprite* wallSwitch = nullptr;
};
