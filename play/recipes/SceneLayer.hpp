// What every recipe starts from: the running scene's layer of a given class, and the wait for a
// scene to leave.
// Kept out of namespace play so that calls on a Harness do not also find it by argument lookup
// beside a recipe family's own sceneLayer.
#pragma once

#include "play/harness.hpp"

#include "kiln/node.hpp"

#include <string>

namespace recipe {

// The layer of class T when the running scene is `className` (not during a switch), else null.
template <class T> T* sceneLayer(play::Harness& h, const char* className) {
    kiln::Scene* scene = h.runningScene();
    if (!scene || h.runningClassName() != className) return nullptr;
    for (kiln::Node* child : scene->children())
        if (auto* layer = dynamic_cast<T*>(child)) return layer;
    return nullptr;
}

// Throws play::SceneMovedOn once `className` is not the running scene (a transition away counts):
// every wait of a recipe calls it, so a recipe whose scene has already moved on ends there.
inline void stillRunning(const play::Harness& h, const char* className) {
    const std::string running = h.runningClassName();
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

} // namespace recipe
