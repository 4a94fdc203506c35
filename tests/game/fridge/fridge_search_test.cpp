// The fridge's fault search: touches wait 5 s, the arrows turn the fridge round through eight
// pictures (wrapping both ways) with a 0.5 s busy time per button, picture 5 shows the fire and, after
// the voice line, the spot takes one tap; the scene pops 0.5 s later. The lamp toggles whenever
// touches are on.
#include "game/job_fixture.hpp"

#include "jobs/fridge/Wrenly_Phase1_View3.hpp"
#include "menus/ExitPopup.hpp"
#include "play/recipes/FridgeSearchRecipes.hpp"
#include "toolkit/HintAnimation.hpp"

#include "kiln/input.hpp"
#include "kiln/particles.hpp"
#include "kiln/random.hpp"
#include "kiln/sprite.hpp"

namespace {

using Search = Wrenly_Phase1_View3;
constexpr const char* kSearch = Wrenly_Phase1_View3::kClassName;

class FridgeSearchTest : public JobTest {
  protected:
    FridgeSearchTest()
        : JobTest({.level = 4, .installRecipes = installFridgeSearchRecipes, .backBudget = 60.0}) {}

    Search* start() {
        boot();
        JobTest::push(Search::createScene());
        return layer<Search>(kSearch);
    }
    // Taps `button` `times` times, each once it is live again.
    void press(Search* s, const kiln::Sprite* button, int times) {
        for (int i = 0; i < times; ++i) {
            h.runUntil([&] { return button->opacity() == Search::OpacityLive && takesTouches(s); }, 1.0,
                       "the arrow live");
            h.tap(button);
        }
    }
};

TEST_F(FridgeSearchTest, PlaysToItsPopWithTheRecipeOnBothLayouts) {
    for (kiln::Size frame : {play::kWideFrame, play::kNarrowFrame}) {
        SCOPED_TRACE(frame.width);
        boot(frame);
        JobTest::push(Search::createScene());
        ASSERT_NE(layer<Search>(kSearch), nullptr);
        playBackToBase();
        EXPECT_EQ(scenesEnteredFrom(scenesEntered(h), kSearch), (std::vector<std::string>{kSearch, "Base"}));
        EXPECT_NEAR(effectAt("Tap on the button to rotate the fridge.mp3"), 1.0, 0.05);
        EXPECT_GE(effectAt("Oh something is wrong with this frid.mp3"), 6.0);
        EXPECT_GE(effectAt("particleSound.mp3"), 0.0);
    }
}

TEST_F(FridgeSearchTest, NothingAnswersForFiveSeconds) {
    Search* s = start();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->blackOverlay->opacity(), 255);
    advanceTo(4.6); // three taps, each held a moment, all before 5 s
    EXPECT_EQ(s->blackOverlay->opacity(), 0);
    h.tap(s->view().leftButton);
    h.tap(s->view().lamp);
    h.tap(s->menuButton);
    EXPECT_EQ(s->view().fridgeFrame, 1);
    EXPECT_TRUE(s->view().lampOn);
    EXPECT_EQ(s->menuButton->runningActionCount(), 0u);
    EXPECT_FALSE(hinting(s)); // the arrows' pulse is the only prompt
    advanceTo(5.05);
    EXPECT_TRUE(takesTouches(s));
    // The spot before the fire shows: nothing; the lamp: off and on again.
    h.tap(at(s, {485, 161}));
    EXPECT_EQ(s->view().searchStage, Search::Step::Turning);
    EXPECT_EQ(effectCount("particleSound.mp3"), 0);
    h.tap(s->view().lamp);
    EXPECT_FALSE(s->view().lampOn);
    EXPECT_FALSE(s->view().lampGlow->isVisible());
    h.tap(s->view().lamp);
    EXPECT_TRUE(s->view().lampGlow->isVisible());
}

TEST_F(FridgeSearchTest, ArrowsWrapAndStayBusyForHalfASecond) {
    Search* s = start();
    ASSERT_NE(s, nullptr);
    h.runUntil([&] { return takesTouches(s); }, 6.0, "touches on");
    // From picture 1 the right arrow shows 8; the left arrow from 8 shows 1.
    h.tap(s->view().rightButton);
    EXPECT_EQ(s->view().fridgeFrame, 8);
    EXPECT_EQ(s->view().fridge->pictureName(), "Ph1_V3_Fridge_8.png");
    EXPECT_EQ(s->view().rightButton->opacity(), Search::OpacityUsed);
    // Pressed again while busy: nothing; the other button still turns.
    h.tap(s->view().rightButton);
    EXPECT_EQ(s->view().fridgeFrame, 8);
    h.tap(s->view().leftButton);
    EXPECT_EQ(s->view().fridgeFrame, 1);
    EXPECT_EQ(s->view().fridge->pictureName(), "Ph1_V3_Fridge_1.png");
    h.advance(0.52);
    EXPECT_EQ(s->view().rightButton->opacity(), Search::OpacityLive);
    // A pressed button never pulses again.
    h.advance(5.0);
    EXPECT_EQ(s->view().rightButton->runningActionCount(), 0u);
    EXPECT_EQ(s->view().leftButton->runningActionCount(), 0u);
}

TEST_F(FridgeSearchTest, EachButtonDrawsItsOwnPulseWait) {
    boot();
    kiln::scriptRandom({0u, 4294967295u}); // left waits 1.5 s, right 3 s
    JobTest::push(Search::createScene());
    Search* s = layer<Search>(kSearch);
    ASSERT_NE(s, nullptr);
    advanceTo(1.55);
    EXPECT_GT(s->view().leftButton->scaleX(), 1.f);
    EXPECT_FLOAT_EQ(s->view().rightButton->scaleX(), 1.f);
    advanceTo(3.05);
    EXPECT_GT(s->view().rightButton->scaleX(), 1.f);
}

TEST_F(FridgeSearchTest, PauseButtonFreezesTheScene) {
    Search* s = start();
    ASSERT_NE(s, nullptr);
    h.runUntil([&] { return takesTouches(s); }, 6.0, "touches on");
    h.tap(s->view().leftButton);
    h.tap(s->menuButton);
    h.advance(0.5);
    bool popupOpen = false;
    for (kiln::Node* child : s->children())
        popupOpen = popupOpen || dynamic_cast<ExitPopup*>(child) != nullptr;
    EXPECT_TRUE(popupOpen);
    // The arrow's press animation waits with the scene: the button stays busy.
    h.advance(2.0);
    EXPECT_EQ(s->view().leftButton->opacity(), Search::OpacityUsed);
    EXPECT_EQ(h.runningClassName(), kSearch);
}

struct FaultCase {
    const char* name;
    bool left;
    int expectedFrames[4];
    double hintAfterVoice;
};

class FridgeFaultTest : public FridgeSearchTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FridgeFaultTest, FourTurnsShowTheFireThenTheSpotTakesOneTap) {
    const FaultCase& c = GetParam();
    Search* s = start();
    ASSERT_NE(s, nullptr);
    h.runUntil([&] { return takesTouches(s); }, 6.0, "touches on");
    const kiln::Sprite* button = c.left ? s->view().leftButton : s->view().rightButton;
    for (int k = 0; k < 3; ++k) {
        press(s, button, 1);
        EXPECT_EQ(s->view().fridgeFrame, c.expectedFrames[k]);
        EXPECT_FALSE(s->view().faultParticle->isVisible());
    }
    press(s, button, 1);
    const double shown = h.now();
    EXPECT_EQ(s->view().fridgeFrame, 5);
    EXPECT_TRUE(s->view().faultParticle->isVisible());
    EXPECT_FALSE(takesTouches(s));
    EXPECT_EQ(s->view().leftButton->opacity(), Search::OpacityDead);
    EXPECT_EQ(s->view().rightButton->opacity(), Search::OpacityDead);

    h.runUntil([&] { return effectAt("Oh something is wrong with this frid.mp3") >= 0; }, 2.0,
               "the voice line");
    EXPECT_NEAR(h.now() - shown, 1.0, 0.05);
    h.runUntil([&] { return takesTouches(s); }, 5.0, "the spot live");
    EXPECT_NEAR(h.now() - shown, 1.0 + c.hintAfterVoice, 0.05);
    EXPECT_EQ(s->view().searchStage, Search::Step::FaultLive);
    EXPECT_TRUE(hinting(s));
    // Dead arrows fall through: the fridge stays on picture 5.
    h.tap(button);
    EXPECT_EQ(s->view().fridgeFrame, 5);

    // The spot's circle, radius 10 around (485, 161), meets the touch's 100 x 100 box up to 60
    // beside it: 61 misses, 59 is taken.
    h.tap(at(s, {485 + 61, 161}));
    EXPECT_TRUE(hinting(s));
    h.tap(at(s, {485, 161 + 61}));
    EXPECT_TRUE(hinting(s));
    h.tap(at(s, {485 + 59, 161}));
    const double tapped = h.now();
    EXPECT_FALSE(hinting(s));
    h.runUntil([&] { return takesTouches(s); }, 1.0, "input back before the pop");
    EXPECT_NEAR(h.now() - tapped, 0.2, 0.05);
    // A second tap on the spot plays nothing more.
    const int taps = effectCount("common pick.mp3");
    h.tap(at(s, {485, 161}));
    EXPECT_EQ(effectCount("common pick.mp3"), taps);
    h.runUntil([&] { return h.runningClassName() == "Base"; }, 1.0, "the pop");
    EXPECT_NEAR(h.now() - tapped, 0.5, 0.05);
    EXPECT_EQ(effectCount("particleSound.mp3"), 1);
    h.advance(1.0);
    EXPECT_EQ(h.runningClassName(), "Base");
}

INSTANTIATE_TEST_SUITE_P(Arrows, FridgeFaultTest,
                         ::testing::Values(FaultCase{"Left", true, {2, 3, 4}, 4.0},
                                           FaultCase{"Right", false, {8, 7, 6}, 3.0}),
                         [](const ::testing::TestParamInfo<FaultCase>& i) {
                             return std::string(i.param.name);
                         });

} // namespace
