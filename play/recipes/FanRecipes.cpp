#include "play/recipes/FanRecipes.hpp"

#include "jobs/fan/FanScrewdriver.hpp"
#include "jobs/fan/Wrenly_Phase4_CellingZoomView.hpp"
#include "jobs/fan/Wrenly_Phase4_FanInnerView.hpp"
#include "jobs/fan/Wrenly_Phase4_FanMainView.hpp"
#include "jobs/fan/Wrenly_Phase4_FloorZoomView.hpp"
#include "jobs/fan/Wrenly_Phase4_PlugView.hpp"
#include "play/harness.hpp"
#include "play/recipe_book.hpp"
#include "play/recipes/DialogueRecipes.hpp"
#include "play/recipes/SceneLayer.hpp"
#include "shell/Globals.hpp"
#include "story/Wrenly_ClassStoryView.hpp"

#include "kiln/input.hpp"
#include "kiln/sprite.hpp"

#include <cmath>
#include <functional>
#include <optional>
#include <string>

namespace {

// Enough for any wait between two gestures inside a scene (the longest: a third turn, 1.5 s; the
// blower's 2.9 s; a pushed scene's 1 s fade and its follow-up; the wall switch's 3 s gate).
constexpr double kStepBudget = 8.0;

using recipe::centreOf;
using recipe::idle;
using recipe::sceneLayer;
using recipe::tapAt;
using recipe::world;

// The scene takes touches: it runs (no transition) and input is on.
template <class T> T* ready(play::Harness& h, const char* className) {
    T* layer = sceneLayer<T>(h, className);
    return layer && kiln::input().isEnabled() ? layer : nullptr;
}

// The shared wait with this file's readiness test, for the hub, which knows in advance what it is
// waiting for; the close-ups wait through nextMove.
template <class T>
T* waitFor(play::Harness& h, const char* className, const std::function<bool(T*)>& done,
           const std::string& what, double budget = kStepBudget) {
    return recipe::waitUntil<T>(h, className, ready<T>, done, what, budget);
}

// Null gives false, and so does a node whose scaleX is 0 or less, even if the harness counts it as
// shown.
bool shown(const kiln::Node* n) {
    return n && play::Harness::isShown(n) && n->scaleX() > 0.f;
}

// Press on `from` (layer units), one move to where `to` says once the press has been taken (a pick
// may move the target), release.
void pickAndDrop(play::Harness& h, const kiln::Node* layer, kiln::Vec2 from,
                 const std::function<kiln::Vec2()>& to) {
    h.press(world(layer, from));
    // This frame must come before `to` is called: asked any earlier, it would give the place the
    // target had before the pick.
    h.tick();
    h.moveTo(world(layer, to()));
    h.tick();
    h.release();
}

// The close-ups' recipes run one loop: wait until the scene, read afresh, has a gesture to take
// (`move` tells which, 0 for none yet), play it, and read again; whatever random input did before
// is simply where the loop picks up. Returns the ready layer and its move, or null once the scene
// has left (pushed its next close-up or popped).
template <class T, class Move>
T* nextMove(play::Harness& h, const char* className, Move move, int& next, const std::string& what) {
    h.step(what);
    T* layer = nullptr;
    next = 0;
    // The lambda writes `layer` and `next` through its captures, so after the wait both hold what
    // the last frame saw.
    h.runUntil(
        [&] {
            // A ready layer means the scene still runs: only without one can it have left.
            layer = ready<T>(h, className);
            if (!layer && h.runningClassName() != className) return true;
            // With input off, `layer` is null although the scene still runs. The move is then 0
            // and the wait goes on.
            next = layer ? move(layer) : 0;
            return next != 0;
        },
        kStepBudget, what);
    // The wait can end with a move or with the scene gone; asking for the class again tells these
    // apart. Callers use the null as the end of their loop.
    return h.runningClassName() == className ? layer : nullptr;
}

// ---- The hub -----------------------------------------------------------------------------------

constexpr const char* kHub = Wrenly_Phase4_FanMainView::kClassName;

} // namespace

void playFanMainView(play::Harness& h) {
    using F = Wrenly_Phase4_FanMainView;
    F* hub = sceneLayer<F>(h, kHub);
    if (!hub) h.fail("the fan hub is not running");
    // Tells the two visits apart: false until the socket has been tapped, true when the hub is
    // back after the repair.
    if (!hub->view().socketTapped) {
        if (!hub->view().dialogue) h.fail("the fan hub has no dialogue layer");
        if (hub->view().dialogue->dialogueState != 3) waitForHandOver(h);
        hub = waitFor<F>(
            h, kHub, [](F* l) { return l->view().handShown; }, "the hand at the socket");
        h.step("tapping the wall socket");
        tapAt(h, hub, F::socketRect().center());
        if (!hub->view().socketTapped) h.fail("the socket tap did not count");
        // The tap sends play into the other scenes, so this visit ends here. When the hub is
        // played again, socketTapped is true and only the high five is left.
        recipe::waitGone(h, kHub, "the wall switch pushed", kStepBudget);
        return;
    }
    // Back from the chain: the closing lines run on by themselves.
    giveHighFive(h);
}

// ---- The wall switch ---------------------------------------------------------------------------

namespace {

constexpr const char* kPlug = Wrenly_Phase4_PlugView::kClassName;
using V = Wrenly_Phase4_PlugView;

// An arc above the knob from one angle to another (0 level at the left, 90 above, 180 at the right).
void turnKnob(play::Harness& h, V* s, float fromDeg, float toDeg) {
    // Read once: the whole arc is laid around the place the knob has at the press.
    const kiln::Vec2 knob = s->view().knob->position();
    constexpr float kRadius = 70.f;
    // Gives a point 70 from the knob's centre: 0 degrees is (x - 70, y), 90 is (x, y + 70) and 180
    // is (x + 70, y).
    auto at = [&](float deg) {
        const float r = deg * 3.14159265f / 180.f;
        return kiln::Vec2{knob.x - kRadius * std::cos(r), knob.y + kRadius * std::sin(r)};
    };
    h.press(world(s, at(fromDeg)));
    // The arc goes in steps of 5 degrees, one frame each, in either direction. From 160 down to 5
    // that makes 32 moves.
    const float step = toDeg > fromDeg ? 5.f : -5.f;
    for (float d = fromDeg; (step > 0 ? d <= toDeg : d >= toDeg); d += step) {
        // The turn itself can make the scene leave or switch input off; no more steps are sent
        // then.
        if (!ready<V>(h, kPlug)) break;
        h.moveTo(world(s, at(d)));
        h.tick();
    }
    // The steps may not land on the end angle: from 12 down to 5 they stop at 7, as 2 would be too
    // far. This move covers the rest. The release below comes after an early break as well, so no
    // finger stays down.
    h.moveTo(world(s, at(toDeg)));
    h.release();
}

// The waiting value must stay first in this enum and in the three like it below: nextMove takes 0
// to mean that there is nothing to do yet.
enum PlugMove { PlugWait, TapSwitch, TurnDown, TurnUp };

int plugMove(V* s) {
    const V::View v = s->view();
    // The first tap waits for the hint hand, and turning up waits until no hint is queued. Turning
    // down and the last tap depend on the step alone.
    switch (v.step) {
    case V::On:
        return v.handShown ? TapSwitch : PlugWait;
    case V::SwitchedOff:
        return TurnDown;
    case V::TurnedDown:
        // Back from the chain the turn-up hint starts about 1 s after the return; a hand the
        // player has already sent away (a touch on the plate) waits for nothing.
        return v.hintQueued ? PlugWait : TurnUp;
    case V::TurnedUp:
        return TapSwitch;
    default:
        return PlugWait; // switched on: the scene pops
    }
}

} // namespace

void playPlugView(play::Harness& h) {
    if (!sceneLayer<V>(h, kPlug)) h.fail("the wall switch is not running");
    int move = 0;
    while (V* s = nextMove<V>(h, kPlug, plugMove, move, "the wall switch's next step")) {
        const float knob = s->view().knob->rotation();
        if (move == TapSwitch) {
            h.step("tapping the switch");
            tapAt(h, s, centreOf(s->view().switchNode));
        } else if (move == TurnDown) {
            // From wherever the regulator was left.
            h.step("turning the regulator down");
            // The sweep starts at the regulator's own angle, but at 160 at most: left at 170 it
            // starts from 160, left at 80 it starts from 80. If it does not get far enough, the
            // step stays SwitchedOff and the loop turns again.
            turnKnob(h, s, std::fmin(knob, 160.f), 5.f);
            // Without this wait the next read could still find this scene at TurnedDown and take
            // that as the call to turn the regulator up again.
            if (s->view().step == V::TurnedDown)
                recipe::waitGone(h, kPlug, "the ceiling pushed", kStepBudget);
        } else if (move == TurnUp) {
            h.step("turning the regulator up past the hint's end");
            // The mirror of turning down: the start is 5 at the least and the end is 175, which
            // from 5 makes 35 moves.
            turnKnob(h, s, std::fmax(knob, 5.f), 175.f);
        }
    }
}

// ---- The ceiling -------------------------------------------------------------------------------

namespace {
constexpr const char* kCeiling = Wrenly_Phase4_CellingZoomView::kClassName;
using C = Wrenly_Phase4_CellingZoomView;

enum CeilingMove { CeilingWait, TapCanopy, TapWireBox, Restore, TapDriver, CarryDriver, TapConnector };

int ceilingMove(C* s) {
    const C::View v = s->view();
    // An open popup is dealt with before the canopy and the box, and the order of its tests
    // matters. A moving driver blocks everything, a seated one is tapped, one that is away is
    // waited for, and only then is it carried to the next screw. Connectors get their turn once
    // screwIndex is out of range.
    if (v.popupOpen) {
        if (!idle(v.driver)) return CeilingWait;
        if (v.driverSnapped) return TapDriver;
        if (v.driverAway) return CeilingWait;
        if (v.screwIndex >= 0 && v.screwIndex < C::kScrews) return shown(v.hand) ? CarryDriver : CeilingWait;
        // Screws are counted from 0 but wires from 1, so kWires itself is still a valid wire and
        // kWires + 1 means that none is left.
        if (v.wireIndex >= 1 && v.wireIndex <= C::kWires && v.handShown) return TapConnector;
        return CeilingWait; // all open: the floor comes
    }
    // Asked before the hand and the phase: a popup shrunk into the corner has to come back before
    // its work can go on.
    if (v.popupMinimised) return Restore;
    if (!v.handShown) return CeilingWait;
    switch (v.phase) {
    case C::CanopyUp:
    case C::BoxClosed:
        return TapCanopy;
    case C::CanopyDown:
        return TapWireBox;
    case C::BoxOpen:
        // With the box open, the next tap on it is due only once popupShown is set; until then
        // there is nothing to do.
        return v.popupShown ? TapWireBox : CeilingWait;
    default:
        return CeilingWait;
    }
}
} // namespace

void playCellingZoomView(play::Harness& h) {
    if (!sceneLayer<C>(h, kCeiling)) h.fail("the ceiling is not running");
    int move = 0;
    while (C* s = nextMove<C>(h, kCeiling, ceilingMove, move, "the ceiling's next step")) {
        // Taken anew for each gesture. The node pointers in it are used for this one gesture and
        // not kept across the next wait.
        const C::View v = s->view();
        switch (move) {
        case TapCanopy:
            h.step("tapping the canopy");
            tapAt(h, s, centreOf(v.canopy));
            break;
        case TapWireBox:
            h.step("tapping the wire box");
            tapAt(h, s, centreOf(v.wireBox));
            break;
        case Restore:
            h.step("the wire box back from the corner");
            tapAt(h, s, centreOf(v.hand));
            // The hand marks the place to tap here, so its centre is the target and not a node of
            // the popup.
            break;
        case TapDriver:
            h.step("turning a ceiling screw");
            tapAt(h, s, centreOf(v.driver));
            break;
        case CarryDriver:
            h.step("the screwdriver onto a ceiling screw");
            pickAndDrop(h, s, centreOf(v.driver), [hand = v.hand] { return centreOf(hand); });
            break;
        case TapConnector:
            h.step("tapping a connector");
            // wireIndex counts from 1 and the array from 0: wire 1 is connectors[0]. ceilingMove
            // chooses this move only for 1 to kWires, which keeps the index in range.
            tapAt(h, s, centreOf(v.connectors[static_cast<std::size_t>(v.wireIndex - 1)]));
            break;
        default:
            break;
        }
    }
}

// ---- The floor ---------------------------------------------------------------------------------

namespace {
constexpr const char* kFloor = Wrenly_Phase4_FloorZoomView::kClassName;
using F = Wrenly_Phase4_FloorZoomView;

enum FloorMove {
    FloorWait,
    CarryUpperOff,
    CarryLowerOff,
    TapCapacitor,
    CarryCapacitor,
    TapPipe,
    CarryLowerBack,
    CarryUpperBack,
    HeldCup,
    RestoreWires,
    RestorePipe,
    TapWireDriver,
    CarryWireDriver,
    TapWire,
    TapPipeDriver,
    CarryPipeDriver,
    CarryPipeScrew,
    TapPipeEnd
};

int wirePopupMove(const F::View& v) {
    const FloorWirePopup::View p = v.wirePopup->view();
    // The same order as for the ceiling's popup: driver moving, driver seated, driver away,
    // screws, then wires. Each test counts on the ones before it having failed.
    if (!idle(p.driver)) return FloorWait;
    if (v.driverSnapped) return TapWireDriver;
    if (v.driverAway) return FloorWait;
    if (p.screwIndex >= 0 && p.screwIndex < F::kWireScrews)
        return shown(v.hand) ? CarryWireDriver : FloorWait;
    if (p.wireIndex >= 1 && p.wireIndex <= F::kWires && v.handShown) return TapWire;
    return FloorWait; // both open: the popup shrinks away
}

int pipePopupMove(const F::View& v) {
    const FloorPipePopup::View p = v.pipePopup->view();
    if (!idle(p.driver)) return FloorWait;
    if (v.driverSnapped) return TapPipeDriver;
    if (v.driverAway) return FloorWait;
    if (v.stage != F::PipeOut && v.stage != F::PipeBack) return FloorWait; // in for good: the popup goes
    // 2: still on a finger that the pause popup or a cancel took away; it follows the next one.
    if (p.screwState == FloorPipePopup::ScrewFree || p.screwState == FloorPipePopup::ScrewCarried)
        return idle(p.screw) && v.handShown ? CarryPipeScrew : FloorWait;
    if (p.pipeState == FloorPipePopup::PipeFree) return v.handShown ? TapPipeEnd : FloorWait;
    if (p.driverWanted) return shown(v.hand) ? CarryPipeDriver : FloorWait;
    return FloorWait;
}

int floorMove(F* s) {
    const F::View v = s->view();
    // An open popup decides alone. Whatever stage the floor behind it shows, no gesture for that
    // stage is chosen until the popup is closed or minimised.
    if (v.wirePopup && v.wirePopup->view().open) return wirePopupMove(v);
    if (v.pipePopup && v.pipePopup->view().open) return pipePopupMove(v);
    // A cup still held by a finger the pause popup took away follows the next finger's moves.
    if (v.cupHeld) return HeldCup;
    // A held cup needs no hint and is dealt with above; every gesture from here on waits for the
    // hand to be shown.
    if (!v.handShown) return FloorWait;
    // Minimised popups come before the stage, so that their unfinished work is taken up again
    // first.
    if (v.wirePopup && v.wirePopup->view().minimised) return RestoreWires;
    if (v.pipePopup && v.pipePopup->view().minimised) return RestorePipe;
    // Both flags need the capacitor at rest. Not held, it can be picked up; held but at rest, it
    // was picked up earlier and still has to be put down. While it moves both are false and the
    // floor waits.
    const bool capacitorFree = !v.capacitorHeld && idle(v.capacitor);
    const bool capacitorLeft = v.capacitorHeld && idle(v.capacitor); // picked, not put down
    switch (v.stage) {
    case F::UpperOff:
        return idle(v.heldCup) ? CarryUpperOff : FloorWait;
    case F::LowerOff:
        return idle(v.heldCup) ? CarryLowerOff : FloorWait;
    case F::OpenWires:
        return TapCapacitor;
    case F::WiresOpen:
        // The wire counter stands one past the last wire when all are open; only then may a free
        // capacitor be carried off. One that was left half-way is carried on regardless of the
        // count.
        return (capacitorFree && v.wirePopup->view().wireIndex == F::kWires + 1) || capacitorLeft
                   ? CarryCapacitor
                   : FloorWait;
    case F::PipeOut:
        return v.pipePopup ? FloorWait : TapPipe;
    case F::CapacitorBack:
        // A free capacitor goes back only after the pipe popup has gone; one already picked up
        // does not wait for that.
        return (capacitorFree && !v.pipePopup) || capacitorLeft ? CarryCapacitor : FloorWait;
    case F::CloseWires:
        return capacitorFree && v.wirePopup ? TapCapacitor : FloorWait;
    case F::LowerBack:
        return idle(v.heldCup) ? CarryLowerBack : FloorWait;
    case F::UpperBack:
        return idle(v.heldCup) ? CarryUpperBack : FloorWait;
    default:
        return FloorWait;
    }
}

// The target's centre is read after the press, so the hint hand can be passed as `to` even where
// the pick moves it.
void carryOnto(play::Harness& h, F* s, const kiln::Sprite* from, const kiln::Sprite* to) {
    pickAndDrop(h, s, centreOf(from), [to] { return centreOf(to); });
}
} // namespace

void playFloorZoomView(play::Harness& h) {
    if (!sceneLayer<F>(h, kFloor)) h.fail("the floor is not running");
    int move = 0;
    while (F* s = nextMove<F>(h, kFloor, floorMove, move, "the floor's next step")) {
        const F::View v = s->view();
        switch (move) {
        case CarryUpperOff:
            h.step("the upper cup off");
            carryOnto(h, s, v.upperCup, v.upperTray);
            break;
        case CarryLowerOff:
            h.step("the lower cup off");
            carryOnto(h, s, v.lowerCup, v.lowerTray);
            break;
        case TapCapacitor:
            h.step("tapping the capacitor");
            tapAt(h, s, centreOf(v.capacitor));
            break;
        case CarryCapacitor:
            // The pick itself moves the hand to where the capacitor goes.
            h.step("carrying the capacitor");
            carryOnto(h, s, v.capacitor, v.hand);
            break;
        case TapPipe:
            h.step("tapping the pipe");
            tapAt(h, s, centreOf(v.pipe));
            break;
        case CarryLowerBack:
            h.step("the lower cup back");
            // Putting a cup back swaps the two ends of the carry: it starts at the tray and ends
            // at the cup's own node.
            carryOnto(h, s, v.lowerTray, v.lowerCup);
            break;
        case CarryUpperBack:
            h.step("the upper cup back");
            carryOnto(h, s, v.upperTray, v.upperCup);
            break;
        case HeldCup: {
            h.step("a cup left on the finger");
            const F::Stage stage = v.stage;
            // The stage tells where the held cup was going: to its tray while the cups come off,
            // to its own place while they go back. Any stage not named here ends at the upper cup,
            // which fits UpperBack.
            const kiln::Sprite* to = stage == F::UpperOff    ? v.upperTray
                                     : stage == F::LowerOff  ? v.lowerTray
                                     : stage == F::LowerBack ? v.lowerCup
                                                             : v.upperCup;
            carryOnto(h, s, v.heldCup, to);
            break;
        }
        case RestoreWires:
            h.step("the wire box back from the corner");
            // The wire popup is brought back by a tap on the capacitor, the pipe popup by a tap
            // where the hand points.
            tapAt(h, s, centreOf(v.capacitor));
            break;
        case RestorePipe:
            h.step("the pipe popup back from the corner");
            tapAt(h, s, centreOf(v.hand));
            break;
        case TapWireDriver:
            h.step("turning a capacitor box screw");
            tapAt(h, s, centreOf(v.wirePopup->view().driver));
            break;
        case CarryWireDriver:
            h.step("the screwdriver onto a capacitor box screw");
            carryOnto(h, s, v.wirePopup->view().driver, v.hand);
            break;
        case TapWire: {
            h.step("tapping a wire");
            const FloorWirePopup::View p = v.wirePopup->view();
            // Wires count from 1 here as well: wire 2 is wires[1]. wirePopupMove has checked the
            // range.
            tapAt(h, s, centreOf(p.wires[static_cast<std::size_t>(p.wireIndex - 1)]));
            break;
        }
        case TapPipeDriver:
            h.step("turning the pipe screw");
            tapAt(h, s, centreOf(v.pipePopup->view().driver));
            break;
        case CarryPipeDriver:
            h.step("the screwdriver onto the pipe screw");
            carryOnto(h, s, v.pipePopup->view().driver, v.hand);
            break;
        case CarryPipeScrew:
            h.step("carrying the pipe screw");
            carryOnto(h, s, v.pipePopup->view().screw, v.hand);
            break;
        case TapPipeEnd:
            h.step("pulling the pipe's end");
            tapAt(h, s, centreOf(v.pipePopup->view().pipeEnd));
            break;
        default:
            break;
        }
    }
}

// ---- The motor ---------------------------------------------------------------------------------

namespace {
constexpr const char* kInner = Wrenly_Phase4_FanInnerView::kClassName;
using M = Wrenly_Phase4_FanInnerView;

// Items held a little above the finger on narrow layouts.
kiln::Vec2 lifted(kiln::Vec2 p) {
    // Lowers the finger by 0.3 of I5_Width: with 100 it goes 30 lower, with 0 the point stays as
    // it is. The product is a double, hence the cast back to float.
    return {p.x, static_cast<float>(p.y - 0.3 * I5_Width)};
}

enum InnerMove {
    InnerWait,
    TapDriverM,
    CarryDriverM,
    TapItem,
    CarryItem,
    CarryLifted,
    CarryBlower,
    CarryScrew
};

// The part a stage of the motor is about (null where the stage is the screwdriver's or none).
const kiln::Sprite* stageItem(const M::View& v) {
    switch (v.stage) {
    case M::CapOff:
        return v.cap;
    case M::CoilOff:
    case M::CoilBack:
        return v.coil;
    case M::SpringOut:
    case M::SpringBack:
        return v.spring;
    case M::PullerOn:
    case M::PullerOff:
        return v.puller;
    case M::Blow:
        return v.blower;
    case M::BearingIn:
        return v.bearing;
    case M::Hammer:
        return v.hammer;
    case M::ScrewsBack:
        return v.screwIndex >= 0 && v.screwIndex < M::kScrews
                   ? v.screws[static_cast<std::size_t>(v.screwIndex)]
                   : nullptr;
    default:
        return nullptr;
    }
}

int innerMove(M* s) {
    const M::View v = s->view();
    if (!idle(v.screwdriver)) return InnerWait; // the motor takes no touch while it travels or turns
    if (v.stage == M::ScrewsOut || v.stage == M::ScrewsTight) {
        if (v.driverSnapped) return TapDriverM;
        return shown(v.hand) ? CarryDriverM : InnerWait;
    }
    const kiln::Sprite* item = stageItem(v);
    if (!item || !v.handShown || !idle(item)) return InnerWait;
    switch (v.stage) {
    case M::PullerOff:
        return v.pullerToTap ? TapItem : InnerWait; // tapped away already
    case M::CapOff:
    case M::CoilOff:
    case M::CoilBack:
        return TapItem;
    case M::SpringOut:
    case M::PullerOn:
    case M::BearingIn:
    case M::SpringBack:
        return CarryLifted;
    case M::Blow:
        return CarryBlower;
    case M::Hammer:
        return CarryItem;
    default:
        return CarryScrew;
    }
}
} // namespace

namespace {
// The motor's leg, stopping before the first gesture of `stage` when one is given.
void playMotor(play::Harness& h, std::optional<M::Stage> stage) {
    if (!sceneLayer<M>(h, kInner)) h.fail("the motor is not running");
    int move = 0;
    while (M* s = nextMove<M>(h, kInner, innerMove, move, "the motor's next step")) {
        const M::View v = s->view();
        if (stage && v.stage == *stage) return;
        const kiln::Sprite* item = stageItem(v);
        const kiln::Sprite* hand = v.hand;
        switch (move) {
        case TapDriverM:
            h.step("turning a motor screw");
            tapAt(h, s, centreOf(v.screwdriver));
            break;
        case CarryDriverM:
            h.step("the screwdriver onto a motor screw");
            pickAndDrop(h, s, centreOf(v.screwdriver), [hand] { return centreOf(hand); });
            break;
        case TapItem:
            h.step("tapping a part away");
            tapAt(h, s, centreOf(item));
            break;
        case CarryItem:
            h.step("carrying a part");
            pickAndDrop(h, s, centreOf(item), [hand] { return centreOf(hand); });
            break;
        case CarryLifted:
        case CarryScrew:
            h.step(move == CarryScrew ? "a screw back in its hole" : "carrying a part");
            pickAndDrop(h, s, centreOf(item), [hand] { return lifted(centreOf(hand)); });
            break;
        case CarryBlower: {
            // The blower is held by the point it was taken at: aim its centre at the hand.
            h.step("the blower");
            const kiln::Rect box = item->boundingBox();
            const kiln::Vec2 grip{box.midX(), std::fmin(box.maxY(), 760.f) - 40.f};
            const kiln::Vec2 offset = item->position() - grip;
            pickAndDrop(h, s, grip, [hand, offset] { return centreOf(hand) - offset; });
            break;
        }
        default:
            break;
        }
    }
}
} // namespace

void playFanInnerView(play::Harness& h) {
    playMotor(h, std::nullopt);
}

void playFanInnerViewTo(play::Harness& h, Wrenly_Phase4_FanInnerView::Stage stage) {
    playMotor(h, stage);
}

// playFanInnerViewTo takes a stage and so does not fit a recipe's signature; playFanInnerView is
// registered in its place.
void installFanRecipes(play::Recipes& recipes) {
    recipes.add(kHub, playFanMainView);
    recipes.add(Wrenly_Phase4_PlugView::kClassName, playPlugView);
    recipes.add(Wrenly_Phase4_CellingZoomView::kClassName, playCellingZoomView);
    recipes.add(Wrenly_Phase4_FloorZoomView::kClassName, playFloorZoomView);
    recipes.add(Wrenly_Phase4_FanInnerView::kClassName, playFanInnerView);
}
