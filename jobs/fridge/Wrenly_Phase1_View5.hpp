// The fridge's wall socket after the repair: the player drags the plug back into the socket, then
// switches the socket on. The scene pops itself after the switch-on.
#pragma once

#include "jobs/fridge/FridgeScene.hpp"

class Wrenly_Phase1_View5 : public FridgeScene {
  public:
    enum Stage { Starting = 0, PlugPrompted = 1, SwitchPrompted = 2, SwitchedOn = 3 };

    static kiln::Scene* createScene();
    bool init() override;
    void createPlayArea() override;
    void Start_Vocal(float dt) override;
    bool onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event) override;

    // Design units; radii in window units.
    static constexpr kiln::Vec2 kPlugHome{526, 140};
    static constexpr kiln::Vec2 kSocketAt{380, 395};
    static constexpr float kSocketRadius = 3.f;
    static constexpr kiln::Vec2 kPlugRest{476, 458};
    static constexpr kiln::Vec2 kSwitchAt{688, 314};
    static constexpr float kSwitchRadius = 8.f;
    static constexpr float kDragLimitX = 450.f;
    static constexpr kiln::Vec2 kSwitchPictureAt{687, 374};
    static constexpr kiln::Vec2 kSnapSparkleAt{382, 407};
    static constexpr kiln::Vec2 kDragHintFrom{441, 136};
    static constexpr kiln::Vec2 kDragHintTo{369, 428};
    static constexpr kiln::Vec2 kSwitchHintAt{697, 313};
    static constexpr float kPlugTilt = 20.f;

    // Where the plug starts: shifted left by half the narrow layout's margin.
    static kiln::Vec2 plugStart();
    // Where the plug rests in the socket.
    static kiln::Vec2 plugInSocket();

    int isDragging = 0;
    int stage = Starting;
    kiln::Sprite* background = nullptr;
    kiln::Sprite* plug = nullptr;       // 255 live, 254 held or plugged in
    kiln::Sprite* wallSwitch = nullptr; // 255 until switched on, then 254
    kiln::Sprite* switchLight = nullptr;

  private:
    void snapIntoSocket();
    void switchOn();
};
