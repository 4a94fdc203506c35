// Recipes for the arrival and closing dialogue that every job hub hosts, the reward panel with its
// high five, and the hubs that are still scaffolds (their placeholder repair).
#pragma once

#include <functional>

namespace play {
class Harness;
class Recipes;
} // namespace play

class HubScaffold;
class Wrenly_ClassStoryView;

// The dialogue layer in the running scene's tree (the hub's), or null.
Wrenly_ClassStoryView* dialogueLayerOf(play::Harness& h);

// Waits until the arrival lines are done (`dialogueState` 3), or, with `skip`, taps Skip as soon as
// it can be tapped and then waits for state 3.
void waitForHandOver(play::Harness& h, bool skip = false);
// Waits for the reward panel to take the high five, taps the raised hand (the panel's own target,
// through the layer's transform) and waits for the level map.
void giveHighFive(play::Harness& h);

// A scaffold hub after the hand-over: taps its repair hand whenever it waits for a tap, and lets
// the placeholder steps come and go, until the reward panel opens.
void playScaffoldRepair(play::Harness& h, HubScaffold* hub);

// How the hub recipes play the dialogue.
struct DialoguePace {
    bool skipArrival = false; // Skip in the arrival lines
    bool skipClosing = false; // Skip in the closing lines
};

// For each of the six hubs while it is a scaffold: the arrival lines (or Skip), the placeholder
// repair, the closing lines (or Skip), the high five and the way back to the level map.
// A hub that is no scaffold any more is played by the recipe installed for it before these (install
// these last). RepairPlaceholderView: waits for it to pop.
void installDialogueRecipes(play::Recipes& recipes, DialoguePace pace = {});

// High fives given through giveHighFive in this process: the player's "finished" test compares it
// with its value at the start of a level.
int highFivesGiven();
