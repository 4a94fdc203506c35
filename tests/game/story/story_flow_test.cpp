/*
 * Plays the story from the phone call to the level's hub with the recipes, in both layouts, once
 * skipping and once at full length. Each run empties the sound records when its first scene is
 * made, while the flags for opened tool boxes carry over until the next boot. The sounds counted
 * afterwards tell which parts were really played.
 */
#include "story_fixture.hpp"

#include "play/player.hpp"
#include "play/recipe_book.hpp"
#include "play/recipes/StoryRecipes.hpp"
#include "shell/LevelHubs.hpp"
#include "story/Wrenly_StoryView.hpp"

#include <algorithm>

namespace {

// StoryTest already derives from ::testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class StoryFlowTest : public StoryTest, public ::testing::WithParamInterface<play::Layout> {
  protected:
    // From the phone call of the level to its hub, by the story's recipes.
    play::PlayResult callToHub(int level, StoryPace pace) {
        play::Recipes recipes;
        installStoryRecipes(recipes, pace);
        play::LevelHooks hooks;
        hooks.atHub = [](play::Harness& harness, int n) {
            return harness.runningClassName() == levelHub(n)->className;
        };
        hooks.finished = [](play::Harness&, int) { return false; };
        whichLevel = level;
        start(&Wrenly_StoryView::createScene);
        play::Player player(h, recipes, hooks);
        return player.playToHub(level);
    }
    // Covers the latest callToHub only, since its start() clears the records.
    long count(const std::string& file) const {
        const std::vector<std::string> files = h.effectFiles();
        return std::count(files.begin(), files.end(), file);
    }
};

TEST_P(StoryFlowTest, TheStoryReachesTheHubAndOnlyTheRunsFirstToolBoxMustBeSolved) {
    boot(play::frameOf(GetParam()));
    // Skip wherever it is offered: the first tool box offers none and is solved by drags.
    const StoryPace skipping{true, true, true};
    play::PlayResult first = callToHub(1, skipping);
    ASSERT_TRUE(first.complete) << first.message;
    EXPECT_EQ(count("Lets arrange the tool box.mp3"), 1); // the lid was opened
    EXPECT_TRUE(isFirstTimeBoxOpn[1]);

    // No boot in between: this call relies on the first run having opened its tool box, which is
    // why Skip is offered now, although level 4 itself is new.
    play::PlayResult second = callToHub(4, skipping);
    ASSERT_TRUE(second.complete) << second.message;
    EXPECT_EQ(count("Lets arrange the tool box.mp3"), 0); // skipped
    EXPECT_EQ(h.runningClassName(), levelHub(4)->className);
}

TEST_P(StoryFlowTest, TheWholeStoryPlaysThroughWithoutSkip) {
    boot(play::frameOf(GetParam()));
    play::PlayResult result = callToHub(6, StoryPace{});
    ASSERT_TRUE(result.complete) << result.message;
    // This is the last line of level 6's call, so hearing it once shows that the conversation ran
    // to its end.
    EXPECT_EQ(count("Alright George, I will be at your service soon.mp3"), 1);
    EXPECT_EQ(count("View Complate Particle.mp3"), 1);
}

INSTANTIATE_TEST_SUITE_P(Layouts, StoryFlowTest, ::testing::Values(play::Layout::Wide, play::Layout::Narrow),
                         [](const auto& info) {
                             return info.param == play::Layout::Wide ? "Wide" : "Narrow";
                         });

} // namespace
