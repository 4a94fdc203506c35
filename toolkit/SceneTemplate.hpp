// What every screen layer repeats when it is made, wired and left: the engine scene that holds it,
// the two listeners that hand the back key and one-by-one touches to the layer's own handlers, and
// the switch to the next scene behind a transition.
// Each screen still decides when the back key comes alive, whether its touches are swallowed and
// when the dispatcher is switched on; these only spare it writing the wiring out again.
#pragma once

#include "kiln/director.hpp"
#include "kiln/input.hpp"
#include "kiln/node.hpp"
#include "kiln/ref.hpp"

// A scene named after the layer class holding one new layer; when the layer cannot be made the
// scene is returned without it (null only when the scene itself cannot be made).
template <class T> kiln::Scene* sceneHolding(const char* className) {
    kiln::Scene* scene = kiln::Scene::create();
    if (!scene) return nullptr;
    scene->setClassName(className);
    if (T* layer = kiln::makeAuto<T>()) scene->addChild(layer);
    return scene;
}

// A key listener on the layer calling its `onKeyReleased`. Unless `enabledAtOnce`, it stays off
// until `enableKeys` runs `delay` seconds later (a back key pressed while the screen comes in is
// not heard). Null, with nothing scheduled but the enabler, when no listener can be made.
template <class L, class T>
kiln::KeyListener* listenForBackKey(L* layer, void (T::*enableKeys)(float), float delay,
                                    bool enabledAtOnce = false) {
    kiln::KeyListener* keys = kiln::KeyListener::create();
    if (keys) {
        keys->onKeyReleased = [layer](kiln::KeyCode code, kiln::KeyEvent* event) {
            layer->onKeyReleased(code, event);
        };
        keys->setEnabled(enabledAtOnce);
        kiln::input().addListener(keys, layer);
    }
    layer->scheduleOnce(enableKeys, delay);
    return keys;
}

// A one-by-one touch listener on the layer calling its `onTouchesBegan`, `onTouchesMoved` and
// `onTouchesEnded`; a swallowing one keeps claimed touches from everything below the layer.
template <class L> kiln::TouchListener* listenForTouches(L* layer, bool swallow = false) {
    kiln::TouchListener* touches = kiln::TouchListener::create();
    if (!touches) return nullptr;
    touches->onBegan = [layer](kiln::Touch* t, kiln::TouchEvent* e) { return layer->onTouchesBegan(t, e); };
    touches->onMoved = [layer](kiln::Touch* t, kiln::TouchEvent* e) { layer->onTouchesMoved(t, e); };
    touches->onEnded = [layer](kiln::Touch* t, kiln::TouchEvent* e) { layer->onTouchesEnded(t, e); };
    touches->setSwallowTouches(swallow);
    kiln::input().addListener(touches, layer);
    return touches;
}

// The next scene replaces the running one (or is pushed over it) behind a transition of type `Fade`
// lasting `duration`; plainly, without a transition, when none can be made.
template <class Fade> void replaceBehind(float duration, kiln::Scene* next) {
    kiln::Scene* fade = Fade::create(duration, next);
    kiln::director().replace(fade ? fade : next);
}
template <class Fade> void pushBehind(float duration, kiln::Scene* next) {
    kiln::Scene* fade = Fade::create(duration, next);
    kiln::director().push(fade ? fade : next);
}
