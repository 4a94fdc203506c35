/*
 * Drives the ceiling steps by touch: the canopy comes down, the wire box opens in a popup, screws
 * and connectors are undone, the floor scene is pushed, and the same work is then done in reverse.
 * The phase lives in the background's tag, and the screw and wire counters in the tags of
 * screws[0] and connectors[0], so the counters exist only while the popup does. Touch began taps
 * or picks up, touch moved snaps the driver on when it meets the hint hand, and touch ended sends
 * an unsnapped driver home. Hiding the hint hand also holds back step taps during animations.
 */
#include "jobs/fan/Wrenly_Phase4_CellingZoomView.hpp"

#include "jobs/fan/FanScrewdriver.hpp"
#include "jobs/fan/Wrenly_Phase4_FloorZoomView.hpp"
#include "shell/Globals.hpp"
#include "toolkit/InstantActions.hpp"
#include "toolkit/ParticleSetup.hpp"
#include "toolkit/SceneHelpers.hpp"
#include "toolkit/SoundHelpers.hpp"

#include "kiln/actions.hpp"
#include "kiln/director.hpp"
#include "kiln/input.hpp"
#include "kiln/log.hpp"
#include "kiln/particles.hpp"
#include "kiln/sprite.hpp"

namespace {

// The popup's layout: the connectors and the screws by index.
constexpr kiln::Vec2 kConnectorAt[] = {{748, 608}, {751, 439}, {751, 309}};
// Index 0 is the topmost screw. Opening counts down from 2, putting back counts up from 0.
constexpr kiln::Vec2 kScrewAt[] = {{569, 709}, {568, 545}, {569, 371}};

// The step points (design units), in the order of the steps.
struct Points {
    kiln::Vec2 canopyHand;        // the hand at the canopy at the start
    float canopyDownY, canopyUpY; // the canopy's slide down and back up
    kiln::Vec2 wireBoxHand;       // the wire box, once the canopy is down and again back from the floor
    kiln::Vec2 markers[3];        // by screw index: the marker
    kiln::Vec2 snaps[3];          // and where the driver snaps on
    kiln::Vec2 wireHands[3];      // the hand over the connector to tap next, by the wire index
    kiln::Vec2 puttingBackHand;   // back from the floor: the hand over connector 3
    kiln::Vec2 minimisedHand;     // over the wire box while the popup is minimised
    kiln::Vec2 canopyDownHand;    // at the lowered canopy once the box is closed
};
// The initialisers must keep the order in which Points declares its fields, or the code does not
// compile. In snaps, the lower two points lie about 20 above their screws (545 to 564, 371 to
// 392), while the first lies 58 below its screw (709 to 651) to suit the 30 degree tilt pickDriver
// gives the driver there.
constexpr Points kStep{
    .canopyHand = {519, 308},
    .canopyDownY = -21,
    .canopyUpY = 365,
    .wireBoxHand = {390, 446},
    .markers = {{557, 692}, {557, 527}, {557, 357}},
    .snaps = {{724, 651}, {724, 564}, {724, 392}},
    .wireHands = {{632, 643}, {643, 475}, {636, 313}},
    .puttingBackHand = {725, 306},
    .minimisedHand = {407, 417},
    .canopyDownHand = {508, 100},
};

} // namespace

kiln::Scene* Wrenly_Phase4_CellingZoomView::createScene() {
    return makeScene<Wrenly_Phase4_CellingZoomView>(kClassName);
}

bool Wrenly_Phase4_CellingZoomView::init() {
    if (!JobScene::init()) return false;
    letGoOnCancel();
    // bgSprite is assigned in createPlayArea, so this call cannot move ahead of the base init.
    narrowLayout(bgSprite);
    return true;
}

// Nothing advances per frame; progress comes from touches and from the callbacks at the end of
// actions.
void Wrenly_Phase4_CellingZoomView::update(float) {}

Wrenly_Phase4_CellingZoomView::Phase Wrenly_Phase4_CellingZoomView::phase() const {
    return static_cast<Phase>(bgSprite->tag());
}
int Wrenly_Phase4_CellingZoomView::screwIndex() const {
    // -1 means either that there is no popup or that all screws are out, so driverHome checks the
    // phase as well before acting on it.
    return screws[0] ? screws[0]->tag() : -1;
}
int Wrenly_Phase4_CellingZoomView::wireIndex() const {
    return connectors[0] ? connectors[0]->tag() : -1;
}
Wrenly_Phase4_CellingZoomView::View Wrenly_Phase4_CellingZoomView::view() const {
    // The values are matched to View's fields by position, so a field added or moved there needs
    // the same change here.
    View v{phase(),
           screwIndex(),
           wireIndex(),
           wirePopup != nullptr,
           popupOpen(),
           wirePopup && closeButton && fan::marked(closeButton, fan::Close::Minimised),
           driverSnapped,
           driverAway,
           hintHand->isVisible(),
           hintHand,
           canopy,
           wireBox,
           driver,
           {}};
    // An array of Sprite* does not convert to an array of const Sprite*, so the pointers are
    // copied one at a time.
    for (std::size_t i = 0; i < connectors.size(); ++i)
        v.connectors[i] = connectors[i];
    return v;
}

void Wrenly_Phase4_CellingZoomView::setPhase(Phase p) {
    bgSprite->setTag(static_cast<int>(p));
}

void Wrenly_Phase4_CellingZoomView::setScrewIndex(int i) {
    // Without a popup the write is dropped, since the counter has no node to live on.
    if (screws[0]) screws[0]->setTag(i);
}
void Wrenly_Phase4_CellingZoomView::setWireIndex(int i) {
    if (connectors[0]) connectors[0]->setTag(i);
}
bool Wrenly_Phase4_CellingZoomView::popupOpen() const {
    // Only the x scale is tested because openWireview sets the y scale to 0.93. A minimised popup
    // and one the scene has shrunk both have scale 0 and count as not open.
    return wirePopup && wirePopup->scaleX() == 1.f;
}

void Wrenly_Phase4_CellingZoomView::createPlayArea() {
    createSparkleLayer(10000000);
    bgSprite = background("Ph4_CellingZoom_bg.png");
    // The phase is stored on the background, so the sprite has to exist before this call.
    setPhase(CanopyUp);

    smoke = kiln::ParticleSystem::create("fanSmok.plist");
    if (smoke) {
        smoke->setPosition(designPoint(503, 426));
        smoke->setPositionType(kiln::ParticlePositionType::Grouped);
        smoke->setStartColor({255, 255, 255, 0.1f});
        smoke->setEndColor({255, 255, 255, 0.1f});
        addChild(smoke, 0);
    }
    wireBox = spriteAt(this, "Ph4_CellingZoom_Wire1.png",
                       {static_cast<float>(390.0 * POSX() - 0.2 * I5_Width), 393 * POSY()});
    // Starts at the same height the last step slides it back to, so the canopy ends where it
    // began.
    canopy = sprite(this, "Ph4_CellingZoom_cup.png", {503, kStep.canopyUpY});
    hintHand = createHintHand(this, kStep.canopyHand, 100000);
    hintHand->runAction(pulse());
    createPauseButton();
}

void Wrenly_Phase4_CellingZoomView::Start_Vocal(float) {
    prompt("Tap on the fan.mp3");
}

void Wrenly_Phase4_CellingZoomView::openWireview() {
    kiln::Layer* popup = kiln::Layer::create();
    if (!popup) return;
    popup->setScaleY(0.93f);
    popup->setPositionY(-40);
    addChild(popup, kPopupZ, kPopupTag);
    // From here on wirePopup is what tells the rest of the scene that the popup's parts may be
    // used.
    wirePopup = popup;

    kiln::Size window = kiln::director().windowSize();
    spriteAt(popup, "PopUp_Bg.png", {window.width / 2, window.height / 2});
    sprite(popup, "Ph4_CZoom_panel_1.png", {519, 454});
    sprite(popup, "Ph4_CZoom_plug.png", {422, 477});
    sprite(popup, "Ph4_CZoom_panel.png", {502, 83});
    for (int i = 0; i < kWires; ++i)
        connectors[i] = sprite(popup, numbered("Ph4_CZoom_Screw_close_%d.png", i + 1), kConnectorAt[i]);
    sprite(popup, "Ph4_CZoom_panel_2.png", {519, 454});
    for (int i = 0; i < kScrews; ++i)
        screws[i] = sprite(popup, "Ph4_CZoom_Screw_1.png", kScrewAt[i]);
    closeButton = sprite(popup, "Ph4_CZoom_close.png", {850, 702});
    driver = sprite(popup, "Ph4_CZoom_Disssmis.png", kDriverHome);

    setScrewIndex(2); // the screws come out bottom first
    hintHand->setVisible(true);
    hintHand->setRotation(250);
    hintHand->setPosition(driver->position());
}

void Wrenly_Phase4_CellingZoomView::closePopup() {
    // The parts are children of the popup and go with it, so each pointer to them is cleared here
    // too. The callbacks that test driver, and the index getters that test element 0, rely on
    // these nulls.
    if (wirePopup) wirePopup->removeFromParent();
    wirePopup = nullptr;
    closeButton = nullptr;
    driver = nullptr;
    connectors.fill(nullptr);
    screws.fill(nullptr);
}

bool Wrenly_Phase4_CellingZoomView::partHeld() const {
    return fan::held(driver);
}

bool Wrenly_Phase4_CellingZoomView::onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent* event) {
    return beganAfterUnheardLift(
        touch, event, [this] { return partHeld(); }, [this, touch] { return touchBegan(touch); });
}

bool Wrenly_Phase4_CellingZoomView::touchBegan(kiln::Touch* touch) {
    takeTouch(touch);
    if (popupOpen()) return popupTouch();

    // Both ways of hiding the popup leave it at scale 0. The mark on the close button tells the
    // player's minimising from the scene's own shrinking, which must pass on to the BoxOpen step
    // further down.
    if (wirePopup && closeButton && fan::marked(closeButton, fan::Close::Minimised)) {
        // Minimised by the player: only the hand (restore) and the pause button answer.
        if (touchIn(hintHand)) {
            TapSound();
            fan::mark(closeButton, fan::Close::Open);
            wirePopup->setScale(1.f);
            hintHand->setPosition(savedHand);
            return false;
        }
        handlePauseButton();
        return false;
    }
    if (handlePauseButton()) return true;
    // A hidden hand means that an animation is running or the next step is not ready, so step taps
    // end here. The pause button has been tried already and still works.
    if (!hintHand->isVisible()) return true;

    const Phase step = phase();
    if (step == CanopyUp && touchIn(canopy)) {
        TapSound();
        sparkleAt(touchPoint);
        setPhase(CanopyDown);
        hintHand->setVisible(false);
        // The hand stays away for 0.5 s and the slide takes 0.4 s, so the wire box can be tapped
        // 0.1 s after the canopy has come down.
        hintHand->runAction(kiln::Sequence::create(kiln::Delay::create(0.5f),
                                                   kiln::Place::create(designPoint(kStep.wireBoxHand)),
                                                   kiln::Show::create()));
        // The x is already in screen units and is passed as it is; the target y is in design units
        // and needs POSY().
        canopy->runAction(kiln::MoveTo::create(0.4f, {canopy->positionX(), kStep.canopyDownY * POSY()}));
    } else if (step == CanopyDown && touchIn(wireBox)) {
        TapSound();
        setPhase(BoxOpen);
        openWireview();
    } else if (step == BoxOpen && wirePopup && touchIn(wireBox)) {
        // Back from the floor: the popup the scene shrank itself reopens for putting back.
        TapSound();
        setPhase(PuttingBack);
        // The wire index was left at 4, one past the last connector, when all were open. Taking
        // one off makes connector 3 the first to close.
        setWireIndex(wireIndex() - 1);
        hintHand->setPosition(designPoint(kStep.puttingBackHand));
        hintHand->setRotation(250);
        wirePopup->setScale(1.f);
    } else if (step == BoxClosed && touchIn(canopy)) {
        TapSound();
        prompt("Put the parts back.mp3");
        sparkleAt(touchPoint);
        // The phase stays at BoxClosed, so it is the hidden hand that keeps a second tap from
        // queuing another popStep in the 0.9 s before the scene leaves.
        hintHand->setVisible(false);
        canopy->runAction(kiln::Sequence::create(
            kiln::MoveTo::create(0.4f, {canopy->positionX(), kStep.canopyUpY * POSY()}),
            kiln::Delay::create(0.5f), kiln::Callback::create([] { popStep(); })));
    }
    return true;
}

bool Wrenly_Phase4_CellingZoomView::popupTouch() {
    kiln::log("Wire == %d", wireIndex());
    kiln::log("Screw == %d", screwIndex());
    // While the driver turns or travels the whole popup ignores touches, the close button and the
    // connectors included. This lets ScrewOpenClose move the screw index before the driver is
    // home.
    if (!driver || !idle(driver)) return false;
    if (driverSnapped && touchIn(driver)) {
        // The sequence keeps the driver busy from the tap itself, so a quick second tap cannot
        // start another turn during the 0.4 s wait. The turn then runs from 0.4 s to 1.0 s, past
        // the end of this sequence.
        driver->runAction(kiln::Sequence::create(kiln::Delay::create(0.4f),
                                                 kiln::Callback::create([this] { ScrewOpenClose(); }),
                                                 kiln::Delay::create(0.5f)));
        return true;
    }
    // Set from the snap until driverHome. A driver on a screw can therefore be turned, but the
    // popup cannot be minimised and no connector tapped meanwhile.
    if (driverAway) return false;
    if (hintHand->isVisible() && closeButton && touchIn(closeButton)) {
        minimise();
        return true;
    }
    const int screw = screwIndex();
    // The range check protects the lookup in pickDriver. The index is -1 while the connectors are
    // the step and 3 once the last screw is in, and in both cases the driver stays where it is.
    if (screw >= 0 && screw < kScrews && touchIn(driver)) {
        pickDriver();
        return true;
    }
    kiln::Sprite* connector = fan::at(connectors, wireIndex() - 1);
    if (connector && hintHand->isVisible() && touchIn(connector)) changeWire();
    return true;
}

void Wrenly_Phase4_CellingZoomView::minimise() {
    TapButtonSound();
    fan::mark(closeButton, fan::Close::Minimised);
    wirePopup->setScale(0.f);
    // The hand is the way back into the popup while it is minimised, so its place in the current
    // step is kept here and put back by touchBegan.
    savedHand = hintHand->position();
    hintHand->setPosition(designPoint(kStep.minimisedHand));
}

void Wrenly_Phase4_CellingZoomView::pickDriver() {
    TapSound();
    if (!screwsPrompted) {
        screwsPrompted = true;
        prompt("Remove the screws.mp3");
    }
    const int screw = screwIndex();
    kiln::log("Tag == %d", screw);
    hintHand->stopAllActions();
    hintHand->setScale(0.5f);
    hintHand->setRotation(0);
    hintHand->runAction(pulse(0.6f, 0.5f));
    driver->setRotation(0);
    // The hand is not just a pointer: onTouchesMoved snaps the driver on where their boxes meet,
    // so moving a marker moves the drop target.
    hintHand->setPosition(designPoint(kStep.markers[screw]));
    if (screw == 0) driver->setRotation(30);
    hintHand->setVisible(true);
    // When putting back, the screw stands out of its hole, so the target sits 50 higher.
    if (phase() == PuttingBack) hintHand->setPositionY(hintHand->positionY() + 50);
    driver->setLocalZ(2);
    fan::mark(driver, fan::Carry::Held);
    driver->setPicture("Ph4_FanInner_Dissmis_1.png");
}

void Wrenly_Phase4_CellingZoomView::changeWire() {
    TapSound();
    kiln::log("Tag == %d", wireIndex());
    AppreciationVocal();
    sparkleAt(touchPoint);
    // Wire numbers start at 1 and the array at 0, hence the wire - 1 below. The caller has checked
    // that this connector exists; it is used here without another test.
    const int wire = wireIndex();
    kiln::Sprite* connector = fan::at(connectors, wire - 1);
    if (phase() == BoxOpen) {
        connector->setPicture(numbered("Ph4_CZoom_Screw_Open_%d.png", wire));
        // Opening counts 1, 2, 3 and ends at 4; closing counts 3, 2, 1 and ends at 0. Both end
        // values lie outside the hand table and pick the follow-up below.
        setWireIndex(wire + 1);
    } else {
        connector->setPicture(numbered("Ph4_CZoom_Screw_close_%d.png", wire));
        setWireIndex(wire - 1);
    }
    const int next = wireIndex();
    if (next >= 1 && next <= kWires) {
        hintHand->setPosition(designPoint(kStep.wireHands[next - 1]));
        if (phase() == PuttingBack) hintHand->setPositionX(hintHand->positionX() + 50);
    }
    if (next == kWires + 1) {
        // All open: the floor scene comes 1 s later; its follow-up runs once it has popped back.
        runAction(kiln::Sequence::create(kiln::Delay::create(1.f), kiln::Callback::create([] {
                                             pushStep(Wrenly_Phase4_FloorZoomView::createScene(), false);
                                         }),
                                         kiln::Delay::create(1.5f), kiln::Callback::create([this] {
                                             if (smoke) smoke->setVisible(false);
                                             hintHand->setPosition(designPoint(kStep.wireBoxHand));
                                             hintHand->setVisible(true);
                                             restartPulse(hintHand);
                                         })));
        // Keeps the wire box from being tapped until the follow-up above shows the hand again.
        hintHand->setVisible(false);
        wirePopup->runAction(
            kiln::Sequence::create(kiln::Delay::create(0.5f), kiln::ScaleTo::create(0.f, 0.f)));
        wireBox->setPicture("Ph4_CellingZoom_Wire2.png");
    } else if (next == 0) {
        hintHand->setVisible(true);
        hintHand->setPosition(driver->position());
        restartPulse(hintHand);
        // The index has been -1 since the last screw came out; 0 lets popupTouch pick up the
        // driver again, starting with the top screw.
        setScrewIndex(0);
    }
}

void Wrenly_Phase4_CellingZoomView::onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent*) {
    takeTouch(touch);
    if (!wirePopup || !driver || !fan::held(driver) || screwIndex() < 0) return;
    const int screw = screwIndex();
    if (screw >= kScrews) return;
    // The pause button is shrunk away while the driver is dragged; onTouchesEnded brings it back.
    if (pauseButton) pauseButton->setScale(0.f);
    driver->setPosition(touchPoint);
    if (!hintHand->isVisible() || !driver->boundingBox().intersectsRect(hintHand->boundingBox())) return;

    driverAway = true;
    PlaySFX("screw put.mp3");
    hintHand->setVisible(false);
    // Ends the drag, so later moves of the same finger leave the driver on the screw and lifting
    // it does not send the driver home.
    fan::mark(driver, fan::Carry::Down);
    driver->setPosition(designPoint(kStep.snaps[screw]));
    turnStage = 0;
    if (phase() == PuttingBack) {
        turnStage = 3;
        // 54 is three lifts of 18, the height the driver reaches over its snap point after the
        // three opening turns.
        driver->setPositionY(driver->positionY() + 54); // the screw stands out
    }
    hintHand->setScale(1.f);
    hintHand->stopAllActions();
    hintHand->setVisible(true);
    hintHand->runAction(fan::bobHint(driver->position(), 20, -20));
    driverSnapped = true;
}

void Wrenly_Phase4_CellingZoomView::onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event) {
    JobScene::onTouchesEnded(touch, event);
    if (pauseButton) pauseButton->setScale(1.f);
    // Only a driver let go before it snapped goes home. The screw index is unchanged, so the same
    // screw can be tried again once the driver has arrived.
    if (!wirePopup || !driver || !fan::held(driver) || driverSnapped) return;
    fan::mark(driver, fan::Carry::Down);
    driver->runAction(kiln::Sequence::create(kiln::MoveTo::create(0.4f, designPoint(kDriverHome)),
                                             kiln::Callback::create([this] {
                                                 if (!driver) return;
                                                 driver->setPicture("Ph4_CZoom_Disssmis.png");
                                                 hintHand->stopAllActions();
                                                 hintHand->setVisible(true);
                                                 hintHand->setRotation(250);
                                                 hintHand->setPosition(designPoint(kDriverHome));
                                                 hintHand->runAction(pulse());
                                             })));
}

void Wrenly_Phase4_CellingZoomView::ScrewOpenClose() {
    // Runs one turn of the snapped driver. A screw takes three: opening goes through stages 0, 1,
    // 2 and shows pictures 2, 3, 4, while putting back goes through 3, 2, 1 and shows the picture
    // of the same number.
    const int screwNo = screwIndex();
    kiln::Sprite* screw = fan::at(screws, screwNo);
    if (!screw || !driver) return;
    const Phase step = phase();
    const int stage = turnStage; // the stage at the time of the tap
    float lift = 0.f;
    if (step == BoxOpen) {
        lift = 18.f;
        screw->runAction(after(
            0.3f, [screw, stage] { screw->setPicture(numbered("Ph4_CZoom_Screw_%d.png", stage + 2)); }));
    } else if (step == PuttingBack) {
        lift = -18.f;
        screw->runAction(
            after(0.3f, [screw, stage] { screw->setPicture(numbered("Ph4_CZoom_Screw_%d.png", stage)); }));
    }
    PlaySFX("screw driver.mp3");

    const bool lastOut = step == BoxOpen && stage == 2;
    const bool lastIn = step == PuttingBack && stage == 1;
    if (lastOut || lastIn) {
        const kiln::Vec2 at = screw->position();
        // The delay runs on screws[0] whichever screw is turned. It ends with the 0.6 s turn, so
        // the driver counts as unsnapped while it is still on its way home.
        screws[0]->runAction(after(0.6f, [this, at, lastIn] {
            AppreciationVocal();
            turnStage = lastIn ? 3 : 0;
            sparkleAt(at);
            driverSnapped = false;
        }));
        driver->runAction(kiln::Sequence::create(
            kiln::Spawn::create(fan::driverTurn(), kiln::MoveBy::create(0.6f, {0, lastIn ? -54.f : 18.f})),
            kiln::MoveTo::create(0.4f, designPoint(kDriverHome)), kiln::Callback::create([this] {
                if (driver) driver->setPicture("Ph4_CZoom_Disssmis.png");
                driverHome();
            })));
        // Moves on at once, before the driver is home, because driverHome reads the new value to
        // see whether the screws are finished: -1 after opening, 3 after putting back.
        setScrewIndex(screwNo + (lastIn ? 1 : -1));
        return;
    }
    driver->runAction(
        kiln::Sequence::create(kiln::Spawn::create(fan::driverTurn(), kiln::MoveBy::create(0.6f, {0, lift})),
                               kiln::Callback::create([this, step] {
                                   if (!driver) return;
                                   hintHand->setVisible(true);
                                   hintHand->setScale(1.f);
                                   hintHand->stopAllActions();
                                   hintHand->runAction(fan::bobHint(driver->position(), -20, 20));
                                   // The stage changes at the end of the turn, so the next tap
                                   // starts from the new value.
                                   turnStage += step == BoxOpen ? 1 : -1;
                               })));
}

void Wrenly_Phase4_CellingZoomView::driverHome() {
    driverAway = false;
    hintHand->stopAllActions();
    hintHand->setVisible(true);
    hintHand->setRotation(250);
    hintHand->setPosition(designPoint(kDriverHome));
    hintHand->runAction(pulse());
    // Read before closePopup, which removes the node that holds the index.
    const int screw = screwIndex();
    if (phase() == BoxOpen && screw == -1) {
        prompt("Tap on the wires.mp3");
        setWireIndex(1);
        hintHand->setPosition(designPoint(kStep.wireHands[0]));
    } else if (phase() == PuttingBack && screw == kScrews) {
        setPhase(BoxClosed);
        wireBox->setPicture("Ph4_CellingZoom_Wire1.png");
        closePopup(); // from inside the driver's own callback: the engine keeps it alive for the step
        // The hand belongs to the scene and not to the popup, so it can still be used after
        // closePopup.
        hintHand->setPosition(designPoint(kStep.canopyDownHand));
    }
}
