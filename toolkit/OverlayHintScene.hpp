// The job scene template as the washing-machine and fridge scenes use it. They switch without a
// transition: each covers the switch with its own full-screen black picture, faded in before it
// pushes or pops and out after it arrives or comes back. Their menu button sits at
// (69 - I5_Width, 705) and answers with a press to 0.8 and back; the hint hand is the shared
// HintAnimation overlay; a tap on a point means the 100 x 100 box around the finger meets a small
// circle around that point.
#pragma once

#include "toolkit/JobScene.hpp"

#include "kiln/geometry.hpp"

#include <cstdint>
#include <string>

class HintAnimation;

class OverlayHintScene : public JobScene {
  public:
    // Opacity flags of the job scenes.
    static constexpr std::uint8_t OpacityLocked = 253;
    static constexpr std::uint8_t OpacityUsed = 254;
    static constexpr std::uint8_t OpacityLive = 255;
    static constexpr const char* kOverlayPicture = "Wrenly_loading.png";
    static constexpr int kOverlayZ = 1000;
    static constexpr int kMenuZ = 20;

    void EnableKeyBack() { EnabledKeyBack(0.f); }
    void Show_Setting();
    void Hide_Setting();

    // True when the 100 x 100 box around the last touch meets the circle of `radius` (unscaled)
    // around the design point.
    bool tapOn(kiln::Vec2 design, float radius) const;
    // The menu button's tap when the touch lies in its box (and, with `onlyWhenIdle`, the button runs
    // no action): effects stopped, input off, a press to 0.8 and back in 0.4 s, then input on and the
    // pause popup over the scene.
    bool pressMenuButton(bool onlyWhenIdle);

    kiln::Sprite* menuButton = nullptr;
    kiln::Sprite* blackOverlay = nullptr;
    HintAnimation* hintOverlay = nullptr;
    unsigned voiceId = 0; // the voice prompt playing now

  protected:
    // "UI_Menu.png" at (69 POSX - I5_Width, 705 POSY), z 20.
    kiln::Sprite* createMenuButton();
    // The black picture at the window centre, z 1000.
    kiln::Sprite* createBlackOverlay(std::uint8_t opacity, int z = kOverlayZ);
    HintAnimation* createHintOverlay(int z);
    // The overlay's actions stopped, then a fade to `opacity`.
    void fadeOverlay(float seconds, std::uint8_t opacity);
    // Stops the prompt that plays now and starts `file` in its place.
    void voice(const std::string& file);
    void hideHint();
    void blinkHint(kiln::Vec2 design);
    void glideHint(float delay, kiln::Vec2 fromDesign, kiln::Vec2 toDesign, int moveTime);
    // The washer scenes switch without a transition.
    static void pushPlain(kiln::Scene* scene);
    static void popPlain();
};
