#include "play/recipes/FridgeRecipes.hpp"

#include "jobs/fridge/Wrenly_Phase1_View2.hpp"
#include "jobs/fridge/Wrenly_Phase1_View5.hpp"
#include "play/harness.hpp"
#include "play/recipe_book.hpp"
#include "play/recipes/OverlayHintRecipes.hpp"
#include "play/recipes/SceneLayer.hpp"

#include <functional>
#include <string>

namespace {

// The longest wait between two gestures in these scenes: the 4 s to the first input, the 2.5 s to
// the pop.
constexpr double kStepBudget = 8.0;

using overlayhint::hinting;
using recipe::sceneLayer;

template <class T>
T* waitFor(play::Harness& h, const char* cls, const std::function<bool(T*)>& done, const std::string& what) {
    return overlayhint::waitReady<T>(h, cls, done, what, kStepBudget);
}

constexpr const char* kUnplug = Wrenly_Phase1_View2::kClassName;
constexpr const char* kReplug = Wrenly_Phase1_View5::kClassName;

} // namespace

void installFridgeRecipes(play::Recipes& recipes) {
    recipes.add(kUnplug, playFridgeUnplug);
    recipes.add(kReplug, playFridgeReplug);
}

void playFridgeUnplug(play::Harness& h) {
    using V = Wrenly_Phase1_View2;
    using Step = V::Step;
    V* s = sceneLayer<V>(h, kUnplug);
    if (!s) h.fail("the unplug scene is not running");
    // Stray taps may have switched the socket off, or pulled the plug, already.
    if (s->view().step < Step::PlugLive) {
        s = waitFor<V>(
            h, kUnplug, [](V* l) { return hinting(l) && l->view().step == Step::SwitchLive; },
            "the hand at the fridge's switch");
        recipe::tapAt(h, s, designPoint(s->view().switchAt));
    }
    if (s->view().step < Step::PlugPulled) {
        s = waitFor<V>(
            h, kUnplug, [](V* l) { return hinting(l) && l->view().step == Step::PlugLive; },
            "the hand at the fridge's plug");
        recipe::tapAt(h, s, designPoint(s->view().plugAt));
    }
    recipe::waitGone(h, kUnplug, "the unplug scene popped", kStepBudget);
}

void playFridgeReplug(play::Harness& h) {
    using V = Wrenly_Phase1_View5;
    V* s = sceneLayer<V>(h, kReplug);
    if (!s) h.fail("the plug-in scene is not running");
    const auto plugReady = [](bool heldToo) {
        return [heldToo](V* l) {
            const V::View v = l->view();
            return v.stage >= V::SwitchPrompted ||
                   (v.stage == V::PlugPrompted && (v.plugFree || (heldToo && v.plugHeld)));
        };
    };
    if (s->view().stage <= V::PlugPrompted) {
        // The plug lies free, or is still held by a finger whose lift the pause popup took; or stray
        // input has already put it in.
        s = waitFor<V>(h, kReplug, plugReady(true), "the plug free to pick up");
        if (s->view().stage == V::PlugPrompted && s->view().plugHeld) {
            // No finger of ours holds it: the next touch sends it home.
            h.tap(recipe::world(s, s->view().plugBox.center()));
            s = waitFor<V>(h, kReplug, plugReady(false), "the plug back home");
        }
    }
    if (s->view().stage == V::PlugPrompted) {
        // Pick the plug up inside its box and walk the finger towards the socket until it snaps.
        const kiln::Vec2 from = recipe::world(s, s->view().plugBox.center());
        const kiln::Vec2 to = recipe::world(s, designPoint(V::kSocketAt));
        h.press(from);
        h.tick();
        constexpr int kMoves = 20;
        for (int i = 1; i <= kMoves && s->view().plugHeld; ++i) {
            const float k = static_cast<float>(i) / kMoves;
            h.moveTo({from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k});
            h.tick();
        }
        h.release();
        h.tick();
        const V::View v = s->view();
        if (v.plugHeld || v.plugFree) h.fail("the plug did not go into the socket");
    }
    if (s->view().stage <= V::SwitchPrompted) {
        s = waitFor<V>(
            h, kReplug, [](V* l) { return hinting(l) && l->view().stage == V::SwitchPrompted; },
            "the hand at the switch");
        recipe::tapAt(h, s, designPoint(V::kSwitchAt));
    }
    recipe::waitGone(h, kReplug, "the plug-in scene popped", kStepBudget);
}
