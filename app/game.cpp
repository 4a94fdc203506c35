#include "app/game.hpp"

#include "shell/Install.hpp"

namespace app {

// The game boots as on a device (its native entry, then the launch); its recipes and level hooks
// are hooked in here as they land.
void installGame(play::Game& game) {
    game.install = [] { installWrenlyGame(); };
    game.recipes.clear();
    game.hooks = {};
}

} // namespace app
