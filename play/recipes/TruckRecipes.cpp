#include "play/recipes/TruckRecipes.hpp"

#include "jobs/truck/Wrenly_Phase2_BuildingFire.hpp"
#include "jobs/truck/Wrenly_Phase2_FanRepair.hpp"
#include "jobs/truck/Wrenly_Phase2_PipeRepair.hpp"
#include "jobs/truck/Wrenly_Phase2_TruckRepair.hpp"
#include "play/harness.hpp"
#include "play/recipe_book.hpp"
#include "play/recipes/DialogueRecipes.hpp"
#include "play/recipes/SceneLayer.hpp"
#include "play/recipes/TagStepRecipes.hpp"
#include "story/Wrenly_ClassStoryView.hpp"

#include <functional>
#include <string>

namespace {

using tagstep::handShown;
using tagstep::ready;
using tagstep::sceneLayer;

// The longest wait between two gestures inside a scene: a crane move's 5.2 s, the pipe panel's 2 s
// slide, a pushed scene's 1 s fade and a follow-up.
constexpr double kStepBudget = 10.0;
// The bay between two touches: the drive-off (1 s, 9 s) after a switch-off that random input made.
constexpr double kBayBudget = 20.0;
// A whole scene played gesture by gesture.
constexpr double kSceneBudget = 240.0;
// From the last hose opened to the pop: 4 s to the house water, 13 s of fire, 4 s of hoses,
// 4 s to the edge, the scroll and 2 s out.
constexpr double kFireBudget = 60.0;
// The hint hand shows where a scene waits; random input can leave it parked while the scene waits
// all the same (a touch that hides it and never brings it back). A scene that takes a touch this
// long with its hand still parked is played on from its own state.
constexpr double kHandGrace = 3.0;

constexpr const char* kHub = Wrenly_Phase2_TruckRepair::kClassName;
constexpr const char* kFan = Wrenly_Phase2_FanRepair::kClassName;
constexpr const char* kPipe = Wrenly_Phase2_PipeRepair::kClassName;
constexpr const char* kDrive = Wrenly_Phase2_BuildingFire::kClassName;

template <class T>
T* waitFor(play::Harness& h, const char* className, const std::function<bool(T*)>& done,
           const std::string& what, double budget = kStepBudget) {
    return recipe::waitUntil<T>(h, className, ready<T>, done, what, budget);
}

} // namespace

// ---- The fan close-up --------------------------------------------------------------------------

static void playTruckFanRepairLeg(play::Harness& h) {
    using F = Wrenly_Phase2_FanRepair;
    if (!sceneLayer<F>(h, kFan)) h.fail("the truck's fan close-up is not running");
    const double start = h.now();
    while (h.runningClassName() == kFan) {
        if (h.now() - start > kSceneBudget) h.fail("the fan close-up did not finish");
        if (F* s = sceneLayer<F>(h, kFan); s && s->stage() == F::Stage::Running) break;
        const double since = h.now();
        F* s = waitFor<F>(
            h, kFan,
            [&](F* l) {
                if (!l->takesInput()) return false;
                if (handShown(l) && l->stage() != F::Stage::PanelRising) return true;
                return h.now() - since >= kHandGrace &&
                       (l->stage() == F::Stage::BrokenPieces ||
                        (l->stage() == F::Stage::NewPieces && l->nextPiece() >= 0));
            },
            "the fan: the hand shows");
        if (s->stage() == F::Stage::BrokenPieces) {
            h.step("the fan: a broken piece off");
            h.tap(s->brokenPoint());
            continue;
        }
        const int next = s->nextPiece();
        if (next < 0) {
            h.tick(); // a piece is on its way back to the panel
            continue;
        }
        h.step("the fan: piece " + std::to_string(next + 1) + " into place");
        recipe::carry(h, s->panelPoint(next), s->fingerOnPlace(next));
    }
    recipe::waitGone(h, kFan, "the fan close-up to pop", 20.0);
}

// ---- The pipe close-up -------------------------------------------------------------------------

static void playTruckPipeRepairLeg(play::Harness& h) {
    using P = Wrenly_Phase2_PipeRepair;
    if (!sceneLayer<P>(h, kPipe)) h.fail("the truck's pipe close-up is not running");
    const double start = h.now();
    auto actionable = [](P* l) { return l->driverOnScrew() || l->offeredPiece() >= 0 || l->tapPoint(); };
    while (h.runningClassName() == kPipe) {
        if (h.now() - start > kSceneBudget) h.fail("the pipe close-up did not finish");
        if (P* s = sceneLayer<P>(h, kPipe); s && s->stage() == P::Stage::Finale) break; // runs to the pop
        const double since = h.now();
        P* s = waitFor<P>(
            h, kPipe,
            [&](P* l) {
                if (l->stage() == P::Stage::Finale) return true;
                if (!l->takesInput()) return false;
                return handShown(l) || (h.now() - since >= kHandGrace && actionable(l));
            },
            "the pipe: the hand shows");
        if (s->stage() == P::Stage::Finale) break;
        if (s->driverOnScrew()) {
            // One turn per touch.
            h.step("the pipe: a turn of the screwdriver");
            const kiln::Vec2 at = s->driverPoint();
            recipe::carry(h, at, at + kiln::Vec2{4.f, 4.f});
            continue;
        }
        if (const int piece = s->offeredPiece(); piece >= 0) {
            const auto to = s->fingerOnPlace(piece);
            if (!to) h.fail("panel piece " + std::to_string(piece) + " is offered with no place for it");
            h.step("the pipe: panel piece " + std::to_string(piece) + " to its place");
            recipe::carry(h, s->panelPoint(piece), *to);
            continue;
        }
        if (const auto part = s->tapPoint()) {
            h.step(s->stage() == P::Stage::PlatesOff ? "the pipe: a plate off"
                                                     : "the pipe: a broken rod off");
            h.tap(*part);
            continue;
        }
        h.tick(); // nothing to do yet: the finale runs
    }
    recipe::waitGone(h, kPipe, "the pipe close-up to pop", 20.0);
}

// ---- The fire-fighting drive -------------------------------------------------------------------

static void playBuildingFireLeg(play::Harness& h) {
    using D = Wrenly_Phase2_BuildingFire;
    if (!sceneLayer<D>(h, kDrive)) h.fail("the fire-fighting drive is not running");
    double since = h.now();
    D* s = waitFor<D>(
        h, kDrive,
        [&](D* l) {
            const D::Stage stage = l->stage();
            if (stage == D::Stage::Hoses || stage == D::Stage::Fire) return true;
            return stage == D::Stage::Street && (handShown(l) || h.now() - since >= kHandGrace);
        },
        "the drive: the joystick in");
    if (s->stage() == D::Stage::Street) {
        h.step("the drive: pushing the knob to the right");
        const kiln::Vec2 knob = s->knobPoint();
        h.press(knob);
        h.tick();
        h.moveTo(knob + kiln::Vec2{D::kKnobReach + 5.f, 0.f});
        h.runUntil(
            [&] {
                recipe::stillRunning(h, kDrive);
                return s->atHouse() || !s->knobHeld();
            },
            30.0, "the street to scroll to the house");
        h.release();
        if (!s->atHouse()) h.fail("the truck stopped before the house");
    }
    for (int k = 0; k < 2; ++k) {
        since = h.now();
        s = waitFor<D>(
            h, kDrive,
            [&](D* l) {
                if (l->stage() == D::Stage::Fire) return true;
                return l->atHouse() && (handShown(l) || h.now() - since >= kHandGrace);
            },
            "the drive: the hand on a hose");
        if (s->hoseOpened(k)) continue;
        h.step("the drive: hose " + std::to_string(k + 1) + " open");
        h.tap(s->hosePoint(k));
        if (!s->hoseOpened(k)) h.fail("the hose did not open");
    }
    recipe::waitGone(h, kDrive, "the fire to go out and the truck to leave", kFireBudget);
}

// ---- The repair bay ----------------------------------------------------------------------------

namespace {

using Hub = Wrenly_Phase2_TruckRepair;

// Holds the stage's arrow until the move is done (the next stage shows) and lets go.
void holdArrow(play::Harness& h, Hub* hub, const std::string& what) {
    const Hub::Stage held = hub->stage();
    h.step(what);
    h.press(hub->stagePoint());
    h.runUntil(
        [&] {
            recipe::stillRunning(h, kHub);
            return hub->stage() != held;
        },
        kStepBudget, what);
    h.release();
}

} // namespace

static void playTruckRepairLeg(play::Harness& h) {
    Hub* hub = sceneLayer<Hub>(h, kHub);
    if (!hub) h.fail("the fire-truck hub is not running");
    Wrenly_ClassStoryView* layer = hub->view().dialogue;
    if (!layer) h.fail("the fire-truck hub has no dialogue layer");
    if (hub->stage() == Hub::Stage::Arrival) waitForHandOver(h);

    const double start = h.now();
    while (h.runningClassName() == kHub) {
        if (h.now() - start > kSceneBudget) h.fail("the truck repair did not get on");
        if (layer->rewardLayer || hub->stage() == Hub::Stage::DrivenOff) {
            giveHighFive(h);
            return;
        }
        const double since = h.now();
        hub = waitFor<Hub>(
            h, kHub,
            [&](Hub* l) {
                const Hub::Stage stage = l->stage();
                if (stage == Hub::Stage::DrivenOff || stage == Hub::Stage::HoldDown ||
                    stage == Hub::Stage::HoldUp)
                    return true;
                if (handShown(l) && l->panelStill()) return true;
                return stage != Hub::Stage::Moving && stage != Hub::Stage::Arrival &&
                       h.now() - since >= kHandGrace;
            },
            "the bay: the next step", kBayBudget);
        switch (hub->stage()) {
        case Hub::Stage::HoldDown:
            holdArrow(h, hub, "the bay: holding the down arrow");
            break;
        case Hub::Stage::HoldUp:
            holdArrow(h, hub, "the bay: holding the up arrow");
            break;
        case Hub::Stage::Shutters:
            h.step("the bay: a mini shutter up");
            h.tap(hub->stagePoint());
            break;
        case Hub::Stage::SwitchOn:
            h.step("the bay: switching on");
            h.tap(hub->stagePoint());
            break;
        case Hub::Stage::SwitchOff:
            h.step("the bay: switching off");
            h.tap(hub->stagePoint());
            // The drive-off follows on its own: wait for the drive to be pushed.
            recipe::waitGone(h, kHub, "the truck to drive off to the fire", 30.0);
            return;
        case Hub::Stage::Fan:
            h.step("the bay: the broken fan");
            h.tap(hub->stagePoint());
            recipe::waitGone(h, kHub, "the fan close-up pushed", kStepBudget);
            return;
        case Hub::Stage::Pipe:
            h.step("the bay: the broken pipe");
            h.tap(hub->stagePoint());
            recipe::waitGone(h, kHub, "the pipe close-up pushed", kStepBudget);
            return;
        case Hub::Stage::DrivenOff:
            break; // the loop gives the high five
        default:
            h.tick();
            break;
        }
    }
}

// A leg ends where its scene gives way, at its end or earlier.
void playTruckFanRepair(play::Harness& h) {
    try {
        playTruckFanRepairLeg(h);
    } catch (const play::SceneMovedOn&) {
    }
}
void playTruckPipeRepair(play::Harness& h) {
    try {
        playTruckPipeRepairLeg(h);
    } catch (const play::SceneMovedOn&) {
    }
}
void playBuildingFire(play::Harness& h) {
    try {
        playBuildingFireLeg(h);
    } catch (const play::SceneMovedOn&) {
    }
}
void playTruckRepair(play::Harness& h) {
    try {
        playTruckRepairLeg(h);
    } catch (const play::SceneMovedOn&) {
    }
}

void installTruckRecipes(play::Recipes& recipes) {
    recipes.add(kHub, playTruckRepair);
    recipes.add(kFan, playTruckFanRepair);
    recipes.add(kPipe, playTruckPipeRepair);
    recipes.add(kDrive, playBuildingFire);
}
