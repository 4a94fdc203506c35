// The game booted on a chosen frame with one fan close-up pushed over a plain base scene, so the
// close-up can pop back as it does in the job. The recipes of play/recipes/FanRecipes.hpp play it.
#pragma once

#include "game/job_fixture.hpp"
#include "play/recipes/FanRecipes.hpp"

class FanTest : public JobTest {
  protected:
    FanTest() : JobTest({.level = 1, .installRecipes = installFanRecipes, .backBudget = 900.0}) {}
};
