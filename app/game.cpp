#include "app/game.hpp"

#include "play/recipes/WrenlyGame.hpp"

namespace app {

// The command plays the same wiring as the tests that play a level from the title screen.
void installGame(play::Game& game) {
    installWrenly(game);
}

} // namespace app
