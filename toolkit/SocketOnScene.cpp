/*
 * Runs the re-plugging of a wall socket as a chain of stages, where `stage`, the pictures'
 * opacities and the touch switch together decide what a tap can do. A drag moves the plug until
 * its box meets the socket, which snaps it in without waiting for the lift; a lift before that
 * sends it back. After the snap a timed sequence opens the switch stage, and the tap on the switch
 * starts the closing fade and the pop. Touches are off from `init` to the first prompt, from the
 * snap to the switch prompt, and again once the switch is on.
 */
#include "toolkit/SocketOnScene.hpp"

#include "shell/Globals.hpp"
#include "toolkit/InstantActions.hpp"
#include "toolkit/SoundHelpers.hpp"

#include "kiln/actions.hpp"
#include "kiln/sprite.hpp"

SocketOnScene::View SocketOnScene::view() const {
    View v{stage, plugHeld_, false, {}, plug, wallSwitch, switchLight};
    if (plug) {
        // A plug still gliding back has an action running, so it does not count as free until it
        // has arrived.
        v.plugFree = !v.plugHeld && plug->opacity() == OpacityLive && plug->runningActionCount() == 0;
        v.plugBox = plug->boundingBox();
    }
    return v;
}

bool SocketOnScene::init() {
    if (!JobScene::init()) return false;
    DisableTouch(); // Start_Vocal lets touches in after the first prompt
    letGoOnCancel();
    return true;
}

void SocketOnScene::createPlayArea() {
    background = JobScene::background("Ph3_V2_bg.png");
    createMenuButton();
    createBlackOverlay(OpacityLive, steps_.coverZ);
    plug = spriteAt(this, "Ph3_V2_Switch_plug_2.png", steps_.plugStart());
    plug->setAnchor({1.f, 0.9f});
    plug->setRotation(kPlugTilt);
    plug->setScale(POSX(), POSY());
    plug->setOpacity(OpacityLive);
    wallSwitch = sprite(this, "Ph3_V2_Switch_off.png", kPoints.switchPictureAt);
    wallSwitch->setScale(POSX(), POSY());
    wallSwitch->setOpacity(OpacityLive);
    switchLight = sprite(this, "Common_Switch_Light_Off.png", {689, 287}, 1);
    switchLight->setScale(POSX(), POSY());
    createHintOverlay(kHintZ);
    createSparkleLayer(steps_.sparkleZ);

    fadeOverlay(1.f, 0);
    // The hint waits for the 1 s fade of the cover, and the plug can be taken 1 s after that. Its
    // opacity is live from the start, so until then `stage` is what refuses it.
    runAction(kiln::Sequence::create(
        kiln::Delay::create(1.f),
        kiln::Callback::create([this] { glideHint(0.1f, kPoints.dragHintFrom, kPoints.dragHintTo, 1); }),
        kiln::Delay::create(1.f), kiln::Callback::create([this] { stage = PlugPrompted; })));
    if (isIphone5) {
        // The background is stretched to undo the layer's narrowing: 0.8 x 1.25 = 1, so it keeps
        // its full width while the other children are squeezed.
        setScaleX(0.8f);
        background->setScaleX(1.25f);
    }
}

void SocketOnScene::Start_Vocal(float) {
    voice(steps_.firstVoice);
    runAction(after(2.f, [this] { EnableTouch(); }));
}

bool SocketOnScene::onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent*) {
    // The finger holding the plug may have lifted unheard (the pause popup, opened by another finger,
    // took its lift): the plug then goes back as on a lift, rather than hanging where that finger left
    // it and jumping to whichever finger moves next.
    return beganAfterUnheardLift(
        touch, [this] { return plugHeld_; }, [&] { return touchBegan(touch); }, [this] { letGoPlug(); });
}

bool SocketOnScene::touchBegan(kiln::Touch* touch) {
    takeTouch(touch);
    // A menu button hidden while the plug is held is not there to press.
    if (menuButton->isVisible() && pressMenuButton(true)) return true;
    if (plug->boundingBox().containsPoint(touchPoint) && plug->opacity() == OpacityLive &&
        stage == PlugPrompted) {
        PlaySFX(steps_.pickSound);
        plug->stopAllActions();
        // Opacity doubles as state here: at `OpacityUsed` a second finger cannot take the plug,
        // and it stays so until `letGoPlug` has brought it home.
        plug->setOpacity(OpacityUsed);
        hideHint();
        plugHeld_ = true;
        if (steps_.menuHiddenWhileHeld) Hide_Setting();
        return true;
    }
    if (tapOn(kPoints.switchAt, kPoints.switchRadius) && wallSwitch->opacity() == OpacityLive &&
        stage == SwitchPrompted)
        switchOn();
    // Claimed even when nothing was hit, so the moves and the lift of this touch still arrive.
    return true;
}

void SocketOnScene::onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent*) {
    takeTouch(touch);
    if (!plugHeld_) return;
    // From the limit rightwards x keeps its last value. With POSX() at 1, a finger at 460 moves
    // the plug only in y, and at 440 the plug takes x = 440.
    if (touchPoint.x < kPoints.dragLimitX * POSX()) plug->setPositionX(touchPoint.x);
    plug->setPositionY(touchPoint.y);
    if (plug->boundingBox().intersectsCircle(designPoint(kPoints.socketAt), kPoints.socketRadius))
        snapIntoSocket();
}

void SocketOnScene::onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event) {
    JobScene::onTouchesEnded(touch, event);
    letGoPlug();
}

void SocketOnScene::letGoPlug() {
    // Every lift comes through here, also one after the snap; without this test it would pull the
    // plug back out of the socket.
    if (!plugHeld_) return;
    plugHeld_ = false;
    if (steps_.menuHiddenWhileHeld) Show_Setting();
    plug->stopAllActions();
    // The zero-length fade comes last, so the plug is live again only after its 0.3 s way back.
    plug->runAction(kiln::Sequence::create(kiln::MoveTo::create(0.3f, steps_.plugReturn()),
                                           kiln::FadeTo::create(0.f, OpacityLive)));
}

void SocketOnScene::snapIntoSocket() {
    DisableTouch();
    AppreciationVocal();
    if (steps_.snapSound) PlaySFX(steps_.snapSound);
    sparkleAt(designPoint(kPoints.snapSparkleAt));
    // Cleared before the finger lifts, so that lift leaves the plug alone. The opacity stays at
    // `OpacityUsed`, so it cannot be picked up again.
    plugHeld_ = false;
    if (steps_.menuHiddenWhileHeld) Show_Setting();
    plug->stopAllActions();
    plug->runAction(
        kiln::Sequence::create(kiln::Spawn::create(kiln::MoveTo::create(0.2f, steps_.plugInSocket()),
                                                   kiln::RotateTo::create(0.2f, 0.f)),
                               kiln::Delay::create(steps_.switchPromptAfter), kiln::Callback::create([this] {
                                   // Set before touches return, so the first tap heard already
                                   // finds the switch open. With `switchPromptAfter` at 1 this
                                   // comes 1.2 s after the snap.
                                   stage = SwitchPrompted;
                                   blinkHint(kPoints.switchHintAt);
                                   voice("Switch it on.mp3");
                                   EnableTouch();
                               })));
}

void SocketOnScene::switchOn() {
    DisableTouch();
    TapSound();
    stage = SwitchedOn;
    wallSwitch->stopAllActions();
    wallSwitch->setOpacity(OpacityUsed);
    wallSwitch->setPicture("Ph3_V2_Switch_ON.png");
    switchLight->setPicture("Common_Switch_Light_On.png");
    sparkleAt(designPoint(kPoints.switchPictureAt));
    AppreciationVocal();
    hideHint();
    // The second delay equals the fade's 0.5 s, so the scene pops 2.5 s after the tap, when the
    // cover has closed.
    runAction(kiln::Sequence::create(kiln::Delay::create(2.f),
                                     kiln::Callback::create([this] { fadeOverlay(0.5f, 255); }),
                                     kiln::Delay::create(0.5f), kiln::Callback::create([] { popPlain(); })));
}
