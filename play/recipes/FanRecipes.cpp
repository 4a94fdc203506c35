#include "play/recipes/FanRecipes.hpp"

#include "jobs/fan/FanScrewdriver.hpp"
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

template <class T>
T* waitFor(play::Harness& h, const char* className, const std::function<bool(T*)>& done,
           const std::string& what, double budget = kStepBudget) {
    return recipe::waitUntil<T>(h, className, ready<T>, done, what, budget);
}

bool shown(const kiln::Node* n) {
    return n && play::Harness::isShown(n) && n->scaleX() > 0.f;
}

// Press on `from` (layer units), one move to where `to` says once the press has been taken (a pick
// may move the target), release.
void pickAndDrop(play::Harness& h, const kiln::Node* layer, kiln::Vec2 from,
                 const std::function<kiln::Vec2()>& to) {
    h.press(world(layer, from));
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
    h.runUntil(
        [&] {
            if (h.runningClassName() != className) return true;
            layer = ready<T>(h, className);
            next = layer ? move(layer) : 0;
            return next != 0;
        },
        kStepBudget, what);
    return h.runningClassName() == className ? layer : nullptr;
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
        hub = waitFor<F>(
            h, kHub, [](F* l) { return l->hintHand->isVisible(); }, "the hand at the socket");
        h.step("tapping the wall socket");
        tapAt(h, hub, F::socketRect().center());
        if (!hub->socketTapped()) h.fail("the socket tap did not count");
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
    const kiln::Vec2 knob = s->knobSprite->position();
    constexpr float kRadius = 70.f;
    auto at = [&](float deg) {
        const float r = deg * 3.14159265f / 180.f;
        return kiln::Vec2{knob.x - kRadius * std::cos(r), knob.y + kRadius * std::sin(r)};
    };
    h.press(world(s, at(fromDeg)));
    const float step = toDeg > fromDeg ? 5.f : -5.f;
    for (float d = fromDeg; (step > 0 ? d <= toDeg : d >= toDeg); d += step) {
        if (!ready<V>(h, kPlug)) break;
        h.moveTo(world(s, at(d)));
        h.tick();
    }
    h.moveTo(world(s, at(toDeg)));
    h.release();
}

enum PlugMove { PlugWait, TapSwitch, TurnDown, TurnUp };

int plugMove(V* s) {
    switch (s->switchSprite->tag()) {
    case V::On:
        return s->hintHand->isVisible() ? TapSwitch : PlugWait;
    case V::SwitchedOff:
        return TurnDown;
    case V::TurnedDown:
        // Back from the chain the turn-up hint starts about 1 s after the return; a hand the
        // player has already sent away (a touch on the plate) waits for nothing.
        return s->hintHand->position() != JobScene::kParked || idle(s->hintHand) ? TurnUp : PlugWait;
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
        const float knob = s->knobSprite->rotation();
        if (move == TapSwitch) {
            h.step("tapping the switch");
            tapAt(h, s, centreOf(s->switchSprite));
        } else if (move == TurnDown) {
            // From wherever the regulator was left.
            h.step("turning the regulator down");
            turnKnob(h, s, std::fmin(knob, 160.f), 5.f);
            if (s->switchSprite->tag() == V::TurnedDown)
                recipe::waitGone(h, kPlug, "the ceiling pushed", kStepBudget);
        } else if (move == TurnUp) {
            h.step("turning the regulator up past the hint's end");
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
    if (s->popupOpen()) {
        if (!idle(s->driver)) return CeilingWait;
        if (s->driverSnapped) return TapDriver;
        if (s->driverAway) return CeilingWait;
        const int screw = s->screwIndex();
        if (screw >= 0 && screw < C::kScrews) return shown(s->hintHand) ? CarryDriver : CeilingWait;
        const int wire = s->wireIndex();
        if (wire >= 1 && wire <= C::kWires && s->hintHand->isVisible()) return TapConnector;
        return CeilingWait; // all open: the floor comes
    }
    if (s->wirePopup && s->closeButton && s->closeButton->tag() == 1) return Restore;
    if (!s->hintHand->isVisible()) return CeilingWait;
    switch (s->phase()) {
    case C::CanopyUp:
    case C::BoxClosed:
        return TapCanopy;
    case C::CanopyDown:
        return TapWireBox;
    case C::BoxOpen:
        return s->wirePopup ? TapWireBox : CeilingWait;
    default:
        return CeilingWait;
    }
}
} // namespace

void playCellingZoomView(play::Harness& h) {
    if (!sceneLayer<C>(h, kCeiling)) h.fail("the ceiling is not running");
    int move = 0;
    while (C* s = nextMove<C>(h, kCeiling, ceilingMove, move, "the ceiling's next step")) {
        switch (move) {
        case TapCanopy:
            h.step("tapping the canopy");
            tapAt(h, s, centreOf(s->canopy));
            break;
        case TapWireBox:
            h.step("tapping the wire box");
            tapAt(h, s, centreOf(s->wireBox));
            break;
        case Restore:
            h.step("the wire box back from the corner");
            tapAt(h, s, centreOf(s->hintHand));
            break;
        case TapDriver:
            h.step("turning a ceiling screw");
            tapAt(h, s, centreOf(s->driver));
            break;
        case CarryDriver:
            h.step("the screwdriver onto a ceiling screw");
            pickAndDrop(h, s, centreOf(s->driver), [s] { return centreOf(s->hintHand); });
            break;
        case TapConnector:
            h.step("tapping a connector");
            tapAt(h, s, centreOf(s->connectors[static_cast<std::size_t>(s->wireIndex() - 1)]));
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
using fan::held;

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

int wirePopupMove(F* s) {
    FloorWirePopup* p = s->wirePopup;
    if (!idle(p->wireDriver)) return FloorWait;
    if (s->driverSnapped) return TapWireDriver;
    if (s->driverAway) return FloorWait;
    const int screw = p->screwIndex();
    if (screw >= 0 && screw < F::kWireScrews) return shown(s->hintHand) ? CarryWireDriver : FloorWait;
    const int wire = p->wireIndex();
    if (wire >= 1 && wire <= F::kWires && s->hintHand->isVisible()) return TapWire;
    return FloorWait; // both open: the popup shrinks away
}

int pipePopupMove(F* s) {
    FloorPipePopup* p = s->pipePopup;
    if (!idle(p->pipeDriver)) return FloorWait;
    if (s->driverSnapped) return TapPipeDriver;
    if (s->driverAway) return FloorWait;
    const bool pipeStage = s->stage() == F::PipeOut || s->stage() == F::PipeBack;
    if (!pipeStage) return FloorWait; // the screw is in for good: the popup goes
    // 2: still on a finger that the pause popup or a cancel took away; it follows the next one.
    if (p->pipeScrew->tag() == 1 || p->pipeScrew->tag() == 2)
        return idle(p->pipeScrew) && s->hintHand->isVisible() ? CarryPipeScrew : FloorWait;
    if (p->outerPipe->tag() == 1) return s->hintHand->isVisible() ? TapPipeEnd : FloorWait;
    // The driver is wanted while the screw is still in, or back in its hole.
    if (p->pipeDriver->opacity() == 255) return shown(s->hintHand) ? CarryPipeDriver : FloorWait;
    return FloorWait;
}

int floorMove(F* s) {
    if (s->wirePopupOpen()) return wirePopupMove(s);
    if (s->pipePopupOpen()) return pipePopupMove(s);
    // A cup still held by a finger the pause popup took away follows the next finger's moves.
    if (held(s->upperCup) || held(s->lowerCup)) return HeldCup;
    if (!s->hintHand->isVisible()) return FloorWait;
    if (s->wirePopup && s->wirePopup->minimised()) return RestoreWires;
    if (s->pipePopup && s->pipePopup->minimised()) return RestorePipe;
    const bool capacitorFree = !held(s->capacitor) && idle(s->capacitor);
    const bool capacitorLeft = held(s->capacitor) && idle(s->capacitor); // picked, not put down
    switch (s->stage()) {
    case F::UpperOff:
        return idle(s->proxy) ? CarryUpperOff : FloorWait;
    case F::LowerOff:
        return idle(s->proxy) ? CarryLowerOff : FloorWait;
    case F::OpenWires:
        return TapCapacitor;
    case F::WiresOpen:
        return (capacitorFree && s->wireIndex() == F::kWires + 1) || capacitorLeft ? CarryCapacitor
                                                                                   : FloorWait;
    case F::PipeOut:
        return s->pipePopup ? FloorWait : TapPipe;
    case F::CapacitorBack:
        return (capacitorFree && !s->pipePopup) || capacitorLeft ? CarryCapacitor : FloorWait;
    case F::CloseWires:
        return capacitorFree && s->wirePopup ? TapCapacitor : FloorWait;
    case F::LowerBack:
        return idle(s->proxy) ? CarryLowerBack : FloorWait;
    case F::UpperBack:
        return idle(s->proxy) ? CarryUpperBack : FloorWait;
    default:
        return FloorWait;
    }
}

void carryOnto(play::Harness& h, F* s, kiln::Sprite* from, kiln::Sprite* to) {
    pickAndDrop(h, s, centreOf(from), [to] { return centreOf(to); });
}
} // namespace

void playFloorZoomView(play::Harness& h) {
    if (!sceneLayer<F>(h, kFloor)) h.fail("the floor is not running");
    int move = 0;
    while (F* s = nextMove<F>(h, kFloor, floorMove, move, "the floor's next step")) {
        kiln::Sprite* hand = s->hintHand;
        switch (move) {
        case CarryUpperOff:
            h.step("the upper cup off");
            carryOnto(h, s, s->upperCup, s->upperTray);
            break;
        case CarryLowerOff:
            h.step("the lower cup off");
            carryOnto(h, s, s->lowerCup, s->lowerTray);
            break;
        case TapCapacitor:
            h.step("tapping the capacitor");
            tapAt(h, s, centreOf(s->capacitor));
            break;
        case CarryCapacitor:
            // The pick itself moves the hand to where the capacitor goes.
            h.step("carrying the capacitor");
            carryOnto(h, s, s->capacitor, hand);
            break;
        case TapPipe:
            h.step("tapping the pipe");
            tapAt(h, s, centreOf(s->pipe));
            break;
        case CarryLowerBack:
            h.step("the lower cup back");
            carryOnto(h, s, s->lowerTray, s->lowerCup);
            break;
        case CarryUpperBack:
            h.step("the upper cup back");
            carryOnto(h, s, s->upperTray, s->upperCup);
            break;
        case HeldCup: {
            h.step("a cup left on the finger");
            const int stage = s->stage();
            kiln::Sprite* to = stage == F::UpperOff    ? s->upperTray
                               : stage == F::LowerOff  ? s->lowerTray
                               : stage == F::LowerBack ? s->lowerCup
                                                       : s->upperCup;
            carryOnto(h, s, s->proxy, to);
            break;
        }
        case RestoreWires:
            h.step("the wire box back from the corner");
            tapAt(h, s, centreOf(s->capacitor));
            break;
        case RestorePipe:
            h.step("the pipe popup back from the corner");
            tapAt(h, s, centreOf(hand));
            break;
        case TapWireDriver:
            h.step("turning a capacitor box screw");
            tapAt(h, s, centreOf(s->wirePopup->wireDriver));
            break;
        case CarryWireDriver:
            h.step("the screwdriver onto a capacitor box screw");
            carryOnto(h, s, s->wirePopup->wireDriver, hand);
            break;
        case TapWire:
            h.step("tapping a wire");
            tapAt(h, s, centreOf(s->wirePopup->wires[static_cast<std::size_t>(s->wireIndex() - 1)]));
            break;
        case TapPipeDriver:
            h.step("turning the pipe screw");
            tapAt(h, s, centreOf(s->pipePopup->pipeDriver));
            break;
        case CarryPipeDriver:
            h.step("the screwdriver onto the pipe screw");
            carryOnto(h, s, s->pipePopup->pipeDriver, hand);
            break;
        case CarryPipeScrew:
            h.step("carrying the pipe screw");
            carryOnto(h, s, s->pipePopup->pipeScrew, hand);
            break;
        case TapPipeEnd:
            h.step("pulling the pipe's end");
            tapAt(h, s, centreOf(s->pipePopup->outerPipe));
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
kiln::Sprite* stageItem(M* s) {
    switch (s->stage()) {
    case 1:
        return s->cap;
    case 2:
    case 10:
        return s->coil;
    case 3:
    case 9:
        return s->spring;
    case 4:
    case 5:
        return s->puller;
    case 6:
        return s->blower;
    case 7:
        return s->bearing;
    case 8:
        return s->hammer;
    case 11: {
        const int k = s->screwIndex();
        return k >= 0 && k < M::kScrews ? s->FI_FanWinsScrew[static_cast<std::size_t>(k)] : nullptr;
    }
    default:
        return nullptr;
    }
}

int innerMove(M* s) {
    if (!idle(s->screwdriver)) return InnerWait; // the motor takes no touch while it travels or turns
    const int stage = s->stage();
    if (stage == 0 || stage == 12) {
        if (s->driverSnapped) return TapDriverM;
        return shown(s->hintHand) ? CarryDriverM : InnerWait;
    }
    kiln::Sprite* item = stageItem(s);
    if (!item || !s->hintHand->isVisible() || !idle(item)) return InnerWait;
    switch (stage) {
    case 5:
        return item->tag() == M::kPullerPulled ? TapItem : InnerWait; // tapped away already
    case 1:
    case 2:
    case 10:
        return TapItem;
    case 3:
    case 4:
    case 7:
    case 9:
        return CarryLifted;
    case 6:
        return CarryBlower;
    case 8:
        return CarryItem;
    default:
        return CarryScrew;
    }
}
} // namespace

void playFanInnerView(play::Harness& h) {
    playFanInnerViewTo(h, -1);
}

void playFanInnerViewTo(play::Harness& h, int stage) {
    if (!sceneLayer<M>(h, kInner)) h.fail("the motor is not running");
    int move = 0;
    while (M* s = nextMove<M>(h, kInner, innerMove, move, "the motor's next step")) {
        if (s->stage() == stage) return;
        kiln::Sprite* item = stageItem(s);
        kiln::Sprite* hand = s->hintHand;
        switch (move) {
        case TapDriverM:
            h.step("turning a motor screw");
            tapAt(h, s, centreOf(s->screwdriver));
            break;
        case CarryDriverM:
            h.step("the screwdriver onto a motor screw");
            pickAndDrop(h, s, centreOf(s->screwdriver), [hand] { return centreOf(hand); });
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

void installFanRecipes(play::Recipes& recipes) {
    recipes.add(kHub, playFanMainView);
    recipes.add(Wrenly_Phase4_PlugView::kClassName, playPlugView);
    recipes.add(Wrenly_Phase4_CellingZoomView::kClassName, playCellingZoomView);
    recipes.add(Wrenly_Phase4_FloorZoomView::kClassName, playFloorZoomView);
    recipes.add(Wrenly_Phase4_FanInnerView::kClassName, playFanInnerView);
}
