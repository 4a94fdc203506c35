// The recipe for the fridge's fault search (level 4): the left arrow turns the fridge round to the
// view with the burning spot, then the spot is tapped once its hand shows.
#pragma once

namespace play {
class Harness;
class Recipes;
} // namespace play

void installFridgeSearchRecipes(play::Recipes& recipes);

// Plays the fault search from where it stands to its pop.
void playFridgeFaultSearch(play::Harness& h);
