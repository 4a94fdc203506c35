#include "kiln/action.hpp"

#include "kiln/log.hpp"
#include "kiln/node.hpp"

#include <algorithm>
#include <cmath>

namespace kiln {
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

// ---- Manager ----------------------------------------------------------------------------------------

void ActionManager::add(Action* action, Node* target) {
    if (!action || !target) {
        logLine("actions: run of a null action or on a null node (ignored)");
        return;
    }
    if (action->managed_) {
        logLine("actions: an action that is already running was run again (ignored)");
        return;
    }
    if (entries_.size() >= std::numeric_limits<std::uint32_t>::max()) {
        logLine("actions: too many running actions (ignored)");
        return;
    }
    action->retain();
    action->managed_ = true;
    action->endless_ = std::isinf(action->durationSeconds());
    action->slot_ = static_cast<std::uint32_t>(entries_.size());
    entries_.push_back({action, target});
    std::vector<Action*>& mine = byTarget_[target];
    action->placeInNode_ = static_cast<std::uint32_t>(mine.size());
    mine.push_back(action);
    ++target->actionCount_;
    action->startWithTarget(target);
}

void ActionManager::drop(std::size_t index, bool stopHook) {
    Entry e = entries_[index];
    if (!e.action) return;
    entries_[index].action = nullptr;
    ++holes_;
    firstHole_ = std::min(firstHole_, index);
    auto mine = byTarget_.find(e.target);
    if (--e.target->actionCount_ == 0) {
        byTarget_.erase(mine);
    } else {
        // The node's list keeps a hole too, closed once holes are half of it: dropping all of a
        // node's actions one by one then costs a constant each, however many it has.
        std::vector<Action*>& list = mine->second;
        list[e.action->placeInNode_] = nullptr;
        if ((list.size() - e.target->actionCount_) * 2 > list.size()) {
            std::erase(list, nullptr);
            for (std::size_t i = 0; i < list.size(); ++i)
                list[i]->placeInNode_ = static_cast<std::uint32_t>(i);
        }
    }
    e.action->managed_ = false;
    if (stopHook && !e.action->isStopped()) e.action->stop();
    e.action->release();
}

void ActionManager::compact() {
    if (stepping_ || busy_ > 0 || holes_ == 0) return;
    // Holes are closed only once they are a sixteenth of the list: removing actions one by one then
    // costs a constant each, however many others run, and the pass skips the few holes meanwhile.
    if (holes_ * 16 < entries_.size()) return;
    // The entries before the first hole stay where they are; only those after it move.
    const auto from = entries_.begin() + static_cast<std::ptrdiff_t>(firstHole_);
    entries_.erase(std::remove_if(from, entries_.end(), [](const Entry& e) { return e.action == nullptr; }),
                   entries_.end());
    for (std::size_t i = firstHole_; i < entries_.size(); ++i)
        entries_[i].action->slot_ = static_cast<std::uint32_t>(i);
    holes_ = 0;
    firstHole_ = kNoHole;
}

void ActionManager::remove(Action* action) {
    if (!action || !action->managed_) return;
    ++busy_;
    if (entries_[action->slot_].action == action) drop(action->slot_, true);
    --busy_;
    compact();
}

void ActionManager::dropAllOf(Node* target, bool stopHook, const int* tag) {
    if (!target || target->actionCount_ == 0) return;
    auto mine = byTarget_.find(target);
    if (mine == byTarget_.end()) return;
    // Their entries are taken first: a stop hook may start or remove actions meanwhile, and the
    // entries do not move until the loop is over.
    std::vector<std::size_t> slots;
    slots.reserve(mine->second.size());
    for (const Action* a : mine->second)
        if (a) slots.push_back(a->slot_);
    ++busy_;
    for (std::size_t i : slots)
        if (entries_[i].action && entries_[i].target == target && (!tag || entries_[i].action->tag() == *tag))
            drop(i, stopHook);
    --busy_;
    compact();
}

void ActionManager::removeAllFromTarget(Node* target) {
    dropAllOf(target, true, nullptr);
}

void ActionManager::forget(Node* target) {
    dropAllOf(target, false, nullptr);
}

void ActionManager::removeByTag(int tag, Node* target) {
    if (Action* a = getByTag(tag, target)) remove(a);
}

void ActionManager::removeAllByTag(int tag, Node* target) {
    dropAllOf(target, true, &tag);
}

Action* ActionManager::getByTag(int tag, const Node* target) const {
    if (!target || target->actionCount_ == 0) return nullptr;
    auto mine = byTarget_.find(target);
    if (mine == byTarget_.end()) return nullptr;
    for (Action* a : mine->second)
        if (a && a->tag() == tag) return a;
    return nullptr;
}

std::size_t ActionManager::countFor(const Node* target) const {
    return target ? target->actionCount_ : 0;
}

std::size_t ActionManager::size() const {
    return entries_.size() - holes_;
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
        if (e.action->step(dt) && !e.action->endless_ && entries_[i].action == e.action) drop(i, true);
    }
    if (outer) stepping_ = false;
    compact();
}

void ActionManager::reset() {
    std::vector<Entry> old;
    old.swap(entries_);
    byTarget_.clear();
    holes_ = 0;
    firstHole_ = kNoHole;
    for (Entry& e : old) {
        if (!e.action) continue;
        --e.target->actionCount_;
        e.action->managed_ = false;
        e.action->release();
    }
}

} // namespace kiln
