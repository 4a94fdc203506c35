/*
 * Plays both ends of the repair on one switch sprite. A tap goes through onTouchesBegan() to
 * switchOff() or switchOn(), picked by `stage`, and each hangs a timed sequence on the switch that
 * changes the pictures and then pushes or pops a scene. The tail of switchOff()'s sequence is what
 * asks for the second tap once the repair chain has returned. The stage moves on at the tap, ahead
 * of the pictures, so the input lock has to cover the wait.
 */
#include "jobs/aircon/Wrenly_Phase6_SwitchView.hpp"

#include "jobs/aircon/Wrenly_Phase6_CompressorOuter.hpp"
#include "toolkit/SoundHelpers.hpp"

#include "kiln/actions.hpp"
#include "kiln/director.hpp"
#include "kiln/sprite.hpp"

namespace {

constexpr kiln::Vec2 kLightAt{575.89f, 540.74f};

constexpr const char* kSwitchOn = "p6_SwitchView_Switch_1.png";
constexpr const char* kSwitchOffPicture = "p6_SwitchView_Switch_0.png";
constexpr const char* kLightOn = "p6_SwitchView_Light_1.png";
constexpr const char* kLightOff = "p6_SwitchView_Light_0.png";

} // namespace

kiln::Scene* Wrenly_Phase6_SwitchView::createScene() {
    return makeScene<Wrenly_Phase6_SwitchView>(kClassName);
}

bool Wrenly_Phase6_SwitchView::init() {
    if (!TagStepScene::init()) return false;
    const kiln::Size window = kiln::director().windowSize();
    background = spriteAt(this, "p6_SwitchView_BG.png", {window.width / 2, window.height / 2});
    indicatorLight = sprite(this, kLightOn, kLightAt);
    wallSwitch = sprite(this, kSwitchOn, kPoints.switchAt);
    createMenuButton(100);
    createHintHand();
    stage = Stage::SwitchOff;
    return true;
}

void Wrenly_Phase6_SwitchView::update(float) {}

void Wrenly_Phase6_SwitchView::Start_Vocal(float) {
    setIndication(1);
    PlayVocal(this, "Switch it off.mp3", 0.f);
}

// The hand is hidden first, so a value other than 1 or 2 just clears the hint. From the switch, 1
// swipes 100 units along x and 2 swipes the same distance the other way.
void Wrenly_Phase6_SwitchView::setIndication(int n) {
    hideHand();
    if (n == 1)
        glideHandBy(wallSwitch->position(), kPoints.swipeOff);
    else if (n == 2)
        glideHandBy(wallSwitch->position(), kPoints.swipeOn);
}

bool Wrenly_Phase6_SwitchView::onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent*) {
    takeTouch(touch);
    if (!gateOpen()) return false;
    if (pauseTapped()) return true;
    const bool onSwitch = touchIn(wallSwitch);
    // The else matters: switchOff() sets SwitchOn at once, so a second plain `if` would run
    // switchOn() from the same tap.
    if (stage == Stage::SwitchOff && onSwitch)
        switchOff();
    else if (stage == Stage::SwitchOn && onSwitch)
        switchOn();
    return true;
}

void Wrenly_Phase6_SwitchView::switchOff() {
    TapSound();
    hideHand();
    // Timed from the tap: sound and pictures change at 1 s, and the outdoor-unit scene is pushed
    // at 2 s.
    wallSwitch->runAction(kiln::Sequence::create(
        kiln::Delay::create(1.f), kiln::Callback::create([this] {
            PlaySFX("switch on off.mp3");
            wallSwitch->setPicture(kSwitchOffPicture);
            indicatorLight->setPicture(kLightOff);
            AppreciationVocal();
        }),
        kiln::Delay::create(1.f),
        kiln::Callback::create([] { pushWithFade(Wrenly_Phase6_CompressorOuter::createScene()); }),
        // The scene is covered from the end of the fade until the chain pops back: the prompt to
        // switch on comes 0.2 s after the return.
        kiln::Delay::create(1.2f), kiln::Callback::create([this] {
            setIndication(2);
            PlayVocal(this, "Switch it on.mp3", 0.f);
        })));
    setParticle(wallSwitch->position(), 1.1f, false);
    stage = Stage::SwitchOn;
    // Without the lock a quick second tap would already find stage SwitchOn and start switchOn()
    // before the repair has been done.
    lockInput();
    menuButton->runAction(kiln::FadeTo::create(3.f, 255));
}

void Wrenly_Phase6_SwitchView::switchOn() {
    TapSound();
    hideHand();
    wallSwitch->runAction(kiln::Sequence::create(kiln::Delay::create(1.f), kiln::Callback::create([this] {
                                                     PlaySFX("switch on off.mp3");
                                                     wallSwitch->setPicture(kSwitchOn);
                                                     indicatorLight->setPicture(kLightOn);
                                                     AppreciationVocal();
                                                 }),
                                                 kiln::Delay::create(1.f),
                                                 kiln::Callback::create([] { kiln::director().pop(); })));
    setParticle(wallSwitch->position(), 1.1f, false);
    stage = Stage::Done;
    lockInput(); // for good: the scene takes no further touch
}
