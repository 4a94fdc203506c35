// The random-input exerciser and the trace check it runs with.
#include "kit/log_faults.hpp"

#include "app/WrenlyGame.hpp"
#include "kiln/actions.hpp"
#include "kiln/director.hpp"
#include "kiln/input.hpp"
#include "kiln/journal.hpp"
#include "kiln/node.hpp"
#include "kiln/sprite.hpp"
#include "play/exerciser.hpp"
#include "play/harness.hpp"
#include "play/player.hpp"
#include "play/trace_check.hpp"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(TraceCheck, TakesAGoodTraceAndNamesTheFirstBadLine) {
    const std::string good[] = {
        R"({"t":0.000,"frame":0,"kind":"scene","name":"SplashScreen","via":"run"})",
        R"({"t":0.517,"frame":31,"kind":"touch","phase":"began","x":0.1,"y":-3,"finger":2})",
        R"({"t":0.517,"frame":31,"kind":"effects-pause"})",
    };
    struct Bad {
        const char* line;
        const char* says;
    };
    const Bad bad[] = {
        {R"({"t":0.600,"frame":40,"kind":"touch","phase":"began","x":null,"y":3})",
         "the field \"x\" is not a value"},
        {R"({"t":0.500,"frame":40,"kind":"log","text":"a"})", "the time goes back"},
        {R"({"t":0.600,"frame":30,"kind":"log","text":"a"})", "the frame goes back"},
        {R"({"t":0.600,"frame":40,"kind":"hub","level":2})", "a kind the trace does not carry"},
        {R"({"t":0.600,"frame":40,"kind":"log","text":"a","pitch":1})",
         "the field \"pitch\" is not one of its kind's"},
        {R"({"t":0.600,"frame":40,"kind":"touch","phase":"began","y":3})", "the touch has no number x"},
        {R"({"t":0.600,"frame":40,"kind":"log")", "not one JSON object"},
        {R"({"frame":40,"kind":"log","text":"a"})", "no finite time"},
        {R"([{"t":0.600,"frame":40,"kind":"log","text":"a"}])", "not one JSON object"},
        {R"({"t":0.600,"frame":40,"kind":"log","text":"a"} {})", "not one JSON object"},
        {R"({"t":0.600,"frame":-40,"kind":"log","text":"a"})", "no frame number"},
        {R"({"t":0.600,"frame":40,"kind":"log","text":{"a":"b"}})", "the field \"text\" is not a value"},
        {R"({"t":0.600,"frame":40,"kind":"touch","phase":"began","x":"1","y":3})",
         "the touch has no number x"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.line);
        play::TraceCheck check(false);
        for (const std::string& line : good)
            EXPECT_TRUE(check.checkLine(line)) << check.problem();
        EXPECT_TRUE(check.ok());
        EXPECT_FALSE(check.checkLine(b.line));
        EXPECT_NE(check.problem().find(std::string("trace line 4: ") + b.says), std::string::npos)
            << check.problem();
        EXPECT_TRUE(check.checkLine(R"({"t":9.000,"frame":900,"kind":"effects-resume"})"));
        EXPECT_NE(check.problem().find("trace line 4"), std::string::npos); // the first problem stays
    }
}

// A run's events are checked as they are posted, against the kinds table: the first bad one is
// named with its line, events of other kinds pass unseen, and text the JSON library escapes is
// read back from the very line the writer makes.
TEST(TraceCheck, ChecksEachEventAgainstTheKindsItCarries) {
    const double nan = std::nan("");
    struct Bad {
        kiln::Event event;
        const char* says;
    };
    const Bad bad[] = {
        {{2.0, 120, "touch", {{"phase", std::string("began")}, {"x", std::nanf("")}, {"y", 3.f}}},
         "the field \"x\" is not finite"},
        {{0.5, 120, "log", {{"text", std::string("a")}}}, "the time goes back"},
        {{2.0, 30, "log", {{"text", std::string("a \"quoted\" word")}}}, "the frame goes back"},
        {{nan, 120, "log", {{"text", std::string("a")}}}, "no finite time"},
        {{2.0, 120, "touch", {{"phase", std::string("began")}, {"y", 3.f}}}, "the touch has no number x"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.says);
        play::TraceCheck check(false);
        EXPECT_TRUE(
            check.checkEvent({1.0, 60, "touch", {{"phase", std::string("began")}, {"x", 0.1f}, {"y", 2.f}}}));
        EXPECT_TRUE(check.checkEvent({1.0, 60, "hub", {{"level", nan}}})); // no trace kind: not a line
        EXPECT_TRUE(check.checkEvent({1.5, 90, "log", {{"text", std::string("caf\xc3\xa9 \"\\ \xff")}}}));
        EXPECT_FALSE(check.checkEvent(b.event));
        EXPECT_NE(check.problem().find(std::string("trace line 3: ") + b.says), std::string::npos)
            << check.problem();
        EXPECT_EQ(check.lines(), 3u);
    }
}

// A scene of three switches that must all be on before it gives way; random input may turn any of
// them on or off first. A recipe that reads the switches from the scene finishes it whatever the
// burst did; one that counts its own taps from the first switch does not.
class Switches : public kiln::Layer {
  public:
    bool on[3] = {false, false, false};
    kiln::Sprite* sprites[3] = {};
    bool init() override {
        for (int i = 0; i < 3; ++i) {
            sprites[i] = kiln::Sprite::create("exerciser-switch.png");
            sprites[i]->setPosition(200.f + 300.f * static_cast<float>(i), 400);
            addChild(sprites[i]);
        }
        auto* l = kiln::TouchListener::create();
        l->onBegan = [this](kiln::Touch* t, kiln::TouchEvent*) {
            for (int i = 0; i < 3; ++i)
                if (sprites[i]->worldBoundingBox().containsPoint(t->location())) on[i] = !on[i];
            if (on[0] && on[1] && on[2] && !leaving) {
                leaving = true;
                kiln::Scene* done = kiln::Scene::create();
                done->setClassName("Done");
                kiln::director().replace(done);
            }
            return true;
        };
        kiln::input().addListener(l, this);
        return true;
    }
    bool leaving = false;
};

class ExerciserTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test_kit::allowMissing({"exerciser-switch.png"}); // the test's own picture
        play::BootOptions o;
        o.contentRoot = WRENLY_SOURCE_DIR "/content";
        o.keepRecord = false;
        h.boot(o);
        kiln::Surface* surface = kiln::Surface::createDefault();
        kiln::director().setSurface(surface);
        surface->setDesignSize({1024, 768});
        game.recipes.add("Done", [](play::Harness& hh) {
            hh.advance(0.1);
            ++finished;
            kiln::Scene* next = kiln::Scene::create();
            next->setClassName("Switches");
            auto* layer = new Switches();
            layer->init();
            layer->autorelease();
            next->addChild(layer);
            kiln::director().replace(next);
            hh.tick();
        });
        // Finished once the switches gave way since the level was first asked about.
        game.hooks.finished = [](play::Harness& hh, int level) {
            if (askedLevel != level) askedLevel = level, mark = finished;
            if (finished <= mark || hh.runningClassName() != "Switches") return false;
            askedLevel = 0;
            return true;
        };
        finished = askedLevel = mark = 0;
        kiln::Scene* first = kiln::Scene::create();
        first->setClassName("Done");
        kiln::director().runFirst(first);
        h.tick();
    }

    static Switches* layer(play::Harness& hh) {
        kiln::Scene* s = hh.runningScene();
        if (!s || hh.runningClassName() != "Switches") return nullptr;
        for (kiln::Node* c : s->children())
            if (auto* l = dynamic_cast<Switches*>(c)) return l;
        return nullptr;
    }

    play::Harness h;
    play::Game game;
    static inline int finished = 0, askedLevel = 0, mark = 0;
};

TEST_F(ExerciserTest, ARecipeThatReadsTheSceneFinishesAfterEveryBurst) {
    game.recipes.add("Switches", [](play::Harness& hh) {
        // Look the layer up again after every tap: the tap runs frames, and the scene may have gone.
        for (int i = 0; i < 3; ++i) {
            Switches* s = layer(hh);
            if (!s || s->leaving) break;
            if (!s->on[i]) hh.tap(s->sprites[i]);
        }
        hh.runUntil([&] { return hh.runningClassName() != "Switches"; }, 1.0, "the switches to give way");
    });
    play::TraceCheck check;
    play::ExerciseOptions options;
    options.events = 400;
    options.burst = 10;
    options.levels = {1, 2, 3};
    play::ExerciseReport r = play::Exerciser(h, game, options).run();
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.events, 400);
    EXPECT_GE(r.levelsFinished, 3);
    EXPECT_EQ(r.scenes, (std::set<std::string>{"Done", "Switches"}));
    EXPECT_TRUE(check.ok()) << check.problem();
    EXPECT_GT(check.lines(), 800u);
}

TEST_F(ExerciserTest, ARecipeThatStartsOverIsCaughtAfterABurst) {
    game.recipes.add("Switches", [](play::Harness& hh) {
        for (int i = 0; i < 3; ++i) {
            Switches* s = layer(hh);
            if (!s) break;
            hh.tap(s->sprites[i]); // as if every switch were still off
        }
        hh.runUntil([&] { return hh.runningClassName() != "Switches"; }, 1.0, "the switches to give way");
    });
    play::ExerciseOptions options;
    options.events = 400;
    options.burst = 10;
    options.levels = {1, 2, 3};
    play::ExerciseReport r = play::Exerciser(h, game, options).run();
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("was not finished (the last burst was at Switches): waited 1.000 s for the "
                             "switches to give way"),
              std::string::npos)
        << r.message;
}

// A scene whose first touch anywhere pushes a close-up that pops itself a frame later, so the scene
// is on top again before the gesture ends. The burst that began on it must end at that switch:
// the scene back on top takes a burst of its own at its return.
TEST_F(ExerciserTest, ABurstEndsAtASwitchEvenWhenItsSceneIsBackOnTopByTheGesturesEnd) {
    kiln::Scene* base = kiln::Scene::create();
    base->setClassName("Base");
    auto* layer = kiln::Layer::create();
    base->addChild(layer);
    auto* l = kiln::TouchListener::create();
    l->onBegan = [](kiln::Touch*, kiln::TouchEvent*) {
        kiln::Scene* closeUp = kiln::Scene::create();
        closeUp->setClassName("CloseUp");
        closeUp->runAction(kiln::Callback::create([] { kiln::director().pop(); }));
        kiln::director().push(closeUp);
        return true;
    };
    l->setSwallowTouches(true);
    kiln::input().addListener(l, layer);
    kiln::director().replace(base);
    h.tick();
    ASSERT_EQ(h.runningClassName(), "Base");

    // Over several seeds: most gestures outlast the close-up's one frame, and some are short.
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        int presses = 0;
        const int token = kiln::journal().subscribe([&](const kiln::Event& e) {
            if (e.kind == "touch" && e.text("phase") == "began") ++presses;
        });
        play::ExerciseOptions options;
        options.seed = seed;
        play::Exerciser(h, game, options).burst(60);
        kiln::journal().unsubscribe(token);
        h.advance(0.1);
        ASSERT_EQ(h.runningClassName(), "Base");
        EXPECT_GE(presses, 1);
        EXPECT_LE(presses, 3) << "the burst went on at the scene after its switch";
    }
}
} // namespace

// The game itself: a short pass per level and layout with a fixed seed. Every burst must leave a
// level its recipes can finish, and every trace line must be sound.
struct GameCase {
    int level;
    play::Layout layout;
};

class ExerciseTheGame : public ::testing::TestWithParam<GameCase> {};

TEST_P(ExerciseTheGame, EveryLevelIsFinishedAfterItsBurstsAndTheTraceHolds) {
    play::Game game;
    installWrenly(game);
    play::BootOptions o;
    o.frame = play::frameOf(GetParam().layout);
    o.install = game.install;
    o.keepRecord = false;
    play::Harness h;
    play::TraceCheck check;
    h.boot(o);
    h.tick();
    play::ExerciseOptions options;
    options.seed = 11;
    options.events = 120;
    options.levels = {GetParam().level};
    const play::ExerciseReport r = play::Exerciser(h, game, options).run();
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.events, options.events);
    EXPECT_TRUE(check.ok()) << check.problem();
}

INSTANTIATE_TEST_SUITE_P(Levels, ExerciseTheGame, ::testing::ValuesIn([] {
                             std::vector<GameCase> cases;
                             for (play::Layout layout : {play::Layout::Wide, play::Layout::Narrow})
                                 for (int level = 1; level <= 6; ++level)
                                     cases.push_back({level, layout});
                             return cases;
                         }()),
                         [](const ::testing::TestParamInfo<GameCase>& info) {
                             return std::string(info.param.layout == play::Layout::Wide ? "Wide" : "Narrow") +
                                    "Level" + std::to_string(info.param.level);
                         });
