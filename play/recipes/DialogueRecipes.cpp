#include "play/recipes/DialogueRecipes.hpp"
#include "menus/LevelScreen.hpp"

#include "play/harness.hpp"
#include "story/RewardPanel.hpp"
#include "story/Wrenly_ClassStoryView.hpp"

#include "kiln/director.hpp"
#include "kiln/input.hpp"
#include "kiln/journal.hpp"
#include "kiln/sprite.hpp"
#include "kiln/transition.hpp"

#include <cstdint>
#include <string>
#include <variant>

namespace {

// The longest arrival: level 5's 26.93 s (level 4's walk ends at 15.08 s).
constexpr double kArrivalBudget = 35.0;
// The longest closing lines: level 5's 2.5 s + 12.4 s; then 0.5 s fade, 1 s rise, "Hi_fi_1".
constexpr double kClosingBudget = 30.0;
// The clap ("Hi_fi_3"), the 1 s fade-out and the 0.1 s round fade.
constexpr double kLeaveBudget = 6.0;

bool shown(const kiln::Node* node) {
    return node && play::Harness::isShown(node) && node->scaleX() != 0.f && node->scaleY() != 0.f;
}

// Counted from what the game does, not from the recipe's own taps: a high five given by any
// finger (random input's too) plays the clap.
struct HighFives {
    int count = 0;
    int token = kiln::journal().subscribe({"effect"}, [this](const kiln::Event& e) {
        // Read in place: a copy of the name would be made for every effect of the game.
        if (e.textView("file") == kHighFiveClap) ++count;
    });
};

HighFives& highFives() {
    static HighFives counted;
    return counted;
}

} // namespace

int highFivesGiven() {
    return highFives().count;
}

Wrenly_ClassStoryView* dialogueLayerOf(play::Harness& h) {
    // The hub waits ask every frame: the last answer stands while the harness, the running scene
    // and its tree are the same (a transition shows scenes outside its tree, so it is looked up).
    // `settled`: no transition, and children, so that the tree changes when the scene goes (a
    // scene made later at its address cannot pass for it): the answer stands without a new cast.
    struct Answer {
        const play::Harness* harness = nullptr;
        const kiln::Scene* scene = nullptr;
        std::uint64_t tree = 0;
        bool settled = false;
        Wrenly_ClassStoryView* layer = nullptr;
    };
    static Answer last;
    kiln::Scene* scene = h.runningScene();
    if (scene && last.harness == &h && last.scene == scene && last.tree == kiln::treeVersion() &&
        (last.settled || !dynamic_cast<kiln::Transition*>(scene)))
        return last.layer;
    Wrenly_ClassStoryView* found = nullptr;
    for (kiln::Node* node : h.nodes())
        if ((found = dynamic_cast<Wrenly_ClassStoryView*>(node))) break;
    const bool settled = scene && !scene->children().empty() && !dynamic_cast<kiln::Transition*>(scene);
    last = {&h, scene, kiln::treeVersion(), settled, found};
    return found;
}

void waitForHandOver(play::Harness& h, bool skip) {
    Wrenly_ClassStoryView* layer = dialogueLayerOf(h);
    if (!layer) h.fail("the hub has no dialogue layer");
    if (skip && layer->dialogueState != 3) {
        h.step("waiting for Skip in the arrival lines");
        // Level 5 slides its people in first; Skip takes taps once the input is on and it is shown.
        h.runUntil(
            [&] {
                Wrenly_ClassStoryView* l = dialogueLayerOf(h);
                return l && (l->dialogueState == 3 ||
                             (kiln::input().isEnabled() && l->dialogueState != 0 && shown(l->skipButton)));
            },
            kArrivalBudget, "Skip in the arrival lines");
        layer = dialogueLayerOf(h);
        if (layer->dialogueState != 3) {
            h.step("skipping the arrival lines");
            h.tap(layer->skipButton);
        }
    }
    h.step("waiting for the arrival lines to end");
    h.runUntil(
        [&] {
            Wrenly_ClassStoryView* l = dialogueLayerOf(h);
            return l && l->dialogueState == 3;
        },
        kArrivalBudget, "the arrival lines to end (dialogueState 3)");
}

void giveHighFive(play::Harness& h) {
    h.step("waiting for the high five");
    const int before = highFivesGiven();
    // The hub is told by the switch count, not by its address: the scene after it may be made where
    // it was.
    const std::uint64_t hub = h.switchCount();
    h.runUntil(
        [&] {
            // Read once a frame: the dialogue layer's lookup below changes neither.
            const int given = highFivesGiven();
            const kiln::Scene* running = h.runningScene();
            // The hub went on (its repair was still under way, or the high five is given): so does play.
            if (given == before && h.switchCount() != hub)
                throw play::SceneMovedOn("the hub gave way before its high five; step: " + h.currentStep());
            Wrenly_ClassStoryView* l = dialogueLayerOf(h);
            return given > before || (l && l->highFiveArmed && running == l->root());
        },
        kClosingBudget, "the reward panel to wait for the high five");
    // Another finger may have given it already.
    if (highFivesGiven() == before) {
        Wrenly_ClassStoryView* layer = dialogueLayerOf(h);
        h.step("giving the high five");
        h.tap(layer->toWorldSpace(layer->highFiveTarget().center()));
        if (layer->highFiveArmed) h.fail("the high five was not taken");
    }
    h.step("waiting for the level map");
    h.runUntilScene(LevelScreen::kClassName, kLeaveBudget);
}
