// The close view of the kitchen wall socket: the wall switch and the stove's plug. The overview
// pushes it with mode 1 (switch off, then pull the plug) before the stove top is opened and with
// mode 0 (plug in, then switch on) afterwards. Each run is two taps, each armed 2 s after the last;
// 2 s after the second tap the scene pops itself.
#pragma once

#include "toolkit/TagStepScene.hpp"

namespace kiln {
class Scene;
class Sprite;
} // namespace kiln

class Wrenly_Phase5_SwichView : public TagStepScene {
  public:
    static constexpr const char* kClassName = "Wrenly_Phase5_SwichView";
    static kiln::Scene* createScene();
    static kiln::Scene* createScene(int mode);
    bool init() override;
    void update(float dt) override;
    bool onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void setIndication(int n) override;
    void Start_Vocal(float dt) override;

    // The scene's modes (the switch picture's number at entry): switch off and unplug, or plug in
    // and switch on.
    static constexpr int kSwitchingOff = 1;
    static constexpr int kSwitchingOn = 0;
    static constexpr int kArmed = 10;
    static constexpr int kSpent = 1;
    // The plug's rotation: plugged in, pulled out.
    static constexpr float kPluggedIn = 0.f;
    static constexpr float kPulledOut = 20.f;

    // The step points (design units), in the order the steps use them: the switch itself, its hint
    // and sparkle; the plug itself (in its own offset, hanging from its anchor), the plug pulled out
    // (also its sparkle) and pushed in, the plug hint running from one to the other by the mode.
    struct Points {
        kiln::Vec2 wallSwitch;
        kiln::Vec2 switchHint;
        kiln::Vec2 plug;
        kiln::Vec2 plugOut;
        kiln::Vec2 plugIn;
    };
    static constexpr Points kPoints{
        .wallSwitch = {655.76f, 385.f},
        .switchHint = {662.75f, 404.97f},
        .plug = {-390.34f, 36.04f},
        .plugOut = {343.28f, 398.98f},
        .plugIn = {481.05f, 203.3f},
    };

    // What a player can know of the scene: the switch and the plug, the one awaited tagged armed.
    struct View {
        const kiln::Sprite* wallSwitch;
        const kiln::Sprite* plug;
    };
    View view() const { return {.wallSwitch = wallSwitch, .plug = plug}; }

    // Where the plug hint starts and ends (layer units) for the scene's mode.
    kiln::Vec2 plugHintStart() const;
    kiln::Vec2 plugHintEnd() const;

  private:
    kiln::Sprite* background = nullptr;
    kiln::Sprite* plug = nullptr;
    kiln::Sprite* wallSwitch = nullptr;
    int mode = 0; // 1: switch off and unplug; 0: plug in and switch on

    void startMode();
    void tapSwitch();
    void tapPlug();
};
