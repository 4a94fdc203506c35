// What every recipe of a tag-step scene (gas stove, fire truck, air conditioner) asks of its scene:
// is it the running one, does it take touches, is its hint hand out.
#pragma once

#include "play/harness.hpp"
#include "play/scene_layer.hpp"
#include "toolkit/TagStepScene.hpp"

#include "kiln/input.hpp"
#include "kiln/sprite.hpp"

namespace tagstep {

using play::sceneLayer;

// The scene takes touches: it runs (no transition), input is on and its gate is open.
template <class T> T* ready(play::Harness& h, const char* className) {
    T* layer = sceneLayer<T>(h, className);
    return layer && kiln::input().isEnabled() && layer->gateOpen() ? layer : nullptr;
}

// The scene's own hint hand is out of its parking place: the scene waits for the gesture it shows.
inline bool handShown(const TagStepScene* s) {
    return s->hintHand && s->hintHand->position() != TagStepScene::kParked;
}

} // namespace tagstep
