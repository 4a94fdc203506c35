#include "kiln/scheduler.hpp"

#include "kiln/action.hpp"
#include "kiln/log.hpp"

#include <algorithm>

namespace kiln {
namespace {
// Float frame deltas add up a hair short of round figures; a timer due within this is due.
constexpr double kDueSlack = 1e-6;
} // namespace

Scheduler& scheduler() {
    static Scheduler s;
    return s;
}

void Scheduler::update(float dt) {
    if (inPass_) {
        logLine("scheduler: a pass was asked for during a pass (ignored)");
        return;
    }
    if (!(dt >= 0.f)) dt = 0.f;
    inPass_ = true;
    ++passes_;

    // A timer scheduled during this pass (by an action's callback, or by another timer) counts from
    // the next one, as actions and per-frame updates do: this pass simulates time before it existed.
    const std::size_t timersBefore = timers_.size();
    actionManager().update(dt);

    // Per-frame updates registered during this pass wait in pendingUpdates_ for the next one.
    for (std::size_t i = 0, n = updates_.size(); i < n; ++i) {
        Update u = updates_[i];
        if (u.dead || u.target->isSuspended()) continue;
        Retained<Node> keep(u.target);
        u.target->update(dt);
    }

    auto next = timers_.begin();
    for (std::size_t i = 0; i < timersBefore; ++i) {
        const auto at = next++;
        Timer& t = *at;
        if (t.dead || (t.target && t.target->isSuspended())) continue;
        t.sinceLast += dt;
        t.untilNext -= dt;
        if (t.untilNext > kDueSlack) continue;
        float elapsed = static_cast<float>(t.sinceLast);
        t.sinceLast = 0;
        if (t.callsLeft != kForever && --t.callsLeft == 0) {
            // Gone before it runs: scheduling the same key from inside makes a fresh entry.
            killTimer(at);
            if (t.target) --t.target->timerCount_;
        } else if (t.interval > 0.f) {
            t.untilNext += t.interval;
        } else {
            t.untilNext = 0;
        }
        Retained<Node> keep(t.target);
        t.fn(elapsed);
    }

    inPass_ = false;
    std::vector<Update> pending;
    pending.swap(pendingUpdates_);
    for (const Update& u : pending)
        if (!u.dead) insertUpdate(u);
    for (auto t : deadTimers_)
        timers_.erase(t);
    deadTimers_.clear();
    compact(true);
}

void Scheduler::insertUpdate(Update u) {
    auto at = std::upper_bound(updates_.begin(), updates_.end(), u, [](const Update& a, const Update& b) {
        return a.priority != b.priority ? a.priority < b.priority : a.order < b.order;
    });
    updates_.insert(at, u);
}

void Scheduler::compact(bool always) {
    if (inPass_) return;
    if (deadUpdates_ > 0 && (always || deadUpdates_ * 2 >= updates_.size())) {
        std::erase_if(updates_, [](const Update& u) { return u.dead; });
        deadUpdates_ = 0;
    }
}

void Scheduler::killTimer(TimerList::iterator t) {
    t->dead = true;
    if (auto mine = timersOf_.find(t->target); mine != timersOf_.end()) {
        std::erase(mine->second, t);
        if (mine->second.empty()) timersOf_.erase(mine);
    }
    if (inPass_)
        deadTimers_.push_back(t);
    else
        timers_.erase(t);
}

Scheduler::Update* Scheduler::liveUpdate(const Node* target, bool& pending) {
    auto it = updateOf_.find(target);
    if (it == updateOf_.end()) return nullptr;
    const UpdateKey key = it->second;
    auto at =
        std::lower_bound(updates_.begin(), updates_.end(), key, [](const Update& a, const UpdateKey& b) {
            return a.priority != b.priority ? a.priority < b.priority : a.order < b.order;
        });
    pending = false;
    if (at != updates_.end() && at->order == key.order && !at->dead) return &*at;
    pending = true;
    for (Update& u : pendingUpdates_)
        if (u.order == key.order && !u.dead) return &u;
    return nullptr;
}

void Scheduler::scheduleUpdate(Node* target, int priority) {
    if (!target) {
        logLine("scheduler: a per-frame update needs a node (ignored)");
        return;
    }
    if (isUpdateScheduled(target)) return;
    Update u{target, priority, ++order_, false};
    ++target->timerCount_;
    updateOf_[target] = {priority, u.order};
    if (inPass_)
        pendingUpdates_.push_back(u);
    else
        insertUpdate(u);
}

void Scheduler::unscheduleUpdate(Node* target) {
    if (!target || target->timerCount_ == 0) return;
    bool pending = false;
    if (Update* u = liveUpdate(target, pending)) {
        u->dead = true;
        if (!pending) ++deadUpdates_; // a pending one is simply not moved in at the end of the pass
        --target->timerCount_;
        updateOf_.erase(target);
    }
    compact(false);
}

bool Scheduler::isUpdateScheduled(const Node* target) const {
    return target && target->timerCount_ > 0 && updateOf_.count(target) > 0;
}

Scheduler::Timer* Scheduler::findTimer(const Node* target, const TimerKey& key) {
    if (target && target->timerCount_ == 0) return nullptr;
    auto mine = timersOf_.find(target);
    if (mine == timersOf_.end()) return nullptr;
    for (auto t : mine->second)
        if (t->key == key) return &*t;
    return nullptr;
}

const Scheduler::Timer* Scheduler::findTimer(const Node* target, const TimerKey& key) const {
    return const_cast<Scheduler*>(this)->findTimer(target, key);
}

bool Scheduler::schedule(Node* target, const TimerKey& key, TimerFn fn, float interval, unsigned calls,
                         float delay) {
    if (!fn || calls == 0) {
        logLine("scheduler: a timer without a callback or without calls (ignored)");
        return false;
    }
    if (!(interval >= 0.f)) interval = 0.f;
    if (!(delay >= 0.f)) delay = 0.f;
    if (Timer* t = findTimer(target, key)) {
        // One entry per key: the pending time stands, only the interval changes.
        t->interval = interval;
        return false;
    }
    timers_.push_back(
        Timer{target, key, std::move(fn), interval, calls, delay > 0.f ? delay : interval, 0.0, false});
    timersOf_[target].push_back(std::prev(timers_.end()));
    if (target) ++target->timerCount_;
    return true;
}

bool Scheduler::scheduleOnce(Node* target, const TimerKey& key, TimerFn fn, float delay) {
    return schedule(target, key, std::move(fn), 0.f, 1, delay);
}

void Scheduler::unschedule(Node* target, const TimerKey& key) {
    if (auto mine = timersOf_.find(target); mine != timersOf_.end() && (!target || target->timerCount_ > 0))
        for (auto t : mine->second)
            if (t->key == key) {
                killTimer(t); // mine is not used past this point: the kill may drop it
                if (target) --target->timerCount_;
                return;
            }
}

bool Scheduler::isScheduled(const Node* target, const TimerKey& key) const {
    return findTimer(target, key) != nullptr;
}

void Scheduler::unscheduleAll(Node* target) {
    if (!target) return;
    if (target->timerCount_ == 0) return;
    if (auto mine = timersOf_.find(target); mine != timersOf_.end()) {
        std::vector<TimerList::iterator> gone = std::move(mine->second);
        timersOf_.erase(mine);
        for (auto t : gone) {
            t->dead = true;
            if (inPass_)
                deadTimers_.push_back(t);
            else
                timers_.erase(t);
        }
    }
    bool pending = false;
    if (Update* u = liveUpdate(target, pending)) {
        u->dead = true;
        if (!pending) ++deadUpdates_;
        updateOf_.erase(target);
    }
    target->timerCount_ = 0;
    compact(false);
}

std::vector<TimerKey> Scheduler::keys(const Node* target) const {
    std::vector<TimerKey> out;
    for (const Timer& t : timers_)
        if (!t.dead && t.target == target) out.push_back(t.key);
    return out;
}

std::size_t Scheduler::timerCount() const {
    return timers_.size() - deadTimers_.size();
}

void Scheduler::reset() {
    actionManager().reset();
    for (Timer& t : timers_)
        if (!t.dead && t.target) --t.target->timerCount_;
    for (auto* list : {&updates_, &pendingUpdates_})
        for (Update& u : *list)
            if (!u.dead) --u.target->timerCount_;
    timers_.clear();
    updates_.clear();
    pendingUpdates_.clear();
    updateOf_.clear();
    timersOf_.clear();
    deadTimers_.clear();
    deadUpdates_ = 0;
    passes_ = 0;
}

} // namespace kiln
