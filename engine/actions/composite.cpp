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
        parts_.push_back({p, at, p->durationSeconds(), State::Idle, p->stepsByUpdate()});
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
    shut();
}

void Sequence::stop() {
    for (Part& p : parts_)
        if (p.state == State::Running) {
            p.state = State::Done;
            if (!p.action->isStopped()) p.action->stop();
        }
    IntervalAction::stop();
    shut();
}

double Sequence::durationSeconds() const {
    return endless_ ? kEndless : duration_;
}

bool Sequence::isDone() const {
    return !endless_ && IntervalAction::isDone();
}

bool Sequence::step(float dt) {
    if (!endless_) {
        seek(advance(dt) * duration_); // what drive() does with the normalised time
        return IntervalAction::isDone();
    }
    if (dt > 0.f) elapsed_ += dt;
    started_ = true;
    seek(elapsed_);
    return false;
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
    // Inside the window the walk would only drive the current part (see frame()). Any other time,
    // NaN included, takes the walk, which gives the same result wherever the window would.
    if (time >= fastFrom_ && time < fastUntil_) {
        // last_ is left as it is: it is read only for an endless last part that is running, and the
        // walk that starts that part (the window is never open while it runs) sets it first.
        const double t = fastLength_ > kSlack ? (time - fastStart_) / fastLength_ : 1.0;
        if (fastPlain_)
            fastPart_->update(static_cast<float>(t)); // what its drive() does
        else
            fastPart_->drive(t);
        return;
    }
    walk(time);
}

// Most steps stay within a timed part already running, with nothing before it left to end and
// nothing after it touched: then the walk would only drive that part. The window holds the times
// for which that is so, worked out once per walk instead of tested on every step. It is shut
// whenever the state it depends on changes outside a walk (a start, a stop), and during a walk, so
// that a seek made from inside one (a callback driving this sequence) takes the general way.
void Sequence::frame() {
    shut();
    const std::size_t k = current_, n = parts_.size();
    if (k >= n || finished_ != k || touched_ != k + 1 || parts_[k].state != State::Running ||
        (endless_ && k + 1 == n) || isStopped())
        return;
    const Part& before = parts_[k == 0 ? 0 : k - 1];
    const Part& now = parts_[k];
    // From the end of the part before (over(k - 1, time)) to this part's end (not over(k, time)).
    fastFrom_ = k == 0 ? -kEndless : before.start + before.length - kSlack;
    fastUntil_ = k + 1 == n && (endless_ || now.length > kSlack) ? kEndless : now.start + now.length - kSlack;
    fastPart_ = now.action;
    fastPlain_ = now.plain;
    fastStart_ = now.start;
    fastLength_ = now.length;
}

void Sequence::walk(double time) {
    shut();
    ++walking_;
    walkParts(time);
    if (--walking_ == 0) frame();
}

void Sequence::walkParts(double time) {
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

bool Repeat::step(float dt) {
    if (inner_->durationSeconds() > kSlack) {
        drive(advance(dt));
        return isDone();
    }
    // A zero-length body: one cycle per step, however many are asked for.
    started_ = true;
    if (dt > 0.f) elapsed_ += dt;
    if (cycle_ < times_) finishCycle();
    return isDone();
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
    // Sequence is a final class: its exact type is all there is to test.
    body_ = inner->isExactly<Sequence>() ? Body::Sequence
            : inner->stepsByUpdate()     ? Body::Plain
                                         : Body::Other;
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

inline bool RepeatForever::stepInner(float dt) {
    switch (body_) {
    case Body::Sequence:
        return static_cast<Sequence*>(inner_)->step(dt); // a final class: called directly
    case Body::Plain:
        return static_cast<IntervalAction*>(inner_)->stepUpdate(dt);
    case Body::Other:
        break;
    }
    return inner_->step(dt);
}

[[gnu::flatten]] bool RepeatForever::step(float dt) {
    bool innerDone = stepInner(dt);
    for (int guard = 0; guard < kMaxCyclesPerStep; ++guard) {
        if (!innerDone || isStopped()) return false;
        double over = 0;
        double d = inner_->durationSeconds();
        if (inner_->isTimed())
            over = static_cast<const IntervalAction*>(inner_)->elapsed() - d; // carried over
        if (!inner_->isStopped()) inner_->stop();
        ++cycles_;
        if (isStopped()) return false;
        inner_->startWithTarget(target_);
        // A zero-length body completes at most one cycle per frame.
        if (d <= kSlack || over <= kSlack) return false;
        innerDone = stepInner(static_cast<float>(over));
    }
    return false;
}

} // namespace kiln
