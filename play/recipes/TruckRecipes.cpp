#include "play/recipes/TruckRecipes.hpp"

#include "jobs/truck/Wrenly_Phase2_BuildingFire.hpp"
#include "jobs/truck/Wrenly_Phase2_FanRepair.hpp"
#include "jobs/truck/Wrenly_Phase2_PipeRepair.hpp"
#include "jobs/truck/Wrenly_Phase2_TruckRepair.hpp"
#include "play/harness.hpp"
#include "play/recipes.hpp"
#include "play/recipes/DialogueRecipes.hpp"
#include "play/recipes/SceneLayer.hpp"
#include "play/recipes/TagStepRecipes.hpp"
#include "story/Wrenly_ClassStoryView.hpp"

#include "kiln/director.hpp"
#include "kiln/input.hpp"
#include "kiln/sprite.hpp"

#include <functional>
#include <string>

namespace {

using tagstep::handShown;
using tagstep::ready;
using tagstep::sceneLayer;

// The longest wait between two gestures inside a scene: a crane move's 5.2 s, the pipe panel's 2 s
// slide, a pushed scene's 1 s fade and a follow-up.
constexpr double kStepBudget = 10.0;
// A whole scene played gesture by gesture.
constexpr double kSceneBudget = 240.0;
// From the last hose opened to the pop: 4 s to the house water, 13 s of fire, 4 s of hoses,
// 4 s to the edge, the scroll and 2 s out.
constexpr double kFireBudget = 60.0;

constexpr const char* kHub = Wrenly_Phase2_TruckRepair::kClassName;
constexpr const char* kFan = Wrenly_Phase2_FanRepair::kClassName;
constexpr const char* kPipe = Wrenly_Phase2_PipeRepair::kClassName;
constexpr const char* kDrive = "Wrenly_Phase2_BuildingFire";

// A point of a node's parent space, on the screen.
kiln::Vec2 worldOf(const kiln::Node* node, kiln::Vec2 inParent) {
    return node->parent() ? node->parent()->toWorldSpace(inParent) : inParent;
}
kiln::Vec2 centreOnScreen(const kiln::Node* node) {
    return worldOf(node, node->boundingBox().center());
}

void waitGone(play::Harness& h, const char* className, double budget, const std::string& what) {
    recipe::waitGone(h, className, what, budget);
}

// Waits until `done` holds for the ready scene, or the scene is gone (then null).
template <class T>
T* waitReady(play::Harness& h, const char* className, const std::function<bool(T*)>& done,
             const std::string& what, double budget = kStepBudget) {
    h.step(what);
    h.runUntil(
        [&] {
            if (h.runningClassName() != className && !h.runningClassName().empty() &&
                h.runningClassName() != "FadeTransition" && h.runningClassName() != "TransitionRoundFade")
                return true;
            T* s = ready<T>(h, className);
            return s && done(s);
        },
        budget, what);
    return ready<T>(h, className);
}

// Press on `from`, move in small steps to `to` (both on screen), release.
void carry(play::Harness& h, kiln::Vec2 from, kiln::Vec2 to) {
    h.press(from);
    h.tick();
    h.moveTo(to);
    h.tick();
    h.release();
}

} // namespace

// ---- The fan close-up --------------------------------------------------------------------------

void playTruckFanRepair(play::Harness& h) {
    using F = Wrenly_Phase2_FanRepair;
    if (!sceneLayer<F>(h, kFan)) h.fail("the truck's fan close-up is not running");
    const double start = h.now();
    while (h.runningClassName() == kFan) {
        if (h.now() - start > kSceneBudget) h.fail("the fan close-up did not finish");
        if (F* s = sceneLayer<F>(h, kFan); s && s->allPlaced()) break; // the fan runs to the pop
        F* s = waitReady<F>(
            h, kFan, [](F* l) { return handShown(l) && F::idle(l->dragSprite) && F::idle(l->piecePanel); },
            "the fan: the hand shows");
        if (!s) break;
        if (s->brokenLeft() > 0) {
            for (auto& piece : s->brokenPieces)
                if (piece->tag() != F::kGone) {
                    h.step("the fan: a broken piece off");
                    h.tap(centreOnScreen(piece.get()));
                    break;
                }
            continue;
        }
        int next = -1;
        for (int i = 0; i < F::kFanPieces; ++i)
            if (!s->placedFlags[i] && s->panelPieces[i]->isVisible()) {
                next = i;
                break;
            }
        if (next < 0) break;
        h.step("the fan: piece " + std::to_string(next + 1) + " into place");
        // The piece rides 60 above the finger: aim the finger below the target.
        const kiln::Vec2 target = F::dropTarget(next) - kiln::Vec2{0.f, F::kCarryAbove};
        carry(h, centreOnScreen(s->panelPieces[next].get()), s->toWorldSpace(target));
    }
    waitGone(h, kFan, 20.0, "the fan close-up to pop");
}

// ---- The pipe close-up -------------------------------------------------------------------------

namespace {

using P = Wrenly_Phase2_PipeRepair;

bool pipeIdle(P* s) {
    if (!P::idle(s->dragSprite) || !P::idle(s->piecePanel)) return false;
    for (auto& r : s->pipeRods)
        if (!P::idle(r.get())) return false;
    for (auto& p : s->coverPlates)
        if (!P::idle(p.get())) return false;
    for (auto& k : s->plateScrews)
        if (!P::idle(k.get())) return false;
    return true;
}

int firstWith(const auto& list, const std::function<bool(kiln::Sprite*)>& test) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (test(list[i].get())) return static_cast<int>(i);
    return -1;
}

} // namespace

void playTruckPipeRepair(play::Harness& h) {
    if (!sceneLayer<P>(h, kPipe)) h.fail("the truck's pipe close-up is not running");
    const double start = h.now();
    auto opacity = [](int o) { return [o](kiln::Sprite* s) { return s->opacity() == o; }; };
    auto tagged = [](kiln::Sprite* s) { return s->tag() == P::kTapNow; };
    while (h.runningClassName() == kPipe) {
        if (h.now() - start > kSceneBudget) h.fail("the pipe close-up did not finish");
        P* s = waitReady<P>(
            h, kPipe, [](P* l) { return handShown(l) && pipeIdle(l); }, "the pipe: the hand shows");
        if (!s) break;
        if (s->dragSprite->position() != JobScene::kParked) {
            // The screwdriver sits on a screw: one turn per touch.
            h.step("the pipe: a turn of the screwdriver");
            const kiln::Vec2 at = centreOnScreen(s->dragSprite);
            carry(h, at, at + kiln::Vec2{4.f, 4.f});
            continue;
        }
        int piece = firstWith(s->panelPieces, opacity(255));
        if (piece >= 0) {
            kiln::Vec2 target;
            if (piece == 0 || piece == 9) {
                const int k = firstWith(s->plateScrews, opacity(255));
                if (k < 0) h.fail("the screwdriver is offered with no screw to turn");
                target = piece == 0 ? P::looseningPoint(k) : P::tighteningPoint(k);
            } else if (piece <= 2) {
                const int r = firstWith(s->pipeRods, opacity(0));
                if (r < 0) h.fail("a rod is offered with no place for it");
                target = s->pipeRods[r]->position();
            } else if (piece <= 4) {
                target = s->coverPlates[piece - 3]->position();
            } else {
                const int k = firstWith(s->plateScrews, opacity(0));
                if (k < 0) h.fail("a screw is offered with no place for it");
                target = s->plateScrews[k]->position();
            }
            h.step("the pipe: panel piece " + std::to_string(piece) + " to its place");
            carry(h, centreOnScreen(s->panelPieces[piece].get()),
                  s->toWorldSpace(target - kiln::Vec2{0.f, P::kCarryAbove}));
            continue;
        }
        const int plate = firstWith(s->coverPlates, tagged);
        if (plate >= 0) {
            h.step("the pipe: a plate off");
            h.tap(centreOnScreen(s->coverPlates[plate].get()));
            continue;
        }
        const int rod = firstWith(s->pipeRods, tagged);
        if (rod >= 0) {
            h.step("the pipe: a broken rod off");
            h.tap(centreOnScreen(s->pipeRods[rod].get()));
            continue;
        }
        h.tick(); // nothing to do yet: the finale runs
    }
    waitGone(h, kPipe, 20.0, "the pipe close-up to pop");
}

// ---- The fire-fighting drive -------------------------------------------------------------------

void playBuildingFire(play::Harness& h) {
    using D = Wrenly_Phase2_BuildingFire;
    if (!sceneLayer<D>(h, kDrive)) h.fail("the fire-fighting drive is not running");
    D* s = waitReady<D>(
        h, kDrive, [](D* l) { return l->atHouse() || (handShown(l) && D::idle(l->joystickBase)); },
        "the drive: the joystick in");
    if (s && !s->atHouse()) {
        h.step("the drive: pushing the knob to the right");
        const kiln::Vec2 knob = centreOnScreen(s->joystickKnob);
        h.press(knob);
        h.tick();
        h.moveTo(knob + kiln::Vec2{D::kKnobReach + 5.f, 0.f});
        h.runUntil([&] { return s->atHouse() || s->joystickKnob->tag() != D::kKnobHeld; }, 30.0,
                   "the street to scroll to the house");
        h.release();
        if (!s->atHouse()) h.fail("the truck stopped before the house");
    }
    for (int k = 0; k < 2; ++k) {
        s = waitReady<D>(
            h, kDrive, [](D* l) { return l->atHouse() && handShown(l); }, "the drive: the hand on a hose");
        if (!s) break;
        if (s->hoseOpened(k)) continue;
        h.step("the drive: hose " + std::to_string(k + 1) + " open");
        h.tap(centreOnScreen(s->truck.pipeStands[k].get()));
        if (!s->hoseOpened(k)) h.fail("the hose did not open");
    }
    waitGone(h, kDrive, kFireBudget, "the fire to go out and the truck to leave");
}

// ---- The repair bay ----------------------------------------------------------------------------

namespace {

using Hub = Wrenly_Phase2_TruckRepair;

// Holds the arrow until it goes grey (the move is done) and lets go.
void holdArrow(play::Harness& h, kiln::Sprite* arrow, const std::string& what) {
    h.step(what);
    h.press(centreOnScreen(arrow));
    h.runUntil([&] { return !Hub::isLive(arrow); }, kStepBudget, what);
    h.release();
}

bool repairOver(Hub* hub) {
    return hub->truckSprite->positionX() > kiln::director().windowSize().width;
}

} // namespace

void playTruckRepair(play::Harness& h) {
    Hub* hub = sceneLayer<Hub>(h, kHub);
    if (!hub) h.fail("the fire-truck hub is not running");
    Wrenly_ClassStoryView* layer = hub->dialogueLayer;
    if (!layer) h.fail("the fire-truck hub has no dialogue layer");
    if (hub->isUpdateScheduled()) waitForHandOver(h);

    const double start = h.now();
    while (h.runningClassName() == kHub) {
        if (h.now() - start > kSceneBudget) h.fail("the truck repair did not get on");
        if (layer->rewardLayer || repairOver(hub)) {
            giveHighFive(h);
            return;
        }
        hub = waitReady<Hub>(
            h, kHub,
            [](Hub* l) {
                return repairOver(l) || (handShown(l) && Hub::idle(l->panelSprite)) ||
                       Hub::isLive(l->downArrow) || Hub::isLive(l->upArrow);
            },
            "the bay: the next step");
        if (!hub) return; // a close-up or the drive took over
        if (repairOver(hub)) continue;
        if (Hub::isLive(hub->downArrow)) {
            holdArrow(h, hub->downArrow, "the bay: holding the down arrow");
            continue;
        }
        if (Hub::isLive(hub->upArrow)) {
            holdArrow(h, hub->upArrow, "the bay: holding the up arrow");
            continue;
        }
        bool acted = false;
        for (int handle : TruckParts::kHandles) {
            kiln::Sprite* part = hub->truck.bodyParts[handle].get();
            if (part->tag() != Hub::kTarget) continue;
            h.step("the bay: a mini shutter up");
            h.tap(centreOnScreen(part));
            acted = true;
            break;
        }
        if (acted) continue;
        const int sw = hub->switchSprite->tag();
        if (sw == Hub::kTarget || sw == Hub::kClosing) {
            h.step(sw == Hub::kTarget ? "the bay: switching on" : "the bay: switching off");
            h.tap(centreOnScreen(hub->switchSprite));
            if (sw == Hub::kClosing) {
                // The drive-off follows on its own: wait for the drive to be pushed.
                waitGone(h, kHub, 30.0, "the truck to drive off to the fire");
                return;
            }
            continue;
        }
        if (hub->truck.fan()->tag() == Hub::kTarget) {
            h.step("the bay: the broken fan");
            h.tap(centreOnScreen(hub->truck.fan()));
            waitGone(h, kHub, kStepBudget, "the fan close-up pushed");
            return;
        }
        kiln::Sprite* spot = hub->truck.pipeSpot();
        if (spot->tag() == Hub::kTarget) {
            h.step("the bay: the broken pipe");
            h.tap(worldOf(spot, spot->position()));
            waitGone(h, kHub, kStepBudget, "the pipe close-up pushed");
            return;
        }
        h.tick();
    }
}

void installTruckRecipes(play::Recipes& recipes) {
    recipes.add(kHub, playTruckRepair);
    recipes.add(kFan, playTruckFanRepair);
    recipes.add(kPipe, playTruckPipeRepair);
    recipes.add(kDrive, playBuildingFire);
}
