// An inner plug of the fridge's plug box, rewired in a popup over the box: three wire ends, each
// dragged to its own terminal while a spark of its colour follows the finger and a crackle loops.
// The upper plug (popup 1) and the lower one (popup 2) are two of these. A wire joined stays joined
// whatever becomes of the box, so a popup reopened with its wires joined is done by one join. The
// popup has no close button; its own pause button stands where the scene's is. The back panel keeps
// the stage and the drag mode; the popup keeps its parts.
#pragma once

#include "kiln/geometry.hpp"
#include "kiln/particles.hpp"

#include <array>

namespace kiln {
class Layer;
class ParticleSystem;
class Sprite;
} // namespace kiln
class Wrenly_Phase1_View4;

class FridgeInnerPlugPopup {
  public:
    // Each end's pick area (80 x 100 from its corner, within 5), its terminal (100 x 100, within 7)
    // and the sparkle of its join.
    struct InnerEnd {
        kiln::Vec2 pick;
        kiln::ParticleColor colour;
        kiln::Vec2 terminal;
        kiln::Vec2 sparkleAt;
    };
    static constexpr kiln::ParticleColor kRed{1, 0, 0, 1};
    static constexpr kiln::ParticleColor kGreen{0, 1, 0, 1};
    static constexpr kiln::ParticleColor kDark{10, 10, 10, 150}; // as the inner plugs' files give it
    static constexpr std::array<InnerEnd, 3> kPlug1Ends{{{{668, 267}, kDark, {840, 645}, {840, 645}},
                                                         {{495, 270}, kGreen, {524, 645}, {524, 645}},
                                                         {{262, 239}, kRed, {198, 644}, {198, 644}}}};
    static constexpr std::array<InnerEnd, 3> kPlug2Ends{{{{266, 479}, kRed, {198, 117}, {192, 114}},
                                                         {{498, 441}, kGreen, {515, 113}, {510, 117}},
                                                         {{672, 448}, kDark, {848, 118}, {840, 111}}}};

    // Builds popup 1 (the upper plug) or 2 (the lower) on the scene, shrunk to nothing until shown.
    FridgeInnerPlugPopup(Wrenly_Phase1_View4* scene, int number);

    // What a player can see.
    const kiln::Layer* layer() const { return layer_; }
    const std::array<kiln::Sprite*, 3>& wires() const { return wires_; }
    const kiln::ParticleSystem* spark() const { return spark_; }
    const kiln::Sprite* menuButton() const { return menuButton_; }

    void show();
    // The open popup's touch (it acts only in its wiring stage); the held end's drag and release.
    void touchBegan();
    void drag();
    void release();

  private:
    const std::array<InnerEnd, 3>& ends() const { return number_ == 1 ? kPlug1Ends : kPlug2Ends; }
    void hide();
    void checkDone();

    Wrenly_Phase1_View4* scene_;
    int number_;
    kiln::Layer* layer_ = nullptr;
    kiln::Sprite* background_ = nullptr;
    std::array<kiln::Sprite*, 3> wires_{};
    kiln::ParticleSystem* spark_ = nullptr;
    kiln::Sprite* menuButton_ = nullptr;
    int pickedEnd_ = 0; // the end the finger holds, 1 to 3
};
