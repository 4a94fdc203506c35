// The recipes carry on from wherever a child's tap sent the game: the scene a recipe starts on may
// already be on its way out, or have a popup closing over it.
#include "kit/log_faults.hpp"

#include "app/WrenlyGame.hpp"
#include "jobs/stove/Wrenly_Phase5_MainView.hpp"
#include "menus/ExitPopup.hpp"
#include "menus/LevelScreen.hpp"
#include "menus/RateUsPopup.hpp"
#include "menus/Wrenly_MainScreen.hpp"
#include "play/harness.hpp"
#include "play/player.hpp"
#include "play/recipes/MapRecipes.hpp"
#include "play/recipes/PopupRecipes.hpp"
#include "play/recipes/SceneLayer.hpp"
#include "play/recipes/TagStepRecipes.hpp"
#include "shell/Globals.hpp"
#include "story/Wrenly_StoryView.hpp"

#include "kiln/director.hpp"
#include "kiln/input.hpp"
#include "kiln/journal.hpp"
#include "kiln/sprite.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class RecipesTakeOver : public ::testing::Test {
  protected:
    void SetUp() override {
        installWrenly(game);
        play::BootOptions o;
        o.install = game.install;
        o.keepRecord = false;
        h.boot(o);
    }
    // Where the scene's own centre is on screen.
    static kiln::Vec2 at(const kiln::Node* n) { return play::Harness::screenBox(n).center(); }

    // Through the title to the level map, where a child taps house 5 (the fire truck's) the moment
    // the map takes touches. The run's first entry opens the introduction; the map takes touches 2 s
    // after it is made.
    void childChoosesHouseFive() {
        h.runUntilScene(Wrenly_MainScreen::kClassName, 3);
        (*game.recipes.find(Wrenly_MainScreen::kClassName))(h);
        ASSERT_EQ(h.runningClassName(), LevelScreen::kClassName);
        auto* map = recipe::sceneLayer<LevelScreen>(h, LevelScreen::kClassName);
        ASSERT_NE(map, nullptr);
        dismissMapPopups(h);
        h.runUntil([&] { return map->touchListener->isEnabled() && kiln::input().isEnabled(); }, 10,
                   "the map's touches");
        h.tap(at(map->houses[4]));
        ASSERT_EQ(whichLevel, 5) << "the child's tap did not choose house 5";
    }

    // The classes of the scenes that came on while `play` ran, in order.
    template <class Play> std::vector<std::string> scenesWhile(Play play) {
        std::vector<std::string> scenes;
        const int token = kiln::journal().subscribe(
            {"scene"}, [&](const kiln::Event& e) { scenes.push_back(e.text("name")); });
        play();
        kiln::journal().unsubscribe(token);
        return scenes;
    }
    static bool entered(const std::vector<std::string>& scenes, int level) {
        return std::find(scenes.begin(), scenes.end(), hubClassName(level)) != scenes.end();
    }

    play::Harness h;
    play::Game game;
};

// The play button pops in 1 s + 1.1 s after the title screen starts; a child taps it the moment it
// is there, and the recipes start just after.
TEST_F(RecipesTakeOver, FromAPlayTapJustBeforeTheTitleRecipe) {
    h.runUntilScene(Wrenly_MainScreen::kClassName, 3);
    h.advance(2.2);
    auto* title = recipe::sceneLayer<Wrenly_MainScreen>(h, Wrenly_MainScreen::kClassName);
    ASSERT_NE(title, nullptr);
    h.tap(at(title->sprPlay));
    ASSERT_EQ(isPlayTap, 1) << "the child's tap did not take";
    play::Player player(h, game.recipes, game.hooks);
    const play::PlayResult r = player.playToHub(1);
    EXPECT_TRUE(r.complete) << r.message;
}

// House 5 tapped on the map while the player is after level 1: the van drives to the fire truck's
// house, and play goes on from there (through level 5) to the hub of level 1.
TEST_F(RecipesTakeOver, FromAHouseTheChildChoseOnTheMap) {
    ASSERT_NO_FATAL_FAILURE(childChoosesHouseFive());
    play::Player player(h, game.recipes, game.hooks);
    play::PlayResult r;
    const auto scenes = scenesWhile([&] { r = player.playToHub(1); });
    EXPECT_TRUE(r.complete) << r.message;
    EXPECT_TRUE(entered(scenes, 5)) << "level 5 was not played on the way";
}

// The same child's choice of house 5, with level 1 asked for to its end: level 5's high five is not
// level 1's, so the play goes on and finishes level 1 itself.
TEST_F(RecipesTakeOver, AnotherLevelsHighFiveDoesNotFinishTheLevelAskedFor) {
    ASSERT_NO_FATAL_FAILURE(childChoosesHouseFive());
    play::Player player(h, game.recipes, game.hooks);
    play::PlayResult r;
    const auto scenes = scenesWhile([&] { r = player.play({1}); });
    EXPECT_TRUE(r.complete) << r.message;
    EXPECT_TRUE(entered(scenes, 5)) << "level 5 was not played on the way";
    EXPECT_TRUE(entered(scenes, 1)) << "level 1 was reported finished without being played";
}

// The rating popup (after three jobs) answered "Later" by a child the moment its buttons have grown;
// it goes 0.3 s after the tap, while the map recipe starts.
TEST_F(RecipesTakeOver, FromARatingPopupTheChildAnsweredOnTheMap) {
    h.runUntilScene(Wrenly_MainScreen::kClassName, 3);
    isFirstTimeIntro = false;
    HowManyTimePlayLevels = 3;
    kiln::director().replace(LevelScreen::createScene());
    h.tick();
    auto* map = recipe::sceneLayer<LevelScreen>(h, LevelScreen::kClassName);
    ASSERT_NE(map, nullptr);
    h.advance(0.7 + 2.5); // the popup opens 0.7 s in; its buttons have grown 2.5 s later
    RateUsPopup* rating = nullptr;
    for (kiln::Node* n : map->children())
        if ((rating = dynamic_cast<RateUsPopup*>(n))) break;
    ASSERT_NE(rating, nullptr);
    h.tap(at(rating->laterButton));
    ASSERT_NE(rating->answer, RateUsPopup::Answer::None) << "the child's tap did not answer";
    h.wantedLevel = 2;
    EXPECT_NO_THROW((*game.recipes.find(LevelScreen::kClassName))(h));
    EXPECT_EQ(h.runningClassName(), Wrenly_StoryView::kClassName);
    EXPECT_EQ(whichLevel, 2);
}

// On the stove hub, with the hand out at the stove: a child opens the pause popup and answers "No";
// the popup takes 0.4 s to go, and the recipes start right after the tap.
TEST_F(RecipesTakeOver, FromNoOnTheStoveHubsPausePopup) {
    using M = Wrenly_Phase5_MainView;
    play::Player player(h, game.recipes, game.hooks);
    ASSERT_TRUE(player.playToHub(3).complete);
    h.runUntil(
        [&] {
            M* hub = tagstep::ready<M>(h, M::kClassName);
            return hub && hub->view().stoveWaiting && hub->view().prompted && tagstep::handShown(hub);
        },
        60, "the hand at the stove");
    h.tapPicture("UI_Menu.png");
    h.runUntil([&] { return openPausePopupOf(h) != nullptr; }, 2, "the pause popup");
    h.advance(2.5); // its buttons grown
    ExitPopup* popup = openPausePopupOf(h);
    ASSERT_NE(popup, nullptr);
    h.tap(at(popup->noButton));
    ASSERT_TRUE(popup->hasAnswered());
    const play::PlayResult r = player.play({3});
    EXPECT_TRUE(r.complete) << r.message;
}

} // namespace
