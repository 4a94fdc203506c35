// Recipes for the gas-stove job's scenes (level 3). Each recipe looks at where
// its scene stands and plays the scene's next leg: up to the push of the next
// sub-scene, or, after that sub-scene has come back, on to the scene's own
// exit. Gestures are aimed at the scenes' own nodes; the hint hand (off its
// parking place) says when the scene is ready for the next one.
#pragma once

namespace play {
class Harness;
class Recipes;
} // namespace play

void installStoveRecipes(play::Recipes& recipes);

// The legs alone, for tests that push a scene directly. Each returns when its
// leg is done (the next sub-scene pushed, or the scene gone).
void playStovView(play::Harness& h);
void playValvView(play::Harness& h);
void playSwichView(play::Harness& h);
void playStovRepair(play::Harness& h);
void playBurnerRepair(play::Harness& h);
void playBurnerJigsaw(play::Harness& h);
// The hub: the arrival lines, the stove tap, and after the repair the closing
// lines and high five.
void playStoveHub(play::Harness& h);
