/*
 * Takes the fan's motor apart and puts it together again in one fixed chain of stages kept in the
 * background's tag. Touch began taps a part away or picks a part or tool up and moves the hint
 * hand to where it belongs; touch moved drags it and calls the matching drop method once its box
 * meets the hand's; touch ended returns what was let go early. The drop methods and the callbacks
 * of their animations advance the stage. The screws share an index in the first screw's tag, which
 * runs up while they come out and down for both refitting and tightening.
 */
#include "jobs/fan/Wrenly_Phase4_FanInnerView.hpp"

#include "jobs/fan/FanScrewdriver.hpp"
#include "shell/Globals.hpp"
#include "toolkit/InstantActions.hpp"
#include "toolkit/ParticleSetup.hpp"
#include "toolkit/SceneHelpers.hpp"
#include "toolkit/SoundHelpers.hpp"

#include "kiln/actions.hpp"
#include "kiln/audio.hpp"
#include "kiln/log.hpp"
#include "kiln/particles.hpp"
#include "kiln/sprite.hpp"

namespace {

constexpr kiln::Vec2 kToolsEnter{1304, 296};
constexpr kiln::Vec2 kSpringAt{516, 387};
constexpr kiln::Vec2 kSpringAside{93, 299};
constexpr kiln::Vec2 kPullerRest{894, 114};
constexpr kiln::Vec2 kBlowerRest{960, -199};
constexpr kiln::Vec2 kBearingRest{896, 106};
constexpr kiln::Vec2 kHammerRest{896, 170};
constexpr kiln::Vec2 kCapAt{510, 393};
constexpr kiln::Vec2 kCoilAt{513, 392};
constexpr kiln::Vec2 kCoilAside{904, 456};
constexpr kiln::Vec2 kCapHand{570, 307};

using fan::held;

// The step points (design units), in the order of the steps: where the hand points, where a part
// is put down or leaves to, and where the sparkle shows.
struct Points {
    kiln::Vec2 driverHand;      // 0: the hand at the screwdriver as it arrives
    kiln::Vec2 springHand;      // 2: at the spring once the coil is away
    kiln::Vec2 springOutHand;   // 3: where the spring is carried
    kiln::Vec2 pullerHand;      // 4: at the puller once it is in
    kiln::Vec2 bearingHand;     // 4: over the bearing while the puller is held
    kiln::Vec2 pullerSeat;      // 4: the puller put on the bearing
    kiln::Vec2 blowerHand;      // 6: at the blower once it is in
    kiln::Vec2 dustHand;        // 6: over the dust while the blower is held
    kiln::Vec2 blowerLetGoHand; // 6: at the blower let go short
    kiln::Vec2 blowerDown;      // 6: the blower put down
    kiln::Vec2 blowerAway;      // 6: where it leaves to
    kiln::Vec2 cleanSparkle;    // 6: the praise once the dust is gone
    kiln::Vec2 bearingEnters;   // 6: where the clean bearing comes in from
    kiln::Vec2 bearingSeatHand; // 7 and 8: over the bearing's seat
    kiln::Vec2 motorCentre;     // 7 and 8: the sparkle as the bearing goes in and is knocked home
    kiln::Vec2 bearingSeat;     // 7: where the bearing settles
    kiln::Vec2 hammerDown;      // 8: the hammer put down
    kiln::Vec2 hammerAway;      // 8: where it leaves to
    kiln::Vec2 springBackHand;  // 9: over the spring's place
    kiln::Vec2 coilHandFrom;    // 10: the coil's hint jumps from here ...
    kiln::Vec2 coilHandTo;      // 10: ... to here
    kiln::Vec2 wingsSparkle;    // 11: as the wings are to be joined
};
constexpr Points kStep{
    .driverHand = {867, 197},
    .springHand = {511, 402},
    .springOutHand = {87, 323},
    .pullerHand = {886, 159},
    .bearingHand = {513, 391},
    .pullerSeat = {514, 388},
    .blowerHand = {869, 153},
    .dustHand = {508, 395},
    .blowerLetGoHand = {885, 163},
    .blowerDown = {802, -9},
    .blowerAway = {1500, -600},
    .cleanSparkle = {519, 391},
    .bearingEnters = {1173, -12},
    .bearingSeatHand = {524, 380},
    .motorCentre = {511, 393},
    .bearingSeat = {510, 393},
    .hammerDown = {511, 260},
    .hammerAway = {1500, -300},
    .springBackHand = {513, 388},
    .coilHandFrom = {841, 392},
    .coilHandTo = {473, 381},
    .wingsSparkle = {512, 396},
};

// Scale to 1.2, then slide right by 300 while fading out: a part tapped away.
kiln::Action* tapAway(kiln::Node* node, kiln::Action* then) {
    // The target is worked out from the node's position when the action is built, so build it
    // right before running it. The part is left faded at opacity 0, 300 to the right; partsBack
    // and dropSpring bring the cap and the coil back from there. The callback comes after 0.7 s.
    return kiln::Sequence::create(
        kiln::ScaleTo::create(0.2f, 1.2f),
        kiln::Spawn::create(kiln::MoveTo::create(0.5f, {node->positionX() + 300, node->positionY()}),
                            kiln::FadeTo::create(0.5f, 0)),
        then);
}

} // namespace

kiln::Scene* Wrenly_Phase4_FanInnerView::createScene() {
    return makeScene<Wrenly_Phase4_FanInnerView>(kClassName);
}

bool Wrenly_Phase4_FanInnerView::init() {
    // -1 stands for no screw on the finger; partHeld and the touch handlers test for it.
    draggedScrew = -1;
    if (!JobScene::init()) return false;
    letGoOnCancel();
    // Needs bgSprite, which createPlayArea assigns, so it follows the base init.
    narrowLayout(bgSprite);
    return true;
}

// There is no work per frame; touches and action callbacks move the scene on.
void Wrenly_Phase4_FanInnerView::update(float) {}

Wrenly_Phase4_FanInnerView::Stage Wrenly_Phase4_FanInnerView::stage() const {
    return static_cast<Stage>(bgSprite->tag());
}
Wrenly_Phase4_FanInnerView::View Wrenly_Phase4_FanInnerView::view() const {
    // Filled by position in the order of View's fields. The hand and the puller are used without a
    // null test, so this is for calls after createPlayArea.
    View v{stage(),
           screwIndex(),
           driverSnapped,
           hintHand->isVisible(),
           puller->tag() == kPullerPulled,
           hintHand,
           screwdriver,
           cap,
           coil,
           spring,
           puller,
           blower,
           bearing,
           hammer,
           {}};
    for (std::size_t i = 0; i < FI_FanWinsScrew.size(); ++i)
        v.screws[i] = FI_FanWinsScrew[i];
    return v;
}

void Wrenly_Phase4_FanInnerView::setStage(Stage s) {
    bgSprite->setTag(static_cast<int>(s));
}
int Wrenly_Phase4_FanInnerView::screwIndex() const {
    // Running past either end is part of the scheme: kScrews means all screws are out, and -1
    // means all are refitted or tightened.
    return FI_FanWinsScrew[0] ? FI_FanWinsScrew[0]->tag() : -1;
}
void Wrenly_Phase4_FanInnerView::setScrewIndex(int i) {
    if (FI_FanWinsScrew[0]) FI_FanWinsScrew[0]->setTag(i);
}
kiln::Sprite* Wrenly_Phase4_FanInnerView::currentScrew() const {
    return fan::at(FI_FanWinsScrew, screwIndex());
}

void Wrenly_Phase4_FanInnerView::createPlayArea() {
    bgSprite = background("Ph4_FanInner_bg.png");
    // Has to follow the creation of the background, whose tag holds the stage.
    setStage(ScrewsOut);
    fanFront = sprite(this, "Ph4_FanInner_Fanfront.png", {511, 393});
    bearing = sprite(this, "Ph4_FanInner_baring.png", {510, 393});
    // 0.7 is the size of the seated bearing. It is put back at 1 by dropBearing and knocked down
    // to 0.7 again by the hammer.
    bearing->setScale(0.7f);
    bearingDirt = sprite(this, "Ph4_FanInner_BaringDirt.png", {510, 393});
    spring = sprite(this, "Ph4_FanInner_Spring.png", kSpringAt);
    coil = sprite(this, "Ph4_FanInner_machineCoil.png", kCoilAt);
    cap = sprite(this, "Ph4_FanInner_FanCap.png", kCapAt);
    coilOverlay = sprite(this, "Ph4_FanInner_machineCoil_1.png", {516, 387});
    for (int i = 0; i < 3; ++i)
        wings[i] = sprite(this, numbered("Ph4_FanInner_Winns_%d.png", i + 1), kWingsAt[i]);
    for (int i = 0; i < kScrews; ++i) {
        FI_FanWinsScrew[i] = sprite(this, "Ph4_FanInner_Screw_1.png", kScrewHoles[i]);
        // screwTargets holds where each screw goes next: the tray while taking apart, and the
        // holes once partsBack has rewritten it.
        screwTargets[i] = designPoint(kScrewTray[i]);
    }
    setScrewIndex(0);
    screwdriver = sprite(this, "Ph4_FanInner_Dissmis_Button.png", kToolsEnter);
    screwdriver->runAction(kiln::Sequence::create(kiln::Delay::create(1.f),
                                                  kiln::MoveTo::create(0.4f, designPoint(kDriverRest))));
    hammer = sprite(this, "Ph4_FanInner_hammer_Botton.png", kToolsEnter);
    puller = sprite(this, "Ph4_FanInner_Huk_Botton.png", kToolsEnter);
    hintHand = createHintHand(this, {0, 0}, 1000);
    hintHand->setVisible(false);
    // 1.4 s is the driver's 1 s wait plus its 0.4 s slide, so the hand appears as the driver comes
    // to rest. The pulse below runs at the same time.
    hintHand->runAction(kiln::Sequence::create(
        kiln::Delay::create(1.4f), kiln::Place::create(designPoint(kStep.driverHand)), kiln::Show::create()));
    hintHand->runAction(pulse());
    blower = sprite(this, "Ph4_FanInner_Dryer.png", {1500, -600});
    createSparkleLayer(1000000);
    createPauseButton();
    blowerParticle = kiln::ParticleSystem::create("VacumParticle.plist");
    if (blowerParticle) {
        blowerParticle->setPosition(designPoint(512, 384));
        blowerParticle->setRotation(-90);
        blowerParticle->setScale(2);
        blowerParticle->setPositionType(kiln::ParticlePositionType::Grouped);
        blowerParticle->setVisible(false);
        addChild(blowerParticle, 0);
    }
}

void Wrenly_Phase4_FanInnerView::Start_Vocal(float) {
    PlaySFX("");
}

void Wrenly_Phase4_FanInnerView::showHandAt(kiln::Vec2 p) {
    hintHand->setPosition(p);
    hintHand->setVisible(true);
}

kiln::Vec2 Wrenly_Phase4_FanInnerView::heldAt() const {
    // Small parts are carried above the finger by 0.3 of I5_Width. The driver and the hammer sit
    // right at the touch instead, and the blower keeps its own offset.
    return {touchPoint.x, static_cast<float>(touchPoint.y + 0.3 * I5_Width)};
}

// ---- Touch began ---------------------------------------------------------------------------------

bool Wrenly_Phase4_FanInnerView::partHeld() const {
    // The refit screws are tracked by draggedScrew and not by a carry mark, so they need a test of
    // their own.
    return held(screwdriver) || held(spring) || held(puller) || held(blower) || held(bearing) ||
           held(hammer) || draggedScrew >= 0;
}

bool Wrenly_Phase4_FanInnerView::onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent* event) {
    return beganAfterUnheardLift(
        touch, event, [this] { return partHeld(); }, [this, touch] { return touchBegan(touch); });
}

bool Wrenly_Phase4_FanInnerView::touchBegan(kiln::Touch* touch) {
    takeTouch(touch);
    if (handlePauseButton()) return true;
    if (!idle(screwdriver)) return false; // nothing while the screwdriver arrives, turns or travels

    auto in = [this](const kiln::Node* n) { return touchIn(n); };
    const Stage s = stage();
    const bool screwStage = s == ScrewsOut || s == ScrewsTight;
    // Comes before the pick-up branch because both accept a touch on the driver: once snapped, a
    // tap has to turn it and not pick it up again.
    if (driverSnapped && screwStage && in(screwdriver)) {
        // The sequence makes the driver busy at once, and the idle test above then refuses further
        // taps during the 0.4 s before the turn.
        screwdriver->runAction(kiln::Sequence::create(kiln::Delay::create(0.4f),
                                                      kiln::Callback::create([this] { ScrewOpenClose(); }),
                                                      kiln::Delay::create(0.5f)));
    } else if (screwStage && hintHand->isVisible() && in(screwdriver)) {
        pickDriver();
    } else if (s == CapOff && in(cap)) {
        TapSound();
        prompt("Remove the parts.mp3");
        sparkleAt(touchPoint);
        // The stage moves on at the tap, so a second tap cannot send the cap off again while it
        // slides away.
        setStage(CoilOff);
        hintHand->setVisible(false);
        cap->runAction(tapAway(cap, kiln::Callback::create([this] {
                                   coilOverlay->setVisible(false);
                                   hintHand->setVisible(true);
                               })));
    } else if ((s == CoilOff || s == CoilBack) && in(coil)) {
        TapSound();
        if (s == CoilOff) {
            sparkleAt(touchPoint);
            setStage(SpringOut);
            // Picking up the spring needs a visible hand, so hiding it here holds that step back
            // for the 0.7 s the coil takes to leave.
            hintHand->setVisible(false);
            coil->runAction(
                tapAway(coil, kiln::Callback::create([this] { showHandAt(designPoint(kStep.springHand)); })));
        } else {
            prompt("Put the parts back.mp3");
            // Puts the spring and the bearing on a lower level than the coil, the cap and the
            // wings, so the returning parts cover them. The spring and the bearing were raised to
            // 7 while they were carried.
            spring->setLocalZ(0);
            bearing->setLocalZ(0);
            coil->setLocalZ(1);
            cap->setLocalZ(1);
            for (kiln::Sprite* wing : wings)
                wing->setLocalZ(1);
            // The stage is already ScrewsBack here, but the screw index stays at kScrews until
            // partsBack sets it, and so no screw can be picked up while the coil is on its way.
            setStage(ScrewsBack);
            hintHand->setVisible(false);
            coil->runAction(
                kiln::Sequence::create(kiln::Spawn::create(kiln::MoveTo::create(0.4f, designPoint(kCoilAt)),
                                                           kiln::ScaleTo::create(0.4f, 1.f)),
                                       kiln::Callback::create([this] { partsBack(); })));
        }
    } else if ((s == SpringOut || s == SpringBack) && hintHand->isVisible() && in(spring) && idle(spring)) {
        // Raised to 7 while carried, above the parts it passes over; dropSpring sets it back to 0.
        spring->setLocalZ(7);
        fan::mark(spring, fan::Carry::Held);
        if (s == SpringOut) {
            prompt("Remove the spring.mp3");
            // The hand marks the drop point: the spring is set down when its box meets the hand's
            // in onTouchesMoved.
            hintHand->setPosition(designPoint(kStep.springOutHand));
        } else {
            prompt("Put the spring back.mp3");
            spring->setPicture("Ph4_FanInner_Spring.png");
            hintHand->setPosition(designPoint(kStep.springBackHand));
        }
        PickSound();
    } else if (s == PullerOn && in(puller) && idle(puller)) {
        puller->setLocalZ(7);
        // Cuts off whatever is still being spoken. It has to come before the two sounds below, or
        // it would silence them too.
        kiln::audio().stopAllEffects();
        PickSound();
        PlaySFX("Now remove the bearing.mp3");
        showHandAt(designPoint(kStep.bearingHand));
        fan::mark(puller, fan::Carry::Held);
    } else if (s == PullerOff && in(puller) && idle(puller) && puller->tag() == kPullerPulled) {
        // Once only: the faded puller keeps its box until the blower has come in.
        puller->setTag(kPullerAway);
        // Reached only when the seven frames of the pull have finished, because until then the
        // puller is not idle.
        AppreciationVocal();
        TapSound();
        sparkleAt(touchPoint);
        puller->runAction(tapAway(puller, kiln::Callback::create([this] {
                                      blower->runAction(kiln::Sequence::create(
                                          kiln::MoveTo::create(0.4f, designPoint(kBlowerRest)),
                                          kiln::Callback::create([this] {
                                              // Set when the blower has arrived, 1.1 s after the
                                              // tap: 0.7 s for the puller to leave and 0.4 s for
                                              // the blower to slide in.
                                              setStage(Blow);
                                              showHandAt(designPoint(kStep.blowerHand));
                                          })));
                                  })));
    } else if (s == Blow && in(blower) && idle(blower)) {
        if (blowerParticle) {
            // The same offset is used in onTouchesMoved and dropBlower; change all three together
            // or the particles jump away from the nozzle.
            blowerParticle->setPosition(blower->positionX() - 222, blower->positionY() + 400);
            blowerParticle->setVisible(true);
        }
        blower->setLocalZ(7);
        kiln::audio().stopAllEffects();
        PickSound();
        PlaySFX("Remove the dust with the help of the blower.mp3");
        fan::mark(blower, fan::Carry::Held);
        // Keeps the blower from jumping to the finger. With the blower at (960, 0) and the finger
        // at (900, 50) the offset is (60, -50), so a finger moved to (700, 200) puts the blower at
        // (760, 150).
        grabOffset = blower->position() - touchPoint;
        hintHand->setPosition(designPoint(kStep.dustHand));
    } else if (s == BearingIn && in(bearing) && idle(bearing)) {
        bearing->setLocalZ(7);
        TapSound();
        fan::mark(bearing, fan::Carry::Held);
        hintHand->setPosition(designPoint(kStep.bearingSeatHand));
    } else if (s == Hammer && in(hammer) && idle(hammer)) {
        hammer->setLocalZ(7);
        kiln::audio().stopAllEffects();
        PickSound();
        PlaySFX("Fix the parts with the help of the hammer.mp3");
        fan::mark(hammer, fan::Carry::Held);
        // The hand doubles as the target the hammer must reach, here the same point the bearing
        // was dropped on.
        showHandAt(designPoint(kStep.bearingSeatHand));
        hammer->setPicture("Ph4_FanInner_H1mmer_1.png");
    } else if (s == ScrewsBack && in(currentScrew())) {
        pickRefit();
    }
    return true;
}

void Wrenly_Phase4_FanInnerView::pickDriver() {
    kiln::Sprite* screw = currentScrew();
    if (!screw) return;
    TapSound();
    if (!screwsPrompted) {
        screwsPrompted = true;
        prompt("Remove the screws.mp3");
    }
    fan::mark(screwdriver, fan::Carry::Held);
    screwdriver->setLocalZ(3);
    screwdriver->setPicture("Ph4_FanInner_Dissmis_1.png");
    const int index = screwIndex();
    const kiln::Vec2 at = screw->position();
    // Opening aims 25 below the screw and tightening 25 above it, but the first screw takes -25
    // and the last +25 in both directions. Screw 0 is thus approached from below even when
    // tightening.
    float dy = stage() == ScrewsOut ? -25.f : 25.f;
    if (index == 0) dy = -25.f;
    if (index == kScrews - 1) {
        dy = 25.f;
        hintHand->setRotation(0);
    }
    // Sets the place where the held driver will snap on, as well as the hint.
    hintHand->setPosition(at.x, at.y + dy);
    hintHand->setVisible(true);
    restartPulse(hintHand, 0.6f, 0.5f);
}

void Wrenly_Phase4_FanInnerView::pickRefit() {
    kiln::Sprite* screw = currentScrew();
    if (!screw) return; // the index is still past the end until the parts are back
    screw->setLocalZ(7);
    TapSound();
    // A screw still gliding back after being let go is refused; otherwise pickUpPoint would record
    // a spot halfway.
    if (!idle(screw)) return;
    draggedScrew = screwIndex();
    // Remembered for onTouchesEnded, which sends the screw back here if it is let go before it
    // reaches the hole.
    pickUpPoint = screw->position();
    screw->setLocalZ(2);
    screw->setPicture("Ph4_FanInner_Screw_4.png");
    const kiln::Vec2 hole = screwTargets[static_cast<std::size_t>(draggedScrew)];
    hintHand->setPosition(hole.x, hole.y - 25);
}

// ---- Touch moved ---------------------------------------------------------------------------------

void Wrenly_Phase4_FanInnerView::onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent*) {
    takeTouch(touch);
    // Arrival test shared by all dragged items. It works because each pick-up has first moved the
    // hand to the item's target.
    auto onHand = [this](const kiln::Node* n) {
        return n->boundingBox().intersectsRect(hintHand->boundingBox());
    };
    // Stays null outside ScrewsBack or when no screw is on the finger, which leaves the last
    // branch below to return early.
    kiln::Sprite* dragged = stage() == ScrewsBack ? fan::at(FI_FanWinsScrew, draggedScrew) : nullptr;
    // At most one item moves per event, the first match in this order. Each drop method clears the
    // item's held state, so the following move events no longer drag it.
    if (held(screwdriver)) {
        screwdriver->setPosition(touchPoint);
        if (onHand(screwdriver)) dropDriver();
    } else if (held(spring)) {
        spring->setPosition(heldAt());
        if (onHand(spring)) dropSpring();
    } else if (held(puller)) {
        puller->setPosition(heldAt());
        if (onHand(puller)) dropPuller();
    } else if (held(blower)) {
        blower->setPosition(touchPoint + grabOffset);
        if (blowerParticle) blowerParticle->setPosition(blower->positionX() - 222, blower->positionY() + 400);
        if (onHand(blower)) dropBlower();
    } else if (held(bearing)) {
        bearing->setPosition(heldAt());
        if (onHand(bearing)) dropBearing();
    } else if (held(hammer)) {
        hammer->setPosition(touchPoint);
        if (onHand(hammer)) dropHammer();
    } else if (dragged) {
        dragged->setPosition(heldAt());
        if (onHand(dragged)) dropRefit();
    } else {
        return;
    }
    // Nothing can hit the pause button while an item is held.
    if (pauseButton) pauseButton->setScale(0.f);
}

void Wrenly_Phase4_FanInnerView::dropDriver() {
    kiln::Sprite* screw = currentScrew();
    if (!screw) return;
    PlaySFX("screw put.mp3");
    hintHand->setVisible(false);
    // Ends the drag: the finger can lift without the driver being sent back to its rest.
    fan::mark(screwdriver, fan::Carry::Down);
    const int index = screwIndex();
    const kiln::Vec2 at = screw->position();
    float up = 0.f;
    if (stage() == ScrewsOut) {
        kiln::log("FI_FanWinsScrew[0]->getTag()======%d", index);
    } else {
        // Tightening counts 3, 2, 1. For opening nothing is set here, because the last turn of the
        // screw before left the stage at 0.
        turnStage = 3;
        up = 49.f;
    }
    if (index == 6) {
        screwdriver->setRotation(30);
        // Screw 6 is reached with a tilted driver, so its offset differs. For a screw at (500,
        // 300) while opening, this gives (657, 240) and the other branch (657, 324); tightening
        // adds 49 to the y, since the screw still stands out.
        screwdriver->setPosition(at.x + 157, at.y - 60 + up);
    } else {
        screwdriver->setRotation(0);
        screwdriver->setPosition(at.x + 157, at.y + 24 + up);
    }
    hintHand->setScale(1.f);
    hintHand->stopAllActions();
    hintHand->setVisible(true);
    hintHand->runAction(fan::bobHint(screwdriver->position(), 20, -20));
    // From now on touchBegan treats a tap on the driver as a turn. The last turn of this screw
    // clears it.
    driverSnapped = true;
}

void Wrenly_Phase4_FanInnerView::dropSpring() {
    spring->setLocalZ(0);
    PlaySFX("common put.mp3");
    hintHand->setVisible(false);
    // Takes the spring off the finger before its new position is set, so further moves of this
    // touch leave it there.
    fan::mark(spring, fan::Carry::Placed);
    if (stage() == SpringOut) {
        // The puller step opens at once, but touchBegan also wants the puller idle, so it cannot
        // be caught during its slide.
        setStage(PullerOn);
        spring->setPicture("Ph4_FanInner_Springshadow.png");
        spring->setPosition(designPoint(kSpringAside));
        hintHand->setPosition(designPoint(kPullerRest));
        puller->runAction(kiln::Sequence::create(
            kiln::MoveTo::create(0.4f, designPoint(kPullerRest)),
            kiln::Callback::create([this] { showHandAt(designPoint(kStep.pullerHand)); })));
    } else {
        setStage(CoilBack);
        spring->setPosition(designPoint(kSpringAt));
        // The coil was left faded at this scale by tapAway. It fades in again to wait beside the
        // motor, and shrinks to 1 when it is tapped into place.
        coil->setScale(1.2f);
        coil->runAction(kiln::Sequence::create(
            kiln::Spawn::create(kiln::FadeTo::create(0.4f, 255),
                                kiln::MoveTo::create(0.4f, designPoint(kCoilAside))),
            kiln::Callback::create([this] {
                showHandAt(designPoint(kStep.coilHandFrom));
                hintHand->stopAllActions();
                // Place returns the hand to the start before each jump; without it the second
                // round would jump on the spot. stopAllActions above ends the pulse, and partsBack
                // later ends this loop the same way.
                hintHand->runAction(kiln::RepeatForever::create(kiln::Sequence::create(
                    kiln::Place::create(designPoint(kStep.coilHandFrom)),
                    kiln::JumpTo::create(1.5f, designPoint(kStep.coilHandTo), 190.f, 1))));
            })));
    }
    praiseAt(spring->position());
}

void Wrenly_Phase4_FanInnerView::dropPuller() {
    setStage(PullerOff);
    PlaySFX("common put.mp3");
    hintHand->setVisible(false);
    puller->setPosition(designPoint(kStep.pullerSeat));
    // Takes the loose bearing out of the motor; from here the puller's frames stand for the pull,
    // and dropBlower brings the bearing back in.
    bearing->setPosition(kParked);
    // Tells touchBegan that the puller may be tapped away; view() reports it too.
    puller->setTag(kPullerPulled);
    PlaySFX("bearing open .mp3");
    std::vector<std::string> frames;
    for (int i = 1; i <= 7; ++i)
        frames.push_back(numbered("Ph4_FanInner_huk_%d.png", i));
    // Seven frames of 0.2 s, so the praise and the hand come after 1.4 s.
    puller->runAction(kiln::Sequence::create(kiln::Animate::create(kiln::Animation::create(frames, 0.2f)),
                                             kiln::Callback::create([this] {
                                                 praiseAt(puller->position());
                                                 hintHand->setVisible(true);
                                             })));
}

void Wrenly_Phase4_FanInnerView::dropBlower() {
    PlaySFX("common put.mp3");
    hintHand->setVisible(false);
    blower->setPosition(designPoint(kStep.blowerDown));
    if (blowerParticle) blowerParticle->setPosition(blower->positionX() - 222, blower->positionY() + 400);
    fan::mark(blower, fan::Carry::Placed);
    PlaySFX("blower.mp3");
    // The blower works for 1 s, leaves in 0.5 s and is followed by a 1 s pause and the bearing's
    // 0.4 s slide. BearingIn is therefore set 2.9 s after the drop, and until then the stage stays
    // at Blow.
    blower->runAction(kiln::Sequence::create(kiln::Delay::create(1.f), kiln::Callback::create([this] {
                                                 if (blowerParticle) {
                                                     blowerParticle->stopSystem();
                                                     blowerParticle->setVisible(false);
                                                 }
                                                 // Ends the blowing sound together with the
                                                 // particles, before the blower leaves.
                                                 kiln::audio().stopAllEffects();
                                             }),
                                             kiln::MoveTo::create(0.5f, designPoint(kStep.blowerAway)),
                                             kiln::Delay::create(1.f), kiln::Callback::create([this] {
                                                 praiseAt(designPoint(kStep.cleanSparkle));
                                                 bearing->setPosition(designPoint(kStep.bearingEnters));
                                                 bearing->runAction(kiln::Sequence::create(
                                                     kiln::MoveTo::create(0.4f, designPoint(kBearingRest)),
                                                     kiln::Callback::create([this] {
                                                         showHandAt(designPoint(kBearingRest));
                                                         setStage(BearingIn);
                                                     })));
                                             })));
    // Fades over the same 1 s that the blower is at work, so the dust is gone when the particles
    // stop.
    bearingDirt->runAction(kiln::FadeTo::create(1.f, 0));
}

void Wrenly_Phase4_FanInnerView::dropBearing() {
    bearing->setLocalZ(0);
    PlaySFX("common put.mp3");
    sparkleAt(designPoint(kStep.motorCentre));
    setStage(Hammer);
    fan::mark(bearing, fan::Carry::Placed);
    // Full size shows the bearing not yet driven home; dropHammer shrinks it to the seated 0.7.
    bearing->setScale(1.f);
    bearing->runAction(kiln::Sequence::create(
        kiln::MoveTo::create(0.3f, designPoint(kStep.bearingSeat)), kiln::Callback::create([this] {
            // The hammer waits for the bearing to settle: it sets off after 0.3 s and is there at
            // 0.7 s, when the hand moves to it.
            hammer->runAction(
                kiln::Sequence::create(kiln::MoveTo::create(0.4f, designPoint(kHammerRest)),
                                       kiln::Callback::create([this] { showHandAt(hammer->position()); })));
        })));
}

void Wrenly_Phase4_FanInnerView::dropHammer() {
    PlaySFX("common put.mp3");
    hintHand->setVisible(false);
    fan::mark(hammer, fan::Carry::Placed);
    hammer->setPosition(designPoint(kStep.hammerDown));
    // Set early, but the spring cannot be picked up yet: that needs a visible hand, which returns
    // only when the hammer has left after 1.6 s (six frames of 0.2 s and a 0.4 s move).
    setStage(SpringBack);
    // Runs alongside the animation below. The sound and the bearing's shrinking both start at 0.5
    // s, so the blow is heard as the bearing goes in.
    hammer->runAction(after(0.5f, [] { PlaySFX("hammer hit.mp3"); }));
    std::vector<std::string> knock;
    for (int frame : {2, 3, 1, 2, 3, 1})
        knock.push_back(numbered("Ph4_FanInner_H1mmer_%d.png", frame));
    hammer->runAction(kiln::Sequence::create(kiln::Animate::create(kiln::Animation::create(knock, 0.2f)),
                                             kiln::MoveTo::create(0.4f, designPoint(kStep.hammerAway)),
                                             kiln::Callback::create([this] {
                                                 praiseAt(designPoint(kStep.motorCentre));
                                                 showHandAt(spring->position());
                                             })));
    bearing->runAction(kiln::Sequence::create(kiln::Delay::create(0.5f), kiln::ScaleTo::create(0.1f, 0.7f)));
}

void Wrenly_Phase4_FanInnerView::dropRefit() {
    kiln::Sprite* screw = fan::at(FI_FanWinsScrew, draggedScrew);
    if (!screw) return;
    PlaySFX("screw put.mp3");
    screw->setPosition(screwTargets[static_cast<std::size_t>(draggedScrew)]);
    // Refitting counts down from the last screw. Once screw 0 is in, the index is -1, currentScrew
    // gives null and the branch below starts the tightening.
    setScrewIndex(screwIndex() - 1);
    sparkleAt(screw->position());
    if (kiln::Sprite* next = currentScrew()) {
        hintHand->setPosition(next->position());
    } else {
        hintHand->setVisible(false);
        // Tightening runs from the last screw down again, so the index goes back to the top.
        setScrewIndex(kScrews - 1);
        setStage(ScrewsTight);
        // While the driver waits and slides in it is not idle, and touchBegan takes no step
        // touches for these 1.4 s.
        screwdriver->runAction(kiln::Sequence::create(
            kiln::Delay::create(1.f), kiln::MoveTo::create(0.4f, designPoint(kDriverRest)),
            kiln::Callback::create([this] { showHandAt(screwdriver->position()); })));
    }
    // Comes last because the screw's target is looked up with this index above. Without the reset
    // the screw would follow the finger's next move.
    draggedScrew = -1;
}

void Wrenly_Phase4_FanInnerView::partsBack() {
    coilOverlay->setLocalZ(1);
    coilOverlay->setVisible(true);
    praiseAt(coil->position());
    // Undoes what tapAway did to the cap: its place, its opacity and its scale of 1.2.
    cap->runAction(kiln::Spawn::create(kiln::MoveTo::create(0.5f, designPoint(kCapAt)),
                                       kiln::FadeTo::create(0.5f, 255), kiln::ScaleTo::create(0.5f, 1.f)));
    for (int i = 0; i < 3; ++i)
        wings[i]->runAction(
            kiln::Sequence::create(kiln::Delay::create(0.8f),
                                   kiln::Spawn::create(kiln::MoveTo::create(0.5f, designPoint(kWingsAt[i])),
                                                       kiln::FadeTo::create(0.5f, 255))));
    hintHand->setRotation(250);
    // Ends the endless jump that dropSpring started; otherwise it would go on moving the hand away
    // from the screw.
    hintHand->stopAllActions();
    // The 1.3 s wait matches the wings, which start after 0.8 s and take 0.5 s. The repeat count
    // is the largest 32-bit unsigned number, so at 1 s a round the pulse in effect lasts until
    // stopAllActions.
    hintHand->runAction(
        kiln::Sequence::create(kiln::Place::create(FI_FanWinsScrew[kScrews - 1]->position()),
                               kiln::Delay::create(1.3f), kiln::Callback::create([this] {
                                   prompt("Join the wings.mp3");
                                   sparkleAt(designPoint(kStep.wingsSparkle));
                               }),
                               kiln::Show::create(),
                               kiln::Repeat::create(kiln::Sequence::create(kiln::ScaleTo::create(0.5f, 0.9f),
                                                                           kiln::ScaleTo::create(0.5f, 1.f)),
                                                    4294967295u)));
    // Makes currentScrew valid again and so lets pickRefit work. The targets are switched from
    // tray to holes in the same call, before a touch can use them.
    setScrewIndex(kScrews - 1);
    for (int i = 0; i < kScrews; ++i)
        screwTargets[i] = designPoint(kScrewHoles[i]);
}

// ---- Touch ended ---------------------------------------------------------------------------------

void Wrenly_Phase4_FanInnerView::onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event) {
    JobScene::onTouchesEnded(touch, event);
    if (pauseButton) pauseButton->setScale(1.f);
    // Sends an item back without touching the stage, so the step can be tried again. The move
    // makes the item busy for 0.4 s, and touchBegan will not pick it up before it has arrived.
    auto goBack = [](kiln::Sprite* item, kiln::Vec2 to, std::function<void()> then) {
        fan::mark(item, fan::Carry::AtRest);
        item->runAction(kiln::Sequence::create(kiln::MoveTo::create(0.4f, to), kiln::Callback::create(then)));
    };
    if (held(screwdriver)) {
        goBack(screwdriver, designPoint(kDriverRest), [this] {
            showHandAt(designPoint(kDriverRest));
            restartPulse(hintHand);
            screwdriver->setPicture("Ph4_FanInner_Dissmis_Button.png");
        });
    } else if (held(spring)) {
        // Decided at release and captured, so that the rest place and the picture set 0.4 s later
        // agree: plain in the motor, with a shadow when lying aside.
        const bool out = stage() == SpringOut;
        goBack(spring, designPoint(out ? kSpringAt : kSpringAside), [this, out] {
            hintHand->setPosition(spring->position());
            spring->setPicture(out ? "Ph4_FanInner_Spring.png" : "Ph4_FanInner_Springshadow.png");
        });
    } else if (held(puller)) {
        goBack(puller, designPoint(kPullerRest), [this] { showHandAt(puller->position()); });
    } else if (held(blower)) {
        // The particles show only while the blower is carried or working; the next pick-up turns
        // them on again.
        if (blowerParticle) blowerParticle->setVisible(false);
        goBack(blower, designPoint(kBlowerRest),
               [this] { hintHand->setPosition(designPoint(kStep.blowerLetGoHand)); });
    } else if (held(bearing)) {
        goBack(bearing, designPoint(kBearingRest), [this] { hintHand->setPosition(bearing->position()); });
    } else if (held(hammer)) {
        goBack(hammer, designPoint(kHammerRest), [this] {
            hintHand->setPosition(hammer->position());
            hammer->setPicture("Ph4_FanInner_hammer_Botton.png");
        });
    } else if (stage() == ScrewsBack && fan::at(FI_FanWinsScrew, draggedScrew)) {
        // The pointer is taken before draggedScrew is cleared, and the callback keeps the pointer
        // because the index is gone by then.
        kiln::Sprite* screw = FI_FanWinsScrew[static_cast<std::size_t>(draggedScrew)];
        draggedScrew = -1;
        screw->runAction(kiln::Sequence::create(kiln::MoveTo::create(0.4f, pickUpPoint),
                                                kiln::Callback::create([this, screw] {
                                                    hintHand->setPosition(screw->position());
                                                    screw->setPicture("Ph4_FanInner_openScrew.png");
                                                })));
    }
}

// ---- The screwdriver's turns --------------------------------------------------------------------

void Wrenly_Phase4_FanInnerView::ScrewOpenClose() {
    // Makes one turn of the snapped driver, three to a screw. Out, turns 0, 1, 2 show pictures 2,
    // 3, 4; in, turns 3, 2, 1 show pictures 3, 2, 1, each changed halfway through the 0.6 s turn.
    kiln::Sprite* screw = currentScrew();
    if (!screw) return;
    const bool out = stage() == ScrewsOut;
    // Copied now, because turnStage may already have changed when the delayed callbacks run.
    const int turn = turnStage;
    const float lift = out ? 18.f : -18.f;
    screw->runAction(after(0.3f, [screw, out, turn] {
        screw->setPicture(numbered("Ph4_FanInner_Screw_%d.png", out ? turn + 2 : turn));
    }));
    PlaySFX("screw driver.mp3");
    kiln::Action* turning = kiln::Spawn::create(fan::driverTurn(), kiln::MoveBy::create(0.6f, {0, lift}));

    const bool lastOut = out && turn == 2;
    const bool lastIn = !out && turn == 1;
    if (!lastOut && !lastIn) {
        screwdriver->runAction(kiln::Sequence::create(turning, kiln::Callback::create([this, out] {
                                                          hintHand->setVisible(true);
                                                          hintHand->setScale(1.f);
                                                          hintHand->stopAllActions();
                                                          hintHand->runAction(
                                                              fan::bobHint(screwdriver->position(), 20, -20));
                                                          // Counted at the end of the turn, up to 2 when
                                                          // opening and down to 1 when tightening; those
                                                          // values make the next tap the last one for this
                                                          // screw.
                                                          turnStage += out ? 1 : -1;
                                                      })));
        return;
    }
    // The index does not change until the driver is home, so it still names the screw being
    // turned.
    const int index = screwIndex();
    const kiln::Vec2 tray = screwTargets[static_cast<std::size_t>(index)];
    // Shared by both directions at the end of the last turn. It captures the screw itself, so it
    // does not depend on the index.
    auto done = [this, screw] {
        praiseAt(screw->position());
        driverSnapped = false;
    };
    if (lastOut) {
        // The screw waits for the 0.6 s turn, then glides to the tray in 0.4 s and takes its loose
        // picture there.
        screw->runAction(kiln::Sequence::create(
            kiln::Delay::create(0.6f), kiln::Callback::create([this, done] {
                done();
                turnStage = 0;
            }),
            kiln::MoveTo::create(0.4f, tray),
            kiln::Callback::create([screw] { screw->setPicture("Ph4_FanInner_openScrew.png"); })));
    } else {
        // The delay runs on the first screw whichever one is tightened, and leaves turnStage at
        // the 3 from which the next screw starts.
        FI_FanWinsScrew[0]->runAction(after(0.6f, [this, done] {
            done();
            turnStage = 3;
        }));
    }
    // Turn, straighten and return take 1.1 s in all. The rotation is undone on the way because
    // dropDriver tilts the driver by 30 for screw 6.
    screwdriver->runAction(kiln::Sequence::create(
        turning, kiln::RotateTo::create(0.1f, 0.f), kiln::MoveTo::create(0.4f, designPoint(kDriverRest)),
        kiln::Callback::create([this, lastOut] {
            screwdriver->setPicture("Ph4_FanInner_Dissmis_Button.png");
            hintHand->stopAllActions();
            hintHand->setVisible(true);
            if (lastOut) {
                setScrewIndex(screwIndex() + 1);
                const int next = screwIndex();
                if (next < kScrews) {
                    hintHand->setPosition(designPoint(kDriverRest));
                    hintHand->runAction(pulse());
                } else {
                    hintHand->setPosition(designPoint(kCapHand));
                    hintHand->runAction(pulse());
                    // With the index at kScrews no screw is left to turn, so the driver is parked
                    // and the cap becomes the next thing to tap.
                    setStage(CapOff);
                    screwdriver->runAction(kiln::MoveTo::create(0.4f, kParked));
                }
                // The wings come off as their screws come out.
                const int wing = next == 2 ? 0 : next == 4 ? 1 : next == 6 ? 2 : -1;
                // Two screws hold each wing. With screws 0 and 1 out, next is 2 and wing 0 leaves
                // upwards; at 4 wing 1 goes left, at 6 wing 2 goes down. The moves are relative,
                // and partsBack returns the wings to their fixed places.
                static constexpr kiln::Vec2 kWingAway[] = {{0, 300}, {-200, 0}, {0, -300}};
                if (wing >= 0)
                    wings[wing]->runAction(kiln::Spawn::create(kiln::MoveBy::create(0.4f, kWingAway[wing]),
                                                               kiln::FadeTo::create(0.4f, 0)));
                return;
            }
            // Tightening counts down to -1, which means that screw 0 is done and the job step can
            // end.
            setScrewIndex(screwIndex() - 1);
            if (screwIndex() >= 0) {
                hintHand->setPosition(designPoint(kDriverRest));
                hintHand->runAction(pulse());
                return;
            }
            // No branch of touchBegan answers to this stage, so only the pause button reacts while
            // the driver leaves and the scene pops.
            setStage(Finished);
            hintHand->setVisible(false);
            screwdriver->runAction(kiln::Sequence::create(kiln::MoveTo::create(0.4f, kParked),
                                                          kiln::Callback::create([] { popStep(); })));
        })));
}
