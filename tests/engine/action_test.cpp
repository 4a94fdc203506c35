#include "engine/core_fixture.hpp"

#include "kiln/progress.hpp"
#include "kiln/sprite.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

using namespace kiln;
using kiln_test::CoreTest;
using kiln_test::Probe;

namespace {
using Log = std::vector<std::string>;
Callback* note(Log& log, std::string what) {
    return Callback::create([&log, what] { log.push_back(what); });
}
} // namespace

using ActionTest = CoreTest;

TEST_F(ActionTest, ZeroLengthPartsEachRunOnceInOrderWithinOneFrame) {
    Log log;
    Node* n = node();
    n->runAction(Sequence::create(note(log, "a"), Delay::create(0), Probe::create(0, &log, "p"),
                                  note(log, "b"), FadeTo::create(0, 7), ScaleTo::create(0, 3),
                                  note(log, "c")));
    EXPECT_TRUE(log == Log{"p:start"} || log.empty()) << "nothing but starts before the first pass";
    log.clear();
    frame();
    EXPECT_EQ(log, (Log{"a", "p:start", "p:end", "p:stop", "b", "c"}));
    EXPECT_EQ(n->opacity(), 7);
    EXPECT_EQ(n->scaleX(), 3.f);
    EXPECT_EQ(n->runningActionCount(), 0u);
    frames(3);
    EXPECT_EQ(log.size(), 6u) << "nothing runs twice";
}

TEST_F(ActionTest, SequenceCarriesLeftoverTimeIntoTheNextPart) {
    // With 0.4 s frames: the first callback is due at 0.5 (fires at 0.8); the second delay starts at
    // the nominal 0.5, so it is due at 1.0 and fires at 1.2 - not at 1.3 as it would from the frame.
    Log log;
    Node* n = node();
    n->runAction(Sequence::create(Delay::create(0.5f), note(log, "1"), Delay::create(0.5f), note(log, "2")));
    std::vector<int> firedAt;
    for (int f = 1; f <= 4; ++f) {
        std::size_t before = log.size();
        frame(0.4f);
        if (log.size() > before) firedAt.push_back(f);
    }
    EXPECT_EQ(firedAt, (std::vector<int>{2, 3}));
}

TEST_F(ActionTest, EasedSequenceOvershootsAndSettlesOnTheEndValue) {
    // A tap effect: scale up then back, the whole driven by back-out time, which passes 1 before it
    // settles: the last part extrapolates below its end value, the first part was brought to its end.
    Node* n = node();
    n->runAction(
        EaseBackOut::create(Sequence::create(ScaleTo::create(0.5f, 2.f), ScaleTo::create(0.5f, 1.f))));
    float lowest = 10.f, highest = 0.f;
    for (int i = 0; i < 60; ++i) {
        frame();
        lowest = std::min(lowest, n->scaleX());
        highest = std::max(highest, n->scaleX());
    }
    EXPECT_LT(lowest, 0.99f) << "overshoot past the end value";
    EXPECT_NEAR(highest, 2.f, 0.05f);
    EXPECT_EQ(n->scaleX(), 1.f);
    EXPECT_EQ(n->runningActionCount(), 0u);

    // Back-in dips below 0 first: the first part is driven with negative time.
    n->runAction(EaseBackIn::create(MoveBy::create(1.f, {100.f, 0.f})));
    float minX = 1e9f;
    for (int i = 0; i < 60; ++i) {
        frame();
        minX = std::min(minX, n->positionX());
    }
    EXPECT_LT(minX, 0.f);
    EXPECT_FLOAT_EQ(n->positionX(), 100.f);
}

TEST_F(ActionTest, EveryPartAndEveryCycleIsDrivenFromItsOwnStart) {
    // Frame by frame through a sequence of two moves and a repeated scale up and down: the steps
    // within a part take a short way, and must still count from where that part or cycle began.
    Node* n = node();
    n->runAction(Sequence::create(MoveBy::create(0.5f, {100.f, 0.f}), MoveBy::create(0.5f, {0.f, 100.f})));
    Node* m = node();
    m->runAction(
        RepeatForever::create(Sequence::create(ScaleTo::create(0.5f, 2.f), ScaleTo::create(0.5f, 1.f))));
    for (int f = 1; f <= 50; ++f) {
        frame(0.05f);
        const double t = f * 0.05, phase = std::fmod(t, 1.0);
        const double x = 200 * std::min(t, 0.5), y = 200 * std::clamp(t - 0.5, 0.0, 0.5);
        const double s = phase < 0.5 ? 1 + 2 * phase : 3 - 2 * phase;
        EXPECT_NEAR(n->positionX(), x, 0.02) << "frame " << f;
        EXPECT_NEAR(n->positionY(), y, 0.02) << "frame " << f;
        EXPECT_NEAR(m->scaleX(), s, 0.02) << "frame " << f;
    }
}

TEST_F(ActionTest, RotateToTakesTheShortWayAndEndsOnTheAngleAskedFor) {
    struct Case {
        float from, to, halfway;
    } cases[] = {
        {-45, 90, 22.5f}, {90, -45, 22.5f}, {350, 10, 0},     {10, 350, 360},
        {0, 180, 90},     {720, 0, 0},      {-170, 170, 180}, {30, 0, 15},
    };
    for (const Case& c : cases) {
        Node* n = node();
        n->setRotation(c.from);
        n->runAction(RotateTo::create(1.f, c.to));
        frame(0.5f);
        EXPECT_NEAR(n->rotation(), c.halfway, 1e-3) << c.from << " -> " << c.to;
        frame(0.5f);
        EXPECT_EQ(n->rotation(), c.to) << c.from << " -> " << c.to;
    }
    // Separate x and y angles make the two differ.
    Node* sway = node();
    sway->runAction(RotateTo::create(1.f, -1.f, 0.f));
    frame(1.f);
    EXPECT_EQ(sway->rotationX(), -1.f);
    EXPECT_EQ(sway->rotationY(), 0.f);
}

TEST_F(ActionTest, RepeatCountsAreUnsignedAndEachCycleStartsFromTheCurrentState) {
    int count = 0;
    Node* n = node();
    auto* endless = Repeat::create(Sequence::create(Delay::create(0.5f), Callback::create([&] { ++count; })),
                                   static_cast<std::uint32_t>(-1));
    EXPECT_EQ(endless->times(), 4294967295u);
    EXPECT_EQ(endless->durationSeconds(), 0.5 * 4294967295.0);
    n->runAction(endless);
    frames(600);
    EXPECT_EQ(count, 20);
    EXPECT_EQ(n->runningActionCount(), 1u);

    Node* m = node();
    m->runAction(Repeat::create(MoveBy::create(0.5f, {10.f, 0.f}), 3));
    frames(89);
    EXPECT_EQ(m->runningActionCount(), 1u);
    frames(2);
    EXPECT_FLOAT_EQ(m->positionX(), 30.f);
    EXPECT_EQ(m->runningActionCount(), 0u);

    // A zero-length body runs one cycle per frame instead of four billion at once.
    int zero = 0;
    Node* z = node();
    z->runAction(Repeat::create(Callback::create([&] { ++zero; }), 4294967295u));
    frames(3);
    EXPECT_EQ(zero, 3);
}

TEST_F(ActionTest, RepeatForeverRunsAtMostOneZeroLengthCyclePerFrame) {
    int empty = 0, timed = 0;
    Node* n = node();
    n->runAction(
        RepeatForever::create(Sequence::create(Callback::create([&] { ++empty; }), Delay::create(0))));
    n->runAction(
        RepeatForever::create(Sequence::create(Delay::create(0.25f), Callback::create([&] { ++timed; }))));
    frames(10, 0.1f);
    EXPECT_EQ(empty, 10);
    EXPECT_EQ(timed, 4) << "cycles carry their leftover time";
    // An endless last part of a sequence: the sequence never ends.
    Node* m = node();
    m->runAction(
        Sequence::create(FadeTo::create(0.5f, 255), RepeatForever::create(RotateBy::create(1.f, 360.f))));
    frames(15, 0.1f);
    EXPECT_NEAR(m->rotation(), 360.f, 1e-3);
    EXPECT_EQ(m->runningActionCount(), 1u);
}

TEST_F(ActionTest, StopHookRunsExactlyOnceHoweverTheActionEnds) {
    struct Case {
        const char* how;
        std::function<void(Node*)> end; // null: let it finish
    } cases[] = {
        {"finishes", nullptr},
        {"stop all actions", [](Node* n) { n->stopAllActions(); }},
        {"removed with cleanup", [](Node* n) { n->removeFromParent(true); }},
        {"stop by tag", [](Node* n) { n->stopActionByTag(42); }},
    };
    for (const auto& c : cases) {
        Log log;
        Node* n = node();
        Retained<Node> keep(n);
        auto* seq =
            Sequence::create(Delay::create(0.1f), Spawn::create(Probe::create(1.f, &log, "p"),
                                                                Repeat::create(Delay::create(0.1f), 5)));
        seq->setTag(42);
        n->runAction(seq);
        frames(30);
        if (c.end) c.end(n);
        frames(60);
        long stops = std::count(log.begin(), log.end(), std::string("p:stop"));
        EXPECT_EQ(stops, 1) << c.how;
        EXPECT_EQ(n->runningActionCount(), 0u) << c.how;
    }
}

TEST_F(ActionTest, SequenceDrivenBackAndForthStartsAndStopsEachPartInOrder) {
    // An ease may move a sequence's time back and forth across several parts: each jump finishes
    // the parts it passes, in order, and returns the parts beyond the new current one to their start.
    Log log;
    Retained<Sequence> seq(Sequence::create(Probe::create(1, &log, "a"), Probe::create(1, &log, "b"),
                                            Probe::create(1, &log, "c"), Probe::create(1, &log, "d")));
    seq->startWithTarget(node());
    struct Step {
        double t;
        Log added;
    } steps[] = {
        {0.6, {"a:start", "a:end", "a:stop", "b:start", "b:end", "b:stop", "c:start"}},
        {0.1, {"c:stop"}},           // back into a: c stops, b (done) is reset, a runs again
        {0.3, {"a:end", "b:start"}}, // a was stopped once already
        {1.0, {"b:end", "b:stop", "c:start", "c:end", "c:stop", "d:start", "d:end"}},
        {0.8, {}}, // the last part stays current
        {0.55, {"d:stop"}},
        {1.0, {"c:end", "d:start", "d:end"}},
    };
    for (const Step& s : steps) {
        log.clear();
        seq->drive(s.t);
        EXPECT_EQ(log, s.added) << "at t = " << s.t;
    }
}

TEST_F(ActionTest, RemovalsLeaveTheOthersRunningInTheOrderTheyStarted) {
    Log log;
    Node* a = node();
    Node* b = node();
    auto probe = [&](Node* n, const char* name, int tag = Action::kNoTag) {
        Action* p = n->runAction(Probe::create(1, &log, name));
        p->setTag(tag);
        return p;
    };
    probe(a, "a1");
    probe(b, "b1");
    probe(a, "a2", 7);
    probe(b, "b2");
    Action* a3 = probe(a, "a3", 7);
    std::vector<Action*> many;
    for (int i = 0; i < 12; ++i)
        many.push_back(probe(b, "many"));
    log.clear();

    frame(0.25f);
    b->stopAllActions();
    EXPECT_EQ(std::count(log.begin(), log.end(), "many:stop"), 12);
    log.erase(std::remove(log.begin(), log.end(), "many:stop"), log.end());
    EXPECT_EQ(log, (Log{"b1:stop", "b2:stop"})) << "in the order they started";
    log.clear();
    a->stopActionByTag(7); // the first with the tag only
    EXPECT_EQ(log, Log{"a2:stop"});
    EXPECT_EQ(a->getActionByTag(7), a3);
    EXPECT_EQ(actionManager().size(), 2u);
    EXPECT_EQ(a->runningActionCount(), 2u);
    EXPECT_EQ(b->runningActionCount(), 0u);

    // One by one, with new ones started between: each removal finds its own action.
    for (int i = 0; i < 12; ++i)
        many[static_cast<std::size_t>(i)] = probe(b, "again");
    for (int i = 0; i < 11; ++i)
        b->stopAction(many[static_cast<std::size_t>(i)]);
    probe(b, "last");
    EXPECT_EQ(actionManager().size(), 4u);
    log.clear();
    frame(1.f);
    EXPECT_EQ(log, (Log{"a1:end", "a1:stop", "a3:end", "a3:stop", "again:end", "again:stop", "last:end",
                        "last:stop"}));
    EXPECT_EQ(actionManager().size(), 0u);
}

TEST_F(ActionTest, StoppingFromInsideTheActionsOwnCallbackIsSafe) {
    Log log;
    Node* n = node();
    n->runAction(Spawn::create(Probe::create(2.f, &log, "p"),
                               Sequence::create(Delay::create(0.5f), Callback::create([&] {
                                                    log.push_back("cb");
                                                    n->stopAllActions();
                                                }),
                                                note(log, "never"))));
    frames(120);
    EXPECT_EQ(log, (Log{"p:start", "cb", "p:stop"}));

    // The node removes itself inside a sequence; the rest of the sequence never runs.
    Log log2;
    Node* m = node();
    m->runAction(Sequence::create(Delay::create(0.1f), RemoveSelf::create(), note(log2, "after")));
    frames(30);
    EXPECT_TRUE(log2.empty());
    EXPECT_EQ(scene()->childCount(), 1u);
    EXPECT_EQ(actionManager().size(), 0u);
}

TEST_F(ActionTest, RunningCountIncludesTheFinishingActionAndPausedActions) {
    Node* n = node();
    std::size_t seen = 99;
    n->runAction(
        Sequence::create(Delay::create(0.2f), Callback::create([&] { seen = n->runningActionCount(); })));
    frames(20);
    EXPECT_EQ(seen, 1u) << "the sequence still counts during its last callback";
    EXPECT_EQ(n->runningActionCount(), 0u);

    n->runAction(MoveBy::create(1.f, {60.f, 0.f}));
    frames(30);
    n->pause();
    frames(120);
    EXPECT_EQ(n->runningActionCount(), 1u) << "a paused node's actions still run";
    EXPECT_NEAR(n->positionX(), 30.f, 1.1f) << "and count no time";
    n->resume();
    frames(31);
    EXPECT_EQ(n->runningActionCount(), 0u);
    EXPECT_FLOAT_EQ(n->positionX(), 60.f);
}

TEST_F(ActionTest, AnActionStartedDuringAPassCountsFromThatPass) {
    Node* a = node();
    Node* b = node();
    std::uint64_t firedPass = 0;
    a->runAction(Sequence::create(Delay::create(10.f / 60.f), Callback::create([&] {
                                      b->runAction(Sequence::create(Delay::create(1.f), Callback::create([&] {
                                                                        firedPass = scheduler().passCount();
                                                                    })));
                                  })));
    // Started between passes: the first pass counts its whole frame.
    frames(100);
    EXPECT_EQ(firedPass, 70u);

    // A 0 s delay runs on the next pass.
    std::uint64_t zeroPass = 0;
    std::uint64_t startPass = scheduler().passCount();
    b->runAction(
        Sequence::create(Delay::create(0), Callback::create([&] { zeroPass = scheduler().passCount(); })));
    frame();
    EXPECT_EQ(zeroPass, startPass + 1);
}

TEST_F(ActionTest, SpawnEndsShortPartsEarlyAndLastsAsLongAsTheLongest) {
    Node* n = node();
    n->runAction(Spawn::create(MoveBy::create(1.5f, {1300.f, 0.f}), FadeOut::create(1.f)));
    frames(60);
    EXPECT_EQ(n->opacity(), 0);
    EXPECT_EQ(n->runningActionCount(), 1u);
    frames(30);
    EXPECT_FLOAT_EQ(n->positionX(), 1300.f);
    EXPECT_EQ(n->runningActionCount(), 0u);
}

TEST_F(ActionTest, PropertyChangesInterpolateFromTheStateAtStart) {
    Node* n = node();
    // Fade-in from full opacity changes nothing; fades truncate and end exactly.
    n->runAction(FadeIn::create(0.5f));
    frame(0.25f);
    EXPECT_EQ(n->opacity(), 255);
    frame(0.25f);
    n->runAction(FadeTo::create(1.f, 0));
    frame(0.3f);
    EXPECT_EQ(n->opacity(), 178) << "255 * 0.7 = 178.5, truncated";
    frame(0.7f);
    EXPECT_EQ(n->opacity(), 0);

    // A jump of height 0 is a straight move; a jump rises by the height at half way.
    Node* j = node();
    j->runAction(JumpBy::create(1.f, {100.f, 0.f}, 50.f, 1));
    frame(0.5f);
    EXPECT_FLOAT_EQ(j->positionX(), 50.f);
    EXPECT_FLOAT_EQ(j->positionY(), 50.f);
    frame(0.5f);
    EXPECT_EQ(j->position(), Vec2(100.f, 0.f));

    // Moves keep what someone else moved the node by meanwhile.
    Node* m = node();
    m->runAction(MoveBy::create(1.f, {100.f, 0.f}));
    frame(0.5f);
    m->setPositionY(20.f);
    frame(0.5f);
    EXPECT_EQ(m->position(), Vec2(100.f, 20.f));

    // Tint and scale-by.
    Node* t = node();
    t->setScale(2.f);
    t->runAction(Spawn::create(TintTo::create(1.f, 255, 0, 0), ScaleBy::create(1.f, 0.5f, 2.f)));
    frame(1.f);
    EXPECT_EQ(t->color(), (Color3{255, 0, 0}));
    EXPECT_EQ(t->scaleX(), 1.f);
    EXPECT_EQ(t->scaleY(), 4.f);
}

TEST_F(ActionTest, CardinalSplinePassesThroughEveryControlPoint) {
    std::vector<Vec2> pts{{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};
    Node* n = node();
    n->runAction(CardinalSplineTo::create(4.f, pts, 0.f));
    for (std::size_t i = 1; i < pts.size(); ++i) {
        frame(1.f);
        EXPECT_NEAR(n->positionX(), pts[i].x, 1e-3) << i;
        EXPECT_NEAR(n->positionY(), pts[i].y, 1e-3) << i;
    }
    // Between points the curve bulges outward (Catmull-Rom), unlike a straight line.
    Vec2 mid = CardinalSplineTo::pointAt(pts, 0.f, 0.125f);
    EXPECT_NEAR(mid.x, 50.f, 1e-3);
    EXPECT_LT(mid.y, 0.f);
}

TEST_F(ActionTest, FrameAnimationShowsEachFrameInTurnAndProgressMoves) {
    auto* sprite = Sprite::create();
    scene()->addChild(sprite);
    Retained<Animation> anim(Animation::create({"f1.png", "f2.png", "f3.png"}, 0.1f));
    sprite->runAction(Animate::create(anim.get()));
    std::vector<std::string> shown;
    for (int i = 0; i < 4; ++i) {
        frame(0.1f);
        shown.push_back(sprite->pictureName());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"f2.png", "f3.png", "f3.png", "f3.png"}));
    EXPECT_GT(sprite->contentSize().width, 0.f) << "content size follows the frame";

    // Restoring the original frame; the animation shared by a second action.
    sprite->setPicture("base.png");
    anim->setRestoreOriginalFrame(true);
    sprite->runAction(Animate::create(anim.get()));
    frame(0.05f);
    EXPECT_EQ(sprite->pictureName(), "f1.png");
    frame(0.5f);
    EXPECT_EQ(sprite->pictureName(), "base.png");

    auto* bar = ProgressBar::create(Sprite::create("bar.png"));
    scene()->addChild(bar);
    bar->setPercentage(20.f);
    bar->runAction(ProgressTo::create(1.f, 100.f));
    frame(0.5f);
    EXPECT_FLOAT_EQ(bar->percentage(), 60.f);
    frame(0.5f);
    EXPECT_FLOAT_EQ(bar->percentage(), 100.f);
}

TEST_F(ActionTest, EaseCurvesMatchTheirFormulas) {
    struct Case {
        Curve c;
        double t, want;
    } cases[] = {
        {Curve::BackOut, 0.5, 1.0876975},
        {Curve::BackIn, 0.5, -0.0876975},
        {Curve::BackInOut, 0.25, -0.0996818},
        {Curve::BackInOut, 0.75, 1.0996818},
        {Curve::BounceOut, 0.5, 0.765625},
        {Curve::BounceOut, 0.9, 0.988125},
        {Curve::SineOut, 0.5, 0.7071068},
        {Curve::BackOut, 1.0, 1.0},
        {Curve::BackIn, 0.0, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Ease::apply(c.c, c.t), c.want, 1e-6) << int(c.c) << " at " << c.t;
}

TEST_F(ActionTest, ClosuresNeverRunOnANodeThatWasCleanedUpOrDestroyed) {
    int fired = 0;
    Node* a = node();
    a->runAction(Sequence::create(Delay::create(1.f), Callback::create([&] { ++fired; })));
    Node* b = node();
    b->runAction(Sequence::create(Delay::create(1.f), Callback::create([&] { ++fired; })));
    frames(30);
    a->removeFromParent(true);
    b->removeFromParent(false); // not cleaned up, but nobody holds it: destroyed by the release
    frames(60);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(actionManager().size(), 0u);
}

TEST_F(ActionTest, ASequenceRunAgainAfterAStopStartsOverFromItsFirstPart) {
    // The same sequence stopped part way into its first part and run again: that part starts again
    // and counts from zero, as it does the first time.
    Log log;
    Node* n = node();
    auto* a = Probe::create(1.f, &log, "a");
    Retained<Sequence> seq(Sequence::create(a, Probe::create(1.f, &log, "b")));
    n->runAction(seq.get());
    frames(30);
    n->stopAllActions();
    log.clear();
    n->runAction(seq.get());
    frame(0.25f);
    EXPECT_EQ(log, Log{"a:start"});
    EXPECT_FLOAT_EQ(a->last, 0.25f);
    n->stopAllActions(); // while the log lives
}

TEST_F(ActionTest, ANodesActionsAreFoundInStartOrderWhileOthersOfItAreRemoved) {
    // Removed one at a time, with new ones started between: lookups by tag and the stops of all
    // (with a tag or without) see exactly the ones left, in the order they started.
    Log log;
    Node* n = node();
    std::vector<Action*> started;
    auto run = [&](int i) {
        Action* p = n->runAction(Probe::create(1.f, &log, std::to_string(i)));
        p->setTag(i % 4);
        started.push_back(p);
    };
    for (int i = 0; i < 30; ++i)
        run(i);
    for (int i = 0; i < 30; ++i) {
        if (i % 5 != 4) n->stopAction(started[static_cast<std::size_t>(i)]);
        if (i == 20) run(30), run(31);
    }
    // Left: 4, 9, 14, 19, 24, 29 and 30, 31 (tags 0 1 2 3 0 1 2 3).
    EXPECT_EQ(n->runningActionCount(), 8u);
    EXPECT_EQ(actionManager().size(), 8u);
    for (int tag = 0; tag < 4; ++tag)
        EXPECT_EQ(n->getActionByTag(tag), started[static_cast<std::size_t>(4 + 5 * tag)]) << "tag " << tag;
    log.clear();
    n->stopAllActionsByTag(1);
    EXPECT_EQ(log, (Log{"9:stop", "29:stop"}));
    log.clear();
    n->stopAllActions();
    EXPECT_EQ(log, (Log{"4:stop", "14:stop", "19:stop", "24:stop", "30:stop", "31:stop"}));
    EXPECT_EQ(actionManager().size(), 0u);
    EXPECT_EQ(n->getActionByTag(0), nullptr);
}

TEST_F(ActionTest, SequencePartsEndWithinAHairOfTheirEndAndNotBefore) {
    // Times a hair (under a microsecond) short of a part's end count as its end, times just beyond
    // that hair do not, stepping forward within a part or back across a part's start.
    Log log;
    Retained<Sequence> seq(Sequence::create(Probe::create(1, &log, "a"), Probe::create(1, &log, "b")));
    seq->startWithTarget(node());
    struct Step {
        double time;
        Log added;
    } steps[] = {
        {0.5, {"a:start"}},
        {0.6, {}},
        {1.0 - 5e-7, {"a:end", "a:stop", "b:start"}},
        {1.2, {}},
        {1.0 - 2e-6, {"b:stop"}}, // back into a
        {1.0 - 1.5e-6, {}},
        {1.5, {"a:end", "b:start"}},
    };
    for (const Step& s : steps) {
        log.clear();
        seq->drive(s.time / 2.0);
        EXPECT_EQ(log, s.added) << "at time " << s.time;
    }
}

namespace {
// Tells when it is destroyed: a node, or a part that its sequence lets go of when it dies.
struct WatchedNode : Node {
    bool* gone = nullptr;
    ~WatchedNode() override { *gone = true; }
};
struct WatchedPart : IntervalAction {
    bool* gone = nullptr;
    ~WatchedPart() override { *gone = true; }
};
// A plain scale change made by a subclass that does more at its end.
struct ScaleThen : ScaleTo {
    std::function<void()> then;
    void update(float t) override {
        ScaleTo::update(t);
        if (t == 1.f) then();
    }
};
} // namespace

TEST_F(ActionTest, WhatAStepRemovesStaysWholeUntilTheStepIsOver) {
    // Plain scale and rotation changes come first in each sequence, as on a drop of water.
    // The node removes itself, held by nobody but its parent.
    bool nodeGone = false, nodeGoneInside = true;
    auto* w = makeAuto<WatchedNode>();
    w->gone = &nodeGone;
    scene()->addChild(w);
    w->runAction(Sequence::create(ScaleTo::create(0.1f, 0.5f), Callback::create([&] {
                                      w->removeFromParent(true);
                                      nodeGoneInside = nodeGone;
                                  })));
    // The action removes itself, held by nobody but the manager.
    bool partGone = false, partGoneInside = true;
    auto* part = new WatchedPart();
    part->initWithDuration(1.f);
    part->gone = &partGone;
    part->autorelease();
    Node* n = node();
    n->runAction(Sequence::create(RotateBy::create(0.1f, 30.f), Callback::create([&] {
                                      n->stopAllActions();
                                      partGoneInside = partGone;
                                  }),
                                  part));
    // The same from a subclass of a plain change, inside a repetition.
    bool subGone = false, subGoneInside = true;
    auto* v = makeAuto<WatchedNode>();
    v->gone = &subGone;
    scene()->addChild(v);
    auto* scale = new ScaleThen();
    scale->initWithDuration(0.1f);
    scale->then = [&] {
        v->removeFromParent(true);
        subGoneInside = subGone;
    };
    scale->autorelease();
    v->runAction(RepeatForever::create(Sequence::create(RotateBy::create(0.05f, 5.f), scale)));
    // A node taken out by another node's callback in the same pass, kept by someone: its
    // rotation, stepped after that callback, counts no time while it is out of the tree.
    Node* out = node();
    Retained<Node> keep(out);
    float outAt = -1.f;
    node()->runAction(Sequence::create(Delay::create(0.2f), Callback::create([&] {
                                           out->removeFromParent(false);
                                           outAt = out->rotation();
                                       })));
    out->runAction(RepeatForever::create(RotateBy::create(1.f, 60.f)));
    frames(30);
    EXPECT_TRUE(nodeGone);
    EXPECT_FALSE(nodeGoneInside) << "the node was freed inside its own action's step";
    EXPECT_TRUE(partGone);
    EXPECT_FALSE(partGoneInside) << "the sequence was freed inside its own step";
    EXPECT_TRUE(subGone);
    EXPECT_FALSE(subGoneInside) << "the node was freed inside a subclass's step";
    EXPECT_EQ(actionManager().size(), 1u);
    EXPECT_GT(outAt, 0.f);
    EXPECT_EQ(out->rotation(), outAt) << "stepped while out of the tree";
}

TEST_F(ActionTest, ASubclassOfAPlainChangeIsDrivenThroughItsOwnOverrides) {
    // A scale to 0 that runs at half speed by its own drive().
    struct HalfSpeed : ScaleTo {
        explicit HalfSpeed() {
            initWithDuration(1.f);
            endX_ = endY_ = 0.f;
            autorelease();
        }
        void drive(double t) override { ScaleTo::drive(t / 2); }
    };
    Node* repeated = node();
    repeated->runAction(RepeatForever::create(new HalfSpeed()));
    Node* first = node();
    first->runAction(Sequence::create(new HalfSpeed(), Delay::create(1.f)));
    Node* alone = node();
    alone->runAction(new HalfSpeed());
    frames(30);
    for (Node* n : {repeated, first, alone})
        EXPECT_NEAR(n->scaleX(), 0.75f, 0.01f);
}

TEST_F(ActionTest, ASplineStepsOntoTheSamePointsWhateverSegmentItCameFrom) {
    // Each position equals the one worked out afresh for that time, bit for bit: stepping on one
    // segment at a time, skipping segments, going back, and past both ends.
    const std::vector<Vec2> pts{{0, 0}, {30, 70}, {95, 40}, {120, 130}, {60, 170}, {10, 90}, {-40, 20}};
    Retained<CardinalSplineTo> spline(CardinalSplineTo::create(1.f, pts, 0.3f));
    Node* n = node();
    spline->startWithTarget(n);
    std::vector<float> times;
    for (int i = 0; i <= 60; ++i)
        times.push_back(float(i) / 61.f);
    for (float t : {0.95f, 0.2f, 0.21f, 0.55f, 0.4f, 0.6f, -0.1f, 0.f, 1.1f, 0.99f, 0.5f})
        times.push_back(t);
    for (float t : times) {
        spline->update(t);
        const Vec2 want = CardinalSplineTo::pointAt(pts, 0.3f, t);
        EXPECT_EQ(n->positionX(), want.x) << "at " << t;
        EXPECT_EQ(n->positionY(), want.y) << "at " << t;
    }
}
