// The skeleton parts of the scene-building helpers and of the instant actions.
#include "kiln/log.hpp"
#include "kiln/skeleton_node.hpp"
#include "toolkit/InstantActions.hpp"
#include "toolkit/SceneHelpers.hpp"

#include <new>

namespace {

// Shared factory of the two track actions; null when the allocation or either init step fails. A
// failed action is deleted directly because it has not been handed to autorelease yet.
template <class T>
T* makeAnimationAction(kiln::SkeletonNode* skeleton, const std::string& animation, bool loop) {
    T* action = new (std::nothrow) T();
    if (!action) return nullptr;
    // Duration 0 makes this an instant step in a sequence: it starts the animation and does not
    // wait for it to play.
    if (!action->initWithDuration(0.f) || !action->initWithAniamtion(skeleton, animation, loop)) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

void setSlotAlpha(kiln::SkeletonNode* skeleton, const std::string& slot, float alpha) {
    // The name is checked against the skeleton's data before the node is asked for its own slot,
    // and both lookups must succeed before the alpha is written.
    if (!skeleton || !skeleton->data() || !skeleton->data()->findSlot(slot)) return;
    if (kiln::SkeletonSlot* s = skeleton->findSlot(slot)) s->color.a = alpha;
}

} // namespace

// ---- CCSetAnimation / CCAddAnimation ------------------------------------------------------------

bool SkeletonTrackAction::initWithAniamtion(kiln::SkeletonNode* skeleton, const std::string& animation,
                                            bool loop) {
    skeleton_.reset(skeleton);
    animation_ = animation;
    loop_ = loop;
    return true;
}

void SkeletonTrackAction::startWithTarget(kiln::Node* target) {
    IntervalAction::startWithTarget(target);
    // Clearing the flag at each start lets the same action object apply its animation again when
    // it is run a second time.
    applied_ = false;
}

void SkeletonTrackAction::update(float) {
    // However often update is called during one run, the animation is applied once. The flag is
    // set before the skeleton is tested, so a missing skeleton is also logged once per run.
    if (applied_) return;
    applied_ = true;
    if (skeleton_)
        applyTo(*skeleton_);
    else
        kiln::log("%s: no skeleton for \"%s\"", actionName(), animation_.c_str());
}

CCSetAnimation* CCSetAnimation::create(kiln::SkeletonNode* skeleton, const std::string& animation,
                                       bool loop) {
    return makeAnimationAction<CCSetAnimation>(skeleton, animation, loop);
}

void CCSetAnimation::applyTo(kiln::SkeletonNode& skeleton) {
    // Track 0 is the track CompareRunningAnimation reads, so the two must stay in step.
    skeleton.setAnimation(0, animationName(), loops());
}

kiln::Action* CCSetAnimation::clone() const {
    // Going through create gives the copy its own run state instead of this action's applied flag.
    return create(skeleton(), animationName(), loops());
}

CCAddAnimation* CCAddAnimation::create(kiln::SkeletonNode* skeleton, const std::string& animation,
                                       bool loop) {
    return makeAnimationAction<CCAddAnimation>(skeleton, animation, loop);
}

void CCAddAnimation::applyTo(kiln::SkeletonNode& skeleton) {
    skeleton.addAnimation(0, animationName(), loops(), 0.f);
}

kiln::Action* CCAddAnimation::clone() const {
    return create(skeleton(), animationName(), loops());
}

// ---- Skeleton queries ---------------------------------------------------------------------------

float GetAnimationDuration(kiln::SkeletonNode* skeleton, const std::string& animation) {
    // Listed animations are searched first and the first match wins. A real skeleton without the
    // name gives 0, so a wait built from the result would end at once.
    if (!skeleton || !skeleton->data()) return 0.f;
    const kiln::SkeletonData& data = *skeleton->data();
    for (const kiln::SkeletonAnimation& a : data.animations())
        if (a.name == animation) return a.duration;
    // A stand-in skeleton lists no animations but answers every name.
    if (data.isStub()) return data.animationDuration(animation);
    return 0.f;
}

void HideSlot(kiln::SkeletonNode* skeleton, const std::string& slot) {
    setSlotAlpha(skeleton, slot, 0.f);
}

void ShowSlot(kiln::SkeletonNode* skeleton, const std::string& slot) {
    setSlotAlpha(skeleton, slot, 1.f);
}

bool CompareRunningAnimation(kiln::SkeletonNode* skeleton, const std::string& animation) {
    if (!skeleton) return false;
    const kiln::TrackEntry* entry = skeleton->current(0);
    // An empty track counts as not running, and the name alone is compared, whether or not the
    // entry loops.
    return entry && entry->animationName() == animation;
}
