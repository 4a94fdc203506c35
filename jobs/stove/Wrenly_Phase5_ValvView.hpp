// The close-up of the gas knob on the supply pipe. The stove overview pushes it with a mode: 1 to
// switch the gas off before the repair, 0 to switch it on again at the end. A hand sweeps along the
// knob's turn; 2 s after entry the knob takes one tap, which flips it, closes the scene's input for
// good and pops the scene 2 s later.
#pragma once

#include "toolkit/TagStepScene.hpp"

namespace kiln {
class Scene;
class Sprite;
} // namespace kiln

class Wrenly_Phase5_ValvView : public TagStepScene {
  public:
    static constexpr const char* kClassName = "Wrenly_Phase5_ValvView";
    static kiln::Scene* createScene();
    static kiln::Scene* createScene(int mode);
    bool init() override;
    void update(float dt) override;
    bool onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void setIndication(int n) override;
    void Start_Vocal(float dt) override;

    // The scene's modes (the knob picture's number at entry, 1 open): close the gas, or open it.
    static constexpr int kSwitchingOff = 1;
    static constexpr int kSwitchingOn = 0;
    static constexpr int kArmed = 10;

    // The step points (design units), in step order: the knob (its x less the side offset), the ends
    // of the hint's sweep along the knob's turn (the side offset taken off x; hint 1, turning on,
    // runs up to down, hint 2 back), and the sparkle of the turned knob.
    struct Points {
        kiln::Vec2 knob;
        kiln::Vec2 knobUp;
        kiln::Vec2 knobDown;
        kiln::Vec2 sparkle;
    };
    static constexpr Points kPoints{
        .knob = {309.f, 348.06f},
        .knobUp = {173.23f, 581.68f},
        .knobDown = {409.84f, 245.23f},
        .sparkle = {375.23f, 238.24f},
    };

    // What a player can know of the scene: the knob, tagged armed while it waits for its turn.
    struct View {
        const kiln::Sprite* knob;
    };
    View view() const { return {.knob = knob}; }

    // The hint's sweep for mode 0 (switch on) and mode 1 (switch off), layer units.
    kiln::Vec2 sweepStart(int n) const;
    kiln::Vec2 sweepEnd(int n) const;

  private:
    kiln::Sprite* background = nullptr;
    kiln::Sprite* knob = nullptr;
    int mode = 0; // the knob state at entry: 1 on, 0 off
};
