// The six hubs (still scaffolds) and their contract with the dialogue layer: the z-order they host
// it at, the hand-over at state 3, who lets the script run again, the closing lines after that, and
// the high five back to the level map. Also the pause popup over a waiting script, and the rating
// popup after three finished jobs.
#include "dialogue_fixture.hpp"

#include "jobs/HubScaffold.hpp"
#include "jobs/aircon/Wrenly_Phase6_MainView.hpp"
#include "jobs/fan/Wrenly_Phase4_FanMainView.hpp"
#include "jobs/fridge/Wrenly_Phase1_View1.hpp"
#include "jobs/stove/Wrenly_Phase5_MainView.hpp"
#include "jobs/truck/Wrenly_Phase2_TruckRepair.hpp"
#include "jobs/washer/Wrenly_Phase3_View1.hpp"
#include "menus/RateUsPopup.hpp"
#include "play/player.hpp"
#include "play/recipes.hpp"
#include "play/recipes/DialogueRecipes.hpp"
#include "play/recipes/MapRecipes.hpp"
#include "play/recipes/MenuRecipes.hpp"
#include "play/recipes/PopupRecipes.hpp"
#include "play/recipes/StoryRecipes.hpp"

#include <cmath>
#include <memory>
#include <ostream>

namespace {

struct HubCase {
    int level;
    kiln::Scene* (*make)();
    int dialogueZ;
    double midpoint;    // from the hub's start
    double closingWait; // running time of the script from the midpoint to the first closing line
    const char* closingVoice;
    bool engineResumes; // the script runs again only through the returning scene's resume
};

void PrintTo(const HubCase& c, std::ostream* os) { *os << "level " << c.level; }

constexpr HubCase kHubs[] = {
    {1, Wrenly_Phase4_FanMainView::createScene, 0, 14.31, 1.0,
     "Your fan is operating as smooth as before Mr Jack.mp3", true},
    {2, Wrenly_Phase3_View1::createScene, 1, 9.8, 1.0, "This machine is working as smoothly as before.mp3",
     false},
    {3, Wrenly_Phase5_MainView::createScene, 101, 10.14, 1.0,
     "Your stove is in perfect condition nowYou can cook whatever on it.mp3", true},
    {4, Wrenly_Phase1_View1::createScene, 0, 15.08, 1.0, "Alright this works perfectly now.mp3", false},
    {5, Wrenly_Phase2_TruckRepair::createScene, 4, 26.93, 2.5,
     "Mr George,fire truck is ready to for all the emergencies.mp3", false},
    {6, Wrenly_Phase6_MainView::createScene, 101, 18.64, 1.0,
     "You Air conditioner is operating perfectly.mp3", false},
};

} // namespace

class HubTest : public DialogueTest {
  protected:
    HubScaffold* startHub(const HubCase& c) {
        hub = nullptr;
        layer = nullptr;
        bootGame();
        whichLevel = c.level; // as the level map leaves it
        kiln::Scene* scene = c.make();
        kiln::director().replace(scene);
        h.runUntil([&] { return h.runningScene() == scene; }, 2.0, "the hub");
        t0 = h.now();
        for (kiln::Node* child : scene->children())
            if (auto* found = dynamic_cast<HubScaffold*>(child)) hub = found;
        // A level whose job is built has its real hub, whose own tests hold it to the contract.
        if (!hub) return nullptr;
        layer = hub->dialogueLayer;
        EXPECT_NE(layer, nullptr);
        return hub;
    }
    HubScaffold* hub = nullptr;
};

class HubContract : public HubTest, public ::testing::WithParamInterface<HubCase> {};

TEST_P(HubContract, HandOverRepairClosingLinesAndHighFive) {
    const HubCase& c = GetParam();
    if (!startHub(c)) GTEST_SKIP() << "level " << c.level << " has its real hub";
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->parent(), hub);
    EXPECT_EQ(layer->localZ(), c.dialogueZ);
    EXPECT_EQ(whichLevel, c.level);
    if (c.level == 5) {
        EXPECT_GT(layer->positionX(), 400.f); // off to the side, sliding in
    }

    h.runUntil([&] { return layer->dialogueState == 3; }, 40.0, "the hand-over");
    EXPECT_NEAR(since(), c.midpoint, kSlack);
    EXPECT_TRUE(play::Harness::isPaused(layer->dialogueNode));
    EXPECT_FALSE(skipShown());
    if (c.level == 5) {
        EXPECT_EQ(layer->position(), kiln::Vec2(0, 0));
    }
    h.runUntil([&] { return hub->awaitsRepairTap(); }, 1.0, "the hand at the repair");

    // The scaffold's repair, tap by tap; the script's running time is counted frame by frame.
    double ran = 0.0;
    double firstRun = -1.0, firstPop = -1.0;
    kiln::Scene* hubScene = h.runningScene();
    bool covered = false;
    while (!std::isfinite(playedAt(c.closingVoice))) {
        ASSERT_LT(since(), c.midpoint + 60.0) << "the closing lines never came";
        if (h.pressed()) h.release();
        // A press, released a frame later: the frames of the tap are counted like every other.
        if (h.runningScene() == hubScene && hub->awaitsRepairTap())
            h.press(play::Harness::screenBox(hub->repairTarget).center());
        if (h.runningScene() != hubScene) covered = true;
        if (covered && firstPop < 0 && h.runningScene() == hubScene) firstPop = since();
        if (!layer->dialogueNode->isSuspended()) {
            if (firstRun < 0) firstRun = since();
            ran += h.frameDelta();
        }
        h.tick();
    }
    EXPECT_TRUE(covered) << "no placeholder step was pushed";
    EXPECT_NEAR(ran, c.closingWait, kSlack);
    if (c.engineResumes) {
        EXPECT_NEAR(firstRun, firstPop, kFrame + 1e-6);
    }
    if (c.level == 5) {
        EXPECT_EQ(layer->position(), kiln::Vec2(0, 0));
    }

    const int before = HowManyTimePlayLevels;
    giveHighFive(h);
    EXPECT_EQ(HowManyTimePlayLevels, before + 1);
    EXPECT_EQ(h.runningClassName(), "LevelScreen");
}

INSTANTIATE_TEST_SUITE_P(AllHubs, HubContract, ::testing::ValuesIn(kHubs),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

TEST_F(HubTest, SkippedArrivalLinesStillHandOverAndEndTheJob) {
    for (const HubCase& c : kHubs) {
        SCOPED_TRACE(c.level);
        if (!startHub(c)) continue; // a real hub: its job's tests cover it
        waitForHandOver(h, true);
        EXPECT_LT(since(), c.midpoint);
        EXPECT_TRUE(play::Harness::isPaused(layer->dialogueNode));
        playScaffoldRepair(h, hub);
        giveHighFive(h);
    }
}

// "No" on the pause popup while the script waits: the popup does not let the closing lines start.
TEST_F(HubTest, PausePopupAtTheHandOverLeavesTheScriptWaiting) {
    const HubCase& c = kHubs[3]; // the fridge: its hub stands in until its job is built
    if (!startHub(c)) GTEST_SKIP() << "level " << c.level << " has its real hub";
    waitForHandOver(h);
    openPausePopup(h);
    at(since() + 3.0);
    answerPausePopupNo(h);
    EXPECT_TRUE(play::Harness::isPaused(layer->dialogueNode));
    at(since() + 5.0);
    EXPECT_EQ(layer->dialogueState, 3);
    EXPECT_FALSE(std::isfinite(playedAt(c.closingVoice)));
    // The repair still ends the job afterwards.
    playScaffoldRepair(h, hub);
    giveHighFive(h);
}

// The whole loop three times from the title screen; the fourth entry of the map asks for a rating.
TEST_F(HubTest, ThreeFinishedJobsThenTheMapOpensTheRatingPopup) {
    bootGame();
    play::Recipes recipes;
    installMenuRecipes(recipes);
    installMapRecipes(recipes);
    installStoryRecipes(recipes, StoryPace{true, true, true});
    installDialogueRecipes(recipes, DialoguePace{true, true});
    auto mark = std::make_shared<int>(highFivesGiven());
    play::LevelHooks hooks;
    hooks.finished = [mark](play::Harness& hh, int) {
        if (highFivesGiven() <= *mark || hh.runningClassName() != "LevelScreen") return false;
        *mark = highFivesGiven();
        return true;
    };
    play::Player player(h, recipes, hooks);
    // The fridge three times: its hub stands in for the repair, so the dialogue recipes play it.
    const play::PlayResult result = player.play({4, 4, 4});
    ASSERT_TRUE(result.complete) << result.message;
    EXPECT_EQ(HowManyTimePlayLevels, 3);
    h.runUntil(
        [&] {
            for (kiln::Node* node : h.nodes())
                if (dynamic_cast<RateUsPopup*>(node)) return true;
            return false;
        },
        5.0, "the rating popup");
    EXPECT_EQ(HowManyTimePlayLevels, 0);
}
