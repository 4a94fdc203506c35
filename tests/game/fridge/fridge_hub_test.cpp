// The fridge's kitchen hub: what a tap does at each step (the plug during the arrival lines, the
// fridge before the chain has ended, a second plug tap, a third door tap), the menu button from the
// first frame, the chain's four pushes each 0.1 s after the last pop with the script let run in each
// gap, the door's open and close; the plug prompt when the arrival lines run past 17 s (a Skip late in
// the customer's walk), with the plug tapped before, during and after the hand-over; and the pause
// popup's "No" at the fridge, which leaves the script waiting.
#include "game/job_fixture.hpp"
#include "menus/LevelScreen.hpp"

#include "jobs/fridge/Wrenly_Phase1_View1.hpp"
#include "jobs/fridge/Wrenly_Phase1_View2.hpp"
#include "jobs/fridge/Wrenly_Phase1_View3.hpp"
#include "jobs/fridge/Wrenly_Phase1_View4.hpp"
#include "jobs/fridge/Wrenly_Phase1_View5.hpp"
#include "play/recipes/DialogueRecipes.hpp"
#include "play/recipes/FridgeHubRecipes.hpp"
#include "play/recipes/FridgeRecipes.hpp"
#include "play/recipes/FridgeSearchRecipes.hpp"
#include "play/recipes/PopupRecipes.hpp"
#include "story/Wrenly_ClassStoryView.hpp"

#include "kiln/audio.hpp"

#include <ostream>

namespace {

using Hub = Wrenly_Phase1_View1;

void installFridgeJob(play::Recipes& recipes) {
    installFridgeRecipes(recipes);
    installFridgeSearchRecipes(recipes);
    installFridgeHubRecipes(recipes);
}

const std::vector<std::string> kChain = {
    Wrenly_Phase1_View1::kClassName, Wrenly_Phase1_View2::kClassName, Wrenly_Phase1_View1::kClassName,
    Wrenly_Phase1_View3::kClassName, Wrenly_Phase1_View1::kClassName, Wrenly_Phase1_View4::kClassName,
    Wrenly_Phase1_View1::kClassName, Wrenly_Phase1_View5::kClassName, Wrenly_Phase1_View1::kClassName};

class FridgeHubTest : public JobTest {
  protected:
    FridgeHubTest() : JobTest({.level = 4, .installRecipes = installFridgeJob, .backBudget = 200.0}) {}

    void open(kiln::Size frame = play::kWideFrame) {
        boot(frame);
        whichLevel = 1; // the hub writes its own
        replaceWith(Hub::createScene());
        hub = layer<Hub>(Wrenly_Phase1_View1::kClassName);
        ASSERT_NE(hub, nullptr);
        ASSERT_NE(hub->storyLayer(), nullptr);
        story = hub->storyLayer();
    }
    double since() const { return h.now() - t0; }
    bool onTop() const { return layer<Hub>(Wrenly_Phase1_View1::kClassName) == hub; }
    kiln::Vec2 plugPoint() const { return at(hub, {393, 440}); }
    // The hand blinks, turned, at a design point of the hub.
    bool handAt(kiln::Vec2 design) const {
        const kiln::Sprite* hand = hub->hintOverlay->hand();
        return hinting(hub) && hand->position() == designPoint(design) && hand->rotation() == -120.f;
    }
    void waitHandOver(double budget = 25.0) {
        h.runUntil([&] { return story->dialogueState == 3; }, budget, "the hand-over");
        handOver = since();
    }
    // Plays the sub-scenes by their recipes until the hub prompts the fridge; records when the hub's
    // scene came back from each and how long the script ran in the meantime.
    void playChain() {
        const double end = h.now() + 200.0;
        while (!(onTop() && hub->view().stage == Hub::Stage::FridgePrompted && takesTouches(hub))) {
            ASSERT_LT(h.now(), end) << "the chain did not come back to the fridge";
            const bool wasOnTop = onTop();
            if (!wasOnTop) {
                if (const play::Recipe* recipe = recipes.find(h.runningClassName())) {
                    (*recipe)(h);
                    lastReturn = h.now();
                    continue;
                }
            }
            if (wasOnTop && !story->dialogueNode->isSuspended()) scriptRan += h.frameDelta();
            // Until the fridge is prompted the plug is neither taken nor pointed at again.
            if (wasOnTop && hub->view().stage != Hub::Stage::FridgePrompted &&
                (takesTouches(hub) || handAt({393, 440})))
                ++chainBreaches;
            h.tick();
        }
    }
    std::vector<std::string> entered() const {
        return scenesEntered(h, [](const std::string& n) { return n.rfind("Wrenly_Phase1_View", 0) == 0; });
    }

    Hub* hub = nullptr;
    Wrenly_ClassStoryView* story = nullptr;
    double handOver = -1;
    double lastReturn = -1;
    double scriptRan = 0;
    int chainBreaches = 0; // frames of the chain in which the plug was live or pointed at
};

// The whole hub in order, with the taps that come at the wrong moment.
TEST_F(FridgeHubTest, TapsOutOfTurnTheChainAndTheDoor) {
    open();
    EXPECT_EQ(whichLevel, 4);
    EXPECT_EQ(story->parent(), hub);
    EXPECT_EQ(story->localZ(), 0);
    EXPECT_EQ(hub->blackOverlay->opacity(), 0);
    EXPECT_TRUE(takesTouches(hub));

    // In the first 3 s and during the arrival lines neither the plug nor the fridge answers.
    struct EarlyTap {
        double at;
        bool plug;
    };
    for (EarlyTap tap :
         {EarlyTap{0.5, true}, EarlyTap{0.6, false}, EarlyTap{5.0, true}, EarlyTap{5.1, false}}) {
        advanceTo(tap.at);
        h.tap(tap.plug ? plugPoint() : centre(hub->view().fridge));
        EXPECT_EQ(hub->view().stage, Hub::Stage::Arrival) << tap.at;
        EXPECT_FALSE(hub->view().chainStarted) << tap.at;
    }
    EXPECT_EQ(effectCount("common pick.mp3"), 0);

    waitHandOver();
    EXPECT_NEAR(handOver, 15.08, 0.05);
    h.runUntil([&] { return hub->view().stage == Hub::Stage::PlugPrompted; }, 1.0, "the plug prompted");
    EXPECT_NEAR(since() - handOver, 0.5, 0.05);
    EXPECT_TRUE(handAt({393, 440}));
    // The fridge is not taken before the chain; the plug starts it, and a second tap does nothing.
    h.tap(centre(hub->view().fridge));
    EXPECT_EQ(hub->view().stage, Hub::Stage::PlugPrompted);
    // The plug's circle, radius 5 around (393, 440), meets the touch's 100 x 100 square up to 55
    // beside it: 56 misses, 54 starts the chain.
    h.tap(at(hub, {393 + 56, 440}));
    h.tap(at(hub, {393, 440 - 56}));
    EXPECT_FALSE(hub->view().chainStarted);
    const double tapped = since();
    h.tap(at(hub, {393 - 54, 440}));
    ASSERT_TRUE(hub->view().chainStarted);
    EXPECT_FALSE(takesTouches(hub));
    EXPECT_FALSE(hinting(hub));
    h.tap(plugPoint());
    h.tap(centre(hub->view().fridge));
    h.runUntil([&] { return !onTop(); }, 2.0, "the unplug scene pushed");
    EXPECT_NEAR(since() - tapped, 0.5, 0.05);
    EXPECT_EQ(hub->blackOverlay->opacity(), 255);

    playChain();
    EXPECT_EQ(entered(), kChain);
    EXPECT_EQ(chainBreaches, 0);
    // The script ran in each of the four 0.1 s gaps; the fridge comes 1.1 s after the last pop.
    EXPECT_NEAR(scriptRan, 0.4, 0.05);
    EXPECT_NEAR(h.now() - lastReturn, 1.1, 0.05);
    EXPECT_TRUE(story->dialogueNode->isPaused());
    EXPECT_EQ(hub->blackOverlay->opacity(), 0);
    EXPECT_TRUE(handAt({186, 281}));

    h.tap(centre(hub->view().fridge));
    EXPECT_EQ(hub->view().stage, Hub::Stage::FridgeOpen);
    EXPECT_EQ(hub->view().fridge->pictureName(), "Ph1_V1_Fridge_1.png");
    ASSERT_NE(hub->view().fridgeInside, nullptr);
    EXPECT_EQ(hub->getChildByTag(1234), hub->view().fridgeInside);
    EXPECT_EQ(hub->view().fridgeInside->localZ(), 1);
    EXPECT_TRUE(handAt({341, 245}));
    EXPECT_TRUE(story->dialogueNode->isPaused());

    const double closed = since();
    h.tap(centre(hub->view().fridge));
    EXPECT_EQ(hub->view().stage, Hub::Stage::Done);
    EXPECT_EQ(hub->view().fridge->pictureName(), "Ph1_V1_Fridge.png");
    EXPECT_FALSE(hub->view().fridgeInside->isVisible());
    EXPECT_FALSE(hub->hintOverlay->isVisible());
    EXPECT_FALSE(story->dialogueNode->isPaused());
    // A third tap opens nothing and plays nothing.
    const int picks = effectCount("common pick.mp3");
    h.tap(centre(hub->view().fridge));
    EXPECT_EQ(hub->view().stage, Hub::Stage::Done);
    EXPECT_EQ(hub->view().fridge->pictureName(), "Ph1_V1_Fridge.png");
    EXPECT_EQ(effectCount("common pick.mp3"), picks);
    // The closing lines keep the 1 s lead, less what ran in the gaps.
    h.runUntil([&] { return effectAt("Alright this works perfectly now.mp3") >= 0; }, 3.0,
               "the closing line");
    EXPECT_NEAR(effectAt("Alright this works perfectly now.mp3") - closed, 0.6, 0.05);
    giveHighFive(h);
    EXPECT_EQ(h.runningClassName(), LevelScreen::kClassName);
}

TEST_F(FridgeHubTest, TheMenuButtonWorksFromTheFirstFrameAndNoAtTheFridgeKeepsTheScriptWaiting) {
    for (kiln::Size frame : {play::kWideFrame, play::kNarrowFrame}) {
        SCOPED_TRACE(frame.width);
        open(frame);
        EXPECT_FLOAT_EQ(hub->scaleX(), isIphone5 ? 0.8f : 1.f);
        EXPECT_FLOAT_EQ(hub->view().background->scaleX(), POSX());
        h.tap(centre(hub->menuButton));
        h.runUntil([&] { return openPausePopupOf(h) != nullptr; }, 1.0, "the pause popup");
        EXPECT_LT(since(), 0.6);
        EXPECT_TRUE(hub->isPaused());
        answerPausePopupNo(h);
        EXPECT_FALSE(hub->isPaused());
    }

    waitHandOver();
    h.runUntil([&] { return hub->view().stage == Hub::Stage::PlugPrompted && takesTouches(hub); }, 1.0,
               "the plug");
    h.tap(plugPoint());
    playChain();
    ASSERT_NE(openPausePopup(h), nullptr);
    h.advance(3.0);
    answerPausePopupNo(h);
    EXPECT_TRUE(story->dialogueNode->isPaused());
    h.advance(3.0);
    EXPECT_EQ(story->dialogueState, 3);
    EXPECT_LT(effectAt("Alright this works perfectly now.mp3"), 0);
    EXPECT_EQ(hub->view().stage, Hub::Stage::FridgePrompted);
    (*recipes.find(Wrenly_Phase1_View1::kClassName))(h);
    EXPECT_EQ(h.runningClassName(), LevelScreen::kClassName);
}

// The plug prompt against the hand-over. A Skip late in the customer's walk starts the walk again,
// so the hand-over comes at about 18.9 s, after the 17 s fallback has prompted the plug.
struct HandOverCase {
    const char* name;
    double skipAt;            // Skip tapped then; -1: the arrival lines run out
    double plugAt;            // the plug tapped then; -1: `plugAfterHandOver` after the hand-over
    double plugAfterHandOver; //
    bool promptedAgain;       // a hand hidden just before the hand-over blinks at the plug after it
};

void PrintTo(const HandOverCase& c, std::ostream* os) {
    *os << c.name;
}

// The walk's end: 15.08 s, or 1 s plus the 3 s walk after a Skip.
double handOverEstimate(const HandOverCase& c) {
    return c.skipAt >= 0 ? c.skipAt + 4.0 : 15.08;
}

constexpr HandOverCase kHandOverCases[] = {
    // The hand-over at 15.08 s drops the fallback: the chain runs past 17 s in the hub's time.
    {"HandOverFirst", -1, -1, 0.6, true},
    // ... and never prompts the plug again, however long the player waits.
    {"HandOverFirstPlugLate", -1, -1, 2.5, true},
    // The fallback prompted; the plug is still waiting at the hand-over, which prompts it again.
    {"LateSkipPlugWaiting", 14.9, -1, 0.6, true},
    // The plug tapped 0.2 s after the hand-over's prompt: its pending step must not turn touches on.
    {"LateSkipPlugRightAfterHandOver", 14.9, -1, 0.2, false},
    // The plug tapped after the fallback: the hand-over comes in the chain's last fade ...
    {"LateSkipPlugBeforeHandOver", 14.9, 17.6, -1, false},
    // ... or before the first push.
    {"LateSkipPlugJustBeforeHandOver", 14.9, 18.3, -1, false},
};

class FridgeHandOverTest : public FridgeHubTest, public ::testing::WithParamInterface<HandOverCase> {};

TEST_P(FridgeHandOverTest, TheChainRunsWholeAndThePlugIsPromptedOnlyWhileItWaits) {
    const HandOverCase& c = GetParam();
    open();
    if (c.skipAt >= 0) {
        advanceTo(c.skipAt);
        ASSERT_EQ(story->dialogueState, 4); // the customer walks
        h.tap(story->skipButton);
        // The fallback prompts the plug at 17 s, and takes it at 17.5 s.
        advanceTo(17.2);
        EXPECT_NE(story->dialogueState, 3);
        EXPECT_EQ(hub->view().stage, Hub::Stage::Arrival);
        EXPECT_TRUE(handAt({393, 440}));
        advanceTo(17.55);
        EXPECT_EQ(hub->view().stage, Hub::Stage::PlugPrompted);
        EXPECT_TRUE(takesTouches(hub));
    }
    if (c.plugAt >= 0) {
        advanceTo(c.plugAt);
        h.tap(plugPoint());
        ASSERT_TRUE(hub->view().chainStarted);
    } else {
        if (c.promptedAgain) {
            h.runUntil([&] { return story->dialogueState == 3 || since() > handOverEstimate(c) - 0.3; }, 25.0,
                       "just before the hand-over");
            hub->hintOverlay->Hide_All_Hint();
        }
        waitHandOver();
        h.tick();
        if (c.promptedAgain) {
            EXPECT_TRUE(handAt({393, 440}));
            EXPECT_EQ(hub->view().stage, c.skipAt >= 0 ? Hub::Stage::PlugPrompted : Hub::Stage::Arrival);
            // That was the last prompt: a hand hidden now stays hidden up to the tap.
            hub->hintOverlay->Hide_All_Hint();
        }
        const double tapAt = handOver + c.plugAfterHandOver;
        while (since() < tapAt - 1e-9)
            h.tick();
        if (c.promptedAgain) {
            EXPECT_FALSE(hinting(hub));
        }
        h.tap(plugPoint());
        ASSERT_TRUE(hub->view().chainStarted);
        // The hand-over's prompt, 0.5 s after it, has been dropped with the tap.
        h.advance(0.6);
        EXPECT_FALSE(takesTouches(hub));
        h.tap(plugPoint());
    }
    playChain();
    EXPECT_EQ(entered(), kChain);
    EXPECT_EQ(chainBreaches, 0);
    EXPECT_EQ(story->dialogueState, 3);
    EXPECT_TRUE(story->dialogueNode->isPaused());
    EXPECT_EQ(hub->blackOverlay->opacity(), 0);
    EXPECT_TRUE(handAt({186, 281}));
    EXPECT_EQ(hub->runningActionCount(), 0u); // no prompt of the plug left waiting
    (*recipes.find(Wrenly_Phase1_View1::kClassName))(h);
    EXPECT_EQ(h.runningClassName(), LevelScreen::kClassName);
}

INSTANTIATE_TEST_SUITE_P(Rows, FridgeHandOverTest, ::testing::ValuesIn(kHandOverCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
