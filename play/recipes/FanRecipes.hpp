// Recipes for the fan job (level 1): its hub and its four close-ups. Each recipe looks at
// where its scene stands and plays the scene's next leg: up to the push of the next close-up, or,
// after that close-up has come back, to the scene's own exit. Gestures are aimed at the scenes' own
// nodes; the hint hand only says when the scene is ready for the next one.
#pragma once

#include "jobs/fan/Wrenly_Phase4_FanInnerView.hpp"

namespace play {
class Harness;
class Recipes;
} // namespace play

void installFanRecipes(play::Recipes& recipes);

// The legs alone, for tests that push a close-up directly. Each returns when its leg is done (the
// next close-up pushed, or the scene gone).
// The hub: the arrival lines, the socket tap (its leg ends when the wall switch has been pushed);
// back from the chain, the closing lines and the high five to the level map.
void playFanMainView(play::Harness& h);
void playPlugView(play::Harness& h);
void playCellingZoomView(play::Harness& h);
void playFloorZoomView(play::Harness& h);
void playFanInnerView(play::Harness& h);
// The motor up to the moment its next gesture would be one of `stage`.
void playFanInnerViewTo(play::Harness& h, Wrenly_Phase4_FanInnerView::Stage stage);
