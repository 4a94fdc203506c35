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
#include "play/recipe_book.hpp"
#include "play/recipes/DialogueRecipes.hpp"
#include "play/recipes/SceneLayer.hpp"
#include "play/recipes/TagStepRecipes.hpp"

#include "kiln/director.hpp"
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

using recipe::carry;
using recipe::idle;
using recipe::world;

// A node's own position on screen (the recipes aim at positions, not box centres).
kiln::Vec2 worldOf(const kiln::Node* n) {
    return n->parent()->toWorldSpace(n->position());
}

template <class T>
T* waitFor(play::Harness& h, const char* className, const std::function<bool(T*)>& done,
           const std::string& what, double budget = kStepBudget) {
    return recipe::waitUntil<T>(h, className, ready<T>, done, what, budget);
}

void waitGone(play::Harness& h, const char* className, const std::string& what, double budget = kStepBudget) {
    recipe::waitGone(h, className, what, budget);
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
                const O::View v = l->view();
                return handShown(l) && (live(v.regulator) || live(v.vessel) || live(v.gasValve) ||
                                        live(v.wallSwitch) || v.burnerFlames->tag() == O::kForward);
            },
            "the overview's next target");
        if (live(s->view().regulator)) {
            const bool last = s->view().regulator->tag() == O::kThird;
            h.step("turning the regulator");
            h.tap(worldOf(s->view().regulator));
            if (last) {
                waitGone(h, kOverview, "the overview popped");
                return;
            }
            continue;
        }
        if (live(s->view().vessel)) {
            h.step("moving the vessel");
            h.tap(worldOf(s->view().vessel));
            continue;
        }
        const O::View v = s->view();
        const kiln::Node* pushes = live(v.gasValve)     ? v.gasValve
                                   : live(v.wallSwitch) ? v.wallSwitch
                                                        : nullptr;
        h.step("tapping the next sub-scene's object");
        if (pushes)
            h.tap(worldOf(pushes));
        else
            h.tap(world(s, s->view().burner.center()));
        waitGone(h, kOverview, "the sub-scene pushed");
        return;
    }
}

void playValvView(play::Harness& h) {
    using V = Wrenly_Phase5_ValvView;
    if (!sceneLayer<V>(h, kValve)) h.fail("the gas valve is not running");
    V* s = waitFor<V>(
        h, kValve, [](V* l) { return handShown(l) && l->view().knob->tag() == V::kArmed; }, "the knob armed");
    h.step("turning the knob");
    h.tap(worldOf(s->view().knob));
    waitGone(h, kValve, "the gas valve popped");
}

void playSwichView(play::Harness& h) {
    using W = Wrenly_Phase5_SwichView;
    if (!sceneLayer<W>(h, kSwitch)) h.fail("the wall switch is not running");
    for (int tap = 0; tap < 2; ++tap) {
        W* s = waitFor<W>(
            h, kSwitch,
            [](W* l) {
                return handShown(l) &&
                       (l->view().wallSwitch->tag() == W::kArmed || l->view().plug->tag() == W::kArmed);
            },
            "the switch or the plug armed");
        h.step(tap == 0 ? "the first tap" : "the second tap");
        if (s->view().wallSwitch->tag() == W::kArmed)
            h.tap(worldOf(s->view().wallSwitch));
        else
            h.tap(world(s, s->view().plug->boundingBox().center()));
    }
    waitGone(h, kSwitch, "the wall switch popped");
}

// ---- The stove top
// -----------------------------------------------------------------------------

namespace {
using R = Wrenly_Phase5_StovRepair;

// A hint hand that random input sent away for good (hidden, its scene settled) holds play up no
// longer than this: the recipe then plays the step the scene stands at without its hint.
constexpr double kNoHandGrace = 3.0;

// Waits for `settled` and the hand, or for `changed` (the scene went on: the caller looks again).
template <class T>
T* waitHinted(play::Harness& h, const char* className, const std::function<bool(T*)>& changed,
              const std::function<bool(T*)>& settled, const std::string& what) {
    double since = -1.0;
    return waitFor<T>(
        h, className,
        [&](T* l) {
            if (changed(l)) return true;
            if (!settled(l)) {
                since = -1.0;
                return false;
            }
            if (handShown(l)) return true;
            if (since < 0.0) since = h.now();
            return h.now() - since >= kNoHandGrace;
        },
        what);
}

// The running stove top, or the recipe ends (its scene has gone).
R* topAgain(play::Harness& h) {
    recipe::stillRunning(h, kStoveTop);
    R* s = sceneLayer<R>(h, kStoveTop);
    if (!s) h.fail("the stove top lost its layer");
    return s;
}

bool popupSteady(R* s) {
    return s->view().popupSettled;
}

kiln::Vec2 inPopup(R* s, kiln::Vec2 p) {
    return s->view().popup->toWorldSpace(p);
}

int firstScrew(R* s, int opacity) {
    for (int i = 0; i < R::kScrews; ++i)
        if (s->view().screws[i]->opacity() == opacity) return i;
    return -1;
}

// The screwdriver stands on a screw's snap point, out of the panel and out of the finger.
int seatedOn(R* s) {
    if (s->view().panelTool->opacity() != 0 || s->view().dragMode != R::Carry::Nothing) return -1;
    for (int i = 0; i < R::kScrews; ++i)
        if (s->view().carriedItem->position() == designPoint(R::kPoints.snap[i])) return i;
    return -1;
}

// Something is still carried by a touch that never ended (cancelled, or a second finger's).
bool strayCarry(R* s) {
    return s->view().dragMode != R::Carry::Idle && s->view().dragMode != R::Carry::Nothing;
}

// A touch on an empty part of the popup and its end: whatever a lost touch still carried goes home.
void dropStray(play::Harness& h, R* s) {
    h.step("putting back what a lost touch carried");
    h.tap(inPopup(s, {20.f, kiln::director().windowSize().height / 2}));
}

// One turn of the seated screwdriver: a touch on it and a small move.
void turnScrewdriver(play::Harness& h, R* s, int i, const std::string& what) {
    const int before = s->view().screwContacts[i];
    h.step(what + ": a turn");
    const kiln::Vec2 at = inPopup(s, s->view().carriedItem->position());
    h.press(at);
    h.tick();
    h.moveTo(at + kiln::Vec2{4.f, 0.f});
    h.release();
    s = topAgain(h);
    if (s->view().screwContacts[i] != before + 1) h.fail(what + ": the turn was not taken");
    if (s->view().screwContacts[i] != R::kScrewOutAt && s->view().screwContacts[i] != R::kScrewTightAt)
        return;
    h.step(what + ": the screw done");
    h.runUntil(
        [&] {
            R* l = sceneLayer<R>(h, kStoveTop);
            return !l || (l->view().screws[i]->opacity() != 255 && l->view().panelTool->opacity() == 255);
        },
        kStepBudget, what + ": the screwdriver home");
}

// Stages 2 and 7: the screwdriver from the panel onto the next screw (it hangs at the finger plus
// (-30, -80)), or a turn of the one already seated.
void driveScrews(play::Harness& h, R* s) {
    const R::Stage stage = s->view().stage;
    const std::string what = stage == R::Stage::Unscrew ? "unscrewing" : "tightening";
    const auto changed = [stage](R* l) {
        const R::View v = l->view(); // one view a frame: the waits below ask every frame
        return v.stage != stage || !v.popupOpen;
    };
    const int seated = seatedOn(s);
    if (seated >= 0) {
        s = waitFor<R>(
            h, kStoveTop, [&](R* l) { return changed(l) || (popupSteady(l) && idle(l->view().carriedItem)); },
            what + ": the screwdriver idle");
        if (changed(s) || seatedOn(s) != seated) return;
        turnScrewdriver(h, s, seated, what);
        return;
    }
    if (s->view().panelTool->opacity() != 255 || strayCarry(s)) {
        s = waitFor<R>(
            h, kStoveTop, [&](R* l) { return changed(l) || (popupSteady(l) && idle(l->view().carriedItem)); },
            what + ": the screwdriver settled");
        if (!changed(s) && seatedOn(s) < 0 && (s->view().panelTool->opacity() != 255 || strayCarry(s)))
            dropStray(h, s);
        return;
    }
    s = waitHinted<R>(
        h, kStoveTop, changed,
        [](R* l) {
            const R::View v = l->view();
            return v.popupSettled && v.panelTool->opacity() == 255 && idle(v.toolPanel) &&
                   idle(v.carriedItem);
        },
        what + ": the screwdriver ready");
    if (changed(s) || s->view().panelTool->opacity() != 255) return;
    const int i = firstScrew(s, 255);
    if (i < 0) h.fail(what + ": no screw to drive");
    h.step(what + ": the screwdriver onto the screw");
    carry(h, worldOf(s->view().panelTool),
          inPopup(s, designPoint(R::kPoints.snap[i]) + kiln::Vec2{30.f, 80.f}));
    s = topAgain(h);
    if (s->view().carriedItem->position() != designPoint(R::kPoints.snap[i]))
        h.fail(what + ": the screwdriver did not seat");
}

} // namespace

// Plays the step the stove top stands at, again and again, until the burner service is pushed or
// the scene pops: random input may have done any step before, or left the popup closed.
void playStovRepair(play::Harness& h) {
    if (!sceneLayer<R>(h, kStoveTop)) h.fail("the stove top is not running");
    for (int move = 0; move < 80; ++move) {
        if (topAgain(h)->view().stage >= R::Stage::Closing) break;
        R* s = waitFor<R>(
            h, kStoveTop, [](R* l) { return l->view().stage < R::Stage::Closing; },
            "the stove top taking touches");
        const R::Stage stage = s->view().stage;
        const bool open = s->view().popupOpen;
        const auto changed = [stage, open](R* l) {
            const R::View v = l->view(); // one view a frame: the waits below ask every frame
            return v.stage != stage || v.popupOpen != open;
        };
        if (!open) {
            s = waitHinted<R>(
                h, kStoveTop, changed, [](R* l) { return idle(l->view().popup); },
                "the hand at the stove top");
            if (changed(s)) continue;
            h.step("opening the parts popup");
            h.tap(world(s, designPoint(R::kPoints.stoveTop)));
            continue;
        }
        if (strayCarry(s) && stage != R::Stage::Unscrew && stage != R::Stage::Tighten) {
            s = waitFor<R>(
                h, kStoveTop, [&](R* l) { return changed(l) || popupSteady(l); }, "the popup steady");
            if (!changed(s) && strayCarry(s)) dropStray(h, s);
            continue;
        }
        switch (stage) {
        case R::Stage::LiftSupporter:
            s = waitHinted<R>(h, kStoveTop, changed, popupSteady, "the hand at the pan supporter");
            if (changed(s)) continue;
            h.step("lifting the pan supporter");
            h.tap(worldOf(s->view().panSupporter));
            break;
        case R::Stage::Unscrew:
        case R::Stage::Tighten:
            driveScrews(h, s);
            break;
        case R::Stage::LiftPlate:
            s = waitHinted<R>(h, kStoveTop, changed, popupSteady, "the hand at the plate");
            if (changed(s)) continue;
            h.step("lifting the plate");
            h.tap(worldOf(s->view().plate));
            break;
        case R::Stage::TapBurner:
            s = waitHinted<R>(h, kStoveTop, changed, popupSteady, "the hand at the burner");
            if (changed(s)) continue;
            h.step("tapping the burner");
            h.tap(world(s, designPoint(R::kPoints.burner)));
            waitGone(h, kStoveTop, "the burner service pushed");
            return;
        case R::Stage::PlateBack:
            s = waitHinted<R>(
                h, kStoveTop, changed, [](R* l) { return popupSteady(l) && idle(l->view().plate); },
                "the plate back on screen");
            if (changed(s)) continue;
            h.step("the plate back");
            // The plate hangs at the finger plus (0, 80).
            carry(h, worldOf(s->view().plate),
                  inPopup(s, designPoint(R::kPoints.dropPlace) - kiln::Vec2{0.f, 80.f}));
            break;
        case R::Stage::ScrewsBack: {
            s = waitHinted<R>(
                h, kStoveTop, changed,
                [](R* l) {
                    const R::View v = l->view();
                    return v.popupSettled && idle(v.toolPanel) && idle(v.carriedItem);
                },
                "a screw on the panel");
            if (changed(s)) continue;
            int slot = -1;
            for (int i = 0; i < R::kScrews && slot < 0; ++i)
                if (s->view().panelSlots[i]->opacity() == 255) slot = i;
            const int hole = firstScrew(s, 0);
            if (slot < 0 || hole < 0) h.fail("no screw to carry back");
            h.step("a screw back in its hole");
            carry(h, worldOf(s->view().panelSlots[slot]),
                  inPopup(s, s->view().screws[hole]->position() - kiln::Vec2{0.f, 80.f}));
            break;
        }
        case R::Stage::SupporterBack:
            s = waitHinted<R>(
                h, kStoveTop, changed, [](R* l) { return popupSteady(l) && idle(l->view().panSupporter); },
                "the pan supporter back on screen");
            if (changed(s)) continue;
            h.step("the pan supporter back");
            carry(h, worldOf(s->view().panSupporter),
                  inPopup(s, designPoint(R::kPoints.dropPlace) - kiln::Vec2{0.f, 80.f}));
            break;
        default:
            h.fail("the stove top stands at an unknown stage " + std::to_string(static_cast<int>(stage)));
        }
    }
    waitGone(h, kStoveTop, "the stove top popped");
}

// ---- The burner
// ---------------------------------------------------------------------------------

namespace {
using B = Wrenly_Phase5_BurnerRepair;
using N = Wrenly_Phase5_NetCleaning;

// The running burner service, or the recipe ends (its scene has gone).
B* burnerAgain(play::Harness& h) {
    recipe::stillRunning(h, kBurner);
    B* s = sceneLayer<B>(h, kBurner);
    if (!s) h.fail("the burner service lost its layer");
    return s;
}

// A touch on an empty corner of the burner and its end: a cap or brush that a lost touch still
// held goes home.
void dropStrayOnBurner(play::Harness& h, B* s) {
    h.step("putting back what a lost touch held");
    h.tap(world(s, {20.f, kiln::director().windowSize().height / 2}));
}

// Circles the cap with the finger until the stage moves on: counter-clockwise
// to loosen it.
void turnCap(play::Harness& h, bool loosen, const std::string& what) {
    const B::Stage stage = loosen ? B::Stage::Loosen : B::Stage::Tighten;
    B* s = waitHinted<B>(
        h, kBurner, [stage](B* l) { return l->view().stage != stage; }, [](B*) { return true; },
        what + ": the hand circling");
    if (s->view().stage != stage) return;
    const kiln::Vec2 c = s->view().cap->position();
    constexpr float kRadius = 100.f;
    auto at = [&](float deg) {
        const float r = deg * 3.14159265f / 180.f;
        return world(s, {c.x + kRadius * std::cos(r), c.y + kRadius * std::sin(r)});
    };
    h.step(what);
    float deg = 0.f;
    h.press(at(deg));
    h.tick();
    for (int move = 0; move < 400 && (s = burnerAgain(h))->view().stage == stage; ++move) {
        deg += loosen ? 5.f : -5.f;
        h.moveTo(at(deg));
    }
    h.release();
    if (burnerAgain(h)->view().stage == stage) h.fail(what + ": the cap did not give");
}

const N* netLayer(const B* s) {
    return s->view().suction;
}

// The suction layer over the running burner service, or null once it has closed.
const N* netAgain(play::Harness& h) {
    return netLayer(burnerAgain(h));
}

int suckedSpots(const N* net) {
    int n = 0;
    for (const kiln::Sprite* d : net->view().dust)
        n += d->opacity() == N::kSucked;
    return n;
}

void cleanNet(play::Harness& h) {
    for (int round = 0; round < 40; ++round) {
        const N* net = netAgain(h);
        if (!net) return;
        int spot = -1;
        for (int i = 0; i < N::kDirtSpots && spot < 0; ++i)
            if (net->view().dust[i]->opacity() == 255) spot = i;
        if (spot < 0) {
            h.step("the suction layer closing");
            h.runUntil([&] { return !netAgain(h); }, kStepBudget, "the suction layer closing");
            return;
        }
        h.step("the suction tool ready");
        h.runUntil(
            [&] {
                const N* l = netAgain(h);
                return !l ||
                       (idle(l->view().toolPanel) && idle(l->view().handTool) && l->view().takesTouches &&
                        (l->view().panelTool->opacity() == N::kInTray ||
                         l->view().panelTool->opacity() == N::kHeld));
            },
            kStepBudget, "the suction tool ready");
        net = netAgain(h);
        if (!net) return;
        if (net->view().panelTool->opacity() == N::kHeld) {
            // A touch that never ended still holds the tool: a new touch and its end put it back.
            h.step("putting the suction tool back");
            h.tap(world(net, {20.f, kiln::director().windowSize().height / 2}));
            continue;
        }
        h.step("sucking a spot");
        // The nozzle is the finger plus (-222, 152).
        const kiln::Vec2 target =
            net->view().dust[spot]->position() - N::kToolFromFinger - N::kNozzleFromTool;
        const int before = suckedSpots(net);
        // On its way the nozzle may pass over another spot first: any spot sucked
        // is progress.
        carry(h, worldOf(net->view().panelTool), world(net, target));
        net = netAgain(h);
        if (net && suckedSpots(net) == before) h.fail("no spot was sucked");
    }
    h.fail("the net is not clean after 40 strokes");
}

// Brushes each dust spot in turn: the brush hangs at the finger plus (0, 80)
// and sweeps 200 up.
void brushDust(play::Harness& h) {
    B* s = waitHinted<B>(
        h, kBurner, [](B* l) { return l->view().stage != B::Stage::Brush; },
        [](B* l) { return idle(l->view().brush) && l->view().brush->opacity() == 255; }, "the brush ready");
    if (s->view().stage != B::Stage::Brush) return;
    h.step("brushing");
    h.press(worldOf(s->view().brush));
    h.tick();
    for (int i = 0; i < B::kDustSpots; ++i) {
        const kiln::Vec2 p = s->view().dust[i]->position() - kiln::Vec2{0.f, 180.f};
        for (int wiggle = 0; wiggle < 40; ++wiggle) {
            s = burnerAgain(h);
            if (s->view().dust[i]->opacity() == 0 || s->view().brush->tag() != B::kArmed) break;
            h.moveTo(world(s, p + kiln::Vec2{wiggle % 2 ? 6.f : -6.f, 0.f}));
        }
    }
    h.release();
    if (burnerAgain(h)->view().stage != B::Stage::TapCrackedCap) h.fail("the dust was not all brushed off");
}
} // namespace

// Plays the step the burner stands at until the glue puzzle is pushed or the scene pops: random
// input may have done any step before.
void playBurnerRepair(play::Harness& h) {
    if (!sceneLayer<B>(h, kBurner)) h.fail("the burner service is not running");
    for (int move = 0; move < 40; ++move) {
        if (burnerAgain(h)->view().stage >= B::Stage::Done) break;
        B* s = waitFor<B>(
            h, kBurner, [](B* l) { return l->view().stage < B::Stage::Done; }, "the burner taking touches");
        const B::Stage stage = s->view().stage;
        const auto changed = [stage](B* l) { return l->view().stage != stage; };
        switch (stage) {
        case B::Stage::Loosen:
            turnCap(h, true, "loosening the cap");
            break;
        case B::Stage::SetAside:
            if (s->view().cap->opacity() == 254) {
                // The loose cap is still held by a touch that never ended, wherever that touch
                // left it (on the pause button, say): a touch elsewhere puts it back first.
                dropStrayOnBurner(h, s);
                continue;
            }
            s = waitHinted<B>(
                h, kBurner, changed, [](B* l) { return idle(l->view().cap); }, "the hand at the loose cap");
            if (changed(s)) continue;
            h.step("the cap aside");
            carry(h, worldOf(s->view().cap), worldOf(s->view().parkedCap));
            break;
        case B::Stage::Brush:
            brushDust(h);
            break;
        case B::Stage::TapCrackedCap:
            s = waitHinted<B>(
                h, kBurner, changed, [](B*) { return true; }, "the hand at the set-aside cap");
            if (changed(s)) continue;
            h.step("tapping the cracked cap");
            h.tap(worldOf(s->view().parkedCap));
            waitGone(h, kBurner, "the glue puzzle pushed");
            return;
        case B::Stage::CapBack:
            if (s->view().cap->opacity() == 254) {
                // The mended cap is still held by a touch that never ended.
                s = waitFor<B>(
                    h, kBurner, [&](B* l) { return changed(l) || idle(l->view().cap); },
                    "the held cap settled");
                if (!changed(s) && s->view().cap->opacity() == 254) dropStrayOnBurner(h, s);
                continue;
            }
            s = waitHinted<B>(
                h, kBurner, changed,
                [](B* l) { return idle(l->view().parkedCap) && l->view().parkedCap->opacity() == 255; },
                "the hand at the mended cap");
            if (changed(s)) continue;
            h.step("the mended cap back");
            carry(h, worldOf(s->view().parkedCap), world(s, B::windowCentre()));
            break;
        case B::Stage::OpenSuction:
            if (!netLayer(s)) {
                s = waitHinted<B>(
                    h, kBurner, [&](B* l) { return changed(l) || netLayer(l); },
                    [](B* l) { return idle(l->view().cap); }, "the hand on the cap");
                if (changed(s)) continue;
                if (!netLayer(s)) {
                    h.step("opening the suction layer");
                    h.tap(worldOf(s->view().cap));
                }
            }
            cleanNet(h);
            break;
        case B::Stage::Tighten:
            turnCap(h, false, "tightening the cap");
            break;
        default:
            h.fail("the burner service stands at an unknown stage " +
                   std::to_string(static_cast<int>(stage)));
        }
    }
    waitGone(h, kBurner, "the burner service popped");
}

// ---- The glue puzzle
// ----------------------------------------------------------------------------

void playBurnerJigsaw(play::Harness& h) {
    using J = Wrenly_Phase5_BurnerJigsaw;
    if (!sceneLayer<J>(h, kJigsaw)) h.fail("the glue puzzle is not running");
    // Both read one view: the wait below asks every frame, and a view copies the scene's lists.
    auto tubeUp = [](const J::View& v) {
        return v.trayTube->opacity() == 255 && v.trayTube->positionY() > 0.f;
    };
    // A touch that never ended still holds a piece or the tube.
    auto stray = [](const J::View& v) { return v.pickedPiece != -1 || v.trayTube->tag() == J::kTubeDragged; };
    for (int move = 0; move < 40; ++move) {
        h.step("the next piece or the glue");
        h.runUntil(
            [&] {
                // A ready layer means the scene still runs: only without one can it have left.
                J* l = ready<J>(h, kJigsaw);
                if (!l) return h.runningClassName() != kJigsaw;
                const J::View v = l->view();
                if (!idle(v.dragSprite) || !idle(v.mendedBurner)) return false;
                if (tubeUp(v) || stray(v)) return true;
                for (const kiln::Sprite* piece : v.loosePieces)
                    if (piece->opacity() == J::kCurrent) return true;
                return false;
            },
            kStepBudget, "the next piece or the glue");
        J* s = ready<J>(h, kJigsaw);
        if (!s) break;
        if (stray(s->view())) {
            h.step("putting back what a lost touch held");
            h.tap(world(s, {kiln::director().windowSize().width / 2, 20.f}));
            continue;
        }
        if (tubeUp(s->view())) {
            h.step("gluing a seam");
            // The nozzle is the finger plus (0, 50) plus (-156, -104).
            const kiln::Vec2 target =
                J::gluePoint(s->view().glueStep - 1) - J::kNozzle - kiln::Vec2{0.f, 50.f};
            carry(h, worldOf(s->view().trayTube), world(s, target));
            continue;
        }
        for (int i = 0; i < J::kPieces; ++i) {
            if (s->view().loosePieces[i]->opacity() != J::kCurrent) continue;
            h.step("placing piece " + std::to_string(i + 1));
            // The piece hangs from the finger plus (0, 50); its middle is half its
            // height lower.
            const kiln::Sprite* placed = s->view().placedPieces[i];
            const kiln::Vec2 target = placed->position() - kiln::Vec2{0.f, 50.f} +
                                      kiln::Vec2{0.f, placed->contentSize().height / 2};
            carry(h, worldOf(s->view().loosePieces[i]), world(s, target));
            // A piece that missed its slot goes back where it lay, tappable again.
            recipe::stillRunning(h, kJigsaw);
            s = sceneLayer<J>(h, kJigsaw);
            if (s && s->view().loosePieces[i]->opacity() == J::kCurrent)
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
    if (hub->view().stoveWaiting) {
        if (!hub->view().prompted) waitForHandOver(h);
        M* s = waitFor<M>(
            h, kHub, [](M* l) { return l->view().prompted && handShown(l); }, "the hand on the stove");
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
