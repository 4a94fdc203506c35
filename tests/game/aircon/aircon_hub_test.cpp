// The air-conditioner hub: the wait for the arrival lines, the lamps and the decoration, the switch
// and its gate across the repair chain, the remote's power button and temperature buttons, and
// level 6 played from the title screen to the level map in both layouts.
#include "aircon_fixture.hpp"

#include "jobs/aircon/Wrenly_Phase6_ACCleaning.hpp"
#include "jobs/aircon/Wrenly_Phase6_CompressorInner.hpp"
#include "jobs/aircon/Wrenly_Phase6_CompressorOuter.hpp"
#include "jobs/aircon/Wrenly_Phase6_MainView.hpp"
#include "jobs/aircon/Wrenly_Phase6_SwitchView.hpp"
#include "menus/LevelScreen.hpp"
#include "story/Wrenly_ClassStoryView.hpp"

#include "kiln/label.hpp"

#include <algorithm>
#include <cmath>

namespace {

using M = Wrenly_Phase6_MainView;
constexpr const char* kHub = Wrenly_Phase6_MainView::kClassName;
constexpr const char* kClosingLine = "You Air conditioner is operating perfectly.mp3";

class AirconHubTest : public AirconTest {
  protected:
    // The hub as the drive leaves it: it replaces the running scene.
    M* startHub(kiln::Size frame = play::kWideFrame) {
        boot(frame);
        whichLevel = 1;
        replaceWith(M::createScene());
        hub = layer<M>(kHub);
        EXPECT_NE(hub, nullptr);
        return hub;
    }
    void waitForSwitchHint() {
        h.runUntil([&] { return hub->view().stage == M::Stage::WallSwitch; }, 40.0, "the hand at the switch");
    }
    // Taps the switch and, instead of playing the chain, pops the wall switch as soon as it is up.
    // Returns the moment the hub is back on top.
    double switchAndComeBack() {
        waitForSwitchHint();
        tapAt(hub, hub->view().wallSwitch->position());
        EXPECT_EQ(hub->view().stage, M::Stage::Repair);
        h.runUntil([&] { return h.runningClassName() == Wrenly_Phase6_SwitchView::kClassName; }, 3.0,
                   "the switch scene");
        kiln::director().pop();
        h.tick();
        EXPECT_EQ(h.runningClassName(), kHub);
        return h.now();
    }
    // Returns the moment of the tap.
    double powerOn() {
        h.runUntil([&] { return hub->gateOpen() && hub->view().remote->scaleX() == 1.f; }, 3.0, "the remote");
        const double at = h.now();
        tapAt(hub, {432.13f * POSX() + 1.f, 153.38f * POSY() + 1.f}); // just inside a corner
        EXPECT_EQ(hub->view().stage, M::Stage::Running);
        return at;
    }
    void press(std::size_t button) {
        kiln::Sprite* b = hub->view().remoteButtons[button];
        tapAt(hub, hub->toNodeSpace(hub->view().remote->toWorldSpace(b->position())));
        h.advance(0.25); // the button's pulse
    }
    double effectAfter(const std::string& file, double from) const {
        for (const kiln::Event& e : h.effects())
            if (e.text("file") == file && e.t >= from - 1e-9) return e.t;
        return -1;
    }
    M* hub = nullptr;
};

TEST_F(AirconHubTest, TheFirstPromptWaitsForTheDialogueAndTheSwitchForItsHint) {
    startHub();
    EXPECT_EQ(whichLevel, 6);
    ASSERT_NE(hub->view().dialogueLayer, nullptr);
    EXPECT_EQ(hub->view().dialogueLayer->localZ(), M::kDialogueZ);
    EXPECT_EQ(hub->view().stage, M::Stage::Arrival);
    // During the arrival lines the lamps already answer, the switch does not.
    tapAt(hub, hub->view().wallSwitch->position());
    EXPECT_EQ(hub->view().stage, M::Stage::Arrival);
    EXPECT_EQ(h.runningClassName(), kHub);

    h.runUntil([&] { return hub->view().dialogueLayer->dialogueState == 3; }, 40.0, "the hand-over");
    const double handOver = h.now();
    h.runUntil([&] { return effectAfter(M::kPrompt, 0) >= 0; }, 1.0, "the prompt");
    EXPECT_NEAR(effectAfter(M::kPrompt, 0) - handOver, 0.2, 0.04);
    h.advance(5.0);
    tapAt(hub, hub->view().wallSwitch->position());
    EXPECT_EQ(hub->view().stage, M::Stage::Arrival) << "the switch answered before its hint";
    waitForSwitchHint();
    EXPECT_NEAR(h.now() - handOver, 0.2 + 5.5, 0.05);
    EXPECT_EQ(hub->hintHand->position(), hub->view().wallSwitch->position());
}

TEST_F(AirconHubTest, TheLampsAndTheDecorationAnswerFromTheStart) {
    startHub();
    h.advance(0.5);
    struct Case {
        const kiln::Node* target;
        const kiln::Sprite* shows; // the sprite whose opacity toggles
        const char* first;         // the sound of the first tap
        const char* second;
    };
    // The top lamp's centre lies under the pause button: tap its right part.
    const kiln::Rect lamp = hub->view().topLamp->boundingBox();
    const Case cases[] = {
        {hub->view().topLamp, hub->view().topLampGlow, "Light Off.mp3", "Light On.mp3"},
        {hub->view().lampOffA, hub->view().lampOffA, "Light On.mp3", "Light Off.mp3"},
        {hub->view().lampOffB, hub->view().lampOffB, "Light On.mp3", "Light Off.mp3"},
    };
    for (const Case& c : cases) {
        const kiln::Vec2 at = c.target == hub->view().topLamp ? kiln::Vec2{lamp.maxX() - 8.f, lamp.midY()}
                                                              : c.target->boundingBox().center();
        h.clearRecords();
        ASSERT_EQ(c.shows->opacity(), 255);
        tapAt(hub, at);
        EXPECT_EQ(c.shows->opacity(), 0);
        tapAt(hub, at);
        EXPECT_EQ(c.shows->opacity(), 255);
        std::vector<std::string> lamps; // the dialogue's lines play meanwhile
        for (const std::string& f : h.effectFiles())
            if (f.rfind("Light ", 0) == 0) lamps.push_back(f);
        EXPECT_EQ(lamps, (std::vector<std::string>{c.first, c.second}));
    }
    h.clearRecords();
    tapAt(hub, hub->view().decoration->boundingBox().center());
    h.advance(0.25);
    EXPECT_NEAR(hub->view().decoration->scaleX(), 0.95f, 0.01f);
    EXPECT_EQ(effectCount("common pick.mp3"), 1);
}

TEST_F(AirconHubTest, TheGateHoldsFromTheSwitchUntilAfterTheReturnAndTheRemoteComesUp) {
    startHub();
    waitForSwitchHint();
    tapAt(hub, hub->view().wallSwitch->position());
    ASSERT_EQ(hub->view().stage, M::Stage::Repair);
    EXPECT_EQ(hub->menuButton->opacity(), 254);
    EXPECT_TRUE(handParked(hub));
    h.runUntil([&] { return h.runningClassName() == Wrenly_Phase6_SwitchView::kClassName; }, 3.0,
               "the switch scene");
    kiln::director().pop();
    h.tick();
    const double back = h.now();
    EXPECT_FALSE(play::Harness::isPaused(hub->view().dialogueLayer->dialogueNode)); // the engine resumed it
    h.runUntil([&] { return hub->view().remote->scaleX() == 1.f; }, 1.0, "the remote");
    EXPECT_NEAR(h.now() - back, 0.2, 0.04);
    EXPECT_TRUE(play::Harness::isPaused(hub->view().dialogueLayer->dialogueNode));
    h.runUntil([&] { return effectAfter(M::kRemotePrompt, back) >= 0; }, 0.1, "the remote prompt");
    EXPECT_NEAR(hub->hintHand->position().x, 432.13f * POSX() + 31.f, 0.01f);
    // A tap on the lamp is refused while the button fades.
    tapAt(hub, hub->view().lampOffA->boundingBox().center());
    EXPECT_EQ(hub->view().lampOffA->opacity(), 255);
    h.runUntil([&] { return hub->gateOpen(); }, 2.0, "the gate");
    EXPECT_NEAR(h.now() - back, 1.0, 0.05);
    // Nothing beside the 62 x 43 power rectangle starts the unit, not even the rest of the remote.
    const kiln::Rect power{432.13f * POSX(), 153.38f * POSY(), 62.f, 43.f};
    for (kiln::Vec2 p :
         {kiln::Vec2{power.minX() - 1.f, power.midY()}, kiln::Vec2{power.maxX() + 1.f, power.midY()},
          kiln::Vec2{power.midX(), power.minY() - 1.f}, kiln::Vec2{power.midX(), power.maxY() + 1.f},
          hub->toNodeSpace(hub->view().remote->toWorldSpace(hub->view().remoteButtons[0]->position()))}) {
        tapAt(hub, p);
        EXPECT_EQ(hub->view().stage, M::Stage::Repair) << p.x << ", " << p.y;
    }
}

TEST_F(AirconHubTest, ThePowerButtonStartsTheUnitAndTheClosingLines) {
    startHub();
    switchAndComeBack();
    const double on = powerOn();
    EXPECT_TRUE(handParked(hub));
    EXPECT_TRUE(hub->view().unitDisplay->isVisible());
    EXPECT_TRUE(hub->view().remoteDisplay->isVisible());
    EXPECT_GE(effectAfter("Ac remote.mp3", on), 0);
    h.advance(3.0);
    EXPECT_NEAR(hub->view().airOutlet->scaleY(), 1.f, 0.02f);
    h.advance(4.0);
    EXPECT_NEAR(hub->view().airOutlet->scaleY(), 0.f, 0.02f);
    h.runUntil([&] { return effectAfter(kClosingLine, on) >= 0; }, 10.0, "the closing lines");
    // 5.4 s, then what is left of the script's 1 s before its first closing line: it ran 0.2 s
    // when the engine resumed the hub's scene, before the remote's callback paused it again.
    EXPECT_NEAR(effectAfter(kClosingLine, on) - on, 5.4 + 0.8, 0.1);
}

TEST_F(AirconHubTest, TheTemperatureStaysBetweenSixteenAndThirty) {
    startHub();
    switchAndComeBack();
    powerOn();
    auto shown = [&] { return hub->view().remoteDisplay->text(); };
    for (int i = 0; i < 5; ++i)
        press(M::kPlus);
    EXPECT_EQ(hub->view().temperature, 30);
    EXPECT_EQ(shown(), "30");
    EXPECT_EQ(hub->view().unitDisplay->text(), "30");
    EXPECT_EQ(hub->view().remoteButtons[M::kPlus]->opacity(), 254);
    press(M::kPlus);
    EXPECT_EQ(hub->view().temperature, 30);
    press(M::kMinus);
    EXPECT_EQ(shown(), "29");
    EXPECT_EQ(hub->view().remoteButtons[M::kPlus]->opacity(), 255);
    for (int i = 0; i < 13; ++i)
        press(M::kMinus);
    EXPECT_EQ(hub->view().temperature, 16);
    EXPECT_EQ(hub->view().remoteButtons[M::kMinus]->opacity(), 254);
    press(M::kMinus);
    EXPECT_EQ(shown(), "16");
    // Buttons 1 and 2 have no behaviour of their own.
    h.clearRecords();
    press(0);
    press(1);
    EXPECT_EQ(hub->view().temperature, 16);
    EXPECT_EQ(effectCount("Ac remote.mp3"), 0);
}

TEST_F(AirconHubTest, AnUnknownHintOnlyHidesTheHand) {
    startHub();
    hub->setIndication(1);
    h.tick();
    EXPECT_FALSE(handParked(hub));
    hub->hintHand->setRotation(30.f);
    hub->setIndication(7);
    h.tick();
    EXPECT_TRUE(handParked(hub));
    EXPECT_EQ(hub->hintHand->rotation(), 0.f);
    EXPECT_EQ(hub->hintHand->runningActionCount(), 0u);
}

class AirconLevelPlay : public LevelPlayTest {};

// Level 6 from the title screen: map, phone call, tool box, drive, the hub and its whole chain, the
// closing lines and the high five back to the level map.
TEST_P(AirconLevelPlay, LevelSixPlaysToTheLevelMap) {
    ASSERT_TRUE(playLevel(6));

    const std::vector<std::string> fromHub = scenesEnteredFrom(scenesEntered(h), kHub);
    const std::vector<std::string> expected{kHub,
                                            Wrenly_Phase6_SwitchView::kClassName,
                                            Wrenly_Phase6_CompressorOuter::kClassName,
                                            Wrenly_Phase6_CompressorInner::kClassName,
                                            Wrenly_Phase6_ACCleaning::kClassName,
                                            Wrenly_Phase6_SwitchView::kClassName,
                                            kHub,
                                            LevelScreen::kClassName};
    EXPECT_EQ(fromHub, expected);
    const auto effects = h.effectFiles();
    EXPECT_NE(std::find(effects.begin(), effects.end(), std::string(M::kWorking)), effects.end());
    EXPECT_NE(std::find(effects.begin(), effects.end(), std::string(kClosingLine)), effects.end());
    for (const std::string& file : h.missingFiles())
        EXPECT_TRUE(file.find(".png") == std::string::npos && file.find(".mp3") == std::string::npos) << file;
}

INSTANTIATE_TEST_SUITE_P(Layouts, AirconLevelPlay,
                         ::testing::Values(play::Layout::Wide, play::Layout::Narrow), [](const auto& info) {
                             return info.param == play::Layout::Wide ? "Wide" : "Narrow";
                         });

} // namespace
