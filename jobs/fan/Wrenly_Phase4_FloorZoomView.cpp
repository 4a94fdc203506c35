#include "jobs/fan/Wrenly_Phase4_FloorZoomView.hpp"

#include "jobs/fan/FanScrewdriver.hpp"
#include "jobs/fan/Wrenly_Phase4_FanInnerView.hpp"
#include "shell/Globals.hpp"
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
constexpr kiln::Vec2 kOverCapacitor{408, 294};
// Wire popup, by screw index: the marker and where the driver snaps on.
constexpr kiln::Vec2 kMarkerAt[] = {{437, 603}, {438, 448}};
constexpr kiln::Vec2 kSnapAt[] = {{604, 641}, {604, 488}};
// The hand over the wire to tap next, by wire index 1 and 2.
constexpr kiln::Vec2 kWireHandAt[] = {{324, 551}, {323, 396}};
constexpr float kPlaceRadius = 20.f;

enum Stage {
    UpperOff = 0,
    LowerOff = 1,
    OpenWires = 2,
    WiresOpen = 3,
    PipeOut = 5,
    PipeBack = 6,
    CapacitorBack = 7,
    CloseWires = 8,
    WiresClosing = 9,
    LowerBack = 10,
    UpperBack = 11,
    Done = 12
};

using fan::held;

} // namespace

kiln::Scene* Wrenly_Phase4_FloorZoomView::createScene() {
    return makeScene<Wrenly_Phase4_FloorZoomView>("Wrenly_Phase4_FloorZoomView");
}

bool Wrenly_Phase4_FloorZoomView::init() {
    if (!JobScene::init()) return false;
    narrowLayout(bgSprite);
    return true;
}

void Wrenly_Phase4_FloorZoomView::update(float) {}

int Wrenly_Phase4_FloorZoomView::stage() const {
    return bgSprite->tag();
}
void Wrenly_Phase4_FloorZoomView::setStage(int s) {
    bgSprite->setTag(s);
}
int Wrenly_Phase4_FloorZoomView::screwIndex() const {
    return screws[0] ? screws[0]->tag() : -1;
}
void Wrenly_Phase4_FloorZoomView::setScrewIndex(int i) {
    if (screws[0]) screws[0]->setTag(i);
}
int Wrenly_Phase4_FloorZoomView::wireIndex() const {
    return wires[0] ? wires[0]->tag() : -1;
}
void Wrenly_Phase4_FloorZoomView::setWireIndex(int i) {
    if (wires[0]) wires[0]->setTag(i);
}
bool Wrenly_Phase4_FloorZoomView::wirePopupOpen() const {
    return wirePopup && wirePopup->scaleX() == 1.f;
}
bool Wrenly_Phase4_FloorZoomView::pipePopupOpen() const {
    return pipePopup && pipePopup->scaleX() == 1.f;
}

void Wrenly_Phase4_FloorZoomView::createPlayArea() {
    createSparkleLayer(100000000);
    bgSprite = background("Ph4_FloorZoom_bg.png");
    bgSprite->setTag(UpperOff);
    upperBlack = sprite(this, "Ph4_FloorZoom_UpCupBlackPart.png", {484, 699});
    fanSprite = sprite(this, "Ph4_FloorZoom_Fan_1.png", {511, 211});
    pipe = sprite(this, "Ph4_FloorZoom_pipe.png", {518, 411});
    capacitor = sprite(this, "Ph4_FloorZoom_Close.png", kCapacitorHome);
    lowerCup = sprite(this, "Ph4_FloorZoom_DownCup.png", kLowerCupAt);
    upperCup = sprite(this, "Ph4_FloorZoom_UPCup.png", kUpperCupAt);
    upperCup->setTag(-1);
    upperTray = sprite(this, "Ph4_FloorZoom_UPCupDupe.png", kUpperTrayAt);
    upperTray->setVisible(false);
    lowerTray = sprite(this, "Ph4_FloorZoom_DownCup.png", kLowerTrayAt);
    lowerTray->setVisible(false);
    proxy = kiln::Sprite::create();
    proxy->setPosition(kParked);
    addChild(proxy, 0);

    hintHand = createHintHand(this, {477, 582}, 10000);
    hintHand->setVisible(false);
    hintHand->runAction(kiln::Sequence::create(
        kiln::Delay::create(2.f),
        kiln::Callback::create([this] { carryHint(designPoint(kUpperCupAt), designPoint(kUpperTrayAt)); })));
    createPauseButton();
}

void Wrenly_Phase4_FloorZoomView::Start_Vocal(float) {
    PlaySFX("Tap on the fan.mp3");
}

void Wrenly_Phase4_FloorZoomView::carryHint(kiln::Vec2 from, kiln::Vec2 to) {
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

bool Wrenly_Phase4_FloorZoomView::onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent*) {
    takeTouch(touch);
    if (wirePopupOpen()) return wirePopupTouch();
    if (pipePopupOpen()) return pipePopupTouch();

    const bool wireMinimised = wirePopup && wireClose && wireClose->tag() == 1;
    const bool pipeMinimised = pipePopup && pipeClose && pipeClose->tag() == 1;
    if (wireMinimised || pipeMinimised) {
        kiln::Node* restoreOn = wireMinimised ? static_cast<kiln::Node*>(capacitor) : hintHand;
        if (hintHand->isVisible() && restoreOn->boundingBox().containsPoint(touchPoint)) {
            TapSound();
            (wireMinimised ? wireClose : pipeClose)->setTag(0);
            (wireMinimised ? wirePopup : pipePopup)->setScale(1.f);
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
    auto in = [this](const kiln::Node* n) { return n && n->boundingBox().containsPoint(touchPoint); };
    const bool capacitorIdle = !held(capacitor) && idle(capacitor);
    switch (stage()) {
    case UpperOff:
        if (in(upperCup) && !held(upperCup) && idle(proxy)) {
            hintHand->setVisible(false);
            upperCup->setTag(1);
            TapSound();
            proxy->setScale(1.f);
            proxy->setPicture("Ph4_FloorZoom_UPCupDupe.png");
            proxy->setPosition(touchPoint);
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
            lowerCup->setTag(1);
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
        if (in(capacitor) && capacitorIdle && wireIndex() == kWires + 1) {
            prompt("Tap on the capacitor  to remove it.mp3");
            PickSound();
            capacitor->setTag(1);
            capacitor->setLocalZ(2);
            hintHand->setPosition(designPoint(866, 181));
        }
        break;
    case PipeOut:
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
            capacitor->setTag(1);
            hintHand->setPosition(designPoint(481, 252));
        }
        break;
    case CloseWires:
        if (in(capacitor) && capacitorIdle && wirePopup) {
            TapSound();
            wirePopup->setScale(1.f);
            setStage(WiresClosing);
            setWireIndex(wireIndex() - 1);
            hintHand->setRotation(250);
            hintHand->setPosition(designPoint(289, 379));
        }
        break;
    case LowerBack:
        if (in(lowerTray) && !held(lowerCup) && idle(proxy)) {
            hintHand->setVisible(false);
            capacitor->setLocalZ(0);
            lowerCup->setLocalZ(1);
            lowerCup->setTag(1);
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
            upperCup->setTag(1);
            proxy->setScale(1.f);
            proxy->setPicture("Ph4_FloorZoom_UPCupDupe.png");
            proxy->setPosition(touchPoint);
            upperTray->setVisible(false);
        }
        break;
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
    close->setTag(1);
    popup->setScale(0.f);
    savedHand = hintHand->position();
    hintHand->setVisible(true);
    hintHand->setPosition(designPoint(kOverCapacitor));
}

bool Wrenly_Phase4_FloorZoomView::wirePopupTouch() {
    if (!wireDriver || !idle(wireDriver)) return false;
    auto in = [this](const kiln::Node* n) { return n && n->boundingBox().containsPoint(touchPoint); };
    if (!driverAway && hintHand->isVisible() && in(wireClose)) {
        minimise(wirePopup, wireClose, false);
        return true;
    }
    if (driverSnapped && in(wireDriver)) {
        wireDriver->runAction(kiln::Sequence::create(kiln::Delay::create(0.4f),
                                                     kiln::Callback::create([this] { ScrewOpenClose(); }),
                                                     kiln::Delay::create(0.5f)));
        return true;
    }
    if (driverAway) return false;

    const int screw = screwIndex();
    if (screw >= 0 && screw < kWireScrews && in(wireDriver)) {
        hintHand->setRotation(0);
        TapSound();
        kiln::log("Tag == %d", screw);
        hintHand->stopAllActions();
        hintHand->setScale(0.5f);
        hintHand->runAction(pulse(0.6f, 0.5f));
        hintHand->setPosition(designPoint(kMarkerAt[screw]));
        hintHand->setVisible(true);
        if (stage() == WiresClosing) hintHand->setPositionY(hintHand->positionY() + 50);
        wireDriver->setLocalZ(2);
        wireDriver->setTag(1);
        wireDriver->setPicture("Ph4_FanInner_Dissmis_1.png");
        return true;
    }

    const int wire = wireIndex();
    kiln::Sprite* target = fan::at(wires, wire - 1);
    if (target && hintHand->isVisible() && in(target)) {
        TapSound();
        kiln::log("Tag == %d", stage());
        AppreciationVocal();
        sparkleAt(touchPoint);
        if (stage() == WiresOpen) {
            target->setPicture(numbered("Ph4_FloorZoom_Open_Wire_%d.png", wire));
            setWireIndex(wire + 1);
        } else {
            target->setPicture(numbered("Ph4_FloorZoom_Close_Wire_%d.png", wire));
            setWireIndex(wire - 1);
        }
        const int next = wireIndex();
        if (next >= 1 && next <= kWires) {
            hintHand->setPosition(designPoint(kWireHandAt[next - 1]));
            if (stage() == WiresClosing) hintHand->setPositionX(hintHand->positionX() - 50);
        }
        if (next == kWires + 1) {
            capacitor->setPicture("Ph4_FloorZoom_Open_1.png");
            hintHand->setVisible(false);
            wirePopup->runAction(
                kiln::Sequence::create(kiln::Delay::create(0.5f), kiln::ScaleTo::create(0.f, 0.f),
                                       kiln::Callback::create([this] { pulseAt(capacitor->position()); })));
        } else if (next == 0) {
            pulseAt(wireDriver->position());
            setScrewIndex(0);
        }
    }
    return true;
}

bool Wrenly_Phase4_FloorZoomView::pipePopupTouch() {
    if (!pipeDriver || !idle(pipeDriver)) return false;
    auto in = [this](const kiln::Node* n) { return n && n->boundingBox().containsPoint(touchPoint); };
    if (!driverAway && hintHand->isVisible() && in(pipeClose)) {
        minimise(pipePopup, pipeClose, true);
        return true;
    }
    if (driverSnapped && in(pipeDriver)) {
        pipeDriver->runAction(kiln::Sequence::create(kiln::Delay::create(0.4f),
                                                     kiln::Callback::create([this] { ScrewOpenClose(); }),
                                                     kiln::Delay::create(0.5f)));
        return true;
    }
    if (in(pipeDriver) && pipeDriver->opacity() == 255) {
        hintHand->setRotation(0);
        TapSound();
        if (!screwsPrompted) {
            screwsPrompted = true;
            prompt("Remove the screws.mp3");
        }
        hintHand->setVisible(true);
        hintHand->setPosition(designPoint(440, 493));
        pipeDriver->setTag(1);
        pipeDriver->setLocalZ(2);
        pipeDriver->setPicture("Ph4_FanInner_Dissmis_1.png");
        if (stage() == PipeBack) {
            hintHand->stopAllActions();
            hintHand->setScale(0.5f);
            hintHand->runAction(pulse(0.6f, 0.5f));
            hintHand->setPosition(designPoint(454, 566));
        }
        return true;
    }
    // The screw is only there to take while the pipe is out or going back; once it is in for good
    // the popup is on its way out.
    if (pipeScrew && pipeScrew->tag() == 1 && in(pipeScrew) && (stage() == PipeOut || stage() == PipeBack)) {
        pipeScrew->setLocalZ(2);
        TapSound();
        if (screwShadow) screwShadow->setVisible(false);
        pipeScrew->setTag(2);
        hintHand->setVisible(true);
        hintHand->setPosition(designPoint(stage() == PipeBack ? kiln::Vec2{463, 465} : kiln::Vec2{690, 278}));
        return true;
    }
    if (outerPipe && outerPipe->tag() == 1 && in(outerPipe)) pullPipe();
    return true;
}

void Wrenly_Phase4_FloorZoomView::pullPipe() {
    TapSound();
    outerPipe->setTag(2);
    hintHand->setVisible(false);
    PlaySFX("pipe out.mp3");
    const kiln::Vec2 at = touchPoint;
    outerPipe->runAction(kiln::Sequence::create(
        kiln::Spawn::create(kiln::ScaleTo::create(0.5f, 0.5f, 1.f), kiln::FadeTo::create(0.5f, 0)),
        kiln::Callback::create([this, at] { praiseAt(at); }), kiln::Delay::create(0.5f),
        kiln::Callback::create([this] {
            pipe->setVisible(false);
            fanSprite->setPicture("Ph4_FloorZoom_Fan_2.png");
            if (pipePopup) pipePopup->setScale(0.f);
            setStage(PipeBack);
        }),
        kiln::Delay::create(1.f),
        kiln::Callback::create([] { pushStep(Wrenly_Phase4_FanInnerView::createScene(), false); }),
        kiln::Delay::create(2.f), kiln::Callback::create([this] {
            // Back from the motor: the pipe goes in again.
            prompt("Put the pipe back.mp3");
            if (pipePopup) pipePopup->setScale(1.f);
            PlaySFX("pipe in.mp3");
            outerPipe->runAction(kiln::Sequence::create(
                kiln::Spawn::create(kiln::ScaleTo::create(0.5f, 1.f, 1.f), kiln::FadeTo::create(0.5f, 255)),
                kiln::Callback::create([this] {
                    AppreciationVocal();
                    sparkleAt(designPoint(580, 493));
                    if (!pipeScrew) return;
                    pipeScrew->setTag(1);
                    hintHand->setVisible(true);
                    hintHand->setRotation(250);
                    hintHand->setPosition(pipeScrew->position());
                })));
        })));
}

void Wrenly_Phase4_FloorZoomView::openWireview() {
    kiln::Layer* popup = kiln::Layer::create();
    if (!popup) return;
    popup->setPositionY(-20);
    addChild(popup, kPopupZ, kWirePopupTag);
    wirePopup = popup;
    hintHand->setVisible(true);

    kiln::Size window = kiln::director().windowSize();
    spriteAt(popup, "PopUp_Bg.png", {window.width / 2, window.height / 2});
    sprite(popup, "Ph4_CZoom_panel_1.png", {519, 454});
    sprite(popup, "Ph4_FloorZoom_plug.png", {505, 393});
    sprite(popup, "Ph4_CZoom_panel.png", {502, 83});
    wires[0] = sprite(popup, "Ph4_FloorZoom_Close_Wire_1.png", {264, 547});
    wires[1] = sprite(popup, "Ph4_FloorZoom_Close_Wire_2.png", {266, 398});
    sprite(popup, "Ph4_CZoom_panel_2.png", {519, 454});
    screws[0] = sprite(popup, "Ph4_CZoom_Screw_1.png", {447, 620});
    screws[1] = sprite(popup, "Ph4_CZoom_Screw_1.png", {447, 468});
    wireClose = sprite(popup, "Ph4_CZoom_close.png", {850, 702});
    wireDriver = sprite(popup, "Ph4_CZoom_Disssmis.png", kDriverHome);
    setScrewIndex(1);
    hintHand->setRotation(250);
    hintHand->setPosition(wireDriver->position());
}

void Wrenly_Phase4_FloorZoomView::openPipeView() {
    kiln::Layer* popup = kiln::Layer::create();
    if (!popup) return;
    popup->setPositionY(-15);
    addChild(popup, kPopupZ, kPipePopupTag);
    pipePopup = popup;

    kiln::Size window = kiln::director().windowSize();
    spriteAt(popup, "PopUp_Bg.png", {window.width / 2, window.height / 2});
    sprite(popup, "Ph4_CZoom_panel_1.png", {519, 454});
    sprite(popup, "Ph4_CZoom_panel_2.png", {519, 454});
    pipeClose = sprite(popup, "Ph4_CZoom_close.png", {850, 702});
    sprite(popup, "Ph4_CZoom_panel.png", {502, 83});
    pipeDriver = sprite(popup, "Ph4_CZoom_Disssmis.png", kDriverHome);
    hintHand->setRotation(250);
    hintHand->setVisible(true);
    hintHand->setPosition(pipeDriver->position());
    innerPipe = sprite(popup, "Ph4_FloorZoom_InnerPipe.png", {494, 388});
    outerPipe = sprite(popup, "Ph4_FloorZoom_OuterPipe.png", {856, 388});
    outerPipe->setAnchor({1, 0.5f});
    wireImage = sprite(popup, "Ph4_FloorZoom_WireImg.png", {270, 535});
    screwShadow = sprite(popup, "Ph4_FloorZoom_ScrewShadow.png", {493, 451});
    pipeScrew = sprite(popup, "Ph4_FloorZoom_Screw_1.png", kScrewHole);
}

void Wrenly_Phase4_FloorZoomView::removeWirePopup() {
    if (wirePopup) wirePopup->removeFromParent();
    wirePopup = nullptr;
    wireClose = nullptr;
    wireDriver = nullptr;
    wires.fill(nullptr);
    screws.fill(nullptr);
}

void Wrenly_Phase4_FloorZoomView::removePipePopup() {
    if (pipePopup) pipePopup->removeFromParent();
    pipePopup = nullptr;
    pipeClose = nullptr;
    pipeDriver = nullptr;
    innerPipe = nullptr;
    outerPipe = nullptr;
    wireImage = nullptr;
    pipeScrew = nullptr;
    screwShadow = nullptr;
}

// ---- Touch moved ---------------------------------------------------------------------------------

void Wrenly_Phase4_FloorZoomView::onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent*) {
    takeTouch(touch);
    if (movePopups()) return;
    moveCups();
    moveCapacitor();
}

bool Wrenly_Phase4_FloorZoomView::movePopups() {
    auto meetsHand = [this](const kiln::Node* n) {
        return n->boundingBox().intersectsRect(hintHand->boundingBox());
    };
    if (wirePopupOpen() && held(wireDriver) && screwIndex() >= 0) {
        if (pauseButton) pauseButton->setScale(0.f);
        wireDriver->setPosition(touchPoint);
        const int screw = screwIndex();
        if (screw < kWireScrews && meetsHand(wireDriver)) {
            driverAway = true;
            PlaySFX("screw put.mp3");
            hintHand->setVisible(true);
            wireDriver->setTag(0);
            wireDriver->setPosition(designPoint(kSnapAt[screw]));
            if (stage() == WiresClosing) wireDriver->setPositionY(wireDriver->positionY() + 54);
            driverSnapped = true;
            hintHand->setScale(1.f);
            hintHand->stopAllActions();
            hintHand->runAction(fan::bobHint(wireDriver->position(), 20, -20));
        }
        return true;
    }
    if (pipePopupOpen() && held(pipeDriver)) {
        if (pauseButton) pauseButton->setScale(0.f);
        pipeDriver->setPosition(touchPoint);
        if (meetsHand(pipeDriver)) {
            if (pipeScrew) pipeScrew->setLocalZ(0);
            pipeDriver->setLocalZ(2);
            driverAway = true;
            PlaySFX("screw put.mp3");
            pipeDriver->setOpacity(254); // used until the screw is back in its hole
            pipeDriver->setTag(0);
            hintHand->setVisible(false);
            pipeDriver->setPosition(designPoint(620, 510));
            if (stage() == PipeBack) pipeDriver->setPositionY(pipeDriver->positionY() + 70);
            hintHand->setVisible(true);
            hintHand->setScale(1.f);
            hintHand->stopAllActions();
            hintHand->runAction(fan::bobHint(pipeDriver->position(), 0, -20));
            driverSnapped = true;
        }
        return true;
    }
    if (pipePopupOpen() && hintHand->isVisible() && pipeScrew && pipeScrew->tag() == 2) {
        if (pauseButton) pauseButton->setScale(0.f);
        pipeScrew->setPosition(touchPoint);
        if (meetsHand(pipeScrew)) {
            PlaySFX("screw put.mp3");
            pipeScrew->setTag(0);
            if (stage() == PipeOut) {
                pipeScrew->setPosition(designPoint(kScrewTray));
                pipeScrew->setPicture("Ph4_FloorZoom_Screw.png");
                if (outerPipe) outerPipe->setTag(1);
                hintHand->setPosition(designPoint(535, 465));
            } else {
                if (pipeDriver) pipeDriver->setOpacity(255);
                pipeScrew->setPosition(designPoint(kScrewHole));
                pipeScrew->setPicture("Ph4_FloorZoom_Screw_4.png");
                if (pipeDriver) hintHand->setPosition(pipeDriver->position());
            }
            praiseAt(pipeScrew->position());
        }
        return true;
    }
    return false;
}

void Wrenly_Phase4_FloorZoomView::moveCups() {
    const int s = stage();
    const bool upper = (s == UpperOff || s == UpperBack) && held(upperCup);
    const bool lower = (s == LowerOff || s == LowerBack) && held(lowerCup);
    if (!upper && !lower) return;
    if (pauseButton) pauseButton->setScale(0.f);
    proxy->setPosition(touchPoint);
    const kiln::Rect box = proxy->boundingBox();
    auto park = [this] { proxy->setPosition(kParked); };
    if (s == UpperOff && box.intersectsRect(upperTray->boundingBox())) {
        park();
        upperCup->setTag(-1);
        praiseAt(upperTray->position());
        setStage(LowerOff);
        upperTray->setVisible(true);
        carryHint(lowerCup->position(), lowerTray->position());
    } else if (s == LowerOff && box.intersectsRect(lowerTray->boundingBox())) {
        park();
        lowerCup->setTag(-1);
        praiseAt(lowerTray->position());
        setStage(OpenWires);
        lowerTray->setVisible(true);
        pulseAt(designPoint(432, 281));
    } else if (s == LowerBack && box.intersectsCircle(lowerCup->position(), kPlaceRadius)) {
        park();
        lowerCup->setTag(-1);
        praiseAt(lowerCup->position());
        setStage(UpperBack);
        lowerTray->setVisible(false);
        lowerCup->setVisible(true);
        carryHint(upperTray->position(), upperCup->position());
    } else if (s == UpperBack && box.intersectsCircle(upperCup->position(), kPlaceRadius)) {
        park();
        upperCup->setTag(-1);
        praiseAt(upperCup->position());
        setStage(Done);
        upperCup->setVisible(true);
        upperBlack->setVisible(true);
        hintHand->stopAllActions();
        hintHand->setVisible(false);
        runAction(
            kiln::Sequence::create(kiln::Delay::create(1.f), kiln::Callback::create([] { popStep(); })));
    }
}

void Wrenly_Phase4_FloorZoomView::moveCapacitor() {
    if (!held(capacitor)) return;
    if (pauseButton) pauseButton->setScale(0.f);
    capacitor->setPosition(touchPoint);
    if (!capacitor->boundingBox().intersectsRect(hintHand->boundingBox())) return;
    lowerCup->setLocalZ(0);
    upperTray->setLocalZ(0);
    lowerTray->setLocalZ(0);
    PlaySFX("common put.mp3");
    capacitor->setTag(0);
    if (stage() == WiresOpen) {
        capacitor->setPicture("Ph4_FloorZoom_Open_2.png");
        setStage(PipeOut);
        hintHand->setPosition(designPoint(kOverCapacitor));
        capacitor->setPosition(designPoint(kCapacitorAside));
    } else if (stage() == CapacitorBack) {
        setStage(CloseWires);
        capacitor->setPicture("Ph4_FloorZoom_Open_1.png");
        capacitor->setPosition(designPoint(kCapacitorHome));
        hintHand->setPosition(designPoint(426, 266));
    }
    praiseAt(touchPoint);
}

// ---- Touch ended ---------------------------------------------------------------------------------

void Wrenly_Phase4_FloorZoomView::onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event) {
    kiln::log("Tag == %d", stage());
    JobScene::onTouchesEnded(touch, event);
    if (pauseButton) pauseButton->setScale(1.f);
    if (releasePopups()) return;
    releaseItems();
}

bool Wrenly_Phase4_FloorZoomView::releasePopups() {
    auto sendHome = [this](kiln::Sprite* driver) {
        driver->setTag(0);
        driver->runAction(kiln::Sequence::create(kiln::MoveTo::create(0.4f, designPoint(kDriverHome)),
                                                 kiln::Callback::create([this, driver] {
                                                     hintHand->setRotation(250);
                                                     hintHand->stopAllActions();
                                                     pulseAt(driver->position());
                                                     driver->setPicture("Ph4_CZoom_Disssmis.png");
                                                 })));
    };
    if (wirePopupOpen() && held(wireDriver)) {
        sendHome(wireDriver);
        return true;
    }
    if (pipePopupOpen() && held(pipeDriver)) {
        sendHome(pipeDriver);
        return true;
    }
    if (pipePopupOpen() && pipeScrew && pipeScrew->tag() == 2) {
        pipeScrew->setTag(1);
        const kiln::Vec2 back = designPoint(stage() == PipeOut ? kScrewHole : kScrewTray);
        pipeScrew->runAction(
            kiln::Sequence::create(kiln::MoveTo::create(0.4f, back), kiln::Callback::create([this] {
                                       if (pipeScrew) hintHand->setPosition(pipeScrew->position());
                                   })));
        return true;
    }
    return false;
}

void Wrenly_Phase4_FloorZoomView::releaseItems() {
    const int s = stage();
    auto slideBack = [this](kiln::Vec2 to, std::function<void()> then) {
        proxy->runAction(
            kiln::Sequence::create(kiln::MoveTo::create(0.4f, to), kiln::Callback::create([this, then] {
                                       then();
                                       proxy->setPosition(kParked);
                                   })));
    };
    if (held(upperCup) && (s == UpperOff || s == UpperBack)) {
        upperCup->setTag(-1);
        proxy->setScale(1.f);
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
        lowerCup->setTag(-1);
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
        capacitor->setTag(0);
        const kiln::Vec2 back = designPoint(s == WiresOpen ? kCapacitorHome : kCapacitorAside);
        const kiln::Vec2 handTo = designPoint(s == WiresOpen ? kiln::Vec2{493, 250} : kCapacitorAside);
        capacitor->runAction(kiln::Sequence::create(
            kiln::MoveTo::create(0.4f, back),
            kiln::Callback::create([this, handTo] { hintHand->setPosition(handTo); })));
    }
}

// ---- The screwdriver ----------------------------------------------------------------------------

void Wrenly_Phase4_FloorZoomView::ScrewOpenClose() {
    if (wirePopupOpen())
        wireTurn();
    else if (pipePopupOpen())
        pipeTurn();
}

void Wrenly_Phase4_FloorZoomView::wireTurn() {
    const int screwNo = screwIndex();
    kiln::Sprite* screw = fan::at(screws, screwNo);
    if (!screw || !wireDriver) return;
    const bool out = stage() == WiresOpen;
    const int turn = turnStage;
    const float lift = out ? 18.f : -18.f;
    screw->runAction(kiln::Sequence::create(
        kiln::Delay::create(0.3f), kiln::Callback::create([screw, out, turn] {
            screw->setPicture(numbered("Ph4_CZoom_Screw_%d.png", out ? turn + 2 : turn));
        })));
    PlaySFX("screw driver.mp3");
    const bool lastOut = out && turn == 2;
    const bool lastIn = !out && turn == 1;
    if (lastOut || lastIn) {
        const kiln::Vec2 at = screw->position();
        screws[0]->runAction(
            kiln::Sequence::create(kiln::Delay::create(0.6f), kiln::Callback::create([this, at, lastIn] {
                                       turnStage = lastIn ? 3 : 0;
                                       AppreciationVocal();
                                       sparkleAt(at);
                                       driverSnapped = false;
                                   })));
        hintHand->setVisible(false);
        wireDriver->runAction(kiln::Sequence::create(
            kiln::Spawn::create(fan::driverTurn(), kiln::MoveBy::create(0.6f, {0, lastIn ? -54.f : 54.f})),
            kiln::MoveTo::create(0.4f, designPoint(kDriverHome)), kiln::Callback::create([this] {
                if (wireDriver) wireDriver->setPicture("Ph4_CZoom_Disssmis.png");
                wireDriverHome();
            })));
        setScrewIndex(screwNo + (lastIn ? 1 : -1));
        return;
    }
    wireDriver->runAction(
        kiln::Sequence::create(kiln::Spawn::create(fan::driverTurn(), kiln::MoveBy::create(0.6f, {0, lift})),
                               kiln::Callback::create([this, out] {
                                   if (!wireDriver) return;
                                   hintHand->setVisible(true);
                                   hintHand->setScale(1.f);
                                   hintHand->stopAllActions();
                                   hintHand->runAction(fan::bobHint(wireDriver->position(), 20, -20));
                                   turnStage += out ? 1 : -1;
                               })));
}

void Wrenly_Phase4_FloorZoomView::wireDriverHome() {
    driverAway = false;
    hintHand->stopAllActions();
    hintHand->setRotation(250);
    pulseAt(designPoint(kDriverHome));
    const int screw = screwIndex();
    if (stage() == WiresOpen && screw == -1) {
        if (!wiresPrompted) {
            wiresPrompted = true;
            prompt("Tap on the wires.mp3");
        }
        setWireIndex(1);
        hintHand->setPosition(designPoint(kWireHandAt[0]));
    } else if (stage() == WiresClosing && screw == kWireScrews) {
        setStage(LowerBack);
        removeWirePopup(); // from inside the driver's own callback
        capacitor->setPicture("Ph4_FloorZoom_Close.png");
        carryHint(lowerTray->position(), lowerCup->position());
    }
}

void Wrenly_Phase4_FloorZoomView::pipeTurn() {
    if (!pipeScrew || !pipeDriver) return;
    const bool out = stage() == PipeOut;
    const int turn = turnStage;
    kiln::Sprite* screw = pipeScrew;
    screw->runAction(kiln::Sequence::create(
        kiln::Delay::create(0.3f), kiln::Callback::create([screw, out, turn] {
            screw->setPicture(numbered("Ph4_FloorZoom_Screw_%d.png", out ? turn + 2 : turn));
        })));
    PlaySFX("screw driver.mp3");
    const bool lastOut = out && turn == 2;
    const bool lastIn = !out && turn == 1;
    if (lastOut || lastIn) {
        const kiln::Vec2 at = touchPoint;
        screw->runAction(
            kiln::Sequence::create(kiln::Delay::create(0.6f), kiln::Callback::create([this, screw, at] {
                                       turnStage = 3;
                                       driverSnapped = false;
                                       screw->setTag(1);
                                       praiseAt(at);
                                   })));
        if (lastIn) pipeDriver->setPositionY(pipeDriver->positionY() + 30);
        pipeDriver->runAction(kiln::Sequence::create(
            kiln::Spawn::create(fan::driverTurn(), kiln::MoveBy::create(0.6f, {0, lastIn ? -23.f : 23.f})),
            kiln::MoveTo::create(0.4f, designPoint(kDriverHome)), kiln::Callback::create([this, lastIn] {
                if (!pipeDriver) return;
                pipeDriver->setPicture("Ph4_CZoom_Disssmis.png");
                driverAway = false;
                if (!lastIn) {
                    if (pipeScrew) pulseAt(pipeScrew->position());
                    return;
                }
                setStage(CapacitorBack);
                pipe->setVisible(true);
                fanSprite->setPicture("Ph4_FloorZoom_Fan_1.png");
                pipePopup->runAction(kiln::Sequence::create(
                    kiln::Delay::create(0.5f), kiln::Callback::create([this] { removePipePopup(); })));
                pulseAt(capacitor->position());
            })));
        return;
    }
    pipeDriver->runAction(kiln::Sequence::create(
        kiln::Spawn::create(fan::driverTurn(), kiln::MoveBy::create(0.6f, {0, out ? 23.f : -23.f})),
        kiln::Callback::create([this, out] {
            if (!pipeDriver) return;
            hintHand->setVisible(true);
            hintHand->setScale(1.f);
            hintHand->stopAllActions();
            hintHand->runAction(fan::bobHint(pipeDriver->position(), 20, -20));
            turnStage += out ? 1 : -1;
        })));
}
