// Particle systems: settings from a plist (or the catalogue, or defaults), and emission, finish and
// auto-removal following the duration on the virtual clock.
#include "kiln/content.hpp"
#include "kiln/particles.hpp"

#include "engine/core_fixture.hpp"
#include "play/recorder.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <utility>

using namespace kiln;

namespace {

constexpr const char* kSmokePlist = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>duration</key><real>0.5</real>
  <key>maxParticles</key><integer>40</integer>
  <key>particleLifespan</key><real>0.25</real>
  <key>particleLifespanVariance</key><real>0.25</real>
  <key>startColorRed</key><real>255</real><key>startColorGreen</key><real>255</real>
  <key>startColorBlue</key><real>255</real><key>startColorAlpha</key><real>0.1</real>
  <key>startParticleSize</key><real>12</real>
  <key>positionType</key><integer>2</integer>
</dict></plist>)";

class ParticleTest : public kiln_test::CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        namespace fs = std::filesystem;
        // One folder per test: ctest runs the cases in parallel, and a case rewriting a file
        // another one is reading would hand it half a file.
        auto root = fs::path(WRENLY_BINARY_DIR) / "tests" / "particle_content" /
                    ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(root);
        std::ofstream(root / "smoke.plist") << kSmokePlist;
        std::ofstream(root / "broken.plist") << "<plist><dict><key>duration";
        std::ofstream(root / "catalogue.json")
            << R"({"particles": {"listed.plist": {"duration": 2, "maxParticles": 5}}})";
        content().setRoot(root.string());
        content().setStrict(false);
    }
    void TearDown() override {
        content().setStrict(false);
        content().setRoot("");
        CoreTest::TearDown();
    }
    // Frames until the predicate holds; the seconds it took (or -1 past the budget).
    template <class Pred> float secondsUntil(Pred pred, float budget = 10.f) {
        float t = 0.f;
        while (!pred()) {
            if (t > budget) return -1.f;
            frame();
            t += 1.f / 60.f;
        }
        return t;
    }
};

} // namespace

TEST_F(ParticleTest, SettingsComeFromThePlistTheCatalogueOrTheDefaults) {
    play::Recorder missing({"missing"});
    struct Case {
        const char* file;
        float duration, life;
        int total;
    };
    const Case cases[] = {
        {"smoke.plist", 0.5f, 0.25f, 40},
        {"listed.plist", 2.f, ParticleSystem::kDefaultLife, 5},
        {"nowhere.plist", ParticleSystem::kDefaultDuration, ParticleSystem::kDefaultLife,
         ParticleSystem::kDefaultTotal},
        {"broken.plist", ParticleSystem::kDefaultDuration, ParticleSystem::kDefaultLife,
         ParticleSystem::kDefaultTotal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ParticleSystem* p = ParticleSystem::create(c.file);
        ASSERT_NE(p, nullptr);
        EXPECT_FLOAT_EQ(p->duration(), c.duration);
        EXPECT_FLOAT_EQ(p->life(), c.life);
        EXPECT_EQ(p->totalParticles(), c.total);
        EXPECT_TRUE(p->isActive());
    }
    ParticleSystem* smoke = ParticleSystem::create("smoke.plist");
    EXPECT_EQ(smoke->startColor(), (ParticleColor{255.f, 255.f, 255.f, 0.1f})); // not clamped
    EXPECT_FLOAT_EQ(smoke->startSize(), 12.f);
    EXPECT_EQ(smoke->positionType(), ParticlePositionType::Grouped);
    // A file the catalogue describes is not missing, also in strict mode.
    EXPECT_EQ(missing.texts("missing", "file"), (std::vector<std::string>{"nowhere.plist"}));

    content().setStrict(true);
    EXPECT_EQ(ParticleSystem::create("nowhere.plist"), nullptr);
    EXPECT_NE(ParticleSystem::create("listed.plist"), nullptr);
}

TEST_F(ParticleTest, AutoRemovingSystemLeavesItsParentWhenItsLastParticleDies) {
    // smoke.plist: 0.5 s of emission, particles live up to 0.25 + 0.25 s.
    ParticleSystem* p = ParticleSystem::create("smoke.plist");
    p->setAutoRemoveOnFinish(true);
    Retained<ParticleSystem> keep(p);
    scene()->addChild(p);
    EXPECT_NEAR(secondsUntil([&] { return !p->isActive(); }), 0.5f, 1.5f / 60.f);
    EXPECT_GT(p->particleCount(), 0);
    EXPECT_EQ(p->parent(), scene());
    EXPECT_NEAR(secondsUntil([&] { return p->parent() == nullptr; }), 0.5f, 1.5f / 60.f);
    EXPECT_EQ(p->particleCount(), 0);
    EXPECT_TRUE(p->isFinished());

    // Without auto-removal a finished system stays a child, showing nothing.
    ParticleSystem* q = ParticleSystem::create("smoke.plist");
    scene()->addChild(q);
    frames(120);
    EXPECT_TRUE(q->isFinished());
    EXPECT_EQ(q->parent(), scene());
}

TEST_F(ParticleTest, ShorterDurationStopsAtTheNextUpdateAndResetRestarts) {
    ParticleSystem* p = ParticleSystem::create("smoke.plist");
    p->setDuration(ParticleSystem::kForever);
    scene()->addChild(p);
    frames(120);
    EXPECT_TRUE(p->isActive());
    p->setDuration(1.f); // already emitted for 2 s
    EXPECT_TRUE(p->isActive());
    frame();
    EXPECT_FALSE(p->isActive());
    EXPECT_FALSE(p->isFinished()); // its particles live on from now, not from 1 s
    frames(29);
    EXPECT_FALSE(p->isFinished());
    frame();
    EXPECT_TRUE(p->isFinished());

    p->resetSystem();
    EXPECT_TRUE(p->isActive());
    EXPECT_EQ(p->elapsed(), 0.f);
    frames(30);
    p->stopSystem();
    EXPECT_FALSE(p->isActive());
    EXPECT_FALSE(p->isFinished());
}

TEST_F(ParticleTest, PausedSystemDoesNotCountTime) {
    ParticleSystem* p = ParticleSystem::create("smoke.plist");
    p->setAutoRemoveOnFinish(true);
    Retained<ParticleSystem> keep(p);
    scene()->addChild(p);
    frames(15);
    p->pause();
    frames(120);
    EXPECT_TRUE(p->isActive());
    EXPECT_NEAR(p->elapsed(), 0.25f, 1e-4);
    p->resume();
    frames(80);
    EXPECT_EQ(p->parent(), nullptr);
}

// Numbers a file may hold that no float or int can: each is refused with a log line naming its key,
// and the system still counts particles within [0, total].
TEST_F(ParticleTest, OutOfRangeSettingsFallBackWithALogLine) {
    play::Recorder logs({"log"});
    PlistValue s = PlistValue::dict();
    s.set("maxParticles", PlistValue::real(1e10));
    s.set("positionType", PlistValue::real(1e10));
    s.set("startParticleSize", PlistValue::real(1e39));
    s.set("duration", PlistValue::real(1e308));
    s.set("startColorRed", PlistValue::string("-1e300"));
    s.set("particleLifespan", PlistValue::real(1e-40)); // a float, but the rate it gives is not
    ParticleSystem p;
    p.applySettings(s);
    EXPECT_EQ(p.totalParticles(), ParticleSystem::kDefaultTotal);
    EXPECT_EQ(p.positionType(), ParticlePositionType::Free);
    EXPECT_EQ(p.startSize(), 0.f);
    EXPECT_EQ(p.duration(), ParticleSystem::kDefaultDuration);
    EXPECT_EQ(p.startColor().r, 1.f);
    const std::vector<std::string> lines = logs.texts("log", "text");
    for (const char* key : {"maxParticles", "positionType", "startParticleSize", "duration", "startColorRed"})
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(key) != std::string::npos;
        })) << key;
    p.update(1.f / 60.f);
    EXPECT_EQ(p.particleCount(), ParticleSystem::kDefaultTotal);

    PlistValue grouped = PlistValue::dict();
    grouped.set("positionType", PlistValue::real(2.5)); // the whole part, as before
    p.applySettings(grouped);
    EXPECT_EQ(p.positionType(), ParticlePositionType::Grouped);
}

namespace {
// Overriding update keeps a system in every pass, so it counts each frame the plain way.
class RunningTwin : public ParticleSystem {
  public:
    void update(float dt) override { ParticleSystem::update(dt); }
};
// Runs a task once, from its own per-frame update.
class UpdateHook : public Node {
  public:
    void update(float) override {
        ++runs;
        if (every) every();
        if (task) std::exchange(task, nullptr)();
    }
    std::function<void()> task, every;
    int runs = 0;
};

// Who makes a change to the systems under test: the test between frames, an update before or
// after them in the pass, or a timer.
enum class Waker { Between, UpdateBefore, UpdateAfter, Timer };

// Makes `change` as the waker would: at once, from the next update of `before` or `after` (whose
// place in the pass is the caller's), or from a timer on `before` in the next pass.
void wake(Waker waker, UpdateHook* before, UpdateHook* after, const std::function<void()>& change) {
    switch (waker) {
    case Waker::Between:
        change();
        break;
    case Waker::UpdateBefore:
        before->task = change;
        break;
    case Waker::UpdateAfter:
        after->task = change;
        break;
    case Waker::Timer:
        before->scheduleOnce(
            "change", [change](float) { change(); }, 0.f);
        break;
    }
}
} // namespace

// A finished system that stays in the scene stops costing anything per frame. Whatever happens to
// it meanwhile, and whoever changes it later (between frames, from an update before or after it in
// the pass, from a timer), it must look exactly like a twin that ran every frame.
TEST_F(ParticleTest, AFinishedSystemLeftInTheSceneMatchesOneThatRanEveryFrame) {
    enum class Meanwhile { Nothing, Paused, SlowerFrames, Detached };
    struct Case {
        Waker waker;
        Meanwhile meanwhile;
        bool autoRemove; // the change: auto-removal on, else a longer life span again
    };
    const Case cases[] = {
        {Waker::Between, Meanwhile::Nothing, false},     {Waker::UpdateBefore, Meanwhile::Nothing, false},
        {Waker::UpdateAfter, Meanwhile::Nothing, false}, {Waker::Timer, Meanwhile::Nothing, false},
        {Waker::UpdateBefore, Meanwhile::Paused, false}, {Waker::UpdateAfter, Meanwhile::SlowerFrames, false},
        {Waker::Between, Meanwhile::Detached, false},    {Waker::UpdateBefore, Meanwhile::Nothing, true},
        {Waker::Timer, Meanwhile::Paused, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "waker " << static_cast<int>(c.waker) << ", meanwhile "
                     << static_cast<int>(c.meanwhile) << ", auto-remove " << c.autoRemove);
        Retained<ParticleSystem> plain(ParticleSystem::create("smoke.plist"));
        Retained<ParticleSystem> twin(new RunningTwin());
        twin->release(); // the Retained holds the one reference
        ASSERT_TRUE(twin->initWithFile("smoke.plist"));
        ParticleSystem* both[] = {plain.get(), twin.get()};
        for (ParticleSystem* s : both)
            scene()->addChild(s);
        frames(100); // stopped at 0.5 s, finished at 1 s
        ASSERT_TRUE(plain->isFinished() && twin->isFinished());
        float counted = 70.f / 60.f; // since the stop, roughly
        switch (c.meanwhile) {
        case Meanwhile::Nothing:
            frames(10);
            counted += 10.f / 60.f;
            break;
        case Meanwhile::Paused:
            for (ParticleSystem* s : both)
                s->pause();
            frames(10);
            for (ParticleSystem* s : both)
                s->resume();
            break;
        case Meanwhile::SlowerFrames:
            frames(10, 1.f / 30.f);
            counted += 10.f / 30.f;
            break;
        case Meanwhile::Detached:
            for (ParticleSystem* s : both)
                s->removeFromParent(true);
            frames(10);
            // Read before any update runs again: finished with the time counted until the removal.
            for (ParticleSystem* s : both)
                s->setLifeVariance(counted - 5.f / 60.f - s->life());
            EXPECT_TRUE(twin->isFinished());
            EXPECT_EQ(plain->isFinished(), twin->isFinished());
            for (ParticleSystem* s : both)
                scene()->addChild(s);
            break;
        }
        auto change = [&] {
            for (ParticleSystem* s : both)
                if (c.autoRemove)
                    s->setAutoRemoveOnFinish(true);
                else
                    s->setLifeVariance(counted + 4.5f / 60.f - s->life()); // finished again 4 or 5 frames on
        };
        UpdateHook* hook = makeAuto<UpdateHook>();
        scene()->addChild(hook);
        if (c.waker == Waker::UpdateBefore || c.waker == Waker::UpdateAfter)
            hook->scheduleUpdate(c.waker == Waker::UpdateBefore ? -1 : 1);
        wake(c.waker, hook, hook, change);
        bool twinRan = false; // the twin was unfinished or removed again: the case tested something
        for (int f = 0; f < 30; ++f) {
            frame();
            SCOPED_TRACE(::testing::Message() << "frame " << f);
            twinRan = twinRan || !twin->isFinished() || twin->parent() == nullptr;
            EXPECT_EQ(plain->isFinished(), twin->isFinished());
            EXPECT_EQ(plain->particleCount(), twin->particleCount());
            EXPECT_EQ(plain->parent(), twin->parent());
        }
        EXPECT_TRUE(twinRan);
        if (c.waker == Waker::UpdateBefore || c.waker == Waker::UpdateAfter) {
            EXPECT_EQ(hook->runs, 30); // once a pass, also in the pass where the system came back
        }
        EXPECT_TRUE(plain->isFinished());
        hook->removeFromParent(true);
        for (ParticleSystem* s : both)
            s->removeFromParent(true);
    }
}

// An emitting system that runs for ever costs nothing per frame either. Read between frames and from
// updates before and after it in the pass, and stopped, cut short or reset by any of them, it must
// look exactly like a twin that ran every frame.
TEST_F(ParticleTest, ASystemEmittingForEverMatchesOneThatRanEveryFrame) {
    enum class Change { Stop, Duration, Reset };
    struct Case {
        Waker waker;
        Change change;
        bool slower; // some frames at another dt first
    };
    const Case cases[] = {
        {Waker::Between, Change::Stop, false},         {Waker::UpdateBefore, Change::Stop, true},
        {Waker::UpdateAfter, Change::Duration, false}, {Waker::Timer, Change::Duration, true},
        {Waker::UpdateBefore, Change::Reset, false},   {Waker::UpdateAfter, Change::Stop, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "waker " << static_cast<int>(c.waker) << ", change "
                                          << static_cast<int>(c.change) << ", slower " << c.slower);
        Retained<ParticleSystem> plain(ParticleSystem::create("smoke.plist"));
        Retained<ParticleSystem> twin(new RunningTwin());
        twin->release();
        ASSERT_TRUE(twin->initWithFile("smoke.plist"));
        ParticleSystem* both[] = {plain.get(), twin.get()};
        for (ParticleSystem* s : both) {
            s->setDuration(ParticleSystem::kForever);
            scene()->addChild(s);
        }
        auto same = [&] {
            EXPECT_EQ(plain->elapsed(), twin->elapsed());
            EXPECT_EQ(plain->particleCount(), twin->particleCount());
            EXPECT_EQ(plain->isActive(), twin->isActive());
            EXPECT_EQ(plain->isFinished(), twin->isFinished());
        };
        UpdateHook* hooks[2];
        for (int i = 0; i < 2; ++i) {
            hooks[i] = makeAuto<UpdateHook>();
            hooks[i]->every = same;
            scene()->addChild(hooks[i]);
            hooks[i]->scheduleUpdate(i == 0 ? -1 : 1);
        }
        for (int f = 0; f < 30; ++f) {
            frame(c.slower && f >= 10 && f < 20 ? 1.f / 30.f : 1.f / 60.f);
            same();
        }
        auto change = [&] {
            for (ParticleSystem* s : both)
                switch (c.change) {
                case Change::Stop:
                    s->stopSystem();
                    break;
                case Change::Duration:
                    s->setDuration(s->elapsed() + 3.f / 60.f);
                    break;
                case Change::Reset:
                    s->resetSystem();
                    break;
                }
        };
        wake(c.waker, hooks[0], hooks[1], change);
        for (int f = 0; f < 45; ++f) {
            frame();
            same();
        }
        EXPECT_EQ(twin->isActive(), c.change == Change::Reset);
        for (UpdateHook* h : hooks)
            h->removeFromParent(true);
        for (ParticleSystem* s : both)
            s->removeFromParent(true);
    }
}

// A catalogue entry is read once, yet every create still looks for a real file first (one made
// or removed behind the content's back counts at once), a new catalogue replaces what was read,
// a broken entry is named at every create, and what an entry leaves out keeps the system's value.
TEST_F(ParticleTest, ACatalogueEntryReadOnceStaysTrueToFileAndCatalogue) {
    namespace fs = std::filesystem;
    const fs::path root = content().root();
    using Read = std::pair<float, int>;
    auto made = [](const char* file) {
        ParticleSystem* p = ParticleSystem::create(file);
        return Read(p->duration(), p->totalParticles());
    };
    EXPECT_EQ(made("listed.plist"), Read(2.f, 5));
    EXPECT_EQ(made("listed.plist"), Read(2.f, 5));
    std::ofstream(root / "listed.plist") << kSmokePlist;
    EXPECT_EQ(made("listed.plist"), Read(0.5f, 40));
    fs::remove(root / "listed.plist");
    EXPECT_EQ(made("listed.plist"), Read(2.f, 5));

    ParticleSystem own;
    const ParticleColor tint{0.25f, 0.5f, 0.75f, 1.f};
    own.setStartColor(tint);
    ASSERT_TRUE(own.initWithFile("listed.plist"));
    EXPECT_EQ(own.startColor(), tint);
    EXPECT_EQ(own.duration(), 2.f);

    fs::create_directories(root / "again");
    std::ofstream(root / "again" / "catalogue.json") << R"({"particles": {"listed.plist": {"duration": 3},
        "odd.plist": {"duration": "soon", "maxParticles": 7}}})";
    content().setRoot((root / "again").string());
    EXPECT_EQ(made("listed.plist"), Read(3.f, ParticleSystem::kDefaultTotal));
    play::Recorder logs({"log"});
    EXPECT_EQ(made("odd.plist"), Read(ParticleSystem::kDefaultDuration, 7));
    EXPECT_EQ(made("odd.plist"), Read(ParticleSystem::kDefaultDuration, 7));
    const std::vector<std::string> lines = logs.texts("log", "text");
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) {
                                return l.find("odd.plist: \"duration\"") != std::string::npos;
                            }),
              2);
}
