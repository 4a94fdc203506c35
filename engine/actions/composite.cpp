#include "kiln/actions.hpp"

#include "kiln/log.hpp"
#include "kiln/node.hpp"

#include <algorithm>
#include <cmath>

namespace kiln {
namespace {
constexpr double kSlack = 1e-6;
// A zero-length body that somehow keeps finishing at once must not hang the frame.
constexpr int kMaxCyclesPerStep = 10000;

bool endless(const Action* a) {
    return std::isinf(a->durationSeconds());
}

template <class T> T* autoreleased(T* a, bool ok) {
    if (!a) return nullptr;
    if (!ok) {
        delete a;
        return nullptr;
    }
    a->autorelease();
    return a;
}
} // namespace

// ---- Sequence ----------------------------------------------------------------------------------------

Sequence* Sequence::create(std::vector<Action*> parts) {
    auto* s = new (std::nothrow) Sequence();
    return autoreleased(s, s && s->initWithParts(std::move(parts)));
}

Sequence::~Sequence() {
    for (Part& p : parts_)
        p.action->release();
}

bool Sequence::initWithParts(std::vector<Action*> parts) {
    double at = 0;
    parts_.reserve(parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        Action* p = parts[i];
        if (!p) {
            logLine("sequence: a null part (skipped)");
            continue;
        }
        if (endless_) {
            logLine("sequence: parts after an endless part never run (dropped)");
            break;
        }
        p->retain();
        parts_.push_back({p, at, p->durationSeconds(), State::Idle});
        if (endless(p))
            endless_ = true;
        else
            at += parts_.back().length;
    }
    setDurationSeconds(at);
    return true;
}

void Sequence::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    for (Part& p : parts_)
        p.state = State::Idle;
    last_ = 0;
    current_ = finished_ = touched_ = 0;
}

void Sequence::stop() {
    for (Part& p : parts_)
        if (p.state == State::Running) {
            p.state = State::Done;
            if (!p.action->isStopped()) p.action->stop();
        }
    IntervalAction::stop();
}

double Sequence::durationSeconds() const {
    return endless_ ? kEndless : duration_;
}

bool Sequence::isDone() const {
    return !endless_ && IntervalAction::isDone();
}

void Sequence::step(float dt) {
    if (!endless_) {
        drive(advance(dt)); // a final class: the call goes straight to this class's drive
        return;
    }
    if (dt > 0.f) elapsed_ += dt;
    started_ = true;
    seek(elapsed_);
}

void Sequence::drive(double t) {
    seek(t * duration_);
}

// Whether part k is over at `time`. A zero-length part is over once reached; the last part of
// positive length stays current past its end (eased overshoot); an endless part is never over.
bool Sequence::over(std::size_t k, double time) const {
    const Part& p = parts_[k];
    if (k + 1 == parts_.size() && (endless_ || p.length > kSlack)) return false;
    return time >= p.start + p.length - kSlack;
}

void Sequence::seek(double time) {
    const std::size_t k = current_;
    // Most steps stay within a timed part already running, with nothing before it left to end and
    // nothing after it touched: then the walk would only drive that part.
    if (k < parts_.size() && finished_ == k && touched_ == k + 1 && parts_[k].state == State::Running &&
        !(endless_ && k + 1 == parts_.size()) && !isStopped() && (k == 0 || over(k - 1, time)) &&
        !over(k, time)) {
        const Part& now = parts_[k];
        now.action->drive(now.length > kSlack ? (time - now.start) / now.length : 1.0);
        last_ = time;
        return;
    }
    walk(time);
}

void Sequence::walk(double time) {
    const std::size_t n = parts_.size();
    // The part that is current at `time`: the first one not yet over. Parts end in order, so the
    // parts that are over form a prefix and the search starts from where the last seek ended.
    std::size_t k = std::min(current_, n);
    while (k > 0 && !over(k - 1, time))
        --k;
    while (k < n && over(k, time))
        ++k;
    current_ = k;
    // Time moved back: parts beyond the current one return to their start.
    for (std::size_t j = touched_; j > k + 1;) {
        --j;
        Part& back = parts_[j];
        if (back.state != State::Idle) {
            back.action->drive(0);
            if (back.state == State::Running && !back.action->isStopped()) back.action->stop();
            back.state = State::Idle;
            touched_ = j;
            finished_ = std::min(finished_, j);
            if (isStopped()) return;
        }
        touched_ = j;
    }
    // Parts before it are brought to their end, in order, each once.
    for (std::size_t i = finished_; i < k; ++i) {
        if (parts_[i].state != State::Done) {
            Action* p = parts_[i].action;
            if (parts_[i].state == State::Idle) {
                p->startWithTarget(target_);
                parts_[i].state = State::Running;
                touched_ = std::max(touched_, i + 1);
            }
            p->drive(1);
            if (isStopped()) return; // stopped from inside the part (a callback stopping its node)
            parts_[i].state = State::Done;
            if (!p->isStopped()) p->stop();
            if (finished_ == i) finished_ = i + 1;
            if (isStopped()) return;
        }
        if (finished_ == i) finished_ = i + 1;
    }
    if (k < n) {
        Part& now = parts_[k];
        const bool fresh = now.state == State::Idle;
        if (fresh) now.action->startWithTarget(target_);
        now.state = State::Running;
        touched_ = std::max(touched_, k + 1);
        finished_ = std::min(finished_, k);
        if (isStopped()) {
            last_ = time;
            return;
        }
        if (endless_ && k + 1 == n) {
            double from = fresh ? now.start : std::max(last_, now.start);
            double delta = time - from;
            now.action->step(delta > 0 ? static_cast<float>(delta) : 0.f);
        } else {
            now.action->drive(now.length > kSlack ? (time - now.start) / now.length : 1.0);
        }
    }
    last_ = time;
}

// ---- Spawn -----------------------------------------------------------------------------------------

Spawn* Spawn::create(std::vector<Action*> parts) {
    auto* s = new (std::nothrow) Spawn();
    return autoreleased(s, s && s->initWithParts(std::move(parts)));
}

Spawn::~Spawn() {
    for (Action* p : parts_)
        p->release();
}

bool Spawn::initWithParts(std::vector<Action*> parts) {
    double longest = 0;
    for (Action* p : parts) {
        if (!p) {
            logLine("spawn: a null part (skipped)");
            continue;
        }
        if (endless(p)) {
            logLine("spawn: an endless part cannot run together with others (dropped)");
            continue;
        }
        p->retain();
        parts_.push_back(p);
        longest = std::max(longest, p->durationSeconds());
    }
    done_.assign(parts_.size(), false);
    setDurationSeconds(longest);
    return true;
}

void Spawn::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    std::fill(done_.begin(), done_.end(), false);
    for (Action* p : parts_)
        p->startWithTarget(target);
}

void Spawn::stop() {
    for (std::size_t i = 0; i < parts_.size(); ++i)
        if (!done_[i]) {
            done_[i] = true;
            if (!parts_[i]->isStopped()) parts_[i]->stop();
        }
    IntervalAction::stop();
}

void Spawn::drive(double t) {
    double time = t * duration_;
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        if (done_[i]) continue;
        Action* p = parts_[i];
        double d = p->durationSeconds();
        bool longest = d >= duration_ - kSlack;
        if (!longest && time >= d - kSlack) {
            // A shorter part ends early, once.
            p->drive(1);
            if (isStopped()) return;
            done_[i] = true;
            if (!p->isStopped()) p->stop();
        } else {
            p->drive(d > kSlack ? time / d : 1.0);
        }
        if (isStopped()) return;
    }
}

// ---- Repeat ----------------------------------------------------------------------------------------

Repeat* Repeat::create(Action* inner, std::uint32_t times) {
    auto* r = new (std::nothrow) Repeat();
    return autoreleased(r, r && r->initWithAction(inner, times));
}

Repeat::~Repeat() {
    if (inner_) inner_->release();
}

bool Repeat::initWithAction(Action* inner, std::uint32_t times) {
    if (!inner) {
        logLine("repeat: no action to repeat");
        return false;
    }
    if (endless(inner)) {
        logLine("repeat: an endless action cannot be counted");
        return false;
    }
    inner->retain();
    inner_ = inner;
    times_ = times;
    setDurationSeconds(inner->durationSeconds() * double(times));
    return true;
}

void Repeat::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    cycle_ = 0;
    innerRunning_ = times_ > 0;
    if (innerRunning_) inner_->startWithTarget(target);
}

void Repeat::stop() {
    if (innerRunning_ && !inner_->isStopped()) inner_->stop();
    innerRunning_ = false;
    IntervalAction::stop();
}

bool Repeat::isDone() const {
    return started_ && cycle_ >= times_;
}

void Repeat::finishCycle() {
    inner_->drive(1);
    if (isStopped()) return;
    if (!inner_->isStopped()) inner_->stop();
    ++cycle_;
    if (isStopped()) return;
    if (cycle_ < times_)
        inner_->startWithTarget(target_);
    else
        innerRunning_ = false;
}

void Repeat::step(float dt) {
    if (inner_->durationSeconds() > kSlack) {
        IntervalAction::step(dt);
        return;
    }
    // A zero-length body: one cycle per step, however many are asked for.
    started_ = true;
    if (dt > 0.f) elapsed_ += dt;
    if (cycle_ < times_) finishCycle();
}

void Repeat::drive(double t) {
    double d = inner_->durationSeconds();
    if (d <= kSlack) {
        if (cycle_ < times_) finishCycle();
        return;
    }
    double time = t * duration_;
    std::uint64_t due = times_;
    if (t < 1.0) {
        double whole = std::floor(time / d + 1e-9);
        due = whole <= 0 ? 0 : std::min<std::uint64_t>(times_, static_cast<std::uint64_t>(whole));
    }
    while (cycle_ < due) {
        finishCycle();
        if (isStopped()) return;
    }
    if (cycle_ < times_) inner_->drive((time - double(cycle_) * d) / d);
}

// ---- Repeat forever --------------------------------------------------------------------------------

RepeatForever* RepeatForever::create(Action* inner) {
    auto* r = new (std::nothrow) RepeatForever();
    return autoreleased(r, r && r->initWithAction(inner));
}

RepeatForever::~RepeatForever() {
    if (inner_) inner_->release();
}

bool RepeatForever::initWithAction(Action* inner) {
    if (!inner) {
        logLine("repeat forever: no action to repeat");
        return false;
    }
    inner->retain();
    inner_ = inner;
    timedInner_ = dynamic_cast<IntervalAction*>(inner);
    sequenceInner_ = dynamic_cast<Sequence*>(inner);
    return true;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    cycles_ = 0;
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    if (!inner_->isStopped()) inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    // The usual body, a sequence, is a final class: its step and end test are called directly.
    auto stepInner = [this](float t) {
        if (sequenceInner_)
            sequenceInner_->step(t);
        else
            inner_->step(t);
    };
    auto innerDone = [this] { return sequenceInner_ ? sequenceInner_->isDone() : inner_->isDone(); };
    stepInner(dt);
    for (int guard = 0; guard < kMaxCyclesPerStep; ++guard) {
        if (isStopped() || !innerDone()) return;
        double over = 0;
        double d = inner_->durationSeconds();
        if (timedInner_) over = timedInner_->elapsed() - d;
        if (!inner_->isStopped()) inner_->stop();
        ++cycles_;
        if (isStopped()) return;
        inner_->startWithTarget(target_);
        // A zero-length body completes at most one cycle per frame.
        if (d <= kSlack || over <= kSlack) return;
        stepInner(static_cast<float>(over));
    }
}

} // namespace kiln
