/*
 * Runs a fixed sequence of touch steps that takes a fan apart and puts it together again, with the
 * current stage kept in the background sprite's tag. A touch goes first to an open popup, then to
 * a minimised one, and only then to stageTouch, which picks up the part the stage asks for.
 * moveCups and moveCapacitor advance the stage as soon as the carried part meets its target, so
 * the move finishes a step, not the lift. A lift with a part still held slides it back and leaves
 * the stage alone. The hint hand is state too: stage taps count only while it is visible.
 */
#include "jobs/fan/Wrenly_Phase4_FloorZoomView.hpp"

#include "jobs/fan/FanScrewdriver.hpp"
#include "jobs/fan/Wrenly_Phase4_FanInnerView.hpp"
#include "shell/Globals.hpp"
#include "toolkit/InstantActions.hpp"
#include "toolkit/ParticleSetup.hpp"
#include "toolkit/SceneHelpers.hpp"
#include "toolkit/SoundHelpers.hpp"

#include "kiln/actions.hpp"
#include "kiln/audio.hpp"
#include "kiln/director.hpp"
#include "kiln/input.hpp"
#include "kiln/log.hpp"
#include "kiln/sprite.hpp"

#include <functional>

namespace {

constexpr kiln::Vec2 kUpperCupAt{484, 590};
constexpr kiln::Vec2 kLowerCupAt{492, 286};
constexpr kiln::Vec2 kUpperTrayAt{990, 124};
constexpr kiln::Vec2 kLowerTrayAt{41, 124};
// Used only on the way back, when a cup has to come within this distance of its own position. On
// the way off, touching the box of the tray is enough.
constexpr float kPlaceRadius = 20.f;

using fan::held;

} // namespace

kiln::Scene* Wrenly_Phase4_FloorZoomView::createScene() {
    return makeScene<Wrenly_Phase4_FloorZoomView>(kClassName);
}

bool Wrenly_Phase4_FloorZoomView::init() {
    if (!JobScene::init()) return false;
    letGoOnCancel();
    // bgSprite is null until createPlayArea has run, so the narrowing has to wait until the base
    // init has succeeded.
    narrowLayout(bgSprite);
    return true;
}

void Wrenly_Phase4_FloorZoomView::update(float) {}

// Reads the tag of bgSprite, so neither this nor setStage may be called before createPlayArea has
// made the background.
Wrenly_Phase4_FloorZoomView::Stage Wrenly_Phase4_FloorZoomView::stage() const {
    return static_cast<Stage>(bgSprite->tag());
}
void Wrenly_Phase4_FloorZoomView::setStage(Stage s) {
    bgSprite->setTag(static_cast<int>(s));
}
// Gives -1 while there is no wire popup, as wireIndex does, so callers can compare the index
// without testing the pointer first.
int Wrenly_Phase4_FloorZoomView::screwIndex() const {
    return wirePopup ? wirePopup->screwIndex() : -1;
}
int Wrenly_Phase4_FloorZoomView::wireIndex() const {
    return wirePopup ? wirePopup->wireIndex() : -1;
}
Wrenly_Phase4_FloorZoomView::View Wrenly_Phase4_FloorZoomView::view() const {
    return {stage(),         driverSnapped,
            driverAway,      hintHand->isVisible(),
            held(capacitor), held(upperCup) || held(lowerCup),
            wirePopup,       pipePopup,
            hintHand,        upperCup,
            lowerCup,        upperTray,
            lowerTray,       proxy,
            capacitor,       pipe};
}

bool Wrenly_Phase4_FloorZoomView::wirePopupOpen() const {
    return wirePopup && wirePopup->isOpen();
}
bool Wrenly_Phase4_FloorZoomView::pipePopupOpen() const {
    return pipePopup && pipePopup->isOpen();
}

void Wrenly_Phase4_FloorZoomView::createPlayArea() {
    createSparkleLayer(100000000);
    bgSprite = background("Ph4_FloorZoom_bg.png");
    // The stage lives on the sprite made just above, so it cannot be set any earlier.
    setStage(UpperOff);
    upperBlack = sprite(this, "Ph4_FloorZoom_UpCupBlackPart.png", {484, 699});
    fanSprite = sprite(this, "Ph4_FloorZoom_Fan_1.png", {511, 211});
    pipe = sprite(this, "Ph4_FloorZoom_pipe.png", {518, 411});
    capacitor = sprite(this, "Ph4_FloorZoom_Close.png", kStep.capacitorHome);
    lowerCup = sprite(this, "Ph4_FloorZoom_DownCup.png", kLowerCupAt);
    upperCup = sprite(this, "Ph4_FloorZoom_UPCup.png", kUpperCupAt);
    fan::mark(upperCup, fan::Carry::AtRest);
    // The trays are created hidden but at their final places: moveCups tests the carried cup
    // against their boxes before they are ever shown.
    upperTray = sprite(this, "Ph4_FloorZoom_UPCupDupe.png", kUpperTrayAt);
    upperTray->setVisible(false);
    lowerTray = sprite(this, "Ph4_FloorZoom_DownCup.png", kLowerTrayAt);
    lowerTray->setVisible(false);
    proxy = kiln::Sprite::create();
    proxy->setPosition(kParked);
    addChild(proxy, 0);

    hintHand = createHintHand(this, kStep.upperCupHand, 10000);
    // Hidden for the first 2 seconds, until carryHint shows it. touchBegan ignores stage taps
    // while the hand is hidden, so the upper cup cannot be taken before the hint starts.
    hintHand->setVisible(false);
    hintHand->runAction(
        after(2.f, [this] { carryHint(designPoint(kUpperCupAt), designPoint(kUpperTrayAt)); }));
    createPauseButton();
}

void Wrenly_Phase4_FloorZoomView::Start_Vocal(float) {
    PlaySFX("Tap on the fan.mp3");
}

void Wrenly_Phase4_FloorZoomView::carryHint(kiln::Vec2 from, kiln::Vec2 to) {
    // Ends a running pulse or an earlier glide first, so that two actions do not drive the hand at
    // once.
    hintHand->stopAllActions();
    hintHand->setVisible(true);
    hintHand->runAction(glide(from, to, 1.f));
}

void Wrenly_Phase4_FloorZoomView::pulseAt(kiln::Vec2 p) {
    hintHand->setVisible(true);
    hintHand->setPosition(p);
    restartPulse(hintHand);
}

// ---- Touch began ---------------------------------------------------------------------------------

bool Wrenly_Phase4_FloorZoomView::partHeld() const {
    // The popups' carried parts count as well. The pipe popup's screw is recognised by its state,
    // not by a carry mark.
    return held(upperCup) || held(lowerCup) || held(capacitor) ||
           (wirePopup && held(wirePopup->view().driver)) ||
           (pipePopup &&
            (held(pipePopup->view().driver) || pipePopup->view().screwState == FloorPipePopup::ScrewCarried));
}

bool Wrenly_Phase4_FloorZoomView::onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent* event) {
    return beganAfterUnheardLift(
        touch, event, [this] { return partHeld(); }, [this, touch] { return touchBegan(touch); });
}

bool Wrenly_Phase4_FloorZoomView::touchBegan(kiln::Touch* touch) {
    takeTouch(touch);
    // An open popup gets the whole touch, whatever its answer, so neither the pause button nor the
    // stage is tried here.
    if (wirePopupOpen()) return wirePopup->touchBegan();
    if (pipePopupOpen()) return pipePopup->touchBegan();

    const bool wireMinimised = wirePopup && wirePopup->minimised();
    const bool pipeMinimised = pipePopup && pipePopup->minimised();
    if (wireMinimised || pipeMinimised) {
        // The wire popup comes back by a tap on the capacitor, the pipe popup by a tap on the hand
        // itself. Should both be minimised, the wire popup goes first.
        kiln::Node* restoreOn = wireMinimised ? static_cast<kiln::Node*>(capacitor) : hintHand;
        if (hintHand->isVisible() && touchIn(restoreOn)) {
            TapSound();
            if (wireMinimised)
                wirePopup->restore();
            else
                pipePopup->restore();
            // Undoes the move made by minimise, so the hand points at the popup's current step
            // again.
            hintHand->setPosition(savedHand);
            return true;
        }
        handlePauseButton();
        return false; // every stage tap waits for the popup to come back
    }
    if (handlePauseButton()) return true;
    if (hintHand->isVisible()) stageTouch();
    return true;
}

bool Wrenly_Phase4_FloorZoomView::stageTouch() {
    auto in = [this](const kiln::Node* n) { return touchIn(n); };
    const bool capacitorIdle = !held(capacitor) && idle(capacitor);
    switch (stage()) {
    case UpperOff:
        if (in(upperCup) && !held(upperCup) && idle(proxy)) {
            hintHand->setVisible(false);
            fan::mark(upperCup, fan::Carry::Held);
            TapSound();
            proxy->setScale(1.f);
            proxy->setPicture("Ph4_FloorZoom_UPCupDupe.png");
            proxy->setPosition(touchPoint);
            // Only hidden, never moved: the position of the cup remains the place to slide back to
            // now and the target to hit in UpperBack.
            upperCup->setVisible(false);
            upperBlack->setVisible(false);
        }
        break;
    case LowerOff:
        if (in(lowerCup) && !held(lowerCup) && idle(proxy)) {
            hintHand->setVisible(false);
            TapSound();
            lowerCup->setVisible(false);
            proxy->setScale(1.f);
            proxy->takePictureOf(lowerCup);
            proxy->setPosition(touchPoint);
            fan::mark(lowerCup, fan::Carry::Held);
        }
        break;
    case OpenWires:
        if (in(capacitor)) {
            TapSound();
            kiln::audio().stopAllEffects();
            setStage(WiresOpen);
            openWireview();
        }
        break;
    case WiresOpen:
        // The index must be past the last wire: with wires 1 and 2 the capacitor comes loose at 3.
        // Without a popup the index is -1 and the tap does nothing.
        if (in(capacitor) && capacitorIdle && wireIndex() == kWires + 1) {
            prompt("Tap on the capacitor  to remove it.mp3");
            PickSound();
            fan::mark(capacitor, fan::Carry::Held);
            // Lifts the capacitor above the cups and trays for the carry. It keeps this z until
            // the lower cup is picked up again in LowerBack.
            capacitor->setLocalZ(2);
            // More than a hint: moveCapacitor takes the box of the hand as the drop target, so
            // moving the hand here sets where the carry ends.
            hintHand->setPosition(designPoint(kStep.capacitorPlace));
        }
        break;
    case PipeOut:
        // A popup that already exists blocks this, so a second tap on the pipe cannot replace the
        // pointer to the first one.
        if (in(pipe) && !pipePopup) {
            TapSound();
            openPipeView();
        }
        break;
    case CapacitorBack:
        if (in(capacitor) && capacitorIdle) {
            // One stop, before the pick: the prompt joins the pick instead of cutting it.
            kiln::audio().stopAllEffects();
            PickSound();
            PlaySFX("Join the capacitor.mp3");
            fan::mark(capacitor, fan::Carry::Held);
            // Sets the drop target for the way back, as the hand does in WiresOpen.
            hintHand->setPosition(designPoint(kStep.capacitorBack));
        }
        break;
    case CloseWires:
        if (in(capacitor) && capacitorIdle && wirePopup) {
            TapSound();
            // The same wire popup is shown again instead of a new one being opened, so its index
            // carries on from where it stood. Stepping back by one turns 3 into 2, the last wire.
            wirePopup->setScale(1.f);
            setStage(WiresClosing);
            wirePopup->setWireIndex(wirePopup->wireIndex() - 1);
            hintHand->setRotation(250);
            hintHand->setPosition(designPoint(kStep.firstWireBack));
        }
        break;
    case LowerBack:
        if (in(lowerTray) && !held(lowerCup) && idle(proxy)) {
            hintHand->setVisible(false);
            // Puts the capacitor, at z 2 since its first carry, back below the lower cup, so that
            // the cup covers it once it is on again.
            capacitor->setLocalZ(0);
            lowerCup->setLocalZ(1);
            fan::mark(lowerCup, fan::Carry::Held);
            TapSound();
            proxy->setScale(1.f);
            proxy->takePictureOf(lowerCup);
            proxy->setPosition(touchPoint);
            lowerTray->setVisible(false);
        }
        break;
    case UpperBack:
        if (in(upperTray) && !held(upperCup) && idle(proxy)) {
            hintHand->setVisible(false);
            TapSound();
            fan::mark(upperCup, fan::Carry::Held);
            proxy->setScale(1.f);
            proxy->setPicture("Ph4_FloorZoom_UPCupDupe.png");
            proxy->setPosition(touchPoint);
            upperTray->setVisible(false);
        }
        break;
    // PipeBack, WiresClosing and Done end here: a tap on the scene's own parts does nothing in
    // those stages.
    default:
        break;
    }
    return true;
}

void Wrenly_Phase4_FloorZoomView::minimise(kiln::Node* popup, kiln::Sprite* close, bool buttonSound) {
    if (buttonSound)
        TapButtonSound();
    else
        TapSound();
    fan::mark(close, fan::Close::Minimised);
    // Scaled to nothing but not removed, so the popup keeps its progress for restore.
    popup->setScale(0.f);
    // Must be read before the hand moves below, because touchBegan puts the hand back to this
    // point.
    savedHand = hintHand->position();
    // The hand has to be visible here, or touchBegan would refuse the tap that brings the popup
    // back.
    hintHand->setVisible(true);
    hintHand->setPosition(designPoint(kStep.overCapacitor));
}

void Wrenly_Phase4_FloorZoomView::openWireview() {
    wirePopup = FloorWirePopup::open(this);
}

void Wrenly_Phase4_FloorZoomView::openPipeView() {
    pipePopup = FloorPipePopup::open(this);
}

void Wrenly_Phase4_FloorZoomView::removeWirePopup() {
    if (wirePopup) wirePopup->removeFromParent();
    // Other methods take a non-null pointer to mean that the popup is there, so it is cleared
    // together with the removal.
    wirePopup = nullptr;
}

void Wrenly_Phase4_FloorZoomView::removePipePopup() {
    if (pipePopup) pipePopup->removeFromParent();
    pipePopup = nullptr;
}

// ---- Touch moved ---------------------------------------------------------------------------------

void Wrenly_Phase4_FloorZoomView::onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent*) {
    takeTouch(touch);
    // A popup that uses the move ends it here. If it answers false, the cups and the capacitor
    // still get their turn.
    if (movePopups()) return;
    moveCups();
    moveCapacitor();
}

bool Wrenly_Phase4_FloorZoomView::movePopups() {
    if (wirePopupOpen() && wirePopup->touchMoved()) return true;
    return pipePopupOpen() && pipePopup->touchMoved();
}

void Wrenly_Phase4_FloorZoomView::moveCups() {
    // Read once, so one move completes at most one step even though setStage is called in the
    // branches below.
    const Stage s = stage();
    const bool upper = (s == UpperOff || s == UpperBack) && held(upperCup);
    const bool lower = (s == LowerOff || s == LowerBack) && held(lowerCup);
    if (!upper && !lower) return;
    // Out of the way during a carry; onTouchesEnded brings it back.
    if (pauseButton) pauseButton->setScale(0.f);
    proxy->setPosition(touchPoint);
    const kiln::Rect box = proxy->boundingBox();
    auto park = [this] { proxy->setPosition(kParked); };
    if (s == UpperOff && box.intersectsRect(upperTray->boundingBox())) {
        park();
        // Clearing the mark is what keeps the later lift from sliding the cup back, since
        // releaseItems acts only on parts still held.
        fan::mark(upperCup, fan::Carry::AtRest);
        praiseAt(upperTray->position());
        setStage(LowerOff);
        upperTray->setVisible(true);
        // The lower cup is next. The glide uses the live positions of cup and tray, so it agrees
        // with what the drop test will compare.
        carryHint(lowerCup->position(), lowerTray->position());
    } else if (s == LowerOff && box.intersectsRect(lowerTray->boundingBox())) {
        park();
        fan::mark(lowerCup, fan::Carry::AtRest);
        praiseAt(lowerTray->position());
        setStage(OpenWires);
        lowerTray->setVisible(true);
        pulseAt(designPoint(kStep.capacitorTap));
    } else if (s == LowerBack && box.intersectsCircle(lowerCup->position(), kPlaceRadius)) {
        park();
        fan::mark(lowerCup, fan::Carry::AtRest);
        praiseAt(lowerCup->position());
        setStage(UpperBack);
        lowerTray->setVisible(false);
        lowerCup->setVisible(true);
        carryHint(upperTray->position(), upperCup->position());
    } else if (s == UpperBack && box.intersectsCircle(upperCup->position(), kPlaceRadius)) {
        park();
        fan::mark(upperCup, fan::Carry::AtRest);
        praiseAt(upperCup->position());
        setStage(Done);
        upperCup->setVisible(true);
        upperBlack->setVisible(true);
        hintHand->stopAllActions();
        hintHand->setVisible(false);
        // The hand is hidden and the stage is Done, so no stage tap can start anything in the
        // second before the scene pops.
        runAction(after(1.f, [] { popStep(); }));
    }
}

void Wrenly_Phase4_FloorZoomView::moveCapacitor() {
    if (!held(capacitor)) return;
    if (pauseButton) pauseButton->setScale(0.f);
    capacitor->setPosition(touchPoint);
    // The target is wherever stageTouch put the hand at pick-up: near (866, 181) in design units
    // in WiresOpen, near (481, 252) in CapacitorBack. Any overlap of the two boxes completes the
    // step.
    if (!capacitor->boundingBox().intersectsRect(hintHand->boundingBox())) return;
    lowerCup->setLocalZ(0);
    upperTray->setLocalZ(0);
    lowerTray->setLocalZ(0);
    PlaySFX("common put.mp3");
    // From here on held is false, so further moves of the same finger no longer drag the capacitor
    // and the lift does not send it back.
    fan::mark(capacitor, fan::Carry::Down);
    if (stage() == WiresOpen) {
        capacitor->setPicture("Ph4_FloorZoom_Open_2.png");
        setStage(PipeOut);
        hintHand->setPosition(designPoint(kStep.overCapacitor));
        // Snaps to the resting place (794, 119), whatever point the finger had reached at contact.
        capacitor->setPosition(designPoint(kStep.capacitorAside));
    } else if (stage() == CapacitorBack) {
        setStage(CloseWires);
        capacitor->setPicture("Ph4_FloorZoom_Open_1.png");
        capacitor->setPosition(designPoint(kStep.capacitorHome));
        hintHand->setPosition(designPoint(kStep.capacitorTapAgain));
    }
    praiseAt(touchPoint);
}

// ---- Touch ended ---------------------------------------------------------------------------------

void Wrenly_Phase4_FloorZoomView::onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event) {
    kiln::log("Tag == %d", static_cast<int>(stage()));
    JobScene::onTouchesEnded(touch, event);
    // Done before either early return, so the pause button comes back whether a popup, a cup or
    // the capacitor was in use.
    if (pauseButton) pauseButton->setScale(1.f);
    if (releasePopups()) return;
    releaseItems();
}

void Wrenly_Phase4_FloorZoomView::sendDriverHome(kiln::Sprite* driver) {
    // No longer held as soon as the finger lifts, though the slide takes another 0.4 s. The hand
    // follows only at the end, because pulseAt reads the driver's position on arrival.
    fan::mark(driver, fan::Carry::Down);
    driver->runAction(kiln::Sequence::create(kiln::MoveTo::create(0.4f, designPoint(kStep.driverHome)),
                                             kiln::Callback::create([this, driver] {
                                                 hintHand->setRotation(250);
                                                 hintHand->stopAllActions();
                                                 pulseAt(driver->position());
                                                 driver->setPicture("Ph4_CZoom_Disssmis.png");
                                             })));
}

bool Wrenly_Phase4_FloorZoomView::releasePopups() {
    if (wirePopupOpen() && wirePopup->touchEnded()) return true;
    return pipePopupOpen() && pipePopup->touchEnded();
}

void Wrenly_Phase4_FloorZoomView::releaseItems() {
    const Stage s = stage();
    auto slideBack = [this](kiln::Vec2 to, std::function<void()> then) {
        proxy->runAction(
            kiln::Sequence::create(kiln::MoveTo::create(0.4f, to), kiln::Callback::create([this, then] {
                                       then();
                                       proxy->setPosition(kParked);
                                   })));
    };
    if (held(upperCup) && (s == UpperOff || s == UpperBack)) {
        fan::mark(upperCup, fan::Carry::AtRest);
        proxy->setScale(1.f);
        // A cup returns to where it was picked up: its place on the fan while coming off, its tray
        // while going back.
        if (s == UpperOff) {
            slideBack(upperCup->position(), [this] {
                hintHand->setVisible(true);
                upperCup->setVisible(true);
                upperBlack->setVisible(true);
            });
        } else {
            slideBack(upperTray->position(), [this] {
                hintHand->setVisible(true);
                upperTray->setVisible(true);
            });
        }
    } else if (held(lowerCup) && (s == LowerOff || s == LowerBack)) {
        fan::mark(lowerCup, fan::Carry::AtRest);
        if (s == LowerOff) {
            slideBack(lowerCup->position(), [this] {
                hintHand->setVisible(true);
                lowerCup->setVisible(true);
            });
        } else {
            proxy->setScale(0.3f);
            slideBack(lowerTray->position(), [this] {
                hintHand->setVisible(true);
                lowerTray->setVisible(true);
            });
        }
    } else if (held(capacitor) && (s == WiresOpen || s == CapacitorBack)) {
        fan::mark(capacitor, fan::Carry::Down);
        // The capacitor also goes back to where this carry began. Let go in WiresOpen it returns
        // to (482, 237), in CapacitorBack to (794, 119).
        const kiln::Vec2 back = designPoint(s == WiresOpen ? kStep.capacitorHome : kStep.capacitorAside);
        const kiln::Vec2 handTo = designPoint(s == WiresOpen ? kStep.capacitorLetGo : kStep.capacitorAside);
        capacitor->runAction(kiln::Sequence::create(
            kiln::MoveTo::create(0.4f, back),
            kiln::Callback::create([this, handTo] { hintHand->setPosition(handTo); })));
    }
}

// ---- The screwdriver ----------------------------------------------------------------------------

void Wrenly_Phase4_FloorZoomView::ScrewOpenClose() {
    // Passes the turn to whichever popup is open, the wire popup first; with neither open it does
    // nothing.
    if (wirePopupOpen())
        wirePopup->turn();
    else if (pipePopupOpen())
        pipePopup->turn();
}

void Wrenly_Phase4_FloorZoomView::wiresClosed() {
    setStage(LowerBack);
    // After this wireIndex reads -1 again and touches reach the scene's own stages, starting with
    // the lower cup in its tray.
    removeWirePopup();
    capacitor->setPicture("Ph4_FloorZoom_Close.png");
    carryHint(lowerTray->position(), lowerCup->position());
}
