#include "play/recipes/FanRecipes.hpp"

#include "jobs/fan/Wrenly_Phase4_CellingZoomView.hpp"
#include "jobs/fan/Wrenly_Phase4_FanInnerView.hpp"
#include "jobs/fan/Wrenly_Phase4_FanMainView.hpp"
#include "jobs/fan/Wrenly_Phase4_FloorZoomView.hpp"
#include "jobs/fan/Wrenly_Phase4_PlugView.hpp"
#include "play/harness.hpp"
#include "play/recipes.hpp"
#include "play/recipes/DialogueRecipes.hpp"
#include "play/recipes/SceneLayer.hpp"
#include "shell/Globals.hpp"
#include "story/Wrenly_ClassStoryView.hpp"

#include "kiln/input.hpp"
#include "kiln/sprite.hpp"

#include <cmath>
#include <functional>
#include <string>

namespace {

// Enough for any wait between two gestures inside a scene (the longest: a third turn, 1.5 s; the
// blower's 2.9 s; a pushed scene's 1 s fade and its follow-up).
constexpr double kStepBudget = 8.0;
// A close-up that has pushed its own: the whole chain below it.
constexpr double kChainBudget = 600.0;

using recipe::sceneLayer;

// The scene takes touches: it runs (no transition) and input is on.
template <class T> T* ready(play::Harness& h, const char* className) {
    T* layer = sceneLayer<T>(h, className);
    return layer && kiln::input().isEnabled() ? layer : nullptr;
}

bool shown(const kiln::Node* n) {
    return n && play::Harness::isShown(n) && n->scaleX() > 0.f;
}

// The scenes compare boxes in their own layer's numbers (the popups' on purpose): aim there.
kiln::Vec2 world(const kiln::Node* layer, kiln::Vec2 layerPoint) {
    return layer->toWorldSpace(layerPoint);
}
kiln::Vec2 centreOf(const kiln::Node* n) {
    return n->boundingBox().center();
}

void tapAt(play::Harness& h, const kiln::Node* layer, kiln::Vec2 p) {
    h.tap(world(layer, p));
}

// Press on `from`, follow to `to` in small moves, release.
void carry(play::Harness& h, const kiln::Node* layer, kiln::Vec2 from,
           const std::function<kiln::Vec2()>& to) {
    h.press(world(layer, from));
    h.tick();
    h.moveTo(world(layer, to()));
    h.tick();
    h.release();
}

template <class T>
void waitFor(play::Harness& h, const char* className, const std::function<bool(T*)>& done,
             const std::string& what, double budget = kStepBudget) {
    h.step(what);
    h.runUntil(
        [&] {
            recipe::stillRunning(h, className);
            T* layer = ready<T>(h, className);
            return layer && done(layer);
        },
        budget, what);
}

// Pick the driver, carry it onto the marker, then tap it until the screw is done and the driver has
// gone home. `driver` is read afresh (the popup may go away at the end).
template <class T>
void driveScrew(play::Harness& h, const char* cls, const std::function<kiln::Sprite*(T*)>& driver,
                const std::function<bool(T*)>& snapped, const std::function<kiln::Sprite*(T*)>& hand,
                const std::string& what) {
    auto idleDriver = [&](T* s) { return !driver(s) || driver(s)->runningActionCount() == 0; };
    waitFor<T>(
        h, cls, [&](T* s) { return driver(s) && idleDriver(s) && shown(hand(s)); },
        what + ": the screwdriver ready");
    T* s = ready<T>(h, cls);
    carry(h, s, centreOf(driver(s)), [&] { return centreOf(hand(s)); });
    if (!snapped(s)) h.fail(what + ": the screwdriver did not snap on");
    for (int tap = 0; tap < 3; ++tap) {
        waitFor<T>(
            h, cls, [&](T* l) { return idleDriver(l); }, what + ": the screwdriver idle");
        s = ready<T>(h, cls);
        if (!snapped(s)) h.fail(what + ": the screwdriver came off early");
        tapAt(h, s, centreOf(driver(s)));
    }
    // The last screw of a scene may take the scene with it.
    h.step(what + ": the screwdriver home");
    h.runUntil(
        [&] {
            T* l = sceneLayer<T>(h, cls);
            return !l || (!snapped(l) && idleDriver(l));
        },
        kStepBudget, what + ": the screwdriver home");
}

void waitGone(play::Harness& h, const char* className, double budget, const std::string& what) {
    recipe::waitGone(h, className, what, budget);
}

// ---- The hub -----------------------------------------------------------------------------------

constexpr const char* kHub = Wrenly_Phase4_FanMainView::kClassName;

} // namespace

void playFanMainView(play::Harness& h) {
    using F = Wrenly_Phase4_FanMainView;
    F* hub = sceneLayer<F>(h, kHub);
    if (!hub) h.fail("the fan hub is not running");
    if (!hub->socketTapped()) {
        if (!hub->dialogueLayer) h.fail("the fan hub has no dialogue layer");
        if (hub->dialogueLayer->dialogueState != 3) waitForHandOver(h);
        waitFor<F>(
            h, kHub, [](F* l) { return l->hintHand->isVisible(); }, "the hand at the socket");
        hub = ready<F>(h, kHub);
        h.step("tapping the wall socket");
        tapAt(h, hub, F::socketRect().center());
        if (!hub->socketTapped()) h.fail("the socket tap did not count");
        waitGone(h, kHub, kStepBudget, "the wall switch pushed");
        return;
    }
    // Back from the chain: the closing lines run on by themselves.
    giveHighFive(h);
}

namespace {

// ---- The wall switch ---------------------------------------------------------------------------

constexpr const char* kPlug = Wrenly_Phase4_PlugView::kClassName;

// An arc above the knob from one angle to another (0 level at the left, 90 above, 180 at the right).
void turnKnob(play::Harness& h, Wrenly_Phase4_PlugView* s, float fromDeg, float toDeg) {
    const kiln::Vec2 knob = s->knobSprite->position();
    constexpr float kRadius = 70.f;
    auto at = [&](float deg) {
        const float r = deg * 3.14159265f / 180.f;
        return kiln::Vec2{knob.x - kRadius * std::cos(r), knob.y + kRadius * std::sin(r)};
    };
    h.press(world(s, at(fromDeg)));
    const float step = toDeg > fromDeg ? 5.f : -5.f;
    for (float d = fromDeg; (step > 0 ? d <= toDeg : d >= toDeg); d += step) {
        if (!ready<Wrenly_Phase4_PlugView>(h, kPlug)) break;
        h.moveTo(world(s, at(d)));
        h.tick();
    }
    h.moveTo(world(s, at(toDeg)));
    h.release();
}

} // namespace

void playPlugView(play::Harness& h) {
    using V = Wrenly_Phase4_PlugView;
    auto step = [](V* s) { return s->switchSprite->tag(); };
    V* s = sceneLayer<V>(h, kPlug);
    if (!s) h.fail("the wall switch is not running");
    if (step(s) == V::On) {
        waitFor<V>(
            h, kPlug, [](V* l) { return l->hintHand->isVisible(); }, "the hand at the switch");
        s = ready<V>(h, kPlug);
        tapAt(h, s, centreOf(s->switchSprite));
        if (step(s) != V::SwitchedOff) h.fail("the switch did not go off");
    }
    if (step(s) == V::SwitchedOff) {
        // The switch may have gone off by a stray tap: the regulator waits wherever it was left.
        waitFor<V>(
            h, kPlug, [](V*) { return true; }, "the regulator free to turn");
        s = ready<V>(h, kPlug);
        h.step("turning the regulator down");
        turnKnob(h, s, 160.f, 5.f);
        if (step(s) != V::TurnedDown) h.fail("the regulator did not reach 0");
        waitGone(h, kPlug, kStepBudget, "the ceiling pushed");
        return;
    }
    if (step(s) == V::TurnedDown) {
        // The turn-up hint starts about 1 s after the return.
        waitFor<V>(
            h, kPlug, [](V* l) { return l->hintHand->position() != JobScene::kParked; }, "the turn-up hint");
        s = ready<V>(h, kPlug);
        h.step("turning the regulator up past the hint's end");
        turnKnob(h, s, 5.f, 175.f);
        if (step(s) != V::TurnedUp) h.fail("the regulator did not come back up");
    }
    if (step(s) == V::TurnedUp) {
        waitFor<V>(
            h, kPlug, [](V*) { return true; }, "the switch free to tap");
        s = ready<V>(h, kPlug);
        tapAt(h, s, centreOf(s->switchSprite));
    }
    waitGone(h, kPlug, kStepBudget, "the wall switch popped");
}

// ---- The ceiling -------------------------------------------------------------------------------

namespace {
constexpr const char* kCeiling = Wrenly_Phase4_CellingZoomView::kClassName;
using C = Wrenly_Phase4_CellingZoomView;

void ceilingScrew(play::Harness& h, const std::string& what) {
    driveScrew<C>(
        h, kCeiling, [](C* s) { return s->driver; }, [](C* s) { return s->driverSnapped; },
        [](C* s) { return s->hintHand; }, what);
    waitFor<C>(
        h, kCeiling, [](C* s) { return !s->driverAway; }, what + ": the screwdriver home");
}

void ceilingWires(play::Harness& h, int count) {
    for (int i = 0; i < count; ++i) {
        waitFor<C>(
            h, kCeiling,
            [](C* s) {
                return s->hintHand->isVisible() && s->driver && s->driver->runningActionCount() == 0;
            },
            "the hand at a connector");
        C* s = ready<C>(h, kCeiling);
        const int wire = s->wireIndex();
        if (wire < 1 || wire > C::kWires) h.fail("no connector to tap");
        tapAt(h, s, centreOf(s->connectors[wire - 1]));
    }
}
} // namespace

void playCellingZoomView(play::Harness& h) {
    C* s = sceneLayer<C>(h, kCeiling);
    if (!s) h.fail("the ceiling is not running");
    if (s->phase() == C::CanopyUp) {
        waitFor<C>(
            h, kCeiling, [](C* l) { return l->hintHand->isVisible(); }, "the hand at the canopy");
        s = ready<C>(h, kCeiling);
        tapAt(h, s, centreOf(s->canopy));
        waitFor<C>(
            h, kCeiling, [](C* l) { return l->hintHand->isVisible(); }, "the hand at the wire box");
        s = ready<C>(h, kCeiling);
        tapAt(h, s, centreOf(s->wireBox));
        for (int i = 0; i < C::kScrews; ++i)
            ceilingScrew(h, "ceiling screw out");
        ceilingWires(h, C::kWires);
        waitGone(h, kCeiling, kStepBudget, "the floor pushed");
        return;
    }
    if (s->phase() == C::BoxOpen) {
        waitFor<C>(
            h, kCeiling, [](C* l) { return l->hintHand->isVisible(); }, "the hand at the wire box again");
        s = ready<C>(h, kCeiling);
        tapAt(h, s, centreOf(s->wireBox));
        ceilingWires(h, C::kWires);
        for (int i = 0; i < C::kScrews; ++i)
            ceilingScrew(h, "ceiling screw in");
    }
    if (s->phase() == C::BoxClosed || (s = ready<C>(h, kCeiling), s && s->phase() == C::BoxClosed)) {
        waitFor<C>(
            h, kCeiling, [](C* l) { return l->hintHand->isVisible(); }, "the hand at the canopy again");
        s = ready<C>(h, kCeiling);
        tapAt(h, s, centreOf(s->canopy));
        waitGone(h, kCeiling, kStepBudget, "the ceiling popped");
    }
}

// ---- The floor ---------------------------------------------------------------------------------

namespace {
constexpr const char* kFloor = Wrenly_Phase4_FloorZoomView::kClassName;
using F = Wrenly_Phase4_FloorZoomView;

int floorStage(play::Harness& h) {
    F* s = sceneLayer<F>(h, kFloor);
    return s ? s->stage() : -1;
}

void waitHand(play::Harness& h, const std::string& what) {
    waitFor<F>(
        h, kFloor, [](F* s) { return s->hintHand->isVisible(); }, what);
}

void floorCarry(play::Harness& h, kiln::Sprite* F::*from, kiln::Sprite* F::*to, const std::string& what) {
    waitHand(h, what);
    F* s = ready<F>(h, kFloor);
    carry(h, s, centreOf(s->*from), [&] { return centreOf(s->*to); });
}

void floorCapacitor(play::Harness& h, const std::string& what) {
    waitFor<F>(
        h, kFloor, [](F* s) { return s->hintHand->isVisible() && s->capacitor->runningActionCount() == 0; },
        what);
    F* s = ready<F>(h, kFloor);
    carry(h, s, centreOf(s->capacitor), [&] { return centreOf(s->hintHand); });
}

void wireScrew(play::Harness& h, const std::string& what) {
    driveScrew<F>(
        h, kFloor, [](F* s) { return s->wirePopup ? s->wirePopup->wireDriver : nullptr; },
        [](F* s) { return s->driverSnapped; }, [](F* s) { return s->hintHand; }, what);
    waitFor<F>(
        h, kFloor, [](F* s) { return !s->driverAway; }, what + ": the screwdriver home");
}

void pipeScrew(play::Harness& h, const std::string& what) {
    driveScrew<F>(
        h, kFloor, [](F* s) { return s->pipePopup ? s->pipePopup->pipeDriver : nullptr; },
        [](F* s) { return s->driverSnapped; }, [](F* s) { return s->hintHand; }, what);
    waitFor<F>(
        h, kFloor, [](F* s) { return !s->driverAway; }, what + ": the screwdriver home");
}

void floorWires(play::Harness& h, int count) {
    for (int i = 0; i < count; ++i) {
        waitFor<F>(
            h, kFloor,
            [](F* s) {
                return s->hintHand->isVisible() && s->wirePopup &&
                       s->wirePopup->wireDriver->runningActionCount() == 0;
            },
            "the hand at a wire");
        F* s = ready<F>(h, kFloor);
        const int wire = s->wireIndex();
        if (wire < 1 || wire > F::kWires) h.fail("no wire to tap");
        tapAt(h, s, centreOf(s->wirePopup->wires[wire - 1]));
    }
}

void movePipeScrew(play::Harness& h, const std::string& what) {
    waitFor<F>(
        h, kFloor,
        [](F* s) {
            return s->pipePopup && s->pipePopup->pipeScrew->tag() == 1 && s->pipePopupOpen() &&
                   s->pipePopup->pipeScrew->runningActionCount() == 0;
        },
        what);
    F* s = ready<F>(h, kFloor);
    carry(h, s, centreOf(s->pipePopup->pipeScrew), [&] { return centreOf(s->hintHand); });
}
} // namespace

void playFloorZoomView(play::Harness& h) {
    if (!sceneLayer<F>(h, kFloor)) h.fail("the floor is not running");
    if (floorStage(h) == 0) {
        floorCarry(h, &F::upperCup, &F::upperTray, "the upper cup off");
        floorCarry(h, &F::lowerCup, &F::lowerTray, "the lower cup off");
        waitHand(h, "the hand at the capacitor");
        tapAt(h, ready<F>(h, kFloor), centreOf(ready<F>(h, kFloor)->capacitor));
        for (int i = 0; i < F::kWireScrews; ++i)
            wireScrew(h, "capacitor box screw out");
        floorWires(h, F::kWires);
        waitFor<F>(
            h, kFloor, [](F* s) { return !s->wirePopupOpen() && s->hintHand->isVisible(); },
            "the popup closed");
        // Tap, then carry the capacitor aside.
        floorCapacitor(h, "the capacitor aside");
        if (floorStage(h) != 5) h.fail("the capacitor did not go aside");
        waitHand(h, "the hand at the pipe");
        tapAt(h, ready<F>(h, kFloor), centreOf(ready<F>(h, kFloor)->pipe));
        pipeScrew(h, "the pipe screw out");
        movePipeScrew(h, "the pipe screw to the tray");
        waitFor<F>(
            h, kFloor,
            [](F* s) {
                return s->pipePopup && s->pipePopup->outerPipe->tag() == 1 && s->hintHand->isVisible();
            },
            "the hand at the pipe's end");
        F* s = ready<F>(h, kFloor);
        tapAt(h, s, centreOf(s->pipePopup->outerPipe));
        waitGone(h, kFloor, kStepBudget, "the motor pushed");
        return;
    }
    if (floorStage(h) == 6) {
        movePipeScrew(h, "the pipe screw back in its hole");
        pipeScrew(h, "the pipe screw in");
    }
    if (floorStage(h) == 7) {
        waitFor<F>(
            h, kFloor, [](F* s) { return !s->pipePopup; }, "the pipe popup gone");
        floorCapacitor(h, "the capacitor back");
    }
    if (floorStage(h) == 8) {
        waitHand(h, "the hand at the capacitor again");
        tapAt(h, ready<F>(h, kFloor), centreOf(ready<F>(h, kFloor)->capacitor));
        floorWires(h, F::kWires);
        for (int i = 0; i < F::kWireScrews; ++i)
            wireScrew(h, "capacitor box screw in");
    }
    if (floorStage(h) == 10) floorCarry(h, &F::lowerTray, &F::lowerCup, "the lower cup back");
    if (floorStage(h) == 11) floorCarry(h, &F::upperTray, &F::upperCup, "the upper cup back");
    waitGone(h, kFloor, kStepBudget, "the floor popped");
}

// ---- The motor ---------------------------------------------------------------------------------

namespace {
constexpr const char* kInner = Wrenly_Phase4_FanInnerView::kClassName;
using M = Wrenly_Phase4_FanInnerView;

// Items held a little above the finger on narrow layouts.
kiln::Vec2 lifted(kiln::Vec2 p) {
    return {p.x, static_cast<float>(p.y - 0.3 * I5_Width)};
}

void innerReady(play::Harness& h, int stage, kiln::Sprite* M::*item, const std::string& what) {
    waitFor<M>(
        h, kInner,
        [item, stage](M* s) {
            return s->stage() == stage && s->hintHand->isVisible() && (s->*item)->runningActionCount() == 0 &&
                   s->screwdriver->runningActionCount() == 0;
        },
        what);
}

void innerCarry(play::Harness& h, int stage, kiln::Sprite* M::*item, bool lift, const std::string& what) {
    innerReady(h, stage, item, what);
    M* s = ready<M>(h, kInner);
    carry(h, s, centreOf(s->*item), [&] {
        const kiln::Vec2 target = centreOf(s->hintHand);
        return lift ? lifted(target) : target;
    });
}

void innerTap(play::Harness& h, int stage, kiln::Sprite* M::*item, const std::string& what) {
    innerReady(h, stage, item, what);
    M* s = ready<M>(h, kInner);
    tapAt(h, s, centreOf(s->*item));
}

void innerScrews(play::Harness& h, const std::string& what) {
    for (int i = 0; i < M::kScrews; ++i)
        driveScrew<M>(
            h, kInner, [](M* s) { return s->screwdriver; }, [](M* s) { return s->driverSnapped; },
            [](M* s) { return s->hintHand; }, what);
}
} // namespace

void playFanInnerView(play::Harness& h) {
    M* s = sceneLayer<M>(h, kInner);
    if (!s) h.fail("the motor is not running");
    innerScrews(h, "motor screw out");
    innerTap(h, 1, &M::cap, "the cap");
    innerTap(h, 2, &M::coil, "the coil");
    innerCarry(h, 3, &M::spring, true, "the spring out");
    innerCarry(h, 4, &M::puller, true, "the puller on");
    innerTap(h, 5, &M::puller, "the puller away");
    // The blower is held by the point it was taken at: aim its centre at the hand.
    innerReady(h, 6, &M::blower, "the blower");
    s = ready<M>(h, kInner);
    {
        const kiln::Rect box = s->blower->boundingBox();
        const kiln::Vec2 grip{box.midX(), std::fmin(box.maxY(), 760.f) - 40.f};
        const kiln::Vec2 offset = s->blower->position() - grip;
        carry(h, s, grip, [&] { return centreOf(s->hintHand) - offset; });
    }
    innerCarry(h, 7, &M::bearing, true, "the clean bearing");
    innerCarry(h, 8, &M::hammer, false, "the hammer");
    innerCarry(h, 9, &M::spring, true, "the spring back");
    innerTap(h, 10, &M::coil, "the coil back");
    for (int i = 0; i < M::kScrews; ++i) {
        waitFor<M>(
            h, kInner,
            [](M* l) {
                const int k = l->screwIndex();
                return l->stage() == 11 && l->hintHand->isVisible() && k >= 0 && k < M::kScrews &&
                       l->FI_FanWinsScrew[k]->runningActionCount() == 0;
            },
            "a screw back in its hole");
        s = ready<M>(h, kInner);
        kiln::Sprite* screw = s->FI_FanWinsScrew[s->screwIndex()];
        carry(h, s, centreOf(screw), [&] { return lifted(centreOf(s->hintHand)); });
    }
    innerScrews(h, "motor screw tight");
    waitGone(h, kInner, kStepBudget, "the motor popped");
}

void installFanRecipes(play::Recipes& recipes) {
    recipes.add(kHub, playFanMainView);
    recipes.add(Wrenly_Phase4_PlugView::kClassName, playPlugView);
    recipes.add(Wrenly_Phase4_CellingZoomView::kClassName, playCellingZoomView);
    recipes.add(Wrenly_Phase4_FloorZoomView::kClassName, playFloorZoomView);
    recipes.add(Wrenly_Phase4_FanInnerView::kClassName, playFanInnerView);
}
