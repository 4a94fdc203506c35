/*
 * Plays the fault search as a small state machine: searchStage decides which taps count, and
 * touches are switched off while the prompt or the fault's announcement runs. A tap is tried on
 * the menu button, the arrows, the burning spot and the lamp, in that order. An arrow picks the
 * next picture number and hands it to turn, which swaps the picture and, on kFaultFrame, passes on
 * to faultShows. That locks the arrows and later opens the spot to a tap, and faultTapped ends the
 * scene by popping it.
 */
#include "jobs/fridge/Wrenly_Phase1_View3.hpp"

#include "shell/Globals.hpp"
#include "toolkit/HintAnimation.hpp"
#include "toolkit/InstantActions.hpp"
#include "toolkit/ParticleSetup.hpp"
#include "toolkit/SoundHelpers.hpp"

#include "kiln/actions.hpp"
#include "kiln/log.hpp"
#include "kiln/particles.hpp"
#include "kiln/random.hpp"
#include "kiln/sprite.hpp"

#include <string>

namespace {

struct Placement {
    const char* picture;
    kiln::Vec2 at; // design units
    kiln::Vec2 anchor;
    int z;
};

constexpr Placement kLampGlow{"p5_MainView_Light_2.png", {512, 770}, {0.5f, 1.f}, 19};
constexpr Placement kLamp{"p5_MainView_Light_1_fridge.png", {512, 770}, {0.5f, 1.f}, 19};
constexpr Placement kLeftButton{"Ph1_V3_Rotate_Left.png", {206, 128}, {0.5f, 0.5f}, 0};
constexpr Placement kRightButton{"Ph1_V3_Rotate_Right.png", {758, 128}, {0.5f, 0.5f}, 0};
constexpr Placement kFridge{"Ph1_V3_Fridge_1.png", {496, 372}, {0.5f, 0.5f}, 0};
// Where the fire is drawn; the tap circle is centred apart from it at kFaultAt (485, 161), so a
// new fridge picture means moving both.
constexpr kiln::Vec2 kFaultParticleAt{476, 141};
constexpr int kFaultParticleZ = 1;

std::string fridgePicture(int frame) {
    return "Ph1_V3_Fridge_" + std::to_string(frame) + ".png";
}

// The arrow's prompt, forever: a wait drawn once for this button, then two quick beats.
kiln::Action* arrowPulse() {
    // For a fraction between 0 and 1 the wait is 1.5 to 3 s, so the two arrows, each with its own
    // draw, seldom beat together.
    const float wait = 1.5f + 1.5f * kiln::randomFraction();
    return kiln::RepeatForever::create(kiln::Sequence::create(
        kiln::Delay::create(wait),
        kiln::Repeat::create(
            kiln::Sequence::create(kiln::ScaleTo::create(0.1f, 1.1f), kiln::ScaleTo::create(0.1f, 1.f)), 2)));
}

} // namespace

kiln::Scene* Wrenly_Phase1_View3::createScene() {
    return makeScene<Wrenly_Phase1_View3>(kClassName);
}

Wrenly_Phase1_View3::View Wrenly_Phase1_View3::view() const {
    return {searchStage, fridgeFrame, lampOn, leftButton, rightButton, fridge, lamp, lampGlow, faultParticle};
}

bool Wrenly_Phase1_View3::init() {
    if (!JobScene::init()) return false;
    DisableTouch(); // Start_Vocal lets touches in 4 s after the prompt
    return true;
}

void Wrenly_Phase1_View3::createPlayArea() {
    // turn's callers count on from this number and do not read the sprite, so it must agree with
    // the picture named in kFridge.
    fridgeFrame = 1;
    searchStage = Step::Turning;
    lampOn = true;

    const auto place = [this](const Placement& p) {
        kiln::Sprite* s = sprite(this, p.picture, p.at, p.z);
        s->setAnchor(p.anchor);
        s->setScale(POSX(), POSY());
        return s;
    };
    createBlackOverlay(OpacityLive);
    createMenuButton();
    background = JobScene::background("Ph1_V3_bg.png");
    lampGlow = place(kLampGlow);
    lamp = place(kLamp);
    leftButton = place(kLeftButton);
    rightButton = place(kRightButton);
    leftButton->runAction(arrowPulse());
    rightButton->runAction(arrowPulse());
    fridge = place(kFridge);

    faultParticle = kiln::ParticleSystem::create("FridgeFireParticle.plist");
    // Without the particle the search can still be finished: the tap is measured from kFaultAt,
    // and faultShows tests the pointer again.
    if (faultParticle) {
        faultParticle->setPosition(designPoint(kFaultParticleAt));
        faultParticle->setScale(1.f);
        faultParticle->setVisible(false);
        addChild(faultParticle, kFaultParticleZ);
    } else {
        kiln::log("fridge: the fault's fire \"FridgeFireParticle.plist\" could not be made");
    }
    createHintLayer();
    if (!createSparkleLayer(kParticleLayerZ)) kiln::log("fridge: the sparkle layer could not be built");

    fadeOverlay(1.f, 0);
    narrowLayout(background, 1.25f);
}

void Wrenly_Phase1_View3::Start_Vocal(float) {
    voice("Tap on the button to rotate the fridge.mp3");
    // No hand for the arrows: their pulse is the prompt.
    runAction(after(4.f, [this] { EnableTouch(); }));
}

bool Wrenly_Phase1_View3::onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent*) {
    takeTouch(touch);
    if (pressMenuButton(true)) return true;
    // The left arrow counts up and wraps 8 to 1, the right one counts down and wraps 1 to 8; from
    // picture 1 the fault is four presses away by either (2, 3, 4, 5 or 8, 7, 6, 5). The opacity
    // test refuses an arrow whose press is still playing, while the other stays live.
    if (searchStage == Step::Turning && leftButton->opacity() == OpacityLive && touchIn(leftButton)) {
        turn(leftButton, fridgeFrame < kFrames ? fridgeFrame + 1 : 1, true);
        return true;
    }
    if (searchStage == Step::Turning && rightButton->opacity() == OpacityLive && touchIn(rightButton)) {
        turn(rightButton, fridgeFrame >= 2 ? fridgeFrame - 1 : kFrames, false);
        return true;
    }
    if (searchStage == Step::FaultLive && tapOn(kFaultAt, kFaultRadius)) {
        faultTapped();
        return true;
    }
    if (touchIn(lamp)) toggleLamp();
    return true;
}

void Wrenly_Phase1_View3::onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent*) {
    takeTouch(touch);
}

void Wrenly_Phase1_View3::turn(kiln::Sprite* button, int frame, bool byLeft) {
    TapSound();
    // The pressed button's pulse ends for good; it is busy until its press has played.
    button->stopAllActions();
    // The dimmed opacity is the lock that onTouchesBegan tests; the FadeIn that closes the press
    // lifts it 0.5 s after the tap.
    button->setOpacity(OpacityUsed);
    button->runAction(kiln::Sequence::create(kiln::ScaleTo::create(0.2f, 1.1f),
                                             kiln::ScaleTo::create(0.2f, 1.f), kiln::FadeIn::create(0.1f)));
    fridgeFrame = frame;
    fridge->stopAllActions();
    fridge->setPicture(fridgePicture(fridgeFrame));
    // Comes last because faultShows must stop the press begun above; started afterwards, its
    // FadeIn would bring a dead arrow back to life.
    if (fridgeFrame == kFaultFrame) faultShows(byLeft);
}

void Wrenly_Phase1_View3::faultShows(bool byLeft) {
    if (faultParticle) faultParticle->setVisible(true);
    DisableTouch();
    for (kiln::Sprite* button : {leftButton, rightButton}) {
        button->stopAllActions();
        button->setScale(POSX(), POSY());
        button->setOpacity(OpacityDead);
    }
    // The hint and the live spot come 5 s after a turn by the left arrow and 4 s after one by the
    // right.
    runAction(kiln::Sequence::create(kiln::Delay::create(1.f), kiln::Callback::create([this] {
                                         voice("Oh something is wrong with this frid.mp3");
                                     }),
                                     kiln::Delay::create(byLeft ? 4.f : 3.f), kiln::Callback::create([this] {
                                         blinkHint(kFaultAt);
                                         // Set before touches return, so the first tap let through
                                         // already finds the spot live.
                                         searchStage = Step::FaultLive;
                                         EnableTouch();
                                     })));
}

void Wrenly_Phase1_View3::faultTapped() {
    TapSound();
    hideHint();
    DisableTouch();
    // One tap only: input comes back for the pause button and the lamp, but a second tap on the spot
    // must not praise again nor queue a second pop.
    searchStage = Step::Leaving;
    sparkle(kFaultAt);
    AppreciationVocal();
    runAction(kiln::Sequence::create(kiln::Delay::create(0.2f), kiln::Callback::create([this] {
                                         fadeOverlay(0.5f, 255);
                                         EnableTouch();
                                     }),
                                     kiln::Delay::create(0.3f), kiln::Callback::create([] { popPlain(); })));
}

void Wrenly_Phase1_View3::toggleLamp() {
    TapSound();
    lampOn = !lampOn;
    // Only the glow is hidden; the lamp picture stays and keeps the box that the next tap is
    // tested against.
    lampGlow->setVisible(lampOn);
}
