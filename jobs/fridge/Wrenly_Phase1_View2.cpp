#include "jobs/fridge/Wrenly_Phase1_View2.hpp"

#include "shell/Globals.hpp"
#include "toolkit/SoundHelpers.hpp"

#include "kiln/actions.hpp"
#include "kiln/sprite.hpp"

kiln::Scene* Wrenly_Phase1_View2::createScene() {
    return makeScene<Wrenly_Phase1_View2>("Wrenly_Phase1_View2");
}

bool Wrenly_Phase1_View2::init() {
    if (!JobScene::init()) return false;
    DisableTouch(); // the follow-up of the first voice line lets touches in
    return true;
}

void Wrenly_Phase1_View2::createPlayArea() {
    background = JobScene::background("Ph1_V2_bg.png");
    createMenuButton();
    createBlackOverlay(1000, OpacityLive);
    plug = spriteAt(this, "Ph3_V2_Switch_plug_2.png",
                    {-167.f * POSX() - static_cast<float>(I5_Width / 3), 230.f * POSY()});
    plug->setAnchor({0.f, 0.5f});
    plug->setScale(POSX(), POSY());
    plug->setOpacity(OpacityLive);
    wallSwitch = sprite(this, "Ph3_V2_Switch_ON.png", {687, 374});
    wallSwitch->setScale(POSX(), POSY());
    wallSwitch->setOpacity(OpacityLocked);
    switchLight = sprite(this, "Common_Switch_Light_On.png", {689, 287}, 1);
    switchLight->setScale(POSX(), POSY());
    createHintLayer();
    createParticleLayer();

    fadeOverlay(1.f, 0);
    runAction(kiln::Sequence::create(kiln::Spawn::create(kiln::FadeIn::create(1.f), kiln::Delay::create(1.f)),
                                     kiln::Callback::create([this] {
                                         blinkHint(kSwitchAt);
                                         wallSwitch->setOpacity(OpacityLive);
                                     })));
    if (isIphone5) {
        setScaleX(0.8f);
        background->setScaleX(1.25f);
    }
}

void Wrenly_Phase1_View2::Start_Vocal(float) {
    voice("Tap on the switch.mp3");
    runAction(
        kiln::Sequence::create(kiln::Delay::create(3.f), kiln::Callback::create([this] { EnableTouch(); })));
}

bool Wrenly_Phase1_View2::onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent*) {
    takeTouch(touch);
    if (pressMenuButton(true)) return true;
    if (tapOn(kSwitchAt, kSwitchRadius) && wallSwitch->opacity() == OpacityLive) {
        switchOff();
        return true;
    }
    if (tapOn(kPlugAt, kPlugRadius) && plug->opacity() == OpacityLive && wallSwitch->opacity() == OpacityUsed)
        pullPlug();
    return true;
}

void Wrenly_Phase1_View2::onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent*) {
    takeTouch(touch);
}

void Wrenly_Phase1_View2::switchOff() {
    DisableTouch();
    TapSound();
    hideHint();
    sparkle(kSwitchSparkleAt);
    wallSwitch->stopAllActions();
    wallSwitch->setOpacity(OpacityUsed);
    wallSwitch->setPicture("Ph3_V2_Switch_off.png");
    AppreciationVocal();
    switchLight->setPicture("Common_Switch_Light_Off.png");
    wallSwitch->runAction(kiln::Sequence::create(kiln::Delay::create(1.f), kiln::Callback::create([this] {
                                                     blinkHint(kPlugAt);
                                                     voice("Remove the plug.mp3");
                                                 }),
                                                 kiln::Delay::create(0.5f),
                                                 kiln::Callback::create([this] { EnableTouch(); })));
}

void Wrenly_Phase1_View2::pullPlug() {
    hideHint();
    PlugTapSound();
    plug->stopAllActions();
    plug->setOpacity(OpacityUsed);
    plug->runAction(
        kiln::Spawn::create(kiln::RotateTo::create(1.f, 30.f), kiln::MoveBy::create(1.f, {-20.f, 0.f})));
    DisableTouch();
    DisableKeyBack();
    AppreciationVocal();
    sparkle(kPlugAt);
    runAction(kiln::Sequence::create(kiln::Delay::create(1.f), kiln::Delay::create(0.1f),
                                     kiln::Callback::create([this] { fadeOverlay(0.5f, 255); }),
                                     kiln::Delay::create(0.5f), kiln::Callback::create([] { popPlain(); })));
}
