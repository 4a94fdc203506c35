// The wall board beside the door: the fan's switch and its speed regulator. The player switches
// the fan off and turns the regulator down to 0, and the ceiling close-up is pushed; when the chain
// below has come back, the regulator goes up again, the switch goes on and the scene pops.
#pragma once

#include "toolkit/JobScene.hpp"

class Wrenly_Phase4_PlugView : public JobScene {
  public:
    static constexpr const char* kClassName = "Wrenly_Phase4_PlugView";
    static kiln::Scene* createScene();
    bool init() override;
    void update(float dt) override;
    void createPlayArea() override;
    void Start_Vocal(float dt) override;
    bool onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event) override;

    // Switch tag: the step reached.
    enum class SwitchStep { On = 0, SwitchedOff = 1, TurnedDown = 2, TurnedUp = 3, SwitchedOn = 4 };
    using enum SwitchStep;
    static constexpr float kClickEvery = 0.43f;
    static constexpr float kDeadZone = 30.f;
    static constexpr float kLargestStep = 50.f;
    // The knob's rotation is the regulator's position: 180 full speed, 0 off.
    static constexpr float kFullSpeed = 180.f;
    // A prompt queued after the praise line so the praise does not cut it.
    static constexpr int kPromptTag = 4102;
    static constexpr float kPromptAfterPraise = 1.5f;

    // Where the turn hints start and end (layer units).
    static kiln::Vec2 dialRight();
    static kiln::Vec2 dialLeft();

    // ---- What a player can see ------------------------------------------------------------------
    // The step reached, the hand, and the switch, plate and knob (its rotation is the regulator).
    struct View {
        SwitchStep step;
        bool handShown;
        // Back from the chain: the hand is parked and its turn-up hint is still to start.
        bool hintQueued;
        const kiln::Sprite* hand;
        const kiln::Sprite* switchNode;
        const kiln::Sprite* plate;
        const kiln::Sprite* knob;
    };
    View view() const;

  private:
    // A part is on a finger (see beganAfterUnheardLift), and the scene's own touch-began.
    bool partHeld() const;
    bool touchBegan(kiln::Touch* touch);
    SwitchStep step() const;
    void setStep(SwitchStep s);
    kiln::Sprite* bgSprite = nullptr;
    kiln::Sprite* switchSprite = nullptr;
    kiln::Sprite* plateSprite = nullptr;
    kiln::Sprite* knobSprite = nullptr;
    kiln::Sprite* hintHand = nullptr;
    float lastRotation = 0.f;

    void switchOff();
    void regulatorDown();
    void regulatorUp();
    void switchOn();
    void queuePrompt(const char* file);
};
