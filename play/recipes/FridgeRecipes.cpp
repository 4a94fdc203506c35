#include "play/recipes/FridgeRecipes.hpp"

#include "jobs/fridge/Wrenly_Phase1_View2.hpp"
#include "jobs/fridge/Wrenly_Phase1_View5.hpp"
#include "play/harness.hpp"
#include "play/recipes.hpp"
#include "play/recipes/OverlayHintRecipes.hpp"
#include "toolkit/HintAnimation.hpp"

#include "kiln/input.hpp"
#include "kiln/sprite.hpp"

#include <functional>
#include <string>

namespace {

// The longest wait between two gestures in these scenes: the 4 s to the first input, the 2.5 s to
// the pop.
constexpr double kStepBudget = 8.0;

using overlayhint::hinting;
using overlayhint::sceneLayer;
using overlayhint::takesTouches;

template <class T>
T* waitReady(play::Harness& h, const char* cls, const std::function<bool(T*)>& done,
             const std::string& what) {
    return overlayhint::waitReady<T>(h, cls, done, what, kStepBudget);
}
void waitGone(play::Harness& h, const char* cls, const std::string& what) {
    overlayhint::waitGone(h, cls, what, kStepBudget);
}

constexpr const char* kUnplug = Wrenly_Phase1_View2::kClassName;
constexpr const char* kReplug = Wrenly_Phase1_View5::kClassName;

kiln::Vec2 world(const kiln::Node* layer, kiln::Vec2 design) {
    return layer->toWorldSpace(designPoint(design));
}

} // namespace

void installFridgeRecipes(play::Recipes& recipes) {
    recipes.add(kUnplug, playFridgeUnplug);
    recipes.add(kReplug, playFridgeReplug);
}

void playFridgeUnplug(play::Harness& h) {
    using V = Wrenly_Phase1_View2;
    if (!sceneLayer<V>(h, kUnplug)) h.fail("the unplug scene is not running");
    V* s = waitReady<V>(
        h, kUnplug, [](V* l) { return hinting(l) && l->wallSwitch->opacity() == V::OpacityLive; },
        "the hand at the fridge's switch");
    h.tap(world(s, V::kSteps.switchAt));
    s = waitReady<V>(
        h, kUnplug,
        [](V* l) {
            return hinting(l) && l->wallSwitch->opacity() == V::OpacityUsed &&
                   l->plug->opacity() == V::OpacityLive;
        },
        "the hand at the fridge's plug");
    h.tap(world(s, V::kSteps.plugAt));
    waitGone(h, kUnplug, "the unplug scene popped");
}

void playFridgeReplug(play::Harness& h) {
    using V = Wrenly_Phase1_View5;
    if (!sceneLayer<V>(h, kReplug)) h.fail("the plug-in scene is not running");
    V* s = waitReady<V>(
        h, kReplug,
        [](V* l) {
            return l->stage == V::PlugPrompted && l->plug->opacity() == V::OpacityLive &&
                   l->plug->runningActionCount() == 0;
        },
        "the plug free to pick up");
    // Pick the plug up inside its box and walk the finger towards the socket until it snaps.
    const kiln::Vec2 from = s->toWorldSpace(s->plug->boundingBox().center());
    const kiln::Vec2 to = world(s, V::kSocketAt);
    h.press(from);
    h.tick();
    constexpr int kSteps = 20;
    for (int i = 1; i <= kSteps && s->isDragging == 1; ++i) {
        const float k = static_cast<float>(i) / kSteps;
        h.moveTo({from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k});
        h.tick();
    }
    h.release();
    h.tick();
    if (s->plug->opacity() != V::OpacityUsed || s->isDragging != 0)
        h.fail("the plug did not go into the socket");
    s = waitReady<V>(
        h, kReplug, [](V* l) { return hinting(l) && l->stage == V::SwitchPrompted; },
        "the hand at the switch");
    h.tap(world(s, V::kSwitchAt));
    waitGone(h, kReplug, "the plug-in scene popped");
}
