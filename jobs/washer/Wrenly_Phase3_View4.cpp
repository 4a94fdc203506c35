#include "jobs/washer/Wrenly_Phase3_View4.hpp"

#include "shell/Globals.hpp"
#include "toolkit/SoundHelpers.hpp"

#include "kiln/actions.hpp"
#include "kiln/input.hpp"
#include "kiln/sprite.hpp"

kiln::Scene* Wrenly_Phase3_View4::createScene() {
    return makeScene<Wrenly_Phase3_View4>("Wrenly_Phase3_View4");
}

kiln::Vec2 Wrenly_Phase3_View4::plugHome() {
    return {526.f * POSX() - static_cast<float>(I5_Width / 3), 140.f * POSY()};
}

kiln::Vec2 Wrenly_Phase3_View4::plugInSocket() {
    return {476.f * POSX() - static_cast<float>(I5_Width / 3), 458.f * POSY()};
}

bool Wrenly_Phase3_View4::init() {
    if (!JobScene::init()) return false;
    DisableTouch(); // Start_Vocal lets touches in 2 s after the first prompt
    return true;
}

void Wrenly_Phase3_View4::createPlayArea() {
    createMenuButton();
    createBlackOverlay(OpacityLive);
    background = JobScene::background("Ph3_V2_bg.png");
    plug = spriteAt(this, "Ph3_V2_Switch_plug_2.png", plugHome());
    plug->setAnchor({1.f, 0.9f});
    plug->setRotation(20.f);
    switchSprite = sprite(this, "Ph3_V2_Switch_off.png", {687, 374});
    light = sprite(this, "Common_Switch_Light_Off.png", {689, 287}, 1);
    createHintOverlay(100);
    createSparkleLayer(500);

    fadeOverlay(1.f, 0);
    runAction(kiln::Sequence::create(kiln::Delay::create(1.f), kiln::Callback::create([this] {
                                         glideHint(0.1f, {441, 136}, {369, 428}, 1);
                                     }),
                                     kiln::Delay::create(1.f),
                                     kiln::Callback::create([this] { step = PlugFree; })));
    if (isIphone5) {
        setScaleX(0.8f);
        background->setScaleX(1.25f);
    }
}

void Wrenly_Phase3_View4::Start_Vocal(float) {
    voice("Plug it again.mp3");
    runAction(
        kiln::Sequence::create(kiln::Delay::create(2.f), kiln::Callback::create([this] { EnableTouch(); })));
}

bool Wrenly_Phase3_View4::onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent*) {
    takeTouch(touch);
    if (pressMenuButton(true)) return true;
    if (plug->boundingBox().containsPoint(touchPoint) && plug->opacity() == OpacityLive && step == PlugFree) {
        PlaySFX("plug tap.mp3");
        plug->stopAllActions();
        plug->setOpacity(OpacityUsed);
        hideHint();
        dragFlag = 1;
        Hide_Setting();
        return true;
    }
    if (tapOn(kSwitchAt, kSwitchRadius) && switchSprite->opacity() == OpacityLive && step == SwitchFree)
        switchOn();
    return true;
}

void Wrenly_Phase3_View4::onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent*) {
    takeTouch(touch);
    if (dragFlag != 1) return;
    // Past the socket's column the plug only follows up and down.
    if (touchPoint.x < kPlugFollowsUpTo * POSX()) plug->setPositionX(touchPoint.x);
    plug->setPositionY(touchPoint.y);
    if (plug->boundingBox().intersectsCircle(designPoint(kSocketAt), kSocketRadius)) plugIn();
}

void Wrenly_Phase3_View4::plugIn() {
    DisableTouch();
    AppreciationVocal();
    PlaySFX("wire plug in.mp3");
    sparkleAt(designPoint(382, 407));
    dragFlag = 0;
    Show_Setting();
    plug->stopAllActions();
    plug->runAction(kiln::Sequence::create(
        kiln::Spawn::create(kiln::MoveTo::create(0.2f, plugInSocket()), kiln::RotateTo::create(0.2f, 0.f)),
        kiln::Delay::create(2.f), kiln::Callback::create([this] {
            step = SwitchFree;
            blinkHint({697, 313});
            voice("Switch it on.mp3");
            EnableTouch();
        })));
}

void Wrenly_Phase3_View4::onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event) {
    JobScene::onTouchesEnded(touch, event);
    if (dragFlag != 1) return;
    dragFlag = 0;
    Show_Setting();
    plug->stopAllActions();
    plug->runAction(
        kiln::Sequence::create(kiln::MoveTo::create(0.3f, plugHome()), kiln::FadeTo::create(0.f, 255)));
}

void Wrenly_Phase3_View4::switchOn() {
    DisableTouch();
    TapSound();
    step = Done;
    switchSprite->stopAllActions();
    switchSprite->setOpacity(OpacityUsed);
    switchSprite->setPicture("Ph3_V2_Switch_ON.png");
    light->setPicture("Common_Switch_Light_On.png");
    sparkleAt(switchSprite->position());
    AppreciationVocal();
    hideHint();
    runAction(kiln::Sequence::create(kiln::Delay::create(2.f),
                                     kiln::Callback::create([this] { fadeOverlay(0.5f, 255); }),
                                     kiln::Delay::create(0.5f), kiln::Callback::create([] { popPlain(); })));
}
