// The scheduler pass: every frame the loop calls scheduler().update(dt), which steps, in this order,
// every running action of every running, unpaused node; every per-frame update by priority then
// registration; every timer in order of registration. Anything started during the pass is first
// run in the next pass and counts that pass's whole dt, so a thing started at time t counts from t
// (a one-shot with no delay runs on the next pass). Time while a target is paused is not counted.
#pragma once

#include "kiln/node.hpp"

#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

namespace kiln {

class Scheduler {
  public:
    // One pass. Safe against anything a callback does to timers, actions and nodes.
    void update(float dt);
    bool inPass() const { return inPass_; }
    std::uint64_t passCount() const { return passes_; }

    // A target of null is global: never paused, only unscheduled explicitly.
    void scheduleUpdate(Node* target, int priority = 0);
    void unscheduleUpdate(Node* target);
    bool isUpdateScheduled(const Node* target) const;

    // See Node::schedule. Returns true when a new entry was made, false when an existing one was kept.
    bool schedule(Node* target, const TimerKey& key, TimerFn fn, float interval = 0.f,
                  unsigned calls = kForever, float delay = 0.f);
    bool scheduleOnce(Node* target, const TimerKey& key, TimerFn fn, float delay);
    void unschedule(Node* target, const TimerKey& key);
    bool isScheduled(const Node* target, const TimerKey& key) const;
    // Every timer of the target and its per-frame update.
    void unscheduleAll(Node* target);
    // Keys of the target's live timers, in registration order (inspection).
    std::vector<TimerKey> keys(const Node* target) const;
    std::size_t timerCount() const; // every live timer

    // Drops every timer and update, and the action manager's actions (test isolation, a new run).
    void reset();

    // A per-frame update that has nothing left to do but count time can leave the pass: its target
    // asks from inside its own update, and from then on costs nothing per pass. Waking puts the
    // entry back in its place (the same priority and registration order) and first hands the target
    // the passes it sat out, settle(target, passes, dt), so that its sums come out as if every call
    // had been made. The target wakes itself before anything those calls would have seen changes; a
    // pause (Node::pause), an unschedule and a reset wake or settle it here.
    using SettleFn = void (*)(Node* target, std::uint64_t passes, float dt);
    void parkUpdate(Node* target, SettleFn settle);
    void wakeUpdate(Node* target);
    // Hands a parked target the passes it sat out until now and leaves it parked (a read of its time).
    void settleParked(Node* target);
    // A paused target's update leaves the pass the same way, with nothing to settle, until it
    // resumes (Node::pause and Node::resume call these).
    void pauseUpdate(Node* target);
    void resumeUpdate(Node* target);

  private:
    struct Update {
        Node* target;
        int priority;
        std::uint64_t order;
        bool dead;
        bool parked = false; // left the pass this pass: dropped from the list at its end
    };
    struct Timer {
        Node* target;
        TimerKey key;
        TimerFn fn;
        float interval;
        unsigned callsLeft;
        double untilNext; // seconds until the next call
        double sinceLast; // seconds since the last call (handed to the callback)
        bool dead;
    };
    using TimerList = std::list<Timer>;
    void insertUpdate(Update u);
    // Drops dead updates: always at the end of a pass, otherwise once they are half of the list, so
    // that removing one node's update costs the same however many others there are.
    void compact(bool always);
    Timer* findTimer(const Node* target, const TimerKey& key);
    const Timer* findTimer(const Node* target, const TimerKey& key) const;
    // Forgets the timer in its target's index and drops it (after the pass, when one is running).
    void killTimer(TimerList::iterator t);
    // Takes the target out of the parked ones, settled up to now; where its entry belongs in updates_.
    std::vector<Update>::iterator unpark(Node* target);
    // Unparks for good: the target's update is being unscheduled.
    void dropParked(Node* target);
    // The target's live update, and whether it still waits among the pending ones.
    Update* liveUpdate(const Node* target, bool& pending);

    std::vector<Update> updates_;
    std::vector<Update> pendingUpdates_; // registered during a pass
    // In registration order; a list, so that entries stay in place while callbacks schedule more
    // and any one of them goes without moving the others.
    TimerList timers_;
    std::vector<TimerList::iterator> deadTimers_; // killed during the pass, dropped after it
    // Each target's live per-frame update (its priority and order find it in the sorted list) and
    // live timers, so that a node's entries are found without scanning everyone else's.
    struct UpdateKey {
        int priority;
        std::uint64_t order;
    };
    std::unordered_map<const Node*, UpdateKey> updateOf_;
    std::unordered_map<const Node*, std::vector<TimerList::iterator>> timersOf_;
    // Parked updates, each with the pass up to which it has been settled.
    struct Parked {
        int priority;
        std::uint64_t order;
        std::uint64_t settled;
        SettleFn settle; // none for a paused target
    };
    std::unordered_map<const Node*, Parked> parked_;
    // Where an entry with this key stands, or belongs, in updates_.
    std::vector<Update>::iterator placeOf(UpdateKey key);
    // Settles p up to now; index is where the target's entry belongs in updates_.
    void settle(Node* target, Parked& p, std::size_t index);
    float parkedDt_ = 0.f; // the dt of every pass since the parked updates were last settled
    // Where the pass is, so that a wake knows whether this pass has already gone past the entry.
    enum class Phase : std::uint8_t { Idle, Actions, Updates, Timers };
    Phase phase_ = Phase::Idle;
    std::size_t cursor_ = 0; // the update being run, during Phase::Updates
    std::size_t deadUpdates_ = 0;
    std::uint64_t order_ = 0;
    std::uint64_t passes_ = 0;
    bool inPass_ = false;
};

// Made on first use; inline so that the calls of every frame cost no more than the guard's test.
inline Scheduler& scheduler() {
    static Scheduler s;
    return s;
}

} // namespace kiln
