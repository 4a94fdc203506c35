// The scripted player's way through the level map: from the title screen, past whatever the map
// opens on entry, to the phone call of each house, in both layouts.
#include "map_fixture.hpp"
#include "menus/Wrenly_MainScreen.hpp"
#include "story/Wrenly_StoryView.hpp"

#include "play/recipe_book.hpp"
#include "play/recipes/MapRecipes.hpp"
#include "play/recipes/MenuRecipes.hpp"

#include "kiln/settings.hpp"

class MapRecipeTest : public MapTest {
  protected:
    void SetUp() override {
        MapTest::SetUp();
        installMenuRecipes(recipes);
        installMapRecipes(recipes);
    }
    void play(const std::string& scene) {
        const play::Recipe* recipe = recipes.find(scene);
        ASSERT_NE(recipe, nullptr) << scene;
        (*recipe)(h);
    }
    play::Recipes recipes;
};

TEST_F(MapRecipeTest, EveryHouseIsReachedFromTheTitleInBothLayouts) {
    for (kiln::Size frame : {play::kWideFrame, play::kNarrowFrame}) {
        for (int level = 1; level <= LevelScreen::kHouses; ++level) {
            SCOPED_TRACE(std::to_string(level) + (frame == play::kWideFrame ? " wide" : " narrow"));
            boot(frame);
            h.runUntilScene(Wrenly_MainScreen::kClassName, 3);
            play(Wrenly_MainScreen::kClassName);
            h.wantedLevel = level;
            ASSERT_NO_THROW(play(LevelScreen::kClassName));
            EXPECT_EQ(h.runningClassName(), Wrenly_StoryView::kClassName);
            EXPECT_EQ(whichLevel, level);
        }
    }
}

// The later entries of a run: the rating popup after three jobs, then the update popup.
TEST_F(MapRecipeTest, EntryPopupsAreAnsweredOnTheWay) {
    reportNewerVersion(true);
    isFirstTimeIntro = false;
    HowManyTimePlayLevels = 3;
    enterMap();
    h.wantedLevel = 4;
    ASSERT_NO_THROW(play(LevelScreen::kClassName));
    EXPECT_EQ(HowManyTimePlayLevels, 0);
    EXPECT_FALSE(isFirstTimeOpenVersion) << "only one entry popup per entry";

    enterMap();
    h.wantedLevel = 6;
    ASSERT_NO_THROW(play(LevelScreen::kClassName));
    EXPECT_TRUE(isFirstTimeOpenVersion);
    EXPECT_EQ(whichLevel, 6);
}
