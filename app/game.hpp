// The one place where the command wires the game in: its boot step (native entry and application
// object), the scene recipes and the level hooks.
#pragma once

#include "play/player.hpp"

namespace app {

void installGame(play::Game& game);

} // namespace app
