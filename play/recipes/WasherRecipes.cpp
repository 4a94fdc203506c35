#include "play/recipes/WasherRecipes.hpp"

#include "jobs/washer/Wrenly_Phase3_View1.hpp"
#include "jobs/washer/Wrenly_Phase3_View2.hpp"
#include "jobs/washer/Wrenly_Phase3_View3.hpp"
#include "jobs/washer/Wrenly_Phase3_View4.hpp"
#include "jobs/washer/Wrenly_Phase3_View5.hpp"
#include "play/harness.hpp"
#include "play/recipe_book.hpp"
#include "play/recipes/DialogueRecipes.hpp"
#include "play/recipes/OverlayHintRecipes.hpp"
#include "play/recipes/SceneLayer.hpp"
#include "shell/Globals.hpp"
#include "toolkit/HintAnimation.hpp"

#include "kiln/input.hpp"
#include "kiln/sprite.hpp"

#include <array>
#include <functional>
#include <string>

// Every recipe here plays its scene from wherever it stands: random input may already have done a
// step or left an item half way. Each pass waits for the scene to be ready for some step, reads
// which one from the scene, plays it and reads the scene afresh; a scene that has left ends the
// recipe through recipe::stillRunning.

namespace {

// The longest wait between two gestures inside a washer scene: the belt popup's 4 s close, the
// wheel's 7.5 s to the panel's return.
constexpr double kStepBudget = 12.0;

using overlayhint::hinting;
using overlayhint::takesTouches;
using recipe::centreOf;
using recipe::drag;
using recipe::idle;
using recipe::sceneLayer;
using recipe::world;
using recipe::worldCentre;

// The scene's layer while it takes touches.
template <class T> T* takingTouches(play::Harness& h, const char* cls) {
    T* s = sceneLayer<T>(h, cls);
    return s && takesTouches(s) ? s : nullptr;
}

template <class T>
T* waitFor(play::Harness& h, const char* cls, const std::function<bool(T*)>& done, const std::string& what,
           double budget = kStepBudget) {
    return recipe::waitUntil<T>(h, cls, takingTouches<T>, done, what, budget);
}

void waitGone(play::Harness& h, const char* cls, const std::string& what) {
    recipe::waitGone(h, cls, what, kStepBudget);
}

// The scene's layer again after a gesture; ends the recipe when the scene has left meanwhile.
template <class T> T* again(play::Harness& h, const char* cls) {
    recipe::stillRunning(h, cls);
    T* s = sceneLayer<T>(h, cls);
    if (!s) h.fail(std::string("the scene ") + cls + " has no layer of its own");
    return s;
}

constexpr const char* kHub = Wrenly_Phase3_View1::kClassName;
constexpr const char* kUnplug = Wrenly_Phase3_View2::kClassName;
constexpr const char* kBack = Wrenly_Phase3_View3::kClassName;
constexpr const char* kReplug = Wrenly_Phase3_View4::kClassName;
constexpr const char* kRack = Wrenly_Phase3_View5::kClassName;

} // namespace

// ---- The wall socket ------------------------------------------------------------------------------

void playWasherUnplug(play::Harness& h) {
    using V = Wrenly_Phase3_View2;
    using Step = V::Step;
    if (!sceneLayer<V>(h, kUnplug)) h.fail("the unplug scene is not running");
    // A stray tap may have switched the socket off, or pulled the plug too.
    for (V* s = again<V>(h, kUnplug); s->view().step != Step::PlugPulled; s = again<V>(h, kUnplug)) {
        s = waitFor<V>(
            h, kUnplug,
            [](V* l) {
                return hinting(l) && (l->view().step == Step::SwitchLive || l->view().step == Step::PlugLive);
            },
            s->view().step == Step::PlugLive ? "the hand at the plug" : "the hand at the socket's switch");
        const V::View v = s->view();
        h.tap(world(s, designPoint(v.step == Step::SwitchLive ? v.switchAt : v.plugAt)));
    }
    waitGone(h, kUnplug, "the unplug scene popped");
}

void playWasherReplug(play::Harness& h) {
    using V = Wrenly_Phase3_View4;
    if (!sceneLayer<V>(h, kReplug)) h.fail("the re-plug scene is not running");
    // A hold the system cancelled leaves the plug in the air, following the next finger that
    // moves: it is carried from where it hangs like a plug just taken.
    auto plugReady = [](const V* l) {
        const V::View v = l->view();
        return v.stage == V::PlugPrompted && (v.plugFree || v.plugHeld);
    };
    for (V* s = again<V>(h, kReplug); s->view().stage != V::SwitchedOn; s = again<V>(h, kReplug)) {
        // A plug let go by random input slides home without the hand: the plug itself is the cue.
        s = waitFor<V>(
            h, kReplug,
            [&](V* l) { return plugReady(l) || (l->view().stage == V::SwitchPrompted && hinting(l)); },
            s->view().stage < V::SwitchPrompted ? "the plug free to take" : "the hand at the switch");
        if (s->view().stage == V::SwitchPrompted) {
            h.tap(world(s, designPoint(V::kPoints.switchAt)));
            continue;
        }
        // The plug is held by its head: bring the finger onto the socket.
        drag(h, world(s, s->view().plugBox.center()), {world(s, designPoint(V::kPoints.socketAt))});
        s = again<V>(h, kReplug);
        if (s->view().plugFree || s->view().plugHeld) h.fail("the plug did not go into the socket");
    }
    waitGone(h, kReplug, "the re-plug scene popped");
}

// ---- The back of the machine ----------------------------------------------------------------------

namespace {

using Back = Wrenly_Phase3_View3;

// The tightening strokes done so far, from the roll shadow's opacity (255 none, 254 one, 253 two).
int strokesDone(const Back* l) {
    return 255 - l->beltPopup()->rollShadow()->opacity();
}

// The first pipe piece still in the tray and free to take, or -1.
int freePiece(const Back* l) {
    for (int k = 0; k < Back::kPieces; ++k) {
        const kiln::Sprite* thumb = l->pipePopup()->pieceThumbs()[k];
        if (!l->pipePopup()->piecePlaced(k) && thumb->isVisible() && idle(thumb)) return k;
    }
    return -1;
}

// What the back panel waits for now, as the next gesture of its recipe.
enum class BackMove { None, PanelOff, Pulley, BrokenBelt, NewBelt, Stroke, Leak, Piece, Wheel, PanelBack };

BackMove nextBackMove(const Back* l) {
    const WasherBeltPopup* belt = l->beltPopup();
    if (l->pipePopupOpen()) {
        if (l->dragMode() != Back::None) return BackMove::None;
        if (l->step() == Back::Strokes) return freePiece(l) >= 0 ? BackMove::Piece : BackMove::None;
        if (l->step() == Back::Wheel && l->pipePopup()->valveWheel()->opacity() == Back::OpacityLive)
            return BackMove::Wheel;
        return BackMove::None;
    }
    if (l->beltPopupOpen()) {
        if (l->dragMode() != Back::None || !hinting(l)) return BackMove::None;
        if (l->step() == Back::BrokenBelt && belt->brokenBelt()->opacity() == Back::OpacityLive)
            return BackMove::BrokenBelt;
        if (l->step() == Back::NewBelt && belt->beltThumb()->opacity() == Back::OpacityLive &&
            idle(belt->beltThumb()))
            return BackMove::NewBelt;
        if (l->step() == Back::Strokes && strokesDone(l) < 2) return BackMove::Stroke;
        return BackMove::None;
    }
    if (!hinting(l)) return BackMove::None;
    switch (l->step()) {
    case Back::PanelOff:
        return l->backPanel()->opacity() == Back::OpacityLive ? BackMove::PanelOff : BackMove::None;
    case Back::OpenBelt:
        return l->pulleyCentre()->opacity() == Back::OpacityLive ? BackMove::Pulley : BackMove::None;
    case Back::Strokes:
        return strokesDone(l) == 2 ? BackMove::Leak : BackMove::None;
    case Back::PanelBack:
        return l->backPanel()->opacity() == Back::OpacityLive && idle(l->backPanel()) ? BackMove::PanelBack
                                                                                      : BackMove::None;
    default:
        return BackMove::None;
    }
}

void playBackMove(play::Harness& h, Back* s, BackMove move) {
    const WasherBeltPopup* belt = s->beltPopup();
    const WasherPipePopup* pipe = s->pipePopup();
    switch (move) {
    case BackMove::PanelOff:
    case BackMove::Pulley:
        h.tap(worldCentre(move == BackMove::PanelOff ? s->backPanel() : s->pulleyCentre()));
        break;
    case BackMove::BrokenBelt:
        h.tap(worldCentre(belt->brokenBelt()));
        break;
    case BackMove::NewBelt: {
        // The belt hangs above the finger: the finger goes just below the roll's contact point.
        const kiln::Vec2 contact = designPoint(Back::kRollContact);
        drag(h, worldCentre(belt->beltThumb()), {world(s, {contact.x, contact.y - 20.f})});
        s = again<Back>(h, kBack);
        if (idle(s->beltPopup()->fittedBelt())) h.fail("the new belt did not go onto the roll");
        break;
    }
    case BackMove::Stroke: {
        const int before = strokesDone(s);
        const kiln::Vec2 r = belt->roll()->position();
        drag(h, world(s, r), {world(s, {r.x - 100.f, r.y - 60.f})});
        s = again<Back>(h, kBack);
        if (strokesDone(s) != before + 1) h.fail("the stroke did not tighten the belt");
        break;
    }
    case BackMove::Leak:
        for (const kiln::Sprite* leak : s->leaks())
            if (leak->isVisible()) {
                h.tap(worldCentre(leak));
                break;
            }
        break;
    case BackMove::Piece: {
        const int k = freePiece(s);
        // The piece stands on the finger: the finger just below and left of its place.
        const kiln::Vec2 target = pipe->target(k) - kiln::Vec2{25.f, 25.f};
        drag(h, worldCentre(pipe->pieceThumbs()[k]), {pipe->toWorldSpace(target)});
        s = again<Back>(h, kBack);
        if (!s->pipePopup()->piecePlaced(k))
            h.fail("pipe piece " + std::to_string(k + 1) + " was not placed");
        break;
    }
    case BackMove::Wheel: {
        const kiln::Vec2 w = pipe->valveWheel()->position();
        drag(h, pipe->toWorldSpace({w.x, w.y - 24.f}), {pipe->toWorldSpace({w.x - 40.f, w.y - 24.f})});
        break;
    }
    case BackMove::PanelBack:
        drag(h, worldCentre(s->backPanel()), {world(s, designPoint(Back::kPanelHome))});
        break;
    case BackMove::None:
        break;
    }
}

// The panel is back on: it slides home and the scene pops by itself.
bool panelPutBack(const Back* l) {
    return l->step() == Back::Finished || (l->step() == Back::PanelBack && l->dragMode() == Back::None &&
                                           l->backPanel()->opacity() == Back::OpacityUsed);
}

} // namespace

void playWasherBackPanel(play::Harness& h) {
    if (!sceneLayer<Back>(h, kBack)) h.fail("the back panel is not running");
    for (Back* s = again<Back>(h, kBack); !panelPutBack(s); s = again<Back>(h, kBack)) {
        s = waitFor<Back>(
            h, kBack, [](Back* l) { return nextBackMove(l) != BackMove::None; },
            "the back panel's next step");
        playBackMove(h, s, nextBackMove(s));
    }
    waitGone(h, kBack, "the back panel scene popped");
}

// ---- The drying rack ------------------------------------------------------------------------------

void playWasherDryingRack(play::Harness& h) {
    using V = Wrenly_Phase3_View5;
    if (!sceneLayer<V>(h, kRack)) h.fail("the drying rack is not running");
    // The scene takes the live cloth with the highest tag that lies under the finger.
    auto nextCloth = [](const V* l) {
        kiln::Sprite* cloth = nullptr;
        for (kiln::Sprite* c : l->cloths())
            if (c->opacity() == V::OpacityLive && (!cloth || c->tag() > cloth->tag())) cloth = c;
        return cloth;
    };
    for (V* s = again<V>(h, kRack); !s->allHung(); s = again<V>(h, kRack)) {
        s = waitFor<V>(
            h, kRack,
            [&](V* l) {
                if (l->dragMode() != V::Nothing) return false;
                for (const kiln::Sprite* c : l->cloths())
                    if (!idle(c)) return false;
                return nextCloth(l) != nullptr;
            },
            "a wet cloth to take");
        kiln::Sprite* cloth = nextCloth(s);
        int place = 0;
        while (place < 3 && s->placeTaken(place))
            ++place;
        if (place == 3) h.fail("nothing left to hang");
        // The cloth hangs below the finger: come up under the place, then hold just above it.
        const kiln::Vec2 p = s->rackPlace(place);
        drag(h, worldCentre(cloth), {world(s, {p.x, 450.f}), world(s, {p.x, p.y + 10.f})});
        s = again<V>(h, kRack);
        if (!s->placeTaken(place)) h.fail("the cloth did not hang");
    }
    waitGone(h, kRack, "the drying rack popped");
}

// ---- The laundry room -----------------------------------------------------------------------------

namespace {

// The wash itself runs 13.1 s from the power tap to the door.
constexpr double kWashBudget = 20.0;

using Hub = Wrenly_Phase3_View1;

Hub* waitHub(play::Harness& h, const std::function<bool(Hub*)>& done, const std::string& what,
             double budget = kStepBudget) {
    return waitFor<Hub>(
        h, kHub, [&](Hub* s) { return s->view().dragMode == Hub::Nothing && done(s); }, what, budget);
}

kiln::Vec2 machinePoint(const Hub* s, const kiln::Node* n) {
    return s->view().machineLayer->toWorldSpace(centreOf(n));
}

// The live cloth with the highest tag among these, which the hub takes first.
const kiln::Sprite* liveIn(const std::array<const kiln::Sprite*, 3>& cloths) {
    const kiln::Sprite* best = nullptr;
    for (const kiln::Sprite* c : cloths)
        if (c->isVisible() && c->opacity() == Hub::OpacityLive && (!best || c->tag() > best->tag())) best = c;
    return best;
}

// Whether the hub waits for the gesture of its current stage.
bool laundryReady(const Hub* l) {
    switch (l->view().stage) {
    case Hub::DirtyClothes: {
        const kiln::Sprite* c = liveIn(l->view().basketCloths);
        return c && idle(c);
    }
    case Hub::WetClothes: {
        const kiln::Sprite* c = liveIn(l->view().machineCloths);
        return c && idle(c);
    }
    case Hub::Detergent:
        return hinting(l) && idle(l->view().detergent);
    case Hub::StainRemover:
        return hinting(l) && idle(l->view().stainRemover);
    case Hub::Socket:
    case Hub::Done:
        return false;
    default:
        return hinting(l);
    }
}

void pourBottle(play::Harness& h, Hub* s, const kiln::Sprite* bottle, const std::string& what) {
    drag(h, worldCentre(bottle), {machinePoint(s, s->view().powderBoxLid)});
    if (idle(bottle)) h.fail(what + ": the bottle did not pour");
}

void playLaundryStep(play::Harness& h, Hub* s) {
    switch (s->view().stage) {
    case Hub::OpenDoor:
        h.tap(world(s, designPoint(Hub::kPoints.firstOpen.at)));
        break;
    case Hub::DirtyClothes: {
        // The cloth stands on the finger: hold it just below the drum's opening.
        const kiln::Vec2 drum = designPoint(Hub::kPoints.drum);
        drag(h, worldCentre(liveIn(s->view().basketCloths)), {world(s, {drum.x, drum.y - 40.f})});
        break;
    }
    case Hub::CloseDoor:
        h.tap(world(s, designPoint(Hub::kPoints.firstClose.at)));
        break;
    case Hub::OpenBox:
    case Hub::CloseBox:
        h.tap(machinePoint(s, s->view().powderBoxLid));
        break;
    case Hub::Detergent:
        pourBottle(h, s, s->view().detergent, "the detergent");
        break;
    case Hub::StainRemover:
        pourBottle(h, s, s->view().stainRemover, "the stain remover");
        break;
    case Hub::PowerOn:
        h.tap(machinePoint(s, s->view().powerButton));
        break;
    case Hub::OpenDoorAgain:
        h.tap(world(s, designPoint(Hub::kPoints.secondOpen.at)));
        break;
    case Hub::WetClothes:
        drag(h, machinePoint(s, liveIn(s->view().machineCloths)), {worldCentre(s->view().basketBack)});
        break;
    case Hub::CloseDoorAgain:
        h.tap(world(s, designPoint(Hub::kPoints.secondClose.at)));
        break;
    default:
        break;
    }
}

std::string laundryWait(Hub::Stage stage) {
    switch (stage) {
    case Hub::OpenDoor:
        return "the hand at the door";
    case Hub::DirtyClothes:
        return "a dirty cloth to take";
    case Hub::CloseDoor:
        return "the hand at the door to close it";
    case Hub::OpenBox:
        return "the hand at the powder box";
    case Hub::Detergent:
        return "the detergent";
    case Hub::StainRemover:
        return "the stain remover";
    case Hub::CloseBox:
        return "the hand at the lid";
    case Hub::PowerOn:
        return "the hand at the power button";
    case Hub::OpenDoorAgain:
        return "the wash to end";
    case Hub::WetClothes:
        return "a wet cloth to take";
    case Hub::CloseDoorAgain:
        return "the hand at the door to close it again";
    default: // the repair's last pop and the door hint still to come
        return "the hand at the door";
    }
}

void playLaundry(play::Harness& h) {
    for (Hub* s = again<Hub>(h, kHub); s->view().stage != Hub::Done; s = again<Hub>(h, kHub)) {
        // The wash is the longest wait: from the power tap to the door.
        const bool washing =
            s->view().stage == Hub::PowerOn && s->view().powerButton->opacity() != Hub::OpacityLive;
        s = waitHub(
            h, [](Hub* l) { return laundryReady(l); },
            laundryWait(washing ? Hub::OpenDoorAgain : s->view().stage),
            washing || s->view().stage == Hub::OpenDoorAgain ? kWashBudget : kStepBudget);
        const Hub::Stage stage = s->view().stage;
        playLaundryStep(h, s);
        if (stage == Hub::CloseDoorAgain) break;
    }
    h.step("the drying rack pushed");
    h.runUntil([&] { return h.runningClassName() != kHub; }, kStepBudget, "the drying rack pushed");
}

} // namespace

void playWasherHub(play::Harness& h) {
    Hub* s = sceneLayer<Hub>(h, kHub);
    if (!s) h.fail("the laundry room is not running");
    if (s->view().stage == Hub::Done) {
        // Back from the drying rack: the closing lines, the reward and the high five.
        h.step("the hub letting the dialogue go on");
        h.runUntil(
            [&] {
                Hub* l = sceneLayer<Hub>(h, kHub);
                return !l || l->view().laundryDone;
            },
            kStepBudget, "the hub back from the drying rack");
        if (!sceneLayer<Hub>(h, kHub)) return;
        giveHighFive(h);
        return;
    }
    if (!s->view().chainStarted) {
        waitForHandOver(h);
        s = again<Hub>(h, kHub);
    }
    // Random input may have tapped the socket already; the chain then pushes its scenes by itself.
    if (!s->view().chainStarted) {
        s = waitHub(
            h, [](Hub* l) { return l->view().socketArmed && hinting(l) && idle(l->menuButton); },
            "the hand at the wall socket");
        h.tap(world(s, designPoint(Hub::kPoints.socketTap)));
        if (!again<Hub>(h, kHub)->view().chainStarted) h.fail("the wall socket did not answer");
        h.step("the unplug scene pushed");
        h.runUntil([&] { return h.runningClassName() != kHub; }, kStepBudget, "the unplug scene pushed");
        return;
    }
    if (s->view().subScenesPending) {
        // Between two scenes of the repair: the next one comes 0.1 s after the last popped.
        h.step("the repair's next scene");
        h.runUntil(
            [&] {
                Hub* l = sceneLayer<Hub>(h, kHub);
                return !l || !l->view().subScenesPending;
            },
            kStepBudget, "the repair's next scene");
        if (!sceneLayer<Hub>(h, kHub)) return;
    }
    playLaundry(h);
}

void installWasherRecipes(play::Recipes& recipes) {
    recipes.add(kHub, playWasherHub);
    recipes.add(kUnplug, playWasherUnplug);
    recipes.add(kBack, playWasherBackPanel);
    recipes.add(kReplug, playWasherReplug);
    recipes.add(kRack, playWasherDryingRack);
}
