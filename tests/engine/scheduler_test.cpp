#include "engine/core_fixture.hpp"

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace kiln;
using kiln_test::CoreTest;

namespace {
// A node with a per-frame update and a member timer, recording when each runs.
class Ticker : public Node {
  public:
    static Ticker* create() { return makeAuto<Ticker>(); }
    void update(float) override {
        ++updates;
        if (stopInUpdate) unscheduleUpdate();
        ++afterStop; // the rest of the call still runs
        if (order) order->push_back(name() + ".update");
    }
    void tick(float) { ++ticks; }
    int updates = 0, afterStop = 0, ticks = 0;
    bool stopInUpdate = false;
    std::vector<std::string>* order = nullptr;
};
} // namespace

using SchedulerTest = CoreTest;

TEST_F(SchedulerTest, OneShotWithoutDelayRunsOnTheNextPass) {
    Node* n = node();
    std::vector<std::uint64_t> ranAt;
    n->scheduleOnce(
        "a", [&](float) { ranAt.push_back(scheduler().passCount()); }, 0.f);
    frame();
    ASSERT_EQ(ranAt, (std::vector<std::uint64_t>{1}));
    // Scheduled from inside a pass: not in that pass, in the next.
    n->scheduleOnce(
        "b",
        [&](float) {
            ranAt.push_back(scheduler().passCount());
            n->scheduleOnce(
                "c", [&](float) { ranAt.push_back(scheduler().passCount()); }, 0.f);
        },
        0.f);
    frames(3);
    EXPECT_EQ(ranAt, (std::vector<std::uint64_t>{1, 2, 3}));
    EXPECT_FALSE(n->isScheduled("c"));
}

TEST_F(SchedulerTest, SchedulingAPendingKeyAgainKeepsOneEntryAndItsPendingTime) {
    Node* n = node();
    int calls = 0;
    auto fn = [&](float) { ++calls; };
    n->scheduleOnce("reset", fn, 1.f);
    frames(30);
    n->scheduleOnce("reset", fn, 1.f); // keeps the first call's pending time
    EXPECT_EQ(scheduler().keys(n).size(), 1u);
    frames(30);
    EXPECT_EQ(calls, 1) << "due 1 s after the first call";
    frames(60);
    EXPECT_EQ(calls, 1);

    // Unscheduling first gives the new delay from the new call.
    n->scheduleOnce("reset", fn, 1.f);
    frames(30);
    n->unschedule("reset");
    n->scheduleOnce("reset", fn, 1.f);
    frames(59);
    EXPECT_EQ(calls, 1);
    frames(1);
    EXPECT_EQ(calls, 2);
}

TEST_F(SchedulerTest, UnscheduleAllRemovesTimersAndThePerFrameUpdate) {
    auto* t = Ticker::create();
    scene()->addChild(t);
    t->scheduleUpdate();
    t->schedule(&Ticker::tick, 0.f);
    t->scheduleOnce(
        "later", [&](float) { ADD_FAILURE() << "unscheduled timer ran"; }, 0.5f);
    EXPECT_TRUE(t->isScheduled(&Ticker::tick));
    frames(2);
    t->unscheduleAll();
    EXPECT_FALSE(t->isUpdateScheduled());
    EXPECT_FALSE(t->isScheduled(&Ticker::tick));
    frames(60);
    EXPECT_EQ(t->updates, 2);
    EXPECT_EQ(t->ticks, 2);
    EXPECT_EQ(scheduler().timerCount(), 0u);
}

TEST_F(SchedulerTest, PassOrderIsActionsThenUpdatesByPriorityThenTimersByRegistration) {
    std::vector<std::string> order;
    auto* late = Ticker::create();
    late->setName("late");
    late->order = &order;
    auto* early = Ticker::create();
    early->setName("early");
    early->order = &order;
    scene()->addChild(late);
    scene()->addChild(early);
    late->schedule("LIPSING", [&](float) { order.push_back("LIPSING"); });
    late->schedule("IDEAL", [&](float) { order.push_back("IDEAL"); });
    late->scheduleUpdate(5);
    early->scheduleUpdate(-1);
    late->runAction(RepeatForever::create(
        Sequence::create(Callback::create([&] { order.push_back("action"); }), Delay::create(0))));
    frame();
    EXPECT_EQ(order, (std::vector<std::string>{"action", "early.update", "late.update", "LIPSING", "IDEAL"}));
}

TEST_F(SchedulerTest, IntervalsDelaysAndCallCounts) {
    Node* n = node();
    std::vector<int> at; // frame numbers at which it ran
    int f = 0;
    n->schedule(
        "every half", [&](float) { at.push_back(f); }, 0.5f, 3, 1.f);
    for (f = 1; f <= 180; ++f)
        frame();
    EXPECT_EQ(at, (std::vector<int>{60, 90, 120}));

    // The callback gets the time since its last call; interval 0 is every pass.
    std::vector<float> dts;
    n->schedule("frame", [&](float dt) { dts.push_back(dt); });
    frames(2, 0.25f);
    EXPECT_EQ(dts, (std::vector<float>{0.25f, 0.25f}));
}

TEST_F(SchedulerTest, PausedTargetsCountNoTimeAndUpdatesMayStopThemselves) {
    Node* n = node();
    int fired = 0;
    n->scheduleOnce(
        "x", [&](float) { ++fired; }, 1.f);
    frames(30);
    n->pause();
    frames(120);
    EXPECT_EQ(fired, 0);
    n->resume();
    frames(29);
    EXPECT_EQ(fired, 0);
    frames(1);
    EXPECT_EQ(fired, 1);

    auto* t = Ticker::create();
    scene()->addChild(t);
    t->stopInUpdate = true;
    t->scheduleUpdate();
    frames(5);
    EXPECT_EQ(t->updates, 1);
    EXPECT_EQ(t->afterStop, 1);

    // Unscheduling itself from inside its callback.
    int self = 0;
    n->schedule("self", [&](float) {
        ++self;
        n->unschedule("self");
    });
    frames(3);
    EXPECT_EQ(self, 1);
}

TEST_F(SchedulerTest, TimersOfANodeNotYetRunningWaitForItsEntry) {
    Retained<Node> n(Node::create());
    int fired = 0;
    n->scheduleOnce(
        "x", [&](float) { ++fired; }, 0.5f);
    n->runAction(Sequence::create(Delay::create(0.5f), Callback::create([&] { ++fired; })));
    frames(60);
    EXPECT_EQ(fired, 0);
    scene()->addChild(n.get()); // enters: both count from here
    frames(29);
    EXPECT_EQ(fired, 0);
    frames(1);
    EXPECT_EQ(fired, 2);
}

// One node's entries go, from outside a pass and from inside one (a timer of another node doing
// it), while its neighbours' keep running in their order; its keys can then be scheduled afresh.
TEST_F(SchedulerTest, OneNodesEntriesGoWithoutDisturbingTheOthers) {
    std::vector<std::string> order;
    Ticker* tickers[3];
    for (int i = 0; i < 3; ++i) {
        tickers[i] = Ticker::create();
        tickers[i]->setName(std::string(1, char('a' + i)));
        tickers[i]->order = &order;
        scene()->addChild(tickers[i]);
        tickers[i]->scheduleUpdate();
        Ticker* t = tickers[i];
        t->schedule("beat", [&order, t](float) { order.push_back(t->name() + ".beat"); });
        t->scheduleOnce(
            "once", [&order, t](float) { order.push_back(t->name() + ".once"); }, 1.f);
    }
    Ticker* a = tickers[0];
    Ticker* b = tickers[1];
    Ticker* c = tickers[2];
    b->unscheduleAll();
    frame();
    EXPECT_EQ(order, (std::vector<std::string>{"a.update", "c.update", "a.beat", "c.beat"}));
    EXPECT_EQ(scheduler().timerCount(), 4u);

    // From inside the pass: an action of a (actions run first) drops c's update and beat.
    a->schedule("beat", [&](float) {}); // keeps the entry (one per key)
    a->runAction(Callback::create([&] {
        order.push_back("a.drop");
        c->unscheduleUpdate();
        c->unschedule("beat");
    }));
    order.clear();
    frame();
    EXPECT_EQ(order, (std::vector<std::string>{"a.drop", "a.update", "a.beat"}));
    EXPECT_FALSE(c->isUpdateScheduled());
    EXPECT_FALSE(c->isScheduled("beat"));
    EXPECT_TRUE(c->isScheduled("once"));
    EXPECT_EQ(scheduler().keys(a), (std::vector<TimerKey>{"beat", "once"}));

    b->schedule("beat", [&](float) { order.push_back("b.beat"); });
    b->scheduleUpdate();
    order.clear();
    frames(58);
    EXPECT_EQ(std::count(order.begin(), order.end(), "a.once"), 1);
    EXPECT_EQ(std::count(order.begin(), order.end(), "c.once"), 1);
    EXPECT_EQ(std::count(order.begin(), order.end(), "b.once"), 0);
    EXPECT_EQ(std::count(order.begin(), order.end(), "b.update"), 58);
    EXPECT_EQ(std::count(order.begin(), order.end(), "c.update"), 0);
    EXPECT_EQ(scheduler().timerCount(), 2u); // a's and b's beats
}

namespace {
// Records its turn, then runs a one-off task once.
class Hooked : public Node {
  public:
    void update(float) override {
        order->push_back(name());
        if (task) std::exchange(task, nullptr)();
    }
    std::function<void()> task;
    std::vector<std::string>* order = nullptr;
};
} // namespace

// A paused node's update leaves the pass until it resumes; a pause or a resume from inside the pass
// (before or after the node's turn) must still act as a check at its turn would.
TEST_F(SchedulerTest, PauseAndResumeDuringThePassActAtTheNodesTurn) {
    enum class By { Between, UpdateBefore, UpdateAfter };
    struct Case {
        By by;
        bool resume; // X starts paused and resumes, else it pauses
        std::vector<std::string> thisPass, nextPass;
    };
    const std::vector<std::string> all{"A", "X", "B"}, others{"A", "B"};
    const Case cases[] = {
        {By::Between, false, others, others},  {By::UpdateBefore, false, others, others},
        {By::UpdateAfter, false, all, others}, {By::Between, true, all, all},
        {By::UpdateBefore, true, all, all},    {By::UpdateAfter, true, others, all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "by " << static_cast<int>(c.by) << ", resume " << c.resume);
        std::vector<std::string> order;
        Hooked* n[3];
        const char* names[] = {"A", "X", "B"};
        for (int i = 0; i < 3; ++i) {
            n[i] = makeAuto<Hooked>();
            n[i]->setName(names[i]);
            n[i]->order = &order;
            scene()->addChild(n[i]);
        }
        // Registered out of order: the priority decides.
        n[1]->scheduleUpdate(0);
        n[2]->scheduleUpdate(1);
        n[0]->scheduleUpdate(-1);
        if (c.resume) n[1]->pause();
        frames(2);
        auto act = [&] { c.resume ? n[1]->resume() : n[1]->pause(); };
        if (c.by == By::Between)
            act();
        else
            n[c.by == By::UpdateBefore ? 0 : 2]->task = act;
        order.clear();
        frame();
        EXPECT_EQ(order, c.thisPass);
        order.clear();
        frame();
        EXPECT_EQ(order, c.nextPass);
        n[1]->pause(); // twice, and gone while paused
        n[1]->pause();
        for (Hooked* h : n)
            h->removeFromParent(true);
        frame();
    }
}
