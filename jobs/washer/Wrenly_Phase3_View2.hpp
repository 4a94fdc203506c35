// The wall socket before the washing machine's repair: the player switches the socket off, then
// taps the machine's plug out of it. The scene pops itself when both are done.
#pragma once

#include "jobs/washer/WasherScene.hpp"

class Wrenly_Phase3_View2 : public WasherScene {
  public:
    static kiln::Scene* createScene();
    bool init() override;
    void createPlayArea() override;
    void Start_Vocal(float dt) override;
    bool onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent* event) override;

    static constexpr kiln::Vec2 kSwitchAt{694, 475};
    static constexpr float kSwitchRadius = 10.f;
    static constexpr kiln::Vec2 kPlugAt{370, 429};
    static constexpr float kPlugRadius = 10.f;

    kiln::Sprite* background = nullptr;
    kiln::Sprite* plug = nullptr;
    kiln::Sprite* switchSprite = nullptr;
    kiln::Sprite* light = nullptr;

  private:
    void switchOff();
    void pullPlug();
};
