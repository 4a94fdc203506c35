// The wire-matching popup over the fridge's back: three cut wires, each joined by dragging one of its
// two ends to the target at the other end while a spark of the wire's colour follows the finger and
// a crackle loops. Its close button leaves it early and the cut wires' mark opens it again with every
// wire cut. The back panel keeps the stage and the drag mode; the popup keeps its parts.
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

class FridgeWirePopup {
  public:
    // Each end's pick rectangle (60 x 80 from its corner), its wire and the target at the wire's
    // other end (50 x 50), in the scene layer's space.
    struct WireEnd {
        kiln::Vec2 corner;
        kiln::ParticleColor colour;
        int wire; // 0..2
        kiln::Vec2 target;
    };
    static constexpr kiln::ParticleColor kBlue{0, 0, 1, 1};
    static constexpr kiln::ParticleColor kYellow{1, 1, 0, 1};
    static constexpr kiln::ParticleColor kRed{1, 0, 0, 1};
    static constexpr std::array<WireEnd, 6> kWireEnds{{{{264, 459}, kBlue, 0, {710, 324}},
                                                       {{274, 395}, kYellow, 2, {674, 372}},
                                                       {{276, 338}, kRed, 1, {682, 435}},
                                                       {{703, 449}, kRed, 1, {273, 328}},
                                                       {{688, 386}, kYellow, 2, {274, 379}},
                                                       {{735, 336}, kBlue, 0, {271, 451}}}};
    static constexpr kiln::Size kWireEndSize{60, 80};
    static constexpr float kWirePickRadius = 8.f;
    static constexpr kiln::Size kWireTargetSize{50, 50};
    static constexpr float kWireTargetRadius = 6.f;
    static constexpr kiln::Vec2 kWireCloseAt{850, 607};

    // Builds the popup's layer on the scene, shrunk to nothing until it is shown.
    explicit FridgeWirePopup(Wrenly_Phase1_View4* scene);

    // What a player can see.
    const kiln::Layer* layer() const { return layer_; }
    const std::array<kiln::Sprite*, 3>& wires() const { return wires_; }
    const kiln::Sprite* closeButton() const { return closeButton_; }
    int pickedEnd() const { return pickedEnd_; } // the end the finger holds, 1 to 6

    // The cut wires' mark on the fridge's back: the rule of the scene's own touches that opens it.
    bool markTap();
    // The open popup's touch; the held end's drag and release.
    void touchBegan();
    void drag();
    void release();

  private:
    void show();
    void hide();
    void checkDone();

    Wrenly_Phase1_View4* scene_;
    kiln::Layer* layer_ = nullptr;
    kiln::Sprite* background_ = nullptr;
    kiln::Sprite* frame_ = nullptr;
    kiln::Sprite* closeButton_ = nullptr;
    std::array<kiln::Sprite*, 3> wires_{};
    kiln::ParticleSystem* spark_ = nullptr;
    int pickedEnd_ = 0;
};
