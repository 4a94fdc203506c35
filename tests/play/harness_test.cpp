#include "kiln/actions.hpp"
#include "kiln/application.hpp"
#include "kiln/director.hpp"
#include "kiln/input.hpp"
#include "kiln/java.hpp"
#include "kiln/log.hpp"
#include "kiln/node.hpp"
#include "kiln/random.hpp"
#include "kiln/sprite.hpp"
#include "kiln/transition.hpp"
#include "kit/log_faults.hpp"
#include "play/harness.hpp"
#include "play/player.hpp"
#include "play/recipes/SceneLayer.hpp"
#include "play/script_runner.hpp"
#include "play/trace.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>

using play::Harness;

namespace {

struct Seen {
    std::string phase;
    kiln::Vec2 at;
    std::uint64_t frame;
};

play::BootOptions testBoot(std::uint64_t seed = 1) {
    play::BootOptions o;
    o.contentRoot = WRENLY_SOURCE_DIR "/content";
    o.seed = seed;
    return o;
}

// A running scene with one layer that claims every touch and writes down what it hears.
class HarnessTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test_kit::allowMissing({"harness-button.png"}); // the tests' own picture
        h.boot(testBoot());
    }

    kiln::Scene* makeScene(const std::string& name) {
        kiln::Scene* scene = kiln::Scene::create();
        scene->setClassName(name);
        return scene;
    }

    void stage(const std::string& name = "TestScene") {
        // As the game's start-up does: the window becomes the 1024 x 768 design space.
        kiln::Surface* surface = kiln::Surface::createDefault();
        kiln::director().setSurface(surface);
        surface->setDesignSize({1024, 768});
        ASSERT_EQ(kiln::director().windowSize(), kiln::Size(1024, 768));
        scene = makeScene(name);
        layer = kiln::Layer::create();
        scene->addChild(layer);
        auto* l = kiln::TouchListener::create();
        auto note = [this](const char* phase) {
            return [this, phase](kiln::Touch* t, kiln::TouchEvent*) {
                seen.push_back({phase, t->location(), h.frame()});
            };
        };
        l->onBegan = [this](kiln::Touch* t, kiln::TouchEvent*) {
            seen.push_back({"began", t->location(), h.frame()});
            return true;
        };
        l->onMoved = note("moved");
        l->onEnded = note("ended");
        l->onCancelled = note("cancelled");
        kiln::input().addListener(l, layer);
        kiln::director().runFirst(scene);
        h.tick();
    }

    Harness h;
    kiln::Scene* scene = nullptr;
    kiln::Layer* layer = nullptr;
    std::vector<Seen> seen;
};

TEST_F(HarnessTest, TapPictureHitsTheCentreOfTheShownNodesScreenBox) {
    stage();
    // The layer squeezes about the window centre: x 100 lands at 512 + (100 - 512) x 0.8.
    layer->setScale(0.8f, 1.f);
    auto* button = kiln::Sprite::create("harness-button.png");
    button->setPosition(100, 300);
    layer->addChild(button);
    auto* hidden = kiln::Sprite::create("harness-button.png");
    hidden->setPosition(900, 100);
    hidden->setVisible(false);
    layer->addChild(hidden, 5); // drawn on top, but not shown

    EXPECT_EQ(h.nodeWithPicture("harness-button.png"), button);
    const std::uint64_t start = h.frame();
    h.tapPicture("harness-button.png");

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].phase, "began");
    EXPECT_NEAR(seen[0].at.x, 182.4f, 0.01f);
    EXPECT_NEAR(seen[0].at.y, 300.f, 0.01f);
    EXPECT_EQ(seen[1].phase, "ended");
    EXPECT_EQ(seen[1].at, seen[0].at);
    EXPECT_EQ(seen[1].frame - start, 3u); // the finger rests 0.05 s
    auto touches = h.touches();
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[0].text("phase"), "began");
    EXPECT_NEAR(touches[0].number("x"), 182.4, 0.01);

    try {
        h.step("tap the lever");
        h.tapPicture("no-such-picture.png");
        FAIL() << "expected Stuck";
    } catch (const play::Stuck& e) {
        std::string m = e.what();
        EXPECT_NE(m.find("no node of the running scene shows the picture \"no-such-picture.png\""),
                  std::string::npos)
            << m;
        EXPECT_NE(m.find("running scene: TestScene; step: tap the lever"), std::string::npos) << m;
    }
}

TEST_F(HarnessTest, DragFollowsThePathInSmallStepsOverItsDuration) {
    stage();
    const double start = h.now();
    h.drag({{100, 100}, {300, 100}, {300, 200}}, 1.0);
    const double took = h.now() - start;
    EXPECT_NEAR(took, 1.0, 2.0 / 60);

    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.front().phase, "began");
    EXPECT_EQ(seen.front().at, kiln::Vec2(100, 100));
    EXPECT_EQ(seen.back().phase, "ended");
    EXPECT_EQ(seen.back().at, kiln::Vec2(300, 200));
    kiln::Vec2 last = seen.front().at;
    for (std::size_t i = 1; i + 1 < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].phase, "moved");
        EXPECT_LE(seen[i].at.distance(last), Harness::kMoveStep + 0.01f);
        // On the path: along y = 100 first, then along x = 300.
        EXPECT_TRUE(std::abs(seen[i].at.y - 100) < 0.01f || std::abs(seen[i].at.x - 300) < 0.01f);
        EXPECT_GT(seen[i].frame, seen[i - 1].frame - (i == 1 ? 1 : 0)); // one frame apart
        last = seen[i].at;
    }
    EXPECT_EQ(seen[seen.size() - 2].at, kiln::Vec2(300, 200));
}

// A second finger is a touch of its own: pressed while the first is down, it leaves the first
// alone; a jump lands in one move and one frame; a point no finger can reach is refused.
TEST_F(HarnessTest, ASecondFingerAndAJumpAreTouchesOfTheirOwn) {
    stage();
    h.press({100, 100});
    h.press({600, 400}, 2);
    ASSERT_NE(kiln::input().activeTouch(0), nullptr);
    ASSERT_NE(kiln::input().activeTouch(1), nullptr);
    EXPECT_NE(kiln::input().activeTouch(0)->id(), kiln::input().activeTouch(1)->id());
    const std::uint64_t before = h.frame();
    h.jumpTo({900, 50}, 2);
    EXPECT_EQ(h.frame(), before + 1);
    h.moveTo({110, 100});
    h.release(2);
    EXPECT_TRUE(h.pressed(1));
    EXPECT_FALSE(h.pressed(2));
    EXPECT_EQ(h.finger(2), kiln::Vec2(900, 50));
    h.release();
    std::vector<std::string> phases;
    for (const Seen& e : seen)
        phases.push_back(e.phase + (e.at == kiln::Vec2(900, 50) ? "@jump" : ""));
    EXPECT_EQ(phases, (std::vector<std::string>{"began", "began", "moved@jump", "moved", "moved",
                                                "ended@jump", "ended"}));

    for (kiln::Vec2 bad : {kiln::Vec2{std::nanf(""), 1}, kiln::Vec2{1, INFINITY}}) {
        EXPECT_THROW(h.tap(bad), play::Stuck);
        EXPECT_FALSE(h.pressed());
    }
    EXPECT_THROW(h.press({1, 1}, 3), play::Stuck);
}

TEST_F(HarnessTest, RunUntilStopsWhenDoneAndNamesWhatItWaitedForWhenTheBudgetRunsOut) {
    stage();
    bool open = false;
    layer->scheduleOnce(
        "open", [&](float) { open = true; }, 0.5f);
    h.runUntil([&] { return open; }, 5.0, "the door to open");
    EXPECT_NEAR(h.now(), 0.5, 2.0 / 60);

    const double start = h.now();
    h.step("wait for the van");
    try {
        h.runUntil([] { return false; }, 2.0, "the van to arrive");
        FAIL() << "expected Stuck";
    } catch (const play::Stuck& e) {
        EXPECT_STREQ(
            e.what(),
            "waited 2.000 s for the van to arrive; running scene: TestScene; step: wait for the van");
    }
    EXPECT_NEAR(h.now() - start, 2.0, 1.0 / 60);
    EXPECT_THROW(h.runUntilScene("Elsewhere", 0.1), play::Stuck);
}

TEST_F(HarnessTest, SceneQueriesFollowTheStack) {
    stage();
    auto* mover = kiln::Sprite::create("harness-button.png");
    layer->addChild(mover);
    mover->setTag(77);
    mover->runAction(kiln::RepeatForever::create(kiln::RotateBy::create(1.f, 90.f)));
    EXPECT_EQ(h.nodesWithTag(77), std::vector<kiln::Node*>{mover});
    EXPECT_EQ(Harness::runningActions(mover), 1u);
    EXPECT_FALSE(Harness::isPaused(mover));

    kiln::director().push(makeScene("Second"));
    EXPECT_EQ(h.runningClassName(), "TestScene"); // the switch waits for the frame's end
    h.tick();
    EXPECT_EQ(h.runningClassName(), "Second");
    EXPECT_EQ(h.sceneStack(), (std::vector<std::string>{"TestScene", "Second"}));
    EXPECT_TRUE(Harness::isPaused(mover)); // the covered scene's nodes are paused
    EXPECT_EQ(Harness::runningActions(mover), 1u);
    EXPECT_TRUE(h.nodesWithTag(77).empty()); // only the running scene is searched
    auto names = h.sceneNames();
    EXPECT_EQ(names, (std::vector<std::string>{"TestScene", "Second"}));
}

// A device boot: the install hook registers the native entry, which makes the application, whose
// launch runs the first scene.
class TestApp : public kiln::Application {
  public:
    bool applicationDidFinishLaunching() override {
        kiln::Scene* s = kiln::Scene::create();
        s->setClassName("Launched");
        kiln::director().runFirst(s);
        return true;
    }
    void applicationDidEnterBackground() override { calls.push_back("background"); }
    void applicationWillEnterForeground() override { calls.push_back("foreground"); }
    std::vector<std::string> calls;
};

TEST(HarnessBoot, RunsTheNativeEntryThenTheLaunchAndReachesTheApplication) {
    std::unique_ptr<TestApp> app;
    play::BootOptions o = testBoot();
    o.frame = play::kNarrowFrame;
    o.install = [&] { kiln::setNativeEntry([&] { app = std::make_unique<TestApp>(); }); };
    Harness h;
    h.boot(o);
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(h.layout(), play::Layout::Narrow);
    EXPECT_EQ(kiln::director().deviceFrame(), play::kNarrowFrame);
    h.tick();
    EXPECT_EQ(h.runningClassName(), "Launched");
    h.background();
    h.foreground();
    EXPECT_EQ(app->calls, (std::vector<std::string>{"background", "foreground"}));

    EXPECT_EQ(play::layoutOf({1216, 800}), play::Layout::Wide);
    EXPECT_EQ(play::layoutOf({1280, 800}), play::Layout::Narrow);
    EXPECT_EQ(play::layoutOf({800, 1216}), play::Layout::Narrow);
    kiln::setNativeEntry(nullptr);
}

TEST(HarnessBoot, WithNoGameItBootsToNothingAndSaysSo) {
    Harness h;
    h.boot(testBoot());
    h.tick(5);
    EXPECT_EQ(h.runningScene(), nullptr);
    EXPECT_EQ(h.runningClassName(), "");
    h.background(); // no application: logged, harmless
    EXPECT_FALSE(h.logLines().empty());
}

// A long run keeps no record: the trace still hears every event, the harness holds none of them,
// and the notes recipes leave themselves last until the next boot.
TEST(HarnessBoot, WithoutTheRecordEventsAreStreamedNotKept) {
    play::BootOptions o = testBoot();
    o.keepRecord = false;
    Harness h;
    h.boot(o);
    std::ostringstream out;
    play::TraceWriter trace(out);
    h.note("hub 2 reached");
    for (int i = 0; i < 200; ++i) {
        h.tap({10.f + static_cast<float>(i), 20});
        kiln::java::callStaticVoid("org/lattice/cpp/AppActivity", "hideBanner", "()V");
    }
    EXPECT_EQ(trace.lines(), 600u);
    EXPECT_TRUE(h.record().events().empty());
    h.tick(); // nor does the stand-in's own log of Java calls outlive a frame
    EXPECT_TRUE(kiln::java::calls().empty());
    EXPECT_TRUE(h.noted("hub 2 reached"));
    EXPECT_FALSE(h.noted("hub 3 reached"));
    h.boot(o);
    EXPECT_FALSE(h.noted("hub 2 reached"));
}

// The same seed and the same input give the same trace, line for line; another seed does not.
std::string tracedRun(std::uint64_t seed) {
    test_kit::allowMissing({"harness-die.png"}); // the test's own picture
    std::ostringstream out;
    Harness h;
    h.boot(testBoot(seed));
    play::TraceWriter trace(out);
    kiln::Scene* scene = kiln::Scene::create();
    scene->setClassName("Dice");
    auto* die = kiln::Sprite::create("harness-die.png");
    scene->addChild(die);
    die->schedule(
        "roll",
        [die](float) {
            std::uint32_t r = kiln::random32();
            die->setPosition(static_cast<float>(r % 1024), static_cast<float>(r / 1024 % 768));
            kiln::log("rolled %u", r % 6 + 1);
        },
        0.1f);
    kiln::director().runFirst(scene);
    h.tick();
    h.tap({200, 200});
    h.drag({10, 10}, {400, 300}, 0.5);
    h.advance(1.0);
    return out.str();
}

TEST(HarnessDeterminism, SameSeedAndInputGiveTheSameTrace) {
    std::string a = tracedRun(7), b = tracedRun(7), c = tracedRun(8);
    EXPECT_GT(std::count(a.begin(), a.end(), '\n'), 20);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

// ---- the player and scripts ---------------------------------------------------------------------

// A scene's layer is found whatever stands before it among the scene's children, and as a base
// class of what the scene holds; never in a scene of another name.
TEST_F(HarnessTest, ASceneLayerIsFoundBehindOtherChildrenAndThroughItsBaseClass) {
    stage("Holder");
    kiln::Node* front = kiln::Sprite::create();
    scene->addChild(front, -1);
    kiln::ColorLayer* colour = kiln::ColorLayer::create({0, 0, 0, 255});
    scene->addChild(colour);
    layer->removeFromParent(true);
    EXPECT_EQ(recipe::sceneLayer<kiln::ColorLayer>(h, "Holder"), colour);
    EXPECT_EQ(recipe::sceneLayer<kiln::Layer>(h, "Holder"), colour) << "a layer held as its subclass";
    EXPECT_EQ(recipe::sceneLayer<kiln::Layer>(h, "Other"), nullptr);
}

class PlayerTest : public HarnessTest {
  protected:
    play::Recipes recipes;
    play::LevelHooks hooks;
};

TEST_F(PlayerTest, StopsPlainlyWhereNoRecipeExists) {
    stage("SplashScreen");
    play::Player player(h, recipes, hooks);
    play::PlayResult r = player.play({1});
    EXPECT_FALSE(r.complete);
    EXPECT_EQ(r.levelsFinished, 0);
    EXPECT_EQ(r.scene, "SplashScreen");
    EXPECT_EQ(r.message, "the game stops at SplashScreen: no recipe");
}

TEST_F(PlayerTest, WalksSceneByRecipeUntilTheLevelIsFinished) {
    stage("SplashScreen");
    int finished = 0;
    // The splash leaves through a 1 s fade and returns at once: the player sits the fade out.
    recipes.add("SplashScreen", [this](Harness& hh) {
        kiln::director().replace(kiln::FadeTransition::create(1.f, makeScene("LevelScreen")));
        hh.tick();
    });
    recipes.add("LevelScreen", [&](Harness& hh) {
        hh.advance(0.5);
        ++finished;
    });
    hooks.finished = [&](Harness&, int level) { return finished >= level; };
    play::Player player(h, recipes, hooks);
    play::PlayResult r = player.play({1, 2});
    EXPECT_TRUE(r.complete) << r.message;
    EXPECT_EQ(r.levelsFinished, 2);
    EXPECT_EQ(h.sceneNames().back(), "LevelScreen");
    EXPECT_EQ(h.runningClassName(), "LevelScreen");
    EXPECT_GE(h.now(), 1.0);
}

TEST_F(PlayerTest, ARecipeThatNeverLeavesOrRunsOutIsReported) {
    stage("Stubborn");
    recipes.add("Stubborn", [](Harness&) {}); // plays nothing
    play::Player player(h, recipes, hooks);
    play::PlayResult r = player.play({1});
    EXPECT_EQ(r.message, "the recipe for Stubborn ran 50 times without leaving the scene");

    recipes.add("Stubborn", [](Harness& hh) {
        hh.step("wait for the phone");
        hh.runUntil([] { return false; }, 1.0, "the phone to ring");
    });
    r = player.play({1});
    EXPECT_EQ(r.message,
              "waited 1.000 s for the phone to ring; running scene: Stubborn; step: wait for the phone");
}

// The level's budget holds inside a recipe that never returns, and a recipe that touches without
// letting a frame pass is stopped too; both name the scene and the step.
TEST_F(PlayerTest, ARecipeLoopingInsideItselfStopsAtTheLevelBudget) {
    stage("Stubborn");
    struct Case {
        const char* what;
        std::function<void(Harness&)> loop;
        const char* message;
    };
    // Each loop gives up long after the budget, so without the bound the test fails, not hangs.
    const Case cases[] = {
        {"tapping",
         [](Harness& hh) {
             for (int i = 0; i < 20000; ++i)
                 hh.tap({10, 10});
         },
         "level 1 is not finished after 5 s of play; running scene: Stubborn; step: tapping"},
        {"waiting",
         [](Harness& hh) {
             for (int i = 0; i < 100; ++i)
                 hh.waitFor([] { return false; }, 10.0);
         },
         "level 1 is not finished after 5 s of play; running scene: Stubborn; step: waiting"},
        {"pressing",
         [](Harness& hh) {
             for (int i = 0; i < 20000; ++i)
                 hh.press({10, 10}), hh.release();
         },
         "10000 touches without a frame in between; running scene: Stubborn; step: pressing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        recipes.add("Stubborn", [&c](Harness& hh) {
            hh.step(c.what);
            c.loop(hh);
        });
        play::Player player(h, recipes, hooks);
        player.levelBudget = 5.0;
        const double start = h.now();
        play::PlayResult r = player.play({1});
        EXPECT_FALSE(r.complete);
        EXPECT_EQ(r.message, c.message);
        EXPECT_LE(h.now() - start, 5.0 + 2.0 / 60);
        // The bound belongs to the level: plain harness waits run on after it.
        EXPECT_FALSE(h.waitFor([] { return false; }, 10.0));
    }
}

// A recipe whose scene gives way while it waits (its steps done by other hands) ends there, and
// play goes on with the scene that came; outside the player it is a stop that says so.
TEST_F(PlayerTest, ARecipeWhoseSceneMovesOnEndsAndPlayGoesOn) {
    stage("Leaving");
    layer->scheduleOnce(
        "leave", [this](float) { kiln::director().replace(makeScene("Next")); }, 0.5f);
    auto leavingRecipe = [](Harness& hh) {
        hh.step("waiting for a lever that never comes");
        hh.runUntil(
            [&] {
                recipe::stillRunning(hh, "Leaving");
                return false;
            },
            5.0, "the lever");
    };
    recipes.add("Leaving", leavingRecipe);
    bool next = false;
    recipes.add("Next", [&](Harness& hh) {
        next = true;
        hh.tick();
    });
    hooks.finished = [&](Harness&, int) { return next; };
    play::Player player(h, recipes, hooks);
    play::PlayResult r = player.play({1});
    EXPECT_TRUE(r.complete) << r.message;
    EXPECT_LT(h.now(), 1.0);

    stage("Leaving");
    layer->scheduleOnce(
        "leave", [this](float) { kiln::director().replace(makeScene("Next")); }, 0.5f);
    try {
        leavingRecipe(h);
        FAIL() << "expected SceneMovedOn";
    } catch (const play::SceneMovedOn& e) {
        EXPECT_STREQ(e.what(),
                     "the scene Leaving gave way to Next; step: waiting for a lever that never comes");
    }
}

// A wait on a scene's layer ends the recipe as soon as the scene gives way (half a second in here),
// not when its budget runs out: whether the layer never became ready or was ready but not done.
TEST_F(PlayerTest, AWaitOnASceneLayerEndsWhenItsSceneGivesWay) {
    using Ready = kiln::Layer* (*)(Harness&, const char*);
    const struct {
        const char* what;
        Ready ready;
    } cases[] = {
        {"never ready", [](Harness&, const char*) -> kiln::Layer* { return nullptr; }},
        {"ready, never done",
         [](Harness& hh, const char* cls) { return recipe::sceneLayer<kiln::Layer>(hh, cls); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        h.boot(testBoot());
        stage("Leaving");
        layer->scheduleOnce(
            "leave", [this](float) { kiln::director().replace(makeScene("Next")); }, 0.5f);
        EXPECT_THROW(recipe::waitUntil<kiln::Layer>(
                         h, "Leaving", c.ready, [](kiln::Layer*) { return false; }, "a lever", 5.0),
                     play::SceneMovedOn);
        EXPECT_LT(h.now(), 1.0);
    }
}

TEST_F(PlayerTest, ScriptFailuresNameTheLine) {
    stage();
    play::Player player(h, recipes, hooks);
    struct Case {
        const char* script;
        int line;
        const char* message;
    };
    const Case cases[] = {
        {"wait 0.5\nexpect-scene TestScene\n", 0, ""},
        {"wait 0.5\n# comment\nexpect-scene Other\n", 3,
         "line 3 (expect-scene Other): expected the scene Other, but TestScene is running"},
        {"wait-scene Never 1", 1,
         "line 1 (wait-scene Never 1): waited 1.000 s for the scene Never; running scene: TestScene"},
        {"move 1 1", 1, "line 1 (move 1 1): no finger is down (press first)"},
        {"press 1 1 2\npress 2 2 2", 2, "line 2 (press 2 2 2): finger 2 is already down (release it first)"},
        {"release 2\nrelease 2", 2, "line 2 (release 2): finger 2 is not down (press it first)"},
        {"jump 1 1", 1, "line 1 (jump 1 1): no finger is down (press first)"},
        {"cancel", 1, "line 1 (cancel): no finger is down (press first)"},
        {"press 1 1 2\ncancel 2\ncancel 2", 3, "line 3 (cancel 2): finger 2 is not down (press it first)"},
        {"level 2", 1, "line 1 (level 2): the game stops at TestScene: no recipe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        play::Script s = play::parseScript(c.script);
        ASSERT_TRUE(s.ok());
        play::ScriptOutcome out = play::runScript(s, h, player);
        EXPECT_EQ(out.ok, c.line == 0);
        EXPECT_EQ(out.line, c.line);
        EXPECT_EQ(out.message, c.message);
    }

    seen.clear();
    play::ScriptOutcome out =
        play::runScript(play::parseScript("press 10 10\nmove 50 10\npress 300 300 2\njump 70 10\n"
                                          "release 2\nrelease\nback\n"),
                        h, player);
    EXPECT_TRUE(out.ok) << out.message;
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.back().phase, "ended");
    EXPECT_EQ(seen.back().at, kiln::Vec2(70, 10));
    EXPECT_EQ(seen[seen.size() - 2].at, kiln::Vec2(300, 300));

    // A cancel ends the finger's touch where it is, heard as cancelled, not lifted; the finger is
    // then free to press again.
    seen.clear();
    out = play::runScript(play::parseScript("press 10 10\npress 300 300 2\nmove 320 300 2\ncancel 2\n"
                                            "press 40 40 2\ncancel\n"),
                          h, player);
    EXPECT_TRUE(out.ok) << out.message;
    ASSERT_GE(seen.size(), 4u);
    EXPECT_EQ(seen.back().phase, "cancelled");
    EXPECT_EQ(seen.back().at, kiln::Vec2(10, 10));
    EXPECT_EQ(seen[seen.size() - 2].phase, "began");
    EXPECT_EQ(seen[seen.size() - 3].phase, "cancelled");
    EXPECT_EQ(seen[seen.size() - 3].at, kiln::Vec2(320, 300));
    EXPECT_FALSE(h.pressed(1));
    EXPECT_TRUE(h.pressed(2));
    h.release(2);
}

} // namespace
