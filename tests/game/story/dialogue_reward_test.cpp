// The reward panel that ends every job: what reaches the job under it, the high-five target's
// rectangle-against-circle test, the one count per job and the way back to the level map.
#include "dialogue_fixture.hpp"
#include "menus/LevelScreen.hpp"

#include "story/RewardPanel.hpp"
#include "toolkit/SceneHelpers.hpp"

#include "kiln/skeleton_node.hpp"

class RewardTest : public DialogueTest {
  protected:
    // Level 1 skipped in the arrival lines and again in the closing lines: the panel opens.
    void openPanel() {
        stage(1);
        at(2.0);
        h.tap(skipPoint());
        at(since() + 1.1);
        layer->dialogueNode->resume();
        h.runUntil([&] { return skipShown(); }, 3.0, "the closing lines");
        opened = since(); // the panel opens as the finger comes down
        h.tap(skipPoint());
        ASSERT_NE(layer->view().rewardLayer, nullptr);
        touchesBefore = host->touches;
    }
    double opened = 0.0;
    int touchesBefore = 0;
};

TEST_F(RewardTest, PanelTakesNoTouchUntilTheHandIsUpAndLetsNoneThrough) {
    openPanel();
    const kiln::Vec2 hand = onScreen(layer->highFiveTarget().center());
    h.tap(hand); // fading in
    at(opened + 1.0);
    h.tap(hand);        // rising
    h.tap(skipPoint()); // where Skip was
    EXPECT_EQ(HowManyTimePlayLevels, 0);
    EXPECT_FALSE(layer->view().highFiveArmed);
    EXPECT_EQ(host->touches, touchesBefore); // swallowed

    // Armed after the 0.5 s fade, the 1 s rise and "Hi_fi_1".
    const double armed = 0.5 + 1.0 + GetAnimationDuration(layer->rewardHero, "Hi_fi_1");
    h.runUntil([&] { return layer->view().highFiveArmed; }, armed + 1.0, "the raised hand");
    EXPECT_NEAR(since() - opened, armed, kSlack);
    EXPECT_NEAR(layer->view().rewardHero->positionY(), -100.f, 0.01f);
    EXPECT_EQ(host->touches, touchesBefore);
}

// The circle of radius 5 around the touch: 6 units off the target's left edge misses, 4.5 units
// off it (and 3 units off a corner on both axes) still hits.
TEST_F(RewardTest, HighFiveTargetMeetsTheTouchCircle) {
    const kiln::Rect target = HighFiveTarget();
    struct Case {
        kiln::Vec2 touch;
        bool hit;
    };
    const Case cases[] = {
        {{target.minX() - 6.f, target.midY()}, false},
        {{target.minX() - 4.5f, target.midY()}, true},
        {{target.minX() - 3.f, target.minY() - 3.f}, true},
        {{target.maxX() + 4.f, target.maxY() + 4.f}, false},
        {target.center(), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HighFiveHit(c.touch), c.hit) << c.touch.x << ", " << c.touch.y;
}

TEST_F(RewardTest, OneHighFiveCountsOnceThenTheAdAndTheLevelMap) {
    openPanel();
    h.runUntil([&] { return layer->view().highFiveArmed; }, 5.0, "the raised hand");
    const kiln::Rect target = layer->highFiveTarget();

    h.tap(onScreen({target.minX() - 6.f, target.midY()})); // a miss
    EXPECT_TRUE(layer->view().highFiveArmed);
    EXPECT_EQ(HowManyTimePlayLevels, 0);
    EXPECT_EQ(host->touches, touchesBefore); // and nothing reaches the job under the panel

    h.clearRecords();
    const double hit = since();
    h.tap(onScreen({target.minX() - 4.5f, target.midY()})); // grazing
    EXPECT_FALSE(layer->view().highFiveArmed);
    EXPECT_EQ(HowManyTimePlayLevels, 1);
    EXPECT_EQ(layer->view().rewardHero->current(0)->animationName(), "Hi_fi_3");
    EXPECT_NEAR(playedAt(kHighFiveClap), hit, kSlack);
    h.tap(onScreen(target.center())); // a second hit does nothing
    EXPECT_EQ(HowManyTimePlayLevels, 1);

    const double clap = GetAnimationDuration(layer->rewardHero, "Hi_fi_3");
    h.runUntilScene(LevelScreen::kClassName, clap + 3.0);
    EXPECT_EQ(HowManyTimePlayLevels, 1);
    EXPECT_NEAR(playedAt(kHighFiveHappy), hit + clap / 2, kSlack);

    // The advertisement is asked for once, 1 s after the clap, just before the switch.
    std::vector<double> ads;
    for (const kiln::Event& e : h.javaCalls())
        if (e.text("method") == "showInterstitialAd") ads.push_back(e.t - t0);
    ASSERT_EQ(ads.size(), 1u);
    EXPECT_NEAR(ads[0], hit + clap + 1.0, kSlack);
    const auto switches = h.sceneSwitches();
    ASSERT_FALSE(switches.empty());
    EXPECT_GE(switches.back().t - t0, ads[0]);
}
