// The front-cover cleaning: the cover opens and closes once each, only the blower's tip cleans,
// the blower comes back to its tray between holds, and the scene pops after the closing tap.
#include "aircon_fixture.hpp"

#include "jobs/aircon/Wrenly_Phase6_ACCleaning.hpp"

#include "play/recipes/PopupRecipes.hpp"

#include "kiln/audio.hpp"
#include "kiln/director.hpp"

#include <algorithm>

namespace {

using A = Wrenly_Phase6_ACCleaning;
constexpr const char* kCleaning = Wrenly_Phase6_ACCleaning::kClassName;

class AirconCleaningTest : public AirconTest {
  protected:
    A* start() {
        boot();
        push(A::createScene());
        advanceTo(1.1);
        A* s = layer<A>(kCleaning);
        EXPECT_NE(s, nullptr);
        return s;
    }
    A* opened() {
        A* s = start();
        tapAt(s, s->view().frontCover->boundingBox().center());
        h.advance(0.6);
        EXPECT_EQ(s->view().stage, A::Stage::Blow);
        return s;
    }
    // The finger that puts the blower's tip on a point.
    kiln::Vec2 fingerForTip(A* s, kiln::Vec2 tip) const {
        const kiln::Size b = s->view().handBlower->contentSize();
        return tip + kiln::Vec2{b.width / 2 + 10.f, -b.height / 2 + 10.f - 60.f};
    }
};

TEST_F(AirconCleaningTest, ThePauseButtonStandsLowerAndTheCoverOpensOnce) {
    A* s = start();
    const kiln::Size window = kiln::director().windowSize();
    EXPECT_EQ(s->menuButton->position().y, window.height - 80.f);
    EXPECT_FALSE(handParked(s));
    tapAt(s, s->view().frontCover->boundingBox().center());
    EXPECT_EQ(s->view().stage, A::Stage::Blow);
    h.advance(0.6);
    EXPECT_EQ(play::Harness::pictureOf(s->view().frontCover), "p6_ACCleaning_Door_2.png");
    EXPECT_EQ(effectCount("Ac lid open.mp3"), 1);
    EXPECT_EQ(s->view().toolTray->position().y, 0.f);
    // A second tap on the cover in this stage does nothing.
    tapAt(s, s->view().frontCover->boundingBox().center());
    h.advance(0.6);
    EXPECT_EQ(effectCount("Ac lid open.mp3"), 1);
    EXPECT_EQ(effectCount("Ac lid close.mp3"), 0);
    EXPECT_EQ(s->view().stage, A::Stage::Blow);
}

TEST_F(AirconCleaningTest, OnlyTheBlowersTipCleans) {
    A* s = opened();
    pressAt(s, s->trayBlowerPosition());
    ASSERT_EQ(s->view().trayBlower->opacity(), A::kInHand);
    EXPECT_TRUE(handParked(s));
    kiln::Sprite* patch = s->view().dust[1].get();
    // The blower's picture over the patch, its tip just above it: nothing.
    const kiln::Rect box = patch->boundingBox();
    moveAt(s, fingerForTip(s, {box.minX() - 20.f, box.maxY() + 30.f})); // may blow a little on the way
    const int before = patch->opacity();
    moveAt(s, fingerForTip(s, {box.minX() - 14.f, box.maxY() + 30.f}));
    moveAt(s, fingerForTip(s, {box.minX() - 20.f, box.maxY() + 30.f}));
    EXPECT_TRUE(s->view().handBlower->boundingBox().intersectsRect(box));
    EXPECT_EQ(patch->opacity(), before);
    // The tip 1 left of the patch's box: nothing; 1 inside it: 5.
    moveAt(s, fingerForTip(s, {box.minX() - 1.f, box.midY()}));
    EXPECT_EQ(patch->opacity(), before);
    moveAt(s, fingerForTip(s, {box.minX() + 1.f, box.midY()}));
    EXPECT_EQ(patch->opacity(), before - 5);
    // The tip on it: 5 a move.
    moveAt(s, fingerForTip(s, patch->position()));
    const int first = patch->opacity();
    EXPECT_LT(first, before);
    moveAt(s, fingerForTip(s, patch->position() + kiln::Vec2{6.f, 0.f}));
    EXPECT_EQ(patch->opacity(), first - 5);
    h.release();
    h.tick();
    // Let go: the blower flies back and cannot be taken meanwhile.
    EXPECT_EQ(s->view().trayBlower->opacity(), A::kFlyingBack);
    tapAt(s, s->trayBlowerPosition());
    EXPECT_EQ(s->view().trayBlower->opacity(), A::kFlyingBack);
    h.advance(0.45);
    EXPECT_EQ(s->view().trayBlower->opacity(), A::kOnTray);
    EXPECT_EQ(s->view().handBlower->position(), TagStepScene::kParked);
    EXPECT_EQ(patch->opacity(), first - 5);
}

TEST_F(AirconCleaningTest, TheLastPatchSendsTheTrayAwayAndTheClosingTapPops) {
    A* s = opened();
    pressAt(s, s->trayBlowerPosition());
    for (auto& d : s->view().dust) {
        kiln::Sprite* patch = d.get();
        for (int i = 0; i < 60 && patch->opacity() != 0; ++i)
            moveAt(s, fingerForTip(s, patch->position() + kiln::Vec2{(i % 2) ? 4.f : -4.f, 0.f}));
        ASSERT_EQ(patch->opacity(), 0);
    }
    EXPECT_EQ(s->view().stage, A::Stage::CloseCover);
    EXPECT_EQ(s->view().trayBlower->opacity(), A::kFlyingBack);
    h.release();
    h.advance(0.45);
    EXPECT_EQ(s->view().trayBlower->opacity(), A::kUsedUp);
    EXPECT_EQ(effectCount("Close the front cover.mp3"), 1);
    // Used up: the blower is not taken again.
    tapAt(s, s->trayBlowerPosition());
    EXPECT_EQ(s->view().trayBlower->opacity(), A::kUsedUp);
    h.advance(1.1);
    EXPECT_LT(s->view().toolTray->position().y, -400.f);

    const double tapped = h.now();
    tapAt(s, s->view().frontCover->boundingBox().center());
    EXPECT_EQ(s->view().stage, A::Stage::Leaving);
    EXPECT_EQ(s->menuButton->opacity(), 254);
    h.advance(0.6);
    EXPECT_EQ(play::Harness::pictureOf(s->view().frontCover), "p6_ACCleaning_Door_1.png");
    EXPECT_EQ(effectCount("Ac lid close.mp3"), 1);
    h.runUntil([&] { return h.runningClassName() == "Base"; }, 3.0, "the pop");
    EXPECT_NEAR(h.now() - tapped, 1.5, 0.1);
}

// A touch end the scene never hears (the system cancelling the touch, the finger lifted while the
// pause button's press and its popup hold input) sends the blower back to its tray, silent, with
// the hint out; the dust blown so far stays gone and the cleaning can still be finished.
TEST_F(AirconCleaningTest, TheBlowerGoesHomeWhenATouchEndIsNeverHeard) {
    for (bool cancelled : {true, false}) {
        SCOPED_TRACE(cancelled ? "cancelled" : "paused by a second finger");
        A* s = opened();
        h.runUntil([&] { return s->view().trayBlower->opacity() == A::kOnTray && !handParked(s); }, 2.0,
                   "the blower");
        h.press(s->toWorldSpace(s->trayBlowerPosition()));
        h.tick();
        ASSERT_EQ(s->view().trayBlower->opacity(), A::kInHand);
        moveAt(s, fingerForTip(s, s->view().dust.front()->position()));
        if (cancelled) {
            h.cancel();
            h.tick();
        } else {
            liftUnheardUnderThePausePress(h, s->toWorldSpace(s->menuButton->position()));
        }
        h.advance(0.5);
        EXPECT_EQ(s->view().trayBlower->opacity(), A::kOnTray);
        EXPECT_EQ(s->view().handBlower->position(), TagStepScene::kParked);
        EXPECT_TRUE(s->menuButton->isVisible());
        EXPECT_FALSE(handParked(s));
        const auto active = kiln::audio().activeEffects();
        EXPECT_TRUE(std::none_of(active.begin(), active.end(), [](const kiln::EffectInfo& e) {
            return e.file == "blower.mp3" && e.state == kiln::EffectState::Playing;
        }));
        playAirconCleaning(h);
        EXPECT_EQ(h.runningClassName(), "Base");
    }
}

} // namespace
