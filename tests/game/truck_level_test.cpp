// Level 5 played as the player plays it, from the title screen to the level map again, in both
// layouts: the drive, the bay with its step machine, the two close-ups, the fire-fighting drive,
// the closing lines and the high five.
#include "play/harness.hpp"
#include "play/player.hpp"
#include "play/recipes.hpp"
#include "play/recipes/DialogueRecipes.hpp"
#include "play/recipes/MapRecipes.hpp"
#include "play/recipes/MenuRecipes.hpp"
#include "play/recipes/StoryRecipes.hpp"
#include "play/recipes/TruckRecipes.hpp"
#include "shell/Install.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class TruckLevel : public ::testing::TestWithParam<play::Layout> {};

TEST_P(TruckLevel, PlaysToTheLevelMap) {
    play::Harness h;
    play::BootOptions options;
    options.frame = play::frameOf(GetParam());
    options.install = installWrenlyGame;
    h.boot(options);

    play::Recipes recipes;
    installMenuRecipes(recipes);
    installMapRecipes(recipes);
    installStoryRecipes(recipes);
    installDialogueRecipes(recipes);
    installTruckRecipes(recipes); // the bay's own recipe plays its dialogue too
    const int highFivesBefore = highFivesGiven();
    play::LevelHooks hooks;
    hooks.finished = [&](play::Harness& harness, int) {
        return highFivesGiven() > highFivesBefore && harness.runningClassName() == "LevelScreen";
    };
    play::Player player(h, recipes, hooks);
    const play::PlayResult result = player.play({5});
    ASSERT_TRUE(result.complete) << result.message;

    // Each of the job's scenes came in, in order.
    const std::vector<std::string> names = h.sceneNames();
    std::size_t at = 0;
    for (const char* scene :
         {"Wrenly_Phase2_TruckRepair", "Wrenly_Phase2_FanRepair", "Wrenly_Phase2_TruckRepair",
          "Wrenly_Phase2_PipeRepair", "Wrenly_Phase2_TruckRepair", "Wrenly_Phase2_BuildingFire",
          "Wrenly_Phase2_TruckRepair", "LevelScreen"}) {
        auto found = std::find(names.begin() + static_cast<long>(at), names.end(), scene);
        ASSERT_NE(found, names.end()) << scene;
        at = static_cast<std::size_t>(found - names.begin()) + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(BothLayouts, TruckLevel, ::testing::Values(play::Layout::Wide, play::Layout::Narrow),
                         [](const auto& info) {
                             return info.param == play::Layout::Wide ? "Wide" : "Narrow";
                         });

} // namespace
