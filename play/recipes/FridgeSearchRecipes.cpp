#include "play/recipes/FridgeSearchRecipes.hpp"

#include "jobs/fridge/Wrenly_Phase1_View3.hpp"
#include "play/harness.hpp"
#include "play/recipes.hpp"

#include "kiln/input.hpp"
#include "kiln/sprite.hpp"

#include <functional>
#include <string>

namespace {

constexpr const char* kSearch = Wrenly_Phase1_View3::kClassName;
// The longest wait between two gestures: 5 s until input comes on, 5 s from picture 5 to the hand.
constexpr double kStepBudget = 8.0;

using Search = Wrenly_Phase1_View3;

Search* searchLayer(play::Harness& h) {
    kiln::Scene* scene = h.runningScene();
    if (!scene || h.runningClassName() != kSearch) return nullptr;
    for (kiln::Node* child : scene->children())
        if (auto* layer = dynamic_cast<Search*>(child)) return layer;
    return nullptr;
}

bool takesTouches(const Search* s) {
    return kiln::input().isEnabled() && s->touchListener && s->touchListener->isEnabled();
}

Search* waitReady(play::Harness& h, const std::function<bool(Search*)>& done, const std::string& what) {
    h.step(what);
    h.runUntil(
        [&] {
            Search* s = searchLayer(h);
            return s && takesTouches(s) && done(s);
        },
        kStepBudget, what);
    return searchLayer(h);
}

} // namespace

void playFridgeFaultSearch(play::Harness& h) {
    if (!searchLayer(h)) h.fail("the fault search is not running");
    // At most a full round of the left arrow reaches the view from the back.
    for (int turns = 0; turns < Search::kFrames; ++turns) {
        Search* s = waitReady(
            h,
            [](Search* l) {
                return l->searchStage != Search::Turning || l->leftButton->opacity() == Search::OpacityLive;
            },
            "the left arrow live");
        if (s->searchStage != Search::Turning || s->fridgeFrame == Search::kFaultFrame) break;
        h.tap(s->leftButton);
    }
    Search* s = waitReady(
        h, [](Search* l) { return l->searchStage == Search::FaultLive; }, "the hand at the burning spot");
    h.tap(s->toWorldSpace(designPoint(Search::kFaultAt)));
    h.step("the fault search popped");
    h.runUntil([&] { return h.runningClassName() != kSearch; }, kStepBudget, "the fault search popped");
}

void installFridgeSearchRecipes(play::Recipes& recipes) {
    recipes.add(kSearch, playFridgeFaultSearch);
}
