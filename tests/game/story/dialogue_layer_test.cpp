// The dialogue layer on a stage of its own, driven as a hub would drive it: the arrival lines and
// their midpoint, the hand-over (the node paused until the host lets it run), the closing lines,
// Skip in both halves and the level-4 walk.
#include "dialogue_fixture.hpp"

#include "kiln/skeleton_node.hpp"

namespace {

struct LevelTiming {
    int level;
    double midpoint;     // arrival lines done: state 3 (level 4: the customer arrives)
    double firstClosing; // after the node runs again
    const char* closingVoice;
    double closingLength; // from the node running again to the reward panel
};

constexpr LevelTiming kTimings[] = {
    {1, 14.31, 1.0, "Your fan is operating as smooth as before Mr Jack.mp3", 9.6},
    {2, 9.8, 1.0, "This machine is working as smoothly as before.mp3", 7.1},
    {3, 10.14, 1.0, "Your stove is in perfect condition nowYou can cook whatever on it.mp3", 11.83},
    {4, 15.08, 1.0, "Alright this works perfectly now.mp3", 5.85},
    {5, 26.93, 2.5, "Mr George,fire truck is ready to for all the emergencies.mp3", 12.4},
    {6, 18.64, 1.0, "You Air conditioner is operating perfectly.mp3", 8.64},
};

} // namespace

class DialogueLevels : public DialogueTest, public ::testing::WithParamInterface<LevelTiming> {};

// The whole contract of one level: 0 before the first line, 3 with the node paused and Skip hidden at
// the midpoint, nothing more while the host holds it, the first closing line after the node runs
// again, then the reward panel.
TEST_P(DialogueLevels, MidpointHandOverAndClosingLines) {
    const LevelTiming& lv = GetParam();
    stage(lv.level);
    at(0.5);
    EXPECT_EQ(layer->dialogue(), Dialogue::NotStarted);
    EXPECT_TRUE(skipShown());

    at(lv.midpoint - 0.1);
    EXPECT_NE(layer->dialogue(), Dialogue::Waiting);
    EXPECT_FALSE(play::Harness::isPaused(layer->dialogueNode));
    at(lv.midpoint + kSlack);
    EXPECT_EQ(layer->dialogue(), Dialogue::Waiting);
    EXPECT_TRUE(play::Harness::isPaused(layer->dialogueNode));
    EXPECT_FALSE(skipShown());

    // The host keeps the script waiting as long as it likes.
    at(lv.midpoint + 20.0);
    EXPECT_EQ(layer->dialogue(), Dialogue::Waiting);
    EXPECT_EQ(playedAt(lv.closingVoice), std::numeric_limits<double>::infinity());

    const double resumed = since();
    layer->dialogueNode->resume();
    at(resumed + lv.firstClosing - 0.1);
    EXPECT_FALSE(playing(lv.closingVoice));
    at(resumed + lv.firstClosing + kSlack);
    EXPECT_NEAR(playedAt(lv.closingVoice), resumed + lv.firstClosing, kSlack);
    EXPECT_EQ(layer->dialogue(), Dialogue::HeroSpeaks);
    EXPECT_TRUE(skipShown());
    EXPECT_EQ(layer->skipTag(), SkipTag::Closing);

    at(resumed + lv.closingLength - 0.1);
    EXPECT_EQ(layer->view().rewardLayer, nullptr);
    at(resumed + lv.closingLength + kSlack);
    ASSERT_NE(layer->view().rewardLayer, nullptr);
    EXPECT_EQ(layer->dialogue(), Dialogue::Waiting);
    EXPECT_FALSE(skipShown());
}

INSTANTIATE_TEST_SUITE_P(AllJobs, DialogueLevels, ::testing::ValuesIn(kTimings),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

TEST_F(DialogueTest, LevelFiveIsSilentForItsFirstTenSeconds) {
    stage(5);
    at(9.9);
    const std::vector<std::string> files = h.effectFiles();
    // Only the nameless effect every scene plays at 1 s.
    EXPECT_TRUE(std::all_of(files.begin(), files.end(), [](const std::string& f) { return f.empty(); }));
    EXPECT_EQ(layer->dialogue(), Dialogue::NotStarted);
    at(10.0 + kSlack);
    EXPECT_EQ(layer->dialogue(), Dialogue::HeroSpeaks);
}

// Skip is the 140 x 60 picture centred on (926, 716) design units: a tap one unit inside an edge
// skips, one unit outside changes nothing.
TEST_F(DialogueTest, SkipAnswersOnlyInsideItsPicture) {
    const struct {
        kiln::Vec2 at;
        bool skips;
    } cases[] = {
        {{926 + 69, 716}, true},  {{926 + 71, 716}, false},     {{926, 716 - 29}, true},
        {{926, 716 - 31}, false}, {{926 - 69, 716 + 29}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "tap at " << c.at.x << ", " << c.at.y);
        stage(1);
        at(3.5);
        ASSERT_TRUE(skipShown());
        h.tap(onScreen({c.at.x * POSX(), c.at.y * POSY()}));
        EXPECT_EQ(layer->skipTag(), c.skips ? SkipTag::Closing : SkipTag::Arrival);
        EXPECT_EQ(skipShown(), !c.skips);
    }
}

// Skip during "As I told you...": the voice stops, the bubbles go, the short script reaches the
// midpoint 1 s later, and the second text the line had queued still shows when its time comes.
TEST_F(DialogueTest, SkipInTheArrivalLinesStopsTheVoiceAndWaitsOneSecondLater) {
    stage(1);
    at(3.5);
    const std::string told = "As I told you in our telephonic conversation.mp3";
    ASSERT_TRUE(playing(told));
    ASSERT_TRUE(layer->view().customerBubble->isVisible());
    const double tapped = since();
    h.tap(skipPoint());
    EXPECT_FALSE(playing(told));
    EXPECT_LT(playedAt("common pick.mp3"), tapped + kSlack);
    EXPECT_FALSE(layer->view().customerBubble->isVisible());
    EXPECT_FALSE(layer->view().wrenlyBubble->isVisible());
    EXPECT_FALSE(skipShown());
    EXPECT_EQ(layer->skipTag(), SkipTag::Closing);
    EXPECT_EQ(host->touches, 1); // not swallowed before the reward panel

    at(tapped + 0.9);
    EXPECT_NE(layer->dialogue(), Dialogue::Waiting);
    at(tapped + 1.0 + kSlack);
    EXPECT_EQ(layer->dialogue(), Dialogue::Waiting);
    EXPECT_TRUE(play::Harness::isPaused(layer->dialogueNode));

    at(2.99 + 2.0 + kSlack); // the second text, queued on the layer
    EXPECT_TRUE(layer->view().customerBubble->isVisible());
    EXPECT_EQ(layer->view().customerLabel->text(), "about my fan which is not working properly.");
    EXPECT_LT(playedAt("Hello Mr Jack.mp3"), 2.0);
    EXPECT_EQ(playedAt("It ever had any problem till date_.mp3"), std::numeric_limits<double>::infinity());
}

TEST_F(DialogueTest, TapWhereTheHiddenSkipWasIsNotASkip) {
    stage(3);
    at(10.14 + kSlack);
    ASSERT_EQ(layer->dialogue(), Dialogue::Waiting);
    h.clearRecords();
    h.tap(skipPoint());
    at(since() + 2.0);
    EXPECT_TRUE(h.effectFiles().empty());
    EXPECT_EQ(layer->skipTag(), SkipTag::Arrival);
    EXPECT_TRUE(play::Harness::isPaused(layer->dialogueNode));
    EXPECT_EQ(host->touches, 1);
}

TEST_F(DialogueTest, SkipInTheClosingLinesOpensTheRewardPanelAtOnce) {
    stage(2);
    at(9.8 + kSlack);
    layer->dialogueNode->resume();
    at(since() + 1.5);
    ASSERT_TRUE(skipShown());
    h.tap(skipPoint());
    ASSERT_NE(layer->view().rewardLayer, nullptr);
    EXPECT_FALSE(skipShown());
    EXPECT_FALSE(layer->view().wrenlyBubble->isVisible());
    EXPECT_FALSE(playing("This machine is working as smoothly as before.mp3"));
    // The rest of the closing lines never come.
    at(since() + 8.0);
    EXPECT_EQ(playedAt("Thank you Wrenly.mp3"), std::numeric_limits<double>::infinity());
}

// Level 2 after Skip: the other recording of the first closing line, with its own first text.
TEST_F(DialogueTest, LevelTwoAfterSkipUsesItsOtherFirstClosingLine) {
    stage(2);
    at(2.0);
    h.tap(skipPoint());
    at(since() + 1.1);
    ASSERT_EQ(layer->dialogue(), Dialogue::Waiting);
    const double resumed = since();
    layer->dialogueNode->resume();
    at(resumed + 1.0 + kSlack);
    EXPECT_NEAR(playedAt("This  washing machine is working as smoothly as before.mp3"), resumed + 1.0,
                kSlack);
    EXPECT_EQ(layer->view().wrenlyLabel->text(), "This washing machine is working");
    EXPECT_EQ(playedAt("This machine is working as smoothly as before.mp3"),
              std::numeric_limits<double>::infinity());
    // That recording is in the content under its own name (two blanks), so it is heard.
    const std::vector<std::string> missing = h.missingFiles();
    EXPECT_EQ(std::count(missing.begin(), missing.end(),
                         "This  washing machine is working as smoothly as before.mp3"),
              0);
}

// Level 5 after Skip: the panel opens 2.68 s after the last line (4.18 s in the full script).
TEST_F(DialogueTest, LevelFiveAfterSkipOpensThePanelSoonerAfterTheLastLine) {
    stage(5);
    at(11.0);
    h.tap(skipPoint());
    at(since() + 1.1);
    ASSERT_EQ(layer->dialogue(), Dialogue::Waiting);
    layer->dialogueNode->resume();
    const std::string last = "My pleasure,but I just did my job.mp3";
    h.runUntil([&] { return layer->view().rewardLayer != nullptr; }, 20.0, "the reward panel");
    EXPECT_NEAR(since() - playedAt(last), 2.68, kSlack);
}

// Level 6's three hero lines in a row keep the hero talking through the lip cycle.
TEST_F(DialogueTest, LevelSixHeroKeepsTalkingThroughThreeLines) {
    stage(6);
    dialogueLipTurn = 0;
    at(10.1);
    std::vector<std::string> lips;
    while (since() < 16.9) {
        EXPECT_EQ(layer->dialogue(), Dialogue::HeroSpeaks) << "at " << since();
        const kiln::TrackEntry* e = layer->view().heroSkeleton->current(0);
        if (e && (lips.empty() || lips.back() != e->animationName())) lips.push_back(e->animationName());
        h.tick();
    }
    // More than one lip animation played, all from the hero's lip cycle.
    EXPECT_GT(lips.size(), 3u);
    for (const std::string& name : lips)
        EXPECT_EQ(name.rfind("Lipsing", 0), 0u) << name;
}

// Level 4: the hub sees 4 during the walk and 3 only when the customer arrives; Skip stays up.
TEST_F(DialogueTest, LevelFourWalkKeepsStateFourUntilTheCustomerArrives) {
    stage(4);
    at(12.08 + 0.2);
    EXPECT_EQ(layer->dialogue(), Dialogue::Walking);
    EXPECT_TRUE(skipShown());
    at(15.0);
    EXPECT_EQ(layer->dialogue(), Dialogue::Walking);
    at(15.08 + kSlack);
    EXPECT_EQ(layer->dialogue(), Dialogue::Waiting);
    EXPECT_FALSE(skipShown());
    EXPECT_NEAR(layer->view().customerSkeleton->positionX(), 91.f, 0.5f);
    EXPECT_NEAR(layer->view().heroSkeleton->positionX(), 526.f, 0.5f);
    EXPECT_GT(layer->view().customerSkeleton->scaleX(), 0.f); // turned round
    EXPECT_LT(layer->view().heroSkeleton->scaleX(), 0.f);
}

// A Skip in the walk's last second must not leave the first walk's arrival pending: it would pause
// the shorter script before its own walk and the closing lines would never come.
TEST_F(DialogueTest, LevelFourSkipInTheWalksLastSecondStillEndsTheJob) {
    stage(4);
    at(14.5);
    ASSERT_EQ(layer->dialogue(), Dialogue::Walking);
    const double tapped = since();
    h.tap(skipPoint());
    at(15.08 + 0.2);
    EXPECT_NE(layer->dialogue(), Dialogue::Waiting);
    EXPECT_FALSE(play::Harness::isPaused(layer->dialogueNode));
    // The new walk starts 1 s after the tap and arrives 3 s later, from wherever the two stood.
    h.runUntil([&] { return layer->dialogue() == Dialogue::Waiting; }, 6.0, "the walk after Skip");
    EXPECT_NEAR(since(), tapped + 4.0, 0.1);
    EXPECT_TRUE(play::Harness::isPaused(layer->dialogueNode));
    const double resumed = since();
    layer->dialogueNode->resume();
    h.runUntil([&] { return layer->view().rewardLayer != nullptr; }, 10.0, "the reward panel");
    EXPECT_NEAR(playedAt("Alright this works perfectly now.mp3"), resumed + 1.0, kSlack);
    EXPECT_NEAR(since(), resumed + 5.85, kSlack);
}

// A character that cannot be built leaves the lines, the hand-over and the end intact.
TEST_F(DialogueTest, WithoutCharactersTheScriptStillRunsToTheEnd) {
    stage(4, 0, true);
    EXPECT_EQ(layer->view().heroSkeleton, nullptr);
    EXPECT_EQ(layer->view().customerSkeleton, nullptr);
    h.runUntil([&] { return layer->dialogue() == Dialogue::Waiting; }, 20.0, "the midpoint");
    EXPECT_NEAR(since(), 15.08, kSlack);
    layer->dialogueNode->resume();
    h.runUntil([&] { return layer->view().rewardLayer != nullptr; }, 10.0, "the reward panel");
}

TEST_F(DialogueTest, OutOfRangeLevelPlaysTheNearestJobsLines) {
    bootGame();
    whichLevel = 9;
    auto* view = kiln::makeAuto<Wrenly_ClassStoryView>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->level(), 6);
    EXPECT_NE(view->customerSkeleton, nullptr);
}
