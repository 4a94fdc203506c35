// Actions: things a node does over time (or at once), stepped by the action manager during the
// scheduler pass. Time runs in double precision; the normalised time handed to update() may leave
// [0, 1] when an ease overshoots, and every action extrapolates for it.
#pragma once

#include "kiln/ref.hpp"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace kiln {

class Node;

class Action : public Ref {
  public:
    static constexpr int kNoTag = -1;
    static constexpr double kEndless = std::numeric_limits<double>::infinity();

    ~Action() override = default;

    // Binds the action to its node and captures the node's state it starts from.
    virtual void startWithTarget(Node* target);
    // The stop hook: called once when the action ends or is removed early. Overrides call the base.
    virtual void stop();
    // Advances by dt seconds of the target's running time and tells whether the action is done now
    // (what isDone() says right after the step), so that the one stepping it need not ask again.
    virtual bool step(float dt) = 0;
    // Normalised time 0..1 (may be outside when eased).
    virtual void update(float t) { (void)t; }
    virtual bool isDone() const = 0;
    // Seconds; kEndless for actions that never finish.
    virtual double durationSeconds() const = 0;

    // Copies are made by the actions that support them; the base gives null.
    virtual Action* clone() const { return nullptr; }
    virtual Action* reverse() const { return nullptr; }

    Node* target() const { return target_; }
    int tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }
    bool isStopped() const { return stopped_; }
    // Whether it is an IntervalAction (told without a cast).
    bool isTimed() const { return timed_; }
    // Whether it is of exactly class T, not of a subclass (which may override anything).
    template <class T> bool isExactly() const { return typeid(*this) == typeid(T); }

    // The precise form of update() that composites and eases use; by default it calls update(float).
    virtual void drive(double t) { update(static_cast<float>(t)); }

    // Whether its step is IntervalAction's and its drive() is update() of the time as a float (the
    // plain timed changes), so that composites may call update() themselves. Exact class only.
    virtual bool stepsByUpdate() const { return false; }

  protected:
    Action() = default;
    explicit Action(bool timed) : timed_(timed) {}
    Node* target_ = nullptr;

  private:
    friend class ActionManager;
    std::uint32_t slot_ = 0;        // its entry in the manager's list while managed
    std::uint32_t placeInNode_ = 0; // its place in its node's list while managed
    int tag_ = kNoTag;
    bool timed_ = false;
    bool stopped_ = false;
    // The manager's own marks, set when it takes the action:
    bool managed_ : 1 = false; // running under the action manager
    bool endless_ : 1 = false; // its duration was kEndless when the manager took it: never done, never asked
};

// An action of a given, finite length (0 allowed: it starts, takes one update with time 1, and is done).
class IntervalAction : public Action {
  public:
    bool initWithDuration(float seconds);
    float duration() const { return static_cast<float>(duration_); }
    double durationSeconds() const override { return duration_; }
    double elapsed() const { return elapsed_; }

    void startWithTarget(Node* target) override;
    // A subclass with an end test of its own overrides step() as well.
    bool step(float dt) override {
        drive(advance(dt));
        return IntervalAction::isDone();
    }
    bool isDone() const override { return started_ && elapsed_ >= duration_ - kEndSlack; }
    // step() of an action that stepsByUpdate(): the same calls without the two virtual ones between.
    bool stepUpdate(float dt) {
        update(static_cast<float>(advance(dt)));
        return IntervalAction::isDone();
    }

  protected:
    IntervalAction() : Action(true) {}
    // Float frame deltas add up a hair short of round figures; an action this close to its end is done.
    static constexpr double kEndSlack = 1e-6;
    // Counts dt (none when not positive) and gives the normalised time the step drives.
    double advance(float dt) {
        if (!(dt > 0.f)) dt = 0.f;
        elapsed_ += dt;
        started_ = true;
        return duration_ > 0 && elapsed_ < duration_ - kEndSlack ? elapsed_ / duration_ : 1.0;
    }
    void setDurationSeconds(double d) { duration_ = d < 0 ? 0 : d; }
    double duration_ = 0;
    double elapsed_ = 0;
    bool started_ = false; // stepped at least once since the start
};

// A zero-length action that acts once, when it is reached.
class InstantAction : public IntervalAction {
  protected:
    InstantAction() = default;
};

// Runs the actions of every node. Actions started during a pass are first stepped in the next one,
// and that first step counts the whole of its dt: an action counts from the moment it was started.
class ActionManager {
  public:
    void add(Action* action, Node* target);
    void remove(Action* action);             // with its stop hook
    void removeAllFromTarget(Node* target);  // with stop hooks
    void forget(Node* target);               // without stop hooks (the node is going away)
    void removeByTag(int tag, Node* target); // the first one with the tag
    void removeAllByTag(int tag, Node* target);
    Action* getByTag(int tag, const Node* target) const;
    std::size_t countFor(const Node* target) const;
    std::size_t size() const; // every live action
    bool contains(const Action* action) const;

    // One step of every action whose node runs and is not paused.
    void update(float dt);
    // Drops everything without stop hooks (test isolation, a new run).
    void reset();

  private:
    struct Entry {
        Action* action;
        Node* target;
    };
    void drop(std::size_t index, bool stopHook);
    // Drops the target's actions (with or without stop hooks), in the order they were started.
    void dropAllOf(Node* target, bool stopHook, const int* tag);
    void compact();
    std::vector<Entry> entries_;
    // Each node's running actions in start order, so that removing them never scans the others
    // (null where one was dropped, until its list is closed up).
    std::unordered_map<const Node*, std::vector<Action*>> byTarget_;
    static constexpr std::size_t kNoHole = std::numeric_limits<std::size_t>::max();
    std::size_t holes_ = 0;           // dropped entries not yet compacted away
    std::size_t firstHole_ = kNoHole; // the lowest of them
    bool stepping_ = false;
    int busy_ = 0; // removal loops in progress (entries must not move)
};

// Made on first use; inline so that the calls of every frame cost no more than the guard's test.
inline ActionManager& actionManager() {
    static ActionManager m;
    return m;
}

} // namespace kiln
