/*
 * Shows the gas knob and lets one tap turn it from the state it was entered with to the other.
 * createScene builds the layer through init and then stores the mode, which selects the entry
 * picture and the direction of the hint; the tap reads the same mode to pick the final picture.
 * The hint runs from the start, but the knob's tag holds the tap back until init's 2 s delay has
 * passed.
 */
#include "jobs/stove/Wrenly_Phase5_ValvView.hpp"

#include "shell/Globals.hpp"
#include "toolkit/InstantActions.hpp"
#include "toolkit/SoundHelpers.hpp"

#include "kiln/actions.hpp"
#include "kiln/director.hpp"
#include "kiln/log.hpp"
#include "kiln/sprite.hpp"

#include <string>

namespace {

constexpr const Wrenly_Phase5_ValvView::Points& kStep = Wrenly_Phase5_ValvView::kPoints;

std::string knobPicture(int state) {
    return "p5_GaseValve_Valve_" + std::to_string(state) + ".png";
}

} // namespace

kiln::Scene* Wrenly_Phase5_ValvView::createScene() {
    return makeScene<Wrenly_Phase5_ValvView>(kClassName);
}

// With mode 1 the knob shows picture 1 and hint 2 runs (1 + 1); with mode 0 it shows picture 0 and
// hint 1 runs. A picture that fails to load is only logged, as the tap goes by the mode and not by
// the picture.
kiln::Scene* Wrenly_Phase5_ValvView::createScene(int mode) {
    kiln::Scene* scene = makeScene<Wrenly_Phase5_ValvView>(kClassName);
    if (!scene) return nullptr;
    auto* layer = sceneLayer<Wrenly_Phase5_ValvView>(scene);
    if (!layer) return scene;
    layer->mode = mode;
    if (!layer->knob->setPicture(knobPicture(mode)))
        kiln::log("gas valve: picture \"%s\" could not be loaded", knobPicture(mode).c_str());
    layer->setIndication(mode + 1);
    return scene;
}

bool Wrenly_Phase5_ValvView::init() {
    if (!TagStepScene::init()) return false;
    const kiln::Size window = kiln::director().windowSize();
    background = spriteAt(this, "p5_GaseValve_BG.png", {window.width / 2, window.height / 2});
    knob = sprite(this, knobPicture(1), {kStep.knob.x - sideOffset, kStep.knob.y});
    // The knob answers taps only 2 s after entry.
    runAction(after(2.f, [this] { knob->setTag(kArmed); }));
    createMenuButton(100);
    createHintHand();
    return true;
}

void Wrenly_Phase5_ValvView::update(float) {}

void Wrenly_Phase5_ValvView::Start_Vocal(float) {
    PlaySFX("\t");
}

// Hint 1 starts at knobUp and any other n at knobDown; sweepEnd makes the opposite choice, so the
// two have to change together.
kiln::Vec2 Wrenly_Phase5_ValvView::sweepStart(int n) const {
    const kiln::Vec2 p = n == 1 ? kStep.knobUp : kStep.knobDown;
    return designPoint(p.x - sideOffset, p.y);
}
kiln::Vec2 Wrenly_Phase5_ValvView::sweepEnd(int n) const {
    const kiln::Vec2 p = n == 1 ? kStep.knobDown : kStep.knobUp;
    return designPoint(p.x - sideOffset, p.y);
}

void Wrenly_Phase5_ValvView::setIndication(int n) {
    hideHand();
    if (n == 1 || n == 2) glideHand(sweepStart(n), sweepEnd(n));
}

bool Wrenly_Phase5_ValvView::onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent*) {
    takeTouch(touch);
    if (!gateOpen()) return false;
    if (pauseTapped()) return true;
    if (knob->tag() == kArmed && touchIn(knob)) {
        hideHand();
        // The knob stays tagged armed, so the lock is what keeps a second tap from queueing
        // another pop during the 2 s wait.
        lockInput();
        PlaySFX("handle on off.mp3");
        if (mode == kSwitchingOn)
            knob->setPicture(knobPicture(1));
        else if (mode == kSwitchingOff)
            knob->setPicture(knobPicture(0));
        setParticle(designPoint(kStep.sparkle), 0.f, false);
        AppreciationVocal();
        runAction(after(2.f, [] { kiln::director().pop(); }));
    }
    return true;
}

void Wrenly_Phase5_ValvView::onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent* event) {
    TagStepScene::onTouchesMoved(touch, event);
}

void Wrenly_Phase5_ValvView::onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event) {
    TagStepScene::onTouchesEnded(touch, event);
}
