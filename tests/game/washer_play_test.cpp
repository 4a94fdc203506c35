// Level 2 as one scripted play, in both layouts: title screen, level map, phone call, tool box, drive,
// the laundry room with its arrival lines, the unplug, back-panel and re-plug scenes, the laundry,
// the drying rack, the closing lines, the high five and the level map again.
#include "play/harness.hpp"
#include "play/player.hpp"
#include "play/recipes/DialogueRecipes.hpp"
#include "play/recipes/FanRecipes.hpp"
#include "play/recipes/MapRecipes.hpp"
#include "play/recipes/MenuRecipes.hpp"
#include "play/recipes/PopupRecipes.hpp"
#include "play/recipes/StoryRecipes.hpp"
#include "play/recipes/WasherRecipes.hpp"
#include "shell/Install.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class WasherPlay : public ::testing::TestWithParam<play::Layout> {};

TEST_P(WasherPlay, LevelTwoPlaysToItsEnd) {
    play::Harness h;
    play::BootOptions options;
    options.frame = play::frameOf(GetParam());
    options.install = installWrenlyGame;
    h.boot(options);

    play::Recipes recipes;
    installMenuRecipes(recipes);
    installMapRecipes(recipes);
    installStoryRecipes(recipes);
    installFanRecipes(recipes);
    installDialogueRecipes(recipes);
    installWasherRecipes(recipes);
    const int before = highFivesGiven();
    play::LevelHooks hooks;
    hooks.finished = [before](play::Harness& hh, int) {
        return highFivesGiven() > before && hh.runningClassName() == "LevelScreen";
    };
    play::Player player(h, recipes, hooks);
    const play::PlayResult result = player.play({2});
    ASSERT_TRUE(result.complete) << result.scene << ": " << result.message;

    // The washer's scenes came in this order, each sub-scene pushed and popped back to the hub.
    std::vector<std::string> washer;
    for (const kiln::Event& e : h.sceneSwitches()) {
        const std::string name = e.text("name");
        if (name.rfind("Wrenly_Phase3_", 0) == 0) washer.push_back(name + " " + e.text("via"));
    }
    const std::vector<std::string> expected = {
        "Wrenly_Phase3_View1 replace", "Wrenly_Phase3_View2 push", "Wrenly_Phase3_View1 pop",
        "Wrenly_Phase3_View3 push",    "Wrenly_Phase3_View1 pop",  "Wrenly_Phase3_View4 push",
        "Wrenly_Phase3_View1 pop",     "Wrenly_Phase3_View5 push", "Wrenly_Phase3_View1 pop"};
    EXPECT_EQ(washer, expected);
    // No picture or sound of the job is missing from the content.
    for (const std::string& file : h.missingFiles())
        EXPECT_EQ(file.rfind("Ph3_", 0), std::string::npos) << file;
}

INSTANTIATE_TEST_SUITE_P(Layouts, WasherPlay, ::testing::Values(play::Layout::Wide, play::Layout::Narrow),
                         [](const auto& info) {
                             return info.param == play::Layout::Wide ? "Wide" : "Narrow";
                         });

} // namespace
