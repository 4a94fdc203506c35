// The composition root: the whole game as the scripted player sees it, that is its boot step
// (native entry and application object), every scene recipe and the level hooks. The `wrenly`
// command, the tests that play a level from the title screen and the benchmarks share this one
// wiring.
#pragma once

namespace play {
struct Game;
} // namespace play

// Fills `game` afresh (its recipes and hooks are replaced, not added to).
void installWrenly(play::Game& game);
