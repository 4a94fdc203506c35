/*
 * A transition is itself a scene that holds references to an outgoing and an incoming scene. When
 * the director's applySwitch() enters it, input goes off, the outgoing scene starts its exit and
 * the incoming one enters. finish() asks the director to replace the transition by the incoming
 * scene, and the onExit() that follows completes both hand-overs. FadeTransition times this with a
 * coloured cover.
 */
#include "kiln/transition.hpp"

#include "kiln/actions.hpp"
#include "kiln/input.hpp"
#include "kiln/log.hpp"

#include <cmath>
#include <new>

namespace kiln {

Transition::~Transition() {
    if (in_) in_->release();
    if (out_) out_->release();
}

bool Transition::initWithDuration(float seconds, Scene* incoming) {
    if (!incoming) {
        log("a transition needs an incoming scene");
        return false;
    }
    if (!std::isfinite(seconds)) {
        log("a transition of %f seconds is refused", static_cast<double>(seconds));
        return false;
    }
    if (incoming == director().running()) {
        log("a transition into the scene that already runs is refused");
        return false;
    }
    if (!Scene::init()) return false;
    duration_ = seconds < 0.f ? 0.f : seconds;
    finished_ = false;
    Scene* out = director().running();
    // With nothing running, an empty scene stands in and is entered by hand, so later steps can
    // use out_ without a null check.
    if (!out) {
        out = Scene::create();
        if (!out) return false;
        out->onEnter();
    }
    // The new references are taken before the old ones go, so a repeated init with the same scenes
    // cannot free them.
    incoming->retain();
    out->retain();
    if (in_) in_->release();
    if (out_) out_->release();
    in_ = incoming;
    out_ = out;
    arrangeOrder();
    return true;
}

void Transition::onEnter() {
    Scene::onEnter();
    input().setEnabled(false);
    out_->onExitTransitionDidStart();
    in_->onEnter();
}

void Transition::onExit() {
    Scene::onExit();
    input().setEnabled(true);
    if (out_->isRunning()) out_->onExit();
    // applySwitch() records the scene it is entering before it calls this, and skips the enter
    // calls for one already running, so the incoming scene gets its finished notice here.
    if (director().sceneBeingEntered() == in_) {
        in_->onEnterTransitionDidFinish();
    } else if (in_->isRunning()) {
        // Interrupted by another switch: the incoming scene never got shown and must not run on.
        in_->onExit();
    }
}

void Transition::cleanup() {
    Scene::cleanup();
    // A scene nothing will show again goes with the transition (the outgoing scene of a replace,
    // or of a pop followed at once by a push).
    for (Scene* s : {out_, in_}) {
        // After a push the outgoing scene is still on the stack, so it is kept for the later pop.
        if (s && !s->isRunning() && !director().isOnStack(s)) s->cleanup();
    }
}

void Transition::hideOutgoingShowIncoming() {
    in_->setVisible(true);
    out_->setVisible(false);
}

void Transition::finish() {
    if (finished_) return;
    finished_ = true;
    for (Scene* s : {in_, out_}) {
        s->setVisible(true);
        s->setPosition(0.f, 0.f);
        s->setScale(1.f);
        s->setRotation(0.f);
    }
    if (director().running() != this) {
        log("a transition that is not running finished; its incoming scene is not shown");
        return;
    }
    // replace() releases the stack's reference to this transition and runs the switch hook, so one
    // more is held until the call returns.
    Retained<Transition> keep(this);
    director().replace(in_);
    input().setEnabled(true);
}

// ---- Plain fade ---------------------------------------------------------------------------------

FadeTransition* FadeTransition::create(float seconds, Scene* incoming, Color3 color) {
    auto* t = new (std::nothrow) FadeTransition();
    if (!t) return nullptr;
    if (!t->initWithDuration(seconds, incoming, color)) {
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

bool FadeTransition::initWithDuration(float seconds, Scene* incoming) {
    return initWithDuration(seconds, incoming, Color3{0, 0, 0});
}

bool FadeTransition::initWithDuration(float seconds, Scene* incoming, Color3 color) {
    color_ = color;
    return Transition::initWithDuration(seconds, incoming);
}

void FadeTransition::onEnter() {
    Transition::onEnter();
    ColorLayer* cover = ColorLayer::create(Color4{color_.r, color_.g, color_.b, 255});
    if (!cover) {
        hideOutgoingShowIncoming();
        finish();
        return;
    }
    cover->setOpacity(0);
    addChild(cover, 2, kCoverTag);
    const float half = duration() / 2;
    // For a duration of 1 second the cover is opaque at 0.5, the scenes swap behind it, and it is
    // clear at 1, when finish() runs.
    cover->runAction(Sequence::create(FadeTo::create(half, 255),
                                      Callback::create([this] { hideOutgoingShowIncoming(); }),
                                      FadeTo::create(half, 0), Callback::create([this] { finish(); })));
}

void FadeTransition::onExit() {
    Transition::onExit();
    removeChildByTag(kCoverTag, true);
}

} // namespace kiln
