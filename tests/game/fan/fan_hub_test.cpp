// The fan hub: the socket waits for the arrival lines, the push of the wall switch and the fan's
// start once the chain has come back, the closing lines the engine's resume lets run, and level 1
// played from the title screen to the level map in both layouts.
#include "fan_fixture.hpp"
#include "menus/LevelScreen.hpp"

#include "jobs/fan/Wrenly_Phase4_CellingZoomView.hpp"
#include "jobs/fan/Wrenly_Phase4_FanInnerView.hpp"
#include "jobs/fan/Wrenly_Phase4_FanMainView.hpp"
#include "jobs/fan/Wrenly_Phase4_FloorZoomView.hpp"
#include "jobs/fan/Wrenly_Phase4_PlugView.hpp"
#include "play/recipes/PopupRecipes.hpp"
#include "story/Wrenly_ClassStoryView.hpp"

#include "kiln/audio.hpp"
#include "kiln/particles.hpp"
#include "kiln/sprite.hpp"

#include <algorithm>
#include <variant>

namespace {

using Hub = Wrenly_Phase4_FanMainView;
constexpr const char* kHubName = Wrenly_Phase4_FanMainView::kClassName;
constexpr const char* kFirstClosingLine = "Your fan is operating as smooth as before Mr Jack.mp3";
constexpr double kFrame = 1.0 / 60;
// The wall socket's box where the room's picture has the socket: on the narrow layout 130 units
// (the narrow margin) further left.
constexpr kiln::Rect kSocketBox{48, 214, 65, 65};
constexpr kiln::Rect kNarrowSocketBox{48 - 130, 214, 65, 65};

class FanHubTest : public FanTest {
  protected:
    // The hub as the drive leaves it: `whichLevel` 1, the hub replacing the running scene.
    void startHub(kiln::Size frame = play::kWideFrame) {
        boot(frame);
        scene = Hub::createScene();
        replaceWith(scene);
        hub = layer<Hub>(kHubName);
        ASSERT_NE(hub, nullptr);
        ASSERT_NE(hub->view().dialogue, nullptr);
    }

    void tapLayer(kiln::Vec2 p) { h.tap(hub->toWorldSpace(p)); }

    void waitForSocket() {
        h.runUntil([&] { return hub->view().hand->isVisible(); }, 20.0, "the hand at the socket");
    }

    // Seconds after t0 of the first effect of `file` from `from` on; -1 when none.
    double effectAfter(const std::string& file, double from) const {
        for (const kiln::Event& e : h.effects())
            if (e.text("file") == file && e.t - t0 >= from - 1e-9) return e.t - t0;
        return -1;
    }
    bool looped(const std::string& file) const {
        for (const kiln::Event& e : h.effects())
            if (e.text("file") == file) {
                const kiln::FieldValue* loop = e.field("loop");
                return loop && std::holds_alternative<bool>(*loop) && std::get<bool>(*loop);
            }
        return false;
    }
    int pushesOfWallSwitch() const {
        const std::vector<std::string> names = h.sceneNames();
        return static_cast<int>(std::count(names.begin(), names.end(), Wrenly_Phase4_PlugView::kClassName));
    }

    kiln::Scene* scene = nullptr;
    Hub* hub = nullptr;
};

TEST_F(FanHubTest, TheSocketWaitsForTheArrivalLinesAndCountsOnce) {
    startHub();
    const kiln::Rect socket = kSocketBox;

    // During the arrival lines the hand is invisible and the socket takes no tap.
    advanceTo(5.0);
    tapLayer(socket.center());
    advanceTo(7.0);
    EXPECT_FALSE(hub->socketTapped());
    EXPECT_EQ(pushesOfWallSwitch(), 0);

    waitForSocket();
    EXPECT_EQ(hub->view().dialogue->dialogueState, 3);
    EXPECT_NEAR(h.now() - t0, 14.31, 0.1);
    EXPECT_NEAR(effectAfter(Hub::kPrompt, 0), 14.31, 0.05);

    // Outside the box the circle of radius 10 still reaches it from 9 units away, not from 11, on
    // every side.
    const kiln::Vec2 left{socket.minX(), socket.midY()};
    for (kiln::Vec2 outside :
         {left - kiln::Vec2{11, 0}, kiln::Vec2{socket.maxX() + 11, socket.midY()},
          kiln::Vec2{socket.midX(), socket.minY() - 11}, kiln::Vec2{socket.midX(), socket.maxY() + 11}}) {
        tapLayer(outside);
        h.tick();
        EXPECT_FALSE(hub->socketTapped()) << outside.x << ", " << outside.y;
    }
    h.press(hub->toWorldSpace({left.x - 9.f, left.y}));
    EXPECT_TRUE(hub->socketTapped());
    EXPECT_FALSE(hub->view().hand->isVisible());
    const double tappedAt = h.now() - t0;
    h.tick();
    h.release();

    // A second tap before the push does nothing more; the push comes 0.5 s after the first.
    tapLayer(socket.center());
    h.runUntil([&] { return pushesOfWallSwitch() > 0; }, 2.0, "the wall switch pushed");
    // The switch scene runs once its 1 s round fade is over.
    double arrivedAt = -1;
    for (const kiln::Event& e : h.sceneSwitches())
        if (arrivedAt < 0 && e.text("name") == Wrenly_Phase4_PlugView::kClassName) arrivedAt = e.t - t0;
    EXPECT_NEAR(arrivedAt - tappedAt, 0.5 + 1.0, 2 * kFrame);
    h.advance(2.0);
    EXPECT_EQ(pushesOfWallSwitch(), 1);
    EXPECT_EQ(h.runningClassName(), Wrenly_Phase4_PlugView::kClassName);
}

// The fan's start and the closing lines are timed from the return to the hub, however long the chain
// above it took: here the wall switch is popped by hand after a long wait.
TEST_F(FanHubTest, TheFanStartsHalfASecondAfterTheReturnAndTheClosingLinesASecondAfter) {
    startHub();
    waitForSocket();
    tapLayer(kSocketBox.center());
    h.runUntil([&] { return h.runningClassName() == Wrenly_Phase4_PlugView::kClassName; }, 3.0,
               "the wall switch");
    h.advance(30.0);
    EXPECT_FALSE(hub->fanSpinning());
    EXPECT_EQ(effectAfter(Hub::kFanLoop, 0), -1);
    EXPECT_EQ(effectAfter(kFirstClosingLine, 0), -1);
    EXPECT_EQ(hub->view().dialogue->dialogueState, 3);

    kiln::director().pop();
    h.runUntil([&] { return h.runningScene() == scene; }, 1.0, "the hub back on top");
    const double back = h.now() - t0;
    h.runUntil([&] { return effectAfter(kFirstClosingLine, back) >= 0; }, 3.0, "the first closing line");

    EXPECT_TRUE(hub->fanSpinning());
    EXPECT_NEAR(effectAfter(Hub::kFanLoop, back) - back, 0.5, 2 * kFrame);
    EXPECT_NEAR(effectAfter(kFirstClosingLine, back) - back, 1.0, 2 * kFrame);
    EXPECT_TRUE(looped(Hub::kFanLoop));
    EXPECT_FALSE(hub->view().smoking);
    EXPECT_GT(play::Harness::runningActions(hub->view().fan), 0u);
    // The loop plays on under the closing line.
    h.advance(3.0);
    const std::vector<kiln::EffectInfo> active = kiln::audio().activeEffects();
    EXPECT_TRUE(std::any_of(active.begin(), active.end(),
                            [](const kiln::EffectInfo& e) { return e.file == Hub::kFanLoop && e.loop; }));
}

// On the narrow layout the pause button sits near the left edge of the screen; its popup's "No" over
// the waiting dialogue leaves the script paused, so the closing lines wait for the repair.
TEST_F(FanHubTest, PauseAndNoBeforeTheSocketKeepTheClosingLinesWaiting) {
    startHub(play::kNarrowFrame);
    const kiln::Rect button = play::Harness::screenBox(hub->pauseButton);
    EXPECT_GT(button.maxX(), 0.f);
    EXPECT_LT(button.minX(), 120.f);
    waitForSocket();
    ASSERT_NE(openPausePopup(h), nullptr);
    answerPausePopupNo(h);
    h.advance(5.0);
    EXPECT_EQ(hub->view().dialogue->dialogueState, 3);
    EXPECT_TRUE(play::Harness::isPaused(hub->view().dialogue->dialogueNode));
    EXPECT_EQ(effectAfter(kFirstClosingLine, 0), -1);

    ASSERT_TRUE(hub->view().hand->isVisible());
    tapLayer(kNarrowSocketBox.center());
    EXPECT_TRUE(hub->socketTapped());
}

class FanLevelPlay : public LevelPlayTest {};

// Level 1 from the title screen: map, phone call, tool box, drive, the hub and its whole chain, the
// closing lines and the high five back to the level map.
TEST_P(FanLevelPlay, LevelOnePlaysToTheLevelMap) {
    ASSERT_TRUE(playLevel(1));

    // The hub, then the chain down to the motor and back up, then the level map.
    const std::vector<std::string> fromHub = scenesEnteredFrom(scenesEntered(h), kHubName);
    const std::vector<std::string> expected{kHubName,
                                            Wrenly_Phase4_PlugView::kClassName,
                                            Wrenly_Phase4_CellingZoomView::kClassName,
                                            Wrenly_Phase4_FloorZoomView::kClassName,
                                            Wrenly_Phase4_FanInnerView::kClassName,
                                            Wrenly_Phase4_FloorZoomView::kClassName,
                                            Wrenly_Phase4_CellingZoomView::kClassName,
                                            Wrenly_Phase4_PlugView::kClassName,
                                            kHubName,
                                            LevelScreen::kClassName};
    EXPECT_EQ(fromHub, expected);

    const std::vector<std::string> effects = h.effectFiles();
    EXPECT_NE(std::find(effects.begin(), effects.end(), Hub::kFanLoop), effects.end());
    EXPECT_NE(std::find(effects.begin(), effects.end(), kFirstClosingLine), effects.end());
    // The hub's own pictures and sounds are all in the content.
    for (const std::string& file : h.missingFiles())
        EXPECT_TRUE(file.rfind("Ph4_FanMain", 0) != 0 && file != Hub::kFanLoop && file != Hub::kPrompt)
            << file;
}

INSTANTIATE_TEST_SUITE_P(Layouts, FanLevelPlay, ::testing::Values(play::Layout::Wide, play::Layout::Narrow),
                         [](const auto& info) {
                             return info.param == play::Layout::Wide ? "Wide" : "Narrow";
                         });

} // namespace
