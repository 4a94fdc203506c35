/*
 * Drives the director one tick at a time and checks when scenes enter, leave, pause and get
 * cleaned up, and when the steps queued on them fire. A stage is built with makeStage and handed
 * to the director. A follow-up queued on its layer then writes the clock time of its firing into a
 * vector owned by the test. Simulated time moves only through tick, called directly or through
 * advance, so delays are measured on the engine clock and not in real time. The fixture resets the
 * engine around each test and collects scene events from the journal as "name/via" strings, which
 * give the order of switches.
 */
#include "kiln/actions.hpp"
#include "kiln/application.hpp"
#include "kiln/audio.hpp"
#include "kiln/clock.hpp"
#include "kiln/director.hpp"
#include "kiln/input.hpp"
#include "kiln/journal.hpp"
#include "kiln/node.hpp"
#include "kiln/reset.hpp"
#include "kiln/transition.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace kiln;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// A scene with a named layer that timed steps are queued on, as the game's scenes do.
struct Stage {
    // Both pointers are borrowed. A test that reads a scene or its layer after it has left the
    // director holds the scene in a Retained first.
    Scene* scene = nullptr;
    Layer* layer = nullptr;
};

// The class name set here is the name that scene events carry, so a stage made as "B" and pushed
// shows up in scenes_ as "B/push".
Stage makeStage(const std::string& name) {
    Stage s;
    s.scene = Scene::create();
    s.scene->setClassName(name);
    s.layer = Layer::create();
    s.scene->addChild(s.layer);
    return s;
}

// A follow-up on a node: records the clock time at which it fires.
void queueFollowUp(Node* node, float delay, std::vector<double>& firedAt) {
    // The callback keeps a reference to the vector, so the vector has to outlive the queued
    // action. A delay of 0 still waits for a scheduler pass and does not fire inside this call.
    node->runAction(Sequence::create(Delay::create(delay),
                                     Callback::create([&firedAt] { firedAt.push_back(kiln::clock().now); })));
}

void advance(double seconds) {
    // Rounded and not truncated, because the quotient can land just below a whole number. At 1/60
    // s a frame, advance(1.0) is 60 ticks and advance(0.25) is 15. The frame length is read on
    // entry, so a test that wants another one sets it before calling.
    const auto frames = static_cast<int>(std::lround(seconds / kiln::clock().frameDelta));
    for (int i = 0; i < frames; ++i)
        director().tick();
}

class DirectorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetEngine();
        // Subscribed after the reset, so the list starts with the test's own switches. The handler
        // captures this, which is why TearDown has to unsubscribe.
        token_ = journal().subscribe([this](const Event& e) {
            if (e.kind == "scene") scenes_.push_back(e.text("name") + "/" + e.text("via"));
        });
    }
    void TearDown() override {
        // Goes before the reset, so that nothing the reset does can reach the handler any more.
        journal().unsubscribe(token_);
        resetEngine();
    }
    Stage runStage(const std::string& name) {
        Stage s = makeStage(name);
        // runFirst leaves the scene waiting for a switch step, and the tick performs it. On return
        // the scene is running and one frame has been played.
        director().runFirst(s.scene);
        director().tick();
        return s;
    }
    std::vector<std::string> scenes_;
    int token_ = 0;
};

} // namespace

TEST_F(DirectorTest, FrameLoopAdvancesClockAndPauseSkipsOnlyThePass) {
    Stage a = runStage("A");
    EXPECT_EQ(kiln::clock().frame, 1u);
    EXPECT_NEAR(kiln::clock().now, kFrame, 1e-9);
    std::vector<double> fired;
    queueFollowUp(a.layer, 0.f, fired);

    director().pause();
    advance(1.0);
    EXPECT_TRUE(fired.empty()) << "no action steps while the director is paused";
    // One frame from runStage plus the 60 of advance(1.0).
    EXPECT_EQ(kiln::clock().frame, 61u) << "the clock still advances";
    Stage b = makeStage("B");
    director().replace(b.scene);
    director().tick();
    EXPECT_EQ(director().running(), b.scene) << "scene switches go on while paused";

    // Work handed over between frames still runs while paused, so it can resume the director.
    bool resumeAsked = false;
    int tasks = 0;
    director().addFrameStartTask([&] {
        ++tasks;
        if (resumeAsked) director().resume();
    });
    // The director is still paused here, and the task runs all the same.
    director().tick();
    EXPECT_EQ(tasks, 1);
    resumeAsked = true;
    queueFollowUp(b.layer, 0.f, fired);
    // The task resumes the director at the start of this tick, early enough for the same tick's
    // pass to fire B's zero delay. The single entry is B's, since A's follow-up went when A was
    // replaced.
    director().tick();
    EXPECT_EQ(fired.size(), 1u);
    director().pop(); // the stack becomes empty: the director ends at the switch step
    EXPECT_FALSE(director().tick());
    EXPECT_TRUE(director().hasEnded());
    EXPECT_EQ(director().running(), nullptr);
    const auto frame = kiln::clock().frame;
    // A tick after the end returns false and leaves the frame counter alone.
    EXPECT_FALSE(director().tick());
    EXPECT_EQ(kiln::clock().frame, frame);
}

// The clock reads the end of the interval a pass simulates, so a delay, a timer or a sound started
// at t ends at t + d by the clock, whether it was started between frames (a touch handler) or in a
// pass (a callback). An action started in a pass counts from the next pass, which begins at t.
TEST_F(DirectorTest, ADelayATimerAndASoundStartedAtTEndAtTPlusDByTheClock) {
    for (const bool inAPass : {false, true}) {
        SCOPED_TRACE(inAPass ? "started in a pass" : "started between frames");
        // Each round starts from a fresh engine, so nothing started in the first one can still be
        // running in the second.
        resetEngine();
        Stage a = runStage("A");
        advance(0.5);
        // The starting values make a missing callback fail: -1 is no valid clock time, and
        // soundPlaysAtTheDelay turns false only if the delay's callback really ran.
        double startedAt = -1, delayAt = -1, timerAt = -1;
        bool soundPlaysAtTheDelay = true;
        unsigned sound = 0;
        auto start = [&] {
            startedAt = kiln::clock().now;
            sound = audio().playEffect("one second.mp3"); // the placeholder sound lasts 1 s
            a.layer->runAction(Sequence::create(Delay::create(1.f), Callback::create([&] {
                                                    delayAt = kiln::clock().now;
                                                    soundPlaysAtTheDelay = audio().isPlaying(sound);
                                                })));
            a.layer->scheduleOnce(
                "timer", [&](float) { timerAt = kiln::clock().now; }, 1.f);
        };
        if (inAPass) {
            // Starts at about 0.25 s into the 2 s played below, which leaves 1.75 s for the 1 s
            // delay, timer and sound to finish.
            a.layer->runAction(Sequence::create(Delay::create(0.25f), Callback::create(start)));
        } else {
            start();
        }
        advance(2.0);
        ASSERT_GE(startedAt, 0.0);
        EXPECT_NEAR(delayAt - startedAt, 1.0, 1e-6);
        EXPECT_NEAR(timerAt - startedAt, 1.0, 1e-6);
        EXPECT_FALSE(soundPlaysAtTheDelay) << "the sound is over when its 1 s delay ends";
    }
}

TEST_F(DirectorTest, FrameTasksChangedByATaskTakeEffectAtTheRightFrame) {
    // A task that removes itself (its captures still in use), removes a later task and adds one:
    // the removed one does not run this frame, the added one first runs in the next.
    std::vector<std::string> ran;
    // Captured by reference, as self is, because each id is known only once addFrameStartTask has
    // returned. Both are set by the time a tick runs the task.
    int later = 0;
    const std::string name(64, 'a'); // too big to sit inside the task itself
    int self = director().addFrameStartTask([&, name] {
        director().removeFrameStartTask(self);
        director().removeFrameStartTask(later);
        director().addFrameStartTask([&] { ran.push_back("added"); });
        ran.push_back(name.substr(0, 1)); // the task's own copy is still alive
    });
    later = director().addFrameStartTask([&] { ran.push_back("later"); });
    director().tick();
    EXPECT_EQ(ran, (std::vector<std::string>{"a"}));
    director().tick();
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "added"}));
    // A reset from inside a task stops every other task at once.
    director().addFrameStartTask([&] { director().reset(); });
    director().addFrameStartTask([&] { ran.push_back("after reset"); });
    director().tick();
    director().tick();
    // The third tick still runs "added", which was registered before the resetting task. The reset
    // then drops all tasks, so the fourth tick adds nothing.
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "added", "added"}));
}

TEST_F(DirectorTest, RunningSceneChangesOnlyAtTheSwitchStep) {
    Stage a = runStage("A");
    Stage b = makeStage("B");
    // The stack grows at once, while running() stays on A until the next tick makes the switch.
    // Until then the new top is reported by pending().
    director().push(b.scene);
    EXPECT_EQ(director().running(), a.scene);
    EXPECT_EQ(director().pending(), b.scene);
    ASSERT_EQ(director().stack().size(), 2u);
    director().tick();
    EXPECT_EQ(director().running(), b.scene);
    EXPECT_EQ(director().pending(), nullptr);
    EXPECT_FALSE(a.scene->isRunning());
    EXPECT_TRUE(a.layer->isPaused()) << "a covered scene's nodes are paused";
    director().pop();
    director().tick();
    EXPECT_EQ(director().running(), a.scene);
    EXPECT_EQ(scenes_, (std::vector<std::string>{"A/run", "B/push", "A/pop"}));
}

// A follow-up of d queued at push time runs d - (transition) after the pop; nodes paused on purpose
// before the push run again once the scene is back on top; the popped scene's own steps never run.
struct StackTimingCase {
    const char* name;
    float transition; // 0: a plain push
    double popAfter;  // seconds from the push to the pop
    // Counted from the push. It has to be longer than the transition, because the covered scene
    // goes on running while the fade plays and would otherwise fire before the pop.
    float followUp;
    float frame = 1.f / 60.f;
};

class StackTiming : public DirectorTest, public ::testing::WithParamInterface<StackTimingCase> {};

// With Fade1s the follow-up of 1.5 s uses up 1 s during the fade and then stands still while the
// pushed scene is on top. It fires 0.5 s after the pop, whenever that comes. With PlainPush
// nothing is used up, so the whole 1.5 s is left.
TEST_P(StackTiming, FollowUpAcrossPushAndPop) {
    const StackTimingCase& c = GetParam();
    // Set before the first tick, since both the length of a pass and the frame count in advance
    // depend on it.
    director().setFrameInterval(c.frame);
    Stage a = runStage("Hub");
    Node* dialogue = Node::create();
    a.layer->addChild(dialogue);
    std::vector<double> dialogueSteps;
    dialogue->runAction(Sequence::create(
        Delay::create(0.1f), Callback::create([&] { dialogueSteps.push_back(kiln::clock().now); })));
    dialogue->pause(); // held on purpose, as a hub holds its dialogue

    std::vector<double> followUp, popped;
    queueFollowUp(a.layer, c.followUp, followUp);
    Stage b = makeStage("Step");
    // Keeps the scene alive after its pop, so that its layer can still be asked for its action
    // count at the end.
    Retained<Scene> keepB(b.scene);
    // Due 5 s after the pop, while the test goes on for followUp + 6 s after it. An action that
    // survived the pop would therefore be seen firing.
    queueFollowUp(b.layer, static_cast<float>(c.popAfter + 5.0), popped);
    if (c.transition > 0) {
        director().push(FadeTransition::create(c.transition, b.scene));
    } else {
        director().push(b.scene);
    }
    advance(c.popAfter);
    // Shows that the fade has finished, which needs popAfter to be longer than the transition.
    ASSERT_EQ(director().running(), b.scene);
    ASSERT_TRUE(followUp.empty());
    const double popAt = kiln::clock().now;
    director().pop();
    advance(c.followUp + 6.0);

    ASSERT_EQ(followUp.size(), 1u);
    // The slack of 2.5 frames, about 0.042 s at 60 frames a second, covers switches and delays
    // that can only land on whole frames.
    EXPECT_NEAR(followUp[0], popAt + (c.followUp - c.transition), 2.5 * c.frame);
    EXPECT_GT(followUp[0], popAt) << "the follow-up ran while the pushed scene was on top";
    EXPECT_FALSE(dialogue->isPaused()) << "re-entry resumes every node";
    EXPECT_EQ(dialogueSteps.size(), 1u);
    EXPECT_TRUE(popped.empty()) << "the popped scene's pending steps never run";
    EXPECT_EQ(b.layer->runningActionCount(), 0u);
}

// The name of each case becomes part of the test name, so it must be unique and use only letters,
// digits and underscores. In the last case 0.01 s is left after the pop: 2.4 frames at 240 a
// second, but less than one frame at 60.
INSTANTIATE_TEST_SUITE_P(
    Table, StackTiming,
    ::testing::Values(StackTimingCase{"PlainPush", 0.f, 2.5, 1.5f}, StackTimingCase{"Fade1s", 1.f, 2.5, 1.5f},
                      StackTimingCase{"Fade1sLongStay", 1.f, 6.0, 3.f},
                      StackTimingCase{"Fade1sJustLonger", 1.f, 1.5, 1.05f},
                      StackTimingCase{"FadeHalf", 0.5f, 3.0, 2.f},
                      // The stove's follow-ups: 0.01 s after the return,
                      // which only frames finer than the 0.01 s can show.
                      StackTimingCase{"Fade1sFollowUp1_01At240", 1.f, 2.5, 1.01f, 1.f / 240.f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DirectorTest, ReplaceCancelsAnEarlierPendingReplace) {
    Stage a = runStage("A");
    Stage b = makeStage("B");
    Stage c = makeStage("C");
    std::vector<double> fromA, fromB;
    queueFollowUp(a.layer, 0.5f, fromA);
    // A zero delay would fire in B's first pass, so even one frame of B would show up in fromB.
    queueFollowUp(b.layer, 0.f, fromB);
    Retained<Scene> keepB(b.scene);
    director().replace(b.scene);
    director().replace(c.scene);
    EXPECT_EQ(director().pending(), c.scene);
    // The second replace takes the place of the pending scene and does not stack on top of it. B
    // never entered, so the journal has no entry for it.
    ASSERT_EQ(director().stack().size(), 1u);
    director().tick();
    advance(1.0);
    EXPECT_EQ(director().running(), c.scene);
    EXPECT_TRUE(fromB.empty()) << "the cancelled scene was cleaned up";
    EXPECT_EQ(b.layer->runningActionCount(), 0u);
    EXPECT_FALSE(b.scene->isRunning());
    EXPECT_TRUE(fromA.empty()) << "the replaced scene was cleaned up";
    EXPECT_EQ(scenes_, (std::vector<std::string>{"A/run", "C/replace"}));
}

TEST_F(DirectorTest, ReplaceByThePendingSceneDoesNothingNotEvenTheHook) {
    runStage("A");
    int hooks = 0;
    director().setAfterSwitchHook([&](Scene*, Scene*, SceneSwitch) { ++hooks; });
    Stage b = makeStage("B");
    director().replace(b.scene);
    director().replace(b.scene);
    // Checked before the tick: the hook has already been called by replace itself, not by the
    // switch step. A second call that did anything would make this 2.
    EXPECT_EQ(hooks, 1);
    director().tick();
    EXPECT_EQ(director().running(), b.scene);
    EXPECT_EQ(director().stack().size(), 1u);
    EXPECT_EQ(scenes_, (std::vector<std::string>{"A/run", "B/replace"}));
}

TEST_F(DirectorTest, PopThenPushNeverRunsTheUncoveredScene) {
    Stage a = runStage("Hub");
    std::vector<double> hubSteps;
    queueFollowUp(a.layer, 0.2f, hubSteps);
    Stage b = makeStage("First");
    director().push(b.scene);
    director().tick();
    std::vector<double> firstSteps, firstLate;
    queueFollowUp(b.layer, 0.5f, firstSteps);
    queueFollowUp(b.layer, 3.f, firstLate);

    Stage x = makeStage("Second");
    // From here until the next tick Hub is on top of the stack but First is still running. The
    // fade takes its outgoing scene from the running one, so it is built on First and not on Hub.
    director().pop();
    auto* fade = FadeTransition::create(1.f, x.scene);
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->outgoing(), b.scene) << "the popped scene is still the running one";
    director().push(fade);
    ASSERT_EQ(director().stack().size(), 2u);
    EXPECT_EQ(director().stack()[0], a.scene);

    // Past the 0.5 s step of First but short of the end of the 1 s fade, so input is still off.
    // The next 0.5 s takes the total to 1.25 s and completes the switch.
    advance(0.75);
    EXPECT_EQ(firstSteps.size(), 1u) << "the outgoing scene runs during the transition";
    EXPECT_FALSE(input().isEnabled());
    advance(0.5);
    EXPECT_EQ(director().running(), x.scene);
    EXPECT_TRUE(input().isEnabled());
    EXPECT_FALSE(a.scene->isRunning());
    EXPECT_TRUE(a.layer->isPaused());
    EXPECT_TRUE(hubSteps.empty()) << "the uncovered scene never entered";
    advance(3.0);
    EXPECT_TRUE(firstLate.empty()) << "the popped scene went with the transition";

    director().pop();
    // Hub's 0.2 s delay had been held since First covered it, and it runs out only now that Hub is
    // back on top.
    advance(0.5);
    EXPECT_EQ(director().running(), a.scene);
    EXPECT_EQ(hubSteps.size(), 1u);
    // The journal names the scene behind the transition, so the fade has no entry of its own.
    EXPECT_EQ(scenes_, (std::vector<std::string>{"Hub/run", "First/push", "Second/push", "Hub/pop"}));
}

TEST_F(DirectorTest, FadeSwapsHalfWayThenFinishesAndResetsBothScenes) {
    Stage a = runStage("A");
    Stage b = makeStage("B");
    std::vector<std::string> hookCalls;
    director().setAfterSwitchHook([&](Scene* running, Scene* incoming, SceneSwitch via) {
        hookCalls.push_back(std::string(switchName(via)) + ":" + (running ? running->className() : "-") +
                            ">" + incoming->className());
    });
    // A leaves the director when the fade ends, and its visibility and scale are read after that.
    Retained<Scene> keepA(a.scene);
    a.scene->setScaleY(0.8f);
    auto* fade = FadeTransition::create(1.f, b.scene);
    director().replace(fade);
    director().tick();
    EXPECT_EQ(director().running(), fade);
    EXPECT_TRUE(b.scene->isRunning()) << "the incoming scene enters with the transition";
    EXPECT_TRUE(a.scene->isRunning());

    // With the tick above, the three advances reach frames 25, 37 and 64, or about 0.42, 0.62 and
    // 1.07 s. They fall before the middle, after the middle and after the end of the 1 s fade.
    advance(0.4);
    EXPECT_TRUE(a.scene->isVisible());
    advance(0.2);
    EXPECT_FALSE(a.scene->isVisible());
    EXPECT_TRUE(b.scene->isVisible());
    advance(0.45);
    EXPECT_EQ(director().running(), b.scene);
    EXPECT_TRUE(a.scene->isVisible());
    EXPECT_FLOAT_EQ(a.scene->scaleY(), 1.f) << "finish resets both scenes";
    EXPECT_EQ(director().stack().size(), 1u);
    // The hook sees both switches, into the fade and out of it to B, while the journal reports the
    // change to B once.
    EXPECT_EQ(hookCalls, (std::vector<std::string>{"replace:A>FadeTransition", "replace:FadeTransition>B"}));
    EXPECT_EQ(scenes_, (std::vector<std::string>{"A/run", "B/replace"}));
}

TEST_F(DirectorTest, ReplaceDuringTransitionStopsTheTransitionsScenes) {
    Stage a = runStage("A");
    Stage b = makeStage("B");
    Retained<Scene> keepA(a.scene), keepB(b.scene);
    std::vector<double> fromB;
    queueFollowUp(b.layer, 2.f, fromB);
    director().replace(FadeTransition::create(1.f, b.scene));
    // About a third of the way through the fade, when A and B are both running under the
    // transition and input is off. Replacing the fade has to stop both scenes and turn input on
    // again.
    advance(0.3);
    Stage c = makeStage("C");
    director().replace(c.scene);
    // B's follow-up was due 2 s after it entered, so it would have fired within this stretch if B
    // had been left running.
    advance(3.0);
    EXPECT_EQ(director().running(), c.scene);
    EXPECT_FALSE(b.scene->isRunning());
    EXPECT_FALSE(a.scene->isRunning());
    EXPECT_TRUE(fromB.empty());
    EXPECT_TRUE(input().isEnabled());
}

TEST_F(DirectorTest, PauseVersusEntry) {
    Stage a = runStage("A");
    Node* held = Node::create();
    Node* heldChild = Node::create();
    held->addChild(heldChild);
    a.layer->addChild(held);
    // Pauses held and heldChild. The node called late is added afterwards, so this call does not
    // reach it.
    held->pauseRecursive();
    // A child added to a paused parent that runs is entered, and so runs.
    Node* late = Node::create();
    held->addChild(late);
    std::vector<double> lateSteps;
    queueFollowUp(late, 0.f, lateSteps);
    director().tick();
    EXPECT_EQ(lateSteps.size(), 1u);
    EXPECT_TRUE(held->isPaused());

    Stage b = makeStage("B");
    director().push(b.scene);
    director().tick();
    director().pop();
    director().tick();
    // Going back on top resumes the whole tree, including the nodes paused by hand. The casts give
    // the braced list a single element type, which the loop needs.
    for (Node* n : {static_cast<Node*>(a.scene), static_cast<Node*>(a.layer), held, heldChild, late}) {
        EXPECT_FALSE(n->isPaused());
        EXPECT_TRUE(n->isRunning());
    }
}

TEST_F(DirectorTest, DropCoveredReleasesScenesBelowWithoutRunningThem) {
    Stage a = runStage("A");
    Stage b = makeStage("B");
    director().push(b.scene);
    director().tick();
    Stage c = makeStage("C");
    director().push(c.scene);
    director().tick();
    std::vector<double> fromA, fromB;
    Retained<Scene> keepA(a.scene), keepB(b.scene);
    // Queued while A and B are covered and paused, so the actions wait. Dropping the scenes must
    // clear them without a single step.
    queueFollowUp(a.layer, 0.f, fromA);
    queueFollowUp(b.layer, 0.f, fromB);
    director().dropCovered();
    ASSERT_EQ(director().stack().size(), 1u);
    EXPECT_EQ(a.scene->referenceCount(), 1u) << "only the test holds it now";
    EXPECT_EQ(a.layer->runningActionCount(), 0u);
    EXPECT_EQ(b.layer->runningActionCount(), 0u);
    // C is now the only scene on the stack, so popping it ends the director instead of uncovering
    // B.
    director().pop();
    director().tick();
    EXPECT_TRUE(director().hasEnded());
    EXPECT_TRUE(fromA.empty());
    EXPECT_TRUE(fromB.empty());
}

TEST_F(DirectorTest, WindowIsTheDeviceFrameUntilADesignSizeIsSet) {
    director().setDeviceFrame(Size(1216, 800));
    EXPECT_EQ(director().surface(), nullptr);
    EXPECT_EQ(director().windowSize(), Size(1216, 800));
    // A surface with no design size changes nothing: the window size is still the device frame.
    director().setSurface(Surface::createDefault());
    EXPECT_EQ(director().windowSize(), Size(1216, 800));
    director().surface()->setDesignSize(Size(1024, 768), FitPolicy::ExactFit);
    EXPECT_EQ(director().windowSize(), Size(1024, 768));
    EXPECT_EQ(windowSize(), Size(1024, 768)) << "layers and scenes take the design size";
    director().surface()->setDesignSize(Size(0, 768)); // refused
    EXPECT_EQ(director().windowSize(), Size(1024, 768));
    // The y axis is flipped within the design height, not the device height: 768 - 8 = 760.
    EXPECT_EQ(director().toGL(Vec2(10, 8)), Vec2(10, 760));

    // Zero and NaN are both refused, and the interval stays at 1/60 s.
    director().setFrameInterval(0.f);
    director().setFrameInterval(std::nanf(""));
    EXPECT_FLOAT_EQ(director().frameInterval(), 1.f / 60.f);
    director().setFrameInterval(1.f / 120.f);
    EXPECT_FLOAT_EQ(kiln::clock().frameDelta, 1.f / 120.f);
}

namespace {
struct TestApp : Application {
    // Not owned. The vector belongs to the test and has to outlive the application.
    std::vector<std::string>* calls;
    explicit TestApp(std::vector<std::string>* c) : calls(c) {}
    void initSurfaceAttributes() override {
        calls->push_back("attributes");
        // The fifth value is the depth, which the test reads back as 24.
        Surface::setContextAttributes(SurfaceAttributes{8, 8, 8, 8, 24, 8, 0});
    }
    bool applicationDidFinishLaunching() override {
        calls->push_back("launched");
        return true;
    }
};
} // namespace

TEST_F(DirectorTest, NativeEntryCreatesTheApplicationThatLaunches) {
    std::vector<std::string> calls;
    std::unique_ptr<TestApp> owner;
    // The entry only constructs the application. That alone is enough for Application::instance()
    // to return it, and destroying it makes instance() null again.
    setNativeEntry([&] { owner = std::make_unique<TestApp>(&calls); });
    ASSERT_TRUE(runNativeEntry());
    ASSERT_EQ(Application::instance(), owner.get());
    EXPECT_TRUE(Application::launch());
    EXPECT_EQ(calls, (std::vector<std::string>{"attributes", "launched"}));
    EXPECT_EQ(Surface::contextAttributes().depth, 24);

    std::vector<Event> urls;
    int token = journal().subscribe([&](const Event& e) {
        if (e.kind == "url") urls.push_back(e);
    });
    EXPECT_TRUE(owner->openURL("https://example.org/store"));
    // The handler writes to a local vector, so it is removed before the test returns.
    journal().unsubscribe(token);
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0].text("address"), "https://example.org/store");

    owner.reset();
    EXPECT_EQ(Application::instance(), nullptr);
    EXPECT_FALSE(Application::launch());
    // The stored entry refers to the locals owner and calls, so it is cleared before they go out
    // of scope. With no entry set, runNativeEntry returns false.
    setNativeEntry(nullptr);
    EXPECT_FALSE(runNativeEntry());
}
