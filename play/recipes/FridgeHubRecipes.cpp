#include "play/recipes/FridgeHubRecipes.hpp"

#include "jobs/fridge/Wrenly_Phase1_View1.hpp"
#include "play/harness.hpp"
#include "play/recipe_book.hpp"
#include "play/recipes/DialogueRecipes.hpp"
#include "play/recipes/FridgePanelRecipes.hpp"
#include "play/recipes/OverlayHintRecipes.hpp"
#include "play/recipes/SceneLayer.hpp"

#include "kiln/sprite.hpp"

#include <functional>
#include <string>

namespace {

constexpr const char* kHub = Wrenly_Phase1_View1::kClassName;

// The plug is prompted 0.5 s after the hand-over (about 15.6 s), or by the fallback at 17.5 s.
constexpr double kPlugBudget = 25.0;
// A push comes 0.1 s after the last pop, or 0.5 s after the plug tap; the door 1.1 s after the last.
constexpr double kStepBudget = 5.0;

using Hub = Wrenly_Phase1_View1;
using overlayhint::hinting;
using overlayhint::sceneLayer;
using overlayhint::takesTouches;

Hub* waitHub(play::Harness& h, const std::function<bool(Hub*)>& done, const std::string& what,
             double budget) {
    return overlayhint::waitReady<Hub>(h, kHub, done, what, budget);
}

// Runs until the hub is covered by its next sub-scene (or has left), for at most `budget` seconds.
void waitCovered(play::Harness& h, const std::string& what) {
    overlayhint::waitGone(h, kHub, what, kStepBudget);
}

} // namespace

void playFridgeHub(play::Harness& h) {
    Hub* s = sceneLayer<Hub>(h, kHub);
    if (!s) h.fail("the kitchen is not running");
    if (!s->view().chainStarted) {
        s = waitHub(
            h,
            [](Hub* l) {
                return l->view().stage == Hub::Stage::PlugPrompted && hinting(l) && l->view().menuIdle;
            },
            "the hand at the plug", kPlugBudget);
        recipe::tapAt(h, s, designPoint(Hub::kPoints.plug));
        if (!s->view().chainStarted) h.fail("the plug did not answer");
        waitCovered(h, "the unplug scene pushed");
        return;
    }
    if (s->view().stage == Hub::Stage::PlugPrompted) {
        // Between two sub-scenes, or back from the last: the next push, or the fridge prompted.
        h.step("the repair's next scene");
        h.runUntil(
            [&] {
                Hub* l = sceneLayer<Hub>(h, kHub);
                return !l || (l->view().stage == Hub::Stage::FridgePrompted && takesTouches(l));
            },
            kStepBudget, "the repair's next scene");
        if (!sceneLayer<Hub>(h, kHub)) return;
    }
    if (s->view().stage == Hub::Stage::FridgePrompted) {
        s = waitHub(
            h, [](Hub* l) { return l->view().stage == Hub::Stage::FridgePrompted && hinting(l); },
            "the hand at the fridge", kStepBudget);
        h.tap(s->view().fridge);
        if (s->view().stage != Hub::Stage::FridgeOpen) h.fail("the fridge did not open");
    }
    if (s->view().stage == Hub::Stage::FridgeOpen) {
        s = waitHub(
            h, [](Hub* l) { return l->view().stage == Hub::Stage::FridgeOpen && hinting(l); },
            "the hand inside the fridge", kStepBudget);
        h.tap(s->view().fridge);
        if (s->view().stage != Hub::Stage::Done) h.fail("the fridge did not close");
    }
    giveHighFive(h);
}

void installFridgeHubRecipes(play::Recipes& recipes) {
    recipes.add(kHub, playFridgeHub);
    installFridgePanelRecipes(recipes);
}
