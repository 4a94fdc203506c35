/*
 * Washes the dust off the outdoor unit by touch, with the dust's opacity as the progress counter.
 * Two sprites stand for one hose, and swapping their opacities moves it between its resting place
 * and the player's hand. A touch picks the hose up, its moves carry it and take dust away, and its
 * end lays it down again. When little enough dust is left, the wash closes input, shows the drops
 * and hands over to the next scene after a short wait.
 */
#include "jobs/aircon/Wrenly_Phase6_CompressorOuter.hpp"

#include "jobs/aircon/Wrenly_Phase6_CompressorInner.hpp"
#include "toolkit/InstantActions.hpp"
#include "toolkit/SoundHelpers.hpp"

#include "kiln/actions.hpp"
#include "kiln/audio.hpp"
#include "kiln/director.hpp"
#include "kiln/log.hpp"
#include "kiln/particles.hpp"
#include "kiln/random.hpp"
#include "kiln/sprite.hpp"

#include <algorithm>
#include <array>

namespace {

constexpr kiln::Vec2 kDustAt{415.16f, 501.81f};

// Places in design units. kDrops fixes the length: an extra entry does not compile, while a
// missing one leaves a value-initialised point and so a misplaced drop.
constexpr std::array<kiln::Vec2, Wrenly_Phase6_CompressorOuter::kDrops> kDropAt{{
    {231.46f, 652.56f}, {287.37f, 653.56f}, {361.25f, 653.56f}, {420.15f, 653.56f}, {493.03f, 655.55f},
    {566.91f, 657.55f}, {626.81f, 644.57f}, {639.79f, 613.62f}, {596.86f, 591.66f}, {551.94f, 624.6f},
    {508.01f, 642.57f}, {452.1f, 627.6f},   {500.02f, 588.66f}, {409.17f, 572.69f}, {396.19f, 605.64f},
    {351.27f, 638.58f}, {337.29f, 603.64f}, {252.43f, 620.61f}, {228.47f, 639.58f}, {205.51f, 603.64f},
    {217.49f, 552.72f}, {277.39f, 562.71f}, {387.21f, 567.7f},  {475.06f, 564.7f},  {541.95f, 553.72f},
    {594.86f, 543.74f}, {638.79f, 528.76f}, {634.8f, 499.81f},  {534.96f, 507.8f},  {449.1f, 504.8f},
    {347.27f, 486.83f}, {323.31f, 515.78f}, {279.38f, 516.78f}, {237.45f, 512.79f}, {194.52f, 526.77f},
    {191.53f, 471.86f}, {227.47f, 452.89f}, {332.3f, 449.89f},  {450.1f, 445.9f},   {515.f, 447.9f},
    {579.89f, 420.94f}, {637.79f, 444.9f},  {637.79f, 413.95f}, {584.88f, 396.98f}, {507.01f, 411.95f},
    {449.1f, 406.96f},  {386.21f, 407.96f}, {314.33f, 414.95f}, {222.48f, 420.94f}, {194.52f, 401.97f},
    {244.44f, 376.01f}, {326.31f, 376.01f}, {394.2f, 365.03f},  {468.07f, 387.f},   {534.96f, 370.02f},
    {586.88f, 378.01f}, {638.79f, 385.f},   {638.79f, 362.04f}, {428.14f, 363.03f}, {259.42f, 370.02f},
    {203.51f, 358.04f},
}};

// Forever: a wait, a drop that stretches and falls 10, vanishes and jumps back, another wait. The
// waits are drawn once per drop so the drops drip out of step.
kiln::Action* dripLoop() {
    const float before = 0.5f + kiln::randomFraction();
    const float after = 0.5f + kiln::randomFraction();
    // Both waits run from 0.5 to 1.5 s, so a cycle takes 2.1 to 4.1 s. The move back up comes
    // after the scale has reached 0, so the jump is not seen, and it cancels the fall exactly, so
    // drops do not creep downwards.
    return kiln::RepeatForever::create(kiln::Sequence::create(
        kiln::Delay::create(before),
        kiln::Spawn::create(kiln::ScaleTo::create(1.f, 0.2f), kiln::MoveBy::create(1.f, {0.f, -10.f})),
        kiln::ScaleTo::create(0.1f, 0.f), kiln::MoveBy::create(0.f, {0.f, 10.f}),
        kiln::Delay::create(after)));
}

} // namespace

kiln::Scene* Wrenly_Phase6_CompressorOuter::createScene() {
    return makeScene<Wrenly_Phase6_CompressorOuter>(kClassName);
}

Wrenly_Phase6_CompressorOuter::~Wrenly_Phase6_CompressorOuter() = default; // the list lets go of the drops

bool Wrenly_Phase6_CompressorOuter::init() {
    if (!TagStepScene::init()) return false;
    const kiln::Size window = kiln::director().windowSize();
    background = spriteAt(this, "p6_CompressorClean_BG.png", {window.width / 2, window.height / 2});
    dust = sprite(this, "p6_CompressorClean_Dust.png", kDustAt);
    restingHose = sprite(this, "p6_CompressorClean_Pipe.png", kPoints.hoseAt);
    handHose = spriteAt(this, "p6_CompressorClean_PipeUse.png", {0, 0}, 5);
    const kiln::Size hose = handHose->contentSize();
    handHose->setPosition(window.width / 2, hose.height / 2);
    handHose->setOpacity(0);

    // The jet is a child of the hose in hand, so moveHose carries the spray along. If it stays
    // null, the wash still works, without a spray.
    waterJet = kiln::ParticleSystem::create("p6_PipeWater.plist");
    if (waterJet) {
        waterJet->setPosition(hose.width / 2 - 2, hose.height);
        handHose->addChild(waterJet, -1);
        waterJet->stopSystem();
    } else {
        kiln::log("outdoor unit wash: the water jet \"p6_PipeWater.plist\" could not be built");
    }

    drops.reserve(kDrops);
    for (const kiln::Vec2& at : kDropAt) {
        kiln::Sprite* drop = sprite(this, "p6_water_drop.png", at, 5);
        drop->setVisible(false);
        drop->setScale(0.f);
        // Hung by its top edge, a drop grows downwards. Its loop starts here while it is hidden;
        // washDone just makes it visible.
        drop->setAnchor({0.5f, 1.f});
        drop->runAction(dripLoop());
        drops.emplace_back(drop);
    }
    createMenuButton(100);
    createHintHand();
    letGoOnCancel();
    return true;
}

void Wrenly_Phase6_CompressorOuter::update(float) {}

void Wrenly_Phase6_CompressorOuter::Start_Vocal(float) {
    setIndication(1);
    PlayVocal(this, "Wash out the dust.mp3", 0.f);
}

void Wrenly_Phase6_CompressorOuter::setIndication(int n) {
    hideHand();
    if (n == 1) glideHand(restingHose->position(), designPoint(kPoints.hintEnd));
}

Wrenly_Phase6_CompressorOuter::View Wrenly_Phase6_CompressorOuter::view() const {
    // The dust is tested first: after washDone the hose rests again, so the hose alone could not
    // tell Done from Dirty.
    const Step step = dust->opacity() == 0 ? Step::Done : hoseInHand() ? Step::Washing : Step::Dirty;
    return {step, dust->opacity(), restingHose, handHose, waterJet, drops};
}

// The opacity is the flag itself, so fading the resting sprite for looks would change what touches
// do.
bool Wrenly_Phase6_CompressorOuter::hoseInHand() const {
    return restingHose->opacity() == 0;
}

void Wrenly_Phase6_CompressorOuter::moveHose(kiln::Vec2 p) {
    // The hose's lower end never rises above the bottom edge of the window.
    handHose->setPosition(p.x, std::min(p.y, handHose->contentSize().height / 2));
}

bool Wrenly_Phase6_CompressorOuter::onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent*) {
    takeTouch(touch);
    if (!gateOpen()) return false;
    if (pauseTapped()) {
        // A finger on the hose lifted while the press and the popup hold input is never heard: the
        // hose is put down now rather than left spraying in the air.
        putHoseDown();
        return true;
    }
    // A second finger on the resting hose while the first holds it picks nothing up (its own
    // water sound would outlive both fingers).
    if (!hoseInHand() && touchIn(restingHose) && dust->opacity() != 0) {
        TapSound();
        waterSoundId = kiln::audio().playEffect("water pipe.mp3", true);
        hideHand();
        restingHose->setOpacity(0);
        if (waterJet) waterJet->resetSystem();
        handHose->setOpacity(255);
        moveHose(touchPoint);
    }
    return true;
}

void Wrenly_Phase6_CompressorOuter::onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent* event) {
    TagStepScene::onTouchesMoved(touch, event);
    // washDone puts the hose back in the middle of a touch; later moves of that same finger stop
    // here.
    if (!hoseInHand() || dust->opacity() == 0) return;
    menuButton->setVisible(false);
    moveHose(touchPoint);
    // The sideways place decides, not the height or the distance moved: x 211 washes, x 622 does
    // not. The opacity is at least 40 before each subtraction, so the unsigned value cannot wrap
    // below 0.
    const float x = handHose->position().x;
    if (x > kPoints.washLeft && x < kPoints.washRight)
        dust->setOpacity(static_cast<std::uint8_t>(dust->opacity() - 1));
    // From 255 it takes 216 moves inside the band to reach 39, the first value under 40.
    if (dust->opacity() < kCleanBelow) washDone();
}

// Ends the wash while the finger is still down. It must stop the jet and the sound itself, because
// putHoseDown returns early once the resting hose is back at 255.
void Wrenly_Phase6_CompressorOuter::washDone() {
    for (auto& drop : drops)
        drop->setVisible(true);
    menuButton->setVisible(true);
    if (waterJet) waterJet->stopSystem();
    kiln::audio().stopEffect(waterSoundId);
    lockInput(); // for good
    restingHose->setOpacity(255);
    handHose->setOpacity(0);
    dust->setOpacity(0);
    setParticle(dust->position(), 0.f, false);
    AppreciationVocal();
    runAction(after(1.5f, [] { popAndPushWithFade(Wrenly_Phase6_CompressorInner::createScene()); }));
}

// Also runs when no hose is in hand: it then shows the menu button, which a move may have hidden,
// and returns. That early return also keeps the hint from coming back after the wash is done.
void Wrenly_Phase6_CompressorOuter::putHoseDown() {
    menuButton->setVisible(true);
    if (!hoseInHand()) return;
    if (waterJet) waterJet->stopSystem();
    kiln::audio().stopEffect(waterSoundId);
    setIndication(1);
    restingHose->setOpacity(255);
    handHose->setOpacity(0);
}

void Wrenly_Phase6_CompressorOuter::onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event) {
    putHoseDown();
    TagStepScene::onTouchesEnded(touch, event);
}
