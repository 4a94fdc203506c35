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

// Runs until scene `className` is no longer the running one, for at most `budget` seconds.
inline void waitGone(play::Harness& h, const char* className, const std::string& what, double budget) {
    h.step(what);
    h.runUntil([&] { return h.runningClassName() != className; }, budget, what);
}

} // namespace recipe
