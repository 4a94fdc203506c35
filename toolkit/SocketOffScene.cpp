/*
 * Plays two taps in a fixed order, switch then plug, with the progress stored in the opacities of
 * the two sprites. The touch handler reads those values to decide what a tap may do, and view()
 * derives the step from them. The touch listener is a second gate, closed by init, switchOff and
 * pullPlug and reopened by timed callbacks. The points and waits that differ between jobs come
 * from steps_, which is held by reference and must outlive the scene.
 */
#include "toolkit/SocketOffScene.hpp"

#include "shell/Globals.hpp"
#include "toolkit/SoundHelpers.hpp"

#include "kiln/actions.hpp"
#include "kiln/sprite.hpp"

SocketOffScene::View SocketOffScene::view() const {
    Step step = Step::Starting;
    // The plug is tested first because the switch stays at OpacityUsed after the plug is out; the
    // other order would keep reporting PlugLive. While the sprites are null the step is Starting.
    if (plug && plug->opacity() == OpacityUsed)
        step = Step::PlugPulled;
    else if (wallSwitch && wallSwitch->opacity() == OpacityUsed)
        step = Step::PlugLive;
    else if (wallSwitch && wallSwitch->opacity() == OpacityLive)
        step = Step::SwitchLive;
    return {step, steps_.switchAt, steps_.plugAt, plug, wallSwitch, switchLight};
}

bool SocketOffScene::init() {
    if (!JobScene::init()) return false;
    DisableTouch(); // Start_Vocal lets touches in after the first prompt
    return true;
}

void SocketOffScene::createPlayArea() {
    background = JobScene::background(steps_.background);
    createMenuButton();
    createBlackOverlay(OpacityLive);
    plug = spriteAt(this, "Ph3_V2_Switch_plug_2.png",
                    {-167.f * POSX() - static_cast<float>(I5_Width / 3), 230.f * POSY()});
    // With the anchor at the left middle, the position names the picture's left edge, and the turn
    // in pullPlug swings around that point.
    plug->setAnchor({0.f, 0.5f});
    plug->setScale(POSX(), POSY());
    plug->setOpacity(OpacityLive);
    wallSwitch = sprite(this, "Ph3_V2_Switch_ON.png", {687, 374});
    wallSwitch->setScale(POSX(), POSY());
    wallSwitch->setOpacity(OpacityLocked);
    switchLight = sprite(this, "Common_Switch_Light_On.png", {689, 287}, 1);
    switchLight->setScale(POSX(), POSY());
    createHintOverlay(kHintZ);
    createSparkleLayer(kSparkleZ);

    fadeOverlay(1.f, 0);
    // The switch becomes live after 1 s, as the cover finishes fading, but taps still wait for
    // Start_Vocal to open touch.
    runAction(kiln::Sequence::create(kiln::Spawn::create(kiln::FadeIn::create(1.f), kiln::Delay::create(1.f)),
                                     kiln::Callback::create([this] {
                                         blinkHint(steps_.switchAt);
                                         wallSwitch->setOpacity(OpacityLive);
                                     })));
    if (isIphone5) {
        // The layer is narrowed to 0.8 and 0.8 x 1.25 = 1, so the background alone keeps its full
        // width.
        setScaleX(0.8f);
        background->setScaleX(1.25f);
    }
}

void SocketOffScene::Start_Vocal(float) {
    voice(steps_.firstVoice);
    runAction(kiln::Sequence::create(kiln::Delay::create(steps_.touchAfterVoice),
                                     kiln::Callback::create([this] { EnableTouch(); })));
}

bool SocketOffScene::onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent*) {
    takeTouch(touch);
    if (pressMenuButton(true)) return true;
    if (tapOn(steps_.switchAt, steps_.switchRadius) && wallSwitch->opacity() == OpacityLive) {
        switchOff();
        return true;
    }
    // The plug is live from the start, so the switch's opacity is what enforces the order. The
    // return above keeps one tap from doing both where the circles overlap.
    if (tapOn(steps_.plugAt, steps_.plugRadius) && plug->opacity() == OpacityLive &&
        wallSwitch->opacity() == OpacityUsed)
        pullPlug();
    return true;
}

void SocketOffScene::onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent*) {
    takeTouch(touch);
}

void SocketOffScene::switchOff() {
    DisableTouch();
    TapSound();
    hideHint();
    sparkleAt(designPoint(steps_.switchSparkleAt));
    // This comes before the opacity is set, so no running action can overwrite the stored step,
    // and before the prompt sequence below, which it would cancel.
    wallSwitch->stopAllActions();
    wallSwitch->setOpacity(OpacityUsed);
    wallSwitch->setPicture("Ph3_V2_Switch_off.png");
    switchLight->setPicture("Common_Switch_Light_Off.png");
    AppreciationVocal();
    wallSwitch->runAction(kiln::Sequence::create(
        kiln::Delay::create(steps_.plugPromptAfter), kiln::Callback::create([this] {
            blinkHint(steps_.plugAt);
            voice("Remove the plug.mp3");
        }),
        kiln::Delay::create(steps_.touchAfterPlugPrompt), kiln::Callback::create([this] { EnableTouch(); })));
}

void SocketOffScene::pullPlug() {
    hideHint();
    PlaySFX(steps_.plugSound);
    sparkleAt(designPoint(steps_.plugSparkleAt));
    plug->stopAllActions();
    plug->setOpacity(OpacityUsed);
    plug->runAction(kiln::Spawn::create(kiln::RotateTo::create(1.f, steps_.plugTurn),
                                        kiln::MoveBy::create(1.f, {steps_.plugShift, 0.f})));
    DisableTouch();
    DisableKeyBack();
    AppreciationVocal();
    // With popWait 2 and coverFade 1, the cover starts at 3 s and the scene pops at 4 s, once the
    // cover is full.
    runAction(kiln::Sequence::create(kiln::Delay::create(1.f), kiln::Delay::create(steps_.popWait),
                                     kiln::Callback::create([this] { fadeOverlay(steps_.coverFade, 255); }),
                                     kiln::Delay::create(steps_.coverFade),
                                     kiln::Callback::create([] { popPlain(); })));
}
