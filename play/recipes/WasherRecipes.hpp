// Recipes for the washing-machine job (level 2): the wall socket before and after the repair, the
// back of the machine with its belt and pipe popups, the drying rack, and the laundry room hub.
// Gestures are aimed at the scenes' own nodes and points; the scene's hint hand, with its touch
// listener on, says when it is ready for the next one.
#pragma once

namespace play {
class Harness;
class Recipes;
} // namespace play

void installWasherRecipes(play::Recipes& recipes);

// Each plays its scene from where it stands to its pop.
void playWasherUnplug(play::Harness& h);
void playWasherBackPanel(play::Harness& h);
void playWasherReplug(play::Harness& h);
void playWasherDryingRack(play::Harness& h);
// The hub: the arrival lines, the socket; between the repair's scenes, waits for the next; the
// laundry up to the drying rack; after it, the closing lines and the high five.
void playWasherHub(play::Harness& h);
