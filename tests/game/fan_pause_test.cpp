// The pause popup opened in a fan close-up: "No" lets the close-up go on exactly where it stood;
// "Yes" leaves for the level map and no close-up or hub is left waiting below it.
#include "fan_fixture.hpp"

#include "jobs/fan/Wrenly_Phase4_PlugView.hpp"
#include "play/recipes/PopupRecipes.hpp"

#include "kiln/director.hpp"
#include "kiln/sprite.hpp"

namespace {

using V = Wrenly_Phase4_PlugView;

TEST_F(FanTest, NoInTheWallSwitchResumesItsOwnTimeline) {
    boot();
    push(V::createScene());
    V* plug = layer<V>("Wrenly_Phase4_PlugView");
    ASSERT_NE(plug, nullptr);
    advanceTo(1.5);
    ASSERT_NE(openPausePopup(h), nullptr); // the press animation takes 0.4 s
    const double opened = h.now() - t0;
    h.advance(5.0);
    EXPECT_FALSE(plug->hintHand->isVisible()); // its 3 s wait is frozen with the scene
    answerPausePopupNo(h);
    const double resumed = h.now() - t0;
    h.runUntil([&] { return plug->hintHand->isVisible(); }, 3.0, "the hand");
    // The hand shows when the scene's own 3 s have run, the frozen stretch not counted.
    EXPECT_NEAR(h.now() - t0 - (resumed - opened), 3.0, 0.6);
    h.tap(plug->toWorldSpace(plug->switchSprite->position()));
    EXPECT_EQ(plug->switchSprite->tag(), V::SwitchedOff);
}

TEST_F(FanTest, YesInTheCeilingLeavesForTheMapWithNothingBelow) {
    boot();
    push(V::createScene());
    playPlugView(h); // up to the push of the ceiling
    h.runUntilScene("Wrenly_Phase4_CellingZoomView", 3.0);
    h.advance(1.0);
    ASSERT_NE(openPausePopup(h), nullptr);
    answerPausePopupYes(h);
    EXPECT_EQ(h.runningClassName(), "LevelScreen");
    EXPECT_EQ(h.sceneStack(), std::vector<std::string>{"LevelScreen"});
}

} // namespace
