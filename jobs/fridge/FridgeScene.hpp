// The fridge scenes' frame: the overlay-hint job scene (menu button at (69 - I5_Width, 705) pressed
// to 0.8 and back, the shared HintAnimation overlay, a full-screen black cover) with its hint
// overlay at z 100 and a sparkle layer of its own.
#pragma once

#include "toolkit/OverlayHintScene.hpp"

#include "kiln/geometry.hpp"

#include <cstdint>
#include <string>

class HintAnimation;
class ParticleSetup;

class FridgeScene : public OverlayHintScene {
  public:
    static constexpr const char* kMenuPicture = "UI_Menu.png";
    static constexpr kiln::Vec2 kMenuAt{69, 705};
    static constexpr int kHintZ = 100;
    static constexpr int kParticleZ = 100;

    // The fridge scenes' own names for the frame's hint overlay and voice line.
    HintAnimation*& hintLayer = hintOverlay;
    unsigned& vocalId = voiceId;
    ParticleSetup* particleLayer = nullptr;

  protected:
    // The black picture over the whole window at the window centre.
    kiln::Sprite* createBlackOverlay(int z, std::uint8_t opacity) {
        return OverlayHintScene::createBlackOverlay(opacity, z);
    }
    // The hint overlay at z 100, its hand hidden.
    HintAnimation* createHintLayer() { return createHintOverlay(kHintZ); }
    // The sparkle layer at z 100.
    ParticleSetup* createParticleLayer();
    // A sparkle at a design point, at once.
    void sparkle(kiln::Vec2 design);
};
