/*
 * Feeds touches and key releases into the input dispatcher and checks which listeners hear them
 * and in what order. Listeners are registered against owner nodes, and the expected order comes
 * from where those owners stand in the running scene's tree at the moment of the event. Handlers
 * append to a log local to the test, which is then compared whole, so a missing, extra or
 * misplaced call fails. The engine state is global: the fixture resets it around each test, and
 * the table-driven tests run the setup again for each case. Later tests cover claims that outlive
 * a missed end, listener lifetime, coordinate spaces and the journal.
 */
#include "kiln/director.hpp"
#include "kiln/input.hpp"
#include "kiln/journal.hpp"
#include "kiln/node.hpp"
#include "kiln/ref.hpp"
#include "kiln/reset.hpp"

#include <bit>
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace kiln;

namespace {

using Log = std::vector<std::string>;

// Registers a touch listener whose handlers write "name:phase" to the log. What onBegan returns is
// the claim, so a refusing listener logs its began and nothing after it. The log is captured by
// reference and must outlive the events sent while the listener is registered; the name is copied,
// so a temporary will do.
TouchListener* listen(Node* owner, const std::string& name, bool claim, bool swallow, Log& log) {
    auto* l = TouchListener::create();
    l->setSwallowTouches(swallow);
    l->onBegan = [&log, name, claim](Touch*, TouchEvent*) {
        log.push_back(name + ":began");
        return claim;
    };
    l->onMoved = [&log, name](Touch*, TouchEvent*) { log.push_back(name + ":moved"); };
    l->onEnded = [&log, name](Touch*, TouchEvent*) { log.push_back(name + ":ended"); };
    l->onCancelled = [&log, name](Touch*, TouchEvent*) { log.push_back(name + ":cancelled"); };
    EXPECT_TRUE(input().addListener(l, owner));
    return l;
}

// Plays a whole touch in three phases. The move is 5 to the right of the press, and the release is
// at the moved point. A claiming listener that nothing blocks therefore logs three entries, a
// refusing one just its began.
void tap(Vec2 p = {100, 100}) {
    input().touchBegan(p);
    input().touchMoved(p + Vec2(5, 0));
    input().touchEnded(p + Vec2(5, 0));
}

class InputTest : public ::testing::Test {
  protected:
    // Also called by hand inside the table-driven tests, so it must start from a reset and replace
    // both pointers. The tick lets the director bring the scene in before a test sends any input,
    // since listeners outside the running scene are skipped.
    void SetUp() override {
        resetEngine();
        scene = Scene::create();
        layer = Layer::create();
        scene->addChild(layer);
        director().runFirst(scene);
        director().tick();
    }
    // Runs after the test body's locals are gone, so the reset must not call handlers that write
    // to those logs.
    void TearDown() override { resetEngine(); }
    // The parent keeps the node alive, so the returned pointer holds while the node stays in the
    // tree.
    Node* add(Node* parent, int z = 0) {
        Node* n = Node::create();
        parent->addChild(n, z);
        return n;
    }
    Scene* scene = nullptr;
    Layer* layer = nullptr;
};

// A case of the priority table. The pair's order matters, as the test gives its first node the
// listener that varies and its second the one that must hear last. build runs four times, once for
// each mix of swallow and claim, each time on a fresh layer.
struct Arrangement {
    const char* name;
    // Builds two owners under the layer and returns {the one drawn on top, the one below}.
    std::function<std::pair<Node*, Node*>(Node* layer)> build;
};

// Does the same as the fixture's add, but as a free function, so that the captureless lambdas in
// the tables can call it.
Node* child(Node* parent, int z = 0) {
    Node* n = Node::create();
    parent->addChild(n, z);
    return n;
}

const Arrangement kArrangements[] = {
    {"ChildOverParent",
     [](Node* layer) {
         // The layer is itself an owner here: a child with a z of zero or more is drawn over its
         // parent, so it hears first.
         Node* c = child(layer, 1);
         return std::pair{c, layer};
     }},
    {"NegativeZChildUnderParent",
     [](Node* layer) {
         // A negative local z puts the child behind its own parent, which reverses the order of
         // the case above.
         Node* p = child(layer);
         Node* c = child(p, -1);
         return std::pair{p, c};
     }},
    {"GlobalZOverTreeOrder",
     [](Node* layer) {
         // By tree order the later sibling would be on top; the global z of 10 outranks that.
         Node* first = child(layer);
         first->setGlobalZ(10.f);
         Node* later = child(layer);
         return std::pair{first, later};
     }},
    {"LaterSiblingOfEqualZ",
     [](Node* layer) {
         // With equal z the order of adding decides, and the last one added is on top.
         Node* first = child(layer);
         Node* later = child(layer);
         return std::pair{later, first};
     }},
    {"HigherLocalZAddedEarlier",
     [](Node* layer) {
         // Local z comes before the order of adding: 5 beats 0 although it was added first.
         Node* high = child(layer, 5);
         Node* low = child(layer, 0);
         return std::pair{high, low};
     }},
    {"NegativeGlobalZUnderEverything",
     [](Node* layer) {
         // Two levels of local z 3 would put this node on top, yet its global z of -1 sinks it
         // below even the layer it descends from.
         Node* deep = child(child(layer, 3), 3);
         deep->setGlobalZ(-1.f);
         return std::pair{static_cast<Node*>(layer), deep};
     }},
};

} // namespace

// Arrangements x swallow x claim: who hears began, moved and ended. The lower listener always
// claims and never swallows.
TEST_F(InputTest, PriorityTable) {
    // Six arrangements with two values each for swallow and claim make 24 runs, and the trace
    // names the one that failed.
    for (const Arrangement& a : kArrangements) {
        for (bool swallow : {false, true}) {
            for (bool claim : {false, true}) {
                SCOPED_TRACE(std::string(a.name) + (swallow ? " swallow" : " pass") +
                             (claim ? " claim" : " refuse"));
                resetEngine();
                SetUp();
                auto [top, bottom] = a.build(layer);
                Log log;
                // The lower listener registers first, so hearing the top one first can't be a
                // result of registration order.
                listen(bottom, "bottom", true, false, log);
                listen(top, "top", claim, swallow, log);
                tap();
                Log want{"top:began"};
                // Swallowing takes effect only together with a claim. With swallow on and claim
                // off, the log is top:began, bottom:began, bottom:moved, bottom:ended.
                const bool blocked = claim && swallow;
                if (!blocked) want.push_back("bottom:began");
                // Within a phase the top listener comes before the bottom one, and the moves of
                // both come before either end.
                for (const char* phase : {"moved", "ended"}) {
                    if (claim) want.push_back(std::string("top:") + phase);
                    if (!blocked) want.push_back(std::string("bottom:") + phase);
                }
                EXPECT_EQ(log, want);
            }
        }
    }
}

// The order heard follows the tree as it is at each event: a change made between two taps, with the
// same listeners registered, reorders them.
TEST_F(InputTest, OrderFollowsTreeChangesBetweenEvents) {
    struct Change {
        const char* name;
        std::function<void(Node* layer, Node* under)> apply; // must bring `under` to the top
    };
    const Change changes[] = {
        {"LocalZ", [](Node*, Node* under) { under->setLocalZ(1); }},
        {"Reorder", [](Node* l, Node* under) { l->reorderChild(under, 1); }},
        {"GlobalZ", [](Node*, Node* under) { under->setGlobalZ(1.f); }},
        {"ReAdded",
         [](Node* l, Node* under) {
             // Removal drops the parent's hold on the node, so this reference carries it over to
             // the addChild. Passing false skips the cleanup, which would have removed its
             // listener. Added again, it becomes the later sibling.
             Retained<Node> keep(under);
             under->removeFromParent(false);
             l->addChild(under);
         }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        resetEngine();
        SetUp();
        Node* under = add(layer);
        Node* over = add(layer);
        Log log;
        // Both listeners claim and swallow, so whichever is on top is the sole one to log and the
        // log shows directly who that was.
        listen(under, "under", true, true, log);
        listen(over, "over", true, true, log);
        tap();
        EXPECT_EQ(log, (Log{"over:began", "over:moved", "over:ended"}));
        log.clear();
        c.apply(layer, under);
        tap();
        EXPECT_EQ(log, (Log{"under:began", "under:moved", "under:ended"}));
    }
}

// The same, with the owners two levels down, listening before they joined the tree: a change to a
// node above an owner reorders the owners, a change beside them does not.
TEST_F(InputTest, OrderFollowsChangesToTheNodesAboveTheOwners) {
    // A change to the tree above the owners, with the outcome it should have. The cases marked
    // false alter nodes that have no listeners, and must leave the order alone.
    struct Change {
        const char* name;
        std::function<void(Node* layer, Node* aboveUnder, Node* aboveOver)> apply;
        bool underOnTop;
    };
    const Change changes[] = {
        {"LocalZ", [](Node*, Node* a, Node*) { a->setLocalZ(1); }, true},
        {"Reordered", [](Node* l, Node* a, Node*) { l->reorderChild(a, 1); }, true},
        {"ReAdded",
         [](Node* l, Node* a, Node*) {
             Retained<Node> keep(a);
             a->removeFromParent(false);
             l->addChild(a);
         },
         true},
        {"GroupMovedOverTheOther",
         [](Node*, Node* a, Node* other) {
             // The group holding the listening node moves under the other branch with z 1, over
             // that branch's own group at z 0. It needs the extra reference while it has no
             // parent.
             Retained<Node> keep(a->children().front());
             keep->removeFromParent(false);
             other->addChild(keep.get(), 1);
         },
         true},
        {"NodeWithoutListenersAddedOnTop", [](Node* l, Node*, Node*) { child(l, 5); }, false},
        {"NodeWithoutListenersRaisedBeside", [](Node*, Node* a, Node*) { child(a, -1)->setLocalZ(7); },
         false},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        resetEngine();
        SetUp();
        Log log;
        Node* aboveUnder = add(layer);
        Node* aboveOver = add(layer);
        // The groups stay out of the tree until their listeners are registered. Nothing may drain
        // the autorelease pool in between, because an unattached node that nobody retains would be
        // destroyed along with its listener.
        Node* groupUnder = Node::create();
        Node* groupOver = Node::create();
        listen(child(groupUnder), "under", true, true, log);
        listen(child(groupOver), "over", true, true, log);
        aboveUnder->addChild(groupUnder);
        aboveOver->addChild(groupOver);
        tap();
        EXPECT_EQ(log, (Log{"over:began", "over:moved", "over:ended"}));
        log.clear();
        c.apply(layer, aboveUnder, aboveOver);
        tap();
        if (c.underOnTop)
            EXPECT_EQ(log, (Log{"under:began", "under:moved", "under:ended"}));
        else
            EXPECT_EQ(log, (Log{"over:began", "over:moved", "over:ended"}));
    }
}

// A touch's moves and end go to its claimers in the order of the tree at that moment, and a claimer
// that swallows by then keeps them from the claimers after it.
TEST_F(InputTest, ClaimersHearMovesInTheOrderOfTheTreeAtTheMove) {
    Log log;
    Node* under = add(layer);
    Node* over = add(layer);
    TouchListener* lower = listen(under, "under", true, false, log);
    listen(over, "over", true, false, log);
    // Three refusing listeners at z -1, below both claimers. They hear the began because nobody
    // swallows it, and must then be absent from the moves and the end.
    for (int i = 0; i < 3; ++i)
        listen(add(layer, -1), "never", false, false, log);
    input().touchBegan({100, 100});
    input().touchMoved({101, 100});
    // Changes the order in the middle of the touch: the first move is heard by over and then
    // under, the second by under and then over.
    under->setLocalZ(1);
    input().touchMoved({102, 100});
    // Swallowing was off when the touch was claimed. Switched on now, with this listener on top,
    // it keeps the end from over, although over claimed the touch too.
    lower->setSwallowTouches(true);
    input().touchEnded({102, 100});
    EXPECT_EQ(log, (Log{"over:began", "under:began", "never:began", "never:began", "never:began",
                        "over:moved", "under:moved", "under:moved", "over:moved", "under:ended"}));
}

TEST_F(InputTest, ListenerDisabledInBeganGetsNoEndAndKeepsNoClaim) {
    Log log;
    listen(layer, "host", true, false, log);
    Node* button = add(layer, 1);
    bool claimNext = true;
    auto* self = TouchListener::create();
    self->onBegan = [&](Touch*, TouchEvent*) {
        log.push_back("button:began");
        // Disabling itself doesn't cancel the answer it is about to return: the claim is still
        // recorded, as the hasClaimed check shows, but the end is withheld.
        self->setEnabled(false); // "touch listener off" at a tap
        return claimNext;
    };
    self->onMoved = [&](Touch*, TouchEvent*) { log.push_back("button:moved"); };
    self->onEnded = [&](Touch*, TouchEvent*) { log.push_back("button:ended"); };
    input().addListener(self, button);

    input().touchBegan({10, 10});
    Touch* first = input().activeTouch();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(self->hasClaimed(first));
    input().touchEnded({10, 10});
    EXPECT_EQ(log, (Log{"button:began", "host:began", "host:ended"}));

    // Enabled again, it refuses the next touch and must hear nothing of it.
    log.clear();
    self->setEnabled(true);
    claimNext = false;
    input().touchBegan({10, 10});
    // The began handler has just disabled the listener again. Enabling it here leaves the refusal
    // as the only reason for it to hear nothing more, so a claim left over from the first touch
    // would show up as button:moved.
    self->setEnabled(true);
    input().touchMoved({12, 10});
    input().touchEnded({12, 10});
    EXPECT_EQ(log, (Log{"button:began", "host:began", "host:moved", "host:ended"}));
}

TEST_F(InputTest, DispatcherOffDropsEverythingAndAnEndMissedThatWayLeavesNoClaim) {
    Log log;
    TouchListener* host = listen(layer, "host", true, false, log);
    Node* menu = add(layer, 1);
    auto* button = TouchListener::create();
    button->onBegan = [&](Touch*, TouchEvent*) {
        log.push_back("menu:began");
        // The pass already under way runs to its end, so the host below still hears this began.
        // The move and the end that follow are dropped.
        input().setEnabled(false); // input off while the button animates
        return true;
    };
    button->onEnded = [&](Touch*, TouchEvent*) { log.push_back("menu:ended"); };
    input().addListener(button, menu);

    tap();
    EXPECT_EQ(log, (Log{"menu:began", "host:began"})) << "the end is dropped for everyone";
    // The host claimed the touch but never heard its end. A claim kept here would tie it to a
    // touch that is over.
    EXPECT_EQ(host->claimCount(), 0u);

    log.clear();
    tap();
    input().keyReleased(KeyCode::Back);
    EXPECT_TRUE(log.empty()) << "nothing reaches anyone while input is off";

    input().setEnabled(true);
    // The button would switch input off again at the next began, so it is taken out and the host
    // can show a full touch.
    button->setEnabled(false);
    tap();
    EXPECT_EQ(log, (Log{"host:began", "host:moved", "host:ended"}));
}

TEST_F(InputTest, PausedRemovedAndOffSceneListenersAreSkipped) {
    Log log;
    Node* paused = add(layer, 1);
    Node* removed = add(layer, 2);
    listen(layer, "host", true, false, log);
    listen(paused, "paused", true, false, log);
    TouchListener* gone = listen(removed, "removed", true, false, log);
    Node* loose = Node::create(); // in no scene
    // Keeps the node alive through the ticks below. Were it destroyed, its listener would go with
    // it, and the test would no longer show that being outside the scene is what silences it.
    Retained<Node> keepLoose(loose);
    listen(loose, "loose", true, false, log);
    paused->pause();
    input().removeListener(gone);
    EXPECT_FALSE(gone->isRegistered());
    tap();
    EXPECT_EQ(log, (Log{"host:began", "host:moved", "host:ended"}));

    // A covered scene hears nothing; once uncovered (every node resumed) it hears again.
    log.clear();
    Scene* cover = Scene::create();
    Log coverLog;
    listen(cover, "cover", true, false, coverLog);
    director().push(cover);
    director().tick();
    tap();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(coverLog.size(), 3u);
    director().pop();
    director().tick();
    // The node paused by hand is heard this time, since uncovering the scene resumed it along with
    // the rest. The removed and loose listeners stay silent.
    tap();
    EXPECT_EQ(
        log, (Log{"paused:began", "host:began", "paused:moved", "host:moved", "paused:ended", "host:ended"}));
}

TEST_F(InputTest, ChangesFromInsideHandlersTakeEffectForTheNextListener) {
    Log log;
    TouchListener* lower = listen(layer, "lower", true, false, log);
    Node* upperOwner = add(layer, 1);
    auto* upper = TouchListener::create();
    int round = 0;
    TouchListener* added = nullptr;
    // Each round makes a different change from inside the handler. Round 0 turns swallowing on,
    // round 1 turns it off, removes the listener below and adds one above, and round 2 changes
    // nothing, so the result of round 1 can be seen.
    upper->onBegan = [&](Touch*, TouchEvent*) {
        log.push_back("upper:began");
        if (round == 0) upper->setSwallowTouches(true);
        if (round == 1) {
            upper->setSwallowTouches(false);
            input().removeListener(lower);
            // Registered above upper while a began is being delivered, so it gets no part of that
            // touch. In the next round it hears first.
            added = listen(add(layer, 2), "added", true, false, log);
        }
        return true;
    };
    upper->onEnded = [&](Touch*, TouchEvent*) { log.push_back("upper:ended"); };
    input().addListener(upper, upperOwner);

    tap();
    EXPECT_EQ(log, (Log{"upper:began", "upper:ended"})) << "swallowing switched on in began holds at once";
    log.clear();
    round = 1;
    tap();
    EXPECT_EQ(log, (Log{"upper:began", "upper:ended"})) << "a listener removed meanwhile is skipped";
    log.clear();
    round = 2;
    tap();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(log, (Log{"added:began", "upper:began", "added:moved", "added:ended", "upper:ended"}));
}

TEST_F(InputTest, CleanupAndDestructionOfTheOwnerRemoveItsListeners) {
    Log log;
    Node* a = add(layer);
    Node* loose = Node::create();
    listen(a, "a", true, false, log);
    listen(loose, "loose", true, false, log);
    EXPECT_EQ(input().listenerCount(), 2u);
    // The autorelease pool still holds this node, so it is the cleanup, not destruction, that
    // removes the listener. That also keeps the pointer valid for the lookup below.
    a->removeFromParent(true);
    EXPECT_TRUE(input().listenersFor(a).empty());
    EXPECT_EQ(input().listenerCount(), 1u);
    drainAutoreleasePool(); // nobody retained the loose node: it is destroyed
    EXPECT_EQ(input().listenerCount(), 0u);
    tap();
    EXPECT_TRUE(log.empty());
}

// A node whose init listens and then fails is deleted at once, without a last release: its
// listener goes with it.
TEST_F(InputTest, ANodeWhoseInitFailsAfterListeningTakesItsListenerAlong) {
    // Registers itself as an owner while still being initialised, then reports failure, upon which
    // makeAuto returns null. The listener would otherwise be left pointing at a deleted node.
    struct Failing : Node {
        bool init() override {
            auto* l = TouchListener::create();
            l->onBegan = [](Touch*, TouchEvent*) { return true; };
            input().addListener(l, this);
            return false;
        }
    };
    EXPECT_EQ(makeAuto<Failing>(), nullptr);
    EXPECT_EQ(input().listenerCount(), 0u);
    // Sends a touch through the dispatcher to show that it gets by without the deleted owner.
    tap();
}

TEST_F(InputTest, TouchesCarryLocationsInEverySpaceAndAreJournalled) {
    // The device frame and the design size differ, so a frame point has to be converted: the
    // middle (640, 400) of 1280 by 800 becomes the middle (512, 384) of 1024 by 768.
    director().setDeviceFrame(Size(1280, 800));
    director().setSurface(Surface::createDefault());
    director().surface()->setDesignSize(Size(1024, 768));
    std::vector<Event> events;
    int token = journal().subscribe([&](const Event& e) {
        if (e.kind == "touch") events.push_back(e);
    });
    std::vector<std::pair<Vec2, Vec2>> seen; // GL and view locations
    Vec2 previous;
    std::uint64_t firstId = 0;
    auto* l = TouchListener::create();
    l->onBegan = [&](Touch* t, TouchEvent*) {
        seen.emplace_back(t->location(), t->locationInView());
        if (!firstId) firstId = t->id();
        return true;
    };
    l->onMoved = [&](Touch* t, TouchEvent*) {
        seen.emplace_back(t->location(), t->locationInView());
        previous = t->previousLocation();
    };
    input().addListener(l, layer);

    input().touchBegan({640, 400}, 0, TouchSpace::Frame); // the middle of the device frame
    // View coordinates count y downwards from the top, so 68 in a design height of 768 is 768 - 68
    // = 700 in GL coordinates.
    input().touchMoved({100, 68}, 0, TouchSpace::View);
    input().touchEnded({100, 700});
    input().touchBegan({1, 1});
    input().touchEnded({1, 1});
    journal().unsubscribe(token);

    // Two begans and one move were recorded, as this listener has no onEnded. The journal below
    // has five entries, because it notes both ends as well.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].first, Vec2(512, 384));
    EXPECT_EQ(seen[0].second, Vec2(512, 384));
    EXPECT_EQ(seen[1].first, Vec2(100, 700));
    EXPECT_EQ(seen[1].second, Vec2(100, 68));
    EXPECT_EQ(previous, Vec2(512, 384));
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].text("phase"), "began");
    EXPECT_DOUBLE_EQ(events[0].number("x"), 512.0);
    EXPECT_DOUBLE_EQ(events[0].number("y"), 384.0);
    EXPECT_EQ(events[2].text("phase"), "ended");
    // The journal holds the GL value 700, not the 68 that was passed in view space.
    EXPECT_DOUBLE_EQ(events[1].number("y"), 700.0);
    EXPECT_NE(firstId, 0u);

    // A release of a finger that is not down is ignored.
    input().touchEnded({1, 1});
    EXPECT_EQ(input().activeTouch(), nullptr);
}

// Whether anyone hears touches is asked again whenever the subscriptions change: a listener that
// comes after touches nobody heard hears the next one, and none is journalled once it leaves.
TEST_F(InputTest, TouchesAreJournalledExactlyWhileSomeoneListensForThem) {
    std::vector<std::string> phases;
    // The filter matters for the subscription without kinds, which may be handed other events too.
    auto record = [&](const Event& e) {
        if (e.kind == "touch") phases.push_back(e.text("phase"));
    };
    tap(); // nobody hears these
    int byKind = journal().subscribe({"touch"}, record);
    tap();
    journal().unsubscribe(byKind);
    tap();
    int other = journal().subscribe({"scene"}, record);
    tap();
    int everything = journal().subscribe(record);
    // The press is recorded and the release is not, because the one subscriber that hears touches
    // leaves between them. The scene subscriber remains, so a journal that merely has some
    // subscriber must not count as a listener for touches.
    input().touchBegan({1, 1});
    journal().unsubscribe(everything);
    input().touchEnded({1, 1});
    journal().unsubscribe(other);
    EXPECT_EQ(phases, (std::vector<std::string>{"began", "moved", "ended", "began"}));
}

TEST_F(InputTest, JournalledPointsAreTheVeryFloatsTheListenersSaw) {
    std::vector<float> points{0.f, -0.f, 0.1f, 145.69238f, 1023.99f, 65536.f, 1e7f, -78.4f};
    // Fills the list up to 300 with neighbouring floats from 0.005 upwards, so a value rounded on
    // its way to the journal would come out as a different neighbour.
    for (float v = 0.005f; points.size() < 300; v = std::nextafter(v, 1e30f))
        points.push_back(v);
    std::vector<float> journalled;
    int token = journal().subscribe({"touch"}, [&](const Event& e) {
        // The pointer is null if the field holds another type than float. The NaN stored in that
        // case has bits that match none of the points, so the comparison fails.
        const auto* x = std::get_if<float>(e.field("x"));
        journalled.push_back(x ? *x : std::nanf(""));
    });
    for (float x : points) {
        input().touchBegan({x, 0});
        input().touchEnded({x, 0});
    }
    journal().unsubscribe(token);
    ASSERT_EQ(journalled.size(), points.size() * 2);
    // A press and a release are journalled for each point, so the press of point i is at 2 * i.
    // Comparing bits rather than values tells -0 from 0, which compare equal as floats.
    for (std::size_t i = 0; i < points.size(); ++i)
        ASSERT_EQ(std::bit_cast<std::uint32_t>(journalled[2 * i]), std::bit_cast<std::uint32_t>(points[i]))
            << points[i];
}

TEST_F(InputTest, PressingAFingerThatIsDownCancelsItsTouch) {
    Log log;
    listen(layer, "host", true, false, log);
    input().touchBegan({1, 1});
    // The id is copied before the second press, which replaces the active touch.
    const std::uint64_t first = input().activeTouch()->id();
    // The same finger goes down again without a release. The first touch ends as cancelled, and
    // its claimer hears that before the new began.
    input().touchBegan({2, 2});
    EXPECT_NE(input().activeTouch()->id(), first) << "every press is a fresh touch";
    input().touchEnded({2, 2});
    EXPECT_EQ(log, (Log{"host:began", "host:cancelled", "host:began", "host:ended"}));
}

// Key releases have no claim and no swallowing: listeners hear them from the top of the tree down,
// so the popup at z 2 doesn't keep the key from the layer. The disabled and the paused owner are
// passed over.
TEST_F(InputTest, BackKeyReachesEveryEnabledListenerOfTheRunningScene) {
    std::vector<std::string> heard;
    auto keyListener = [&](Node* owner, const std::string& name) {
        auto* k = KeyListener::create();
        k->onKeyReleased = [&heard, name](KeyCode code, KeyEvent* e) {
            if (code == KeyCode::Back && e->code() == KeyCode::Back) heard.push_back(name);
        };
        input().addListener(k, owner);
        return k;
    };
    keyListener(layer, "layer");
    KeyListener* off = keyListener(add(layer, 1), "off");
    keyListener(add(layer, 2), "popup");
    Node* paused = add(layer, 3);
    keyListener(paused, "paused");
    off->setEnabled(false);
    paused->pause();
    input().keyReleased(KeyCode::Back);
    EXPECT_EQ(heard, (std::vector<std::string>{"popup", "layer"}));
}

TEST_F(InputTest, IncompleteOrRepeatedRegistrationsAreRefused) {
    // Without an onBegan there is nothing to decide a claim, and registration is refused. The key
    // listener below lacks its onKeyReleased in the same way.
    auto* bare = TouchListener::create();
    EXPECT_FALSE(input().addListener(bare, layer));
    auto* bareKey = KeyListener::create();
    EXPECT_FALSE(input().addListener(bareKey, layer));
    Log log;
    TouchListener* ok = listen(layer, "ok", true, false, log);
    EXPECT_FALSE(input().addListener(ok, layer));
    EXPECT_FALSE(input().addListener(ok, nullptr));
    // The refused calls leave nothing behind, and the listener registered first stays in place.
    EXPECT_EQ(input().listenerCount(), 1u);
}
