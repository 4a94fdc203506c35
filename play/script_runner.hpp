// Plays a parsed script against a booted harness, one command after the other.
#pragma once

#include "play/harness.hpp"
#include "play/player.hpp"
#include "play/script.hpp"

#include <string>

namespace play {

struct ScriptOutcome {
    bool ok = true;
    int line = 0;        // the line that failed
    std::string message; // "line 7 (expect-scene LevelScreen): ..."
};

// `player` plays the `level N` commands; a failed expect-scene, an exhausted wait or a level that
// cannot be reached ends the run at that line.
ScriptOutcome runScript(const Script& script, Harness& harness, Player& player);

} // namespace play
