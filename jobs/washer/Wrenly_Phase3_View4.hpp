// The wall socket after the washing machine's repair: the player drags the machine's plug back into
// the socket, then switches the socket on. The scene pops itself when both are done.
#pragma once

#include "jobs/washer/WasherScene.hpp"

class Wrenly_Phase3_View4 : public WasherScene {
  public:
    static kiln::Scene* createScene();
    bool init() override;
    void createPlayArea() override;
    void Start_Vocal(float dt) override;
    bool onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event) override;

    // Steps: 0 opening, 1 the plug may be taken, 2 the switch may be tapped, 3 done.
    enum Step { Opening = 0, PlugFree = 1, SwitchFree = 2, Done = 3 };
    static constexpr kiln::Vec2 kSocketAt{380, 395};
    static constexpr float kSocketRadius = 3.f;
    static constexpr float kPlugFollowsUpTo = 450.f; // design x
    static constexpr kiln::Vec2 kSwitchAt{688, 314};
    static constexpr float kSwitchRadius = 8.f;

    // Where the plug rests before it is taken, and where it sits in the socket (layer units).
    static kiln::Vec2 plugHome();
    static kiln::Vec2 plugInSocket();

    int dragFlag = 0;
    int step = Opening;
    kiln::Sprite* background = nullptr;
    kiln::Sprite* plug = nullptr;
    kiln::Sprite* switchSprite = nullptr;
    kiln::Sprite* light = nullptr;

  private:
    void plugIn();
    void switchOn();
};
