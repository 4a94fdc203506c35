// What every hub recipe does with the arrival and closing dialogue that its hub hosts: wait for the
// hand-over (or Skip to it), and give the reward panel's high five.
#pragma once

namespace play {
class Harness;
} // namespace play

class Wrenly_ClassStoryView;

// The dialogue layer in the running scene's tree (the hub's), or null.
Wrenly_ClassStoryView* dialogueLayerOf(play::Harness& h);

// Waits until the arrival lines are done (`dialogueState` 3), or, with `skip`, taps Skip as soon as
// it can be tapped and then waits for state 3.
void waitForHandOver(play::Harness& h, bool skip = false);
// Waits for the reward panel to take the high five, taps the raised hand (the panel's own target,
// through the layer's transform) and waits for the level map.
void giveHighFive(play::Harness& h);

// High fives given through giveHighFive in this process: the player's "finished" test compares it
// with its value at the start of a level.
int highFivesGiven();
