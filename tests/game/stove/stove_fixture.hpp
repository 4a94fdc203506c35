// The game booted on a chosen frame with one gas-stove scene pushed over a plain base scene, so the
// scene can pop back as it does in the job. The recipes of play/recipes/StoveRecipes.hpp play it.
#pragma once

#include "game/job_fixture.hpp"
#include "play/recipes/StoveRecipes.hpp"

class StoveTest : public JobTest {
  protected:
    StoveTest() : JobTest({.level = 3, .installRecipes = installStoveRecipes, .backBudget = 900.0}) {}
};
