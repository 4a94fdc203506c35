// What every recipe of an overlay-hint scene (the washing-machine and fridge scenes) asks of its
// scene: is it the running one, does it take touches, is its hint hand at work; and the bounded
// waits built on those.
#pragma once

#include "play/harness.hpp"
#include "play/recipes/SceneLayer.hpp"
#include "toolkit/HintAnimation.hpp"
#include "toolkit/OverlayHintScene.hpp"

#include "kiln/input.hpp"
#include "kiln/sprite.hpp"

#include <functional>
#include <string>

namespace overlayhint {

using recipe::sceneLayer;

inline bool takesTouches(const OverlayHintScene* s) {
    return kiln::input().isEnabled() && s->touchListener && s->touchListener->isEnabled();
}

// The shared hint overlay's hand is moving: the scene waits for the gesture it shows.
inline bool hinting(const OverlayHintScene* s) {
    return s->hintOverlay && s->hintOverlay->hand() && s->hintOverlay->hand()->runningActionCount() > 0;
}

// Runs until scene `cls` takes touches and `done` holds, for at most `budget` seconds.
template <class T>
T* waitReady(play::Harness& h, const char* cls, const std::function<bool(T*)>& done, const std::string& what,
             double budget) {
    h.step(what);
    h.runUntil(
        [&] {
            T* s = sceneLayer<T>(h, cls);
            // A layer found means the scene still runs: only without one can it have left.
            if (!s) {
                recipe::stillRunning(h, cls);
                return false;
            }
            return takesTouches(s) && done(s);
        },
        budget, what);
    return sceneLayer<T>(h, cls);
}

using recipe::waitGone;

} // namespace overlayhint
