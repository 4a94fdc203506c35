/*
 * Gives step scenes their shared machinery: dragging, the hint hand, the input lock and the move
 * to the next scene. The lock has no flag of its own; it is read from the pause button's opacity,
 * so code that changes that opacity also opens or closes input. The hand is created once and then
 * parked far away or brought back, and its helpers do nothing while it does not exist.
 */
#include "toolkit/TagStepScene.hpp"

#include "shell/Globals.hpp"
#include "toolkit/ParticleSetup.hpp"

#include "kiln/actions.hpp"
#include "kiln/director.hpp"
#include "kiln/input.hpp"
#include "kiln/log.hpp"
#include "kiln/sprite.hpp"
#include "kiln/transition.hpp"

TagStepScene::~TagStepScene() = default;

bool TagStepScene::init() {
    if (!JobScene::init()) return false;
    // Has to follow the base `init`, which does the scheduling that is taken back here.
    if (!startVocalAfterInit_) unschedule(&JobScene::Start_Vocal);
    sideOffset = isIphone5 ? 130.f : 0.f;
    if (isIphone5) {
        const kiln::Size window = kiln::director().windowSize();
        if (window.width > window.height)
            setScaleX(0.8f);
        else
            setScaleY(0.8f);
    }
    logCount = 0;
    return true;
}

void TagStepScene::onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent*) {
    takeTouch(touch);
    // The offset keeps the node from jumping under the finger: a node at (300, 200) taken at (310,
    // 190) has the offset (-10, 10), so a finger at (400, 250) puts it at (390, 260).
    if (dragNode) dragNode->setPosition(touchPoint + dragOffset);
}

void TagStepScene::onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent*) {
    takeTouch(touch);
    // After this the stored touch point is the node's place and no longer the finger's, which
    // matters to an override that calls this method before its own hit tests.
    if (dragNode) touchPoint = dragNode->position();
    kiln::log("pos[%d]=Vec2(POSX*%.2f,POSY*%.2f);", logCount, touchPoint.x, touchPoint.y);
    ++logCount;
}

void TagStepScene::setIndication(int) {
    hideHand();
}

void TagStepScene::setParticle(kiln::Vec2 point, float delay, bool complete) {
    auto* sparkle = kiln::makeAuto<ParticleSetup>();
    if (!sparkle) return; // no overlay, no sparkle: the step itself goes on
    addChild(sparkle, kSparkleZ);
    sparkle->ResetParticle(complete, point, delay);
}

// Waits do not add up: with two overlapping calls, the one that ends first turns touches on.
void TagStepScene::TouchMethod(float t) {
    DisableTouch();
    runAction(
        kiln::Sequence::create(kiln::Delay::create(t), kiln::Callback::create([this] { EnableTouch(); })));
}

void TagStepScene::pushWithFade(kiln::Scene* scene, float seconds) {
    if (!scene) {
        kiln::log("tag-step scene: the next step scene could not be built");
        return;
    }
    // If the fade cannot be created, the scene is pushed bare, so the player still reaches the
    // next step.
    if (auto* fade = kiln::FadeTransition::create(seconds, scene))
        kiln::director().push(fade);
    else
        kiln::director().push(scene);
}

void TagStepScene::popAndPushWithFade(kiln::Scene* scene, float seconds) {
    if (!scene) {
        // Without the next scene the chain would break: stay here rather than drop back a step.
        kiln::log("tag-step scene: the next step scene could not be built");
        return;
    }
    // Popping first keeps the stack at the same depth: hub, step 1 becomes hub, step 2. Both calls
    // are static, so nothing here relies on the popped scene afterwards.
    kiln::director().pop();
    pushWithFade(scene, seconds);
}

kiln::Sprite* TagStepScene::createMenuButton(int z, float fromTop) {
    const kiln::Size window = kiln::director().windowSize();
    pauseButton = spriteAt(this, "UI_Menu.png", {isIphone5 ? -70.f : 60.f, window.height - fromTop}, z);
    return pauseButton;
}

kiln::Sprite* TagStepScene::createHintHand() {
    hintHand = spriteAt(this, kHandPicture, kParked, kHandZ);
    hintHand->setAnchor(kHandAnchor);
    return hintHand;
}

void TagStepScene::hideHand(bool resetRotation) {
    if (!hintHand) return;
    // Endless hints must stop before the hand is parked, or a running glide would bring it back on
    // its next round. The scale is reset because a pulse can be stopped anywhere between 0.9 and
    // 1.
    hintHand->stopAllActions();
    hintHand->setScale(1.f);
    if (resetRotation) hintHand->setRotation(0.f);
    hintHand->setPosition(kParked);
}

// Earlier actions are not stopped here, so hide the hand first when another hint may be running.
void TagStepScene::pulseHand(kiln::Vec2 point) {
    if (!hintHand) return;
    hintHand->setPosition(point);
    hintHand->runAction(kiln::RepeatForever::create(
        kiln::Sequence::create(kiln::ScaleTo::create(0.3f, 0.9f), kiln::ScaleTo::create(0.3f, 1.f))));
}

void TagStepScene::glideHand(kiln::Vec2 from, kiln::Vec2 to, float seconds) {
    if (!hintHand) return;
    hintHand->runAction(glide(from, to, seconds));
}

void TagStepScene::glideHandBy(kiln::Vec2 from, kiln::Vec2 by, float seconds) {
    if (!hintHand) return;
    // Placing the hand at the start of each round keeps the relative move from drifting: from
    // (100, 50) by (30, 0) runs 100 to 130 each time, not on to 160.
    hintHand->runAction(kiln::RepeatForever::create(
        kiln::Sequence::create(kiln::Place::create(from), kiln::MoveBy::create(seconds, by))));
}

bool TagStepScene::gateOpen() const {
    // Only the exact value opens the gate, so 254 locks input although the eye can hardly tell it
    // from 255.
    return !pauseButton || pauseButton->opacity() == kGateOpen;
}

void TagStepScene::lockInput() {
    if (pauseButton) pauseButton->setOpacity(kGateLocked);
}

void TagStepScene::unlockInput() {
    if (pauseButton) pauseButton->setOpacity(kGateOpen);
}
