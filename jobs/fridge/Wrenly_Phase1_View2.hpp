// The fridge's wall socket before the repair: the player switches the socket off, then taps the
// fridge's plug out of it. The scene pops itself when the plug is out.
#pragma once

#include "jobs/fridge/FridgeScene.hpp"

class Wrenly_Phase1_View2 : public FridgeScene {
  public:
    static kiln::Scene* createScene();
    bool init() override;
    void createPlayArea() override;
    void Start_Vocal(float dt) override;
    bool onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent* event) override;

    // Hit circles in design units; their radii in window units.
    static constexpr kiln::Vec2 kSwitchAt{687, 482};
    static constexpr float kSwitchRadius = 10.f;
    static constexpr kiln::Vec2 kPlugAt{370, 424};
    static constexpr float kPlugRadius = 8.f;
    static constexpr kiln::Vec2 kSwitchSparkleAt{670, 424};

    kiln::Sprite* background = nullptr;
    kiln::Sprite* plug = nullptr;
    kiln::Sprite* wallSwitch = nullptr;  // 253 locked, 255 live, 254 off
    kiln::Sprite* switchLight = nullptr; // plug: 255 live, 254 pulled out

  private:
    void switchOff();
    void pullPlug();
};
