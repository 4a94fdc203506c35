#include "app/WrenlyGame.hpp"
#include "menus/LevelScreen.hpp"

#include "bridge/Install.hpp"
#include "play/player.hpp"
#include "play/recipes/AirconRecipes.hpp"
#include "play/recipes/DialogueRecipes.hpp"
#include "play/recipes/FanRecipes.hpp"
#include "play/recipes/FridgeHubRecipes.hpp"
#include "play/recipes/FridgeRecipes.hpp"
#include "play/recipes/FridgeSearchRecipes.hpp"
#include "play/recipes/MapRecipes.hpp"
#include "play/recipes/MenuRecipes.hpp"
#include "play/recipes/PopupRecipes.hpp"
#include "play/recipes/StoryRecipes.hpp"
#include "play/recipes/StoveRecipes.hpp"
#include "play/recipes/TruckRecipes.hpp"
#include "play/recipes/WasherRecipes.hpp"
#include "shell/Globals.hpp"

#include <memory>

// The game boots as on a device (its native entry, then the launch); the scene recipes of every
// screen and job are installed here.
void installWrenly(play::Game& game) {
    game.install = [] { installWrenlyGame(); };
    game.recipes.clear();
    installMenuRecipes(game.recipes);
    installMapRecipes(game.recipes);
    installStoryRecipes(game.recipes);
    // The fire-truck job plays its own hub, dialogue and high five included.
    installTruckRecipes(game.recipes);
    // The fan job plays its own hub, dialogue and high five included.
    installFanRecipes(game.recipes);
    // The washing-machine job plays its own hub, dialogue and high five included.
    installWasherRecipes(game.recipes);
    // The air-conditioner job plays its own hub, dialogue and high five included.
    installAirconRecipes(game.recipes);
    // The gas-stove job plays its own hub, dialogue and high five included.
    installStoveRecipes(game.recipes);
    // The fridge job plays its own hub, dialogue and high five included.
    installFridgeRecipes(game.recipes);
    installFridgeSearchRecipes(game.recipes);
    installFridgeHubRecipes(game.recipes);
    letPausePopupGoAtEveryHub(game.recipes);

    game.hooks = {};
    // A level is finished when its own high five has brought the level map back. The count of high
    // fives is taken when the player first asks about a level.
    struct Progress {
        int level = 0;
        int mark = 0;
    };
    auto progress = std::make_shared<Progress>();
    game.hooks.finished = [progress](play::Harness& h, int level) {
        if (progress->level != level) {
            progress->level = level;
            progress->mark = highFivesGiven();
        }
        if (highFivesGiven() <= progress->mark || h.runningClassName() != LevelScreen::kClassName)
            return false;
        // A child's tap on another house played another level: its high five is not this level's.
        if (whichLevel != level) {
            progress->mark = highFivesGiven();
            return false;
        }
        progress->level = 0;
        return true;
    };
    game.hooks.atHub = [](play::Harness& h, int level) {
        return h.runningClassName() == hubClassName(level);
    };
    game.hooks.dismissPause = [](play::Harness& h) {
        if (!openPausePopupOf(h)) return false;
        answerPausePopupNo(h);
        return true;
    };
    // A tap on another house would play another level than the one asked for.
    game.hooks.calmScenes = {LevelScreen::kClassName};
}
