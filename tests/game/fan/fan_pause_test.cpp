// The pause popup opened in a fan close-up: "No" lets the close-up go on exactly where it stood;
// "Yes" leaves for the level map and no close-up or hub is left waiting below it; a tap just before
// a push opens no popup over the scene being covered.
#include "fan_fixture.hpp"
#include "menus/LevelScreen.hpp"

#include "jobs/fan/Wrenly_Phase4_CellingZoomView.hpp"
#include "jobs/fan/Wrenly_Phase4_FanMainView.hpp"
#include "jobs/fan/Wrenly_Phase4_FloorZoomView.hpp"
#include "jobs/fan/Wrenly_Phase4_PlugView.hpp"
#include "menus/ExitPopup.hpp"
#include "play/recipes/PopupRecipes.hpp"

#include "kiln/director.hpp"
#include "kiln/sprite.hpp"

#include <functional>
#include <set>
#include <string>

namespace {

using V = Wrenly_Phase4_PlugView;

// Whether a pause popup sits anywhere in the node's tree.
bool holdsPopup(const kiln::Node* node) {
    if (dynamic_cast<const ExitPopup*>(node)) return true;
    for (const kiln::Node* child : node->children())
        if (holdsPopup(child)) return true;
    return false;
}

// Work run at the start of every frame for as long as it lives.
class FrameTask {
  public:
    explicit FrameTask(std::function<void()> task)
        : token_(kiln::director().addFrameStartTask(std::move(task))) {}
    ~FrameTask() { kiln::director().removeFrameStartTask(token_); }
    FrameTask(const FrameTask&) = delete;
    FrameTask& operator=(const FrameTask&) = delete;

  private:
    int token_;
};

TEST_F(FanTest, NoInTheWallSwitchResumesItsOwnTimeline) {
    boot();
    push(V::createScene());
    V* plug = layer<V>(Wrenly_Phase4_PlugView::kClassName);
    ASSERT_NE(plug, nullptr);
    advanceTo(1.5);
    ASSERT_NE(openPausePopup(h), nullptr); // the press animation takes 0.4 s
    const double opened = h.now() - t0;
    h.advance(5.0);
    EXPECT_FALSE(plug->view().hand->isVisible()); // its 3 s wait is frozen with the scene
    answerPausePopupNo(h);
    const double resumed = h.now() - t0;
    h.runUntil([&] { return plug->view().hand->isVisible(); }, 3.0, "the hand");
    // The hand shows when the scene's own 3 s have run, the frozen stretch not counted.
    EXPECT_NEAR(h.now() - t0 - (resumed - opened), 3.0, 0.6);
    h.tap(plug->toWorldSpace(designPoint(kSwitch)));
    EXPECT_EQ(plug->view().step, V::SwitchedOff);
}

TEST_F(FanTest, YesInTheCeilingLeavesForTheMapWithNothingBelow) {
    boot();
    push(V::createScene());
    playPlugView(h); // up to the push of the ceiling
    h.runUntilScene(Wrenly_Phase4_CellingZoomView::kClassName, 3.0);
    h.advance(1.0);
    ASSERT_NE(openPausePopup(h), nullptr);
    answerPausePopupYes(h);
    EXPECT_EQ(h.runningClassName(), LevelScreen::kClassName);
    EXPECT_EQ(h.sceneStack(), std::vector<std::string>{LevelScreen::kClassName});
}

// The pause button tapped while the push to the next scene is queued: its popup is due 0.4 s
// later, when the push has begun to cover the scene. Tapped 0.25 s after the socket, 0.7 s after
// the third connector at the ceiling and 1.7 s after the pipe pull on the floor, and never
// answered: no popup lands on a covered scene, the chain runs on and the level ends on the map.
// Tapped 0.1 s after the socket, the press ends as the push is asked for, before it covers anything.
// Tapped 0.3 s before the floor pops, the press goes with the floor and input comes back.
TEST_F(FanTest, APauseTapJustBeforeASwitchLeavesNoPopupAndInputOn) {
    struct Cue {
        std::function<bool(kiln::Node*)> seen; // on the running scene's layer
        double after;
        double seenAt = -1;
        bool tapped = false;
    };
    // The socket's tap also 0.1 s after the socket: the press ends in the very frame in which the
    // hub asks for the wall switch's push, while that push is still only pending.
    const struct {
        play::Layout layout;
        double afterSocket;
    } runs[] = {{play::Layout::Wide, 0.25}, {play::Layout::Narrow, 0.25}, {play::Layout::Wide, 0.1}};
    for (const auto& run : runs) {
        SCOPED_TRACE(run.afterSocket);
        boot(play::frameOf(run.layout));
        std::vector<Cue> cues;
        cues.push_back({[](kiln::Node* n) {
                            auto* hub = dynamic_cast<Wrenly_Phase4_FanMainView*>(n);
                            return hub && hub->socketTapped();
                        },
                        run.afterSocket});
        cues.push_back({[](kiln::Node* n) {
                            auto* c = dynamic_cast<Wrenly_Phase4_CellingZoomView*>(n);
                            return c && c->phase() == Wrenly_Phase4_CellingZoomView::BoxOpen &&
                                   c->wireIndex() == Wrenly_Phase4_CellingZoomView::kWires + 1;
                        },
                        0.7});
        cues.push_back({[](kiln::Node* n) {
                            auto* f = dynamic_cast<Wrenly_Phase4_FloorZoomView*>(n);
                            return f && f->view().pipePopup &&
                                   f->view().pipePopup->view().pipeState == FloorPipePopup::PipePulled;
                        },
                        1.7});
        // A pop is queued too: the floor leaves 1 s after the upper cup is back (stage 12).
        cues.push_back({[](kiln::Node* n) {
                            auto* f = dynamic_cast<Wrenly_Phase4_FloorZoomView*>(n);
                            return f && f->stage() == Wrenly_Phase4_FloorZoomView::Done;
                        },
                        0.7});
        std::set<std::string> covered; // scenes that held a popup while covered
        // Watched and tapped at every frame's start, between the recipes' own gestures.
        const FrameTask watch([&] {
            kiln::Director& d = kiln::director();
            for (kiln::Scene* scene : d.stack())
                if (scene != d.running() && holdsPopup(scene)) covered.insert(scene->className());
            kiln::Scene* running = d.running();
            if (!running || running->children().empty()) return;
            kiln::Node* top = running->children().front();
            for (Cue& cue : cues) {
                if (cue.seenAt < 0 && cue.seen(top)) cue.seenAt = h.now();
                if (cue.seenAt < 0 || cue.tapped || h.now() < cue.seenAt + cue.after - 1e-9) continue;
                cue.tapped = true;
                const kiln::Vec2 button = centre(static_cast<JobScene*>(top)->pauseButton);
                kiln::input().touchBegan(button);
                kiln::input().touchEnded(button);
            }
        });
        replaceWith(Wrenly_Phase4_FanMainView::createScene());
        const double end = h.now() + 900;
        while (h.runningClassName() != LevelScreen::kClassName) {
            ASSERT_LT(h.now(), end) << "the level did not end on the map";
            if (const play::Recipe* recipe = recipes.find(h.runningClassName()))
                (*recipe)(h);
            else
                h.tick();
        }
        for (const Cue& cue : cues)
            EXPECT_TRUE(cue.tapped);
        // Each tap was the pause button's. The three before a push found their scene covered; the
        // one before the pop went with its scene, and input came back for the ceiling below.
        const std::vector<std::string> lines = h.logLines();
        EXPECT_EQ(
            std::count(lines.begin(), lines.end(), "pause popup: the scene is no longer on top; no popup"),
            3);
        EXPECT_EQ(covered, std::set<std::string>{});
        EXPECT_EQ(h.runningClassName(), LevelScreen::kClassName);
    }
}

} // namespace
