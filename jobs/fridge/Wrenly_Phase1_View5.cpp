#include "jobs/fridge/Wrenly_Phase1_View5.hpp"

#include "shell/Globals.hpp"
#include "toolkit/SoundHelpers.hpp"

#include "kiln/actions.hpp"
#include "kiln/sprite.hpp"

kiln::Scene* Wrenly_Phase1_View5::createScene() {
    return makeScene<Wrenly_Phase1_View5>("Wrenly_Phase1_View5");
}

kiln::Vec2 Wrenly_Phase1_View5::plugStart() {
    return {kPlugHome.x * POSX() - static_cast<float>(I5_Width / 2), kPlugHome.y * POSY()};
}

kiln::Vec2 Wrenly_Phase1_View5::plugInSocket() {
    return {kPlugRest.x * POSX() - static_cast<float>(I5_Width) / 2.5f, kPlugRest.y * POSY()};
}

bool Wrenly_Phase1_View5::init() {
    if (!JobScene::init()) return false;
    DisableTouch(); // the follow-up of the first voice line lets touches in
    return true;
}

void Wrenly_Phase1_View5::createPlayArea() {
    createBlackOverlay(49, OpacityLive);
    background = JobScene::background("Ph3_V2_bg.png");
    createMenuButton();
    plug = spriteAt(this, "Ph3_V2_Switch_plug_2.png", plugStart());
    plug->setAnchor({1.f, 0.9f});
    plug->setRotation(kPlugTilt);
    plug->setScale(POSX(), POSY());
    plug->setOpacity(OpacityLive);
    wallSwitch = sprite(this, "Ph3_V2_Switch_off.png", {687, 374});
    wallSwitch->setScale(POSX(), POSY());
    wallSwitch->setOpacity(OpacityLive);
    switchLight = sprite(this, "Common_Switch_Light_Off.png", {689, 287}, 1);
    switchLight->setScale(POSX(), POSY());
    createHintLayer();
    createParticleLayer();

    fadeOverlay(1.f, 0);
    runAction(kiln::Sequence::create(
        kiln::Delay::create(1.f),
        kiln::Callback::create([this] { glideHint(0.1f, kDragHintFrom, kDragHintTo, 1); }),
        kiln::Delay::create(1.f), kiln::Callback::create([this] { stage = PlugPrompted; })));
    if (isIphone5) {
        setScaleX(0.8f);
        background->setScaleX(1.25f);
    }
}

void Wrenly_Phase1_View5::Start_Vocal(float) {
    voice("Now plug it again.mp3");
    runAction(
        kiln::Sequence::create(kiln::Delay::create(2.f), kiln::Callback::create([this] { EnableTouch(); })));
}

bool Wrenly_Phase1_View5::onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent*) {
    takeTouch(touch);
    if (pressMenuButton(true)) return true;
    if (plug->boundingBox().containsPoint(touchPoint) && plug->opacity() == OpacityLive &&
        stage == PlugPrompted) {
        PickSound();
        plug->stopAllActions();
        plug->setOpacity(OpacityUsed);
        hideHint();
        isDragging = 1;
        return true;
    }
    if (tapOn(kSwitchAt, kSwitchRadius) && wallSwitch->opacity() == OpacityLive && stage == SwitchPrompted)
        switchOn();
    return true;
}

void Wrenly_Phase1_View5::onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent*) {
    takeTouch(touch);
    if (isDragging != 1) return;
    // Past the socket's column the plug only follows up and down.
    if (touchPoint.x < kDragLimitX * POSX()) plug->setPositionX(touchPoint.x);
    plug->setPositionY(touchPoint.y);
    if (plug->boundingBox().intersectsCircle(designPoint(kSocketAt), kSocketRadius)) snapIntoSocket();
}

void Wrenly_Phase1_View5::onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event) {
    if (isDragging == 1) {
        isDragging = 0;
        plug->stopAllActions();
        // Back to the design home, without the narrow layout's shift of the start.
        plug->runAction(kiln::Sequence::create(kiln::MoveTo::create(0.3f, designPoint(kPlugHome)),
                                               kiln::FadeIn::create(0.f)));
    }
    JobScene::onTouchesEnded(touch, event);
}

void Wrenly_Phase1_View5::snapIntoSocket() {
    DisableTouch();
    AppreciationVocal();
    sparkle(kSnapSparkleAt);
    isDragging = 0;
    plug->stopAllActions();
    plug->runAction(kiln::Sequence::create(
        kiln::Spawn::create(kiln::MoveTo::create(0.2f, plugInSocket()), kiln::RotateTo::create(0.2f, 0.f)),
        kiln::Delay::create(1.f), kiln::Callback::create([this] {
            stage = SwitchPrompted;
            blinkHint(kSwitchHintAt);
            EnableTouch();
            voice("Switch it on.mp3");
        })));
}

void Wrenly_Phase1_View5::switchOn() {
    DisableTouch();
    TapSound();
    stage = SwitchedOn;
    wallSwitch->stopAllActions();
    wallSwitch->setOpacity(OpacityUsed);
    wallSwitch->setPicture("Ph3_V2_Switch_ON.png");
    switchLight->setPicture("Common_Switch_Light_On.png");
    sparkle(kSwitchPictureAt);
    AppreciationVocal();
    wallSwitch->runAction(kiln::Sequence::create(
        kiln::Delay::create(2.f), kiln::Callback::create([this] { fadeOverlay(0.5f, 255); }),
        kiln::Delay::create(0.5f), kiln::Callback::create([] { popPlain(); })));
    hideHint();
}
