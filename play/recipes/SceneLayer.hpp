// What every recipe starts from: the running scene's layer of a given class, and the wait for a
// scene to leave.
#pragma once

#include "play/harness.hpp"
#include "play/scene_layer.hpp"

#include "kiln/node.hpp"

#include <functional>
#include <string>
#include <vector>

namespace recipe {

// The player side's own lookup, under the name every recipe family reaches it by.
using play::sceneLayer;

// Throws play::SceneMovedOn once `className` is not the running scene (a transition away counts):
// every wait of a recipe calls it, so a recipe whose scene has already moved on ends there.
inline void stillRunning(const play::Harness& h, const char* className) {
    const std::string& running = h.runningClassName(); // read in place: waits call this every frame
    if (running != className)
        throw play::SceneMovedOn("the scene " + std::string(className) + " gave way to " +
                                 (running.empty() ? std::string("no scene") : running) +
                                 "; step: " + h.currentStep());
}

// Runs until scene `className` is no longer the running one, for at most `budget` seconds.
inline void waitGone(play::Harness& h, const char* className, const std::string& what, double budget) {
    h.step(what);
    h.runUntil([&] { return h.runningClassName() != className; }, budget, what);
}

// Runs until scene `className` is ready by `ready` and `done` holds, for at most `budget` seconds;
// ends the recipe (play::SceneMovedOn) once the scene has left. Returns the ready layer.
// Each recipe family binds its own readiness test and budget in a one-line waitFor; `ready` answers
// null whenever `className` is not the running scene (it looks through sceneLayer).
template <class T, class Ready>
T* waitUntil(play::Harness& h, const char* className, Ready ready, const std::function<bool(T*)>& done,
             const std::string& what, double budget) {
    h.step(what);
    h.runUntil(
        [&] {
            T* layer = ready(h, className);
            // A ready layer means the scene still runs: only without one can it have left.
            if (!layer) {
                stillRunning(h, className);
                return false;
            }
            return done(layer);
        },
        budget, what);
    return ready(h, className);
}

// A point of `space`'s own numbers, on screen.
inline kiln::Vec2 world(const kiln::Node* space, kiln::Vec2 p) {
    return space->toWorldSpace(p);
}
// A node's box centre in its parent's numbers, and the same on screen.
inline kiln::Vec2 centreOf(const kiln::Node* n) {
    return n->boundingBox().center();
}
inline kiln::Vec2 worldCentre(const kiln::Node* n) {
    return n->parent()->toWorldSpace(centreOf(n));
}
// Nothing is moving it.
inline bool idle(const kiln::Node* n) {
    return n && n->runningActionCount() == 0;
}

inline void tapAt(play::Harness& h, const kiln::Node* space, kiln::Vec2 p) {
    h.tap(world(space, p));
}

// Press at `from`, one move per frame along `path` (screen points), release.
inline void drag(play::Harness& h, kiln::Vec2 from, const std::vector<kiln::Vec2>& path) {
    h.press(from);
    h.tick();
    for (kiln::Vec2 p : path) {
        h.moveTo(p);
        h.tick();
    }
    h.release();
    h.tick();
}

// Press at `from`, one move to `to` (screen points), release.
inline void carry(play::Harness& h, kiln::Vec2 from, kiln::Vec2 to) {
    h.press(from);
    h.tick();
    h.moveTo(to);
    h.tick();
    h.release();
}

} // namespace recipe
