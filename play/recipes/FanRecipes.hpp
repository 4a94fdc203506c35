// Recipes for the fan job's four close-ups (level 1). Each recipe looks at
// where its scene stands and plays the scene's next leg: up to the push of the next close-up, or,
// after that close-up has come back, to the scene's own exit. Gestures are aimed at the scenes' own
// nodes; the hint hand only says when the scene is ready for the next one.
#pragma once

namespace play {
class Harness;
class Recipes;
} // namespace play

void installFanRecipes(play::Recipes& recipes);

// The legs alone, for tests that push a close-up directly. Each returns when its leg is done (the
// next close-up pushed, or the scene gone).
void playPlugView(play::Harness& h);
void playCellingZoomView(play::Harness& h);
void playFloorZoomView(play::Harness& h);
void playFanInnerView(play::Harness& h);
