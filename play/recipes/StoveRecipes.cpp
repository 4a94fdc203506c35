#include "play/recipes/StoveRecipes.hpp"

#include "jobs/stove/Wrenly_Phase5_BurnerJigsaw.hpp"
#include "jobs/stove/Wrenly_Phase5_BurnerRepair.hpp"
#include "jobs/stove/Wrenly_Phase5_MainView.hpp"
#include "jobs/stove/Wrenly_Phase5_NetCleaning.hpp"
#include "jobs/stove/Wrenly_Phase5_StovRepair.hpp"
#include "jobs/stove/Wrenly_Phase5_StovView.hpp"
#include "jobs/stove/Wrenly_Phase5_SwichView.hpp"
#include "jobs/stove/Wrenly_Phase5_ValvView.hpp"
#include "play/harness.hpp"
#include "play/recipes.hpp"
#include "play/recipes/DialogueRecipes.hpp"
#include "play/recipes/SceneLayer.hpp"
#include "play/recipes/TagStepRecipes.hpp"

#include "kiln/input.hpp"
#include "kiln/sprite.hpp"

#include <cmath>
#include <functional>
#include <string>

namespace {

using tagstep::handShown;
using tagstep::ready;
using tagstep::sceneLayer;

// Enough for any wait between two gestures inside a scene (the longest: the
// overview's 6 s finish, a pushed scene's 1 s fade and its follow-up).
constexpr double kStepBudget = 10.0;

bool idle(const kiln::Node* n) {
    return n->runningActionCount() == 0;
}

kiln::Vec2 world(const kiln::Node* space, kiln::Vec2 p) {
    return space->toWorldSpace(p);
}
kiln::Vec2 worldOf(const kiln::Node* n) {
    return n->parent()->toWorldSpace(n->position());
}

template <class T>
T* waitFor(play::Harness& h, const char* className, const std::function<bool(T*)>& done,
           const std::string& what, double budget = kStepBudget) {
    h.step(what);
    h.runUntil(
        [&] {
            recipe::stillRunning(h, className);
            T* layer = ready<T>(h, className);
            return layer && done(layer);
        },
        budget, what);
    return ready<T>(h, className);
}

void waitGone(play::Harness& h, const char* className, const std::string& what, double budget = kStepBudget) {
    recipe::waitGone(h, className, what, budget);
}

// Press at `from`, follow to `to` (both world points) in small moves, release.
void carry(play::Harness& h, kiln::Vec2 from, kiln::Vec2 to) {
    h.press(from);
    h.tick();
    h.moveTo(to);
    h.tick();
    h.release();
}

// ---- The overview
// ------------------------------------------------------------------------------

constexpr const char* kOverview = Wrenly_Phase5_StovView::kClassName;
using O = Wrenly_Phase5_StovView;

bool live(const kiln::Node* n) {
    return n->tag() == O::kForward || n->tag() == O::kReverse || n->tag() == O::kThird;
}

// ---- The valve, the switch
// ---------------------------------------------------------------------

constexpr const char* kValve = Wrenly_Phase5_ValvView::kClassName;
constexpr const char* kSwitch = Wrenly_Phase5_SwichView::kClassName;
constexpr const char* kStoveTop = Wrenly_Phase5_StovRepair::kClassName;
constexpr const char* kBurner = Wrenly_Phase5_BurnerRepair::kClassName;
constexpr const char* kJigsaw = Wrenly_Phase5_BurnerJigsaw::kClassName;
constexpr const char* kHub = Wrenly_Phase5_MainView::kClassName;

} // namespace

void playStovView(play::Harness& h) {
    for (;;) {
        if (!sceneLayer<O>(h, kOverview)) h.fail("the stove overview is not running");
        O* s = waitFor<O>(
            h, kOverview,
            [](O* l) {
                return handShown(l) && (live(l->regulator) || live(l->vessel) || live(l->gasValve) ||
                                        live(l->wallSwitch) || l->burnerFlames->tag() == O::kForward);
            },
            "the overview's next target");
        if (live(s->regulator)) {
            const bool last = s->regulator->tag() == O::kThird;
            h.step("turning the regulator");
            h.tap(worldOf(s->regulator));
            if (last) {
                waitGone(h, kOverview, "the overview popped");
                return;
            }
            continue;
        }
        if (live(s->vessel)) {
            h.step("moving the vessel");
            h.tap(worldOf(s->vessel));
            continue;
        }
        kiln::Node* pushes = live(s->gasValve)     ? static_cast<kiln::Node*>(s->gasValve)
                             : live(s->wallSwitch) ? static_cast<kiln::Node*>(s->wallSwitch)
                                                   : nullptr;
        h.step("tapping the next sub-scene's object");
        if (pushes)
            h.tap(worldOf(pushes));
        else
            h.tap(world(s, s->burnerRect().center()));
        waitGone(h, kOverview, "the sub-scene pushed");
        return;
    }
}

void playValvView(play::Harness& h) {
    using V = Wrenly_Phase5_ValvView;
    if (!sceneLayer<V>(h, kValve)) h.fail("the gas valve is not running");
    V* s = waitFor<V>(
        h, kValve, [](V* l) { return handShown(l) && l->knob->tag() == V::kArmed; }, "the knob armed");
    h.step("turning the knob");
    h.tap(worldOf(s->knob));
    waitGone(h, kValve, "the gas valve popped");
}

void playSwichView(play::Harness& h) {
    using W = Wrenly_Phase5_SwichView;
    if (!sceneLayer<W>(h, kSwitch)) h.fail("the wall switch is not running");
    for (int tap = 0; tap < 2; ++tap) {
        W* s = waitFor<W>(
            h, kSwitch,
            [](W* l) {
                return handShown(l) && (l->wallSwitch->tag() == W::kArmed || l->plug->tag() == W::kArmed);
            },
            "the switch or the plug armed");
        h.step(tap == 0 ? "the first tap" : "the second tap");
        if (s->wallSwitch->tag() == W::kArmed)
            h.tap(worldOf(s->wallSwitch));
        else
            h.tap(world(s, s->plug->boundingBox().center()));
    }
    waitGone(h, kSwitch, "the wall switch popped");
}

// ---- The stove top
// -----------------------------------------------------------------------------

namespace {
using R = Wrenly_Phase5_StovRepair;

bool popupSteady(R* s) {
    return s->popupOpen() && s->stovePopup->scaleX() == 1.f && idle(s->stovePopup) && !s->popupBusy();
}

R* waitTop(play::Harness& h, const std::function<bool(R*)>& done, const std::string& what) {
    return waitFor<R>(
        h, kStoveTop, [&](R* s) { return popupSteady(s) && done(s); }, what);
}

kiln::Vec2 inPopup(R* s, kiln::Vec2 p) {
    return s->stovePopup->toWorldSpace(p);
}

int firstScrew(R* s, int opacity) {
    for (int i = 0; i < R::kScrews; ++i)
        if (s->screws[i]->opacity() == opacity) return i;
    return -1;
}

// The screwdriver from the panel onto the screw, then three turns; the screw
// comes out or is tight and the screwdriver goes home.
void driveScrew(play::Harness& h, int screwOpacity, const std::string& what) {
    R* s = waitTop(
        h,
        [](R* l) {
            return handShown(l) && l->panelTool->opacity() == 255 && idle(l->toolPanel) &&
                   idle(l->carriedItem);
        },
        what + ": the screwdriver ready");
    const int i = firstScrew(s, screwOpacity);
    if (i < 0) h.fail(what + ": no screw to drive");
    // The screwdriver hangs at the finger plus (-30, -80).
    h.step(what + ": the screwdriver onto the screw");
    carry(h, worldOf(s->panelTool), inPopup(s, R::snapPoint(i) + kiln::Vec2{30.f, 80.f}));
    if (s->carriedItem->position() != R::snapPoint(i)) h.fail(what + ": the screwdriver did not seat");
    const int seated = s->screwContacts[i];
    for (int turn = 1; turn <= 3; ++turn) {
        s = waitTop(
            h, [](R* l) { return idle(l->carriedItem); }, what + ": the screwdriver idle");
        h.step(what + ": a turn");
        const kiln::Vec2 at = inPopup(s, s->carriedItem->position());
        h.press(at);
        h.tick();
        h.moveTo(at + kiln::Vec2{4.f, 0.f});
        h.release();
        if (s->screwContacts[i] != seated + turn) h.fail(what + ": the turn was not taken");
    }
    h.step(what + ": the screw done");
    h.runUntil(
        [&] {
            R* l = sceneLayer<R>(h, kStoveTop);
            return !l || (l->screws[i]->opacity() != 255 && l->panelTool->opacity() == 255);
        },
        kStepBudget, what + ": the screwdriver home");
}

} // namespace

void playStovRepair(play::Harness& h) {
    if (!sceneLayer<R>(h, kStoveTop)) h.fail("the stove top is not running");
    auto openPopup = [&] {
        R* s = waitFor<R>(
            h, kStoveTop, [](R* l) { return !l->popupOpen() && handShown(l) && idle(l->stovePopup); },
            "the hand at the stove top");
        h.step("opening the parts popup");
        h.tap(world(s, R::stoveTopCentre()));
    };
    R* s = sceneLayer<R>(h, kStoveTop);
    if (!s->popupOpen()) openPopup();
    s = sceneLayer<R>(h, kStoveTop);

    if (s->stage == 1) {
        s = waitTop(
            h, [](R* l) { return handShown(l); }, "the hand at the pan supporter");
        h.step("lifting the pan supporter");
        h.tap(worldOf(s->panSupporter));
    }
    while (s->stage == 2)
        driveScrew(h, 255, "unscrewing"), s = sceneLayer<R>(h, kStoveTop);
    if (s->stage == 3) {
        s = waitTop(
            h, [](R* l) { return handShown(l); }, "the hand at the plate");
        h.step("lifting the plate");
        h.tap(worldOf(s->plate));
    }
    if (s->stage == 4) {
        s = waitTop(
            h, [](R* l) { return handShown(l); }, "the hand at the burner");
        h.step("tapping the burner");
        h.tap(world(s, R::burnerCentre()));
        waitGone(h, kStoveTop, "the burner service pushed");
        return;
    }
    if (s->stage == 5) {
        s = waitTop(
            h, [](R* l) { return handShown(l) && idle(l->plate); }, "the plate back on screen");
        h.step("the plate back");
        // The plate hangs at the finger plus (0, 80).
        carry(h, worldOf(s->plate), inPopup(s, R::platePlace() - kiln::Vec2{0.f, 80.f}));
    }
    while (s->stage == 6) {
        s = waitTop(
            h, [](R* l) { return handShown(l) && idle(l->toolPanel) && idle(l->carriedItem); },
            "a screw on the panel");
        int slot = -1;
        for (int i = 0; i < R::kScrews && slot < 0; ++i)
            if (s->panelSlots[i]->opacity() == 255) slot = i;
        const int hole = firstScrew(s, 0);
        if (slot < 0 || hole < 0) h.fail("no screw to carry back");
        h.step("a screw back in its hole");
        carry(h, worldOf(s->panelSlots[slot]),
              inPopup(s, s->screws[hole]->position() - kiln::Vec2{0.f, 80.f}));
        s = sceneLayer<R>(h, kStoveTop);
    }
    while (s->stage == 7)
        driveScrew(h, 255, "tightening"), s = sceneLayer<R>(h, kStoveTop);
    if (s->stage == 8) {
        s = waitTop(
            h, [](R* l) { return handShown(l) && idle(l->panSupporter); },
            "the pan supporter back on screen");
        h.step("the pan supporter back");
        carry(h, worldOf(s->panSupporter), inPopup(s, R::platePlace() - kiln::Vec2{0.f, 80.f}));
    }
    waitGone(h, kStoveTop, "the stove top popped");
}

// ---- The burner
// ---------------------------------------------------------------------------------

namespace {
using B = Wrenly_Phase5_BurnerRepair;
using N = Wrenly_Phase5_NetCleaning;

// Circles the cap with the finger until the stage moves on: counter-clockwise
// to loosen it.
void turnCap(play::Harness& h, bool loosen, const std::string& what) {
    B* s = waitFor<B>(
        h, kBurner, [](B* l) { return handShown(l); }, what + ": the hand circling");
    const int stage = s->stage;
    const kiln::Vec2 c = s->cap->position();
    constexpr float kRadius = 100.f;
    auto at = [&](float deg) {
        const float r = deg * 3.14159265f / 180.f;
        return world(s, {c.x + kRadius * std::cos(r), c.y + kRadius * std::sin(r)});
    };
    h.step(what);
    float deg = 0.f;
    h.press(at(deg));
    h.tick();
    for (int move = 0; move < 400 && s->stage == stage; ++move) {
        deg += loosen ? 5.f : -5.f;
        h.moveTo(at(deg));
    }
    h.release();
    if (s->stage == stage) h.fail(what + ": the cap did not give");
}

N* netLayer(B* s) {
    return dynamic_cast<N*>(s->getChildByTag(B::kNetLayerTag));
}

void cleanNet(play::Harness& h) {
    for (;;) {
        B* s = sceneLayer<B>(h, kBurner);
        if (!s) h.fail("the burner service is gone");
        N* net = netLayer(s);
        if (!net) return;
        int spot = -1;
        for (int i = 0; i < N::kDirtSpots && spot < 0; ++i)
            if (net->dustSprites[i]->opacity() == 255) spot = i;
        if (spot < 0) {
            h.step("the suction layer closing");
            h.runUntil([&] { return !netLayer(s); }, kStepBudget, "the suction layer closing");
            return;
        }
        h.step("the suction tool ready");
        h.runUntil(
            [&] {
                return net->panelTool->opacity() == N::kInTray && idle(net->toolPanel) &&
                       idle(net->handTool) && net->gateOpen();
            },
            kStepBudget, "the suction tool ready");
        h.step("sucking a spot");
        // The nozzle is the finger plus (-222, 152).
        const kiln::Vec2 target =
            net->dustSprites[spot]->position() - N::kToolFromFinger - N::kNozzleFromTool;
        auto sucked = [net] {
            int n = 0;
            for (kiln::Sprite* d : net->dustSprites)
                n += d->opacity() == N::kSucked;
            return n;
        };
        const int before = sucked();
        // On its way the nozzle may pass over another spot first: any spot sucked
        // is progress.
        carry(h, worldOf(net->panelTool), world(net, target));
        if (sucked() == before) h.fail("no spot was sucked");
    }
}

// Brushes each dust spot in turn: the brush hangs at the finger plus (0, 80)
// and sweeps 200 up.
void brushDust(play::Harness& h) {
    B* s = waitFor<B>(
        h, kBurner, [](B* l) { return handShown(l) && idle(l->brush) && l->brush->opacity() == 255; },
        "the brush ready");
    h.step("brushing");
    h.press(worldOf(s->brush));
    h.tick();
    for (kiln::Sprite* spot : s->dustSprites) {
        const kiln::Vec2 p = spot->position() - kiln::Vec2{0.f, 180.f};
        for (int wiggle = 0; wiggle < 40 && spot->opacity() != 0 && s->brush->tag() == B::kArmed; ++wiggle)
            h.moveTo(world(s, p + kiln::Vec2{wiggle % 2 ? 6.f : -6.f, 0.f}));
    }
    h.release();
    if (s->stage != 4) h.fail("the dust was not all brushed off");
}
} // namespace

void playBurnerRepair(play::Harness& h) {
    B* s = sceneLayer<B>(h, kBurner);
    if (!s) h.fail("the burner service is not running");
    if (s->stage == 1) turnCap(h, true, "loosening the cap"), s = sceneLayer<B>(h, kBurner);
    if (s->stage == 2) {
        s = waitFor<B>(
            h, kBurner, [](B* l) { return handShown(l) && idle(l->cap); }, "the hand at the loose cap");
        h.step("the cap aside");
        carry(h, worldOf(s->cap), worldOf(s->parkedCap));
    }
    if (s->stage == 3) brushDust(h);
    if (s->stage == 4) {
        s = waitFor<B>(
            h, kBurner, [](B* l) { return handShown(l); }, "the hand at the set-aside cap");
        h.step("tapping the cracked cap");
        h.tap(worldOf(s->parkedCap));
        waitGone(h, kBurner, "the glue puzzle pushed");
        return;
    }
    if (s->stage == 5) {
        s = waitFor<B>(
            h, kBurner,
            [](B* l) { return handShown(l) && idle(l->parkedCap) && l->parkedCap->opacity() == 255; },
            "the hand at the mended cap");
        h.step("the mended cap back");
        carry(h, worldOf(s->parkedCap), world(s, B::windowCentre()));
    }
    if (s->stage == 6) {
        s = waitFor<B>(
            h, kBurner, [](B* l) { return handShown(l) && idle(l->cap); }, "the hand on the cap");
        h.step("opening the suction layer");
        h.tap(worldOf(s->cap));
        cleanNet(h);
        s = sceneLayer<B>(h, kBurner);
    }
    if (s->stage == 7) turnCap(h, false, "tightening the cap");
    waitGone(h, kBurner, "the burner service popped");
}

// ---- The glue puzzle
// ----------------------------------------------------------------------------

void playBurnerJigsaw(play::Harness& h) {
    using J = Wrenly_Phase5_BurnerJigsaw;
    if (!sceneLayer<J>(h, kJigsaw)) h.fail("the glue puzzle is not running");
    for (int move = 0; move < 40; ++move) {
        h.step("the next piece or the glue");
        h.runUntil(
            [&] {
                if (h.runningClassName() != kJigsaw) return true;
                J* l = ready<J>(h, kJigsaw);
                if (!l || !idle(l->dragSprite) || !idle(l->mendedBurner)) return false;
                if (l->trayTube->opacity() == 255 && l->trayTube->positionY() > 0.f) return true;
                for (kiln::Sprite* piece : l->loosePieces)
                    if (piece->opacity() == J::kCurrent) return true;
                return false;
            },
            kStepBudget, "the next piece or the glue");
        J* s = ready<J>(h, kJigsaw);
        if (!s) break;
        if (s->trayTube->opacity() == 255 && s->trayTube->positionY() > 0.f) {
            h.step("gluing a seam");
            // The nozzle is the finger plus (0, 50) plus (-156, -104).
            const kiln::Vec2 target = J::gluePoint(s->stage - 1) - J::kNozzle - kiln::Vec2{0.f, 50.f};
            carry(h, worldOf(s->trayTube), world(s, target));
            continue;
        }
        for (int i = 0; i < J::kPieces; ++i) {
            if (s->loosePieces[i]->opacity() != J::kCurrent) continue;
            h.step("placing piece " + std::to_string(i + 1));
            // The piece hangs from the finger plus (0, 50); its middle is half its
            // height lower.
            const kiln::Sprite* placed = s->placedPieces[i];
            const kiln::Vec2 target = placed->position() - kiln::Vec2{0.f, 50.f} +
                                      kiln::Vec2{0.f, placed->contentSize().height / 2};
            carry(h, worldOf(s->loosePieces[i]), world(s, target));
            // A piece that missed its slot goes back where it lay, tappable again.
            if (s->loosePieces[i]->opacity() == J::kCurrent)
                h.fail("piece " + std::to_string(i + 1) + " did not snap in");
            break;
        }
    }
    waitGone(h, kJigsaw, "the glue puzzle popped");
}

// ---- The hub
// ------------------------------------------------------------------------------------

void playStoveHub(play::Harness& h) {
    using M = Wrenly_Phase5_MainView;
    M* hub = sceneLayer<M>(h, kHub);
    if (!hub) h.fail("the gas-stove hub is not running");
    if (hub->background->opacity() == M::kStoveWaiting) {
        if (!hub->prompted) waitForHandOver(h);
        M* s = waitFor<M>(
            h, kHub, [](M* l) { return l->prompted && handShown(l); }, "the hand on the stove");
        h.step("tapping the stove");
        h.tap(world(s, M::stoveRect().center()));
        waitGone(h, kHub, "the stove overview pushed");
        return;
    }
    giveHighFive(h);
}

void installStoveRecipes(play::Recipes& recipes) {
    recipes.add(kHub, playStoveHub);
    recipes.add(kOverview, playStovView);
    recipes.add(kValve, playValvView);
    recipes.add(kSwitch, playSwichView);
    recipes.add(kStoveTop, playStovRepair);
    recipes.add(kBurner, playBurnerRepair);
    recipes.add(kJigsaw, playBurnerJigsaw);
}
