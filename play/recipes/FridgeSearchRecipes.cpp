/*
 * Plays the fault search from whatever state the scene is in: it taps the left arrow until the
 * wanted view faces front, waits for the fault stage, taps the spot and waits for the scene to go.
 * Each gesture follows a bounded wait that returns the layer looked up afresh.
 */
#include "play/recipes/FridgeSearchRecipes.hpp"

#include "jobs/fridge/Wrenly_Phase1_View3.hpp"
#include "play/harness.hpp"
#include "play/recipe_book.hpp"
#include "play/recipes/OverlayHintRecipes.hpp"
#include "play/recipes/SceneLayer.hpp"

#include "kiln/sprite.hpp"

#include <functional>
#include <string>

namespace {

constexpr const char* kSearch = Wrenly_Phase1_View3::kClassName;
// The longest wait between two gestures: 5 s until input comes on, 5 s from picture 5 to the hand.
constexpr double kStepBudget = 8.0;

using Search = Wrenly_Phase1_View3;

Search* waitReady(play::Harness& h, const std::function<bool(Search*)>& done, const std::string& what) {
    return overlayhint::waitReady<Search>(h, kSearch, done, what, kStepBudget);
}

} // namespace

void playFridgeFaultSearch(play::Harness& h) {
    if (!recipe::sceneLayer<Search>(h, kSearch)) h.fail("the fault search is not running");
    // At most a full round of the left arrow reaches the view from the back.
    for (int turns = 0; turns < Search::kFrames; ++turns) {
        Search* s = waitReady(
            h,
            [](Search* l) {
                // A stage past Turning also ends the wait, since the arrow need not come back to
                // full opacity once turning is over.
                return l->view().searchStage != Search::Step::Turning ||
                       l->view().leftButton->opacity() == Search::OpacityLive;
            },
            "the left arrow live");
        // Tested before the tap, so a view already in front gets none; with three turns to go,
        // passes one to three tap and the fourth breaks out.
        if (s->view().searchStage != Search::Step::Turning || s->view().fridgeFrame == Search::kFaultFrame)
            break;
        h.tap(s->view().leftButton);
    }
    Search* s = waitReady(
        h, [](Search* l) { return l->view().searchStage == Search::Step::FaultLive; },
        "the hand at the burning spot");
    recipe::tapAt(h, s, designPoint(Search::kFaultAt));
    recipe::waitGone(h, kSearch, "the fault search popped", kStepBudget);
}

void installFridgeSearchRecipes(play::Recipes& recipes) {
    recipes.add(kSearch, playFridgeFaultSearch);
}
