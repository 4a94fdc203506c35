/*
 * Drives the hint overlay on the virtual clock and checks the place, opacity and visibility of its
 * hand and ring at chosen moments. The fixture puts the overlay on the running layer, so ticking
 * the harness moves its actions on. The timed tests note a start time, call a hint method and
 * advance to offsets from that start, looking a frame before or after an expected change and not
 * exactly on it.
 */
#include "toolkit_fixture.hpp"

#include "toolkit/HintAnimation.hpp"

#include "kiln/input.hpp"
#include "kiln/sprite.hpp"

class HintTest : public ToolkitTest {
  protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        hint = HintAnimation::create();
        ASSERT_NE(hint, nullptr);
        stage->addChild(hint, 100);
        hand = hint->hand();
    }
    // Half a unit is about a tenth of what the hand covers in one frame of the glide below, so a
    // glide that is one frame off fails.
    static bool near(kiln::Vec2 a, kiln::Vec2 b) { return a.distance(b) < 0.5f; }

    HintAnimation* hint = nullptr;
    kiln::Sprite* hand = nullptr;
};

TEST_F(HintTest, StartsParkedAndTransparent) {
    EXPECT_EQ(hand->pictureName(), "Indication_Hand.png");
    EXPECT_EQ(hand->anchor(), kiln::Vec2(0.f, 1.f));
    EXPECT_EQ(hint->ring()->anchor(), kiln::Vec2(0.5f, 0.5f));
    for (kiln::Sprite* s : {hand, hint->ring()}) {
        EXPECT_EQ(s->position(), kiln::Vec2(1000000.f, 1000000.f));
        EXPECT_EQ(s->opacity(), 0);
        EXPECT_EQ(s->scaleX(), POSAVG());
    }
}

TEST_F(HintTest, OneWayHintGlidesVanishesAndStartsAgain) {
    const kiln::Vec2 from{441, 136}, to{369, 428};
    hint->BlinkHint({10, 10}); // left visible: the one-way hint must hide it during its delay
    h.advance(1.0);
    const double t0 = h.now();
    hint->OneWayHintAnimation(0.5f, from.x, from.y, to.x, to.y, -1, 1);
    EXPECT_EQ(hand->rotation(), 0.f);
    EXPECT_FALSE(hand->isVisible());
    EXPECT_EQ(hand->position(), from);

    advanceTo(t0, 0.5 - kFrame);
    EXPECT_FALSE(hand->isVisible());
    advanceTo(t0, 0.5 + kFrame);
    EXPECT_TRUE(hand->isVisible());
    EXPECT_EQ(hand->opacity(), 255);
    // The path is about 301 units long and takes 1 s, so a frame moves the hand about 5 units. A
    // limit of 10 allows for the frame already run since it appeared.
    EXPECT_LT(hand->position().distance(from), 10.f);

    // A round is 1.0 s of glide and 0.2 s hidden at the start point, so round 2 begins at t0 + 0.5
    // + 2.4. Starts are counted from t0, which keeps whole-frame rounding from adding up.
    for (int round = 0; round < 3; ++round) {
        const double start = t0 + 0.5 + round * 1.2;
        advanceTo(start, 0.5);
        EXPECT_TRUE(near(hand->position(), (from + to) * 0.5f)) << round; // linear: halfway at half time
        advanceTo(start, 1.0 + kFrame);
        EXPECT_FALSE(hand->isVisible()) << round;
        EXPECT_EQ(hand->position(), from) << round;
        advanceTo(start, 1.2 - 2 * kFrame);
        EXPECT_FALSE(hand->isVisible()) << round;
        advanceTo(start, 1.2 + kFrame);
        EXPECT_TRUE(hand->isVisible()) << round;
        EXPECT_LT(hand->position().distance(from), 10.f) << round;
    }
}

TEST_F(HintTest, HideDuringThePauseAtTheStartKeepsTheHandHidden) {
    hint->OneWayHintAnimation(0.1f, 441, 136, 369, 428, -1, 1);
    const double t0 = h.now();
    advanceTo(t0, 0.1 + 1.0 + 0.1); // inside the 0.2 s pause
    ASSERT_FALSE(hand->isVisible());
    hint->Hide_All_Hint();
    // Longer than two full rounds, so a repeat that survived the hiding would have moved the hand
    // away from its parking place.
    h.advance(3.0);
    // Hiding parks at a different point from the 1000000 of a new overlay, so this shows that the
    // hiding itself moved the hand.
    EXPECT_EQ(hand->position(), kiln::Vec2(10000.f, 100000.f));
    EXPECT_EQ(hand->opacity(), 0);
    EXPECT_EQ(hand->runningActionCount(), 0u);
    EXPECT_EQ(hint->ring()->position(), kiln::Vec2(10000.f, 100000.f));
}

TEST_F(HintTest, BlinkRoundsLast27TenthsAndARotatedBlinkIsUprightAgainAfterAPlainOne) {
    hint->BlinkHintWithRotation({200, 300}, -120.f);
    EXPECT_EQ(hand->rotation(), -120.f);
    hint->BlinkHint({250, 350});
    EXPECT_EQ(hand->rotation(), 0.f);
    EXPECT_TRUE(hand->isVisible());
    EXPECT_EQ(hand->position(), kiln::Vec2(250, 350));
    EXPECT_EQ(hand->opacity(), 255);

    const double t0 = h.now();
    advanceTo(t0, 0.8); // first scale down
    EXPECT_LT(hand->scaleX(), 1.f);
    EXPECT_EQ(hand->opacity(), 255);
    advanceTo(t0, 2.2 + kFrame); // faded out
    EXPECT_EQ(hand->opacity(), 0);
    EXPECT_FLOAT_EQ(hand->scaleX(), 1.f);
    // 0.25 s is the middle of the 0.5 s fade-in. Only later rounds fade in: the first began at
    // full opacity, as checked right after the call.
    advanceTo(t0, 2.7 + 0.25); // the second round fades in from 0
    EXPECT_GT(hand->opacity(), 0);
    EXPECT_LT(hand->opacity(), 255);
    advanceTo(t0, 2.7 + 0.5 + kFrame);
    EXPECT_EQ(hand->opacity(), 255);
}

TEST_F(HintTest, ATouchOnTheHandReachesTheSceneBelow) {
    int heard = 0;
    kiln::TouchListener* below = kiln::TouchListener::create();
    below->onBegan = [&](kiln::Touch*, kiln::TouchEvent*) {
        ++heard;
        return true;
    };
    // The listener hangs on the layer that holds the overlay, so a hand that swallowed the touch
    // would leave the count at 0.
    kiln::input().addListener(below, stage);
    hint->BlinkHint({400, 400});
    h.tick();
    h.tap(kiln::Vec2(420, 380)); // inside the hand (anchored at its top-left corner)
    EXPECT_EQ(heard, 1);
}
