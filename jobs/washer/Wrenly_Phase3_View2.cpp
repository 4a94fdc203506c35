#include "jobs/washer/Wrenly_Phase3_View2.hpp"

#include "shell/Globals.hpp"
#include "toolkit/SoundHelpers.hpp"

#include "kiln/actions.hpp"
#include "kiln/input.hpp"
#include "kiln/sprite.hpp"

kiln::Scene* Wrenly_Phase3_View2::createScene() {
    return makeScene<Wrenly_Phase3_View2>("Wrenly_Phase3_View2");
}

bool Wrenly_Phase3_View2::init() {
    if (!JobScene::init()) return false;
    DisableTouch(); // Start_Vocal lets touches in 2 s after the first prompt
    return true;
}

void Wrenly_Phase3_View2::createPlayArea() {
    background = JobScene::background("Ph3_V2_bg.png");
    createMenuButton();
    createBlackOverlay(OpacityLive);
    plug = spriteAt(this, "Ph3_V2_Switch_plug_2.png",
                    {-167.f * POSX() - static_cast<float>(I5_Width / 3), 230.f * POSY()});
    plug->setAnchor({0.f, 0.5f});
    switchSprite = sprite(this, "Ph3_V2_Switch_ON.png", {687, 374});
    switchSprite->setOpacity(OpacityLocked);
    light = sprite(this, "Common_Switch_Light_On.png", {689, 287}, 1);
    createHintOverlay(100);
    createSparkleLayer(100);

    fadeOverlay(1.f, 0);
    runAction(kiln::Sequence::create(kiln::Spawn::create(kiln::Delay::create(1.f), kiln::FadeIn::create(1.f)),
                                     kiln::Callback::create([this] {
                                         blinkHint(kSwitchAt);
                                         switchSprite->setOpacity(OpacityLive);
                                     })));
    if (isIphone5) {
        setScaleX(0.8f);
        background->setScaleX(1.25f);
    }
}

void Wrenly_Phase3_View2::Start_Vocal(float) {
    voice("Turn off the switch.mp3");
    runAction(
        kiln::Sequence::create(kiln::Delay::create(2.f), kiln::Callback::create([this] { EnableTouch(); })));
}

bool Wrenly_Phase3_View2::onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent*) {
    takeTouch(touch);
    if (pressMenuButton(true)) return true;
    if (tapOn(kSwitchAt, kSwitchRadius) && switchSprite->opacity() == OpacityLive) {
        switchOff();
        return true;
    }
    if (tapOn(kPlugAt, kPlugRadius) && plug->opacity() == OpacityLive &&
        switchSprite->opacity() == OpacityUsed)
        pullPlug();
    return true;
}

void Wrenly_Phase3_View2::onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent*) {
    takeTouch(touch);
}

void Wrenly_Phase3_View2::switchOff() {
    DisableTouch();
    TapSound();
    hideHint();
    sparkleAt(switchSprite->position());
    switchSprite->stopAllActions();
    switchSprite->setOpacity(OpacityUsed);
    switchSprite->setPicture("Ph3_V2_Switch_off.png");
    light->setPicture("Common_Switch_Light_Off.png");
    AppreciationVocal();
    switchSprite->runAction(kiln::Sequence::create(kiln::Delay::create(2.f), kiln::Callback::create([this] {
                                                       blinkHint(kPlugAt);
                                                       voice("Remove the plug.mp3");
                                                   }),
                                                   kiln::Callback::create([this] { EnableTouch(); })));
}

void Wrenly_Phase3_View2::pullPlug() {
    hideHint();
    TapSound();
    sparkleAt(designPoint(342, 508));
    plug->stopAllActions();
    plug->setOpacity(OpacityUsed);
    plug->runAction(kiln::RotateTo::create(1.f, 50.f));
    DisableTouch();
    DisableKeyBack();
    AppreciationVocal();
    runAction(kiln::Sequence::create(kiln::Delay::create(1.f),
                                     kiln::Callback::create([this] { fadeOverlay(0.1f, 255); }),
                                     kiln::Delay::create(0.1f), kiln::Callback::create([] { popPlain(); })));
}
