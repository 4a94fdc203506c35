// The game booted on a chosen frame with one fire-truck scene pushed over a plain base scene, so the
// scene can pop back as it does in the job. The recipes of play/recipes/TruckRecipes.hpp play it.
#pragma once

#include "game/job_fixture.hpp"
#include "play/recipes/TruckRecipes.hpp"
#include "toolkit/TagStepScene.hpp"

#include "kiln/audio.hpp"
#include "kiln/sprite.hpp"

#include <string>

class TruckTest : public JobTest {
  protected:
    TruckTest() : JobTest({.level = 5, .installRecipes = installTruckRecipes, .backBudget = 600.0}) {}

    // The tag-step layer of class T in whichever scene runs.
    template <class T> T* layer() const { return TagStepScene::sceneLayer<T>(h.runningScene()); }

    // A point of a node's parent space on the screen.
    static kiln::Vec2 onScreen(const kiln::Node* node, kiln::Vec2 inParent) {
        return node->parent()->toWorldSpace(inParent);
    }

    static bool handShown(const TagStepScene* s) { return s->hintHand->position() != JobScene::kParked; }

    bool looping(const std::string& file) const {
        for (const kiln::EffectInfo& e : kiln::audio().activeEffects())
            if (e.file == file && e.loop && e.state == kiln::EffectState::Playing) return true;
        return false;
    }
};
