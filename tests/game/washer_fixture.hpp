// The game booted on a chosen frame with one washing-machine scene pushed over a plain base scene,
// so the scene can pop back as it does in the job. The recipes of play/recipes/WasherRecipes.hpp
// play it.
#pragma once

#include "job_fixture.hpp"
#include "jobs/washer/WasherScene.hpp"
#include "play/recipes/WasherRecipes.hpp"
#include "toolkit/HintAnimation.hpp"

#include "kiln/input.hpp"
#include "kiln/sprite.hpp"

class WasherTest : public JobTest {
  protected:
    WasherTest() : JobTest({.level = 2, .installRecipes = installWasherRecipes, .backBudget = 300.0}) {}

    // Pushes the scene over the base (as JobTest::push) and returns its layer of class T.
    template <class T> T* push(kiln::Scene* scene, const char* className) {
        JobTest::push(scene);
        return layer<T>(className);
    }
    double since() const { return h.now() - t0; }

    // Design point of the scene's layer to the screen.
    static kiln::Vec2 at(const kiln::Node* layer, kiln::Vec2 design) {
        return layer->toWorldSpace(designPoint(design));
    }
    static kiln::Vec2 centre(const kiln::Node* n) {
        return n->parent()->toWorldSpace(n->boundingBox().center());
    }
    static bool takesTouches(const WasherScene* s) {
        return kiln::input().isEnabled() && s->touchListener && s->touchListener->isEnabled();
    }
    static bool hinting(const WasherScene* s) {
        return s->hintOverlay && s->hintOverlay->hand()->runningActionCount() > 0;
    }
};
