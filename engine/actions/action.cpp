#include "kiln/action.hpp"

#include "kiln/log.hpp"
#include "kiln/node.hpp"

#include <algorithm>
#include <cmath>

namespace kiln {
namespace {
// Float frame deltas add up a hair short of round figures; an action this close to its end is done.
constexpr double kEndSlack = 1e-6;
} // namespace

void Action::startWithTarget(Node* target) {
    target_ = target;
    stopped_ = false;
}

void Action::stop() {
    stopped_ = true;
}

bool IntervalAction::initWithDuration(float seconds) {
    if (!std::isfinite(seconds) || seconds < 0.f) {
        if (!(seconds == 0.f)) log("action: duration %g taken as 0", static_cast<double>(seconds));
        seconds = 0.f;
    }
    duration_ = seconds;
    return true;
}

void IntervalAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    started_ = false;
}

void IntervalAction::step(float dt) {
    if (!(dt > 0.f)) dt = 0.f;
    elapsed_ += dt;
    started_ = true;
    double t = 1.0;
    if (duration_ > 0 && elapsed_ < duration_ - kEndSlack) t = elapsed_ / duration_;
    drive(t);
}

bool IntervalAction::isDone() const {
    return started_ && elapsed_ >= duration_ - kEndSlack;
}

// ---- Manager ----------------------------------------------------------------------------------------

ActionManager& actionManager() {
    static ActionManager m;
    return m;
}

void ActionManager::add(Action* action, Node* target) {
    if (!action || !target) {
        logLine("actions: run of a null action or on a null node (ignored)");
        return;
    }
    if (action->managed_) {
        logLine("actions: an action that is already running was run again (ignored)");
        return;
    }
    action->retain();
    action->managed_ = true;
    entries_.push_back({action, target});
    ++target->actionCount_;
    action->startWithTarget(target);
}

void ActionManager::drop(std::size_t index, bool stopHook) {
    Entry e = entries_[index];
    if (!e.action) return;
    entries_[index].action = nullptr;
    dirty_ = true;
    --e.target->actionCount_;
    e.action->managed_ = false;
    if (stopHook && !e.action->isStopped()) e.action->stop();
    e.action->release();
}

void ActionManager::compact() {
    if (stepping_ || busy_ > 0 || !dirty_) return;
    dirty_ = false;
    std::erase_if(entries_, [](const Entry& e) { return e.action == nullptr; });
}

void ActionManager::remove(Action* action) {
    if (!action || !action->managed_) return;
    ++busy_;
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].action == action) {
            drop(i, true);
            break;
        }
    --busy_;
    compact();
}

void ActionManager::removeAllFromTarget(Node* target) {
    if (!target || target->actionCount_ == 0) return;
    ++busy_;
    for (std::size_t i = 0, n = entries_.size(); i < n; ++i)
        if (entries_[i].action && entries_[i].target == target) drop(i, true);
    --busy_;
    compact();
}

void ActionManager::forget(Node* target) {
    if (!target || target->actionCount_ == 0) return;
    ++busy_;
    for (std::size_t i = 0, n = entries_.size(); i < n; ++i)
        if (entries_[i].action && entries_[i].target == target) drop(i, false);
    --busy_;
    compact();
}

void ActionManager::removeByTag(int tag, Node* target) {
    if (!target || target->actionCount_ == 0) return;
    ++busy_;
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].action && entries_[i].target == target && entries_[i].action->tag() == tag) {
            drop(i, true);
            break;
        }
    --busy_;
    compact();
}

void ActionManager::removeAllByTag(int tag, Node* target) {
    if (!target || target->actionCount_ == 0) return;
    ++busy_;
    for (std::size_t i = 0, n = entries_.size(); i < n; ++i)
        if (entries_[i].action && entries_[i].target == target && entries_[i].action->tag() == tag)
            drop(i, true);
    --busy_;
    compact();
}

Action* ActionManager::getByTag(int tag, const Node* target) const {
    if (!target || target->actionCount_ == 0) return nullptr;
    for (const Entry& e : entries_)
        if (e.action && e.target == target && e.action->tag() == tag) return e.action;
    return nullptr;
}

std::size_t ActionManager::countFor(const Node* target) const {
    return target ? target->actionCount_ : 0;
}

std::size_t ActionManager::size() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.action != nullptr; }));
}

bool ActionManager::contains(const Action* action) const {
    return action && action->managed_;
}

void ActionManager::update(float dt) {
    // Actions run during this step (by callbacks) are appended past `n` and first step next pass.
    bool outer = !stepping_;
    stepping_ = true;
    for (std::size_t i = 0, n = entries_.size(); i < n; ++i) {
        Entry e = entries_[i];
        if (!e.action || e.target->isSuspended()) continue;
        Retained<Node> keepTarget(e.target);
        Retained<Action> keepAction(e.action);
        e.action->step(dt);
        if (entries_[i].action == e.action && e.action->isDone()) drop(i, true);
    }
    if (outer) stepping_ = false;
    compact();
}

void ActionManager::reset() {
    std::vector<Entry> old;
    old.swap(entries_);
    dirty_ = false;
    for (Entry& e : old) {
        if (!e.action) continue;
        --e.target->actionCount_;
        e.action->managed_ = false;
        e.action->release();
    }
}

} // namespace kiln
