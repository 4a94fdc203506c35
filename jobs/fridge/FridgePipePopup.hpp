// A pipe popup over the fridge's back: the water pipe or the oil pipe, wiped clean by a cotton that a
// mouse joint pulls towards the finger while the pipe's walls stop it. A dirt spot fades by one with
// every move event that finds it under the cotton, not by the distance rubbed. Its close button leaves
// it early and the pipe's dirt on the fridge's back opens it again with every spot back. The back
// panel keeps the stage, the drag mode and the physics world the bodies live in; the popup keeps its
// parts and its bodies.
#pragma once

#include "kiln/geometry.hpp"

#include <box2d/box2d.h>

#include <array>
#include <cstddef>
#include <span>

namespace kiln {
class Layer;
class ParticleSystem;
class Sprite;
class Touch;
} // namespace kiln
class Wrenly_Phase1_View4;

class FridgePipePopup {
  public:
    // Builds the water popup or the oil popup on the scene, its bodies in the scene's world, shrunk
    // to nothing until it is shown.
    FridgePipePopup(Wrenly_Phase1_View4* scene, bool water);

    // What a player can see.
    const kiln::Layer* layer() const { return layer_; }
    const kiln::Sprite* cotton() const { return cotton_; }
    const kiln::Sprite* closeButton() const { return closeButton_; }
    const kiln::Sprite* hand() const { return hand_; }
    std::span<kiln::Sprite* const> spots() const { return {dirt_.data(), spotCount_}; }
    const b2Body* walls() const { return pipeBody_; }
    kiln::Sprite* spot(std::size_t i) { return dirt_.at(i); }

    // Only the open popup's walls are in the world.
    void enableWalls(bool on);
    void show();
    // The open popup's touch; the held cotton's drag and release.
    void touchBegan();
    void drag(kiln::Touch* touch);
    void release();
    // The bodies are the world's: forgotten before the world goes.
    void forgetBodies();

  private:
    void hide();
    void pick();
    void clean();
    void dropJoint();
    void pulseCotton();

    Wrenly_Phase1_View4* scene_;
    bool water_;
    kiln::Layer* layer_ = nullptr;
    kiln::Sprite* background_ = nullptr;
    kiln::Sprite* pipe_ = nullptr;
    kiln::Sprite* frame_ = nullptr;
    std::array<kiln::Sprite*, 6> dirt_{};
    std::size_t spotCount_ = 0;
    kiln::Sprite* closeButton_ = nullptr;
    kiln::Sprite* cotton_ = nullptr;
    kiln::Sprite* hand_ = nullptr;
    kiln::ParticleSystem* dust_ = nullptr; // the water pipe's only
    b2Body* pipeBody_ = nullptr;
    b2Body* cottonBody_ = nullptr;
    b2BodyDef cottonBodyDef_;
    b2CircleShape cottonShape_;
    b2FixtureDef cottonFixtureDef_;
    b2Fixture* cottonFixture_ = nullptr;
    b2MouseJoint* joint_ = nullptr;
};
