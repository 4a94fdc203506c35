/*
 * Runs the pipe's popup: touches move a screwdriver or a screw, and sprite tags record how far
 * each part has got. The floor scene owns the stage, the touch point, the turn count, the driver
 * flags and the hint hand, and this code both reads and writes them. The hand is also the drop
 * target: touchBegan() parks it at the goal and touchMoved() snaps the carried part when the two
 * bounding boxes meet. Each step unlocks the next: screw out, screw to the tray, pipe pulled,
 * motor interior, pipe in, screw back, screw driven in.
 */
#include "jobs/fan/FloorPipePopup.hpp"

#include "jobs/fan/FanScrewdriver.hpp"
#include "jobs/fan/Wrenly_Phase4_FanInnerView.hpp"
#include "jobs/fan/Wrenly_Phase4_FloorZoomView.hpp"
#include "toolkit/InstantActions.hpp"
#include "toolkit/SceneHelpers.hpp"
#include "toolkit/SoundHelpers.hpp"

#include "kiln/actions.hpp"
#include "kiln/director.hpp"
#include "kiln/sprite.hpp"

namespace {

using Floor = Wrenly_Phase4_FloorZoomView;
using fan::held;

} // namespace

FloorPipePopup* FloorPipePopup::open(Floor* floor) {
    auto* popup = kiln::makeAuto<FloorPipePopup>();
    if (!popup) return nullptr;
    popup->floor_ = floor;
    popup->setPositionY(-15);
    floor->addChild(popup, JobScene::kPopupZ, kTag);

    kiln::Size window = kiln::director().windowSize();
    JobScene::spriteAt(popup, "PopUp_Bg.png", {window.width / 2, window.height / 2});
    JobScene::sprite(popup, "Ph4_CZoom_panel_1.png", {519, 454});
    JobScene::sprite(popup, "Ph4_CZoom_panel_2.png", {519, 454});
    popup->pipeClose = JobScene::sprite(popup, "Ph4_CZoom_close.png", {850, 702});
    JobScene::sprite(popup, "Ph4_CZoom_panel.png", {502, 83});
    popup->pipeDriver = JobScene::sprite(popup, "Ph4_CZoom_Disssmis.png", Floor::kStep.driverHome);
    kiln::Sprite* hand = floor->hintHand;
    hand->setRotation(250);
    hand->setVisible(true);
    hand->setPosition(popup->pipeDriver->position());
    popup->innerPipe = JobScene::sprite(popup, "Ph4_FloorZoom_InnerPipe.png", {494, 388});
    popup->outerPipe = JobScene::sprite(popup, "Ph4_FloorZoom_OuterPipe.png", {856, 388});
    // Anchored at its right end, the pipe keeps that end fixed at x 856 while pullPipe() scales
    // its width to half and later back to full.
    popup->outerPipe->setAnchor({1, 0.5f});
    popup->wireImage = JobScene::sprite(popup, "Ph4_FloorZoom_WireImg.png", {270, 535});
    popup->screwShadow = JobScene::sprite(popup, "Ph4_FloorZoom_ScrewShadow.png", {493, 451});
    popup->pipeScrew = JobScene::sprite(popup, "Ph4_FloorZoom_Screw_1.png", Floor::kStep.screwHole);
    return popup;
}

// The driver's opacity doubles as a flag: 255 means it may be picked up, and 254, set at each
// snap, means it may not.
FloorPipePopup::View FloorPipePopup::view() const {
    return {isOpen(),   minimised(), screw(),  pipe(), pipeDriver->opacity() == 255,
            pipeDriver, pipeScrew,   outerPipe};
}

bool FloorPipePopup::minimised() const {
    return fan::marked(pipeClose, fan::Close::Minimised);
}
void FloorPipePopup::restore() {
    fan::mark(pipeClose, fan::Close::Open);
    setScale(1.f);
}

// The state is the sprite's tag. open() sets neither state tag, so a new sprite must carry -1 for
// the popup to begin with ScrewIn and PipeHeld.
FloorPipePopup::Screw FloorPipePopup::screw() const {
    return static_cast<Screw>(pipeScrew->tag());
}
void FloorPipePopup::setScrew(Screw s) {
    pipeScrew->setTag(static_cast<int>(s));
}
FloorPipePopup::Pipe FloorPipePopup::pipe() const {
    return static_cast<Pipe>(outerPipe->tag());
}
void FloorPipePopup::setPipe(Pipe p) {
    outerPipe->setTag(static_cast<int>(p));
}

bool FloorPipePopup::in(const kiln::Node* n) const {
    return floor_->touchIn(n);
}

// ---- Touches ------------------------------------------------------------------------------------

bool FloorPipePopup::touchBegan() {
    Floor& f = *floor_;
    kiln::Sprite* hand = f.hintHand;
    // A driver in mid-turn or on its way home refuses the touch. After that the first matching
    // test wins, and a touch that hits nothing still counts as taken.
    if (!JobScene::idle(pipeDriver)) return false;
    if (!f.driverAway && hand->isVisible() && in(pipeClose)) {
        f.minimise(this, pipeClose, true);
        return true;
    }
    if (f.driverSnapped && in(pipeDriver)) {
        // The floor's call comes 0.4 s after the tap. The trailing 0.5 s keeps this sequence on
        // the driver, so the idle() test above holds off a second tap.
        pipeDriver->runAction(kiln::Sequence::create(
            kiln::Delay::create(0.4f), kiln::Callback::create([fl = floor_] { fl->ScrewOpenClose(); }),
            kiln::Delay::create(0.5f)));
        return true;
    }
    if (in(pipeDriver) && pipeDriver->opacity() == 255) {
        hand->setRotation(0);
        TapSound();
        if (!f.screwsPrompted) {
            f.screwsPrompted = true;
            JobScene::prompt("Remove the screws.mp3");
        }
        // From here the hand stands for the goal of the drag, so moving it also moves the spot
        // where the driver snaps.
        hand->setVisible(true);
        hand->setPosition(designPoint(Floor::kStep.pipeScrewMarker));
        fan::mark(pipeDriver, fan::Carry::Held);
        pipeDriver->setLocalZ(2);
        pipeDriver->setPicture("Ph4_FanInner_Dissmis_1.png");
        if (f.stage() == Floor::PipeBack) {
            hand->stopAllActions();
            hand->setScale(0.5f);
            hand->runAction(JobScene::pulse(0.6f, 0.5f));
            hand->setPosition(designPoint(Floor::kStep.pipeScrewMarkerBack));
        }
        return true;
    }
    // The screw is only there to take while the pipe is out or going back; once it is in for good
    // the popup is on its way out.
    if (screw() == ScrewFree && in(pipeScrew) &&
        (f.stage() == Floor::PipeOut || f.stage() == Floor::PipeBack)) {
        pipeScrew->setLocalZ(2);
        TapSound();
        screwShadow->setVisible(false);
        setScrew(ScrewCarried);
        hand->setVisible(true);
        hand->setPosition(designPoint(f.stage() == Floor::PipeBack ? Floor::kStep.overScrewHole
                                                                   : Floor::kStep.overScrewTray));
        return true;
    }
    // Only PipeFree passes, and pullPipe() sets PipePulled at once, so the pipe cannot be pulled
    // twice.
    if (pipe() == PipeFree && in(outerPipe)) pullPipe();
    return true;
}

void FloorPipePopup::pullPipe() {
    Floor& f = *floor_;
    TapSound();
    setPipe(PipePulled);
    f.hintHand->setVisible(false);
    PlaySFX("pipe out.mp3");
    // Copied now, because the floor's touchPoint may have moved with a later touch by the time the
    // praise plays, 0.5 s on.
    const kiln::Vec2 at = f.touchPoint;
    // One sequence spans the whole visit to the motor: the pipe has shrunk and faded at 0.5 s, the
    // popup is hidden at 1 s, the motor scene is pushed at 2 s, and the pipe's return comes after
    // that. The popup therefore stays in the floor at scale 0 instead of being removed, or the
    // remaining steps would be lost with outerPipe.
    outerPipe->runAction(kiln::Sequence::create(
        kiln::Spawn::create(kiln::ScaleTo::create(0.5f, 0.5f, 1.f), kiln::FadeTo::create(0.5f, 0)),
        kiln::Callback::create([this, at] { floor_->praiseAt(at); }), kiln::Delay::create(0.5f),
        kiln::Callback::create([this] {
            floor_->pipe->setVisible(false);
            floor_->fanSprite->setPicture("Ph4_FloorZoom_Fan_2.png");
            setScale(0.f);
            floor_->setStage(Floor::PipeBack);
        }),
        kiln::Delay::create(1.f),
        kiln::Callback::create([] { JobScene::pushStep(Wrenly_Phase4_FanInnerView::createScene(), false); }),
        kiln::Delay::create(2.f), kiln::Callback::create([this] {
            // Back from the motor: the pipe goes in again.
            JobScene::prompt("Put the pipe back.mp3");
            setScale(1.f);
            PlaySFX("pipe in.mp3");
            outerPipe->runAction(kiln::Sequence::create(
                kiln::Spawn::create(kiln::ScaleTo::create(0.5f, 1.f, 1.f), kiln::FadeTo::create(0.5f, 255)),
                kiln::Callback::create([this] {
                    Floor& fl = *floor_;
                    AppreciationVocal();
                    fl.sparkleAt(designPoint(Floor::kStep.pipeInSparkle));
                    // The screw can be taken only now that the pipe is in; until here it lies in
                    // the tray as ScrewDown.
                    setScrew(ScrewFree);
                    fl.hintHand->setVisible(true);
                    fl.hintHand->setRotation(250);
                    fl.hintHand->setPosition(pipeScrew->position());
                })));
        })));
}

bool FloorPipePopup::touchMoved() {
    Floor& f = *floor_;
    kiln::Sprite* hand = f.hintHand;
    auto meetsHand = [hand](const kiln::Node* n) {
        return n->boundingBox().intersectsRect(hand->boundingBox());
    };
    if (held(pipeDriver)) {
        if (f.pauseButton) f.pauseButton->setScale(0.f);
        pipeDriver->setPosition(f.touchPoint);
        if (meetsHand(pipeDriver)) {
            pipeScrew->setLocalZ(0);
            pipeDriver->setLocalZ(2);
            f.driverAway = true;
            PlaySFX("screw put.mp3");
            pipeDriver->setOpacity(254); // used until the screw is back in its hole
            // Marked Down, the driver no longer follows the finger, and touchEnded() will not send
            // it home.
            fan::mark(pipeDriver, fan::Carry::Down);
            hand->setVisible(false);
            pipeDriver->setPosition(designPoint(Floor::kStep.pipeSnap));
            // With the screw standing out of its hole the driver starts 70 higher, and the first
            // two turns each lower it by 23.
            if (f.stage() == Floor::PipeBack) pipeDriver->setPositionY(pipeDriver->positionY() + 70);
            hand->setVisible(true);
            hand->setScale(1.f);
            hand->stopAllActions();
            hand->runAction(fan::bobHint(pipeDriver->position(), 0, -20));
            f.driverSnapped = true;
        }
        return true;
    }
    if (hand->isVisible() && screw() == ScrewCarried) {
        if (f.pauseButton) f.pauseButton->setScale(0.f);
        pipeScrew->setPosition(f.touchPoint);
        if (meetsHand(pipeScrew)) {
            PlaySFX("screw put.mp3");
            setScrew(ScrewDown);
            // One drop serves both directions. In the tray it frees the pipe; in the hole it sets
            // the driver's opacity back to 255, so that the driver can be picked up again. Picture
            // 4 is the same one the last turn out leaves, and turn() then runs it down through 3,
            // 2 and 1.
            if (f.stage() == Floor::PipeOut) {
                pipeScrew->setPosition(designPoint(Floor::kStep.screwTray));
                pipeScrew->setPicture("Ph4_FloorZoom_Screw.png");
                setPipe(PipeFree);
                hand->setPosition(designPoint(Floor::kStep.overPipeEnd));
            } else {
                pipeDriver->setOpacity(255);
                pipeScrew->setPosition(designPoint(Floor::kStep.screwHole));
                pipeScrew->setPicture("Ph4_FloorZoom_Screw_4.png");
                hand->setPosition(pipeDriver->position());
            }
            f.praiseAt(pipeScrew->position());
        }
        return true;
    }
    return false;
}

bool FloorPipePopup::touchEnded() {
    if (held(pipeDriver)) {
        floor_->sendDriverHome(pipeDriver);
        return true;
    }
    // A screw let go short of the goal glides back to where this carry began, the hole on the way
    // out or the tray on the way back, and the hand follows it so that the hint points at what to
    // take.
    if (screw() != ScrewCarried) return false;
    setScrew(ScrewFree);
    const kiln::Vec2 back =
        designPoint(floor_->stage() == Floor::PipeOut ? Floor::kStep.screwHole : Floor::kStep.screwTray);
    pipeScrew->runAction(kiln::Sequence::create(
        kiln::MoveTo::create(0.4f, back),
        kiln::Callback::create([this] { floor_->hintHand->setPosition(pipeScrew->position()); })));
    return true;
}

// ---- The screwdriver ----------------------------------------------------------------------------

void FloorPipePopup::turn() {
    // The count steps up when unscrewing and down when driving in. Out from 0 it gives pictures 2,
    // 3 and 4, and count 2 is the last turn; in from 3 it gives pictures 3, 2 and 1, and count 1
    // is the last. The picture changes 0.3 s in, halfway through the 0.6 s turn. Both last turns
    // leave the count at 3, ready for driving in.
    Floor& f = *floor_;
    const bool out = f.stage() == Floor::PipeOut;
    const int turn = f.turnStage;
    kiln::Sprite* screw = pipeScrew;
    screw->runAction(after(0.3f, [screw, out, turn] {
        screw->setPicture(numbered("Ph4_FloorZoom_Screw_%d.png", out ? turn + 2 : turn));
    }));
    PlaySFX("screw driver.mp3");
    const bool lastOut = out && turn == 2;
    const bool lastIn = !out && turn == 1;
    if (lastOut || lastIn) {
        const kiln::Vec2 at = f.touchPoint;
        screw->runAction(after(0.6f, [this, fl = floor_, at] {
            fl->turnStage = 3;
            fl->driverSnapped = false;
            setScrew(ScrewFree);
            fl->praiseAt(at);
        }));
        if (lastIn) pipeDriver->setPositionY(pipeDriver->positionY() + 30);
        pipeDriver->runAction(kiln::Sequence::create(
            kiln::Spawn::create(fan::driverTurn(), kiln::MoveBy::create(0.6f, {0, lastIn ? -23.f : 23.f})),
            kiln::MoveTo::create(0.4f, designPoint(Floor::kStep.driverHome)),
            kiln::Callback::create([this, lastIn] {
                Floor& fl = *floor_;
                pipeDriver->setPicture("Ph4_CZoom_Disssmis.png");
                fl.driverAway = false;
                if (!lastIn) {
                    fl.pulseAt(pipeScrew->position());
                    return;
                }
                fl.setStage(Floor::CapacitorBack);
                fl.pipe->setVisible(true);
                fl.fanSprite->setPicture("Ph4_FloorZoom_Fan_1.png");
                // Removal waits 0.5 s on an action of the popup itself, so this callback, run by
                // one of the popup's children, finishes first. The lambda holds only the floor
                // pointer and so reads nothing from the popup while it is being removed.
                runAction(after(0.5f, [scene = floor_] { scene->removePipePopup(); }));
                fl.pulseAt(fl.capacitor->position());
            })));
        return;
    }
    pipeDriver->runAction(kiln::Sequence::create(
        kiln::Spawn::create(fan::driverTurn(), kiln::MoveBy::create(0.6f, {0, out ? 23.f : -23.f})),
        kiln::Callback::create([this, out] {
            Floor& fl = *floor_;
            fl.hintHand->setVisible(true);
            fl.hintHand->setScale(1.f);
            fl.hintHand->stopAllActions();
            fl.hintHand->runAction(fan::bobHint(pipeDriver->position(), 20, -20));
            fl.turnStage += out ? 1 : -1;
        })));
}
