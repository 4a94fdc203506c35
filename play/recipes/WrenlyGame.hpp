// The whole game as the scripted player sees it: the boot step (native entry and application
// object), every scene recipe and the level hooks. The `wrenly` command and the tests that play a
// level from the title screen share this one wiring.
#pragma once

namespace play {
struct Game;
} // namespace play

// Fills `game` afresh (its recipes and hooks are replaced, not added to).
void installWrenly(play::Game& game);
