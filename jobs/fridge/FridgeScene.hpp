// The fridge scenes' frame: the overlay-hint job scene (menu button at (69 - I5_Width, 705) pressed
// to 0.8 and back, the shared HintAnimation overlay, a full-screen black cover) with its hint
// overlay and its sparkle layer at z 100.
#pragma once

#include "toolkit/OverlayHintScene.hpp"

#include "kiln/geometry.hpp"

class HintAnimation;
class ParticleSetup;

class FridgeScene : public OverlayHintScene {
  public:
    static constexpr const char* kMenuPicture = "UI_Menu.png";
    static constexpr kiln::Vec2 kMenuAt{69, 705};
    static constexpr int kHintZ = 100;
    static constexpr int kParticleZ = 100;

  protected:
    // The hint overlay at z 100, its hand hidden.
    HintAnimation* createHintLayer() { return createHintOverlay(kHintZ); }
    // The sparkle layer at z 100.
    ParticleSetup* createParticleLayer();
    // A sparkle at a design point, at once.
    void sparkle(kiln::Vec2 design) { sparkleAt(designPoint(design)); }
};
