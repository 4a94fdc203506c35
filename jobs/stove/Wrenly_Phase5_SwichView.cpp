/*
 * Runs a two-tap exchange at the wall socket, in either direction. The mode given at creation
 * picks the order: startMode arms the first object after 2 s, and the tap on it arms the other one
 * after another 2 s. The tags carry the state between these delayed callbacks and onTouchesBegan,
 * which passes a touch to tapSwitch or tapPlug when the object under it is armed. The second tap
 * locks the input and pops the scene 2 s later.
 */
#include "jobs/stove/Wrenly_Phase5_SwichView.hpp"

#include "shell/Globals.hpp"
#include "toolkit/InstantActions.hpp"
#include "toolkit/SoundHelpers.hpp"

#include "kiln/actions.hpp"
#include "kiln/director.hpp"
#include "kiln/sprite.hpp"

#include <string>

namespace {

// The anchor sits on the picture's left edge, a little above its bottom, and RotateTo turns about
// it, so the plug swings around that end instead of spinning about its middle.
constexpr kiln::Vec2 kPlugAnchor{0.f, 0.115f};
constexpr const Wrenly_Phase5_SwichView::Points& kStep = Wrenly_Phase5_SwichView::kPoints;

std::string switchPicture(int state) {
    return "p5_SwitchUnPlug_BG_Switch_" + std::to_string(state) + ".png";
}

} // namespace

// Does not call startMode, so neither object gets armed and only the pause button answers.
kiln::Scene* Wrenly_Phase5_SwichView::createScene() {
    return makeScene<Wrenly_Phase5_SwichView>(kClassName);
}

kiln::Scene* Wrenly_Phase5_SwichView::createScene(int mode) {
    kiln::Scene* scene = makeScene<Wrenly_Phase5_SwichView>(kClassName);
    if (!scene) return nullptr;
    if (auto* layer = sceneLayer<Wrenly_Phase5_SwichView>(scene)) {
        // init has already run by now with the default mode, so the mode's picture and first step
        // are set up here; startMode has to come after the mode is stored.
        layer->mode = mode;
        layer->wallSwitch->setPicture(switchPicture(mode));
        layer->startMode();
    }
    return scene;
}

bool Wrenly_Phase5_SwichView::init() {
    if (!TagStepScene::init()) return false;
    const kiln::Size window = kiln::director().windowSize();
    background = spriteAt(this, "p5_SwitchUnPlug_BG.png", {window.width / 2, window.height / 2});
    plug = sprite(this, "p5_SwitchUnPlug_BG_Pin.png", kStep.plug, 2);
    plug->setAnchor(kPlugAnchor);
    wallSwitch = sprite(this, switchPicture(0), kStep.wallSwitch);
    createMenuButton(100);
    createHintHand();
    return true;
}

void Wrenly_Phase5_SwichView::startMode() {
    if (mode == kSwitchingOff) {
        runAction(after(2.f, [this] {
            wallSwitch->setTag(kArmed);
            setIndication(1);
        }));
    } else if (mode == kSwitchingOn) {
        PlayVocal(this, "Plug in it.mp3", 0.5f);
        // init leaves the plug at its plugged-in angle, so only this mode has to turn it before
        // the first tap.
        plug->setRotation(kPulledOut);
        runAction(after(2.f, [this] {
            plug->setTag(kArmed);
            setIndication(2);
        }));
    }
}

void Wrenly_Phase5_SwichView::update(float) {}

void Wrenly_Phase5_SwichView::Start_Vocal(float) {
    PlaySFX("\t");
}

kiln::Vec2 Wrenly_Phase5_SwichView::plugHintStart() const {
    return designPoint(mode == kSwitchingOff ? kStep.plugOut : kStep.plugIn);
}
kiln::Vec2 Wrenly_Phase5_SwichView::plugHintEnd() const {
    return designPoint(mode == kSwitchingOff ? kStep.plugIn : kStep.plugOut);
}

void Wrenly_Phase5_SwichView::setIndication(int n) {
    hideHand();
    if (n == 1)
        pulseHand(designPoint(kStep.switchHint));
    else if (n == 2)
        glideHand(plugHintStart(), plugHintEnd());
}

bool Wrenly_Phase5_SwichView::onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent*) {
    takeTouch(touch);
    if (!gateOpen()) return false;
    if (pauseTapped()) return true;
    if (wallSwitch->tag() == kArmed && touchIn(wallSwitch))
        tapSwitch();
    else if (plug->tag() == kArmed && touchIn(plug))
        tapPlug();
    return true;
}

void Wrenly_Phase5_SwichView::tapSwitch() {
    hideHand();
    setParticle(designPoint(kStep.switchHint), 0.f, false);
    if (mode == kSwitchingOff) {
        LightOffSound();
        wallSwitch->setPicture(switchPicture(0));
        // The input stays open for the second tap, so this tag is what stops another tap on the
        // switch from running the step again.
        wallSwitch->setTag(kSpent);
        runAction(after(2.f, [this] {
            PlayVocal(this, "Remove the plug.mp3", 0.f);
            setIndication(2);
            plug->setTag(kArmed);
        }));
    } else {
        LightOnSound();
        wallSwitch->setPicture(switchPicture(1));
        lockInput();
        AppreciationVocal();
        runAction(after(2.f, [] { kiln::director().pop(); }));
    }
}

void Wrenly_Phase5_SwichView::tapPlug() {
    hideHand();
    setParticle(designPoint(kStep.plugOut), 0.f, false);
    PlaySFX("plug tap.mp3");
    if (mode == kSwitchingOff) {
        plug->runAction(kiln::RotateTo::create(1.f, kPulledOut));
        // The plug keeps its armed tag here; the locked input is what stops a second tap from
        // queueing a second pop.
        lockInput();
        AppreciationVocal();
        runAction(after(2.f, [] { kiln::director().pop(); }));
    } else {
        plug->runAction(kiln::RotateTo::create(1.f, kPluggedIn));
        plug->setTag(kSpent);
        runAction(after(2.f, [this] {
            wallSwitch->setTag(kArmed);
            PlayVocal(this, "Switch it on.mp3", 0.f);
            setIndication(1);
        }));
    }
}

void Wrenly_Phase5_SwichView::onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent* event) {
    TagStepScene::onTouchesMoved(touch, event);
}

void Wrenly_Phase5_SwichView::onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event) {
    TagStepScene::onTouchesEnded(touch, event);
}
