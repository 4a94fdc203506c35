// Recipes for the fridge job's wall socket scenes (level 4): the switch-off and unplug before the
// repair, the plug-in and switch-on after it. Gestures are aimed at the scenes' own nodes and
// points; the scene's hint hand at work, with its touch listener on, says when it is ready for the
// next one.
#pragma once

namespace play {
class Harness;
class Recipes;
} // namespace play

void installFridgeRecipes(play::Recipes& recipes);

// Each plays its scene from where it stands to its pop.
void playFridgeUnplug(play::Harness& h);
void playFridgeReplug(play::Harness& h);
