#include "app/game.hpp"

namespace app {

// No game scene exists yet: the game registers nothing, so `wrenly play` boots an empty stand-in
// and says where it stops. The game's install function, its recipes and its level hooks are
// hooked in here as they land.
void installGame(play::Game& game) {
    game.install = nullptr;
    game.recipes.clear();
    game.hooks = {};
}

} // namespace app
