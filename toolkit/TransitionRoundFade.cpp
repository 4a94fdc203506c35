/*
 * Hides a scene change behind one picture that scales down and up again. `create` builds the
 * transition, and `onEnter` then starts a single action sequence that does the rest: close, swap,
 * open, finish. The swap and the finish are callbacks in that sequence, so the transition ends
 * only if the sequence runs to its last step.
 */
#include "toolkit/TransitionRoundFade.hpp"

#include "kiln/actions.hpp"
#include "kiln/director.hpp"
#include "kiln/log.hpp"
#include "kiln/sprite.hpp"

#include <new>

TransitionRoundFade* TransitionRoundFade::create(float duration, kiln::Scene* scene) {
    return create(duration, scene, kiln::Color3{0, 0, 0});
}

// Returns null when the allocation or the base set-up fails. Otherwise the result is autoreleased,
// so a caller has to hand it on or retain it and must not delete it.
TransitionRoundFade* TransitionRoundFade::create(float duration, kiln::Scene* scene, kiln::Color3 color) {
    auto* transition = new (std::nothrow) TransitionRoundFade();
    if (!transition) return nullptr;
    if (!transition->initWithDuration(duration, scene, color)) {
        delete transition;
        return nullptr;
    }
    transition->autorelease();
    return transition;
}

bool TransitionRoundFade::initWithDuration(float duration, kiln::Scene* scene, kiln::Color3) {
    return kiln::Transition::initWithDuration(duration, scene);
}

bool TransitionRoundFade::initWithDuration(float duration, kiln::Scene* scene) {
    return initWithDuration(duration, scene, kiln::Color3{0, 0, 0});
}

void TransitionRoundFade::onEnter() {
    kiln::Transition::onEnter();

    const kiln::Size window = kiln::director().windowSize();
    kiln::Node* picture = kiln::Sprite::create(kPicture);
    if (picture == nullptr) {
        // Without its picture the fade still has to swap and finish, or input would stay off for
        // good: the same steps run on an empty sprite.
        kiln::log("TransitionRoundFade: %s could not be loaded; fading without it", kPicture);
        picture = kiln::Sprite::create();
    }
    picture->setPosition(window.width / 2, window.height / 2);
    picture->setScale(kCoverScale);
    // Keeps the new scene out of sight until the halfway callback shows it.
    incoming()->setVisible(false);
    addChild(picture, 2, kPictureTag);

    // A duration of 1 s gives 0.5 s to close and 0.5 s to open.
    const float half = duration() / 2;
    // The order matters: the swap happens at scale 1, when the picture is fully closed, and
    // `finish` comes last so that the opening half is seen in full.
    picture->runAction(
        kiln::Sequence::create(kiln::ScaleTo::create(half, 1.f), // closes over the old scene
                               kiln::Callback::create([this] { hideOutgoingShowIncoming(); }),
                               kiln::ScaleTo::create(half, kCoverScale), // opens on the new one
                               kiln::Callback::create([this] { finish(); })));
}

void TransitionRoundFade::onExit() {
    kiln::Transition::onExit();
    // Finds the picture by the tag `onEnter` gave it, which is why no pointer to it is kept.
    removeChildByTag(kPictureTag, false);
}
