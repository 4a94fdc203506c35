/*
 * Each action here does its work in startWithTarget, the moment a sequence reaches it, after the
 * base class has recorded the start. The z-order and tag actions are built with zero length by one
 * shared helper, while the sound action takes a real duration because its stop must come later
 * than its start. Clones are built afresh from the stored settings, so no running state passes to
 * a copy.
 */
#include "toolkit/InstantActions.hpp"

#include "kiln/actions.hpp"
#include "kiln/audio.hpp"
#include "kiln/node.hpp"

#include <new>

namespace {

// Allocation without exceptions, a zero-length interval, then the action's own values.
template <class T, class... Args> T* makeInstant(Args&&... args) {
    T* action = new (std::nothrow) T();
    if (!action) return nullptr;
    // The object is not auto-released yet, so a failed step must delete it here; the caller then
    // gets null.
    if (!action->initWithDuration(0.f) || !action->init(std::forward<Args>(args)...)) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

} // namespace

// ---- CCZorderLocal ------------------------------------------------------------------------------

CCZorderLocal* CCZorderLocal::create(const unsigned& z) {
    return makeInstant<CCZorderLocal>(z);
}

bool CCZorderLocal::init(const unsigned& z) {
    z_ = z;
    return true;
}

void CCZorderLocal::startWithTarget(kiln::Node* target) {
    IntervalAction::startWithTarget(target);
    // The cast brings back a negative order passed as unsigned: -1 arrives as 4294967295 and
    // becomes -1 again.
    if (target) target->setLocalZ(static_cast<int>(z_));
}

kiln::Action* CCZorderLocal::clone() const {
    return create(z_);
}

// ---- CCTagChange --------------------------------------------------------------------------------

CCTagChange* CCTagChange::create(const unsigned& tag) {
    return makeInstant<CCTagChange>(static_cast<int>(tag));
}
CCTagChange* CCTagChange::create(int tag) {
    return makeInstant<CCTagChange>(tag);
}

bool CCTagChange::init(int tag) {
    tag_ = tag;
    return true;
}

void CCTagChange::startWithTarget(kiln::Node* target) {
    IntervalAction::startWithTarget(target);
    if (target) target->setTag(tag_);
}

kiln::Action* CCTagChange::clone() const {
    return create(tag_);
}

// ---- CCSoundAction ------------------------------------------------------------------------------

CCSoundAction* CCSoundAction::create(const std::string& file, float duration, int loop) {
    CCSoundAction* action = new (std::nothrow) CCSoundAction();
    if (!action) return nullptr;
    if (!action->init(file, duration, loop)) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

CCSoundAction::~CCSoundAction() = default;

bool CCSoundAction::init(const std::string& file, float duration, int loop) {
    if (!initWithDuration(duration)) return false;
    file_ = file;
    loop_ = loop;
    return true;
}

void CCSoundAction::startWithTarget(kiln::Node* target) {
    IntervalAction::startWithTarget(target);
    // The id is kept for stop(), which needs it to end this one sound; any non-zero loop value,
    // even -1, loops.
    id_ = kiln::audio().playEffect(file_, loop_ != 0, 1.0f, 0.0f, 1.0f);
}

void CCSoundAction::update(float t) {
    (void)t;
}

void CCSoundAction::stop() {
    // An id that already ended (a sound shorter than the action) is ignored by the player.
    kiln::audio().stopEffect(id_);
    IntervalAction::stop();
}

kiln::Action* CCSoundAction::clone() const {
    return create(file_, duration(), loop_);
}
kiln::Action* CCSoundAction::reverse() const {
    // A sound has no backward form, so the reverse is a plain copy with the same file, duration
    // and loop.
    return create(file_, duration(), loop_);
}

kiln::Action* after(float seconds, std::function<void()> fn) {
    return kiln::Sequence::create(kiln::Delay::create(seconds), kiln::Callback::create(std::move(fn)));
}
