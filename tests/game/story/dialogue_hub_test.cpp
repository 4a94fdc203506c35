// The six job hubs and their contract with the dialogue layer, one table over all of them: the
// z-order they host it at, the level they write, the truck's slide-in, the hand-over at state 3, who
// lets the script run again and when (the returning scene's resume or the hub itself), the hub's own
// writes of state 3, the closing lines after that, and the high five back to the level map. Each
// hub's repair is played by the game's own recipes. Also Skip in the arrival lines, the pause popup
// over a waiting script, and the rating popup after three finished jobs.
#include "dialogue_fixture.hpp"
#include "menus/LevelScreen.hpp"

#include "app/WrenlyGame.hpp"
#include "jobs/aircon/Wrenly_Phase6_MainView.hpp"
#include "jobs/fan/Wrenly_Phase4_FanMainView.hpp"
#include "jobs/fridge/Wrenly_Phase1_View1.hpp"
#include "jobs/stove/Wrenly_Phase5_MainView.hpp"
#include "jobs/truck/Wrenly_Phase2_TruckRepair.hpp"
#include "jobs/washer/Wrenly_Phase3_View1.hpp"
#include "menus/RateUsPopup.hpp"
#include "play/player.hpp"
#include "play/recipe_book.hpp"
#include "play/recipes/DialogueRecipes.hpp"
#include "play/recipes/PopupRecipes.hpp"

#include "kiln/scheduler.hpp"

#include <cmath>
#include <memory>
#include <ostream>

namespace {

struct HubCase {
    int level;
    kiln::Scene* (*make)();
    const char* className;
    int dialogueZ;
    bool setsLevel;     // the hub writes its level (the fan hub keeps the one the map set)
    bool slidesIn;      // the layer starts off to the side and is at (0, 0) by the hand-over
    double midpoint;    // from the hub's start
    double closingWait; // running time of the script from the midpoint to the first closing line
    const char* closingVoice;
    bool engineResumes; // the script runs again through the returning scene's resume, not the hub's
    int stateRewrites;  // returns after which the hub pauses the script again and writes 3 back
};

void PrintTo(const HubCase& c, std::ostream* os) {
    *os << "level " << c.level;
}

constexpr HubCase kHubs[] = {
    {1, Wrenly_Phase4_FanMainView::createScene, Wrenly_Phase4_FanMainView::kClassName, 0, false, false, 14.31,
     1.0, "Your fan is operating as smooth as before Mr Jack.mp3", true, 0},
    {2, Wrenly_Phase3_View1::createScene, Wrenly_Phase3_View1::kClassName, 1, true, false, 9.8, 1.0,
     "This machine is working as smoothly as before.mp3", false, 0},
    {3, Wrenly_Phase5_MainView::createScene, Wrenly_Phase5_MainView::kClassName, 101, true, false, 10.14, 1.0,
     "Your stove is in perfect condition nowYou can cook whatever on it.mp3", true, 0},
    {4, Wrenly_Phase1_View1::createScene, Wrenly_Phase1_View1::kClassName, 0, true, false, 15.08, 1.0,
     "Alright this works perfectly now.mp3", false, 0},
    {5, Wrenly_Phase2_TruckRepair::createScene, Wrenly_Phase2_TruckRepair::kClassName, 4, true, true, 26.93,
     2.5, "Mr George,fire truck is ready to for all the emergencies.mp3", true, 2},
    {6, Wrenly_Phase6_MainView::createScene, Wrenly_Phase6_MainView::kClassName, 101, true, false, 18.64, 1.0,
     "You Air conditioner is operating perfectly.mp3", false, 0},
};

// A whole job from its hub: virtual seconds the repair and the ending may take.
constexpr double kJobBudget = 600.0;

// What the watch sees of the script while the repair runs, frame by frame.
struct ScriptWatch {
    double ran = 0.0;          // seconds the script ran after the hand-over, up to the closing line
    double lastResume = -1.0;  // when it last went from paused to running before the closing line
    bool lastByEngine = false; // that resume came in the frame the hub's scene came back on top
    int returns = 0;           // times the hub's scene came back on top
    int rewrites = 0;          // returns after which the hub paused it again with state 3 written
    double closingAt = -1.0;
    kiln::Vec2 layerAtClosing;
};

} // namespace

class HubTest : public DialogueTest {
  protected:
    ~HubTest() override { kiln::scheduler().unschedule(nullptr, kWatchKey); }

    // The hub made over the level map's `whichLevel`, as the drive replaces itself with it.
    Wrenly_ClassStoryView* startHub(const HubCase& c) {
        bootGame();
        installWrenly(game);
        // The fan hub keeps the map's level; the others must write theirs over whatever was there.
        whichLevel = c.setsLevel ? (c.level == 1 ? 2 : 1) : c.level;
        hubScene = c.make();
        kiln::director().replace(hubScene);
        h.runUntil([&] { return h.runningScene() == hubScene; }, 2.0, "the hub");
        t0 = h.now();
        hub = nullptr;
        for (kiln::Node* child : hubScene->children())
            if (child->parent() == hubScene) hub = child;
        layer = dialogueLayerOf(h);
        return layer;
    }

    // Plays whatever runs by the game's recipes until the level map is back.
    void playToTheMap() {
        const double end = h.now() + kJobBudget;
        while (h.runningClassName() != LevelScreen::kClassName) {
            ASSERT_LT(h.now(), end) << "the job did not end (at " << h.runningClassName() << ")";
            if (const play::Recipe* recipe = game.recipes.find(h.runningClassName()))
                (*recipe)(h);
            else
                h.tick();
        }
    }

    // Watches the script every frame from now on, after the frame's actions and updates have run.
    // At each return of the hub's scene before the closing line it puts the layer at state 2, as if
    // the script had moved on in the gap, to see whether the hub writes 3 back when it pauses it again.
    void watchScript(const HubCase& c) {
        auto prevScene = std::make_shared<kiln::Scene*>(h.runningScene());
        auto prevSuspended = std::make_shared<bool>(layer->dialogueNode->isSuspended());
        auto probe = std::make_shared<bool>(false);
        kiln::scheduler().schedule(
            nullptr, kWatchKey,
            [this, c, prevScene, prevSuspended, probe](float dt) {
                if (watch.closingAt >= 0) return;
                kiln::Sprite* node = layer->dialogueNode;
                // A switch takes effect between two passes: after one, the node ran in this pass when
                // it runs now; otherwise when it ran at the end of the last one.
                const bool switched = h.runningScene() != *prevScene;
                const bool suspended = node->isSuspended();
                const bool returned = switched && h.runningScene() == hubScene;
                if (switched ? !suspended : !*prevSuspended) watch.ran += dt;
                if (returned) ++watch.returns;
                if (*prevSuspended && !suspended) {
                    watch.lastResume = since();
                    watch.lastByEngine = returned;
                }
                if (!*prevSuspended && suspended && !switched) {
                    if (*probe && layer->dialogueState == 3) ++watch.rewrites;
                    *probe = false;
                }
                if (returned && layer->dialogueState == 3) {
                    layer->dialogueState = 2;
                    *probe = true;
                }
                if (playing(c.closingVoice)) {
                    watch.closingAt = since();
                    watch.layerAtClosing = layer->position();
                }
                *prevScene = h.runningScene();
                *prevSuspended = suspended;
            },
            0.f);
    }

    static constexpr const char* kWatchKey = "hub-contract-watch";
    play::Game game;
    kiln::Scene* hubScene = nullptr;
    kiln::Node* hub = nullptr;
    ScriptWatch watch;
};

class HubContract : public HubTest, public ::testing::WithParamInterface<HubCase> {};

TEST_P(HubContract, HandOverRepairClosingLinesAndHighFive) {
    const HubCase& c = GetParam();
    ASSERT_NE(startHub(c), nullptr);
    EXPECT_EQ(h.runningClassName(), c.className);
    EXPECT_EQ(layer->parent(), hub);
    EXPECT_EQ(layer->localZ(), c.dialogueZ);
    EXPECT_EQ(whichLevel, c.level);
    if (c.slidesIn)
        EXPECT_GT(layer->positionX(), 400.f); // off to the side, sliding in
    else
        EXPECT_EQ(layer->position(), kiln::Vec2(0, 0));

    h.runUntil([&] { return layer->dialogueState == 3; }, 40.0, "the hand-over");
    EXPECT_NEAR(since(), c.midpoint, kSlack);
    EXPECT_TRUE(play::Harness::isPaused(layer->dialogueNode));
    EXPECT_FALSE(skipShown());
    EXPECT_EQ(layer->position(), kiln::Vec2(0, 0));

    watchScript(c);
    const int before = HowManyTimePlayLevels;
    playToTheMap();
    ASSERT_GE(watch.closingAt, 0.0) << "the closing lines never came";
    EXPECT_GT(watch.returns, 0) << "no step scene was pushed";
    EXPECT_NEAR(watch.ran, c.closingWait, kSlack);
    EXPECT_EQ(watch.lastByEngine, c.engineResumes) << "last resume at " << watch.lastResume;
    EXPECT_EQ(watch.rewrites, c.stateRewrites);
    EXPECT_EQ(watch.layerAtClosing, kiln::Vec2(0, 0));
    EXPECT_EQ(HowManyTimePlayLevels, before + 1);
}

INSTANTIATE_TEST_SUITE_P(AllHubs, HubContract, ::testing::ValuesIn(kHubs),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

class HubSkip : public HubTest, public ::testing::WithParamInterface<HubCase> {};

TEST_P(HubSkip, SkippedArrivalLinesStillHandOverAndEndTheJob) {
    const HubCase& c = GetParam();
    ASSERT_NE(startHub(c), nullptr);
    waitForHandOver(h, true);
    EXPECT_LT(since(), c.midpoint);
    EXPECT_TRUE(play::Harness::isPaused(layer->dialogueNode));
    const int before = HowManyTimePlayLevels;
    playToTheMap();
    EXPECT_EQ(HowManyTimePlayLevels, before + 1);
}

INSTANTIATE_TEST_SUITE_P(AllHubs, HubSkip, ::testing::ValuesIn(kHubs),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

// "No" on the pause popup while the script waits: the popup does not let the closing lines start.
TEST_F(HubTest, PausePopupAtTheHandOverLeavesTheScriptWaiting) {
    const HubCase& c = kHubs[3]; // the fridge: its plug waits as long as the player does
    ASSERT_NE(startHub(c), nullptr);
    waitForHandOver(h);
    openPausePopup(h);
    at(since() + 3.0);
    answerPausePopupNo(h);
    EXPECT_TRUE(play::Harness::isPaused(layer->dialogueNode));
    at(since() + 5.0);
    EXPECT_EQ(layer->dialogueState, 3);
    EXPECT_FALSE(std::isfinite(playedAt(c.closingVoice)));
    // The repair still ends the job afterwards.
    playToTheMap();
    EXPECT_TRUE(std::isfinite(playedAt(c.closingVoice)));
}

// The waits look the layer up every frame; a layer that leaves the scene or comes back is seen.
TEST_F(HubTest, TheDialogueLayerIsFoundAgainAfterTheTreeChanges) {
    ASSERT_NE(startHub(kHubs[0]), nullptr);
    kiln::Retained<Wrenly_ClassStoryView> kept(layer);
    kiln::Node* parent = layer->parent();
    ASSERT_EQ(dialogueLayerOf(h), layer);
    layer->removeFromParent(false);
    EXPECT_EQ(dialogueLayerOf(h), nullptr);
    h.tick();
    EXPECT_EQ(dialogueLayerOf(h), nullptr);
    parent->addChild(layer);
    EXPECT_EQ(dialogueLayerOf(h), layer);
}

// The whole loop three times from the title screen; the fourth entry of the map asks for a rating.
TEST_F(HubTest, ThreeFinishedJobsThenTheMapOpensTheRatingPopup) {
    bootGame();
    installWrenly(game);
    auto mark = std::make_shared<int>(highFivesGiven());
    play::LevelHooks hooks;
    hooks.finished = [mark](play::Harness& hh, int) {
        if (highFivesGiven() <= *mark || hh.runningClassName() != LevelScreen::kClassName) return false;
        *mark = highFivesGiven();
        return true;
    };
    play::Player player(h, game.recipes, hooks);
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
