// The game booted on a chosen frame with one fan close-up pushed over a plain base scene, so the
// close-up can pop back as it does in the job. The recipes of play/recipes/FanRecipes.hpp play it.
#pragma once

#include "game/job_fixture.hpp"
#include "play/recipes/FanRecipes.hpp"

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
