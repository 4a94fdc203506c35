// The game booted on a chosen frame with one air-conditioner scene pushed over a plain base scene,
// so that the scene can pop (or pop and push) as it does in the job. The recipes of
// play/recipes/AirconRecipes.hpp play it.
#pragma once

#include "game/job_fixture.hpp"
#include "play/recipes/AirconRecipes.hpp"
#include "toolkit/TagStepScene.hpp"

#include "kiln/sprite.hpp"

#include <string>
#include <vector>

class AirconTest : public JobTest {
  protected:
    AirconTest() : JobTest({.level = 6, .installRecipes = installAirconRecipes, .backBudget = 600.0}) {}

    // The scenes that came on top, in order (transitions left out).
    std::vector<std::string> scenesEntered() const { return ::scenesEntered(h); }

    // A tap at a point of the layer.
    void tapAt(const kiln::Node* l, kiln::Vec2 p) { h.tap(l->toWorldSpace(p)); }
    void pressAt(const kiln::Node* l, kiln::Vec2 p) {
        h.press(l->toWorldSpace(p));
        h.tick();
    }
    void moveAt(const kiln::Node* l, kiln::Vec2 p) {
        h.moveTo(l->toWorldSpace(p));
        h.tick();
    }

    static bool handParked(const TagStepScene* s) { return s->hintHand->position() == TagStepScene::kParked; }
};
