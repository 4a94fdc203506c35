#include "kiln/scheduler.hpp"

#include "kiln/action.hpp"
#include "kiln/log.hpp"

#include <algorithm>

namespace kiln {
namespace {
// Float frame deltas add up a hair short of round figures; a timer due within this is due.
constexpr double kDueSlack = 1e-6;

// Per-frame updates run by priority, then in the order they were registered.
template <class A, class B> bool runsBefore(const A& a, const B& b) {
    return a.priority != b.priority ? a.priority < b.priority : a.order < b.order;
}
} // namespace

void Scheduler::update(float dt) {
    if (inPass_) {
        logLine("scheduler: a pass was asked for during a pass (ignored)");
        return;
    }
    if (!(dt >= 0.f)) dt = 0.f;
    // A parked target is owed its passes at one dt: settle them before the dt changes.
    if (!parked_.empty() && dt != parkedDt_)
        for (auto& [target, p] : parked_)
            settle(const_cast<Node*>(target), p, 0); // outside the pass: every pass so far counts
    parkedDt_ = dt;
    inPass_ = true;
    ++passes_;
    phase_ = Phase::Actions;

    // A timer scheduled during this pass (by an action's callback, or by another timer) counts from
    // the next one, as actions and per-frame updates do: this pass simulates time before it existed.
    const std::size_t timersBefore = timers_.size();
    actionManager().update(dt);

    // Per-frame updates registered during this pass wait in pendingUpdates_ for the next one; only a
    // woken one comes back into the list during the pass (wakeUpdate keeps cursor_ on the same entry).
    phase_ = Phase::Updates;
    for (cursor_ = 0; cursor_ < updates_.size(); ++cursor_) {
        const Update& u = updates_[cursor_];
        if (u.dead || u.parked || u.target->isSuspended()) continue;
        Retained<Node> keep(u.target);
        u.target->update(dt);
    }
    phase_ = Phase::Timers;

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
    phase_ = Phase::Idle;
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
    auto at = std::upper_bound(updates_.begin(), updates_.end(), u, runsBefore<Update, Update>);
    updates_.insert(at, u);
}

std::vector<Scheduler::Update>::iterator Scheduler::placeOf(UpdateKey key) {
    return std::lower_bound(updates_.begin(), updates_.end(), key, runsBefore<Update, UpdateKey>);
}

void Scheduler::compact(bool always) {
    if (inPass_) return;
    if (deadUpdates_ > 0 && (always || deadUpdates_ * 2 >= updates_.size())) {
        std::erase_if(updates_, [](const Update& u) { return u.dead || u.parked; });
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
    auto at = placeOf(key);
    pending = false;
    if (at != updates_.end() && at->order == key.order && !at->dead && !at->parked) return &*at;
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
    if (target->updateParked_) {
        dropParked(target);
        --target->timerCount_;
        updateOf_.erase(target);
        compact(false);
        return;
    }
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
    if (target->updateParked_) {
        dropParked(target);
        updateOf_.erase(target);
    }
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
            if (!u.dead && !u.parked) --u.target->timerCount_;
    // Parked targets keep the time they counted until now, as targets that ran every pass do.
    while (!parked_.empty()) {
        Node* target = const_cast<Node*>(parked_.begin()->first);
        wakeUpdate(target);
        --target->timerCount_;
    }
    timers_.clear();
    updates_.clear();
    pendingUpdates_.clear();
    updateOf_.clear();
    timersOf_.clear();
    deadTimers_.clear();
    deadUpdates_ = 0;
    passes_ = 0;
}

void Scheduler::parkUpdate(Node* target, SettleFn settle) {
    // Only from the target's own turn in the pass: then its entry is known to have run this pass.
    if (!settle || phase_ != Phase::Updates || cursor_ >= updates_.size()) return;
    Update& u = updates_[cursor_];
    if (u.target != target || u.dead || u.parked) return;
    u.parked = true;
    ++deadUpdates_; // leaves the list when the pass compacts it
    parked_[target] = {u.priority, u.order, passes_, settle};
    target->updateParked_ = true;
}

void Scheduler::pauseUpdate(Node* target) {
    if (target->updateParked_) {
        if (auto it = parked_.find(target); it != parked_.end() && !it->second.settle)
            return;         // parked already
        wakeUpdate(target); // settled first: the time from now on must not count
    }
    bool pending = false;
    Update* u = liveUpdate(target, pending);
    if (!u || pending) return; // a pending entry joins at the end of the pass and is skipped there
    u->parked = true;
    ++deadUpdates_;
    parked_[target] = {u->priority, u->order, passes_, nullptr};
    target->updateParked_ = true;
}

void Scheduler::resumeUpdate(Node* target) {
    if (auto it = parked_.find(target); it != parked_.end() && !it->second.settle) wakeUpdate(target);
}

std::vector<Scheduler::Update>::iterator Scheduler::unpark(Node* target) {
    target->updateParked_ = false;
    const auto it = parked_.find(target);
    if (it == parked_.end()) return updates_.end();
    Parked p = it->second;
    parked_.erase(it);
    const auto at = placeOf({p.priority, p.order});
    settle(target, p, static_cast<std::size_t>(at - updates_.begin()));
    return at;
}

void Scheduler::settle(Node* target, Parked& p, std::size_t index) {
    if (!p.settle) return;
    // Whether this pass has gone past the entry's place (it would have run in it already).
    const bool passedThisPass =
        phase_ == Phase::Idle || phase_ == Phase::Timers || (phase_ == Phase::Updates && index <= cursor_);
    const std::uint64_t upTo = passes_ - (passedThisPass ? 0 : 1);
    p.settle(target, upTo - p.settled, parkedDt_);
    p.settled = upTo;
}

void Scheduler::settleParked(Node* target) {
    if (!target || !target->updateParked_) return;
    const auto it = parked_.find(target);
    if (it == parked_.end() || !it->second.settle) return;
    const auto at = placeOf({it->second.priority, it->second.order});
    settle(target, it->second, static_cast<std::size_t>(at - updates_.begin()));
}

void Scheduler::wakeUpdate(Node* target) {
    if (!target || !target->updateParked_) return;
    const auto it = parked_.find(target);
    if (it == parked_.end()) {
        target->updateParked_ = false;
        return;
    }
    const int priority = it->second.priority;
    const std::uint64_t order = it->second.order;
    const auto at = unpark(target);
    if (at != updates_.end() && at->order == order && at->parked) {
        at->parked = false; // parked earlier in this same pass: still in the list
        --deadUpdates_;
        return;
    }
    const auto index = static_cast<std::size_t>(at - updates_.begin());
    updates_.insert(at, Update{target, priority, order, false});
    if (phase_ == Phase::Updates && index <= cursor_) ++cursor_;
}

void Scheduler::dropParked(Node* target) {
    const auto it = parked_.find(target);
    const std::uint64_t order = it != parked_.end() ? it->second.order : 0;
    const auto at = unpark(target);
    if (at != updates_.end() && at->order == order && at->parked) {
        at->parked = false; // still in the list: it goes as a dead entry (counted when it parked)
        at->dead = true;
    }
}

} // namespace kiln
