/*
 * Runs the popup where two screws come out and two wires are opened, and later the same work
 * backwards. The floor's stage picks the direction, while indexes kept in the tags of screws[0]
 * and wires[0] tell which screw or wire is due; an index outside its array puts that kind of work
 * on hold. A screw is turned by tapping the driver once it has been dragged onto the hint hand,
 * and driverHome() decides what follows a finished screw. Opening ends with the popup shrunk to
 * scale 0 but still in the floor; closing ends with its removal.
 */
#include "jobs/fan/FloorWirePopup.hpp"

#include "jobs/fan/FanScrewdriver.hpp"
#include "jobs/fan/Wrenly_Phase4_FloorZoomView.hpp"
#include "toolkit/InstantActions.hpp"
#include "toolkit/SceneHelpers.hpp"
#include "toolkit/SoundHelpers.hpp"

#include "kiln/actions.hpp"
#include "kiln/audio.hpp"
#include "kiln/director.hpp"
#include "kiln/log.hpp"
#include "kiln/sprite.hpp"

namespace {

using Floor = Wrenly_Phase4_FloorZoomView;
using fan::held;

} // namespace

FloorWirePopup* FloorWirePopup::open(Floor* floor) {
    auto* popup = kiln::makeAuto<FloorWirePopup>();
    if (!popup) return nullptr;
    popup->floor_ = floor;
    popup->setPositionY(-20);
    floor->addChild(popup, JobScene::kPopupZ, kTag);
    floor->hintHand->setVisible(true);

    kiln::Size window = kiln::director().windowSize();
    JobScene::spriteAt(popup, "PopUp_Bg.png", {window.width / 2, window.height / 2});
    JobScene::sprite(popup, "Ph4_CZoom_panel_1.png", {519, 454});
    JobScene::sprite(popup, "Ph4_FloorZoom_plug.png", {505, 393});
    JobScene::sprite(popup, "Ph4_CZoom_panel.png", {502, 83});
    popup->wires[0] = JobScene::sprite(popup, "Ph4_FloorZoom_Close_Wire_1.png", {264, 547});
    popup->wires[1] = JobScene::sprite(popup, "Ph4_FloorZoom_Close_Wire_2.png", {266, 398});
    JobScene::sprite(popup, "Ph4_CZoom_panel_2.png", {519, 454});
    popup->screws[0] = JobScene::sprite(popup, "Ph4_CZoom_Screw_1.png", {447, 620});
    popup->screws[1] = JobScene::sprite(popup, "Ph4_CZoom_Screw_1.png", {447, 468});
    popup->wireClose = JobScene::sprite(popup, "Ph4_CZoom_close.png", {850, 702});
    popup->wireDriver = JobScene::sprite(popup, "Ph4_CZoom_Disssmis.png", Floor::kStep.driverHome);
    // Unscrewing begins with the second screw: the index runs 1, 0, -1 on the way out and 0, 1, 2
    // on the way in.
    popup->setScrewIndex(1);
    floor->hintHand->setRotation(250);
    floor->hintHand->setPosition(popup->wireDriver->position());
    return popup;
}

FloorWirePopup::View FloorWirePopup::view() const {
    return {isOpen(), minimised(), screwIndex(), wireIndex(), wireDriver, {wires[0], wires[1]}};
}

bool FloorWirePopup::minimised() const {
    return fan::marked(wireClose, fan::Close::Minimised);
}
void FloorWirePopup::restore() {
    fan::mark(wireClose, fan::Close::Open);
    setScale(1.f);
}
int FloorWirePopup::screwIndex() const {
    return screws[0]->tag();
}
void FloorWirePopup::setScrewIndex(int i) {
    screws[0]->setTag(i);
}
int FloorWirePopup::wireIndex() const {
    return wires[0]->tag();
}
void FloorWirePopup::setWireIndex(int i) {
    wires[0]->setTag(i);
}

bool FloorWirePopup::in(const kiln::Node* n) const {
    return floor_->touchIn(n);
}

// ---- Touches ------------------------------------------------------------------------------------

bool FloorWirePopup::touchBegan() {
    Floor& f = *floor_;
    kiln::Sprite* hand = f.hintHand;
    if (!JobScene::idle(wireDriver)) return false;
    if (!f.driverAway && hand->isVisible() && in(wireClose)) {
        f.minimise(this, wireClose, false);
        return true;
    }
    if (f.driverSnapped && in(wireDriver)) {
        wireDriver->runAction(kiln::Sequence::create(
            kiln::Delay::create(0.4f), kiln::Callback::create([scene = floor_] { scene->ScrewOpenClose(); }),
            kiln::Delay::create(0.5f)));
        return true;
    }
    // The driver is on a screw but the tap missed it: nothing else may be picked up or tapped
    // until driverHome() clears the flag.
    if (f.driverAway) return false;

    const int screw = screwIndex();
    // Outside 0 to kScrews - 1 no screw is due, so the driver stays put and the touch falls
    // through to the wires.
    if (screw >= 0 && screw < kScrews && in(wireDriver)) {
        hand->setRotation(0);
        TapSound();
        kiln::log("Tag == %d", screw);
        hand->stopAllActions();
        hand->setScale(0.5f);
        hand->runAction(JobScene::pulse(0.6f, 0.5f));
        hand->setPosition(designPoint(Floor::kStep.markerAt[screw]));
        hand->setVisible(true);
        if (f.stage() == Floor::WiresClosing) hand->setPositionY(hand->positionY() + 50);
        wireDriver->setLocalZ(2);
        fan::mark(wireDriver, fan::Carry::Held);
        wireDriver->setPicture("Ph4_FanInner_Dissmis_1.png");
        return true;
    }

    const int wire = wireIndex();
    // The wire index counts from 1, so wire 2 is wires[1]. For 0 or kWires + 1 fan::at() gives
    // null and the tap does nothing.
    kiln::Sprite* target = fan::at(wires, wire - 1);
    if (target && hand->isVisible() && in(target)) tapWire(target, wire);
    return true;
}

void FloorWirePopup::tapWire(kiln::Sprite* target, int wire) {
    Floor& f = *floor_;
    kiln::Sprite* hand = f.hintHand;
    TapSound();
    kiln::log("Tag == %d", static_cast<int>(f.stage()));
    AppreciationVocal();
    f.sparkleAt(f.touchPoint);
    if (f.stage() == Floor::WiresOpen) {
        target->setPicture(numbered("Ph4_FloorZoom_Open_Wire_%d.png", wire));
        setWireIndex(wire + 1);
    } else {
        target->setPicture(numbered("Ph4_FloorZoom_Close_Wire_%d.png", wire));
        setWireIndex(wire - 1);
    }
    // With two wires, opening goes 1, 2, 3 and closing 2, 1, 0. A value in between moves the hand
    // to the next wire. Each end value can come up in one direction only, so the two branches
    // below need not ask for the stage.
    const int next = wireIndex();
    if (next >= 1 && next <= kWires) {
        hand->setPosition(designPoint(Floor::kStep.wireHandAt[next - 1]));
        if (f.stage() == Floor::WiresClosing) hand->setPositionX(hand->positionX() - 50);
    }
    if (next == kWires + 1) {
        f.capacitor->setPicture("Ph4_FloorZoom_Open_1.png");
        hand->setVisible(false);
        // A ScaleTo of no duration hides the popup in one step, half a second after the last wire,
        // before the hint moves on to the capacitor.
        runAction(kiln::Sequence::create(
            kiln::Delay::create(0.5f), kiln::ScaleTo::create(0.f, 0.f),
            kiln::Callback::create([scene = floor_] { scene->pulseAt(scene->capacitor->position()); })));
    } else if (next == 0) {
        f.pulseAt(wireDriver->position());
        // Index 0 makes the driver wanted again: with both screws out it was -1, which
        // touchBegan() and touchMoved() refuse.
        setScrewIndex(0);
    }
}

bool FloorWirePopup::touchMoved() {
    Floor& f = *floor_;
    if (!held(wireDriver) || screwIndex() < 0) return false;
    if (f.pauseButton) f.pauseButton->setScale(0.f);
    wireDriver->setPosition(f.touchPoint);
    const int screw = screwIndex();
    // The driver snaps as soon as the boxes touch, not on release. Marking it Down ends the drag,
    // so lifting the finger afterwards does not send it home.
    if (screw < kScrews && wireDriver->boundingBox().intersectsRect(f.hintHand->boundingBox())) {
        f.driverAway = true;
        PlaySFX("screw put.mp3");
        f.hintHand->setVisible(true);
        fan::mark(wireDriver, fan::Carry::Down);
        wireDriver->setPosition(designPoint(Floor::kStep.snapAt[screw]));
        // Three lifts of 18 make 54: the driver starts that much higher on a screw that stands
        // out, and the first two turns lower it by 18 each.
        if (f.stage() == Floor::WiresClosing) wireDriver->setPositionY(wireDriver->positionY() + 54);
        f.driverSnapped = true;
        f.hintHand->setScale(1.f);
        f.hintHand->stopAllActions();
        f.hintHand->runAction(fan::bobHint(wireDriver->position(), 20, -20));
    }
    return true;
}

bool FloorWirePopup::touchEnded() {
    if (!held(wireDriver)) return false;
    floor_->sendDriverHome(wireDriver);
    return true;
}

// ---- The screwdriver ----------------------------------------------------------------------------

void FloorWirePopup::turn() {
    Floor& f = *floor_;
    const int screwNo = screwIndex();
    kiln::Sprite* screw = fan::at(screws, screwNo);
    // Null when no screw is due (-1 or kScrews). The pointer is kept for the timed steps, because
    // the index may move on before they run.
    if (!screw) return;
    const bool out = f.stage() == Floor::WiresOpen;
    const int turn = f.turnStage;
    const float lift = out ? 18.f : -18.f;
    // Going out, counts 0, 1 and 2 show pictures 2, 3 and 4; going in, counts 3, 2 and 1 show the
    // picture of the same number.
    screw->runAction(after(0.3f, [screw, out, turn] {
        screw->setPicture(numbered("Ph4_CZoom_Screw_%d.png", out ? turn + 2 : turn));
    }));
    PlaySFX("screw driver.mp3");
    const bool lastOut = out && turn == 2;
    const bool lastIn = !out && turn == 1;
    if (lastOut || lastIn) {
        const kiln::Vec2 at = screw->position();
        screws[0]->runAction(after(0.6f, [scene = floor_, at, lastIn] {
            // The count is reset for the next screw in the same direction: 0 to take one out, 3 to
            // drive one in.
            scene->turnStage = lastIn ? 3 : 0;
            AppreciationVocal();
            scene->sparkleAt(at);
            scene->driverSnapped = false;
        }));
        f.hintHand->setVisible(false);
        wireDriver->runAction(kiln::Sequence::create(
            kiln::Spawn::create(fan::driverTurn(), kiln::MoveBy::create(0.6f, {0, lastIn ? -54.f : 54.f})),
            kiln::MoveTo::create(0.4f, designPoint(Floor::kStep.driverHome)), kiln::Callback::create([this] {
                wireDriver->setPicture("Ph4_CZoom_Disssmis.png");
                driverHome(); // may remove this popup: the last thing done here
            })));
        // Moved on at once, while the driver still needs 1 s to get home, so driverHome() already
        // reads the new index: 0 after screw 1 has come out, -1 after screw 0.
        setScrewIndex(screwNo + (lastIn ? 1 : -1));
        return;
    }
    wireDriver->runAction(
        kiln::Sequence::create(kiln::Spawn::create(fan::driverTurn(), kiln::MoveBy::create(0.6f, {0, lift})),
                               kiln::Callback::create([this, out] {
                                   Floor& fl = *floor_;
                                   fl.hintHand->setVisible(true);
                                   fl.hintHand->setScale(1.f);
                                   fl.hintHand->stopAllActions();
                                   fl.hintHand->runAction(fan::bobHint(wireDriver->position(), 20, -20));
                                   fl.turnStage += out ? 1 : -1;
                               })));
}

void FloorWirePopup::driverHome() {
    Floor& f = *floor_;
    f.driverAway = false;
    f.hintHand->stopAllActions();
    f.hintHand->setRotation(250);
    f.pulseAt(designPoint(Floor::kStep.driverHome));
    const int screw = screwIndex();
    // While another screw is due neither branch runs, and the hint just set at the driver's home
    // point stands.
    if (f.stage() == Floor::WiresOpen && screw == -1) {
        if (!f.wiresPrompted) {
            f.wiresPrompted = true;
            JobScene::prompt("Tap on the wires.mp3");
        }
        setWireIndex(1);
        f.hintHand->setPosition(designPoint(Floor::kStep.wireHandAt[0]));
    } else if (f.stage() == Floor::WiresClosing && screw == kScrews) {
        f.wiresClosed(); // removes this popup from inside its driver's own callback
    }
}
