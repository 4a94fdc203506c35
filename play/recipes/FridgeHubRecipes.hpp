// The recipe for the fridge job's kitchen hub (level 4): the arrival lines, the plug; between the
// four sub-scenes of the repair, a wait for the next; then the fridge door opened and closed, and
// the closing lines with the high five. Each run acts on the step the hub stands at.
#pragma once

namespace play {
class Harness;
class Recipes;
} // namespace play

void installFridgeHubRecipes(play::Recipes& recipes);

// Plays the hub from where it stands to its next sub-scene, or to the level map.
void playFridgeHub(play::Harness& h);
