// The tag-step scene frame as the air-conditioner scenes use it: the pause button's opacity as the
// input gate, the pause button's press and the popup freezing a pending step, the touch-end log
// line, and a new sparkle overlay per sparkle.
#include "aircon_fixture.hpp"

#include "jobs/aircon/Wrenly_Phase6_CompressorOuter.hpp"
#include "jobs/aircon/Wrenly_Phase6_SwitchView.hpp"
#include "menus/ExitPopup.hpp"
#include "play/recipes/PopupRecipes.hpp"
#include "toolkit/ParticleSetup.hpp"

#include "kiln/input.hpp"

#include <algorithm>

namespace {

using S = Wrenly_Phase6_SwitchView;

// Runs the shared scene behaviour through one concrete scene, the wall switch, whose stage shows
// whether a tap got through.
class AirconFrameTest : public AirconTest {
  protected:
    // Stops at 1.1 s, just past the first prompt at about 1.0 s, so tests that need that prompt
    // still pending boot by hand instead.
    S* start(kiln::Size frame = play::kWideFrame) {
        boot(frame);
        push(S::createScene());
        advanceTo(1.1);
        S* s = layer<S>(Wrenly_Phase6_SwitchView::kClassName);
        EXPECT_NE(s, nullptr);
        return s;
    }
    // Counts only direct children of the scene, and checks the z order of each overlay as it goes.
    int sparkleLayers(const kiln::Node* s) const {
        int n = 0;
        for (kiln::Node* child : s->children())
            if (dynamic_cast<ParticleSetup*>(child)) {
                EXPECT_EQ(child->localZ(), TagStepScene::kSparkleZ);
                ++n;
            }
        return n;
    }
};

// 254 is the telling case: it looks opaque, yet the gate must stay shut, so a threshold test in
// place of an exact 255 would fail here.
TEST_F(AirconFrameTest, AnyOpacityButTwoFiftyFiveRefusesEveryTouch) {
    S* s = start();
    for (unsigned char opacity : {254, 253, 150, 0}) {
        s->menuButton->setOpacity(opacity);
        tapAt(s, s->view().wallSwitch->boundingBox().center());
        EXPECT_EQ(s->view().stage, S::Stage::SwitchOff) << int(opacity);
        tapAt(s, s->menuButton->position());
        EXPECT_EQ(openPausePopupOf(h), nullptr) << int(opacity);
    }
    // The same tap now works, which proves the refusals above came from the gate and not from a
    // missed target.
    s->unlockInput();
    tapAt(s, s->view().wallSwitch->boundingBox().center());
    EXPECT_EQ(s->view().stage, S::Stage::SwitchOn);
}

TEST_F(AirconFrameTest, ThePauseButtonFreezesThePendingStepUntilNo) {
    boot();
    push(S::createScene());
    S* s = layer<S>(Wrenly_Phase6_SwitchView::kClassName);
    ASSERT_NE(s, nullptr);
    advanceTo(0.2); // the first prompt is 0.8 s away
    tapAt(s, s->menuButton->position());
    const double tapped = h.now();
    EXPECT_FALSE(kiln::input().isEnabled()); // the whole dispatch is off while the button fades
    EXPECT_FALSE(s->gateOpen());
    ExitPopup* popup = nullptr;
    h.runUntil([&] { return (popup = openPausePopupOf(h)) != nullptr; }, 1.0, "the popup");
    EXPECT_NEAR(h.now() - tapped, 0.4, 0.05);
    EXPECT_TRUE(kiln::input().isEnabled());
    EXPECT_EQ(popup->localZ(), 100);
    // Far longer than the 0.8 s the prompt had left, so a timer still running would have played it
    // by now.
    h.advance(3.0);
    EXPECT_EQ(effectCount("Switch it off.mp3"), 0) << "the prompt ran under the popup";
    EXPECT_TRUE(handParked(s));
    answerPausePopupNo(h);
    // At most 0.8 s of the wait remains, so 1 s is enough for the prompt once the scene resumes.
    h.runUntil([&] { return effectCount("Switch it off.mp3") == 1; }, 1.0, "the prompt after No");
    EXPECT_FALSE(handParked(s));
}

TEST_F(AirconFrameTest, TouchEndsAreLoggedWithTheScenesOwnCounter) {
    S* s = start();
    tapAt(s, {300.f, 200.f});
    tapAt(s, {301.5f, 202.25f});
    std::vector<std::string> logged;
    // Searching backwards from index 0 can match only at the start of the line.
    for (const std::string& line : h.logLines())
        if (line.rfind("pos[", 0) == 0) logged.push_back(line);
    EXPECT_EQ(logged, (std::vector<std::string>{"pos[0]=Vec2(POSX*300.00,POSY*200.00);",
                                                "pos[1]=Vec2(POSX*301.50,POSY*202.25);"}));
}

TEST_F(AirconFrameTest, EachSparkleIsANewOverlayAtFifteen) {
    S* s = start();
    EXPECT_EQ(sparkleLayers(s), 0);
    s->setParticle({100.f, 100.f}, 0.f, false);
    s->setParticle({200.f, 100.f}, 0.5f, false);
    // Both overlays exist before any frame runs: the 0.5 s delay of the second holds back its
    // sound, not its creation.
    EXPECT_EQ(sparkleLayers(s), 2);
    h.tick(2);
    EXPECT_EQ(effectCount("particleSound.mp3"), 1);
    h.advance(0.55);
    EXPECT_EQ(effectCount("particleSound.mp3"), 2);
}

TEST_F(AirconFrameTest, TheNarrowLayoutSqueezesTheLayerAndMovesThePauseButton) {
    S* s = start(play::kNarrowFrame);
    // The numbers below hold only in the narrow layout, so the test stops here without it.
    ASSERT_TRUE(isIphone5);
    EXPECT_FLOAT_EQ(s->scaleX(), 0.8f);
    EXPECT_FLOAT_EQ(s->scaleY(), 1.f);
    EXPECT_EQ(s->sideOffset, 130.f);
    // Measured in the layer's own coordinates, where a negative x lies left of its origin.
    EXPECT_EQ(s->menuButton->position().x, -70.f);
    EXPECT_EQ(s->hintHand->localZ(), TagStepScene::kHandZ);
    EXPECT_EQ(s->hintHand->anchor(), TagStepScene::kHandAnchor);
}

} // namespace
