// The one way the player side finds a scene's layer: a scene holds its layer of a given class as a
// child, and a recipe or test asks for it while that scene runs.
#pragma once

#include "play/harness.hpp"

#include "kiln/node.hpp"

#include <typeinfo>

namespace play {

// The layer of class T while the running scene is `className` (not during a switch), else null.
template <class T> T* sceneLayer(const Harness& h, const char* className) {
    kiln::Scene* scene = h.runningScene();
    if (!scene || h.runningClassName() != className) return nullptr;
    for (kiln::Node* child : scene->children()) {
        // A scene holds its layer as that very class: the type compare spares the cast's walk.
        if (typeid(*child) == typeid(T)) return static_cast<T*>(child);
        if (auto* layer = dynamic_cast<T*>(child)) return layer;
    }
    return nullptr;
}

} // namespace play
