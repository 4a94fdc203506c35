// The wall socket before a repair, as the washing machine and the fridge play it: the switch is
// prompted and tapped off, then the plug is prompted and tapped out of the socket, and the scene
// pops itself behind its black cover. The jobs differ only in what their `SocketOffSteps` say.
#pragma once

#include "toolkit/OverlayHintScene.hpp"

#include "kiln/geometry.hpp"

struct SocketOffSteps {
    const char* background;
    // The first prompt, and the wait after it before touches are taken.
    const char* firstVoice;
    float touchAfterVoice;
    // The switch: its hit circle (a design point, the radius unscaled) and the sparkle as it goes off.
    kiln::Vec2 switchAt;
    float switchRadius;
    kiln::Vec2 switchSparkleAt;
    // After the switch the plug is prompted, and touches come back a little later.
    float plugPromptAfter;
    float touchAfterPlugPrompt;
    // The plug: its hit circle, the sound of its tap, its sparkle, and its way out (turned to
    // `plugTurn` degrees and moved `plugShift` along x in 1 s).
    kiln::Vec2 plugAt;
    float plugRadius;
    const char* plugSound;
    kiln::Vec2 plugSparkleAt;
    float plugTurn;
    float plugShift;
    // 1 s and `popWait` after the pull the cover fades in over `coverFade`; then the scene pops.
    float popWait;
    float coverFade;
};

class SocketOffScene : public OverlayHintScene {
  public:
    // What a player can see of the scene: which of its two taps it waits for, and the points its
    // prompts point at (design units).
    enum class Step {
        Starting = 0,   // the switch is locked until the first prompt
        SwitchLive = 1, // the switch is prompted (touches come 4 s after the start)
        PlugLive = 2,   // the switch is off: the plug is prompted (touches back 1.5 s later)
        PlugPulled = 3, // the plug is out: the scene is leaving
    };
    struct View {
        Step step;
        kiln::Vec2 switchAt;
        kiln::Vec2 plugAt;
        // The pictures, read-only: their pictures and opacities tell the steps.
        const kiln::Sprite* plug;       // 255 live, 254 pulled out
        const kiln::Sprite* wallSwitch; // 253 locked, 255 live, 254 off
        const kiln::Sprite* switchLight;
    };
    View view() const;

    bool init() override;
    void createPlayArea() override;
    void Start_Vocal(float dt) override;
    bool onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent* event) override;

    static constexpr int kHintZ = 100;
    static constexpr int kSparkleZ = 100;

  protected:
    explicit SocketOffScene(const SocketOffSteps& steps) : steps_(steps) {}

  private:
    void switchOff();
    void pullPlug();
    kiln::Sprite* background = nullptr;
    kiln::Sprite* plug = nullptr;
    kiln::Sprite* wallSwitch = nullptr;
    kiln::Sprite* switchLight = nullptr;

    const SocketOffSteps& steps_;
};
