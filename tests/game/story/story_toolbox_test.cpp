#include "story_fixture.hpp"

#include "menus/ExitPopup.hpp"
#include "menus/LevelScreen.hpp"
#include "play/recipe_book.hpp"
#include "play/recipes/StoryRecipes.hpp"
#include "story/CarMoveView.hpp"
#include "story/Wrenly_Phase8_BoxView.hpp"

#include "kiln/input.hpp"
#include "kiln/random.hpp"
#include "kiln/sprite.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace {

class ToolBoxTest : public StoryTest {
  protected:
    Wrenly_Phase8_BoxView* startBox(int level = 1) {
        whichLevel = level;
        start(&Wrenly_Phase8_BoxView::createScene);
        return layer<Wrenly_Phase8_BoxView>(Wrenly_Phase8_BoxView::kClassName);
    }
    // The hint shows 6.18 s in; the lid then opens on a tap.
    void openLid(Wrenly_Phase8_BoxView* box) {
        advanceTo(6.2);
        ASSERT_TRUE(box->view().hintHand->isVisible());
        h.tap(box->view().lidSprite, 0);
        ASSERT_EQ(box->view().lidSprite->tag(), 1);
    }
    // The offered tool has reached the tray.
    void waitForOffer(Wrenly_Phase8_BoxView* box) {
        h.runUntil(
            [&] {
                return box->view().currentTool >= 0 &&
                       box->view().toolSprites[box->view().currentTool]->runningActionCount() == 0;
            },
            2, "a tool on the tray");
    }
    static kiln::Vec2 centreOf(const kiln::Node* node) { return play::Harness::screenBox(node).center(); }
};

TEST_F(ToolBoxTest, ToolsComeInRandomOrderFallingBackToTheLowestFreeOneAndTheBoxEndsOnTime) {
    // One draw for each offer, and one for the praise line at every drop (0: "amazing").
    // Offers: 2; 2 again (taken) gives 0; 1; 2 (taken) gives 3; 4; with 0 to 4 in, 2 gives 5.
    kiln::scriptRandom({2, 0, 2, 0, 1, 0, 2, 0, 4, 0, 2, 0});
    Wrenly_Phase8_BoxView* box = startBox();
    ASSERT_NE(box, nullptr);
    std::vector<int> offered;
    solveToolBox(h, [&](int tool) { offered.push_back(tool); });
    EXPECT_EQ(offered, (std::vector<int>{2, 0, 1, 3, 4, 5}));

    // After the sixth drop: the lid at +0.5 s, touches off and the burst at +0.8 s, the switch
    // to the drive at +1.8 s (its 1 s round fade then ends at +2.8 s).
    double drop = 0; // the sixth "common put.mp3"
    for (const kiln::Event& e : h.effects())
        if (e.text("file") == "common put.mp3") drop = e.t - t0;
    advanceTo(drop + 0.45);
    EXPECT_FALSE(box->view().lidSprite->isVisible());
    advanceTo(drop + 0.55);
    EXPECT_TRUE(box->view().lidSprite->isVisible());
    EXPECT_TRUE(box->touchListener->isEnabled());
    advanceTo(drop + 0.85);
    EXPECT_FALSE(box->touchListener->isEnabled());
    EXPECT_NEAR(effectAt("View Complate Particle.mp3"), drop + 0.8, 2 * kFrame);
    h.runUntilScene(CarMoveView::kClassName, 3);
    std::vector<double> drives = switchesTo(CarMoveView::kClassName);
    ASSERT_EQ(drives.size(), 1u);
    EXPECT_NEAR(drives[0], drop + 2.8, 3 * kFrame);
}

TEST_F(ToolBoxTest, TheLidWaitsForTheHintAndAToolReleasedAwaySlidesBackWithTheMenu) {
    Wrenly_Phase8_BoxView* box = startBox();
    ASSERT_NE(box, nullptr);
    advanceTo(3);
    h.tap(box->view().lidSprite, 0);
    EXPECT_EQ(box->view().lidSprite->tag(), 0);
    EXPECT_FALSE(box->view().silhouetteSprites[0]->isVisible());
    openLid(box);
    EXPECT_TRUE(box->view().silhouetteSprites[0]->isVisible());

    waitForOffer(box);
    const int tool = box->view().currentTool;
    kiln::Sprite* sprite = box->view().toolSprites[tool];
    const kiln::Vec2 tray = sprite->position();
    h.press(centreOf(sprite));
    h.moveTo({700, 320});
    EXPECT_EQ(box->view().draggedTool, tool);
    EXPECT_EQ(box->view().menuButton->scaleX(), 0.f); // hidden while dragged
    h.release();
    EXPECT_EQ(box->view().menuButton->scaleX(), 1.f); // and back when the drag ends

    // Sliding home it cannot be taken; 0.4 s later it rests on the tray and can.
    h.tap(centreOf(sprite), 0);
    EXPECT_EQ(box->view().draggedTool, -1);
    h.advance(0.45);
    EXPECT_EQ(sprite->position(), tray);
    EXPECT_EQ(box->view().currentTool, tool);
    h.press(centreOf(sprite));
    EXPECT_EQ(box->view().draggedTool, tool);
    h.release();
}

TEST_F(ToolBoxTest, SkipShowsFromTheRunsSecondToolBoxOnWhateverTheLevel) {
    Wrenly_Phase8_BoxView* first = startBox(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->view().skipButton->scaleX(), 0.f);
    EXPECT_TRUE(
        std::all_of(std::begin(isFirstTimeBoxOpn), std::end(isFirstTimeBoxOpn), [](bool b) { return b; }));
    advanceTo(2);
    h.tap(Wrenly_Phase8_BoxView::kPoints.skip, 0);
    h.advance(2);
    EXPECT_EQ(h.runningClassName(), Wrenly_Phase8_BoxView::kClassName);

    Wrenly_Phase8_BoxView* second = startBox(3);
    ASSERT_NE(second, nullptr);
    EXPECT_GT(second->view().skipButton->scaleX(), 0.f);
    advanceTo(2);
    h.tap(second->view().skipButton, 0);
    const double tapAt = h.now() - t0;
    h.runUntilScene(CarMoveView::kClassName, 3);
    EXPECT_NEAR(switchesTo(CarMoveView::kClassName)[0], tapAt + 0.5 + 1.0, 3 * kFrame);
}

TEST_F(ToolBoxTest, SkipJustAfterTheSixthDropStillSwitchesOnce) {
    std::fill(std::begin(isFirstTimeBoxOpn), std::end(isFirstTimeBoxOpn), true);
    Wrenly_Phase8_BoxView* box = startBox(2);
    ASSERT_NE(box, nullptr);
    solveToolBox(h);
    // Between the burst's 0.3 s and the touch cut at 0.8 s.
    h.advance(0.4);
    ASSERT_TRUE(box->touchListener->isEnabled());
    h.tap(box->view().skipButton, 0);
    h.advance(4);
    EXPECT_EQ(h.runningClassName(), CarMoveView::kClassName);
    EXPECT_EQ(switchesTo(CarMoveView::kClassName).size(), 1u);
    // One drive was built: its engine started once.
    const std::vector<std::string> files = h.effectFiles();
    EXPECT_EQ(std::count(files.begin(), files.end(), "fire truck idle.mp3"), 1);
}

TEST_F(ToolBoxTest, TheMenuOpensThePausePopupWhoseYesLeavesForTheLevelMap) {
    Wrenly_Phase8_BoxView* box = startBox();
    ASSERT_NE(box, nullptr);
    advanceTo(2);
    h.tap(box->view().menuButton, 0);
    h.advance(0.45);
    ExitPopup* popup = nullptr;
    for (kiln::Node* child : box->children())
        if (auto* found = dynamic_cast<ExitPopup*>(child)) popup = found;
    ASSERT_NE(popup, nullptr);
    EXPECT_FLOAT_EQ(popup->scaleX(), 0.8f);
    h.advance(6); // the hint at 6.18 s waits with the box
    EXPECT_FALSE(box->view().hintHand->isVisible());
    h.tap(popup->yesButton, 0);
    h.runUntilScene(LevelScreen::kClassName, 2);
}

TEST_F(ToolBoxTest, ACancelledDragSendsTheToolBackAndBringsTheMenuBack) {
    Wrenly_Phase8_BoxView* box = startBox();
    ASSERT_NE(box, nullptr);
    openLid(box);
    waitForOffer(box);
    const int tool = box->view().currentTool;
    kiln::Sprite* sprite = box->view().toolSprites[tool];
    const kiln::Vec2 tray = sprite->position();
    h.press(centreOf(sprite));
    h.moveTo({700, 320});
    ASSERT_EQ(box->view().menuButton->scaleX(), 0.f);
    h.cancel(); // the system took the touch
    h.tick();
    EXPECT_EQ(box->view().draggedTool, -1);
    EXPECT_EQ(box->view().menuButton->scaleX(), 1.f);
    h.advance(0.45);
    EXPECT_EQ(sprite->position(), tray);
}

// The box played on from where a child left it: some tools already in, one let go half way,
// or every tool in so that the box is already closing.
TEST_F(ToolBoxTest, SolvingCarriesOnFromAHalfFilledBox) {
    play::Recipes recipes;
    installStoryRecipes(recipes);
    for (int byHand : {2, 6}) {
        SCOPED_TRACE(byHand);
        Wrenly_Phase8_BoxView* box = startBox();
        ASSERT_NE(box, nullptr);
        openLid(box);
        for (int i = 0; i < byHand; ++i) {
            waitForOffer(box);
            const int tool = box->view().currentTool;
            h.press(centreOf(box->view().toolSprites[tool]));
            h.moveTo(centreOf(box->view().silhouetteSprites[tool]));
            h.release();
            ASSERT_TRUE(box->isInBox(tool));
        }
        if (byHand < Wrenly_Phase8_BoxView::kTools) {
            waitForOffer(box); // the next one taken and let go on the way
            h.press(centreOf(box->view().toolSprites[box->view().currentTool]));
            h.moveTo({700, 320});
            h.release();
        }
        (*recipes.find(Wrenly_Phase8_BoxView::kClassName))(h);
        h.runUntilScene(CarMoveView::kClassName, 3);
        // Each tool went in once.
        const std::vector<std::string> files = h.effectFiles();
        EXPECT_EQ(std::count(files.begin(), files.end(), "common put.mp3"), Wrenly_Phase8_BoxView::kTools);
    }
}

} // namespace
