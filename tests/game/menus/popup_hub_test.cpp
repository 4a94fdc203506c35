// The six job hubs: each writes its level and leaves through the pause popup; and the pause popup's
// "Yes" from a step scene that a hub pushed.
#include "menus/LevelScreen.hpp"
#include "popup_fixture.hpp"

#include "jobs/aircon/Wrenly_Phase6_MainView.hpp"
#include "jobs/fan/Wrenly_Phase4_FanMainView.hpp"
#include "jobs/fridge/Wrenly_Phase1_View1.hpp"
#include "jobs/stove/Wrenly_Phase5_MainView.hpp"
#include "jobs/truck/Wrenly_Phase2_TruckRepair.hpp"
#include "jobs/washer/Wrenly_Phase3_View1.hpp"
#include "play/recipe_book.hpp"
#include "play/recipes/PopupRecipes.hpp"

#include "kiln/ref.hpp"

#include <algorithm>

namespace {

// One row per hub. whichLevelBefore differs from whichLevelAfter in five rows, so the test sees
// the hub's own write; level 4 starts from 1 for that reason, since 4 is its result.
struct HubCase {
    int level;
    kiln::Scene* (*make)();
    const char* className;
    int whichLevelBefore; // as the level map left it
    // For level 1 this is 4 both times: a hub that wrote 1 would fail the row.
    int whichLevelAfter;
};

constexpr HubCase kHubs[] = {
    {1, Wrenly_Phase4_FanMainView::createScene, Wrenly_Phase4_FanMainView::kClassName, 4, 4}, // left as it is
    {2, Wrenly_Phase3_View1::createScene, Wrenly_Phase3_View1::kClassName, 4, 2},
    {3, Wrenly_Phase5_MainView::createScene, Wrenly_Phase5_MainView::kClassName, 4, 3},
    {4, Wrenly_Phase1_View1::createScene, Wrenly_Phase1_View1::kClassName, 1, 4},
    {5, Wrenly_Phase2_TruckRepair::createScene, Wrenly_Phase2_TruckRepair::kClassName, 4, 5},
    {6, Wrenly_Phase6_MainView::createScene, Wrenly_Phase6_MainView::kClassName, 4, 6},
};

} // namespace

TEST_F(PopupTest, EachHubSetsItsLevelAndLeavesThroughThePopup) {
    play::Recipes recipes;
    installHubRecipes(recipes);
    for (const HubCase& c : kHubs) {
        SCOPED_TRACE(c.className);
        whichLevel = c.whichLevelBefore;
        start(c.make);
        EXPECT_EQ(h.runningClassName(), c.className);
        EXPECT_EQ(hubClassName(c.level), std::string(c.className));
        EXPECT_EQ(whichLevel, c.whichLevelAfter);
        // Read before the recipe runs, so the true expected afterwards can't be a mark that was
        // already there when the hub opened.
        EXPECT_FALSE(hubReached(h, c.level));
        const play::Recipe* recipe = recipes.find(c.className);
        // An assertion and not an expectation, as the next line calls through the pointer.
        ASSERT_NE(recipe, nullptr);
        (*recipe)(h);
        EXPECT_TRUE(hubReached(h, c.level));
        EXPECT_EQ(h.runningClassName(), LevelScreen::kClassName);
    }
}

TEST_F(PopupTest, YesFromAPushedStepSceneDropsTheCoveredHubWithoutEnteringIt) {
    start(Wrenly_Phase3_View1::createScene);
    kiln::Scene* hubScene = h.runningScene();
    // Keeps the layer alive after its scene leaves the stack, so the checks at the end can still
    // ask it about running and actions. hubScene is a plain pointer and is only handed to
    // isOnStack().
    kiln::Retained<kiln::Node> hub(layer<Wrenly_Phase3_View1>());
    ASSERT_TRUE(hub);
    int followUps = 0;
    // The hub queues its next step at the push, as every hub does.
    hub->runAction(
        kiln::Sequence::create(kiln::Delay::create(1.5f), kiln::Callback::create([&] { ++followUps; })));
    JobScene::pushStep(PopupHost::createScene(), true);
    h.runUntilScene("PopupHost", 3.0);
    // Bottom of the stack first: the hub lies under the pushed scene, and its delayed action has
    // not fired.
    EXPECT_EQ(h.sceneStack(), (std::vector<std::string>{Wrenly_Phase3_View1::kClassName, "PopupHost"}));
    EXPECT_EQ(followUps, 0);

    openPausePopup(h);
    // Drops the records of the hub's first entry, so the count of its name further down covers
    // only what happens from here on.
    h.clearRecords();
    answerPausePopupYes(h);
    EXPECT_EQ(h.sceneStack(), std::vector<std::string>{LevelScreen::kClassName});
    EXPECT_FALSE(kiln::director().isOnStack(hubScene));
    // Longer than the 1.5 delay, so a hub entered again would have had time to count a follow-up.
    h.advance(3);
    // The hub was never entered again: its follow-up is gone with it.
    EXPECT_EQ(followUps, 0);
    EXPECT_FALSE(hub->isRunning());
    // A paused action would leave followUps at 0 as well; a count of 0 here shows that it was
    // removed.
    EXPECT_EQ(hub->runningActionCount(), 0u);
    const auto names = h.sceneNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), Wrenly_Phase3_View1::kClassName), 0);
    EXPECT_EQ(h.runningClassName(), LevelScreen::kClassName);
}

TEST_F(PopupTest, NoFromAHubGoesBackToTheHubOnBothLayouts) {
    for (kiln::Size frame : {play::kWideFrame, play::kNarrowFrame}) {
        SCOPED_TRACE(frame.width);
        // The frame has to be set before start() builds the hub.
        boot(frame);
        start(Wrenly_Phase5_MainView::createScene);
        openPausePopup(h);
        EXPECT_TRUE(layer<Wrenly_Phase5_MainView>()->isPaused());
        answerPausePopupNo(h);
        EXPECT_EQ(h.runningClassName(), Wrenly_Phase5_MainView::kClassName);
        EXPECT_FALSE(layer<Wrenly_Phase5_MainView>()->isPaused());
    }
}
