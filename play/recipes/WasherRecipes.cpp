#include "play/recipes/WasherRecipes.hpp"

#include "jobs/washer/Wrenly_Phase3_View1.hpp"
#include "jobs/washer/Wrenly_Phase3_View2.hpp"
#include "jobs/washer/Wrenly_Phase3_View3.hpp"
#include "jobs/washer/Wrenly_Phase3_View4.hpp"
#include "jobs/washer/Wrenly_Phase3_View5.hpp"
#include "play/harness.hpp"
#include "play/recipes.hpp"
#include "play/recipes/DialogueRecipes.hpp"
#include "play/recipes/OverlayHintRecipes.hpp"
#include "shell/Globals.hpp"
#include "toolkit/HintAnimation.hpp"

#include "kiln/input.hpp"
#include "kiln/sprite.hpp"

#include <array>
#include <functional>
#include <string>

namespace {

// The longest wait between two gestures inside a washer scene: the belt popup's 4 s close, the
// wheel's 7.5 s to the panel's return.
constexpr double kStepBudget = 12.0;

using overlayhint::hinting;
using overlayhint::sceneLayer;
using overlayhint::takesTouches;

template <class T>
T* waitReady(play::Harness& h, const char* cls, const std::function<bool(T*)>& done,
             const std::string& what) {
    return overlayhint::waitReady<T>(h, cls, done, what, kStepBudget);
}
void waitGone(play::Harness& h, const char* cls, const std::string& what) {
    overlayhint::waitGone(h, cls, what, kStepBudget);
}

kiln::Vec2 world(const kiln::Node* layer, kiln::Vec2 layerPoint) {
    return layer->toWorldSpace(layerPoint);
}
kiln::Vec2 centreOf(const kiln::Node* n) {
    return n->boundingBox().center();
}
// A node's box centre, through its parent, in world space.
kiln::Vec2 worldCentre(const kiln::Node* n) {
    return n->parent()->toWorldSpace(centreOf(n));
}

void drag(play::Harness& h, kiln::Vec2 from, const std::vector<kiln::Vec2>& path) {
    h.press(from);
    h.tick();
    for (kiln::Vec2 p : path) {
        h.moveTo(p);
        h.tick();
    }
    h.release();
    h.tick();
}

// ---- Unplug ---------------------------------------------------------------------------------------

constexpr const char* kHub = Wrenly_Phase3_View1::kClassName;
constexpr const char* kUnplug = Wrenly_Phase3_View2::kClassName;
constexpr const char* kBack = Wrenly_Phase3_View3::kClassName;
constexpr const char* kReplug = Wrenly_Phase3_View4::kClassName;
constexpr const char* kRack = Wrenly_Phase3_View5::kClassName;

} // namespace

void playWasherUnplug(play::Harness& h) {
    using V = Wrenly_Phase3_View2;
    if (!sceneLayer<V>(h, kUnplug)) h.fail("the unplug scene is not running");
    V* s = sceneLayer<V>(h, kUnplug);
    // A stray tap may have switched the socket off already.
    if (s->wallSwitch->opacity() != V::OpacityUsed) {
        s = waitReady<V>(
            h, kUnplug, [](V* l) { return hinting(l) && l->wallSwitch->opacity() == V::OpacityLive; },
            "the hand at the socket's switch");
        h.tap(world(s, designPoint(V::kSteps.switchAt)));
    }
    s = waitReady<V>(
        h, kUnplug,
        [](V* l) {
            return hinting(l) && l->wallSwitch->opacity() == V::OpacityUsed &&
                   l->plug->opacity() == V::OpacityLive;
        },
        "the hand at the plug");
    h.tap(world(s, designPoint(V::kSteps.plugAt)));
    waitGone(h, kUnplug, "the unplug scene popped");
}

void playWasherReplug(play::Harness& h) {
    using V = Wrenly_Phase3_View4;
    if (!sceneLayer<V>(h, kReplug)) h.fail("the re-plug scene is not running");
    V* s = waitReady<V>(
        h, kReplug,
        [](V* l) { return hinting(l) && l->stage == V::PlugPrompted && l->plug->runningActionCount() == 0; },
        "the hand from the plug to the socket");
    // The plug is held by its head: bring the finger onto the socket.
    drag(h, worldCentre(s->plug), {world(s, designPoint(V::kSocketAt))});
    if (s->stage != V::PlugPrompted || s->plug->opacity() != V::OpacityUsed || s->isDragging != 0)
        h.fail("the plug did not go into the socket");
    s = waitReady<V>(
        h, kReplug, [](V* l) { return hinting(l) && l->stage == V::SwitchPrompted; },
        "the hand at the switch");
    h.tap(world(s, designPoint(V::kSwitchAt)));
    waitGone(h, kReplug, "the re-plug scene popped");
}

void playWasherBackPanel(play::Harness& h) {
    using V = Wrenly_Phase3_View3;
    if (!sceneLayer<V>(h, kBack)) h.fail("the back panel is not running");
    V* s = waitReady<V>(
        h, kBack, [](V* l) { return hinting(l) && l->step == V::PanelOff; }, "the hand at the back panel");
    h.tap(worldCentre(s->backPanel));
    s = waitReady<V>(
        h, kBack, [](V* l) { return hinting(l) && l->step == V::OpenBelt; }, "the hand at the pulley");
    h.tap(worldCentre(s->pulleyCentre));

    s = waitReady<V>(
        h, kBack, [](V* l) { return l->beltPopupOpen && hinting(l) && l->step == V::BrokenBelt; },
        "the belt popup open");
    h.tap(worldCentre(s->beltPopup->brokenBelt));
    s = waitReady<V>(
        h, kBack,
        [](V* l) {
            return hinting(l) && l->step == V::NewBelt && l->beltPopup->beltThumb->runningActionCount() == 0;
        },
        "the new belt in the tray");
    // The belt hangs above the finger: the finger goes just below the roll's contact point.
    const kiln::Vec2 contact = designPoint(V::kRollContact);
    drag(h, worldCentre(s->beltPopup->beltThumb), {world(s, {contact.x, contact.y - 20.f})});
    if (s->beltPopup->fittedBelt->runningActionCount() == 0) h.fail("the new belt did not go onto the roll");
    for (int strokeNo = 1; strokeNo <= 2; ++strokeNo) {
        s = waitReady<V>(
            h, kBack, [](V* l) { return l->beltPopupOpen && hinting(l) && l->step == V::Strokes; },
            "the hand at the roll for stroke " + std::to_string(strokeNo));
        const kiln::Vec2 r = s->beltPopup->roll->position();
        drag(h, world(s, r), {world(s, {r.x - 100.f, r.y - 60.f})});
    }
    if (s->beltPopup->rollShadow->opacity() != 253) h.fail("the belt was not tightened");

    s = waitReady<V>(
        h, kBack, [](V* l) { return !l->beltPopupOpen && hinting(l) && l->step == V::Strokes; },
        "the hand at the leak");
    h.tap(worldCentre(s->water[0]));
    for (int placed = 0; placed < V::kPieces; ++placed) {
        s = waitReady<V>(
            h, kBack,
            [](V* l) { return l->pipePopupOpen && l->dragMode == V::None && l->step == V::Strokes; },
            "the pipe popup taking a piece");
        int k = 0;
        while (k < V::kPieces && !s->pipePopup->pieceThumbs[k]->isVisible())
            ++k;
        if (k == V::kPieces) h.fail("no pipe piece left in the tray");
        // The piece stands on the finger: the finger just below and left of its place.
        const kiln::Vec2 target = s->pipePopup->targets[k] - kiln::Vec2{25.f, 25.f};
        drag(h, worldCentre(s->pipePopup->pieceThumbs[k]), {s->pipePopup->toWorldSpace(target)});
        if (s->pipePopup->pieceThumbs[k]->isVisible())
            h.fail("pipe piece " + std::to_string(k + 1) + " was not placed");
    }
    s = waitReady<V>(
        h, kBack,
        [](V* l) { return l->step == V::Wheel && l->pipePopup->valveWheel->opacity() == V::OpacityLive; },
        "the valve wheel free");
    {
        const kiln::Vec2 w = s->pipePopup->valveWheel->position();
        drag(h, s->pipePopup->toWorldSpace({w.x, w.y - 24.f}),
             {s->pipePopup->toWorldSpace({w.x - 40.f, w.y - 24.f})});
    }
    s = waitReady<V>(
        h, kBack,
        [](V* l) { return l->step == V::PanelBack && hinting(l) && l->backPanel->runningActionCount() == 0; },
        "the back panel waiting at the right");
    drag(h, worldCentre(s->backPanel), {world(s, designPoint(V::kPanelHome))});
    waitGone(h, kBack, "the back panel scene popped");
}

void playWasherDryingRack(play::Harness& h) {
    using V = Wrenly_Phase3_View5;
    if (!sceneLayer<V>(h, kRack)) h.fail("the drying rack is not running");
    for (V* l = sceneLayer<V>(h, kRack); l && !l->allHung(); l = sceneLayer<V>(h, kRack)) {
        V* s = waitReady<V>(
            h, kRack,
            [](V* l) {
                if (l->dragMode != 0 || !hinting(l)) return false;
                for (kiln::Sprite* c : l->rackCloths)
                    if (c->opacity() == V::OpacityLive && c->runningActionCount() == 0) return true;
                return false;
            },
            "a wet cloth to take");
        // The scene takes the live cloth with the highest tag that lies under the finger.
        kiln::Sprite* cloth = nullptr;
        for (kiln::Sprite* c : s->rackCloths)
            if (c->opacity() == V::OpacityLive && (!cloth || c->tag() > cloth->tag())) cloth = c;
        int place = 0;
        while (place < 3 && s->placeTaken[place])
            ++place;
        if (!cloth || place == 3) h.fail("nothing left to hang");
        // The cloth hangs below the finger: come up under the place, then hold just above it.
        const kiln::Vec2 p = s->rackPlaces[place];
        drag(h, worldCentre(cloth), {world(s, {p.x, 450.f}), world(s, {p.x, p.y + 10.f})});
        if (!s->placeTaken[place]) h.fail("the cloth did not hang");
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
    h.step(what);
    h.runUntil(
        [&] {
            Hub* s = sceneLayer<Hub>(h, kHub);
            return s && takesTouches(s) && s->dragMode == Hub::Nothing && done(s);
        },
        budget, what);
    return sceneLayer<Hub>(h, kHub);
}

Hub* waitStage(play::Harness& h, int stage, const std::string& what, double budget = kStepBudget) {
    return waitHub(
        h, [stage](Hub* s) { return s->stage == stage && hinting(s); }, what, budget);
}

kiln::Vec2 machinePoint(const Hub* s, const kiln::Node* n) {
    return s->machineLayer->toWorldSpace(centreOf(n));
}

void pourBottle(play::Harness& h, int stage, kiln::Sprite* Hub::*bottle, const std::string& what) {
    Hub* s = waitHub(
        h, [&](Hub* l) { return l->stage == stage && hinting(l) && (l->*bottle)->runningActionCount() == 0; },
        what);
    drag(h, worldCentre(s->*bottle), {machinePoint(s, s->powderBoxLid)});
    if ((s->*bottle)->runningActionCount() == 0) h.fail(what + ": the bottle did not pour");
}

void playLaundry(play::Harness& h) {
    Hub* s = sceneLayer<Hub>(h, kHub);
    if (s->stage <= Hub::OpenDoor) {
        s = waitStage(h, Hub::OpenDoor, "the hand at the door");
        h.tap(world(s, designPoint(Hub::kFirstOpen.at)));
    }
    auto liveIn = [](const std::array<kiln::Sprite*, 3>& cloths) {
        kiln::Sprite* best = nullptr;
        for (kiln::Sprite* c : cloths)
            if (c->isVisible() && c->opacity() == Hub::OpacityLive && (!best || c->tag() > best->tag()))
                best = c;
        return best;
    };
    while ((s = sceneLayer<Hub>(h, kHub)) && s->stage <= Hub::DirtyClothes && liveIn(s->basketCloths)) {
        s = waitHub(
            h,
            [&](Hub* l) {
                kiln::Sprite* c = liveIn(l->basketCloths);
                return l->stage == Hub::DirtyClothes && c && c->runningActionCount() == 0;
            },
            "a dirty cloth to take");
        // The cloth stands on the finger: hold it just below the drum's opening.
        const kiln::Vec2 drum = designPoint(Hub::kDrum);
        drag(h, worldCentre(liveIn(s->basketCloths)), {world(s, {drum.x, drum.y - 40.f})});
    }
    if (s->stage <= Hub::CloseDoor) {
        s = waitStage(h, Hub::CloseDoor, "the hand at the door to close it");
        h.tap(world(s, designPoint(Hub::kFirstClose.at)));
    }
    if (s->stage <= Hub::OpenBox) {
        s = waitStage(h, Hub::OpenBox, "the hand at the powder box");
        h.tap(machinePoint(s, s->powderBoxLid));
    }
    if (s->stage <= Hub::Detergent) pourBottle(h, Hub::Detergent, &Hub::detergent, "the detergent");
    if (s->stage <= Hub::StainRemover)
        pourBottle(h, Hub::StainRemover, &Hub::stainRemover, "the stain remover");
    if (s->stage <= Hub::CloseBox) {
        s = waitStage(h, Hub::CloseBox, "the hand at the lid");
        h.tap(machinePoint(s, s->powderBoxLid));
    }
    if (s->stage <= Hub::PowerOn) {
        s = waitStage(h, Hub::PowerOn, "the hand at the power button");
        h.tap(machinePoint(s, s->powerButton));
    }
    if (s->stage <= Hub::OpenDoorAgain) {
        s = waitStage(h, Hub::OpenDoorAgain, "the wash to end", kWashBudget);
        h.tap(world(s, designPoint(Hub::kSecondOpen.at)));
    }
    while ((s = sceneLayer<Hub>(h, kHub)) && s->stage <= Hub::WetClothes && liveIn(s->machineCloths)) {
        s = waitHub(
            h,
            [&](Hub* l) {
                kiln::Sprite* c = liveIn(l->machineCloths);
                return l->stage == Hub::WetClothes && c && c->runningActionCount() == 0;
            },
            "a wet cloth to take");
        drag(h, machinePoint(s, liveIn(s->machineCloths)), {worldCentre(s->basketBack)});
    }
    s = waitStage(h, Hub::CloseDoorAgain, "the hand at the door to close it again");
    h.tap(world(s, designPoint(Hub::kSecondClose.at)));
    h.step("the drying rack pushed");
    h.runUntil([&] { return h.runningClassName() != kHub; }, kStepBudget, "the drying rack pushed");
}

} // namespace

void playWasherHub(play::Harness& h) {
    Hub* s = sceneLayer<Hub>(h, kHub);
    if (!s) h.fail("the laundry room is not running");
    if (s->stage == Hub::Done) {
        // Back from the drying rack: the closing lines, the reward and the high five.
        h.step("the hub letting the dialogue go on");
        h.runUntil(
            [&] {
                Hub* l = sceneLayer<Hub>(h, kHub);
                return !l || l->laundryDone;
            },
            kStepBudget, "the hub back from the drying rack");
        if (!sceneLayer<Hub>(h, kHub)) return;
        giveHighFive(h);
        return;
    }
    if (!s->chainStarted) {
        waitForHandOver(h);
        s = waitHub(
            h,
            [](Hub* l) { return l->socketArmed && hinting(l) && l->menuButton->runningActionCount() == 0; },
            "the hand at the wall socket");
        h.tap(world(s, designPoint(Hub::kSocketTap)));
        if (!s->chainStarted) h.fail("the wall socket did not answer");
        h.step("the unplug scene pushed");
        h.runUntil([&] { return h.runningClassName() != kHub; }, kStepBudget, "the unplug scene pushed");
        return;
    }
    if (s->subScenesPending) {
        // Between two scenes of the repair: the next one comes 0.1 s after the last popped.
        h.step("the repair's next scene");
        h.runUntil(
            [&] {
                Hub* l = sceneLayer<Hub>(h, kHub);
                return !l || !l->subScenesPending;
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
