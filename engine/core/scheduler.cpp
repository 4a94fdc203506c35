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

    for (std::size_t i = 0; i < timersBefore; ++i) {
        Timer& t = timers_[i];
        if (t.dead || (t.target && t.target->isSuspended())) continue;
        t.sinceLast += dt;
        t.untilNext -= dt;
        if (t.untilNext > kDueSlack) continue;
        float elapsed = static_cast<float>(t.sinceLast);
        t.sinceLast = 0;
        if (t.callsLeft != kForever && --t.callsLeft == 0) {
            // Gone before it runs: scheduling the same key from inside makes a fresh entry.
            t.dead = true;
            dirty_ = true;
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
    compact();
}

void Scheduler::insertUpdate(Update u) {
    auto at = std::upper_bound(updates_.begin(), updates_.end(), u, [](const Update& a, const Update& b) {
        return a.priority != b.priority ? a.priority < b.priority : a.order < b.order;
    });
    updates_.insert(at, u);
}

void Scheduler::compact() {
    if (inPass_ || !dirty_) return;
    dirty_ = false;
    std::erase_if(updates_, [](const Update& u) { return u.dead; });
    std::erase_if(timers_, [](const Timer& t) { return t.dead; });
}

void Scheduler::scheduleUpdate(Node* target, int priority) {
    if (!target) {
        logLine("scheduler: a per-frame update needs a node (ignored)");
        return;
    }
    if (isUpdateScheduled(target)) return;
    Update u{target, priority, ++order_, false};
    ++target->timerCount_;
    if (inPass_)
        pendingUpdates_.push_back(u);
    else
        insertUpdate(u);
}

void Scheduler::unscheduleUpdate(Node* target) {
    if (!target || target->timerCount_ == 0) return;
    for (auto* list : {&updates_, &pendingUpdates_})
        for (Update& u : *list)
            if (!u.dead && u.target == target) {
                u.dead = true;
                dirty_ = true;
                --target->timerCount_;
            }
    compact();
}

bool Scheduler::isUpdateScheduled(const Node* target) const {
    if (!target || target->timerCount_ == 0) return false;
    for (auto* list : {&updates_, &pendingUpdates_})
        for (const Update& u : *list)
            if (!u.dead && u.target == target) return true;
    return false;
}

Scheduler::Timer* Scheduler::findTimer(const Node* target, const TimerKey& key) {
    if (target && target->timerCount_ == 0) return nullptr;
    for (Timer& t : timers_)
        if (!t.dead && t.target == target && t.key == key) return &t;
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
    if (target) ++target->timerCount_;
    return true;
}

bool Scheduler::scheduleOnce(Node* target, const TimerKey& key, TimerFn fn, float delay) {
    return schedule(target, key, std::move(fn), 0.f, 1, delay);
}

void Scheduler::unschedule(Node* target, const TimerKey& key) {
    if (Timer* t = findTimer(target, key)) {
        t->dead = true;
        dirty_ = true;
        if (target) --target->timerCount_;
        compact();
    }
}

bool Scheduler::isScheduled(const Node* target, const TimerKey& key) const {
    return findTimer(target, key) != nullptr;
}

void Scheduler::unscheduleAll(Node* target) {
    if (!target) return;
    if (target->timerCount_ == 0) return;
    for (Timer& t : timers_)
        if (!t.dead && t.target == target) {
            t.dead = true;
            dirty_ = true;
        }
    for (auto* list : {&updates_, &pendingUpdates_})
        for (Update& u : *list)
            if (!u.dead && u.target == target) {
                u.dead = true;
                dirty_ = true;
            }
    target->timerCount_ = 0;
    compact();
}

std::vector<TimerKey> Scheduler::keys(const Node* target) const {
    std::vector<TimerKey> out;
    for (const Timer& t : timers_)
        if (!t.dead && t.target == target) out.push_back(t.key);
    return out;
}

std::size_t Scheduler::timerCount() const {
    return static_cast<std::size_t>(
        std::count_if(timers_.begin(), timers_.end(), [](const Timer& t) { return !t.dead; }));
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
    dirty_ = false;
    passes_ = 0;
}

} // namespace kiln
