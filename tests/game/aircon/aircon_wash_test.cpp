// The outdoor-unit wash: the hose washes only inside its band, the progress survives letting go,
// and the finished wash replaces the scene with the compressor service.
#include "aircon_fixture.hpp"

#include "jobs/aircon/Wrenly_Phase6_CompressorInner.hpp"
#include "jobs/aircon/Wrenly_Phase6_CompressorOuter.hpp"

#include "play/recipes/PopupRecipes.hpp"

#include "kiln/audio.hpp"
#include "kiln/particles.hpp"

#include <algorithm>

namespace {

using W = Wrenly_Phase6_CompressorOuter;
constexpr const char* kWash = Wrenly_Phase6_CompressorOuter::kClassName;

class AirconWashTest : public AirconTest {
  protected:
    W* start() {
        boot();
        push(W::createScene());
        advanceTo(1.1); // the hint is up
        W* s = layer<W>(kWash);
        EXPECT_NE(s, nullptr);
        return s;
    }
    void pickUp(W* s) { pressAt(s, s->view().restingHose->boundingBox().center()); }
    // Moves of about 8 units along the hose's lane, between two x values.
    void sweep(W* s, float fromX, float toX) {
        const float y = s->view().restingHose->position().y;
        moveAt(s, {fromX, y});
        moveAt(s, {toX, y});
    }
};

// The hose washes while its x lies strictly between 210 and 622 (window units): one count a move
// event inside, none on either edge or beyond it.
TEST_F(AirconWashTest, MovesOutsideTheBandMoveTheHoseButWashNothing) {
    W* s = start();
    pickUp(s);
    ASSERT_TRUE(s->hoseInHand());
    EXPECT_TRUE(handParked(s));
    EXPECT_TRUE(s->view().waterJet->isActive());
    moveAt(s, {100.f, 40.f}); // out of the band to the left (washing a little on the way)
    EXPECT_FALSE(s->menuButton->isVisible());
    const int left = s->view().dust;
    sweep(s, 100.f, 205.f);
    EXPECT_EQ(s->view().dust, left);
    // One move each, from the first x to the second.
    const struct {
        float from, to;
        int washed;
    } edges[] = {
        {205.f, 209.f, 0}, {209.f, 210.f, 0}, {210.f, 211.f, 1}, {211.f, 212.f, 1},
        {627.f, 623.f, 0}, {623.f, 622.f, 0}, {622.f, 621.f, 1}, {621.f, 620.f, 1},
    };
    const float y = s->view().restingHose->position().y;
    for (const auto& e : edges) {
        SCOPED_TRACE(::testing::Message() << "a move from x " << e.from << " to " << e.to);
        moveAt(s, {e.from, y});
        const int before = s->view().dust;
        moveAt(s, {e.to, y});
        EXPECT_NEAR(s->view().handHose->position().x, e.to, 0.01f);
        EXPECT_EQ(before - s->view().dust, e.washed);
    }
    const int right = s->view().dust;
    EXPECT_LT(right, left);
    sweep(s, 623.f, 900.f);
    EXPECT_EQ(s->view().dust, right);
    // The hose never rises above half its height, whatever the finger does.
    moveAt(s, {900.f, 600.f});
    EXPECT_FLOAT_EQ(s->view().handHose->position().y, s->view().handHose->contentSize().height / 2);
    EXPECT_EQ(s->view().dust, right);
    h.release();
}

TEST_F(AirconWashTest, LettingGoKeepsTheProgressAndBringsTheHintBack) {
    W* s = start();
    pickUp(s);
    sweep(s, 300.f, 500.f);
    const int washed = 255 - s->view().dust;
    EXPECT_GT(washed, 20);
    h.release();
    h.tick();
    EXPECT_FALSE(s->hoseInHand());
    EXPECT_EQ(s->view().handHose->opacity(), 0);
    EXPECT_TRUE(s->menuButton->isVisible());
    EXPECT_FALSE(handParked(s));
    EXPECT_FALSE(s->view().waterJet->isActive());
    EXPECT_EQ(255 - s->view().dust, washed);
    const auto stops = h.effectStops();
    EXPECT_FALSE(stops.empty()) << "the hose sound went on after the release";

    // A touch that begins off the hose washes nothing.
    pressAt(s, {400.f, 400.f});
    sweep(s, 300.f, 500.f);
    h.release();
    EXPECT_EQ(255 - s->view().dust, washed);

    // Picked up again, the wash goes on from where it was.
    pickUp(s);
    EXPECT_TRUE(handParked(s));
    sweep(s, 300.f, 320.f);
    EXPECT_GT(255 - s->view().dust, washed);
    h.release();
}

TEST_F(AirconWashTest, TheCleanUnitDripsLocksAndGivesWayToTheCompressor) {
    W* s = start();
    pickUp(s);
    // One move a frame across the band, so the frame of the last count is known.
    const float y = s->view().restingHose->position().y;
    moveAt(s, {306.f, y});
    const int before = s->view().dust;
    int moves = 0;
    while (moves < 400 && s->view().dust != 0)
        moveAt(s, {(moves++ % 2 == 0) ? 300.f : 306.f, y});
    ASSERT_EQ(s->view().dust, 0);
    EXPECT_EQ(moves, before - 39); // one count per move event, down to 39 (216 from 255)
    const double doneAt = h.now();
    EXPECT_EQ(s->menuButton->opacity(), 254);
    EXPECT_TRUE(s->menuButton->isVisible());
    for (auto& drop : s->view().drops)
        EXPECT_TRUE(drop->isVisible());
    EXPECT_EQ(s->view().restingHose->opacity(), 255);
    EXPECT_EQ(s->view().handHose->opacity(), 0);
    h.release();
    // A tap on the hose now does nothing.
    tapAt(s, s->view().restingHose->boundingBox().center());
    EXPECT_EQ(s->view().restingHose->opacity(), 255);
    h.runUntil([&] { return h.runningClassName() == Wrenly_Phase6_CompressorInner::kClassName; }, 4.0,
               "the compressor");
    // 1.5 s, then the 1 s fade.
    EXPECT_NEAR(h.now() - doneAt, 2.5, 0.1);
    EXPECT_EQ(h.sceneStack(), (std::vector<std::string>{"Base", Wrenly_Phase6_CompressorInner::kClassName}));
}

TEST_F(AirconWashTest, TheDropsDripOutOfStepWhileHidden) {
    W* s = start();
    ASSERT_EQ(s->view().drops.size(), 61u);
    h.advance(1.0);
    int falling = 0;
    for (auto& drop : s->view().drops) {
        EXPECT_FALSE(drop->isVisible());
        falling += drop->scaleX() > 0.f;
    }
    // Each drop waits its own 0.5 to 1.5 s before it stretches: some have started, not all.
    EXPECT_GT(falling, 0);
    EXPECT_LT(falling, 61);
}

// The hose sounds still looping.
int hoseSounds() {
    const auto active = kiln::audio().activeEffects();
    return static_cast<int>(std::count_if(active.begin(), active.end(), [](const kiln::EffectInfo& e) {
        return e.file == "water pipe.mp3" && e.state == kiln::EffectState::Playing;
    }));
}

// Touch ends the scene never hears (the system cancelling the touch, the finger lifted while the
// pause button's press and its popup hold input) and a second finger on the hose leave no hose
// spraying in the air: it is back at rest, silent, with the hint out.
TEST_F(AirconWashTest, NoHoseIsLeftInTheAirByATouchEndNeverHeard) {
    enum class Lost { Cancelled, PausedBySecondFinger, SecondFingerOnTheHose };
    for (Lost lost : {Lost::Cancelled, Lost::PausedBySecondFinger, Lost::SecondFingerOnTheHose}) {
        SCOPED_TRACE(static_cast<int>(lost));
        W* s = start();
        pickUp(s);
        sweep(s, 300.f, 500.f);
        const int washed = s->view().dust;
        ASSERT_EQ(hoseSounds(), 1);
        switch (lost) {
        case Lost::Cancelled:
            h.cancel();
            h.tick();
            break;
        case Lost::PausedBySecondFinger:
            liftUnheardUnderThePausePress(h, s->toWorldSpace(s->menuButton->position()));
            h.tick();
            break;
        case Lost::SecondFingerOnTheHose:
            pressAt(s, s->view().restingHose->boundingBox().center()); // the first finger, still down
            h.press(s->toWorldSpace(s->view().restingHose->boundingBox().center()), 2);
            h.tick();
            EXPECT_EQ(hoseSounds(), 1);
            h.release(2);
            h.tick();
            h.release();
            h.tick();
            break;
        }
        EXPECT_FALSE(s->hoseInHand());
        EXPECT_EQ(s->view().handHose->opacity(), 0);
        EXPECT_FALSE(handParked(s));
        EXPECT_TRUE(s->menuButton->isVisible());
        EXPECT_EQ(hoseSounds(), 0);
        EXPECT_EQ(s->view().dust, washed);
        // And the wash goes on from there.
        pickUp(s);
        sweep(s, 300.f, 320.f);
        EXPECT_LT(s->view().dust, washed);
        h.release();
    }
}

} // namespace
