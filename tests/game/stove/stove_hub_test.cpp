// The gas-stove hub: the decor and the pause button answer from the start, the
// stove only after the arrival lines and the prompt; the stove tap pushes the
// overview and closes the gate until the stove runs; back from the repair the
// closing lines start while the stove burns. And level 3 played from the title
// screen to the level map by the recipes, in both layouts.
#include "jobs/stove/Wrenly_Phase5_BurnerJigsaw.hpp"
#include "jobs/stove/Wrenly_Phase5_BurnerRepair.hpp"
#include "jobs/stove/Wrenly_Phase5_StovRepair.hpp"
#include "jobs/stove/Wrenly_Phase5_SwichView.hpp"
#include "jobs/stove/Wrenly_Phase5_ValvView.hpp"
#include "menus/LevelScreen.hpp"
#include "stove_fixture.hpp"

#include "jobs/stove/Wrenly_Phase5_MainView.hpp"
#include "jobs/stove/Wrenly_Phase5_StovView.hpp"
#include "story/Wrenly_ClassStoryView.hpp"

#include "kiln/audio.hpp"
#include "kiln/sprite.hpp"

#include <algorithm>
#include <variant>

namespace {

using Hub = Wrenly_Phase5_MainView;
constexpr const char* kHubName = Wrenly_Phase5_MainView::kClassName;

// A point of the stove rectangle: origin (508.01 POSX, 344.07 POSY), 200 wide and 70 high unscaled.
kiln::Vec2 onStove(float dx = 100.f, float dy = 35.f) {
    return designPoint(508.01f, 344.07f) + kiln::Vec2{dx, dy};
}

class StoveHubTest : public StoveTest {
  protected:
    // The hub as the drive leaves it: the hub replacing the running scene.
    void startHub(kiln::Size frame = play::kWideFrame) {
        boot(frame);
        whichLevel = 1;
        scene = Hub::createScene();
        replaceWith(scene);
        hub = layer<Hub>(kHubName);
        ASSERT_NE(hub, nullptr);
        ASSERT_NE(hub->view().dialogue, nullptr);
    }
    void tapLayer(kiln::Vec2 p) { h.tap(hub->toWorldSpace(p)); }
    void waitForHand() {
        h.runUntil([&] { return hub->hintHand->position() != JobScene::kParked; }, 40.0,
                   "the hand on the stove");
    }
    bool looped(const std::string& file) const {
        for (const kiln::Event& e : h.effects())
            if (e.text("file") == file) {
                const kiln::FieldValue* loop = e.field("loop");
                return loop && std::holds_alternative<bool>(*loop) && std::get<bool>(*loop);
            }
        return false;
    }

    kiln::Scene* scene = nullptr;
    Hub* hub = nullptr;
};

TEST_F(StoveHubTest, TheDecorAnswersAtOnceAndTheStoveOnlyAfterThePrompt) {
    startHub();
    EXPECT_EQ(whichLevel, 3);
    advanceTo(1.0);
    ASSERT_NE(hub->view().dialogue->dialogueState, 3);
    // The lamps start lit and toggle independently.
    tapLayer(hub->view().lamp1->position());
    EXPECT_EQ(hub->view().glow1->opacity(), 0);
    EXPECT_EQ(hub->view().glow2->opacity(), 255);
    EXPECT_GE(effectAt("Light Off.mp3"), 0);
    tapLayer(hub->view().lamp1->position());
    EXPECT_EQ(hub->view().glow1->opacity(), 255);
    EXPECT_GE(effectAt("Light On.mp3"), 0);
    // The stove waits for the prompt: pushed now, the dialogue would wait for
    // good afterwards.
    tapLayer(onStove());
    EXPECT_EQ(hub->view().background->opacity(), Hub::kStoveWaiting);
    EXPECT_EQ(h.runningClassName(), kHubName);

    h.runUntil([&] { return hub->view().dialogue->dialogueState == 3; }, 40.0, "the arrival lines");
    const double handOver = h.now();
    waitForHand();
    EXPECT_NEAR(h.now() - handOver, 4.2, 0.1);
    EXPECT_GE(effectAt(Hub::kPrompt), 0);
    // Any other hint only hides the hand.
    hub->setIndication(2);
    EXPECT_EQ(hub->hintHand->position(), JobScene::kParked);
    hub->setIndication(1);

    tapLayer(onStove());
    EXPECT_EQ(hub->view().background->opacity(), Hub::kStoveSpent);
    EXPECT_EQ(hub->menuButton->opacity(), 254);
    // Every touch is refused now, the pause button included.
    h.tap(hub->toWorldSpace(hub->menuButton->position()));
    tapLayer(hub->view().lamp2->position());
    EXPECT_EQ(hub->view().glow2->opacity(), 255);
    h.runUntilScene(Wrenly_Phase5_StovView::kClassName, 3.0);
}

TEST_F(StoveHubTest, BackFromTheRepairTheStoveBurnsAndTheClosingLinesStart) {
    startHub();
    h.runUntil([&] { return hub->view().dialogue->dialogueState == 3; }, 40.0, "the arrival lines");
    waitForHand();
    tapLayer(onStove());
    h.runUntilScene(Wrenly_Phase5_StovView::kClassName, 3.0);
    // The overview pops at once: the hub is back.
    kiln::director().pop();
    h.runUntil([&] { return h.runningScene() == scene; }, 1.0, "the hub back");
    const double back = h.now();
    EXPECT_FALSE(play::Harness::isPaused(hub->view().dialogue->dialogueNode));
    h.runUntil([&] { return hub->menuButton->opacity() == 255; }, 2.0, "the stove running");
    EXPECT_EQ(hub->view().bowl->pictureName(), "p5_MainView_Bowl_2.png");
    EXPECT_EQ(hub->view().flames->opacity(), 255);
    EXPECT_TRUE(looped("Gas stove sound.mp3"));
    h.advance(2.1);
    EXPECT_TRUE(looped("water boil.mp3"));
    EXPECT_LT(h.now() - back, 4.0);
    EXPECT_NE(hub->view().dialogue->dialogueState, 3);
    // The stove is spent: a tap there does nothing more.
    tapLayer(onStove());
    EXPECT_EQ(h.runningClassName(), kHubName);
}

// A child taps the stove at once after the prompt, before the hand shows: the fade that would bring
// the hand must not open the gate again. Back from the repair, the pause button is refused until
// the stove runs, and the hand never comes to the spent stove.
TEST_F(StoveHubTest, AStoveTapRightAfterThePromptKeepsTheLockUntilTheStoveRuns) {
    startHub();
    h.runUntil([&] { return hub->view().prompted; }, 40.0, "the prompt");
    h.advance(0.5);
    tapLayer(onStove());
    ASSERT_EQ(hub->view().background->opacity(), Hub::kStoveSpent);
    h.runUntilScene(Wrenly_Phase5_StovView::kClassName, 3.0);
    kiln::director().pop();
    h.runUntil([&] { return h.runningScene() == scene; }, 1.0, "the hub back");
    h.advance(0.3);
    h.clearRecords();
    h.tap(hub->toWorldSpace(hub->menuButton->position()));
    h.advance(0.5);
    EXPECT_EQ(effectCount("Other button.mp3"), 0);
    EXPECT_TRUE(h.nodesWithPicture("Exit_Popup.png").empty());
    h.runUntil([&] { return hub->view().flames->opacity() == 255; }, 2.0, "the stove running");
    EXPECT_EQ(hub->menuButton->opacity(), 255);
    h.advance(4.0);
    EXPECT_EQ(hub->hintHand->position(), JobScene::kParked);
}

// The stove answers inside its rectangle only: a tap one unit outside each side does nothing, one
// unit inside either corner pushes the overview.
TEST_F(StoveHubTest, TheStoveAnswersOnlyInsideItsRectangle) {
    for (const kiln::Vec2 inside : {kiln::Vec2{1.f, 1.f}, kiln::Vec2{199.f, 69.f}}) {
        SCOPED_TRACE(::testing::Message() << "inside at (" << inside.x << ", " << inside.y << ")");
        startHub();
        h.runUntil([&] { return hub->view().dialogue->dialogueState == 3; }, 40.0, "the arrival lines");
        waitForHand();
        for (const kiln::Vec2 outside : {kiln::Vec2{-1.f, 35.f}, kiln::Vec2{201.f, 35.f},
                                         kiln::Vec2{100.f, -1.f}, kiln::Vec2{100.f, 71.f}}) {
            tapLayer(onStove(outside.x, outside.y));
            EXPECT_EQ(hub->view().background->opacity(), Hub::kStoveWaiting)
                << "outside at (" << outside.x << ", " << outside.y << ")";
        }
        tapLayer(onStove(inside.x, inside.y));
        EXPECT_EQ(hub->view().background->opacity(), Hub::kStoveSpent);
        h.runUntilScene(Wrenly_Phase5_StovView::kClassName, 3.0);
    }
}

class StoveLevelPlay : public LevelPlayTest {};

// Level 3 from the title screen: map, phone call, tool box, drive, the hub and
// its whole chain, the closing lines and the high five back to the level map.
TEST_P(StoveLevelPlay, LevelThreePlaysToTheLevelMap) {
    ASSERT_TRUE(playLevel(3));

    const std::vector<std::string> entered = scenesEntered(h, [](const std::string& name) {
        return name.rfind("Wrenly_Phase5_", 0) == 0 || name == LevelScreen::kClassName;
    });
    const std::vector<std::string> fromHub = scenesEnteredFrom(entered, kHubName);
    const std::vector<std::string> expected{kHubName,
                                            Wrenly_Phase5_StovView::kClassName,
                                            Wrenly_Phase5_ValvView::kClassName,
                                            Wrenly_Phase5_StovView::kClassName,
                                            Wrenly_Phase5_SwichView::kClassName,
                                            Wrenly_Phase5_StovView::kClassName,
                                            Wrenly_Phase5_StovRepair::kClassName,
                                            Wrenly_Phase5_BurnerRepair::kClassName,
                                            Wrenly_Phase5_BurnerJigsaw::kClassName,
                                            Wrenly_Phase5_BurnerRepair::kClassName,
                                            Wrenly_Phase5_StovRepair::kClassName,
                                            Wrenly_Phase5_StovView::kClassName,
                                            Wrenly_Phase5_SwichView::kClassName,
                                            Wrenly_Phase5_StovView::kClassName,
                                            Wrenly_Phase5_ValvView::kClassName,
                                            Wrenly_Phase5_StovView::kClassName,
                                            kHubName,
                                            LevelScreen::kClassName};
    EXPECT_EQ(fromHub, expected);
}

INSTANTIATE_TEST_SUITE_P(Layouts, StoveLevelPlay,
                         ::testing::Values(play::Layout::Wide, play::Layout::Narrow));

} // namespace
