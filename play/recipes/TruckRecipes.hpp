// Recipes for the fire-truck job (level 5): the repair bay with its step machine, the fan and pipe
// close-ups and the fire-fighting drive. Each recipe reads where its scene stands from the scene's
// view of itself (its stage, whether it takes touches, the points it waits on) and plays on from
// there, whatever random input did first: the hub up to its next push (or, once the drive is back,
// through the closing lines and the high five), a close-up or the drive until it pops. The hint
// hand is the signal that a scene waits for the player; a scene that waits with its hand parked
// is played on from its stage after a short grace.
#pragma once

namespace play {
class Harness;
class Recipes;
} // namespace play

void installTruckRecipes(play::Recipes& recipes);

// The legs alone, for tests that push a scene directly. Each returns when its leg is done.
void playTruckRepair(play::Harness& h);
void playTruckFanRepair(play::Harness& h);
void playTruckPipeRepair(play::Harness& h);
void playBuildingFire(play::Harness& h);
