// The game booted on a chosen frame with one fan close-up pushed over a plain base scene, so the
// close-up can pop back as it does in the job. The recipes of play/recipes/FanRecipes.hpp play it.
#pragma once

#include "game/job_fixture.hpp"
#include "play/recipes/FanRecipes.hpp"

#include "kiln/node.hpp"

#include <cmath>

// The wall switch and the regulator's knob of the wall-switch scene, on the wide layout.
constexpr kiln::Vec2 kSwitch{852, 372};
constexpr kiln::Vec2 kKnob{623, 353};

// A point of the wall-switch scene on a circle about the knob, on screen: 0 degrees level at its
// left, 90 above, 180 at its right.
inline kiln::Vec2 onDial(const kiln::Node* plug, float degrees, float radius = 70.f) {
    const kiln::Vec2 knob = designPoint(kKnob);
    const float r = degrees * 3.14159265f / 180.f;
    return plug->toWorldSpace({knob.x - radius * std::cos(r), knob.y + radius * std::sin(r)});
}

class FanTest : public JobTest {
  protected:
    FanTest() : JobTest({.level = 1, .installRecipes = installFanRecipes, .backBudget = 900.0}) {}

    // Booted as every job test, with a bound on the whole test's virtual time: a recipe played
    // directly retries a refused gesture for as long as its scene stays, and a fault that refuses
    // one for good must end the test rather than hang it.
    void boot(kiln::Size frame = play::kWideFrame) {
        JobTest::boot(frame);
        h.setDeadline(h.now() + 1800.0, "the fan test ran past its virtual time");
    }
};
