// The sparkle overlay: after a delay it plays the sparkle with its sound at a point, or the
// level-complete burst with its sound at the bottom centre. Only the last request counts: a new one
// while one is pending replaces its values and its delay.
#pragma once

#include "kiln/geometry.hpp"
#include "kiln/node.hpp"

namespace kiln {
class Scene;
}

class ParticleSetup : public kiln::Layer {
  public:
    static ParticleSetup* create();
    static kiln::Scene* scene();
    bool init() override { return Layer::init(); }

    // Records the request and (re)arms ResetTimer to fire once, `delay` seconds from now.
    void ResetParticle(bool complete, kiln::Vec2 point, float delay);
    // Plays the recorded effect: a new particle system child of the overlay every time.
    void ResetTimer(float dt);

    bool isPending() const { return isScheduled(&ParticleSetup::ResetTimer); }

    int complete = 0;
    kiln::Vec2 point;
};
