#include "play/recipes/DialogueRecipes.hpp"

#include "jobs/HubScaffold.hpp"
#include "jobs/RepairPlaceholderView.hpp"
#include "play/harness.hpp"
#include "play/recipes.hpp"
#include "story/Wrenly_ClassStoryView.hpp"

#include "kiln/director.hpp"
#include "kiln/input.hpp"
#include "kiln/journal.hpp"
#include "kiln/sprite.hpp"

#include <string>

namespace {

constexpr const char* kHubs[] = {"Wrenly_Phase4_FanMainView", "Wrenly_Phase3_View1",
                                 "Wrenly_Phase5_MainView",    "Wrenly_Phase1_View1",
                                 "Wrenly_Phase2_TruckRepair", "Wrenly_Phase6_MainView"};

// The longest arrival: level 5's 26.93 s (level 4's walk ends at 15.08 s).
constexpr double kArrivalBudget = 35.0;
// The longest closing lines: level 5's 2.5 s + 12.4 s; then 0.5 s fade, 1 s rise, "Hi_fi_1".
constexpr double kClosingBudget = 30.0;
// The clap ("Hi_fi_3"), the 1 s fade-out and the 0.1 s round fade.
constexpr double kLeaveBudget = 6.0;
// The longest placeholder leg: the level-5 drive-off's 9 s, the step's 1.5 s and 1.1 s more.
constexpr double kRepairLegBudget = 15.0;
// The whole stand-in repair, every leg.
constexpr double kRepairBudget = 60.0;

bool shown(const kiln::Node* node) {
    return node && play::Harness::isShown(node) && node->scaleX() != 0.f && node->scaleY() != 0.f;
}

HubScaffold* scaffoldOf(play::Harness& h) {
    kiln::Scene* scene = h.runningScene();
    if (!scene) return nullptr;
    for (kiln::Node* child : scene->children())
        if (auto* hub = dynamic_cast<HubScaffold*>(child)) return hub;
    return nullptr;
}

bool panelOpen(Wrenly_ClassStoryView* layer) {
    return layer && layer->rewardLayer != nullptr;
}

// Counted by the recipe, from the panel's own state: the tap that took the high five.
int gHighFives = 0;

} // namespace

int highFivesGiven() {
    return gHighFives;
}

Wrenly_ClassStoryView* dialogueLayerOf(play::Harness& h) {
    for (kiln::Node* node : h.nodes())
        if (auto* layer = dynamic_cast<Wrenly_ClassStoryView*>(node)) return layer;
    return nullptr;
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
    h.runUntil(
        [&] {
            Wrenly_ClassStoryView* l = dialogueLayerOf(h);
            return l && l->highFiveArmed && h.runningScene() == l->root();
        },
        kClosingBudget, "the reward panel to wait for the high five");
    Wrenly_ClassStoryView* layer = dialogueLayerOf(h);
    h.step("giving the high five");
    h.tap(layer->toWorldSpace(layer->highFiveTarget().center()));
    if (layer->highFiveArmed) h.fail("the high five was not taken");
    ++gHighFives;
    h.step("waiting for the level map");
    h.runUntilScene("LevelScreen", kLeaveBudget);
}

void playScaffoldRepair(play::Harness& h, HubScaffold* hub) {
    const double start = h.now();
    while (!panelOpen(hub->dialogueLayer) &&
           !(hub->dialogueLayer && hub->dialogueLayer->dialogueState != 3)) {
        if (h.now() - start > kRepairBudget) h.fail("the placeholder repair did not reach the closing lines");
        h.step("placeholder repair: waiting for the hand");
        const bool ready = h.waitFor(
            [&] {
                return (h.runningScene() == hub->root() && hub->awaitsRepairTap()) ||
                       hub->dialogueLayer->dialogueState != 3 || panelOpen(hub->dialogueLayer);
            },
            kRepairLegBudget);
        if (!ready) h.fail("the placeholder repair stands still");
        if (!hub->awaitsRepairTap() || h.runningScene() != hub->root()) continue;
        h.step("placeholder repair: tap " + std::to_string(hub->repairTaps() + 1));
        h.tap(hub->repairTarget);
    }
}

void installDialogueRecipes(play::Recipes& recipes, DialoguePace pace) {
    for (const char* name : kHubs) {
        const std::string hubName = name;
        // A hub that is built for real keeps the recipe installed for it before this one.
        play::Recipe real;
        if (const play::Recipe* earlier = recipes.find(hubName)) real = *earlier;
        recipes.add(hubName, [pace, hubName, real](play::Harness& h) {
            HubScaffold* hub = scaffoldOf(h);
            if (!hub) {
                if (!real) h.fail(hubName + " is not a scaffold and has no recipe of its own");
                real(h);
                return;
            }
            Wrenly_ClassStoryView* layer = hub->dialogueLayer;
            if (!layer) h.fail(hubName + " has no dialogue layer");
            if (!panelOpen(layer) && layer->dialogueState != 3 && hub->repairTaps() == 0)
                waitForHandOver(h, pace.skipArrival);
            if (!panelOpen(layer)) playScaffoldRepair(h, hub);
            if (pace.skipClosing && !panelOpen(layer)) {
                h.step("waiting for Skip in the closing lines");
                h.runUntil(
                    [&] {
                        return panelOpen(layer) ||
                               (shown(layer->skipButton) &&
                                layer->skipButton->tag() == Wrenly_ClassStoryView::kSkipTagClosing);
                    },
                    kClosingBudget, "Skip in the closing lines");
                if (!panelOpen(layer)) {
                    h.step("skipping the closing lines");
                    h.tap(layer->skipButton);
                }
            }
            giveHighFive(h);
        });
    }
    recipes.add(RepairPlaceholderView::kClassName, [](play::Harness& h) {
        h.step("the placeholder step");
        h.runUntil([&] { return h.runningClassName() != RepairPlaceholderView::kClassName; }, 5.0,
                   "the placeholder step to pop");
    });
}
