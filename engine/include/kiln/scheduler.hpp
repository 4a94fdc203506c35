// The scheduler pass: every frame the loop calls scheduler().update(dt), which steps, in this order,
// every running action of every running, unpaused node; every per-frame update by priority then
// registration; every timer in order of registration. Anything started during the pass is first
// run in the next pass and counts that pass's whole dt, so a thing started at time t counts from t
// (a one-shot with no delay runs on the next pass). Time while a target is paused is not counted.
#pragma once

#include "kiln/node.hpp"

#include <cstdint>
#include <deque>
#include <string>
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

  private:
    struct Update {
        Node* target;
        int priority;
        std::uint64_t order;
        bool dead;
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
    void insertUpdate(Update u);
    void compact();
    Timer* findTimer(const Node* target, const TimerKey& key);
    const Timer* findTimer(const Node* target, const TimerKey& key) const;

    std::vector<Update> updates_;
    std::vector<Update> pendingUpdates_; // registered during a pass
    std::deque<Timer> timers_;           // stable addresses: a callback may schedule more while it runs
    std::uint64_t order_ = 0;
    std::uint64_t passes_ = 0;
    bool inPass_ = false;
    bool dirty_ = false;
};

Scheduler& scheduler();

} // namespace kiln
